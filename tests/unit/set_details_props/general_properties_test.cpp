/* The general properties of an object: which colon columns belong to it,
** and how failures are counted. */
#include <string>

#include "props_fixture.h"
#include "qor_upl_field_props.h"
#include "qor_upl_options.h"
#include "qor_upl_set_details_props.h"

using qor_test::PropsFixture;

// Runs QOR_UPL_process_general_properties on single data lines and compares its result, the number
// of failed columns, with the stored values and the recorded errors. Each test parses a header
// first, because new_line() empties only the columns that header counted, and then fills cells by
// position. With 0 as the last argument the form is already locked by make_object() and stored()
// saves it. With 1 the function under test locks, saves and unlocks by itself, so those tests read
// the values back without stored().
TEST_F(PropsFixture, ColumnsBelongByCodeTypeClassOrAncestorClass) {
  // Columns 1 to 3 and 9 can match the form, by code, class, parenthesised ancestor class and
  // type. The others carry an unknown class, an empty or unclosed parenthesis, or a class the form
  // does not descend from.
  header(
      "!~FORM:text_1~ItemMaster:text_2~(Form):text_3~(NoSuchClass):number_1~():real_1~(:flag_1~"
      "(Dataset):text_1~Item:text_2~MyForm:text_list");
  const struct {
    const char *code;
    const char *text_1, *text_2, *text_3, *text_list;
  } cases[] = {
      {"FORM", "by code", "by class", "by ancestor", "by,type"},
      {"", "", "by class", "by ancestor", "by,type"},
      {nullptr, "", "by class", "by ancestor", "by,type"},
      {"I", "", "by class", "by ancestor", "by,type"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code != nullptr ? c.code : "(null)");
    // The type differs from the class, so a match by "MyForm" cannot be mistaken for one by
    // "ItemMaster".
    tag_t form = make_object("ItemMaster", "MyForm");
    new_line();
    const char *cells[] = {"by code", "by class",      "by ancestor", "1",      "2.5",
                           "true",    "not a dataset", "not an item", "by,type"};
    for (int i = 0; i < 9; i++) cell(i + 1, cells[i]);
    EXPECT_EQ(QOR_UPL_process_general_properties(c.code, form, NULLTAG, 0), 0);
    // Column 7, (Dataset):text_1, aims at the same property, so "by code" also shows that "not a
    // dataset" did not overwrite it.
    EXPECT_EQ(stored(form, "text_1"), c.text_1);
    EXPECT_EQ(stored(form, "text_2"), c.text_2);
    EXPECT_EQ(stored(form, "text_3"), c.text_3);
    EXPECT_EQ(stored(form, "text_list"), c.text_list);
    // Their cells hold valid values (1, 2.5, true), so an empty property means that the column was
    // skipped, not that its value was rejected.
    for (const char *untouched : {"number_1", "real_1", "flag_1"})
      EXPECT_EQ(stored(form, untouched), "") << untouched;
    // The unknown class leaves one error, yet the result above is 0: it is not counted as a failed
    // column.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_TRUE(
        has_error("QOR_UPL_is_descended_from: Error checking for parent class 'NoSuchClass'!"));
  }
}

TEST_F(PropsFixture, EachFailedColumnCountsOnce) {
  header("!~FORM:number_1~FORM:real_1~Other:text_1");
  const struct {
    const char *number, *real;
    int failures;
  } cases[] = {
      {"1", "2.5", 0}, {"4x", "2.5", 1},
      {"1", "x", 1}, /* the last matched column failed: once, not again for the last status */
      {"4x", "x", 2},  {"", "", 0},
  };
  for (const auto &c : cases) {
    tag_t form = make_object();
    new_line();
    cell(1, c.number);
    cell(2, c.real);
    cell(3, "never written");
    // Blank cells are no failures, while "4x" and "x" on one line count 2.
    EXPECT_EQ(QOR_UPL_process_general_properties("FORM", form, NULLTAG, 0), c.failures)
        << c.number << " / " << c.real;
    EXPECT_EQ(stored(form, "text_1"), "");
  }
}

/* Without colon columns nothing is looked up or locked; an object the user
** may not write is refused before anything is set. */
TEST_F(PropsFixture, LockAndSaveNeedsColumnsAndWriteAccess) {
  header("!~Name");
  new_line();
  // A null object passes even with locking asked for, because the only column has no colon.
  EXPECT_EQ(QOR_UPL_process_general_properties("FORM", NULLTAG, NULLTAG, 1), 0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(PropsFixture, ObjectsWithoutWriteAccessAreRefusedWhole) {
  new_session("admin");
  tag_t form = make_object("ItemMaster", "MyForm");
  ASSERT_EQ(AOM_set_value_string(form, "text_1", "admin's"), 0);
  ASSERT_EQ(AOM_save(form), 0);
  new_session("alice");
  header("!~FORM:text_1~MyForm:text_2");
  new_line();
  cell(1, "changed");
  cell(2, "changed");
  // Two columns match, but the refusal of the object counts as one failure.
  EXPECT_EQ(QOR_UPL_process_general_properties("FORM", form, NULLTAG, 1), 1);
  EXPECT_TRUE(has_error("ACCESS DENIED on MyForm ''!"));
  char *text = nullptr;
  // Read directly, since stored() would first save the object.
  ASSERT_EQ(AOM_ask_value_string(form, "text_1", &text), 0);
  EXPECT_STREQ(text, "admin's");
  MEM_free(text);
}

/* With lock and save, the columns that worked are stored, the failed one
** counts once, and the object is left unlocked. */
TEST_F(PropsFixture, LockAndSaveStoresTheColumnsAndReleasesTheLock) {
  tag_t form = make_object("ItemMaster", "MyForm");
  // Gives up the lock make_object() took, so that the call has to take its own.
  ASSERT_EQ(AOM_refresh(form, FALSE), 0); /* as a mode hands it over */
  header("!~FORM:text_1~FORM:number_1~MyForm:text_2");
  new_line();
  cell(1, "saved");
  cell(2, "4x");
  cell(3, "by type");
  EXPECT_EQ(QOR_UPL_process_general_properties("FORM", form, NULLTAG, 1), 1);
  EXPECT_TRUE(has_error("Error setting property 'number_1' = '4x'!"));
  int lock = -1;
  ASSERT_EQ(POM_ask_instance_lock(form, &lock), 0);
  EXPECT_NE(lock, POM_modify_lock);
  // A new session makes the reads below come from the store and not from values held in memory.
  new_session();
  const struct {
    const char *property, *expected;
  } cases[] = {{"text_1", "saved"}, {"text_2", "by type"}, {"number_1", ""}};
  for (const auto &c : cases) {
    char *text = nullptr;
    ASSERT_EQ(AOM_UIF_ask_value(form, c.property, &text), 0);
    EXPECT_STREQ(text, c.expected) << c.property;
    MEM_free(text);
  }
}

/* Another site's form: refused while UPDATE REMOTE OBJECTS is off; with it
** on, updated and still that site's afterwards. */
TEST_F(PropsFixture, RemoteFormsAreUpdatedOnlyWhenAskedAndKeepTheirSite) {
  new_session("admin");
  tag_t form = make_object("ItemMaster", "MyForm");
  ASSERT_EQ(AOM_refresh(form, FALSE), 0);
  // The store is opened directly to change the owner, so the session ends first. administer() is
  // not used because it logs in again without naming a user, and this test goes on as admin.
  ITK_exit_module(TRUE);
  ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
  ASSERT_EQ(VELMORA_add_site("Remote1", 101), 0);
  ASSERT_EQ(VELMORA_set_owning_site(form, "Remote1"), 0);
  VELMORA_close_store();
  ASSERT_EQ(login("admin"), 0);
  header("!~FORM:text_1");
  // The refused row must run first: after the other one the form would already hold "remote value"
  // where "" is expected.
  const struct {
    int update_remote, result;
    const char *error, *stored;
  } cases[] = {{0, 1, "OWNING SITE = 'Remote1'", ""}, {1, 0, nullptr, "remote value"}};
  for (const auto &c : cases) {
    giUpdateRemoteObjects = c.update_remote;
    new_line();
    cell(1, "remote value");
    EXPECT_EQ(QOR_UPL_process_general_properties("FORM", form, NULLTAG, 1), c.result);
    if (c.error != nullptr) {
      EXPECT_TRUE(has_error(c.error));
    } else {
      EXPECT_TRUE(errors().empty()) << errors()[0];
    }
    new_session("admin");
    char *text = nullptr;
    ASSERT_EQ(AOM_UIF_ask_value(form, "text_1", &text), 0);
    EXPECT_STREQ(text, c.stored);
    MEM_free(text);
    tag_t site = NULLTAG;
    ASSERT_EQ(AOM_ask_value_tag(form, "owning_site", &site), 0);
    // A tag here means that the local save did not strip the form of its owning site.
    EXPECT_NE(site, NULLTAG);
  }
}
