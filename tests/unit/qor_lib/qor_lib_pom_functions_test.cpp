/* The persistent-object layer against a fresh store: records, the load
** check, typed setters and value texts, defaults of new workspace objects
** and relations made through the layer. */
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

#include "qor_lib_pom_functions.h"
#include "qor_trace.h"
#include "velmora_fixture.h"

namespace {

/* A class with an attribute of every value type, and a relation class with
** a value of its own. */
const char kTestSchema[] =
    "class TestValues WorkspaceObject\n"
    "attr TestValues a_string string max=16\n"
    "attr TestValues a_int int\n"
    "attr TestValues a_double double\n"
    "attr TestValues a_logical logical\n"
    "attr TestValues a_date date\n"
    "attr TestValues a_ref uref\n"
    "attr TestValues some_strings string max=16 list\n"
    "attr TestValues some_refs uref list\n"
    "class TestRelation ZanoRelation\n"
    "attr TestRelation note string max=8\n";

class PomFixture : public qor_test::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
    ASSERT_EQ(VELMORA_load_schema_text(kTestSchema), 0);
    VELMORA_close_store();
    ASSERT_EQ(login(), 0);
  }

  void TearDown() override {
    if (gfpTrace != nullptr) std::fclose(gfpTrace);
    gfpTrace = nullptr;
    giTraceOn = giTraceFunctions = 0;
    StoreFixture::TearDown();
  }

  /* Trace lines and ENTER/LEAVE lines into a file of the test's folder. */
  std::string trace_on() {
    std::string path = dir.file("trace.log");
    gfpTrace = std::fopen(path.c_str(), "w");
    giTraceOn = giTraceFunctions = 1;
    return path;
  }

  /* A stored object of the class, not loaded. */
  tag_t stored(const char *class_name) {
    QOR_POM_object_data_t od;
    EXPECT_EQ(QOR_POM_init_object_data(&od, class_name, NULLTAG), 0);
    EXPECT_EQ(QOR_POM_create_object(&od), 0);
    EXPECT_EQ(POM_save_instances(1, &od.tObject, TRUE), 0);
    return od.tObject;
  }

  /* An object record and the described attribute of the class. */
  void describe(QOR_POM_object_data_t *od, QOR_POM_attr_data_t *ad, const char *class_name,
                tag_t object, const char *attr) {
    ASSERT_EQ(QOR_POM_init_object_data(od, class_name, object), 0);
    QOR_POM_init_attr_data(ad);
    ASSERT_EQ(QOR_POM_get_attr_data(od, ad, attr), 0) << attr;
  }

  std::string text_of(tag_t object, const char *property) {
    char *value = nullptr;
    EXPECT_EQ(AOM_ask_value_string(object, property, &value), 0) << property;
    std::string text = value != nullptr ? value : "";
    MEM_free(value);
    return text;
  }

  int int_of(tag_t object, const char *property) {
    int value = -99;
    EXPECT_EQ(AOM_ask_value_int(object, property, &value), 0) << property;
    return value;
  }

  tag_t tag_of(tag_t object, const char *property) {
    tag_t value = NULLTAG;
    EXPECT_EQ(AOM_ask_value_tag(object, property, &value), 0) << property;
    return value;
  }

  /* The display text of a property, as the property handles give it. */
  std::string display_of(tag_t object, const char *property) {
    tag_t handle = NULLTAG;
    char *text = nullptr;
    EXPECT_EQ(PROP_ask_property_by_name(object, property, &handle), 0);
    EXPECT_EQ(PROP_UIF_ask_value(handle, &text), 0);
    std::string out = text != nullptr ? text : "";
    MEM_free(text);
    return out;
  }

  bool is_loaded(tag_t object) {
    logical loaded = FALSE;
    EXPECT_EQ(POM_is_loaded(object, &loaded), 0);
    return loaded != 0;
  }

  std::string puid_of(tag_t object) {
    char *text = nullptr;
    EXPECT_EQ(POM_tag_to_string(object, &text), 0);
    std::string out = text;
    MEM_free(text);
    return out;
  }
};

}  // namespace

TEST_F(PomFixture, RecordsTakeTheirClassFromTheNameOrTheObject) {
  EXPECT_EQ(QOR_POM_init_object_data(nullptr, "Item", NULLTAG), 0);

  QOR_POM_object_data_t od;
  EXPECT_NE(QOR_POM_init_object_data(&od, "NoSuchClass", NULLTAG), 0);
  EXPECT_EQ(od.tClass, NULLTAG);
  EXPECT_EQ(QOR_POM_init_object_data(&od, "", NULLTAG), 0);
  EXPECT_EQ(od.pszClassName, nullptr);
  QOR_POM_attr_data_t ad;
  QOR_POM_init_attr_data(&ad);
  EXPECT_EQ(QOR_POM_get_attr_data(&od, &ad, "object_name"), -1);
  EXPECT_EQ(QOR_POM_create_object(&od), -1);

  /* From the object: the platform's own name of its class. */
  tag_t object = stored("testvalues");
  ASSERT_EQ(QOR_POM_init_object_data(&od, nullptr, object), 0);
  EXPECT_STREQ(od.pszClassName, "TestValues");
  MEM_free((void *)od.pszClassName);
  /* A given name wins over the object's class. */
  ASSERT_EQ(QOR_POM_init_object_data(&od, "WorkspaceObject", object), 0);
  EXPECT_STREQ(od.pszClassName, "WorkspaceObject");

  /* The description of an attribute, and of an id without a name. */
  ASSERT_EQ(QOR_POM_init_object_data(&od, "TestValues", object), 0);
  ASSERT_EQ(QOR_POM_get_attr_data(&od, &ad, "some_refs"), 0);
  EXPECT_EQ(ad.iType, POM_untyped_reference);
  EXPECT_LT(ad.iLength, 0);
  QOR_POM_attr_data_t by_id;
  QOR_POM_init_attr_data(&by_id);
  by_id.tAttrID = ad.tAttrID;
  ASSERT_EQ(QOR_POM_get_attr_data(&od, &by_id, nullptr), 0);
  EXPECT_STREQ(by_id.pszAttrName, "some_refs");
  MEM_free((void *)by_id.pszAttrName);

  EXPECT_TRUE(QOR_POM_is_descended_from(object, "Workspaceobject"));
  EXPECT_FALSE(QOR_POM_is_descended_from(object, "Form"));
  EXPECT_FALSE(QOR_POM_is_descended_from(object, "NoSuchClass"));

  /* PUID texts. */
  tag_t found = NULLTAG;
  char *class_name = nullptr;
  ASSERT_EQ(QOR_POM_get_object_from_puid(puid_of(object).c_str(), &found, &class_name), 0);
  EXPECT_EQ(found, object);
  EXPECT_STREQ(class_name, "TestValues");
  MEM_free(class_name);
  char untouched[] = "as before";
  class_name = untouched;
  EXPECT_NE(QOR_POM_get_object_from_puid("not a puid", &found, &class_name), 0);
  EXPECT_EQ(found, NULLTAG);
  EXPECT_EQ(class_name, untouched);
}

/* The states of the load check: new, free and held, with the object loaded
** or not, as the record's class or another. */
TEST_F(PomFixture, LoadCheckTakesAndReleasesWhatItLoaded) {
  QOR_POM_object_data_t od;
  QOR_POM_attr_data_t ad;

  /* new: nothing happens */
  tag_t object = stored("TestValues");
  describe(&od, &ad, "TestValues", object, "a_int");
  od.lNewObject = TRUE;
  EXPECT_EQ(QOR_POM_check_if_loaded(&od, FALSE), 0);
  EXPECT_FALSE(is_loaded(object));
  od.lNewObject = FALSE;

  /* free, not loaded -> held -> (save) free, stored and unloaded */
  ASSERT_EQ(QOR_POM_check_if_loaded(&od, FALSE), 0);
  EXPECT_TRUE(od.lLoadedHere && od.lLoaded && od.lLocked);
  EXPECT_TRUE(is_loaded(object));
  int seven = 7;
  ASSERT_EQ(POM_set_attr_int(1, &object, ad.tAttrID, seven), 0);
  ASSERT_EQ(QOR_POM_check_if_loaded(&od, TRUE), 0);
  EXPECT_FALSE(od.lLoadedHere || od.lLoaded || od.lLocked);
  EXPECT_FALSE(is_loaded(object));
  EXPECT_EQ(int_of(object, "a_int"), 7);

  /* held -> (no save) free, the change discarded */
  ASSERT_EQ(QOR_POM_check_if_loaded(&od, FALSE), 0);
  ASSERT_EQ(POM_set_attr_int(1, &object, ad.tAttrID, 8), 0);
  ASSERT_EQ(QOR_POM_check_if_loaded(&od, FALSE), 0);
  EXPECT_FALSE(od.lLoadedHere);
  EXPECT_FALSE(is_loaded(object));
  EXPECT_EQ(int_of(object, "a_int"), 7);

  /* free, loaded by someone else as the record's class: left alone */
  ASSERT_EQ(POM_load_instances(1, &object, od.tClass, POM_modify_lock), 0);
  ASSERT_EQ(POM_set_attr_int(1, &object, ad.tAttrID, 9), 0);
  ASSERT_EQ(QOR_POM_check_if_loaded(&od, FALSE), 0);
  ASSERT_EQ(QOR_POM_check_if_loaded(&od, TRUE), 0);
  EXPECT_FALSE(od.lLoadedHere);
  logical required = FALSE;
  ASSERT_EQ(POM_save_required(object, &required), 0);
  EXPECT_TRUE(required); /* the holder stores it */

  /* free, loaded as another class with unsaved changes: stored, then
  ** reloaded for modify as the record's class, and left loaded */
  std::string trace = trace_on();
  QOR_POM_object_data_t as_wso;
  ASSERT_EQ(QOR_POM_init_object_data(&as_wso, "WorkspaceObject", object), 0);
  ASSERT_EQ(QOR_POM_check_if_loaded(&as_wso, FALSE), 0);
  EXPECT_FALSE(as_wso.lLoadedHere);
  tag_t loaded_as = NULLTAG, wso_class = NULLTAG;
  ASSERT_EQ(POM_loaded_class_of_instance(object, &loaded_as), 0);
  ASSERT_EQ(POM_class_id_of_class("WorkspaceObject", &wso_class), 0);
  EXPECT_EQ(loaded_as, wso_class);
  ASSERT_EQ(POM_save_required(object, &required), 0);
  EXPECT_FALSE(required);
  EXPECT_EQ(int_of(object, "a_int"), 9);
  int lock = POM_no_lock;
  ASSERT_EQ(POM_ask_instance_lock(object, &lock), 0);
  EXPECT_EQ(lock, POM_modify_lock);
  std::fflush(gfpTrace);
  std::string lines = qor_test::read_file(trace);
  EXPECT_NE(lines.find("Loaded class = [TestValues]\n"), std::string::npos);
  EXPECT_NE(lines.find("Not loaded as required class!  Re-loading!\n"), std::string::npos);
  EXPECT_NE(lines.find("Loaded class now = [WorkspaceObject]\n"), std::string::npos);

  /* held, not loaded any more: nothing */
  ASSERT_EQ(POM_unload_instances(1, &object), 0);
  od.lLoadedHere = TRUE;
  EXPECT_EQ(QOR_POM_check_if_loaded(&od, TRUE), 0);
  EXPECT_TRUE(od.lLoadedHere);
  EXPECT_FALSE(is_loaded(object));

  /* a load that fails leaves the record free */
  QOR_POM_object_data_t nothing;
  ASSERT_EQ(QOR_POM_init_object_data(&nothing, "TestValues", NULLTAG), 0);
  EXPECT_NE(QOR_POM_check_if_loaded(&nothing, FALSE), 0);
  EXPECT_FALSE(nothing.lLoadedHere);
}

/* An object loaded as another class with unsaved changes is stored before
** it is reloaded; when that save fails the check stops there, and the
** changes stay loaded instead of being dropped by the reload. */
TEST_F(PomFixture, LoadCheckKeepsUnsavedChangesWhenTheirSaveFails) {
  tag_t object = stored("TestValues");
  QOR_POM_object_data_t od;
  QOR_POM_attr_data_t ad;
  describe(&od, &ad, "TestValues", object, "a_int");
  ASSERT_EQ(POM_load_instances(1, &object, od.tClass, POM_modify_lock), 0);
  ASSERT_EQ(POM_set_attr_int(1, &object, ad.tAttrID, 666), 0);

  /* The store refuses to write the value 666. */
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(store_path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER refuse_666 BEFORE INSERT ON vals WHEN NEW.number = 666 "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  QOR_POM_object_data_t as_wso;
  ASSERT_EQ(QOR_POM_init_object_data(&as_wso, "WorkspaceObject", object), 0);
  EXPECT_NE(QOR_POM_check_if_loaded(&as_wso, FALSE), 0);
  EXPECT_NE(giLastRetCode, 0);
  EXPECT_FALSE(as_wso.lLoadedHere);
  EXPECT_TRUE(is_loaded(object));
  tag_t loaded_as = NULLTAG;
  ASSERT_EQ(POM_loaded_class_of_instance(object, &loaded_as), 0);
  EXPECT_EQ(loaded_as, od.tClass); /* not reloaded */
  logical required = FALSE;
  ASSERT_EQ(POM_save_required(object, &required), 0);
  EXPECT_TRUE(required);
  EXPECT_EQ(int_of(object, "a_int"), 666);
}

/* Every type code from a value text, on an object that is not loaded: it is
** loaded, set, stored and unloaded, or left as it was when the value is
** refused. */
TEST_F(PomFixture, ValueTextsBecomeValuesOfEveryType) {
  trace_on(); /* every trace line is formatted, null texts included */
  tag_t object = stored("TestValues"), other = stored("TestValues");
  std::string other_puid = puid_of(other);
  QOR_POM_object_data_t od;
  ASSERT_EQ(QOR_POM_init_object_data(&od, "TestValues", object), 0);

  struct Case {
    const char *attr;
    const char *value; /* null: no text */
    bool ok;
    const char *display; /* what the property shows afterwards */
  } cases[] = {
      {"a_logical", "true", true, "True"},
      {"a_logical", "yes", true, "False"},
      {"a_logical", "True", true, "True"},
      {"a_logical", "T", true, "False"},
      {"a_logical", "1", true, "True"},
      {"a_logical", " TRUE", true, "False"},
      {"a_logical", "TRUE", true, "True"},
      {"a_logical", "0", true, "False"},
      {"a_logical", "", true, "False"},
      {"a_logical", nullptr, true, "False"},
      {"a_int", "12abc", true, "12"},
      {"a_int", "abc", true, "0"},
      {"a_int", "-5", true, "-5"},
      {"a_int", nullptr, true, "0"},
      {"a_double", "2.50", true, "2.5"},
      {"a_double", nullptr, true, "0"},
      {"a_string", "Bolt", true, "Bolt"},
      {"a_string", nullptr, true, ""},
      {"a_string", "seventeen chars!!", false, ""},
      {"a_date", "05-Mar-2024 10:30", true, "05-Mar-2024 10:30"},
      {"a_date", "not a date", false, "05-Mar-2024 10:30"},
      {"a_date", "", true, ""},
      {"a_ref", other_puid.c_str(), true, ""},
      {"a_ref", "V0000000000", false, ""}, /* malformed */
      {"a_ref", nullptr, true, ""},
  };
  for (const Case &c : cases) {
    QOR_POM_attr_data_t ad;
    QOR_POM_init_attr_data(&ad);
    ASSERT_EQ(QOR_POM_get_attr_data(&od, &ad, c.attr), 0);
    std::string text = c.value != nullptr ? c.value : "";
    int status =
        QOR_POM_set_attr_value(&od, &ad, c.value != nullptr ? text.data() : nullptr, nullptr);
    EXPECT_EQ(status == 0, c.ok) << c.attr << " = " << (c.value ? c.value : "(null)") << ": "
                                 << status;
    EXPECT_FALSE(is_loaded(object)) << c.attr;
    if (std::strcmp(c.attr, "a_ref") != 0) {
      EXPECT_EQ(display_of(object, c.attr), c.display)
          << c.attr << " = " << (c.value ? c.value : "(null)");
    }
    EMH_clear_errors();
  }

  /* References: the referenced object, kept over refused texts. */
  QOR_POM_attr_data_t ref;
  QOR_POM_init_attr_data(&ref);
  ASSERT_EQ(QOR_POM_get_attr_data(&od, &ref, "a_ref"), 0);
  char puid[32];
  std::snprintf(puid, sizeof puid, "%s", other_puid.c_str());
  ASSERT_EQ(QOR_POM_set_attr_value(&od, &ref, puid, nullptr), 0);
  EXPECT_NE(QOR_POM_set_attr_value(&od, &ref, const_cast<char *>("garbage"), nullptr), 0);
  EXPECT_EQ(tag_of(object, "a_ref"), other);
  std::string unknown = puid_of(other);
  unknown[8] =
      unknown[8] == '0' ? '1' : '0'; /* another object's number: a check mismatch or no object */
  EXPECT_NE(QOR_POM_set_attr_value(&od, &ref, unknown.data(), nullptr), 0);
  EXPECT_EQ(tag_of(object, "a_ref"), other);

  /* A text id of the right form that names no object. */
  tag_t gone = stored("TestValues");
  std::string gone_puid = puid_of(gone);
  ASSERT_EQ(POM_delete_instances(1, &gone), 0);
  EXPECT_EQ(QOR_POM_set_attr_value(&od, &ref, gone_puid.data(), nullptr), QOR_LIB_object_not_found);
  EXPECT_EQ(tag_of(object, "a_ref"), other);

  /* A lower-case logical text is upper-cased for the caller. */
  QOR_POM_attr_data_t logical_attr;
  QOR_POM_init_attr_data(&logical_attr);
  ASSERT_EQ(QOR_POM_get_attr_data(&od, &logical_attr, "a_logical"), 0);
  char lower[] = "true";
  ASSERT_EQ(QOR_POM_set_attr_value(&od, &logical_attr, lower, nullptr), 0);
  EXPECT_STREQ(lower, "TRUE");

  /* A date text in the caller's format. */
  QOR_POM_attr_data_t date_attr;
  QOR_POM_init_attr_data(&date_attr);
  ASSERT_EQ(QOR_POM_get_attr_data(&od, &date_attr, "a_date"), 0);
  ASSERT_EQ(QOR_POM_set_attr_value(&od, &date_attr, const_cast<char *>("2024-12-31"), "%Y-%m-%d"),
            0);
  EXPECT_EQ(display_of(object, "a_date"), "31-Dec-2024 00:00");

  /* A type code the layer does not convert is refused. */
  QOR_POM_attr_data_t odd = date_attr;
  odd.iType = 2001;
  EXPECT_EQ(QOR_POM_set_attr_value(&od, &odd, const_cast<char *>("x"), nullptr),
            QOR_LIB_attr_type_unknown);
  EXPECT_EQ(display_of(object, "a_date"), "31-Dec-2024 00:00");
}

/* What the setter writes for a text is held for every text that it reads
** the same way, and for no other; nothing is written by asking. */
TEST_F(PomFixture, AValueIsHeldForEveryTextTheSetterReadsAlike) {
  tag_t object = stored("TestValues"), other = stored("TestValues");
  std::string other_puid = puid_of(other);
  QOR_POM_object_data_t od;
  ASSERT_EQ(QOR_POM_init_object_data(&od, "TestValues", object), 0);
  const char *format = "%Y-%m-%d";
  struct Case {
    const char *attr, *set;
    std::vector<std::string> held, not_held;
  } cases[] = {
      {"a_int", "12", {"12", "012"}, {"13", "", "abc"}},
      {"a_double", "2.5", {"2.50", "2.5"}, {"2.6", "abc"}},
      {"a_logical", "true", {"TRUE", "True", "1"}, {"false", "yes", "0"}},
      {"a_string", "Bolt", {"Bolt"}, {"bolt", "Bolt "}},
      {"a_date", "2024-12-31", {"2024-12-31"}, {"2025-01-01", "not a date"}},
      {"a_ref", other_puid.c_str(), {other_puid}, {"garbage", puid_of(object)}},
  };
  for (const Case &c : cases) {
    QOR_POM_attr_data_t ad;
    QOR_POM_init_attr_data(&ad);
    ASSERT_EQ(QOR_POM_get_attr_data(&od, &ad, c.attr), 0);
    std::string text = c.set;
    ASSERT_EQ(QOR_POM_set_attr_value(&od, &ad, text.data(), format), 0) << c.attr;
    for (const std::string &held : c.held)
      EXPECT_TRUE(QOR_POM_attr_holds_value(object, &ad, held.c_str(), format)) << c.attr << held;
    for (const std::string &differs : c.not_held)
      EXPECT_FALSE(QOR_POM_attr_holds_value(object, &ad, differs.c_str(), format))
          << c.attr << differs;
    int n_errors = 0, *severities = nullptr, *codes = nullptr;
    char **texts = nullptr;
    ASSERT_EQ(EMH_ask_errors(&n_errors, &severities, &codes, &texts), 0);
    EXPECT_EQ(n_errors, 0) << c.attr;
  }
  EXPECT_FALSE(is_loaded(object));
}

TEST_F(PomFixture, ListsTakeEveryValueAndSinglesTheFirst) {
  tag_t object = stored("TestValues");
  std::vector<tag_t> refs = {stored("TestValues"), stored("TestValues"), stored("TestValues")};
  QOR_POM_object_data_t od;
  QOR_POM_attr_data_t strings, single, some_refs, a_ref;
  describe(&od, &strings, "TestValues", object, "some_strings");
  describe(&od, &single, "TestValues", object, "a_string");
  describe(&od, &some_refs, "TestValues", object, "some_refs");
  describe(&od, &a_ref, "TestValues", object, "a_ref");

  const char *values[] = {"one", "two", "three"};
  ASSERT_EQ(QOR_POM_set_attr_strings(&od, &strings, 3, values), 0);
  ASSERT_EQ(QOR_POM_set_attr_strings(&od, &single, 3, values), 0);
  EXPECT_EQ(display_of(object, "some_strings"), "one,two,three");
  EXPECT_EQ(display_of(object, "a_string"), "one");

  /* Every value of a list is read, whatever its length. */
  int count = 0;
  tag_t *tags = nullptr;
  ASSERT_EQ(QOR_POM_ask_attr_tags(&od, &some_refs, &count, &tags), 0);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(QOR_POM_set_attr_tags(&od, &some_refs, 3, refs.data()), 0);
  ASSERT_EQ(QOR_POM_ask_attr_tags(&od, &some_refs, &count, &tags), 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::vector<tag_t>(tags, tags + 3), refs);
  MEM_free(tags);

  /* Appending needs the object loaded for modify. */
  ASSERT_EQ(QOR_POM_refresh(&od, TRUE), 0);
  ASSERT_EQ(QOR_POM_append_attr_tags(&od, &some_refs, 1, &refs[0]), 0);
  ASSERT_EQ(QOR_POM_save(&od), 0);
  ASSERT_EQ(QOR_POM_refresh(&od, FALSE), 0);
  ASSERT_EQ(QOR_POM_ask_attr_tags(&od, &some_refs, &count, &tags), 0);
  EXPECT_EQ(count, 4);
  MEM_free(tags);
  ASSERT_EQ(POM_unload_instances(1, &object),
            0); /* loaded without lock, a setter could not write it */

  /* A single reference: none leaves the caller's pointer, one gives one. */
  tag_t sentinel[1] = {42};
  tags = sentinel;
  ASSERT_EQ(QOR_POM_ask_attr_tags(&od, &a_ref, &count, &tags), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(tags, sentinel);
  ASSERT_EQ(QOR_POM_set_attr_tags(&od, &a_ref, 1, &refs[1]), 0);
  ASSERT_EQ(QOR_POM_ask_attr_tags(&od, &a_ref, &count, &tags), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(tags[0], refs[1]);
  MEM_free(tags);
}

TEST_F(PomFixture, AttributeListStopsAtTheFirstFailure) {
  tag_t object = stored("TestValues");
  QOR_POM_object_data_t od;
  ASSERT_EQ(QOR_POM_init_object_data(&od, "TestValues", object), 0);
  QOR_POM_attr_data_t attrs[3];
  const char *names[3] = {"a_string", "a_date", "a_int"};
  char first[] = "first", bad_date[] = "never", number[] = "3";
  char *values[3] = {first, bad_date, number};
  for (int i = 0; i < 3; i++) {
    QOR_POM_init_attr_data(&attrs[i]);
    ASSERT_EQ(QOR_POM_get_attr_data(&od, &attrs[i], names[i]), 0);
    attrs[i].pszDefValue = values[i];
  }
  QOR_POM_attr_list_t list = {attrs, 0, nullptr};
  EXPECT_EQ(QOR_POM_set_class_attr_values(&od, &list), 0);
  list.iAttrCount = 3;
  EXPECT_NE(QOR_POM_set_class_attr_values(&od, &list), 0);
  EXPECT_EQ(text_of(object, "a_string"), "first");
  EXPECT_EQ(display_of(object, "a_int"), ""); /* not tried */
}

TEST_F(PomFixture, NewWorkspaceObjectsGetTheirStartValues) {
  struct Case {
    const char *class_name;
    const char *application; /* null: not a workspace object */
    bool form;
  } cases[] = {
      {"ItemMaster", "Form", true},
      {"Dataset", "ApplicationEncapsulation", false},
      {"Folder", "Velmora", false},
      {"ZanoRelation", nullptr, false},
  };
  for (const Case &c : cases) {
    QOR_POM_object_data_t od;
    ASSERT_EQ(QOR_POM_init_object_data(&od, c.class_name, NULLTAG), 0);
    ASSERT_EQ(QOR_POM_create_object(&od), 0);
    EXPECT_EQ(QOR_POM_set_known_default_attrs(&od), 0) << c.class_name;
    if (c.application == nullptr) continue;
    EXPECT_EQ(text_of(od.tObject, "object_application"), c.application);
    EXPECT_EQ(int_of(od.tObject, "revision_limit"), 1);
    EXPECT_EQ(int_of(od.tObject, "revision_number"), 0);
    EXPECT_EQ(display_of(od.tObject, "date_released"), "");
    if (c.form) {
      EXPECT_EQ(text_of(od.tObject, "form_file"), "n/a");
    }
  }
  /* An object that cannot take the values counts each failed set. */
  tag_t stored_form = stored("ItemMaster");
  QOR_POM_object_data_t od;
  ASSERT_EQ(QOR_POM_init_object_data(&od, "ItemMaster", stored_form), 0);
  EXPECT_EQ(QOR_POM_set_known_default_attrs(&od), 9); /* not loaded for modify */
}

TEST_F(PomFixture, RelationsAreMadeAsInstancesOfTheRelationClass) {
  tag_t primary = stored("TestValues"), secondary = stored("TestValues");
  tag_t type = NULLTAG;
  ASSERT_EQ(VXTYPE_find_type("ZANO_master_form", nullptr, &type), 0);

  tag_t relation = 42;
  EXPECT_NE(QOR_POM_create_grm_relation_with_class(primary, secondary, "NoSuchClass", type, nullptr,
                                                   nullptr, &relation),
            0);
  EXPECT_EQ(relation, NULLTAG);
  ASSERT_EQ(QOR_POM_create_grm_relation(primary, secondary, type, &relation), 0);
  EXPECT_TRUE(is_loaded(relation));
  logical required = TRUE;
  ASSERT_EQ(POM_save_required(relation, &required), 0);
  EXPECT_FALSE(required);
  EXPECT_EQ(tag_of(relation, "primary_object"), primary);
  EXPECT_EQ(tag_of(relation, "secondary_object"), secondary);
  EXPECT_EQ(tag_of(relation, "relation_type"), type);
  EXPECT_EQ(tag_of(relation, "user_data"), NULLTAG);

  /* A class of its own with a value; a refused value discards it. */
  QOR_POM_object_data_t od;
  QOR_POM_attr_data_t note;
  ASSERT_EQ(QOR_POM_init_object_data(&od, "TestRelation", NULLTAG), 0);
  QOR_POM_init_attr_data(&note);
  ASSERT_EQ(QOR_POM_get_attr_data(&od, &note, "note"), 0);
  char short_note[] = "ok", long_note[] = "far too long";
  note.pszDefValue = short_note;
  QOR_POM_attr_list_t list = {&note, 1, nullptr};
  ASSERT_EQ(QOR_POM_create_grm_relation_with_class(primary, secondary, "TestRelation", type, &od,
                                                   &list, &relation),
            0);
  EXPECT_TRUE(od.lNewObject);
  EXPECT_EQ(od.tObject, relation);
  EXPECT_EQ(text_of(relation, "note"), "ok");

  note.pszDefValue = long_note;
  ASSERT_EQ(QOR_POM_init_object_data(&od, "TestRelation", NULLTAG), 0);
  EXPECT_NE(QOR_POM_create_grm_relation_with_class(primary, secondary, "TestRelation", type, &od,
                                                   &list, &relation),
            0);
  logical valid = TRUE;
  ASSERT_EQ(POM_is_tag_valid(relation, &valid), 0);
  EXPECT_FALSE(valid); /* discarded, never stored */
}

/* A new object that the record names in another letter case, or handles as
** another class, is never stored by the setters' load check: only its
** creator saves it. */
TEST_F(PomFixture, LoadCheckNeverStoresANewObject) {
  for (const char *record_class : {"testvalues", "TESTVALUES", "WorkspaceObject"}) {
    SCOPED_TRACE(record_class);
    tag_t test_class = NULLTAG, object = NULLTAG;
    ASSERT_EQ(POM_class_id_of_class("TestValues", &test_class), 0);
    ASSERT_EQ(POM_create_instance(test_class, &object), 0);
    QOR_POM_object_data_t od;
    QOR_POM_attr_data_t ad;
    describe(&od, &ad, record_class, object, "object_desc");
    const char *texts[] = {"first"};
    EXPECT_EQ(QOR_POM_set_attr_strings(&od, &ad, 1, texts), 0);
    texts[0] = "second";
    EXPECT_EQ(QOR_POM_set_attr_strings(&od, &ad, 1, texts), 0);
    int state = 0;
    ASSERT_EQ(POM_ask_instance_state(object, &state), 0);
    EXPECT_EQ(state, POM_inst_is_new);
    EXPECT_EQ(text_of(object, "object_desc"), "second");
    ASSERT_EQ(POM_unload_instances(1, &object), 0); /* thrown away: nothing of it stays */
    logical valid = TRUE;
    EXPECT_EQ(POM_is_tag_valid(object, &valid), 0);
    EXPECT_FALSE(valid);
  }
}
