/* The parent and the child of a BOM line through the item logic: missing
** ones named by what is missing, a repeated child reused, a repeated
** failed child failing again, an over-long id refused. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "boms_fixture.h"
#include "output_log.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_header_reader.h"
#include "qor_upl_options.h"
#include "qor_upl_result_files.h"
#include "upload_boms.h"
#include "velmora/mem.h"

using qor_test::Boms;
using qor_test::column;

namespace {

void cell(int position, const std::string &text) {
  std::snprintf(gaszFields[position], sizeof gaszFields[position], "%s", text.c_str());
}

/* A header "ItemID RevID ChildID ChildRev" and the lookups' options filled
** afresh from the run's switches. */
class BomLookup : public Boms {
 protected:
  QOR_UPL_item_data_t found;

  void SetUp() override {
    Boms::SetUp();
    item("P1");
    item("C1");
    std::snprintf(gszLine, sizeof gszLine, "%s", "!~ItemID~RevID~ChildID~ChildRev");
    ASSERT_EQ(process_header(), 0);
    giCreateParentItems = giCreateChildItems = giCreateParentRevs = giCreateChildRevs = 0;
    reset_options();
    init_item_data(&found);
  }
  void TearDown() override {
    reset_options();
    for (int i = 1; i <= 4; i++) cell(i, "");
    Boms::TearDown();
  }
  void reset_options() {
    MEM_free(gBomState.coCreateOptions.piKeyFieldIDs);
    gBomState.coCreateOptions.piKeyFieldIDs = nullptr;
    gBomState.iParentOptionsSet = gBomState.iChildOptionsSet = 0;
  }
  /* A new data line; the errors of the one before go to the log. */
  void line(const std::string &parent_id, const std::string &child_id,
            const std::string &child_rev) {
    QOR_UPL_write_line_errors();
    new_line();
    cell(1, parent_id);
    cell(2, "A");
    cell(3, child_id);
    cell(4, child_rev);
  }
};

}  // namespace

/* A parent that exists is found; a missing one, with creation off, is the
** line's error naming it. */
TEST_F(BomLookup, ParentFoundOrNamedMissing) {
  qor_test::OutputLog log;
  line("P1", "C1", "A");
  EXPECT_EQ(qor_upl_bom_get_parent(&found, 0, nullptr), 0);
  EXPECT_NE(found.ItemTag, NULLTAG);
  EXPECT_NE(found.RevTag, NULLTAG);
  line("P404", "C1", "A");
  EXPECT_NE(qor_upl_bom_get_parent(&found, 0, nullptr), 0);
  EXPECT_EQ(found.ItemTag, NULLTAG);
  QOR_UPL_write_line_errors();
  std::string logged = log.close();
  EXPECT_NE(logged.find("PARENT ITEM 'P404' does not exist!"), std::string::npos) << logged;
}

/* A child that repeats the last one is kept as it was ("SAME CHILD"); one
** that repeats a failed child fails again with the same error; a missing
** revision is named with its item. */
TEST_F(BomLookup, RepeatedChildren) {
  qor_test::OutputLog log;
  line("P1", "C1", "A");
  ASSERT_EQ(qor_upl_bom_get_child(&found), 0);
  tag_t child = found.ItemTag;
  ASSERT_NE(child, NULLTAG);
  line("P1", "C1", "A");
  EXPECT_EQ(qor_upl_bom_get_child(&found), 0);
  EXPECT_EQ(found.ItemTag, child);
  EXPECT_NE(column(QOR_UPL_COL_STATUS).find("SAME CHILD"), std::string::npos)
      << column(QOR_UPL_COL_STATUS);

  line("P1", "C404", "A");
  int failed = qor_upl_bom_get_child(&found);
  EXPECT_NE(failed, 0);
  EXPECT_EQ(found.ItemTag, NULLTAG);
  int errors_before = giErrorCount;
  line("P1", "C404", "A");
  EXPECT_EQ(qor_upl_bom_get_child(&found), failed);
  EXPECT_EQ(giErrorCount, errors_before + 1);
  QOR_UPL_write_line_errors();

  line("P1", "C1", "Z");
  EXPECT_NE(qor_upl_bom_get_child(&found), 0);
  QOR_UPL_write_line_errors();
  std::string logged = log.close();
  size_t first = logged.find("CHILD ITEM 'C404' does not exist!");
  ASSERT_NE(first, std::string::npos) << logged;
  EXPECT_NE(logged.find("CHILD ITEM 'C404' does not exist!", first + 1), std::string::npos)
      << logged;
  EXPECT_NE(logged.find("CHILD REV  'C1 / Z' does not exist!"), std::string::npos) << logged;
}

/* An id longer than an item id can be is refused for the line. */
TEST_F(BomLookup, OverLongChildIdIsRefused) {
  line("P1", std::string(129, 'L'), "A");
  int errors_before = giErrorCount;
  EXPECT_NE(qor_upl_bom_get_child(&found), 0);
  EXPECT_EQ(found.ItemTag, NULLTAG);
  EXPECT_GT(giErrorCount, errors_before);
}
