/* Item lookup: by id, by key string and by .KEY columns, the type filter
** and the several-items messages; the same-item test; the status words of
** the line's item step; and the locks the update steps leave. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "item_line_fixture.h"
#include "qor_data_upload.h"
#include "qor_upl_bypass.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_set_details.h"
#include "qor_upl_summary.h"
#include "store_fixture.h"
#include "upload_items.h"
#include "velmora/aom.h"
#include "velmora/error_codes.h"

namespace {

// The text goes straight into the field buffer of the current line, cut to QOR_UPL_LINE_SIZE - 1
// characters. The position is the same number that item_pos members and key field lists hold.
void cell(int position, const char *value) {
  std::snprintf(gaszFields[position], QOR_UPL_LINE_SIZE, "%s", value);
}

// Gives the newest error of the line without the counter that ends in "] ", or "" when there is
// none, so a table row can write "" for "no error expected".
std::string last_error() {
  if (*gpiLineErrorCount == 0) return "";
  std::string text = gpaszErrorMessages[*gpiLineErrorCount - 1];
  return text.substr(text.find("] ") + 2);
}

// The record is shared by the whole test, and make() overwrites it. A test that needs the revision
// of an item has to copy item.RevTag before the next make().
class ItemLookup : public qor_test::ItemLineFixture {
 protected:
  QOR_UPL_item_data_t item;
  char status[QOR_UPL_ITEM_STATUS_SIZE] = "";

  /* A new item of the type and name, as the creation step makes it. */
  tag_t make(const char *id, const char *type, const char *name) {
    init_item_data(&item);
    std::snprintf(item.ItemID, sizeof item.ItemID, "%s", id);
    std::snprintf(item.ItemType, sizeof item.ItemType, "%s", type);
    // Column 9 serves as the name column only while the item is created. It goes back to 0, no
    // name column, before make() returns, so later steps do not take a name from this cell.
    item_pos.Name = 9;
    cell(9, name);
    new_line();
    EXPECT_EQ(QOR_UPL_ITEMS_create_item(&item, &coOptions, status), 0) << id;
    // Both objects are refreshed without a lock, so a lock found later in a test was not left over
    // from making the item.
    QOR_UPL_refresh(item.ItemTag, FALSE);
    QOR_UPL_refresh(item.RevTag, FALSE);
    item_pos.Name = 0;
    return item.ItemTag;
  }
};

// D200 and I300 share a name, so only the type can tell them apart. A type inside the key string
// outranks gpszItemType: the search for Shared with object_type=Design returns d200 although the
// filter says Item. Finding nothing is status 0 with NULLTAG and no message, while a repeated or
// unknown attribute returns an error code.
TEST_F(ItemLookup, KeyStringsAndTheTypeFilter) {
  tag_t a100 = make("A100", "Item", "Bracket");
  tag_t d200 = make("D200", "Design", "Shared");
  tag_t i300 = make("I300", "Item", "Shared");
  struct Case {
    const char *id;
    const char *item_type; /* ITEM TYPE: the filter of an untyped search */
    int status;
    tag_t found;
    const char *error;
  } cases[] = {
      {"A100", "Item", 0, a100, ""},
      {"A100{object_type=Item}", "Item", 0, a100, ""},
      {"{item_id=A100}", "Item", 0, a100, ""},
      {"item_id=A100,object_type=Design", "Item", 0, NULLTAG, ""},
      {"{object_name=Shared}", "Item", 0, i300, ""},    /* two, the Item is left */
      {"{object_name=Shared}", "Design", 0, d200, ""},  /* two, the Design is left */
      {"{object_name=Shared}", "Part", 0, NULLTAG, ""}, /* two, none left */
      {"{object_name=Shared,object_type=Design}", "Item", 0, d200, ""},
      {"{object_name=Shared,object_name=x}", "Item", VM_invalid_argument, NULLTAG, ""},
      {"{no_such_attr=1}", "Item", VM_no_such_attribute, NULLTAG, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    new_line();
    gpszItemType = const_cast<char *>(c.item_type);
    std::string id = c.id;
    // Starts at a value that is not NULLTAG, so the rows expecting NULLTAG prove that the call
    // clears the result, also when it fails.
    tag_t found = 1;
    EXPECT_EQ(QOR_UPL_ITEMS_find_item(id.data(), 0, nullptr, &found), c.status);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(id, c.id) << "the caller's text is left as it was";
    EXPECT_EQ(last_error(), c.error);
  }

  /* Several left after the filter, or a typed search with several: one
  ** error naming the count, and no item. */
  make("I301", "Item", "Shared");
  // Static because the global pointer still refers to this array after the test body has ended.
  static char item_type[] = "Item";
  gpszItemType = item_type;
  // I301 makes three objects named Shared. The untyped search finds all three and the filter
  // leaves I300 and I301, so its message names the type. The typed search finds those two
  // directly, and its message has no type part.
  struct Several {
    const char *id, *error;
  } several[] = {
      {"{object_name=Shared}",
       "Found 2 items of type 'Item' with key search string '{object_name=Shared}'!"},
      {"{object_name=Shared,object_type=Item}",
       "Found 2 items with key search string '{object_name=Shared,object_type=Item}'!"},
  };
  for (const Several &s : several) {
    new_line();
    tag_t found = 1;
    EXPECT_EQ(QOR_UPL_ITEMS_find_item(s.id, 0, nullptr, &found), ITEM_multiple_items) << s.id;
    EXPECT_EQ(found, NULLTAG) << s.id;
    EXPECT_EQ(last_error(), s.error);
  }
}

TEST_F(ItemLookup, KeyColumnsJoinTheIdAndBlankOnesAreLeftOut) {
  tag_t i300 = make("I300", "Item", "Shared");
  static char item_type[] = "Item";
  gpszItemType = item_type;
  QOR_UPL_field_props_t name_key;
  std::memset(&name_key, 0, sizeof name_key);
  static char name_attr[] = "object_name";
  name_key.pszAttrName = name_attr;
  name_key.iKeyField = 1;
  // The field table now points at a local variable, so the entry must be cleared before the test
  // returns.
  gfdFieldData[5].pfpFieldProps = &name_key;
  // Key fields are given by position: 5 is both the entry in gfdFieldData and the cell filled
  // below.
  int keys[] = {5};
  struct Case {
    const char *value;
    // With I300 as the id, "Shared" matches the name and finds the item, and "Other" contradicts
    // it and finds nothing. An empty cell drops the key, so the id alone finds I300 again instead
    // of searching for an empty name.
    tag_t found;
  } cases[] = {{"Shared", i300}, {"Other", NULLTAG}, {"", i300}};
  for (const Case &c : cases) {
    cell(5, c.value);
    tag_t found = 1;
    EXPECT_EQ(QOR_UPL_ITEMS_find_item("I300", 1, keys, &found), 0) << c.value;
    EXPECT_EQ(found, c.found) << c.value;
  }
  gfdFieldData[5].pfpFieldProps = nullptr;
}

// The comparison is case sensitive, so "A" and "a" differ. Two blank ids with equal keys still
// count as different items.
TEST_F(ItemLookup, SameItemNeedsTheSameIdAndKeysAndNeverABlankId) {
  int keys[] = {2};
  struct Case {
    const char *previous_id, *previous_key, *id, *key;
    int same;
  } cases[] = {
      {"A", "k", "A", "k", 1}, {"A", "k", "A", "j", 0}, {"A", "k", "a", "k", 0},
      {"A", "k", "B", "k", 0}, {"", "k", "", "k", 0},
  };
  for (const Case &c : cases) {
    cell(1, c.previous_id);
    cell(2, c.previous_key);
    // Stores the cells as the previous line's values. This has to happen before the cells are
    // overwritten with the current ones.
    QOR_UPL_store_field_value(1);
    QOR_UPL_store_field_value(2);
    cell(1, c.id);
    cell(2, c.key);
    EXPECT_EQ(QOR_UPL_ITEMS_is_same_item(1, 1, keys), c.same) << c.previous_id << "/" << c.id;
  }
}

// An existing item gives "ITEM EXISTS" only in the row that creates items without updating them;
// with updates on, or creation off, the word is "ITEM FOUND". For a missing item with creation
// off, switching revision updates on changes nothing.
TEST_F(ItemLookup, StatusWordsOfTheLinesItem) {
  make("A100", "Item", "Bracket");
  QOR_UPL_create_options_t options;
  QOR_UPL_ITEMS_init_create_options(&options);
  options.ItemIDField = -1;
  options.iKeyFieldsCount = 0;
  struct Case {
    const char *id;
    int create, update_items, update_revs;
    int result;
    const char *word, *error;
  } cases[] = {
      {"A100", 1, 0, 0, 0, "ITEM EXISTS", ""},
      {"A100", 1, 1, 0, 0, "ITEM FOUND", ""},
      {"A100", 0, 0, 0, 0, "ITEM FOUND", ""},
      {"NONE", 0, 0, 0, -1, "ITEM NOT FOUND", "Item 'NONE' does not exist!"},
      {"NONE", 0, 0, 1, -1, "ITEM NOT FOUND", "Item 'NONE' does not exist!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word);
    init_item_data(&item);
    std::snprintf(item.ItemID, sizeof item.ItemID, "%s", c.id);
    new_line();
    giNewItem = 0;
    options.CreateItems = c.create;
    options.UpdateItems = c.update_items;
    options.UpdateRevs = c.update_revs;
    // The counter runs on across lines, so each row checks the difference: 1 for a missing item, 0
    // otherwise.
    int not_found_before = giItemsNotFound;
    int update_item = 0, update_rev = 0;
    EXPECT_EQ(qor_upl_find_item(&item, &options, status, &update_item, &update_rev), c.result);
    EXPECT_EQ(std::string(gpszOutputColumns[QOR_UPL_COL_STATUS]), c.word);
    EXPECT_EQ(last_error(), c.error);
    EXPECT_EQ(giItemsNotFound - not_found_before, c.result == -1 ? 1 : 0);
  }
}

/* The details steps leave neither the item nor the revision locked: a
** write that needs the lock is refused afterwards. */
TEST_F(ItemLookup, UpdatesLeaveNoLockBehind) {
  make("A100", "Item", "Bracket");
  tag_t rev = item.RevTag;
  giNewItem = 0;
  giNewRev = 0;
  new_line();
  int changed = 0;
  EXPECT_EQ(qor_upl_set_item_details(&item, status, &changed), 0);
  // Zero and negative results both pass here; only a positive status counts as a failure of the
  // revision step.
  EXPECT_LE(qor_upl_set_rev_details(&item, status, &changed), 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(AOM_set_value_string(item.ItemTag, "object_desc", "x"), VM_not_locked);
  EXPECT_EQ(AOM_set_value_string(rev, "object_desc", "x"), VM_not_locked);
}

}  // namespace

namespace {

/* The find-only entry: nothing created, no column of the row changed, the
** revision the line names or the latest one. */
TEST_F(ItemLookup, FindOnlyEntryReadsWithoutTouchingTheRow) {
  tag_t a100 = make("A100", "Item", "Bracket");
  tag_t rev_a = item.RevTag;
  // The revision "Z" does not exist, yet that row still expects the item's tag: the item found
  // stays in the record although the result is -1. A blank revision with the latest switch on
  // gives A, the only revision.
  struct Case {
    const char *id, *rev;
    int latest;
    int result;
    tag_t item, rev_tag;
    const char *status;
  } cases[] = {
      {"A100", "A", 0, 0, a100, rev_a, ""},
      {"A100", "", 1, 0, a100, rev_a, ""},
      {"A100", "Z", 0, -1, a100, NULLTAG, "REV NOT FOUND"},
      {"NONE", "A", 0, -1, NULLTAG, NULLTAG, "ITEM NOT FOUND"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.id) + "/" + c.rev);
    new_line();
    // A marker is put in the status column first, so any write to it would show. The status word
    // is expected in the caller's buffer instead.
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "untouched", QOR_UPL_STORE_REPLACE);
    giUpdateLatestRev = c.latest;
    init_item_data(&item);
    std::snprintf(item.ItemID, sizeof item.ItemID, "%s", c.id);
    std::snprintf(item.RevID, sizeof item.RevID, "%s", c.rev);
    status[0] = '\0';
    EXPECT_EQ(QOR_UPL_get_existing_item_data(&item, nullptr, status), c.result);
    EXPECT_EQ(item.ItemTag, c.item);
    EXPECT_EQ(item.RevTag, c.rev_tag);
    if (c.status[0] != '\0') {
      EXPECT_STREQ(status, c.status);
    }
    EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_STATUS], "untouched");
    // Checked after the failing rows too, so the early ways out must also leave this switch at 0.
    EXPECT_EQ(giDisableStoreValue, 0);
  }
  giUpdateLatestRev = 0;
}

/* An item whose save is refused (another site owns it, the bypass lets it
** be locked, UPDATE REMOTE OBJECTS is off) leaves the details step
** unlocked. */
class ItemSaveRefused : public qor_test::BuilderStoreTest {};

TEST_F(ItemSaveRefused, AFailedSaveReleasesTheLock) {
  store.user("alice", "Engineering", "Designer", true).site("Remote1", 101);
  qor_test::ItemSet part = store.item("alice", "R100");
  store.owning_site(part.item, "Remote1");
  ASSERT_EQ(store.login("alice"), 0);
  // This fixture is not the one the other tests use, so the test initialises the upload and clears
  // the line itself, then fills the record with the tags directly instead of looking the item up.
  qor_data_upload_init();
  giBypassRequired = 1;
  QOR_UPL_clear_line();
  QOR_UPL_item_data_t item;
  init_item_data(&item);
  item.ItemTag = part.item;
  item.RevTag = part.rev;
  giNewItem = 0;
  char status[QOR_UPL_ITEM_STATUS_SIZE] = "";
  int changed = 0;
  EXPECT_NE(qor_upl_set_item_details(&item, status, &changed), 0);
  // A step refused at the lock would also return an error and leave the item unlocked. Looking for
  // the save message among all the line's errors proves that the step got past the lock, so the
  // last check really tests its release.
  bool save_refused = false;
  for (int i = 0; i < *gpiLineErrorCount; i++)
    save_refused = save_refused ||
                   std::string(gpaszErrorMessages[i]).find("ITEM_save_item to save item failed!") !=
                       std::string::npos;
  EXPECT_TRUE(save_refused) << "the lock was taken and the save refused";
  EXPECT_EQ(AOM_set_value_string(part.item, "object_desc", "x"), VM_not_locked);
  giBypassRequired = 0;
}

}  // namespace
