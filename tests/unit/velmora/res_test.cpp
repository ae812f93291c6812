/* Reservations of the substitute: who may check an object out, in, or
** cancel, what a check-out records, the sequences a revision's check-in
** leaves, who may make an older sequence immune, and the type-list match
** of the check-out filter. */
#include <string>

#include "store_fixture.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace {

using qor_test::BuilderStoreTest;

class Reservations : public BuilderStoreTest {
 protected:
  qor_test::ItemSet alices;
  tag_t doc = NULLTAG;
  void SetUp() override {
    store.user("alice", "Engineering", "Designer")
        .user("bob", "Engineering")
        .user("carol", "Sales");
    store.site("Remote1", 101);
    alices = store.item("alice", "B-1");
    doc = store.dataset("alice", "notes", "TextDoc", alices.rev);
  }
  std::string holder(tag_t object) { return qor_test::reservation_holder(object); }
  int sequence(tag_t rev) {
    int value = -1;
    EXPECT_EQ(AOM_ask_value_int(rev, "sequence_id", &value), 0);
    return value;
  }
};

/* Each case: who holds the object first (or nobody), who acts, the action,
** the status class expected and who holds it afterwards. */
TEST_F(Reservations, WhoMayCheckOutCheckInAndCancel) {
  enum Action { OUT, IN, CANCEL };
  struct Case {
    const char *before, *actor;
    Action action;
    bool ok;
    const char *after;
  } cases[] = {
      {"", "alice", OUT, true, "alice"},     {"", "bob", OUT, true, "bob"},  // bob: owning group
      {"", "carol", OUT, false, ""},                                         // no write access
      {"alice", "bob", OUT, false, "alice"}, {"alice", "alice", OUT, false, "alice"},
      {"alice", "alice", IN, true, ""},      {"alice", "bob", IN, false, "alice"},
      {"alice", "admin", IN, true, ""},      {"", "alice", IN, false, ""},
      {"alice", "alice", CANCEL, true, ""},  {"alice", "bob", CANCEL, false, "alice"},
      {"", "alice", CANCEL, false, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.before) + " then " + c.actor + " action " +
                 std::to_string(c.action));
    if (*c.before) {
      ASSERT_EQ(store.login(c.before), 0);
      ASSERT_EQ(RES_checkout(doc, "why", "CR-1", "", RES_EXCLUSIVE_RESERVE), 0);
    }
    ASSERT_EQ(store.login(c.actor), 0);
    int status = c.action == OUT  ? RES_checkout(doc, "why", "", "", RES_EXCLUSIVE_RESERVE)
                 : c.action == IN ? RES_checkin(doc)
                                  : RES_cancel_checkout(doc, TRUE);
    EXPECT_EQ(status == 0, c.ok) << status;
    EXPECT_EQ(holder(doc), c.after);
    logical out = FALSE;
    EXPECT_EQ(RES_is_checked_out(doc, &out), 0);
    EXPECT_EQ(out != 0, *c.after != '\0');
    /* Back to nobody for the next case. */
    ASSERT_EQ(store.login("admin"), 0);
    if (out) {
      ASSERT_EQ(RES_cancel_checkout(doc, TRUE), 0);
    }
  }
}

/* An object checked out by alice takes no lock for change and no save in
** another user's session, an administrator's included, through either
** layer; alice's own session locks and saves it, and after her check-in
** the others may again. */
TEST_F(Reservations, ACheckedOutObjectRefusesOtherUsersLocksAndSaves) {
  ASSERT_EQ(store.login("alice"), 0);
  for (tag_t object : {alices.item, alices.item_master})
    ASSERT_EQ(RES_checkout(object, "why", "", "", RES_EXCLUSIVE_RESERVE), 0);
  for (const char *other : {"bob", "admin"}) {
    SCOPED_TRACE(other);
    ASSERT_EQ(store.login(other), 0);
    EXPECT_EQ(AOM_refresh(alices.item_master, TRUE), VM_reserved_by_other);
    EXPECT_EQ(AOM_lock(alices.item_master), VM_reserved_by_other);
    EXPECT_EQ(POM_refresh_instances_any_class(1, &alices.item_master, POM_modify_lock),
              VM_reserved_by_other);
    EXPECT_EQ(AOM_save(alices.item_master), VM_reserved_by_other);
    EXPECT_EQ(POM_save_instances(1, &alices.item_master, FALSE), VM_reserved_by_other);
    EXPECT_EQ(ITEM_save_item(alices.item), VM_reserved_by_other);
    EXPECT_EQ(AOM_refresh(alices.item_master, FALSE), 0); /* reading stays open */
  }
  ASSERT_EQ(store.login("alice"), 0);
  ASSERT_EQ(AOM_refresh(alices.item_master, TRUE), 0);
  ASSERT_EQ(AOM_set_value_string(alices.item_master, "object_desc", "alice's"), 0);
  EXPECT_EQ(AOM_save(alices.item_master), 0);
  EXPECT_EQ(AOM_refresh(alices.item_master, FALSE), 0);
  ASSERT_EQ(RES_checkin(alices.item_master), 0);
  ASSERT_EQ(store.login("bob"), 0);
  EXPECT_EQ(AOM_refresh(alices.item_master, TRUE), 0);
  EXPECT_EQ(qor_test::text_value(alices.item_master, "object_desc"), "alice's");
}

TEST_F(Reservations, CheckOutRecordsReasonIdGroupAndRefusesRemoteAndOverlongIds) {
  ASSERT_EQ(store.login("bob"), 0);
  ASSERT_EQ(RES_checkout(alices.item, "for the review", "CR-7", "", RES_EXCLUSIVE_RESERVE), 0);
  tag_t res = NULLTAG, group = NULLTAG;
  ASSERT_EQ(RES_ask_reservation_object(alices.item, &res), 0);
  ASSERT_NE(res, NULLTAG);
  char id[RES_change_id_size_c + 1], reason[RES_reason_size_c + 1], name[SA_group_name_size_c + 1];
  date_t when = {};
  EXPECT_EQ(RES_ask_change_id(res, id), 0);
  EXPECT_STREQ(id, "CR-7");
  EXPECT_EQ(RES_ask_reason(res, reason), 0);
  EXPECT_STREQ(reason, "for the review");
  EXPECT_EQ(RES_ask_group(res, &group), 0);
  EXPECT_EQ(SA_ask_group_name(group, name), 0);
  EXPECT_STREQ(name, "Engineering");
  EXPECT_EQ(RES_ask_reservation_date(res, &when), 0);
  EXPECT_GT(when.year, 2000);

  EXPECT_NE(RES_checkout(alices.rev, "r", std::string(33, 'x').c_str(), "", RES_EXCLUSIVE_RESERVE),
            0);
  EXPECT_EQ(RES_checkout(alices.rev, "r", std::string(32, 'x').c_str(), "", RES_EXCLUSIVE_RESERVE),
            0);
  store.owning_site(doc, "Remote1");
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(RES_checkout(doc, "r", "", "", RES_EXCLUSIVE_RESERVE), AOM_object_at_other_site);
}

TEST_F(Reservations, RevisionCheckInKeepsTheOlderSequence) {
  ASSERT_EQ(store.login("alice"), 0);
  for (int cycle = 0; cycle < 2; cycle++) {
    ASSERT_EQ(RES_checkout(alices.rev, "r", "", "", RES_EXCLUSIVE_RESERVE), 0);
    ASSERT_EQ(RES_checkin(alices.rev), 0);
  }
  EXPECT_EQ(sequence(alices.rev), 3);
  /* The held revision is still the item's latest. */
  tag_t found = NULLTAG;
  ASSERT_EQ(ITEM_ask_latest_rev(alices.item, &found), 0);
  EXPECT_EQ(found, alices.rev);
  /* A check-out that is cancelled leaves the sequence alone. */
  ASSERT_EQ(RES_checkout(alices.rev, "r", "", "", RES_EXCLUSIVE_RESERVE), 0);
  ASSERT_EQ(RES_cancel_checkout(alices.rev, TRUE), 0);
  EXPECT_EQ(sequence(alices.rev), 3);
}

/* Two cycles leave sequences 1 and 2 behind revision A at 3. Each case in
** turn: who acts on which sequence, and the status expected. */
TEST_F(Reservations, OlderSequencesAreMadeImmuneOnceByWhoMayWriteThem) {
  ASSERT_EQ(store.login("alice"), 0);
  for (int cycle = 0; cycle < 2; cycle++) {
    ASSERT_EQ(RES_checkout(alices.rev, "r", "", "", RES_EXCLUSIVE_RESERVE), 0);
    ASSERT_EQ(RES_checkin(alices.rev), 0);
  }
  /* The item's revision objects, every sequence, by their sequence id. */
  tag_t seq[4] = {NULLTAG, NULLTAG, NULLTAG, NULLTAG}, rev_class = NULLTAG, item_attr = NULLTAG;
  tag_t item_value = alices.item, enquiry = NULLTAG, *found = nullptr;
  int n = 0;
  ASSERT_EQ(POM_class_id_of_class("ItemRevision", &rev_class), 0);
  ASSERT_EQ(POM_attr_id_of_attr("items_tag", "ItemRevision", &item_attr), 0);
  ASSERT_EQ(POM_create_enquiry_on_tag(rev_class, item_attr, POM_is_equal_to, &item_value, &enquiry),
            0);
  ASSERT_EQ(POM_execute_enquiry(enquiry, &n, &found), 0);
  ASSERT_EQ(n, 3);
  for (int i = 0; i < n; i++) {
    int id = sequence(found[i]);
    ASSERT_TRUE(id >= 1 && id <= 3) << id;
    seq[id] = found[i];
  }
  MEM_free(found);
  EXPECT_EQ(seq[3], alices.rev);
  store.owning_site(seq[2], "Remote1");
  struct Case {
    const char *actor;
    int sequence, status;
  } cases[] = {
      {"alice", 3, VM_invalid_argument},                     /* the current sequence */
      {"carol", 1, VM_no_privilege},                         /* no write access */
      {"alice", 2, AOM_object_at_other_site}, {"bob", 1, 0}, /* the owning group */
      {"alice", 1, RES_already_immune},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.actor) + " on " + std::to_string(c.sequence));
    ASSERT_EQ(store.login(c.actor), 0);
    EXPECT_EQ(ITEM_rev_sequence_make_immune(seq[c.sequence]), c.status);
  }
  ASSERT_EQ(store.login("alice"), 0);
  logical immune[4] = {FALSE, FALSE, FALSE, FALSE};
  for (int id = 1; id <= 3; id++)
    EXPECT_EQ(AOM_ask_value_logical(seq[id], "sequence_immune", &immune[id]), 0);
  EXPECT_TRUE(immune[1]);
  EXPECT_FALSE(immune[2]);
  EXPECT_FALSE(immune[3]);
  EXPECT_EQ(sequence(seq[1]), 1);
  EXPECT_EQ(holder(seq[1]), ""); /* no lock or reservation left behind */
}

TEST_F(Reservations, TypeListMatchesTypeClassOrAncestor) {
  ASSERT_EQ(store.login("alice"), 0);
  struct Case {
    tag_t object;
    const char *list;
    int match;
  } cases[] = {
      {doc, "Dataset", 1},         {doc, "TextDoc", 1},   {doc, " Form , TextDoc ", 1},
      {doc, "WorkspaceObject", 1}, {doc, "Item,Form", 0}, {alices.item, "Dataset,Item", 1},
      {alices.rev, "Item", 0},     {alices.rev, "", 0},   {alices.item, "Text", 0},
  };
  for (const Case &c : cases) {
    int match = 7;
    EXPECT_EQ(EPM__obj_check_type(c.object, c.list, &match), 0) << c.list;
    EXPECT_EQ(match, c.match) << c.list;
  }
  int match = 7;
  EXPECT_NE(EPM__obj_check_type(NULLTAG, "Item", &match), 0);
  EXPECT_EQ(match, 0);
}

}  // namespace
