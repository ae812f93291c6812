/* Items and revisions: the item record and create options, item creation
** through create inputs, generated ids and their log, and the revision of a
** line, on a fresh store. */
#include "upload_items.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "item_line_fixture.h"
#include "items/upload_items_internal.h"
#include "qor_data_upload.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "test_support.h"

using qor_test::read_file;

namespace {

/* Puts a value into a column of the current data line. */
void cell(int position, const char *value) {
  std::snprintf(gaszFields[position], QOR_UPL_LINE_SIZE, "%s", value);
}

std::string column(int c) { return gpszOutputColumns[c]; }

std::vector<std::string> messages(char **texts, int count) {
  return std::vector<std::string>(texts, texts + count);
}

/* The line's errors and warnings without their counters in front. */
std::vector<std::string> texts_of(char **texts, int count) {
  std::vector<std::string> out;
  for (const std::string &text : messages(texts, count))
    out.push_back(text.substr(text.find("] ") + 2));
  return out;
}

/* The one secondary object of the relation of that type, or NULLTAG. */
tag_t master_of(tag_t object, const char *relation) {
  tag_t type = NULLTAG;
  EXPECT_EQ(GRM_find_relation_type(relation, &type), 0);
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(GRM_list_secondary_objects_only(object, type, &n, &found), 0);
  tag_t master = n == 1 ? found[0] : NULLTAG;
  MEM_free(found);
  return master;
}

class Items : public qor_test::ItemLineFixture {
 protected:
  QOR_UPL_item_data_t item;
  char status[QOR_UPL_ITEM_STATUS_SIZE] = "";

  void SetUp() override {
    ItemLineFixture::SetUp();
    init_item_data(&item);
  }

  /* A line's item with the id, type "Item" and the revision id. */
  void line_item(const char *id, const char *rev_id = "") {
    init_item_data(&item);
    std::snprintf(item.ItemID, sizeof item.ItemID, "%s", id);
    std::snprintf(item.RevID, sizeof item.RevID, "%s", rev_id);
    std::snprintf(item.ItemType, sizeof item.ItemType, "%s", "Item");
    new_line();
  }

  int create(const char *id, const char *rev_id = "") {
    line_item(id, rev_id);
    return QOR_UPL_ITEMS_create_item(&item, &coOptions, status);
  }

  std::vector<std::string> errors() { return texts_of(gpaszErrorMessages, *gpiLineErrorCount); }
  std::vector<std::string> warnings() {
    return texts_of(gpaszWarningMessages, *gpiLineWarningCount);
  }
};

}  // namespace

/* Resets and fills of the records, the line's status names and the row
** labels of a revision. */
TEST_F(Items, RecordsAreResetAndFilledFromTheLine) {
  std::memset(&item, 'x', sizeof item);
  init_item_data(&item);
  EXPECT_EQ(item.ItemTag, NULLTAG);
  EXPECT_EQ(item.BvrTag, NULLTAG);
  EXPECT_STREQ(item.ItemID, "");
  EXPECT_STREQ(item.ViewType, "");
  EXPECT_EQ(item.DuplicateItem, 0);
  EXPECT_EQ(item.ItemAccessData.szSiteName[0], 'x'); /* access data are left as they were */

  item_pos.ID = 1;
  rev_pos.ID = 2;
  cell(1, "P100");
  cell(2, "B");
  EXPECT_EQ(initialise_item_data_values(&item, 1, 0), 0);
  EXPECT_STREQ(item.ItemID, "P100");
  EXPECT_STREQ(item.RevID, "");
  EXPECT_STREQ(item.ItemType, "Item");
  item_pos.Type = 3;
  cell(3, "Design");
  EXPECT_EQ(initialise_item_data_values(&item, 1, 2), 0);
  EXPECT_STREQ(item.RevID, "B");
  EXPECT_STREQ(item.ItemType, "Design");

  /* An id longer than the record takes is refused, never cut. */
  cell(1, std::string(129, 'L').c_str());
  EXPECT_EQ(initialise_item_data_values(&item, 1, 2), -1);
  EXPECT_STREQ(item.ItemID, "");
  EXPECT_EQ(*gpiLineErrorCount, 1);

  /* Status names: the column, even empty; else RELEASE STATUS; else kept. */
  char szDefStatus[] = "Approved";
  fld_pos.Status = 4;
  cell(4, std::string(40, 'S').c_str());
  QOR_UPL_ITEMS_look_for_status_field();
  EXPECT_EQ(std::string(gszReleaseStatus), std::string(32, 'S'));
  gpszDefReleaseStatus = szDefStatus;
  cell(4, "");
  QOR_UPL_ITEMS_look_for_status_field();
  EXPECT_STREQ(gszReleaseStatus, "");
  fld_pos.Status = 0;
  QOR_UPL_ITEMS_look_for_status_field();
  EXPECT_STREQ(gszReleaseStatus, "Approved");
  gpszDefReleaseStatus = nullptr;
  QOR_UPL_ITEMS_look_for_status_field();
  EXPECT_STREQ(gszReleaseStatus, "Approved");

  line_item("P100", "B");
  QOR_UPL_ITEMS_store_values_for_rev(&item);
  EXPECT_EQ(column(QOR_UPL_COL_TYPE), "Item");
  EXPECT_EQ(column(QOR_UPL_COL_NAME), "P100 / B");
  item.RevID[0] = '\0';
  QOR_UPL_ITEMS_store_values_for_rev(&item);
  EXPECT_EQ(column(QOR_UPL_COL_NAME), "P100");

  QOR_UPL_item_fields_data_t fields;
  std::memset(&fields, 'x', sizeof fields);
  QOR_UPL_ITEMS_init_item_fields_data(&fields);
  EXPECT_EQ(fields.coOptions.iKeyFieldsCount, -1);
  EXPECT_EQ(fields.coOptions.ItemIDField, 1);
  EXPECT_EQ(fields.pidItem, &fields.idItem);
  EXPECT_STREQ(fields.osfItem.szKind, "ITEM");
  EXPECT_STREQ(fields.osfRev.szKind, "REV");
  int keys[] = {5};
  coOptions.iKeyFieldsCount = 1;
  coOptions.piKeyFieldIDs = keys;
  set_default_item_create_options();
  EXPECT_EQ(coOptions.iKeyFieldsCount, 0);
  EXPECT_EQ(coOptions.piKeyFieldIDs, nullptr);
}

/* A second run in one process counts only its own items in the summary. */
TEST_F(Items, SecondRunCountsOnlyItsOwnItems) {
  ASSERT_EQ(create("P300"), 0);
  EXPECT_EQ(giItemsCreated, 1);
  start_run(); /* the next run's start */
  new_line();
  ASSERT_EQ(create("P301"), 0);
  EXPECT_EQ(giItemsCreated, 1);
}

/* "P100" without a revision id: the item, revision A and both master forms,
** read back in a new session. */
TEST_F(Items, NewItemWithItsRevisionAndMasterForms) {
  ASSERT_EQ(create("P100"), 0);
  EXPECT_STREQ(status, "ITEM (A) CREATED");
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "ITEM (A) CREATED");
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "");
  EXPECT_STREQ(item.RevID, "A");
  EXPECT_EQ(giNewItem, 1);
  EXPECT_EQ(giItemsCreated, 1);
  EXPECT_EQ(giErrorCount, 0);
  tag_t created = item.ItemTag, first_rev = item.RevTag;
  ASSERT_NE(first_rev, NULLTAG);

  /* A revision id of the line, and the notes column already holding text. */
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "earlier", QOR_UPL_STORE_REPLACE);
  line_item("P200", "B");
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "earlier", QOR_UPL_STORE_REPLACE);
  ASSERT_EQ(QOR_UPL_ITEMS_create_item(&item, &coOptions, status), 0);
  EXPECT_STREQ(status, "ITEM CREATED");
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "earlier, REV 'B'");

  new_session();
  tag_t found = NULLTAG, rev = NULLTAG;
  ASSERT_EQ(ITEM_find_item("P100", &found), 0);
  EXPECT_EQ(found, created);
  ASSERT_EQ(ITEM_ask_latest_rev(found, &rev), 0);
  EXPECT_EQ(rev, first_rev);
  char rev_id[ITEM_id_size_c + 1];
  ASSERT_EQ(ITEM_ask_rev_id(rev, rev_id), 0);
  EXPECT_STREQ(rev_id, "A");
  EXPECT_EQ(qor_test::property_text(found, "object_name"),
            "P100"); /* no Name column: named after the id */
  tag_t item_master = master_of(found, "ZANO_master_form"),
        rev_master = master_of(rev, "ZANO_master_form_rev");
  ASSERT_NE(item_master, NULLTAG);
  ASSERT_NE(rev_master, NULLTAG);
  EXPECT_EQ(qor_test::property_text(item_master, "object_type"), "ItemMaster");
  EXPECT_EQ(qor_test::property_text(rev_master, "object_name"), "P100/A");
}

/* An item that holds the id in another letter case is taken over with the
** option on (warnings only, nothing created, not new on the line) and
** fails the line with it off. */
TEST_F(Items, IdInAnotherLetterCase) {
  ASSERT_EQ(create("ABC"), 0);
  tag_t existing = item.ItemTag;
  int created = giItemsCreated;

  giUseItemsWithDiffCase = 1;
  giNewItem = 0;
  int errors_before = giErrorCount;
  ASSERT_EQ(create("abc"), 0);
  EXPECT_EQ(item.ItemTag, existing);
  EXPECT_EQ(item.RevTag, NULLTAG);
  EXPECT_EQ(item.DuplicateItem, 1);
  EXPECT_STREQ(status, "USING DUPLICATE ITEM");
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "USING DUPLICATE ITEM");
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "Duplicate ID 'ABC'");
  EXPECT_EQ(warnings(), (std::vector<std::string>{
                            "The item ID 'abc' was not found using case sensitive search.",
                            "Actual existing item ID = 'ABC'.", "Continuing with this item!"}));
  EXPECT_EQ(giErrorCount, errors_before);
  EXPECT_EQ(giItemsCreated, created);
  EXPECT_EQ(giNewItem, 0); /* a found item: details only as an update writes them */

  giUseItemsWithDiffCase = 0;
  int failed = giItemsCreatedFailed;
  EXPECT_EQ(create("abc"), 48043);
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "DUPLICATE ITEM FOUND, ITEM (A) CREATE FAILED");
  EXPECT_STREQ(status, "ITEM (A) CREATE FAILED");
  EXPECT_EQ(
      errors(),
      (std::vector<std::string>{
          "Not continuing with this item!  Item ID case does not match!",
          "NOTE: Set CFG option USE ITEMS WITH DIFF CASE = ON to use items with diff case IDs."}));
  EXPECT_EQ(warnings().size(), 2u);
  EXPECT_EQ(giItemsCreatedFailed, failed + 1);
}

/* Refusals: an unknown item type and an id an identifier holds create
** nothing and fail the line with their own texts. */
TEST_F(Items, RefusedCreations) {
  ASSERT_EQ(VELMORA_load_schema_text("object Identifier | idfr_id=ALT-7 | object_name=alt\n"), 0);
  struct {
    const char *id;
    const char *type;
    int result;
    std::vector<std::string> errors;
    std::string notes;
  } cases[] = {
      {"P300", "NoSuchType", 48033, {"Invalid Item Type [NoSuchType]!"}, ""},
      {"alt-7",
       "Item",
       203020,
       {"The item ID 'alt-7' was not found using case sensitive search.",
        "Due to existing Identifier ID = 'ALT-7'.", "Can't continue with this item!"},
       "Duplicate Identifier ID 'ALT-7'"},
  };
  for (const auto &c : cases) {
    line_item(c.id);
    std::snprintf(item.ItemType, sizeof item.ItemType, "%s", c.type);
    EXPECT_EQ(QOR_UPL_ITEMS_create_item(&item, &coOptions, status), c.result) << c.id;
    EXPECT_EQ(errors(), c.errors) << c.id;
    EXPECT_EQ(column(QOR_UPL_COL_NOTES), c.notes) << c.id;
    EXPECT_STREQ(status, "ITEM (A) CREATE FAILED");
    tag_t found = 42;
    ASSERT_EQ(ITEM_find_item(c.id, &found), 0);
    EXPECT_EQ(found, NULLTAG) << c.id;
  }
  EXPECT_EQ(giItemsCreatedFailed, 2);
  EXPECT_EQ(giItemsCreated, 0);
}

/* Generated ids come from the counter, are never given twice (also in a new
** session, passing over an id an item holds), and go to the new-ids log with
** the AutoItemIDMapping value when the header has that column. */
TEST_F(Items, GeneratedIdsAreUniqueAndLogged) {
  ASSERT_EQ(create("000002"), 0);
  std::string log_path = dir.file("new_ids.log");
  fNewItemIDsFile = std::fopen(log_path.c_str(), "w");
  ASSERT_NE(fNewItemIDsFile, nullptr);
  std::snprintf(gszFieldSeparator, sizeof gszFieldSeparator, "%s", "~");
  fld_pos.AutoItemIDMapping = 2;
  cell(2, "legacy-1");

  std::vector<std::string> ids;
  for (int run = 0; run < 2; run++) {
    char *id = nullptr;
    ASSERT_EQ(QOR_UPL_ITEMS_generate_basic_item_id("Item", &id), 0);
    ASSERT_NE(id, nullptr);
    ids.push_back(id);
    QOR_UPL_ITEMS_log_new_item_id(id);
    MEM_free(id);
    fld_pos.AutoItemIDMapping = 0;
    new_session();
  }
  std::fclose(fNewItemIDsFile);
  fNewItemIDsFile = nullptr;
  EXPECT_EQ(ids, (std::vector<std::string>{"000001", "000003"}));
  EXPECT_EQ(read_file(log_path), "000001~legacy-1\n000003\n");
  QOR_UPL_ITEMS_log_new_item_id("not logged"); /* the log is closed: nothing, no crash */
  EXPECT_EQ(giErrorCount, 0);
}

namespace {

/* A stored item "P1" with revisions A and B, the latest B, made by the
** line logic itself. */
class Revisions : public Items {
 protected:
  QOR_UPL_create_options_t options;
  int update_rev = 7;

  void SetUp() override {
    Items::SetUp();
    ASSERT_EQ(create("P1"), 0);
    item.RevID[0] = '\0';
    std::snprintf(item.RevID, sizeof item.RevID, "%s", "B");
    ASSERT_EQ(create_new_rev(&item), 0);
    giNewItem = 0;
    std::memset(&options, 0, sizeof options);
  }

  int find(const char *rev_id) {
    tag_t item_tag = item.ItemTag;
    line_item("P1", rev_id);
    item.ItemTag = item_tag;
    update_rev = 7;
    status[0] = '\0';
    return qor_upl_find_rev(&item, &options, status, &update_rev);
  }
};

}  // namespace

/* By id: found (EXISTS or FOUND as the options say), created when allowed,
** not found otherwise; latest; no revision needed. */
TEST_F(Revisions, ByIdLatestOrNone) {
  struct {
    const char *rev_id;
    int create, update, latest;
    int result;
    const char *column_status, *status_text, *rev_after;
    int update_after;
    int errors;
  } cases[] = {
      {"A", 1, 0, 0, 0, "REV EXISTS", "", "A", 7, 0},
      {"A", 1, 1, 0, 0, "REV FOUND", "", "A", 7, 0},
      {"C", 1, 0, 0, 0, "REV CREATED", "REV CREATED", "C", 1, 0},
      {"D", 0, 1, 0, -1, "REV NOT FOUND", "REV NOT FOUND", "D", 7, 1},
      {"D", 0, 0, 1, -1, "REV NOT FOUND", "REV NOT FOUND", "D", 7, 1},
      {"A", 0, 0, 2, 0, "REV FOUND", "", "C", 7, 0},
      {"", 0, 0, 0, 0, "", "", "", 0, 0},
  };
  for (const auto &c : cases) {
    options.CreateRevs = c.create;
    options.UpdateRevs = c.update;
    options.UseLatestRev = c.latest;
    int errors_before = giErrorCount;
    EXPECT_EQ(find(c.rev_id), c.result) << c.rev_id;
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), c.column_status) << c.rev_id;
    EXPECT_STREQ(status, c.status_text) << c.rev_id;
    EXPECT_STREQ(item.RevID, c.rev_after) << c.rev_id;
    EXPECT_EQ(update_rev, c.update_after) << c.rev_id;
    EXPECT_EQ(giErrorCount - errors_before, c.errors) << c.rev_id;
    if (c.result == 0 && c.rev_after[0] != '\0') {
      char rev_id[ITEM_id_size_c + 1];
      ASSERT_EQ(ITEM_ask_rev_id(item.RevTag, rev_id), 0);
      EXPECT_STREQ(rev_id, c.rev_after);
    }
  }
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "");
  find("C");
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "(Current SeqID 1)");
  options.UseLatestRev = 2;
  find("A");
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "LATEST REV 'C'(Current SeqID 1)");
  EXPECT_EQ(giNewRev, 1);
  EXPECT_EQ(giRevsCreated, 1); /* C; B was made by create_new_rev alone, which counts nothing */
  EXPECT_EQ(giRevsNotFound, 2);
}

/* ITEM REV RULE configures the revision when the line names none. */
TEST_F(Revisions, FoundByRule) {
  char szRule[] = "Latest Working";
  gpszItemRevRule = szRule;
  ASSERT_EQ(CFM_find(szRule, &gtItemRevRule), 0);
  EXPECT_EQ(find(""), 0);
  EXPECT_STREQ(item.RevID, "B");
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "REV FOUND");
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "REV 'B', RULE 'Working'(Current SeqID 1)");

  /* The RevID column fills a blank record id first. */
  rev_pos.ID = 3;
  options.RevIDField = 3;
  cell(3, "A");
  EXPECT_EQ(find(""), 0);
  EXPECT_STREQ(item.RevID, "A");
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "REV FOUND");
}

/* The caller's step before making runs just before a missing item or
** revision is made, and only then: a found one calls no step. One that
** fails makes nothing, and the creation fails with its status. */
TEST_F(Revisions, TheStepBeforeMakingRunsOnlyForWhatIsMade) {
  static int calls = 0, hook_status = 0;
  options.CreateRevs = 1;
  options.pfnBeforeMaking = [] {
    calls++;
    return hook_status;
  };
  const tag_t p1 = item.ItemTag;
  const struct {
    const char *item_id, *rev_id; /* no revision: the item is made */
    int status, result, calls;
    const char *column_status;
  } cases[] = {
      {"P1", "A", 0, 0, 0, "REV EXISTS"},
      {"P1", "X", 5, 5, 1, "REV CREATE Failed"},
      {"P1", "C", 0, 0, 1, "REV CREATED"},
      {"N1", "", 6, 6, 1, "ITEM (A) CREATE FAILED"},
      {"N2", "", 0, 0, 1, "ITEM (A) CREATED"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.item_id) + "/" + c.rev_id);
    calls = 0;
    hook_status = c.status;
    if (c.rev_id[0] != '\0') {
      std::snprintf(item.ItemType, sizeof item.ItemType, "%s", "Item");
      EXPECT_EQ(find(c.rev_id), c.result);
    } else {
      line_item(c.item_id);
      EXPECT_EQ(QOR_UPL_ITEMS_create_item(&item, &options, status), c.result);
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), c.column_status);
  }
  hook_status = 0;
  /* P1 has A, B and C, no X; N1 is not there */
  int count = 0;
  tag_t *revs = nullptr;
  ASSERT_EQ(ITEM_list_all_revs(p1, &count, &revs), 0);
  MEM_free(revs);
  EXPECT_EQ(count, 3);
  tag_t n1 = NULLTAG;
  EXPECT_EQ(QOR_UPL_ITEMS_find_item("N1", 0, nullptr, &n1), 0);
  EXPECT_EQ(n1, NULLTAG);
}

/* A missing revision is not made on an item of another type. */
TEST_F(Revisions, NotCreatedOnAnItemOfAnotherType) {
  options.CreateRevs = 1;
  tag_t item_tag = item.ItemTag;
  line_item("P1", "X");
  item.ItemTag = item_tag;
  std::snprintf(item.ItemType, sizeof item.ItemType, "%s", "Design");
  int failed = giRevsCreatedFailed;
  EXPECT_EQ(qor_upl_find_rev(&item, &options, status, &update_rev), -1);
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "ERROR - ITEM EXISTS AS [Item]");
  EXPECT_EQ(errors(), std::vector<std::string>{"The item [P1] already exists as a [Item] item"});
  EXPECT_EQ(giRevsCreatedFailed, failed + 1);
}

/* Creating a revision needs write access to the item: without it the lock
** is refused and nothing is created. */
TEST_F(Items, NoRevisionWithoutWriteAccess) {
  new_session("admin");
  ASSERT_EQ(create("ADM"), 0);
  tag_t admins = item.ItemTag;
  new_session("alice");
  line_item("ADM", "B");
  item.ItemTag = admins;
  QOR_UPL_create_options_t options;
  std::memset(&options, 0, sizeof options);
  options.CreateRevs = 1;
  int update_rev = 0;
  EXPECT_NE(qor_upl_find_rev(&item, &options, status, &update_rev), 0);
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "REV CREATE Failed");
  EXPECT_STREQ(status, "REV CREATE FAILED");
  EXPECT_EQ(giRevsCreatedFailed, 1);
  EXPECT_EQ(giRevsCreated, 0);
  EXPECT_EQ(giNewRev, 0);
  EXPECT_GE(*gpiLineErrorCount, 1);
  tag_t latest = NULLTAG;
  ASSERT_EQ(ITEM_ask_latest_rev(admins, &latest), 0);
  char rev_id[ITEM_id_size_c + 1];
  ASSERT_EQ(ITEM_ask_rev_id(latest, rev_id), 0);
  EXPECT_STREQ(rev_id, "A");
}

/* The header's .KEY columns reach the shared create options. */
TEST_F(Items, KeyColumnsOfTheHeaderReachTheCreateOptions) {
  const int none[] = {0};
  const int two[] = {2, 3, 5};
  QOR_UPL_ITEMS_take_key_fields(two);
  ASSERT_EQ(coOptions.iKeyFieldsCount, 2);
  EXPECT_EQ(coOptions.piKeyFieldIDs[0], 3);
  EXPECT_EQ(coOptions.piKeyFieldIDs[1], 5);
  QOR_UPL_ITEMS_take_key_fields(none);
  EXPECT_EQ(coOptions.iKeyFieldsCount, 0);
  EXPECT_EQ(coOptions.piKeyFieldIDs, nullptr);
}
