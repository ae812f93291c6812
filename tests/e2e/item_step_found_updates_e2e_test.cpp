/* The item step that the modes other than the items mode run for a line's
** item and revision, on an item and revision that were there before the
** line: a line whose item step fails after it updated them leaves them as
** they were, with a row UPDATE UNDONE for each update that counted as done
** and that update counted as failed; the line lands in the repeat file, and
** fed back with its fault mended it updates them once. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/velmora.h"

namespace {

using qor_test::contains;
using qor_test::count_of;
using qor_test::summary_row;

class ItemStepFoundUpdates : public qor_test::UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* Item P-1 with revision A, named "OldName", made by the items mode. */
  void seed_item() {
    write("seed.txt", "!~ItemID~RevID~Name\nP-1~A~OldName\n");
    ASSERT_EQ(run("-i=seed.txt"), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
  }
  tag_t item(const char *id) { return qor_test::item_of_id(id); }
  int status_count(tag_t object) {
    return (int)qor_test::tag_values(object, "release_status_list").size();
  }
};

}  // namespace

/* The datasets mode, UPDATE ITEMS and UPDATE REVS on: the line's item
** step updates the found item's name, then the revision's status fails on
** a date that is no date. The item keeps its old name, the dataset is not
** made, and the item's update counts as failed. */
TEST_F(ItemStepFoundUpdates, DatasetsLineWhoseRevisionFailsLeavesTheItemAsItWas) {
  add_admin_volume();
  ASSERT_NO_FATAL_FAILURE(seed_item());
  const std::string options =
      "UPDATE ITEMS = ON\nUPDATE REVS = ON\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  const std::string header = "!~ItemID~RevID~Name~Status~ReleaseDate~DsetName\n";
  const std::string line = "P-1~A~NewName~Approved~not a date~D1\n";
  write("data.txt", options + header + line);
  ASSERT_EQ(run("-m=DATASETS -i=data.txt"), 0) << out << err;
  std::vector<std::string> rows = qor_test::result_rows(out, true);
  ASSERT_FALSE(rows.empty()) << out;
  EXPECT_EQ(rows.back(), "Item P-1 UPDATE UNDONE -") << out;
  EXPECT_TRUE(contains(read("data.log"), "The date 'not a date' does not match the format"))
      << read("data.log");
  EXPECT_EQ(summary_row(out, "Items", "UPDATED"), "Items UPDATED - Successfully: [0], Failed: [1]")
      << out;
  EXPECT_EQ(read("data.rep"), header + line);
  read_store();
  EXPECT_EQ(qor_test::text_value(item("P-1"), "object_name"), "OldName");
  EXPECT_EQ(status_count(qor_test::latest_rev_of(item("P-1"))), 0);
  EXPECT_TRUE(qor_test::objects_named("D1", "TextDoc").empty());
  ITK_exit_module(TRUE);

  write("again.txt", options + header + "P-1~A~NewName~Approved~01-Jan-2026 10:00~D1\n");
  ASSERT_EQ(run("-m=DATASETS -i=again.txt"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  EXPECT_FALSE(contains(out, "UNDONE")) << out;
  read_store();
  EXPECT_EQ(qor_test::text_value(item("P-1"), "object_name"), "NewName");
  EXPECT_EQ(status_count(qor_test::latest_rev_of(item("P-1"))), 1);
  EXPECT_EQ(qor_test::objects_named("D1", "TextDoc").size(), 1u);
}
