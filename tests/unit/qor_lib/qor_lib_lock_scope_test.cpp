/* The lock scope against a builder store: what it gives back on every way
** out of a block. */
#include "qor_lib_lock_scope.h"

#include <string>

#include "qor_trace.h"
#include "store_fixture.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace {

class LockScopeTest : public qor_test::BuilderStoreTest {
 protected:
  qor_test::ItemSet part;
  tag_t site = NULLTAG;

  void SetUp() override {
    store.site("Remote1", 101);
    part = store.item("admin", "1000", "A", "Bracket");
    store.owning_site(part.item, "Remote1");
    ASSERT_EQ(store.login("admin"), 0);
    site = owning_site(part.item);
    ASSERT_NE(site, NULLTAG);
  }

  tag_t owning_site(tag_t object) {
    tag_t value = NULLTAG;
    EXPECT_EQ(AOM_ask_value_tag(object, "owning_site", &value), 0);
    return value;
  }

  std::string name_of(tag_t object) {
    char *value = nullptr;
    EXPECT_EQ(AOM_ask_value_string(object, "object_name", &value), 0);
    std::string text = value != nullptr ? value : "";
    MEM_free(value);
    return text;
  }

  int lock_of(tag_t object) {
    int lock = -1;
    EXPECT_EQ(POM_ask_instance_lock(object, &lock), 0);
    return lock;
  }

  /* Blanks the site, locks through the persistent-object layer, renames
  ** the item and leaves the block by the chosen way: 0 through the end, 1 an
  ** early return, 2 after a save that handed the site back. */
  void update(int way) {
    QOR_lock_scope_t lock(part.item);
    ASSERT_EQ(POM_set_instance_location(part.item, NULLTAG), 0);
    lock.tSite = site;
    ASSERT_EQ(POM_refresh_instances_any_class(1, &part.item, POM_modify_lock), 0);
    lock.lLocked = TRUE;
    tag_t name_attr = NULLTAG;
    ASSERT_EQ(POM_attr_id_of_attr("object_name", "WorkspaceObject", &name_attr), 0);
    ASSERT_EQ(POM_set_attr_string(1, &part.item, name_attr, "Changed"), 0);
    if (way == 1) return;
    if (way == 2) {
      ASSERT_EQ(POM_save_instances(1, &part.item, FALSE), 0);
      ASSERT_EQ(POM_set_instance_location(part.item, lock.tSite), 0);
      lock.tSite = NULLTAG;
    }
  }
};

TEST_F(LockScopeTest, SiteAndLockComeBackOnEveryWayOut) {
  struct Case {
    int way;
    const char *name_after;
  } cases[] = {
      {0, "Bracket"}, /* left unsaved: the change is thrown away */
      {1, "Bracket"},
      {2, "Changed"},
  };
  for (const Case &c : cases) {
    update(c.way);
    EXPECT_EQ(owning_site(part.item), site) << c.way;
    EXPECT_EQ(lock_of(part.item), POM_no_lock) << c.way;
    EXPECT_EQ(name_of(part.item), c.name_after) << c.way;
    store.login("admin"); /* a new session reads what was stored */
    EXPECT_EQ(owning_site(part.item), site) << c.way;
    EXPECT_EQ(name_of(part.item), c.name_after) << c.way;
  }
}

TEST_F(LockScopeTest, ALockTheCallerHeldStaysAndReleaseRunsOnce) {
  ASSERT_EQ(POM_refresh_instances_any_class(1, &part.item, POM_modify_lock), 0);
  { QOR_lock_scope_t lock(part.item); /* lLocked stays false: the caller's lock */ }
  EXPECT_EQ(lock_of(part.item), POM_modify_lock);

  giLastRetCode = 4711;
  QOR_lock_scope_t lock(part.item);
  lock.lLocked = TRUE;
  EXPECT_EQ(lock.release(), 0);
  EXPECT_EQ(lock_of(part.item), POM_no_lock);
  EXPECT_EQ(giLastRetCode, 4711);
  EXPECT_FALSE(lock.lLocked);
  EXPECT_EQ(lock.release(), 0); /* nothing held any more */
}

/* A put-back refused by the platform (an ordinary user may not move an
** object between sites) is the result of release(), and the unlock runs
** all the same. */
TEST(LockScopeOfAnOrdinaryUser, AFailedPutBackIsTheResult) {
  qor_test::TempDir dir;
  qor_test::StoreBuilder store(dir);
  store.user("alice", "Engineering").site("Remote1", 101);
  qor_test::ItemSet part = store.item("alice", "1000");
  ASSERT_EQ(store.login("alice"), 0);
  ASSERT_EQ(AOM_refresh(part.item, TRUE), 0);
  tag_t site = NULLTAG;
  ASSERT_EQ(VELMORA_find_object("Site", "name", "Remote1", &site), 0);
  QOR_lock_scope_t lock(part.item);
  lock.lLocked = TRUE;
  lock.tSite = site;
  EXPECT_NE(lock.release(), 0);
  int n = 0, *severities = nullptr, *codes = nullptr;
  char **texts = nullptr;
  EMH_ask_errors(&n, &severities, &codes, &texts);
  EXPECT_EQ(n, 0); /* traced, not left on the stack */
  int held = -1;
  ASSERT_EQ(POM_ask_instance_lock(part.item, &held), 0);
  EXPECT_EQ(held, POM_no_lock);
}

}  // namespace
