/* Id changes carried into names: the new name built from the old one, and
** the walk over an item whose id changed (its own name, attachments, BOM
** views and revisions), with the write access and the locks it needs. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "item_line_fixture.h"
#include "items/upload_items_internal.h"
#include "qor_data_upload.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "store_fixture.h"
#include "velmora/aom.h"
#include "velmora/error_codes.h"
#include "velmora/item.h"
#include "velmora/wsom.h"

namespace {

std::string name_of(tag_t object) {
  char name[WSO_name_size_c + 1] = "";
  EXPECT_EQ(WSOM_ask_name(object, name), 0);
  return name;
}

class NewObjectName : public qor_test::ItemLineFixture {};

TEST_F(NewObjectName, OldIdsAreReplacedOnceWhereFound) {
  const std::string long_id(128, 'N');
  const std::string long_name = std::string(120, 'x') + "A100";
  struct Case {
    const char *old_item, *old_rev, *new_item, *new_rev, *old_name, *sep, *new_sep;
    std::string expected; /* "" : the buffer is left as it was */
    int warnings;
  } cases[] = {
      {"A100", "", "A200", "", "A100", "", nullptr, "A200", 0},
      {"A100", "B", "A200", "B", "A100/B-spec", "/", nullptr, "A200/B-spec", 0},
      {"A100", "B", "A200", "B", "A100/B-spec", "/", "_", "A200_B-spec", 0},
      {"A100", "B", "A100", "C", "A100/B-view", "/", nullptr, "A100/C-view", 0},
      {"A100", "B", "A200", "B", "A100/B-spec", "-", nullptr, "", 0}, /* not in that form */
      {"A100", "", "A200", "", "Spec of A100 for A100", "", nullptr, "Spec of A200 for A100", 0},
      {"A100", "", "A200", "", "a100 lower case", "", nullptr, "", 0},
      {"A100", "", "", "", "Bracket", "", nullptr, "", 0},
      /* a 128-character new id stands alone, without separator or revision */
      {"A100", "B", long_id.c_str(), "B", "A100/B", "/", nullptr, long_id, 0},
      /* a name over the platform's limit is cut to it, with a warning */
      {"A100", "", "A100-LONGER-ID-X", "", long_name.c_str(), "", nullptr,
       (std::string(120, 'x') + "A100-LONGER-ID-X").substr(0, 128), 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.old_name + std::string(" sep ") + c.sep);
    new_line();
    gpszItemRevIdNewSeparator = const_cast<char *>(c.new_sep);
    char new_name[WSO_name_size_c + 1] = "";
    QOR_UPL_get_new_object_name(c.old_item, c.old_rev, c.new_item, c.new_rev, c.old_name, c.sep,
                                new_name);
    EXPECT_EQ(new_name, c.expected);
    EXPECT_EQ(*gpiLineWarningCount, c.warnings);
  }
  gpszItemRevIdNewSeparator = nullptr;
}

/* Items named after their ids, with a revision B, attachments and a BOM
** view, made by alice; one attachment of each item made by bob, which
** alice may not write. */
class IdChange : public qor_test::BuilderStoreTest {
 protected:
  struct Made {
    qor_test::ItemSet set;
    tag_t item_doc, rev_doc, foreign_doc;
    qor_test::BomViewSet view;
  };
  Made make(const char *id) {
    Made m;
    std::string base = id;
    m.set = store.item("alice", id, "B", id);
    m.item_doc = store.dataset("alice", (base + " notes").c_str(), "TextDoc", m.set.item);
    m.rev_doc = store.dataset("alice", (base + "/B-spec").c_str(), "TextDoc", m.set.rev);
    m.foreign_doc = store.dataset("bob", (base + "/B-bob").c_str(), "TextDoc", m.set.rev);
    m.view = store.bom_view("alice", m.set, id);
    return m;
  }
  void SetUp() override {
    store.user("alice", "Engineering", "Designer").user("bob", "Sales", "Clerk");
    store.user("carol", "Engineering", "Designer");
  }
  /* Logs in as alice with the run's settings and the defaults of the
  ** options this step reads. */
  void start() {
    ASSERT_EQ(store.login("alice"), 0);
    qor_data_upload_init();
    static char sep_list[] = "/-";
    gpszItemRevIdSeparatorList = sep_list;
    gpszItemRevIdNewSeparator = nullptr;
    giUpdateItems = giUpdateRevs = 1;
    giUpdateItemAttachments = giUpdateRevAttachments = 1;
    QOR_UPL_ITEMS_reset_rename_state();
    QOR_UPL_clear_line();
    *gpiLineErrorCount = *gpiLineWarningCount = 0;
  }
  void change_id(tag_t item, const char *new_id) {
    ASSERT_EQ(AOM_refresh(item, TRUE), 0);
    ASSERT_EQ(ITEM_set_id(item, new_id), 0);
    ASSERT_EQ(AOM_save(item), 0);
    ASSERT_EQ(AOM_refresh(item, FALSE), 0);
  }
  /* The record of a line on the item whose ids were old_id / old_rev. */
  static QOR_UPL_item_data_t line_of(const Made &m, const char *old_id, const char *old_rev) {
    QOR_UPL_item_data_t item;
    init_item_data(&item);
    item.ItemTag = m.set.item;
    item.RevTag = m.set.rev;
    std::snprintf(item.RevID, sizeof item.RevID, "%s", old_rev);
    std::snprintf(item.OldItemID, sizeof item.OldItemID, "%s", old_id);
    std::snprintf(item.OldRevID, sizeof item.OldRevID, "%s", old_rev);
    return item;
  }
  void run_update(const Made &m, const char *old_id) {
    QOR_UPL_item_data_t item = line_of(m, old_id, "B");
    EXPECT_EQ(QOR_UPL_item_id_update(&item), 0);
    EXPECT_EQ(item.RevTag, m.set.rev); /* given back as it came */
    EXPECT_STREQ(item.OldRevID, "B");
  }
};

/* The item's own name follows its id only when it was the old id, the line
** has no name column and items may be updated; the objects named after
** the ids follow in every case, except the one alice may not write. */
TEST_F(IdChange, ItemNameAttachmentsViewsAndRevisionsFollowTheId) {
  struct Case {
    const char *old_id, *new_id;
    int name_column, update_items;
    bool renamed_by_hand;
    const char *item_name;
  } cases[] = {
      {"P100", "P200", 0, 1, false, "P200"},
      {"Q100", "Q200", 5, 1, false, "Q100"}, /* a name column: left alone */
      {"R100", "R200", 0, 0, false, "R100"}, /* UPDATE ITEMS off */
      {"S100", "S200", 0, 1, true, "Bracket"},
  };
  Made made[4];
  for (int i = 0; i < 4; i++) made[i] = make(cases[i].old_id);
  start();
  for (int i = 0; i < 4; i++) {
    const Case &c = cases[i];
    const Made &m = made[i];
    SCOPED_TRACE(c.old_id);
    if (c.renamed_by_hand) {
      ASSERT_EQ(AOM_refresh(m.set.item, TRUE), 0);
      ASSERT_EQ(WSOM_set_name(m.set.item, "Bracket"), 0);
      ASSERT_EQ(AOM_save(m.set.item), 0);
      ASSERT_EQ(AOM_refresh(m.set.item, FALSE), 0);
    }
    change_id(m.set.item, c.new_id);
    item_pos.Name = c.name_column;
    giUpdateItems = c.update_items;
    QOR_UPL_clear_line();
    *gpiLineErrorCount = 0;
    run_update(m, c.old_id);
    EXPECT_EQ(*gpiLineErrorCount, 0) << gpaszErrorMessages[0];
    const std::string to = c.new_id, from = c.old_id;
    EXPECT_EQ(name_of(m.set.item), c.item_name);
    EXPECT_EQ(name_of(m.item_doc), to + " notes");
    EXPECT_EQ(name_of(m.rev_doc), to + "/B-spec");
    EXPECT_EQ(name_of(m.foreign_doc), from + "/B-bob"); /* no write access */
    EXPECT_EQ(name_of(m.view.view), to);
    EXPECT_EQ(name_of(m.view.view_rev), to + "/B");
    EXPECT_EQ(name_of(m.set.rev), to); /* named after the old id, revisions may be updated */
    /* nothing is left locked: a change without the lock is refused */
    EXPECT_EQ(AOM_set_value_string(m.rev_doc, "object_desc", "x"), VM_not_locked);
  }
  item_pos.Name = 0;
}

/* A revision id change alone touches only the revision part; a later item
** id change writes the new separator in place of the one found. */
TEST_F(IdChange, RevisionIdChangeAndNewSeparator) {
  Made m = make("T100");
  start();
  ASSERT_EQ(AOM_refresh(m.set.rev, TRUE), 0);
  ASSERT_EQ(ITEM_set_rev_id(m.set.rev, "C"), 0);
  ASSERT_EQ(AOM_save(m.set.rev), 0);
  ASSERT_EQ(AOM_refresh(m.set.rev, FALSE), 0);
  QOR_UPL_item_data_t item = line_of(m, "T100", "B");
  EXPECT_EQ(QOR_UPL_rev_id_update(&item), 0);
  EXPECT_EQ(name_of(m.view.view_rev), "T100/C");
  EXPECT_EQ(name_of(m.rev_doc), "T100/C-spec");
  EXPECT_EQ(name_of(m.set.rev), "T100"); /* the item id is unchanged */
  EXPECT_EQ(*gpiLineErrorCount, 0);

  static char underscore[] = "_";
  gpszItemRevIdNewSeparator = underscore;
  change_id(m.set.item, "T200");
  QOR_UPL_item_data_t line = line_of(m, "T100", "C");
  EXPECT_EQ(QOR_UPL_item_id_update(&line), 0);
  EXPECT_EQ(name_of(m.rev_doc), "T200_C-spec");
  EXPECT_EQ(name_of(m.view.view_rev), "T200_C");
  EXPECT_EQ(name_of(m.view.view), "T200");
  EXPECT_EQ(*gpiLineErrorCount, 0);
  gpszItemRevIdNewSeparator = nullptr;
}

/* A rename that fails after the lock gives the lock back; an object the
** user may not write is refused at the lock. */
TEST_F(IdChange, AFailedRenameLeavesNoLock) {
  Made m = make("U100");
  start();
  EXPECT_NE(QOR_UPL_update_object_name(m.rev_doc, std::string(129, 'L').c_str()), 0);
  EXPECT_EQ(name_of(m.rev_doc), "U100/B-spec");
  EXPECT_EQ(AOM_set_value_string(m.rev_doc, "object_desc", "x"), VM_not_locked);
  int errors = *gpiLineErrorCount;
  EXPECT_GT(errors, 0);

  EXPECT_NE(QOR_UPL_update_object_name(m.foreign_doc, "U200/B-bob"), 0);
  EXPECT_EQ(name_of(m.foreign_doc), "U100/B-bob");
  EXPECT_GT(*gpiLineErrorCount, errors);
}

}  // namespace
