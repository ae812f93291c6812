/* Items found by key attributes and by key strings, and id changes of
** items and revisions, on a builder store. */
#include <string>
#include <vector>

#include "store_fixture.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/item.h"
#include "velmora/mem.h"

using qor_test::BuilderStoreTest;

namespace {

// The count starts at 0 and the pointer at null, so a refused call that leaves them alone still
// gives an empty vector. The status goes back separately, so callers can check both.
std::vector<tag_t> by_string(const char *keys, int *status) {
  int count = 0;
  tag_t *items = nullptr;
  *status = ITEM_find_items_by_string(keys, &count, &items);
  std::vector<tag_t> found(items, items + count);
  MEM_free(items);
  return found;
}

// Two items share the name "Bracket" and differ in type, the third is a "Plate": a search by name
// alone finds two, and object_type=Design narrows it to B200. SetUp leaves alice logged in for the
// tests.
class ItemKeys : public BuilderStoreTest {
 protected:
  qor_test::ItemSet part, design, other;
  void SetUp() override {
    store.user("alice", "Engineering", "Designer");
    part = store.item("alice", "A100", "A", "Bracket");
    design = store.item("alice", "B200", "A", "Bracket", "Design");
    other = store.item("alice", "C300", "A", "Plate");
    ASSERT_EQ(store.login("alice"), 0);
  }
};

TEST_F(ItemKeys, StringsAreSearchedByTheirPairsAndBadOnesRefused) {
  struct Case {
    const char *keys;
    int status;
    std::vector<tag_t> found;
  } cases[] = {
      {"item_id=A100", 0, {part.item}},
      {"item_id=a100", 0, {}}, /* compared exactly */
      {"object_name=Bracket", 0, {part.item, design.item}},
      {"object_name=Bracket,object_type=Design", 0, {design.item}},
      {"item_id=A100,object_type=Design", 0, {}},
      {"owning_group=Engineering,object_name=Plate", 0, {other.item}}, /* a reference by its name */
      {"object_desc=,item_id=C300", 0, {other.item}},                  /* empty matches empty */
      {"item_id=A100,nonsense=1", VM_no_such_attribute, {}},
      {"item_id", VM_invalid_argument, {}},
      {"=A100", VM_invalid_argument, {}},
      {"item_id=A100,", VM_invalid_argument, {}},
      {"item_id=A100,item_id=B200", VM_invalid_argument, {}},
      {"item_id=A100' OR 1=1 --", 0, {}}, /* a value is only ever compared */
  };
  // Vectors compare in order, so a search with two hits must give A100 before B200. The errors are
  // cleared per case so that a refused string leaves nothing on the stack for the next.
  for (const Case &c : cases) {
    int status = -1;
    EXPECT_EQ(by_string(c.keys, &status), c.found) << c.keys;
    EXPECT_EQ(status, c.status) << c.keys;
    EMH_clear_errors();
  }
}

TEST_F(ItemKeys, AttributeListsMatchLikeStrings) {
  const char *names[] = {"item_id", "object_type"};
  const char *values[] = {"B200", "Design"};
  int count = -1;
  tag_t *items = nullptr;
  ASSERT_EQ(ITEM_find_items_by_key_attributes(2, names, values, &count, &items), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(items[0], design.item);
  MEM_free(items);
  // The first name is good and the second is not, which must fail the whole call. count and items
  // still hold the result of the search before, so the checks below show that the refused call
  // resets both.
  const char *bad[] = {"item_id", "no_such"};
  EXPECT_EQ(ITEM_find_items_by_key_attributes(2, bad, values, &count, &items),
            VM_no_such_attribute);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(items, nullptr);
}

TEST_F(ItemKeys, IdChangesNeedALockAndAFreeIdAndLastAfterTheSave) {
  EXPECT_EQ(ITEM_set_id(part.item, "A101"), VM_not_locked);
  ASSERT_EQ(AOM_refresh(part.item, TRUE), 0);
  EXPECT_EQ(ITEM_set_id(part.item, "b200"), ITEM_duplicate_id); /* taken in another case */
  ASSERT_EQ(ITEM_set_id(part.item, "A101"), 0);
  ASSERT_EQ(ITEM_save_item(part.item), 0);
  ASSERT_EQ(AOM_refresh(part.item, FALSE), 0);
  tag_t found = NULLTAG;
  ASSERT_EQ(ITEM_find_item("A101", &found), 0);
  EXPECT_EQ(found, part.item);
  // found still holds part.item here, so the lookup itself must write NULLTAG; an id that is not
  // found gives status 0.
  ASSERT_EQ(ITEM_find_item("A100", &found), 0);
  EXPECT_EQ(found, NULLTAG);

  tag_t rev_b = NULLTAG;
  ASSERT_EQ(AOM_refresh(part.item, TRUE), 0);
  ASSERT_EQ(ITEM_create_rev(part.item, "B", &rev_b), 0);
  ASSERT_EQ(AOM_refresh(part.item, FALSE), 0);
  ASSERT_EQ(AOM_refresh(rev_b, TRUE), 0);
  // "A" is held by the revision the item was set up with, so this one cannot take it; "C" is free
  // in the item.
  EXPECT_EQ(ITEM_set_rev_id(rev_b, "A"), VM_duplicate_name);
  ASSERT_EQ(ITEM_set_rev_id(rev_b, "C"), 0);
  ASSERT_EQ(ITEM_save_rev(rev_b), 0);
  ASSERT_EQ(AOM_refresh(rev_b, FALSE), 0);
  char rev_id[ITEM_id_size_c + 1];
  ASSERT_EQ(ITEM_ask_rev_id(rev_b, rev_id), 0);
  EXPECT_STREQ(rev_id, "C");
}

/* A new revision stays locked for its creator; its master form is stored
** and given back, so that a long session does not hold every form. */
TEST_F(ItemKeys, ANewRevisionStaysLockedAndItsFormIsGivenBack) {
  ASSERT_EQ(AOM_refresh(part.item, TRUE), 0);
  tag_t rev_b = NULLTAG;
  ASSERT_EQ(ITEM_create_rev(part.item, "B", &rev_b), 0);
  int n = 0;
  tag_t *forms = nullptr;
  ASSERT_EQ(ITEM_list_attachs_of_type(rev_b, ITEM_item_master_atth, &n, &forms), 0);
  ASSERT_EQ(n, 1);
  // No AOM_refresh locks rev_b in this test, so its write succeeds because ITEM_create_rev left it
  // locked. The form, reached through that revision, refuses the same write.
  EXPECT_EQ(AOM_set_value_string(forms[0], "object_desc", "x"), VM_not_locked);
  EXPECT_EQ(AOM_set_value_string(rev_b, "object_desc", "x"), 0);
  MEM_free(forms);
}

}  // namespace
