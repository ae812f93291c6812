/* Save As and Revise of a line's item: the create mode chosen from the
** switches and the NewItemID and NewRevID columns, the copies read back from
** the store, failed copies and deep copies with their rows and counters, and
** the release status of the based-on objects. */
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../set_details/set_details_fixture.h"
#include "qor_upl_summary.h"
#include "upload_items.h"
#include "velmora/mem.h"

namespace {

using qor_test::item_id_of;
using qor_test::ItemSet;
using qor_test::latest_rev_of;
using qor_test::related_objects;
using qor_test::rev_id_of;

/* Requests the release engine was handed: object and status name. */
std::vector<std::pair<tag_t, std::string>> gRequests;

int recording_engine(tag_t tObject, QOR_STATUS_update_data_t *pudData) {
  gRequests.emplace_back(tObject, pudData->pszNewStatusName);
  pudData->pszActionMessage = qor_strdup((std::string("+ ") + pudData->pszNewStatusName).c_str());
  return 0;
}

class ItemsRevise : public qor_test::SetDetails {
 protected:
  QOR_UPL_item_data_t item;
  QOR_UPL_create_options_t options;
  tag_t spec = NULLTAG; /* alice's specification dataset under B-1/A */

  void SetUp() override {
    SetDetails::SetUp();
    spec = store.dataset("alice", "spec", "TextDoc", alices.rev, "ZANO_specification");
    login_as("alice");
    QOR_UPL_ITEMS_init_create_options(&options);
    item_pos = QOR_UPL_item_pos_t{};
    rev_pos = QOR_UPL_rev_pos_t{};
    giCreateItems = giCreateRevs = giReleaseBasedOnItem = 0;
    gszBOReleaseStatus[0] = '\0';
    gRequests.clear();
    QOR_UPL_status_reset();
  }
  void TearDown() override {
    gfnReleaseStatusEngine = nullptr;
    QOR_UPL_status_reset();
    item_pos = QOR_UPL_item_pos_t{};
    rev_pos = QOR_UPL_rev_pos_t{};
    giCreateItems = giCreateRevs = giReleaseBasedOnItem = 0;
    gszBOReleaseStatus[0] = '\0';
    SetDetails::TearDown();
  }
  /* The line's item as found: the item set with its ids. */
  void found(const ItemSet &set, const char *id, const char *rev_id = "A") {
    init_item_data(&item);
    item.ItemTag = set.item;
    item.RevTag = set.rev;
    std::snprintf(item.ItemID, sizeof item.ItemID, "%s", id);
    std::snprintf(item.RevID, sizeof item.RevID, "%s", rev_id);
    std::snprintf(item.ItemType, sizeof item.ItemType, "%s", "Item");
  }
  /* Copies to the ids in the given create mode. */
  void copy_to(int mode, const char *id, const char *rev_id) {
    options.CreateMode = mode;
    std::snprintf(item.ItemID, sizeof item.ItemID, "%s", id);
    std::snprintf(item.RevID, sizeof item.RevID, "%s", rev_id);
  }

  /* The line's error texts, one a line, without their counters. */
  std::string error_texts() const {
    std::string text;
    for (int i = 0; i < *gpiLineErrorCount; i++) {
      std::string message = gpaszErrorMessages[i];
      size_t at = message.find("] ");
      text += (at == std::string::npos ? message : message.substr(at + 2)) + "\n";
    }
    return text;
  }
};

/* The create mode and the ids it leaves in the record, for the switches,
** the columns present and their values; the record starts as P1/A. */
TEST_F(ItemsRevise, CreateModeRule) {
  struct Case {
    const char *what;
    int create_items, create_revs;
    const char *new_item; /* null: no NewItemID column */
    const char *new_rev;  /* null: no NewRevID column */
    int mode_before, mode;
    const char *item_id, *rev_id;
  } cases[] = {
      {"new item, no revs", 1, 0, "P2", nullptr, 0, 2, "P2", "A"},
      {"empty new item: platform's id", 1, 0, "", nullptr, 0, 2, "", "A"},
      {"same id, no revs: still a save-as", 1, 0, "P1", nullptr, 0, 2, "P1", "A"},
      {"new item with new rev", 1, 0, "P2", "X", 0, 2, "P2", "X"},
      {"both on, same item: revise", 1, 1, "P1", "B", 0, 1, "P1", "B"},
      {"both on, other item: save-as", 1, 1, "P2", "B", 0, 2, "P2", "B"},
      {"both on, same item, no NewRevID: revise to A", 1, 1, "P1", nullptr, 0, 1, "P1", "A"},
      {"both on, empty new item: revise keeps P1", 1, 1, "", "B", 0, 1, "P1", "B"},
      {"revs only: revise", 0, 1, nullptr, "C", 0, 1, "P1", "C"},
      {"revs only, empty new rev: platform's id", 0, 1, nullptr, "", 0, 1, "P1", ""},
      {"revs only, NewItemID ignored", 0, 1, "P2", "C", 0, 1, "P1", "C"},
      {"items on, no NewItemID column", 1, 0, nullptr, "C", 0, 0, "P1", "A"},
      {"switches off", 0, 0, "P2", "C", 0, 0, "P1", "A"},
      {"an earlier revise goes on", 0, 0, nullptr, "C", 1, 1, "P1", "C"},
      {"an earlier save-as stays", 0, 0, nullptr, nullptr, 2, 2, "P1", "A"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    data_line(10, {"P1", "A", c.new_item ? c.new_item : "", c.new_rev ? c.new_rev : ""});
    item_pos.NewID = c.new_item ? 3 : 0;
    rev_pos.NewID = c.new_rev ? 4 : 0;
    giCreateItems = c.create_items;
    giCreateRevs = c.create_revs;
    found(alices, "P1", "A");
    options.CreateMode = c.mode_before;
    ASSERT_EQ(QOR_UPL_ITEMS_choose_create_mode(&item, &options), 0);
    EXPECT_EQ(options.CreateMode, c.mode);
    EXPECT_STREQ(item.ItemID, c.item_id);
    EXPECT_STREQ(item.RevID, c.rev_id);
    EXPECT_STREQ(item.OldItemID, "P1");
    EXPECT_STREQ(item.OldRevID, "A");
    EXPECT_EQ(*gpiLineErrorCount, 0);
  }
}

/* A new id too long for the record is an error of the line; nothing of the
** record or the mode changes. A long value in a column the rule does not
** read is no error. */
TEST_F(ItemsRevise, CreateModeRefusesOverlongNewIds) {
  std::string long_id(QOR_UPL_ITEM_TEXT_SIZE, 'x');
  const struct {
    int create_items, create_revs;
    std::string new_item, new_rev;
    int result;
  } cases[] = {
      {1, 0, long_id, "B", -1},
      {0, 1, "P2", long_id, -1},
      {0, 1, long_id, "B", 0},
  };
  for (const auto &c : cases) {
    data_line(10, {"P1", "A", c.new_item.c_str(), c.new_rev.c_str()});
    item_pos.NewID = 3;
    rev_pos.NewID = 4;
    giCreateItems = c.create_items;
    giCreateRevs = c.create_revs;
    found(alices, "P1", "A");
    options.CreateMode = 0;
    EXPECT_EQ(QOR_UPL_ITEMS_choose_create_mode(&item, &options), c.result);
    EXPECT_EQ(*gpiLineErrorCount, c.result == 0 ? 0 : 1);
    if (c.result != 0) {
      EXPECT_EQ(options.CreateMode, 0);
      EXPECT_STREQ(item.ItemID, "P1");
      EXPECT_STREQ(item.RevID, "A");
    }
  }
}

/* A mode that does not ask for the operation leaves record and row as they
** were. */
TEST_F(ItemsRevise, OtherModesDoNothing) {
  const struct {
    int mode;
    int (*operation)(QOR_UPL_item_data_t *, QOR_UPL_create_options_t *);
  } cases[] = {
      {0, qor_upl_saveas_item},
      {1, qor_upl_saveas_item},
      {0, qor_upl_revise_item},
      {2, qor_upl_revise_item},
  };
  for (const auto &c : cases) {
    data_line(10);
    found(alices, "B-1");
    copy_to(c.mode, "NEW", "Z");
    EXPECT_EQ(c.operation(&item, &options), 0);
    EXPECT_EQ(item.ItemTag, alices.item);
    EXPECT_EQ(item.RevTag, alices.rev);
    EXPECT_EQ(item.BOItemTag, NULLTAG);
    EXPECT_EQ(item.BORevTag, NULLTAG);
    EXPECT_STREQ(item.ItemID, "NEW");
    EXPECT_STREQ(item.RevID, "Z");
    for (int c_no : {QOR_UPL_COL_STATUS, QOR_UPL_COL_NOTES}) EXPECT_EQ(column(c_no), "");
  }
  ASSERT_EQ(store.login("alice"), 0);
  tag_t none = NULLTAG;
  EXPECT_EQ(ITEM_find_item("NEW", &none), 0);
  EXPECT_EQ(none, NULLTAG);
  EXPECT_EQ(latest_rev_of(alices.item), alices.rev);
}

/* Save As: a new item and revision from the found revision, the found ones
** kept as based-on objects, the platform's ids read back, the specification
** carried over by the deep copy; all read back in a new session. */
TEST_F(ItemsRevise, SaveAsMakesTheNewItem) {
  const struct { const char *id, *rev_id; } cases[] = {{"C-1", "X"}, {"", ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    login_as("alice");
    data_line(10);
    found(alices, "B-1");
    copy_to(2, c.id, c.rev_id);
    int created_failed = giItemsCreatedFailed, rev_errors = giRevsCreatedErrors;
    ASSERT_EQ(qor_upl_saveas_item(&item, &options), 0);
    EXPECT_EQ(item.BOItemTag, alices.item);
    EXPECT_EQ(item.BORevTag, alices.rev);
    EXPECT_NE(item.ItemTag, alices.item);
    EXPECT_NE(item.RevTag, alices.rev);
    EXPECT_EQ(column(QOR_UPL_COL_NOTES),
              std::string("New Item [") + item.ItemID + "/" + item.RevID + "]");
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), "");
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(giItemsCreatedFailed, created_failed);
    EXPECT_EQ(giRevsCreatedErrors, rev_errors);

    ASSERT_EQ(store.login("alice"), 0);
    if (c.id[0] != '\0') {
      EXPECT_STREQ(item.ItemID, c.id);
    }
    EXPECT_EQ(item_id_of(item.ItemTag), item.ItemID);
    EXPECT_EQ(rev_id_of(item.RevTag), c.rev_id[0] != '\0' ? c.rev_id : "A");
    EXPECT_STREQ(item.RevID, c.rev_id[0] != '\0' ? c.rev_id : "A");
    tag_t by_id = NULLTAG;
    ASSERT_EQ(ITEM_find_item(item.ItemID, &by_id), 0);
    EXPECT_EQ(by_id, item.ItemTag);
    EXPECT_EQ(latest_rev_of(item.ItemTag), item.RevTag);
    EXPECT_EQ(text_of(item.RevTag, "object_name"), "Alice part");
    std::vector<tag_t> specs = related_objects(item.RevTag, "ZANO_specification");
    ASSERT_EQ(specs.size(), 1u);
    EXPECT_NE(specs[0], spec);
    EXPECT_EQ(latest_rev_of(alices.item), alices.rev);
  }
}

/* Revise: a new revision of the found item, the found revision kept as the
** based-on one and the based-on item left alone. */
TEST_F(ItemsRevise, ReviseMakesTheNewRevision) {
  const struct { const char *rev_id, *made; } cases[] = {{"", "B"}, {"D", "D"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.made);
    login_as("alice");
    data_line(10);
    found(alices, "B-1", "A");
    item.BOItemTag = 77;
    copy_to(1, "B-1", c.rev_id);
    tag_t based_on = latest_rev_of(alices.item);
    item.RevTag = based_on;
    ASSERT_EQ(qor_upl_revise_item(&item, &options), 0);
    EXPECT_EQ(item.BORevTag, based_on);
    EXPECT_EQ(item.BOItemTag, 77);
    EXPECT_EQ(item.ItemTag, alices.item);
    EXPECT_STREQ(item.RevID, c.made);
    EXPECT_EQ(column(QOR_UPL_COL_NOTES), std::string("New Rev [") + c.made + "]");
    EXPECT_EQ(errors(), "");

    ASSERT_EQ(store.login("alice"), 0);
    EXPECT_EQ(latest_rev_of(alices.item), item.RevTag);
    EXPECT_EQ(rev_id_of(item.RevTag), c.made);
    EXPECT_EQ(related_objects(item.RevTag, "ZANO_specification").size(), 1u);
  }
}

/* A copy the platform refuses makes nothing: the platform's code comes
** back, the record keeps the found objects, the row and the counter show
** the failure. */
TEST_F(ItemsRevise, RefusedCopyMakesNothing) {
  const struct {
    const char *what;
    int mode;
    const ItemSet *from;
    const char *id, *rev_id;
    int status;
    const char *call_error, *status_text;
    int *counter;
  } cases[] = {
      {"save-as to a taken id", 2, &admins, "a-1", "B", ITEM_duplicate_id, "ITEM_copy_item failed!",
       "Error copying item!", &giItemsCreatedFailed},
      {"revise to a taken id", 1, &alices, "B-1", "A", VM_duplicate_name, "ITEM_copy_rev failed!",
       "Error copying revision!", &giRevsCreatedFailed},
      {"revise without write access", 1, &admins, "A-1", "B", VM_no_privilege,
       "ITEM_copy_rev failed!", "Error copying revision!", &giRevsCreatedFailed},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    data_line(10);
    found(*c.from, "X");
    copy_to(c.mode, c.id, c.rev_id);
    int before = *c.counter, rev_errors = giRevsCreatedErrors;
    EXPECT_EQ(
        c.mode == 2 ? qor_upl_saveas_item(&item, &options) : qor_upl_revise_item(&item, &options),
        c.status);
    EXPECT_EQ(item.ItemTag, c.from->item);
    EXPECT_EQ(item.RevTag, c.from->rev);
    EXPECT_EQ(*c.counter, before + 1);
    EXPECT_EQ(giRevsCreatedErrors, rev_errors);
    EXPECT_TRUE(qor_test::contains(errors(), c.call_error)) << errors();
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), c.status_text);
    EXPECT_EQ(column(QOR_UPL_COL_NOTES), "");
    EXPECT_EQ(latest_rev_of(c.from->item), c.from->rev);
  }
}

/* A deep copy that fails takes the new revision away again, so that the
** line fed back makes it anew: its note stays, the row says it was
** removed, it counts as a revision not made instead of one made with
** errors, and the result is -1; the based-on revision gets no status for
** a copy that is gone. */
TEST_F(ItemsRevise, FailedDeepCopyTakesTheCopyAway) {
  store.dataset("alice", "basis", "TextDoc", alices.rev, "ZANO_based_on");
  login_as("alice");
  ASSERT_EQ(
      VELMORA_load_schema_text("object DeepCopyRule | operation=Revise | revision_type=* | "
                               "relation_type=ZANO_based_on | object_type=* | action=Explode\n"),
      0);
  gfnReleaseStatusEngine = recording_engine;
  std::snprintf(gszBOReleaseStatus, sizeof gszBOReleaseStatus, "%s", "Superseded");
  data_line(10);
  found(alices, "B-1");
  copy_to(1, "B-1", "B");
  int rev_errors = giRevsCreatedErrors, rev_failed = giRevsCreatedFailed;
  EXPECT_EQ(qor_upl_revise_item(&item, &options), -1);
  EXPECT_EQ(giRevsCreatedErrors, rev_errors);
  EXPECT_EQ(giRevsCreatedFailed, rev_failed + 1);
  EXPECT_TRUE(qor_test::contains(errors(), "ITEM_perform_deepcopy failed!")) << errors();
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "New Rev [B]");
  EXPECT_TRUE(qor_test::contains(column(QOR_UPL_COL_STATUS), "REV REMOVED"))
      << column(QOR_UPL_COL_STATUS);
  EXPECT_TRUE(gRequests.empty());
  EXPECT_EQ(item.RevTag, NULLTAG);
  EXPECT_TRUE(item.MadeAndRemoved);

  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(latest_rev_of(alices.item), alices.rev);
}

/* The based-on status goes to the objects the copy was made from: on a
** save-as to the item too when RELEASE BASED ON ITEM is on, never on a
** revise; it needs write access to them (a refusal takes the copy away
** again: -1), and an empty status asks for none. */
TEST_F(ItemsRevise, BasedOnStatus) {
  const struct {
    const char *what;
    int mode, release_based_on_item;
    const char *status;
    const ItemSet *from;
    int requests; /* handed to the engine: the item first when it is one */
    const char *status_column, *notes_after_copy;
    int result = 0;
  } cases[] = {
      {"save-as, item and revision", 2, 1, "Superseded", &alices, 2, "",
       ", BO Item [+ Superseded], BO Rev [+ Superseded]"},
      {"save-as, revision only", 2, 0, "Superseded", &alices, 1, "", ", BO Rev [+ Superseded]"},
      {"revise never releases the item", 1, 1, "Superseded", &alices, 1, "",
       ", BO Rev [+ Superseded]"},
      {"no status, no request", 2, 1, "", &alices, 0, "", ""},
      {"save-as of objects alice may not write", 2, 1, "Superseded", &admins, 0,
       "Error setting BO Item status!, Error setting BO Rev status!, ITEM REMOVED", "", -1},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    login_as("alice");
    gfnReleaseStatusEngine = recording_engine;
    QOR_UPL_status_reset();
    gRequests.clear();
    giReleaseBasedOnItem = c.release_based_on_item;
    std::snprintf(gszBOReleaseStatus, sizeof gszBOReleaseStatus, "%s", c.status);
    data_line(10);
    found(*c.from, "X");
    std::string new_id = "S-" + std::to_string(n++);
    copy_to(c.mode, new_id.c_str(), c.mode == 2 ? "A" : "B");
    ASSERT_EQ(
        c.mode == 2 ? qor_upl_saveas_item(&item, &options) : qor_upl_revise_item(&item, &options),
        c.result);
    ASSERT_EQ((int)gRequests.size(), c.requests);
    if (c.requests == 2) {
      EXPECT_EQ(gRequests[0].first, c.from->item);
    }
    if (c.requests > 0) {
      EXPECT_EQ(gRequests.back().first, c.from->rev);
      EXPECT_EQ(gRequests.back().second, "Superseded");
    }
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), c.status_column);
    std::string note = c.mode == 2 ? "New Item [" + new_id + "/A]" : "New Rev [B]";
    EXPECT_EQ(column(QOR_UPL_COL_NOTES), note + c.notes_after_copy);
    std::string expected_errors =
        c.status_column[0] == '\0'
            ? ""
            : "Error setting BO Item status!\nError setting BO Rev status!\n";
    EXPECT_EQ(error_texts(), expected_errors);
  }
}

}  // namespace
