/* The process-to-operation structure step: the mapping points the BOM
** driver at the process and operation columns and switches item creation
** and update off only while the driver runs; every position, switch and
** mode is back afterwards, whether the driver built the structure or
** failed. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "item_line_fixture.h"
#include "mfg/upload_mfg_internal.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "upload_boms.h"
#include "upload_mfg.h"
#include "velmora/item.h"
#include "velmora/me.h"
#include "velmora/mem.h"
#include "velmora/ps.h"

namespace {

char szView[] = "view";

/* A setting the step may touch, the value the test gives it first and the
** value the mapping gives it (-1: the test does not know in advance). */
struct Setting {
  const char *name;
  int *value;
  int before;
  int mapped;
};

/* Header: ProcID 1, ProcRevID 2, OpID 3, OpRevID 4, ProcDesc 5; no
** ProcName column, so the name position keeps its own value. */
std::vector<Setting> settings() {
  return {
      {"item_pos.ID", &item_pos.ID, 21, 1},
      {"item_pos.Name", &item_pos.Name, 22, 22},
      {"item_pos.Desc", &item_pos.Desc, 23, 5},
      {"rev_pos.ID", &rev_pos.ID, 24, 2},
      {"fld_pos.ChildID", &fld_pos.ChildID, 25, 3},
      {"fld_pos.ChildRev", &fld_pos.ChildRev, 26, 4},
      {"giCreateItems", &giCreateItems, 1, 0},
      {"giCreateRevs", &giCreateRevs, 1, 0},
      {"giUpdateItems", &giUpdateItems, 1, 0},
      {"giUpdateRevs", &giUpdateRevs, 1, 0},
      {"giCreateParentItems", &giCreateParentItems, 1, 0},
      {"giCreateChildItems", &giCreateChildItems, 1, 0},
      {"giCreateParentRevs", &giCreateParentRevs, 1, 0},
      {"giCreateChildRevs", &giCreateChildRevs, 1, 0},
      {"geMode", &geMode, 13, 1},
      {"giBomLikeMode", &giBomLikeMode, 0, 1},
      {"gBomState.iParentKeyFieldsCount", &gBomState.iParentKeyFieldsCount, -1, 0},
  };
}

class MfgStructure : public qor_test::ItemLineFixture {
 protected:
  QOR_UPL_mfg_data_t record{};

  void SetUp() override {
    ItemLineFixture::SetUp();
    gpszViewType = szView;
    ASSERT_EQ(PS_find_view_type("view", &gtViewType), 0);
    mfg_pos = QOR_UPL_mfg_pos_t{};
    const struct {
      int *member;
      int position;
      const char *value;
    } cells[] = {{&mfg_pos.ProcID, 1, "PR-1"},
                 {&mfg_pos.ProcRevID, 2, "A"},
                 {&mfg_pos.OpID, 3, "OP-1"},
                 {&mfg_pos.OpRevID, 4, "A"},
                 {&mfg_pos.ProcDesc, 5, "Paint"}};
    for (const auto &c : cells) {
      *c.member = c.position;
      std::snprintf(gaszFields[c.position], sizeof gaszFields[c.position], "%s", c.value);
    }
    for (const Setting &s : settings()) *s.value = s.before;
  }
  void TearDown() override {
    qor_upl_bom_close_window();
    mfg_pos = QOR_UPL_mfg_pos_t{};
    item_pos = QOR_UPL_item_pos_t{};
    rev_pos = QOR_UPL_rev_pos_t{};
    fld_pos = QOR_UPL_fld_pos_t{};
    geMode = giBomLikeMode = 0;
    gBomState.iParentKeyFieldsCount = -1;
    ItemLineFixture::TearDown();
  }
  static void expect_restored(const char *when) {
    for (const Setting &s : settings()) EXPECT_EQ(*s.value, s.before) << s.name << " " << when;
  }
  /* The item ids in the revision's structure. */
  static std::vector<std::string> children_of(tag_t rev) {
    int count = 0;
    tag_t *bvrs = nullptr;
    EXPECT_EQ(ITEM_rev_list_bom_view_revs(rev, &count, &bvrs), 0);
    std::vector<std::string> ids;
    if (count == 1) {
      tag_t *occs = nullptr;
      EXPECT_EQ(PS_list_occurrences_of_bvr(bvrs[0], &count, &occs), 0);
      for (int i = 0; i < count; i++) {
        tag_t child = NULLTAG;
        char id[ITEM_id_size_c + 1] = "";
        EXPECT_EQ(AOM_ask_value_tag(occs[i], "child_item", &child), 0);
        EXPECT_EQ(ITEM_ask_id(child, id), 0);
        ids.push_back(id);
      }
      MEM_free(occs);
    }
    MEM_free(bvrs);
    return ids;
  }
};

}  // namespace

/* The mapping copies the columns the header has and keeps the others,
** zeroes the eight switches and sets the BOM mode; the restore gives every
** value back. */
TEST_F(MfgStructure, MappingAndRestore) {
  QOR_UPL_mfg_structure_settings_t saved;
  QOR_UPL_mfg_save_structure_settings(&saved);
  EXPECT_EQ(QOR_UPL_mfg_structure_mapping(&record), 0);
  for (const Setting &s : settings()) EXPECT_EQ(*s.value, s.mapped) << s.name;
  QOR_UPL_mfg_restore_structure_settings(&saved);
  expect_restored("after the restore");
}

/* The structure step with the process and operation in the store adds the
** operation to the process revision's structure; with the process missing
** the driver fails. Either way every setting is back afterwards. */
TEST_F(MfgStructure, EverySettingIsBackWhateverTheDriverDid) {
  tag_t process = NULLTAG, operation = NULLTAG;
  ASSERT_EQ(ME_create_process("PR-1", "A", "MEProcess", "P", "", &process), 0);
  ASSERT_EQ(AOM_save(process), 0);
  ASSERT_EQ(ME_create_operation("OP-1", "A", "MEOP", "O", "", &operation), 0);
  ASSERT_EQ(AOM_save(operation), 0);

  EXPECT_EQ(QOR_UPL_mfg_build_structure(&record), 0);
  expect_restored("after a built structure");
  tag_t rev = NULLTAG;
  ASSERT_EQ(ITEM_ask_latest_rev(process, &rev), 0);
  EXPECT_EQ(children_of(rev), std::vector<std::string>{"OP-1"});

  new_line();
  std::snprintf(gaszFields[1], sizeof gaszFields[1], "%s", "PR-MISSING");
  int errors = giErrorCount;
  EXPECT_NE(QOR_UPL_mfg_build_structure(&record), 0);
  EXPECT_GT(giErrorCount, errors);
  expect_restored("after a failed driver");
  tag_t missing = NULLTAG;
  ASSERT_EQ(ITEM_find_item("PR-MISSING", &missing), 0);
  EXPECT_EQ(missing, NULLTAG) << "the driver makes no parent";
}
