/* The value helpers of the property setter: value files, lookups of users,
** groups, group members, resource pools and lists of values, .FIND
** searches, participants and the length check. */
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "props_fixture.h"
#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_upl_options.h"
#include "qor_upl_set_details_props.h"
#include "set_details/qor_upl_set_details_internal.h"

using qor_test::PropsFixture;
using qor_test::write_file;

namespace {

// Calls the value helpers directly with tables of inputs, then in several tests again through
// QOR_UPL_set_object_property to see what reaches the object. The helpers hand back arrays and
// strings that the caller releases with MEM_free, which texts_of() and lookup() do while copying
// the results into vectors. Helpers that report errors write them to the current line, so
// new_line() comes before each row whose errors are checked. Tests that need more users or
// memberships add them with administer(), which closes the session and opens another.
std::vector<std::string> texts_of(int n, char **texts) {
  std::vector<std::string> out(texts, texts + n);
  for (int i = 0; i < n; i++) MEM_free(texts[i]);
  MEM_free(texts);
  return out;
}

/* Runs one of the finders on the entries ("|" between them); the tags it
** found, and its result. */
typedef int (*finder_t)(const char *, char **, int, tag_t **, int *);
// Splits the entries at "|", passes them to the finder as one call and replaces the contents of
// found with the tags. The finder's own result is returned unchanged, so a caller can tell a
// failure from an empty find.
int lookup(finder_t finder, const char *property, const char *entries, std::vector<tag_t> *found) {
  int count = 0, tag_count = 0;
  char **texts = nullptr;
  tag_t *tags = nullptr;
  QOR_split_string(entries, "|", &count, &texts);
  int result = finder(property, texts, count, &tags, &tag_count);
  found->assign(tags, tags + tag_count);
  // Called only to free the split entries; the copy it returns is dropped.
  texts_of(count, texts);
  MEM_free(tags);
  return result;
}

}  // namespace

// The reader has three outcomes: 0 for a file read, QOR_UPL_VALUE_FILE_REFUSED for a name that
// leads outside the root, and -1 for a name below the root that is missing or is no regular file.
TEST_F(PropsFixture, ValueFilesStayBelowTheRoot) {
  std::string root = dir.file("values");
  ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((root + "/sub").c_str(), 0700), 0);
  // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);
  write_file(root + "/a.txt", "a\n\nb");
  write_file(root + "/sub/b.txt", "below\n");
  write_file(root + "/empty.txt", "");
  // Longer than one entry may be: the 25000 characters come back as entries of 19999 and 5001.
  write_file(root + "/long.txt", std::string(25000, 'L') + "\n");
  write_file(dir.file("outside.txt"), "secret\n");
  // The target is relative to the link's own folder and does exist, so the refusal is due to where
  // it leads and not to a missing file.
  ASSERT_EQ(symlink("../outside.txt", (root + "/out_link.txt").c_str()), 0);
  ASSERT_EQ(symlink("a.txt", (root + "/in_link.txt").c_str()), 0);
  const int refused = QOR_UPL_VALUE_FILE_REFUSED;
  // A null value on a row with status 0 means that the text is not compared. The entries leave out
  // blank lines, so "a\n\nb" gives a and b, while the value keeps the text as it is.
  const struct {
    const char *name;
    int status;
    const char *value;
    std::vector<std::string> entries;
  } cases[] = {
      {"a.txt", 0, "a\n\nb", {"a", "b"}},
      {"sub\\b.txt", 0, "below\n", {"below"}},
      {"sub/b.txt", 0, "below\n", {"below"}},
      {"empty.txt", 0, "", {}},
      {"long.txt", 0, nullptr, {std::string(19999, 'L'), std::string(5001, 'L')}},
      {"in_link.txt", 0, "a\n\nb", {"a", "b"}},
      {"../outside.txt", refused, nullptr, {}},
      {"sub\\..\\..\\outside.txt", refused, nullptr, {}},
      {"/etc/hostname", refused, nullptr, {}},
      {"C:\\outside.txt", refused, nullptr, {}},
      {"out_link.txt", refused, nullptr, {}},
      {"sub", -1, nullptr, {}},  /* a folder */
      {"pipe", -1, nullptr, {}}, /* not read, not waited on */
      {"missing.txt", -1, nullptr, {}},
  };
  gpszValueFilesRootDir = qor_strdup(root.c_str());
  for (const auto &c : cases) {
    // Starts at -1 so that the 0 expected after a failure must have been set by the reader.
    int count = -1;
    char **entries = nullptr, *value = nullptr;
    EXPECT_EQ(QOR_UPL_read_value_file(c.name, &count, &entries, &value), c.status) << c.name;
    if (c.status != 0) {
      EXPECT_EQ(count, 0) << c.name;
      EXPECT_EQ(value, nullptr) << c.name;
      continue;
    }
    if (c.value != nullptr) {
      EXPECT_STREQ(value, c.value) << c.name;
    }
    EXPECT_EQ(texts_of(count, entries), c.entries) << c.name;
    MEM_free(value);
  }

  /* Through the setter: the path tried is named, nothing is written. */
  header("!~FORM:text_1.FILE~FORM:text_list.FILE.ARRAY~FORM:text_2.FILE");
  // text_list takes the lines of its file as entries because of ARRAY. text_2 has no ARRAY and
  // takes the whole text, final line break included.
  tag_t form = make_object();
  new_line();
  cell(1, "../outside.txt");
  cell(2, "a.txt");
  cell(3, "sub\\b.txt");
  // The setter returns -1 for a refused file; the message tells it apart from an unreadable one.
  EXPECT_EQ(QOR_UPL_set_object_property(form, NULLTAG, "text_1", "FORM", 1), -1);
  EXPECT_TRUE(has_error(
      "Value file '../outside.txt' for property 'text_1' is refused: it leads outside the value "
      "files folder!"));
  EXPECT_EQ(QOR_UPL_set_object_property(form, NULLTAG, "text_list", "FORM", 2), 0);
  EXPECT_EQ(QOR_UPL_set_object_property(form, NULLTAG, "text_2", "FORM", 3), 0);
  EXPECT_EQ(stored(form, "text_1"), "");
  EXPECT_EQ(stored(form, "text_list"), "a,b");
  EXPECT_EQ(stored(form, "text_2"), "below\n");

  /* Without a root the name is taken below the working folder. */
  QOR_FREE(gpszValueFilesRootDir);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The working folder becomes the same root as before, so the same names must be refused or read.
  ASSERT_EQ(chdir(root.c_str()), 0);
  int count = 0;
  char *value = nullptr;
  // The file exists, but an absolute name is refused without a root too. The null entries argument
  // shows that a caller may ask for the value alone.
  EXPECT_EQ(QOR_UPL_read_value_file(dir.file("outside.txt").c_str(), &count, nullptr, &value),
            refused);
  EXPECT_EQ(QOR_UPL_read_value_file("../outside.txt", &count, nullptr, &value), refused);
  EXPECT_EQ(QOR_UPL_read_value_file("out_link.txt", &count, nullptr, &value), refused);
  ASSERT_EQ(QOR_UPL_read_value_file("sub/b.txt", &count, nullptr, &value), 0);
  EXPECT_STREQ(value, "below\n");
  MEM_free(value);
  // The working folder belongs to the whole process, so it is put back for the tests that follow.
  ASSERT_EQ(chdir(cwd), 0);
}

/* .FIND binds the cell's values: only "*" is a wildcard, "%" and "_" are
** themselves; empty values leave their attribute out. */
TEST_F(PropsFixture, FindSearchesMatchTheirValuesLiterally) {
  tag_t material_class = NULLTAG, name_attr = NULLTAG;
  ASSERT_EQ(POM_class_id_of_class("Material", &material_class), 0);
  ASSERT_EQ(POM_attr_id_of_attr("name", "Material", &name_attr), 0);
  // The names are chosen to show up SQL wildcards: if "%" were one, the cell "50%" would find
  // "50%_off" and "50x" instead of nothing.
  for (const char *name : {"50%_off", "50x", "5"}) {
    tag_t material = NULLTAG;
    ASSERT_EQ(POM_create_instance(material_class, &material), 0);
    ASSERT_EQ(POM_set_attr_string(1, &material, name_attr, name), 0);
    ASSERT_EQ(AOM_save(material), 0);
  }
  administer([] {
    // Bob gets alice's user name, so a search by name alone finds two users and one by id and name
    // only one.
    ASSERT_EQ(VELMORA_add_user("bob", "Alice", "pw-bob-x", "Engineering", nullptr, 0, nullptr), 0);
  });
  // The class comes first after FIND=, then the attributes, which take the cell's values in order.
  // ",Alice" leaves user_id out and searches by user_name only; with every value empty nothing is
  // found, rather than every user.
  header("!~FORM:material.FIND=Material,name~FORM:user_1.FIND=User,user_id,user_name");
  const struct {
    int position;
    const char *cell;
    std::vector<std::string> found;
  } cases[] = {
      {1, "50%_off", {"50%_off"}},
      {1, "50%", {}},
      {1, "50_off", {}},
      {1, "C_pper", {}},
      {1, "Co%", {}},
      {1, "Co*", {"Copper"}},
      {1, "50*", {"50%_off", "50x"}},
      {2, "alice,Alice", {"alice"}},
      {2, ",Alice", {"alice", "bob"}}, /* bob's name is "Alice" too */
      {2, "bob,", {"bob"}},
      {2, ",,", {}},
      {2, "alice,Bob", {}},
  };
  for (const auto &c : cases) {
    new_line();
    int count = -1;
    tag_t *found = nullptr;
    ASSERT_EQ(
        QOR_UPL_find_objects_for_find_field(gapfpFieldProps[c.position], c.cell, &found, &count), 0)
        << c.cell;
    std::vector<std::string> names;
    for (int i = 0; i < count; i++) {
      char *name = nullptr;
      ASSERT_EQ(AOM_UIF_ask_value(found[i], c.position == 1 ? "name" : "user_id", &name), 0);
      names.push_back(name);
      MEM_free(name);
    }
    MEM_free(found);
    // Compares the order as well as the names, so "50*" must give "50%_off" before "50x".
    EXPECT_EQ(names, c.found) << c.cell;
    EXPECT_TRUE(errors().empty()) << c.cell;
  }

  /* Through the setter: the first object found is written; none found
  ** writes nothing and is no failure. */
  tag_t form = make_object();
  new_line();
  // The number of objects found is expected in the notes column below with verbose output on.
  giVerboseOutput = 1;
  cell(1, "Co*");
  EXPECT_EQ(QOR_UPL_set_object_property(form, NULLTAG, "material", "FORM", 1), 0);
  EXPECT_EQ(stored(form, "material"), "Copper");
  EXPECT_STREQ(gpolOutputLine->aszColumns[QOR_UPL_COL_NOTES], "Found 1 Material's");
  // The same line goes on without new_line(), so the error check at the end covers both calls.
  cell(1, "Co%");
  EXPECT_EQ(QOR_UPL_set_object_property(form, NULLTAG, "material", "FORM", 1), 0);
  EXPECT_EQ(stored(form, "material"), "Copper");
  EXPECT_TRUE(errors().empty());
}

TEST_F(PropsFixture, GroupMembersAndResourcePoolsFromTheirEntries) {
  administer([] {
    // Alice is now a Designer in both Engineering and QA, and bob is a Reviewer in Engineering:
    // three memberships that the wildcard rows count.
    ASSERT_EQ(VELMORA_add_member("alice", "QA", "Designer"), 0);
    ASSERT_EQ(VELMORA_add_user("bob", "Bob", "pw-bob-x", "Engineering", "Reviewer", 0, nullptr), 0);
  });
  const struct {
    const char *entries; /* "|" between the entries of one call */
    int failed, found, errors;
  } members[] = {
      {"Engineering/Designer/alice", 0, 1, 0},
      {"Engineering/Designer/", 0, 0, 1}, /* the user part is missing: malformed */
      {"Engineering/Designer/*", 0, 1, 0},
      {"Engineering,QA/*/*", 0, 3, 0},
      {"Engineering/*/*|*/*/alice", 0, 3, 0}, /* each member once */
      {" / /\t", 0, 0, 1},                    /* empty */
      {"Engineering/Nobody/alice", 1, 0, 1},
      {"Engineering,NoGroup/*/*", 1, 2, 1},
      {"Engineering/Designer/alice/x", 0, 0, 1},
  };
  for (const auto &c : members) {
    new_line();
    std::vector<tag_t> found;
    EXPECT_EQ(lookup(QOR_UPL_GEN_PROP_find_group_members, "approvers", c.entries, &found), c.failed)
        << c.entries;
    EXPECT_EQ((int)found.size(), c.found) << c.entries;
    EXPECT_EQ((int)errors().size(), c.errors) << c.entries;
  }
  // Sees only the errors of the table's last row, since new_line() clears them before each one;
  // that row has to stay last.
  EXPECT_TRUE(
      has_error("Incorrectly formatted group member string 'Engineering/Designer/alice/x' in field "
                "'approvers'!  Should be <group>/<role>/<user>."));

  tag_t engineering = NULLTAG, designer = NULLTAG, narrow = NULLTAG, wide = NULLTAG,
        group_pool = NULLTAG;
  ASSERT_EQ(SA_find_group("Engineering", &engineering), 0);
  ASSERT_EQ(SA_find_role("Designer", &designer), 0);
  // The two pools differ only in the third argument: FALSE is what NO_SUB_GROUPS selects, TRUE the
  // default.
  ASSERT_EQ(EPM_get_resource_pool(engineering, designer, FALSE, &narrow), 0);
  ASSERT_EQ(EPM_get_resource_pool(engineering, designer, TRUE, &wide), 0);
  ASSERT_EQ(EPM_get_resource_pool(engineering, NULLTAG, TRUE, &group_pool), 0);
  // The option must match in case, so "no_sub_groups" gives the wide pool. "*" as the role is the
  // same as no role, and a pool named twice is returned once. As with members, a malformed entry
  // gives 0 and an unknown name 1.
  const struct {
    const char *entries;
    int failed;
    std::vector<tag_t> pools;
    const char *error;
  } pools[] = {
      {"Engineering", 0, {group_pool}, nullptr},
      {"Engineering/Designer/NO_SUB_GROUPS", 0, {narrow}, nullptr},
      {"Engineering/Designer/no_sub_groups", 0, {wide}, nullptr}, /* the option's value */
      {"Engineering/Designer|Engineering/Designer|Engineering/*", 0, {wide, group_pool}, nullptr},
      {"Engineering/Designer/NO_SUB_GROUPS/x", 0, {}, "Incorrectly formatted resource pool string"},
      {"NoGroup/Designer", 1, {}, "Cannot find group  'NoGroup' for property 'pool'!"},
      {"Engineering/NoRole", 1, {}, "Cannot find role  'NoRole' for property 'pool'!"},
  };
  for (const auto &c : pools) {
    new_line();
    std::vector<tag_t> found;
    EXPECT_EQ(lookup(QOR_UPL_GEN_PROP_find_resource_pools, "pool", c.entries, &found), c.failed)
        << c.entries;
    // Comparing tags works because asking again for the same group, role and option yields the
    // same pool.
    EXPECT_EQ(found, c.pools) << c.entries;
    if (c.error != nullptr) {
      EXPECT_TRUE(has_error(c.error)) << c.entries;
    }
  }
}

/* A USER cell without ARRAY is one id; with ARRAY each entry is one. */
TEST_F(PropsFixture, UsersByIdAsOneEntryOrAsAList) {
  header("!~FORM:user_1.USER~FORM:ref_list.USER.ARRAY");
  tag_t form = make_object();
  new_line();
  cell(1, "alice,admin");
  // Without ARRAY the comma is part of the id, so the whole text is looked up as one user.
  EXPECT_NE(QOR_UPL_set_object_property(form, NULLTAG, "user_1", "FORM", 1), 0);
  EXPECT_TRUE(has_error("Cannot find user 'alice,admin' for property 'user_1'!"));
  new_line();
  cell(2, "alice,admin,alice");
  EXPECT_EQ(QOR_UPL_set_object_property(form, NULLTAG, "ref_list", "FORM", 2), 0);
  // Repeated users are kept in a list, unlike repeated group members or pools.
  EXPECT_EQ(stored(form, "ref_list"), "alice,admin,alice");
}

TEST_F(PropsFixture, ParticipantsAreSetThenAdded) {
  // The part after the colon names a participant type here and not a property. "Nobody" is no such
  // type, which the third column needs for its failure.
  header(
      "!~R:Reviewer.PARTICIPANT.USER.ARRAY~R:Approver.PARTICIPANT.GROUP~R:Nobody.PARTICIPANT.USER");
  tag_t rev_class = NULLTAG, rev = NULLTAG;
  ASSERT_EQ(POM_class_id_of_class("ItemRevision", &rev_class), 0);
  ASSERT_EQ(POM_create_instance(rev_class, &rev), 0);
  // Reads the revision's participants in list order as "type:assignee", so one comparison covers
  // type, assignee, order and repeats.
  auto participants = [&]() {
    int n = 0;
    tag_t *tags = nullptr;
    EXPECT_EQ(AOM_ask_value_tags(rev, "participants", &n, &tags), 0);
    std::vector<std::string> out;
    for (int i = 0; i < n; i++) {
      tag_t type = NULLTAG;
      EXPECT_EQ(AOM_ask_value_tag(tags[i], "participant_type", &type), 0);
      char *text = nullptr;
      EXPECT_EQ(AOM_UIF_ask_value(tags[i], "assignee", &text), 0);
      char *type_name = nullptr;
      EXPECT_EQ(AOM_UIF_ask_value(type, "name", &type_name), 0);
      out.push_back(std::string(type_name) + ":" + text);
      MEM_free(text);
      MEM_free(type_name);
    }
    MEM_free(tags);
    return out;
  };
  new_line();
  cell(1, "alice,admin,alice");
  cell(2, "Engineering");
  cell(3, "alice");
  EXPECT_EQ(QOR_UPL_set_object_property(rev, NULLTAG, "Reviewer", "R", 1), 0);
  EXPECT_EQ(QOR_UPL_set_object_property(rev, NULLTAG, "Approver", "R", 2), 0);
  // The Approver joins the three Reviewers instead of replacing them, and alice stays in twice.
  EXPECT_EQ(participants(), (std::vector<std::string>{"Reviewer:alice", "Reviewer:admin",
                                                      "Reviewer:alice", "Approver:Engineering"}));
  // One failed call leaves two errors, the cause and the setter's general message.
  EXPECT_NE(QOR_UPL_set_object_property(rev, NULLTAG, "Nobody", "R", 3), 0);
  EXPECT_TRUE(has_error("Cannot find Participant Type 'Nobody'!"));
  EXPECT_TRUE(has_error("Error setting property 'Nobody' = 'alice'!"));

  /* The next line for the same revision adds. */
  new_line();
  cell(1, "admin");
  EXPECT_EQ(QOR_UPL_set_object_property(rev, NULLTAG, "Reviewer", "R", 1), 0);
  // Four from the first line and one more: writing the same type again does not clear the earlier
  // ones.
  EXPECT_EQ(participants().size(), 5u);
}

TEST_F(PropsFixture, LengthCheckCountsBytesAndAsksOncePerColumn) {
  tag_t form = make_object();
  // The limit is inclusive: 128 bytes fit and 129 do not. The accented row has 64 characters but
  // must report a length of 128, which tells bytes from characters.
  const struct {
    std::string value;
    int fits;
  } cases[] = {
      {std::string(128, 'x'), 1},
      {std::string(129, 'x'), 0},
      {"", 1},
      {[] {
         std::string s;
         for (int i = 0; i < 64; i++) s += "\xc3\xa9"; /* 64 two-byte characters: 128 bytes */
         return s;
       }(),
       1},
      {std::string(65 * 2, 'y'), 0},
  };
  // Zero means not yet known. The variable stays outside the loop, so the first call fills in 128
  // and the later ones get it passed back.
  int max_length = 0;
  for (const auto &c : cases) {
    int length = -1;
    EXPECT_EQ(QOR_UPL_check_prop_length(form, "text_1", c.value.c_str(), &max_length, &length),
              c.fits);
    EXPECT_EQ(length, (int)c.value.size());
    EXPECT_EQ(max_length, 128);
  }
  /* A maximum already known is not asked again, of any object. */
  int known = 5, length = 0;
  // Six bytes would fit the property's real maximum of 128, so the refusal shows that the 5 passed
  // in was used.
  EXPECT_EQ(QOR_UPL_check_prop_length(form, "text_1", "123456", &known, &length), 0);
  EXPECT_EQ(known, 5);
}
