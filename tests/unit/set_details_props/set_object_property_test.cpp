/* The general property setter: cells and dot modifiers over the typed
** fields of a master form, read back from the store. */
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "props_fixture.h"
#include "qor_lib_strings.h"
#include "qor_upl_options.h"
#include "qor_upl_set_details_props.h"

using qor_test::PropsFixture;

namespace {

/* Replaces each "$NAME" of the text by its value. */
std::string expand(std::string text,
                   const std::vector<std::pair<std::string, std::string>> &names) {
  for (const auto &name : names) {
    for (size_t at; (at = text.find(name.first)) != std::string::npos;)
      text.replace(at, name.first.size(), name.second);
  }
  return text;
}

}  // namespace

TEST_F(PropsFixture, CellsAndModifiersOnTypedProperties) {
  const std::string long_value(128, 'x');
  const struct {
    const char *heading, *cell, *property;
    const char *preset;   /* display value set before, or null */
    const char *expected; /* display value stored afterwards */
    const char *error;    /* text of the error recorded, or null for none */
  } cases[] = {
      /* plain values, blanks and the special texts */
      {"FORM:text_1", "hello", "text_1", nullptr, "hello", nullptr},
      {"FORM:text_1", "", "text_1", "kept", "kept", nullptr},
      {"FORM:text_1", "NULL", "text_1", "kept", "", nullptr},
      {"FORM:text_1", "null", "text_1", "kept", "null", nullptr},
      {"FORM:text_1", " NULL", "text_1", nullptr, " NULL", nullptr},
      /* case modifiers: UPPER wins */
      {"FORM:text_1.UPPER", "MiXed", "text_1", nullptr, "MIXED", nullptr},
      {"FORM:text_1.LOWER", "MiXed", "text_1", nullptr, "mixed", nullptr},
      {"FORM:text_1.LOWER.UPPER", "MiXed", "text_1", nullptr, "MIXED", nullptr},
      /* "NULL" blanks whatever the modifiers */
      {"FORM:text_1.UPPER.POM", "NULL", "text_1", "kept", "", nullptr},
      {"FORM:user_1.TAG", "NULL", "user_1", "alice", "", nullptr},
      /* the length: 128 fits, 129 is refused and nothing changes */
      {"FORM:text_2", "$LONG", "text_2", nullptr, "$LONG", nullptr},
      {"FORM:text_2", "$LONGy", "text_2", "kept", "kept",
       "is too long, with 129 chars, for property 'text_2'!"},
      {"FORM:text_2", "$LONGy", "text_2", "kept", "kept", "The maximum allowed length is '128'!"},
      /* other types by display text */
      {"FORM:number_1", "42", "number_1", nullptr, "42", nullptr},
      {"FORM:number_1", "4x", "number_1", "7", "7", "Error setting property 'number_1' = '4x'!"},
      {"FORM:real_1", "2.5", "real_1", nullptr, "2.5", nullptr},
      {"FORM:flag_1", "true", "flag_1", nullptr, "True", nullptr},
      {"FORM:date_1", "05-Mar-2024 10:30", "date_1", nullptr, "05-Mar-2024 10:30", nullptr},
      {"FORM:date_1.DATE", "06-Mar-2024 11:00", "date_1", nullptr, "06-Mar-2024 11:00", nullptr},
      /* lists: a property without a fixed size splits without ARRAY */
      {"FORM:text_list", "a,b,,c", "text_list", nullptr, "a,b,,c", nullptr},
      {"FORM:text_list", "NULL,b", "text_list", "x,y", "", nullptr},
      {"FORM:text_1.ARRAY", "a,b", "text_1", "kept", "kept",
       "Error setting property 'text_1' = 'a,b'!"},
      /* users by id: written by name without PARTICIPANT */
      {"FORM:user_1.USER", "alice", "user_1", nullptr, "alice", nullptr},
      {"FORM:user_1.USER", "nobody", "user_1", "alice", "alice",
       "Cannot find user 'nobody' for property 'user_1'!"},
      {"FORM:user_1", "admin", "user_1", nullptr, "admin", nullptr},
      /* tag texts: strict, existing, of the property's class */
      {"FORM:user_1.TAG", "$ALICE", "user_1", nullptr, "alice", nullptr},
      {"FORM:user_1.TAG.DATE", "$ALICE", "user_1", nullptr, "alice", nullptr},
      {"FORM:user_1.TAG", "alice", "user_1", nullptr, "",
       "Supplied tag value 'alice' for prop 'user_1' is not a valid tag string!"},
      {"FORM:user_1.TAG", "$ALICEx", "user_1", nullptr, "", "is not a valid tag string!"},
      {"FORM:user_1.TAG", "$OTHER", "user_1", "admin", "admin",
       "Error setting property 'user_1' = '$OTHER'!"},
      {"FORM:ref_list.TAG", "$ALICE,$OTHER", "ref_list", nullptr, "alice,$OTHERNAME", nullptr},
      {"FORM:ref_list.TAG", "$ALICE,bad", "ref_list", nullptr, "",
       "Supplied tag value 'bad' for prop 'ref_list' is not a valid tag string!"},
      /* values of a list of values, matched exactly */
      {"FORM:material.BY_VAL", "Copper", "material", nullptr, "Copper", nullptr},
      {"FORM:material.BY_VAL", "copper", "material", "Steel", "Steel",
       "Could not find a ref'd value 'copper' for prop 'material'!"},
      {"FORM:text_1.BY_VAL", "x", "text_1", nullptr, "",
       "No LOV defined for property 'text_1'!  Cannot search for referenced object!"},
      /* KEY columns belong in create inputs only */
      {"FORM:text_1.KEY", "keyed", "text_1", "kept", "kept", nullptr},
      /* participants need to know what their texts name */
      {"FORM:text_1.PARTICIPANT", "alice", "text_1", "kept", "kept",
       "The .PARTICIPANT field for prop 'text_1' must include .USER, .GROUP, .GROUP_MEMBER or "
       ".RESOURCE_POOL!"},
      /* through the persistent-object layer, and in another language */
      {"FORM:text_3.POM", "via pom", "text_3", nullptr, "via pom", nullptr},
      {"FORM:text_3.LANG=de", "Hallo", "text_3", "master", "master", nullptr},
      /* parent copies */
      {"FORM:text_1", "$PARENT", "text_1", nullptr, "from the parent", nullptr},
      {"FORM:text_2.PARENT", "anything", "text_2", nullptr, "parent two", nullptr},
  };

  tag_t alice = NULLTAG, other = make_object(), parent = make_object();
  ASSERT_EQ(SA_find_user("alice", &alice), 0);
  ASSERT_EQ(AOM_set_value_string(parent, "text_1", "from the parent"), 0);
  ASSERT_EQ(AOM_set_value_string(parent, "text_2", "parent two"), 0);
  ASSERT_EQ(AOM_save(parent), 0);
  char *other_name = nullptr;
  std::string other_puid = puid(other);
  ASSERT_EQ(AOM_UIF_ask_value(other, "object_name", &other_name), 0);
  const std::vector<std::pair<std::string, std::string>> names = {{"$ALICE", puid(alice)},
                                                                  {"$OTHERNAME", other_name},
                                                                  {"$OTHER", other_puid},
                                                                  {"$LONG", long_value}};
  MEM_free(other_name);

  std::string line = "!~";
  std::set<std::string> headings;
  for (const auto &c : cases)
    if (headings.insert(c.heading).second) line += std::string(c.heading) + "~";
  header(line);

  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.heading) + " = [" + c.cell + "]");
    tag_t form = make_object();
    if (c.preset != nullptr) {
      ASSERT_EQ(AOM_UIF_set_value(form, c.property, c.preset), 0);
    }
    new_line();
    std::string cell_text = expand(c.cell, names);
    cell(column(c.heading), cell_text);
    int result = QOR_UPL_set_object_property(form, parent, c.property, "FORM", column(c.heading));
    EXPECT_EQ(stored(form, c.property), expand(c.expected, names));
    if (c.error == nullptr) {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(errors().empty()) << errors()[0];
    } else {
      EXPECT_NE(result, 0);
      EXPECT_TRUE(has_error(expand(c.error, names)))
          << (errors().empty() ? "no error" : errors()[0]);
    }
  }
}

/* The LANG column wrote the language's value and left the master value. */
TEST_F(PropsFixture, LanguageColumnsWriteTheLanguagesValue) {
  header("!~FORM:text_3.LANG=de~FORM:text_list.LANG=fr");
  tag_t form = make_object();
  new_line();
  cell(1, "Hallo");
  cell(2, "un,deux");
  ASSERT_EQ(QOR_UPL_set_object_property(form, NULLTAG, "text_3", "FORM", 1), 0);
  ASSERT_EQ(QOR_UPL_set_object_property(form, NULLTAG, "text_list", "FORM", 2), 0);
  ASSERT_EQ(AOM_save(form), 0);
  new_session();
  const struct {
    const char *property, *language;
    std::vector<std::string> texts;
  } cases[] = {{"text_3", "de", {"Hallo"}}, {"text_list", "fr", {"un", "deux"}}};
  for (const auto &c : cases) {
    int n = 0;
    char **texts = nullptr, *statuses = nullptr;
    ASSERT_EQ(
        AOM_UIF_ask_localized_value_strings(form, c.property, c.language, &n, &texts, &statuses),
        0);
    EXPECT_EQ(std::vector<std::string>(texts, texts + n), c.texts);
    EXPECT_EQ(std::string(statuses),
              std::string((size_t)n, 'A')); /* DEFAULT LANGUAGE STATUS "APPROVED" */
    for (int i = 0; i < n; i++) MEM_free(texts[i]);
    MEM_free(texts);
    MEM_free(statuses);
  }
  char *master = nullptr;
  ASSERT_EQ(AOM_ask_value_string(form, "text_3", &master), 0);
  EXPECT_EQ(master, nullptr); /* the master value stays empty */
  MEM_free(master);
}

/* A cell far longer than the message buffer is quoted in its messages
** without running over. */
TEST_F(PropsFixture, HugeCellsAreQuotedInBoundedMessages) {
  header("!~FORM:text_1~FORM:number_1~FORM:user_1.USER");
  tag_t form = make_object();
  const std::string huge(19999, 'z');
  for (int position = 1; position <= 3; position++) {
    new_line();
    cell(position, huge);
    const char *property = position == 1 ? "text_1" : position == 2 ? "number_1" : "user_1";
    EXPECT_NE(QOR_UPL_set_object_property(form, NULLTAG, property, "FORM", position), 0)
        << property;
    ASSERT_FALSE(errors().empty());
    for (const std::string &error : errors()) EXPECT_LT(error.size(), (size_t)QOR_UPL_MESSAGE_SIZE);
  }
}

/* Into a create input: display texts, KEY columns, and never a blank. */
TEST_F(PropsFixture, CreateInputsTakeDisplayTextsButNoBlanks) {
  header(
      "!~FORM:text_1.KEY~FORM:object_type.KEY~FORM:text_2.POM~FORM:text_3~FORM:text_list.ARRAY~"
      "FORM:user_1.TAG");
  tag_t type = NULLTAG, input = NULLTAG, alice = NULLTAG;
  ASSERT_EQ(VXTYPE_find_type("ItemMaster", "Form", &type), 0);
  ASSERT_EQ(VXTYPE_construct_create_input(type, &input), 0);
  ASSERT_EQ(SA_find_user("alice", &alice), 0);
  new_line();
  cell(1, "keyed");
  cell(2, "Other");
  cell(3, "pom value");
  cell(4, "NULL");
  cell(5, "a,b");
  cell(6, puid(alice));
  const char *properties[] = {"text_1", "object_type", "text_2", "text_3", "text_list", "user_1"};
  for (int position = 1; position <= 6; position++)
    EXPECT_EQ(QOR_UPL_set_object_property_inc_create_input(NULLTAG, input, NULLTAG,
                                                           properties[position - 1], "", position),
              0)
        << properties[position - 1];
  EXPECT_TRUE(has_error("Cannot process a MANDatory field as a POM field!"));
  EXPECT_EQ(errors().size(), 1u);
  tag_t form = NULLTAG;
  ASSERT_EQ(VXTYPE_create_object(input, &form), 0);
  const struct {
    const char *property, *expected;
  } expected[] = {{"text_1", "keyed"}, {"object_type", "ItemMaster"}, {"text_2", "pom value"},
                  {"text_3", ""},      {"text_list", "a,b"},          {"user_1", "alice"}};
  for (const auto &e : expected) EXPECT_EQ(stored(form, e.property), e.expected) << e.property;
}

/* A .LANG column without a language, when DEFAULT LANGUAGE is not set
** either, is a header error; a write that still finds no language ends the
** run before it stores anything. */
TEST_F(PropsFixture, LanguageColumnWithoutALanguageEndsTheRun) {
  std::snprintf(gszLine, sizeof gszLine, "%s", "!~FORM:text_3.LANG");
  qor_test::ChildResult h =
      qor_test::run_in_child([&] { std::printf("errors=%d\n", process_header()); });
  EXPECT_NE(h.out.find("** ERROR: Field (1) 'FORM:text_3.LANG' is a .LANG field, but no language "
                       "is defined! **"),
            std::string::npos)
      << h.out;
  EXPECT_NE(h.out.find("errors=1\n"), std::string::npos) << h.out;

  /* the language the header saw is gone by the time of the write */
  gpszDefaultLanguage = qor_strdup("en");
  header("!~FORM:text_3.LANG");
  QOR_FREE(gpszDefaultLanguage);
  tag_t form = make_object();
  new_line();
  cell(1, "Hallo");
  qor_test::ChildResult r = qor_test::run_in_child([&] {
    QOR_UPL_set_object_property(form, NULLTAG, "text_3", "FORM", 1);
    std::printf("went on\n");
  });
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("** ERROR: Field (1) 'FORM:text_3.LANG' is a .LANG field, but no language "
                       "is defined! **"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("went on"), std::string::npos);

  gpszDefaultLanguage = qor_strdup("en");
  EXPECT_EQ(QOR_UPL_set_object_property(form, NULLTAG, "text_3", "FORM", 1), 0);
  QOR_FREE(gpszDefaultLanguage);
}

/* With a DATE FORMAT given, the dates of Date properties and of DATE
** columns are converted into the platform's format; a date that does not
** match is an error and nothing is written. */
TEST_F(PropsFixture, DatesAreConvertedFromTheDataFilesFormat) {
  gpszDateInFormat = qor_strdup("%Y-%m-%d");
  gpszVxDateFormat = qor_strdup("%d-%b-%Y %H:%M");
  giDateInFormat = 1;
  header("!~FORM:date_1~FORM:text_1.DATE~FORM:text_list.DATE~FORM:text_2");
  const struct {
    int position;
    const char *property, *cell, *expected, *error;
  } cases[] = {
      {1, "date_1", "2024-03-05", "05-Mar-2024 00:00", nullptr},
      {1, "date_1", "05/03/2024", "", "Error formatting date for 'date_1'!"},
      {2, "text_1", "2024-12-31", "31-Dec-2024 00:00", nullptr},
      {3, "text_list", "2024-01-02,2024-02-03", "02-Jan-2024 00:00,03-Feb-2024 00:00", nullptr},
      {3, "text_list", "2024-01-02,bad", "", "Error formatting date for 'text_list'!"},
      {4, "text_2", "2024-03-05", "2024-03-05", nullptr}, /* a string without DATE stays as it is */
  };
  for (const auto &c : cases) {
    tag_t form = make_object();
    new_line();
    cell(c.position, c.cell);
    int result = QOR_UPL_set_object_property(form, NULLTAG, c.property, "FORM", c.position);
    EXPECT_EQ(stored(form, c.property), c.expected) << c.cell;
    if (c.error == nullptr) {
      EXPECT_EQ(result, 0) << c.cell;
    } else {
      EXPECT_NE(result, 0) << c.cell;
      EXPECT_TRUE(has_error(c.error)) << c.cell;
    }
  }
}
