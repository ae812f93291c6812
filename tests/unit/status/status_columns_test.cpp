/* The status columns of items, revisions and other objects: release dates
** from the line or the clock (increasing for the revisions of one item), a
** bad date, un-releasing an item and its revisions as the options say, and
** the status name of a column. */
#include <cstdio>
#include <string>
#include <vector>

#include "qor_data_upload.h"
#include "qor_lib_clock.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_header_reader.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "status_fixture.h"
#include "store_fixture.h"
#include "upload_items.h"
#include "velmora/item.h"

using qor_test::list_statuses;
using qor_test::listed_names;
using qor_test::saved_status;

namespace {

/* alice's item C-1 with revisions A, B and C (C the latest), her item D-1
** with revision A, and a run whose header is ItemID, RevID, Status and
** ReleaseDate with DATE FORMAT "%Y-%m-%d". */
class StatusColumns : public qor_test::BuilderStoreTest {
 protected:
  qor_test::ItemSet part, other;
  tag_t rev_b = NULLTAG, rev_c = NULLTAG;
  tag_t dataset = NULLTAG;

  void SetUp() override {
    store.user("alice", "Engineering", "Designer");
    part = store.item("alice", "C-1");
    other = store.item("alice", "D-1");
    dataset = store.dataset("alice", "doc");
    ASSERT_EQ(store.login("alice"), 0);
    ASSERT_EQ(AOM_refresh(part.item, TRUE), 0);
    ASSERT_EQ(ITEM_create_rev(part.item, "B", &rev_b), 0);
    ASSERT_EQ(ITEM_create_rev(part.item, "C", &rev_c), 0);
    ASSERT_EQ(AOM_refresh(part.item, FALSE), 0);
    qor_data_upload_init();
    QOR_UPL_set_output_line(0);
    gpszDateInFormat = qor_strdup("%Y-%m-%d");
    gpszVxDateFormat = qor_strdup("%d-%b-%Y %H:%M");
    giDateInFormat = 1;
    std::snprintf(gszLine, sizeof gszLine, "%s", "!~ItemID~RevID~Status~ReleaseDate");
    ASSERT_EQ(process_header(), 0);
    QOR_STATUS_revision_relations(gpszReleaseRelations);
  }
  void TearDown() override {
    QOR_UPL_status_reset();
    QOR_STATUS_reset_run_state();
  }
  /* A new data line: its cells, the line's status names, no errors. */
  void line(const char *rev_id, const char *status, const char *release_date) {
    const char *cells[] = {"C-1", rev_id, status, release_date};
    for (int i = 0; i < 4; i++)
      std::snprintf(gaszFields[i + 1], sizeof gaszFields[i + 1], "%s", cells[i]);
    QOR_UPL_ITEMS_look_for_status_field();
    QOR_UPL_clear_line();
    giLineRepeated = 0;
    *gpiLineErrorCount = 0;
    EMH_clear_errors();
  }
  /* An object's release date, in seconds. */
  static int released_at(tag_t object) {
    date_t date = null_date;
    logical is_null = FALSE, is_empty = FALSE;
    EXPECT_EQ(POM_ask_attr_date(object, qor_test::attr_of("date_released", "WorkspaceObject"),
                                &date, &is_null, &is_empty),
              0);
    return CLOCK_date_to_seconds(&date);
  }
  bool has_error(const std::string &text) const {
    for (int i = 0; i < *gpiLineErrorCount; i++)
      if (std::string(gpaszErrorMessages[i]).find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

TEST_F(StatusColumns, RevisionsOfOneItemReleasedWithTheClockGetIncreasingDates) {
  line("A", "R", "");
  ASSERT_EQ(set_rev_status(part.rev, 0), 0);
  line("B", "R", "");
  ASSERT_EQ(set_rev_status(rev_b, 0), 0);
  line("C", "R", "");
  ASSERT_EQ(set_rev_status(rev_c, 0), 0);
  EXPECT_GT(released_at(rev_b), released_at(part.rev));
  EXPECT_EQ(released_at(rev_c) - released_at(rev_b), 60);
  EXPECT_STREQ(gpszReleaseStatusMsg, "R");

  /* a ReleaseDate value is taken as it is and leaves the chain alone */
  line("B", "R", "2024-05-06");
  ASSERT_EQ(set_rev_status(rev_b, 0), 0);
  date_t given = {2024, 4, 6, 0, 0, 0};
  EXPECT_EQ(released_at(rev_b), CLOCK_date_to_seconds(&given));
  line("A", "R", "");
  ASSERT_EQ(set_rev_status(part.rev, 0), 0);
  EXPECT_EQ(released_at(part.rev) - released_at(rev_c), 60);

  /* a revision of another item starts a new chain at the clock */
  line("A", "R", "");
  ASSERT_EQ(set_rev_status(other.rev, 0), 0);
  EXPECT_LT(released_at(other.rev), released_at(rev_c));
  EXPECT_EQ(listed_names(rev_c), "R");
}

TEST_F(StatusColumns, ABadReleaseDateSkipsTheStatusChangeAndTheLineIsRepeated) {
  line("A", "R", "someday");
  EXPECT_GT(set_rev_status(part.rev, 0), 0);
  EXPECT_TRUE(has_error("does not match the format")) << gpaszErrorMessages[0];
  EXPECT_GT(*gpiLineErrorCount, 0);
  EXPECT_EQ(listed_names(part.rev), "");
  EXPECT_EQ(qor_test::release_day(part.rev), 0);
  EXPECT_GT(set_object_status_by_field(dataset, 0), 0);
  EXPECT_EQ(listed_names(dataset), "");
}

TEST_F(StatusColumns, UnreleasingAnItemAndItsRevisionsAsTheOptionsSay) {
  const struct {
    const char *label;
    int unrelease_items, update_latest;
    const char *rev_id;
    int result;
    /* what the item and revisions A, B, C list afterwards */
    const char *item, *rev_a, *rev_b, *rev_c;
    const char *status_column;
  } cases[] = {
      {"UNRELEASE ITEMS off", 0, 0, "", -1, "I", "RA", "RB", "RC", ""},
      {"a revision named", 1, 0, "B", 0, "", "RA", "RB", "RC", ""},
      {"the latest revision", 1, 1, "", 0, "", "RA", "RB", "", ", LATEST Rev [UNRELEASE]"},
      {"all revisions", 1, 0, "", 0, "", "", "", "", ", ALL Revs [UNRELEASE]"},
  };
  for (const auto &k : cases) {
    for (auto [object, name] :
         {std::pair{part.item, "I"}, {part.rev, "RA"}, {rev_b, "RB"}, {rev_c, "RC"}})
      list_statuses(object, {saved_status(name)});
    line(k.rev_id, "UNRELEASE", "");
    giUnreleaseItems = k.unrelease_items;
    giUpdateLatestRev = k.update_latest;
    QOR_FREE(gpszReleaseStatusMsg);
    EXPECT_EQ(set_item_status(part.item, 0), k.result) << k.label;
    EXPECT_EQ(listed_names(part.item), k.item) << k.label;
    EXPECT_EQ(listed_names(part.rev), k.rev_a) << k.label;
    EXPECT_EQ(listed_names(rev_b), k.rev_b) << k.label;
    EXPECT_EQ(listed_names(rev_c), k.rev_c) << k.label;
    EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_STATUS], k.status_column) << k.label;
    EXPECT_STREQ(qor_text_or_null(gpszReleaseStatusMsg), k.result == 0 ? "UNRELEASE" : "NULL")
        << k.label;
  }
  /* the line's revision is left to the revision's own column, which needs
  ** UNRELEASE REVS */
  list_statuses(rev_b, {saved_status("RB")});
  line("B", "UNRELEASE", "");
  giUnreleaseRevs = 0;
  EXPECT_EQ(set_rev_status(rev_b, 0), -1);
  EXPECT_EQ(listed_names(rev_b), "RB");
  giUnreleaseRevs = 1;
  EXPECT_EQ(set_rev_status(rev_b, 0), 0);
  EXPECT_EQ(listed_names(rev_b), "");
}

TEST_F(StatusColumns, AnyObjectTakesTheStatusOfItsColumn) {
  /* the dataset lists "Old" before each line; UPDATE STATUS is LAST */
  const struct {
    const char *status;
    int result;
    const char *listed;
    const char *message; /* null: no message of this line */
  } cases[] = {
      {"Approved", 0, "Approved", "Approved"},
      {"unrelease", 0, "unrelease", "unrelease"}, /* only the exact word un-releases */
      {"UNRELEASE", 0, "", "UNRELEASE"},
      /* a longer name is never cut down to another: refused, nothing changed */
      {"A status name that runs on past thirty-two characters", QOR_STATUS_name_too_long, "Old",
       nullptr},
  };
  for (const auto &k : cases) {
    list_statuses(dataset, {saved_status("Old")});
    line("A", k.status, "");
    EXPECT_EQ(set_object_status_by_field(dataset, 0), k.result) << k.status;
    EXPECT_EQ(listed_names(dataset), k.listed) << k.status;
    if (k.message != nullptr) {
      EXPECT_STREQ(gpszReleaseStatusMsg, k.message) << k.status;
    }
  }
}
