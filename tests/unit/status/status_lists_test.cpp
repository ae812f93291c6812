/* Status creation, status lists on objects, deleting statuses and an
** object's release date. */
#include <cstring>
#include <string>
#include <vector>

#include "qor_data_upload.h"
#include "qor_lib_strings.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "status_fixture.h"
#include "store_fixture.h"
#include "velmora/admin.h"

using qor_test::attr_of;
using qor_test::list_statuses;
using qor_test::saved_status;
using qor_test::status_names;

namespace {

// Months count from 0 here, so 3 is April. The tests compare only the day and the year: 15 and
// 2026 mean this date was written, and a day of 0 means no release date.
const date_t kRelease = {2026, 3, 15, 12, 30, 0};

/* Items of the administrator and of alice, statuses A, B, C and AB of
** alice's, and the run state of a first data line. */
class StatusLists : public qor_test::BuilderStoreTest {
 protected:
  qor_test::ItemSet admins, alices;
  tag_t a = NULLTAG, b = NULLTAG, c = NULLTAG, ab = NULLTAG;
  QOR_STATUS_details_t details;
  // The record owns ptStatusList and pszActionMessage, which TearDown frees. The new status name
  // and the parent list are only borrowed from the test.
  QOR_STATUS_update_data_t update;

  void SetUp() override {
    store.user("alice", "Engineering", "Designer").site("Remote1", 101);
    admins = store.item("admin", "A-1");
    alices = store.item("alice", "B-1");
    qor_data_upload_init();
    QOR_UPL_set_output_line(0);
    // The statuses below are saved in this session and so belong to alice. The failure cases rely
    // on this login too, as it may write alices but not admins.
    ASSERT_EQ(store.login("alice"), 0);
    a = saved_status("A");
    b = saved_status("B");
    c = saved_status("C");
    ab = saved_status("AB");
    QOR_STATUS_init_details(&details);
    QOR_STATUS_init_update_data(&update);
    update.psdDetails = &details;
  }
  void TearDown() override {
    QOR_STATUS_clear_details(&details);
    QOR_FREE(update.ptStatusList);
    QOR_FREE(update.pszActionMessage);
    // A global option that one test switches on; left set, it would carry over into later tests.
    giUpdateRemoteObjects = 0;
  }

  /* A release request for the name, as the hand-off makes it. */
  void request(const char *name) {
    QOR_FREE(details.Name);
    details.Name = qor_strdup(name);
    // An empty name counts as no name given, so the flag is 0 for "" and 1 for "N".
    details.iSetName = !qor_is_empty(name);
    details.ReleaseDate = kRelease;
    // Only the pointer is kept, so the caller's string must outlive the calls that use the record.
    update.pszNewStatusName = name;
  }
  // Gives the names in list order, joined by commas, such as "A,B", so one comparison checks both
  // content and order. The array handed back is freed here.
  std::string listed(tag_t object) {
    int n = 0;
    tag_t *statuses = nullptr;
    EXPECT_EQ(QOR_STATUS_get_object_status(object, &n, &statuses), 0);
    std::string names = status_names(n, statuses);
    MEM_free(statuses);
    return names;
  }
  // A status has a date_released of its own, so reading one needs "ReleaseStatus" as the class;
  // the default reads the date of the object that lists it.
  date_t released(tag_t object, const char *class_name = "WorkspaceObject") {
    date_t date = null_date;
    logical is_null = FALSE, is_empty = FALSE;
    EXPECT_EQ(
        POM_ask_attr_date(object, attr_of("date_released", class_name), &date, &is_null, &is_empty),
        0);
    return date;
  }
  // The list is copied into toolkit memory because it is later released with QOR_FREE, which must
  // not be given a vector's storage. An empty list leaves the count at 0 and allocates nothing.
  void hold(const std::vector<tag_t> &statuses) {
    QOR_FREE(update.ptStatusList);
    update.iStatusCount = (int)statuses.size();
    if (statuses.empty()) return;
    update.ptStatusList = static_cast<tag_t *>(MEM_alloc((int)(sizeof(tag_t) * statuses.size())));
    std::memcpy(update.ptStatusList, statuses.data(), sizeof(tag_t) * statuses.size());
  }
};

}  // namespace

TEST_F(StatusLists, AnObjectWithoutStatusesGetsOneNewStatusWithItsReleaseDate) {
  request("Released");
  ASSERT_EQ(QOR_STATUS_create_status_on_object(alices.rev, &update), 0);
  EXPECT_EQ(listed(alices.rev), "Released");
  EXPECT_EQ(released(alices.rev).day, 15);
  EXPECT_STREQ(update.pszActionMessage, "Released");
  ASSERT_EQ(update.iStatusCount, 1);
  EXPECT_EQ(update.ptStatusList[0], update.tNewStatus);
  EXPECT_EQ(details.iSetAll, 1);
  EXPECT_EQ(released(update.tNewStatus, "ReleaseStatus").year,
            2026); /* the status' own release date */
  int lock = -1;
  ASSERT_EQ(POM_ask_instance_lock(alices.rev, &lock), 0);
  EXPECT_EQ(lock, POM_no_lock);
}

// Each case gives the object and the record the same held statuses, then expects the stored list
// and the record's list to agree. With parents C and A, the held A,B,C,AB becomes "C,A": the
// parents replace the list in their own order and no N is created, though the message is still N.
TEST_F(StatusLists, StatusListsWrittenByCase) {
  const struct {
    const char *label;
    std::vector<tag_t> held, parents;
    int use_parent;
    const char *name;
    const char *written;
    const char *message;
  } cases[] = {
      {"added after the object's statuses", {a, b}, {}, 0, "N", "A,B,N", "N"},
      {"parent statuses, exactly", {a, b, c, ab}, {c, a}, 1, "N", "C,A", "N"},
      {"parent statuses with an empty name", {a, b, c, ab}, {b}, 1, "", "B", ""},
      {"no parent statuses held", {}, {}, 1, "N", "N", "N"},
      {"parents held but the option off", {a}, {c}, 0, "N", "A,N", "N"},
      {"an empty name without parents", {a, b}, {}, 0, "", "A,B", nullptr},
  };
  for (const auto &k : cases) {
    list_statuses(alices.item, k.held);
    request(k.name);
    hold(k.held);
    update.iUseParentStatus = k.use_parent;
    update.iParentStatusCount = (int)k.parents.size();
    update.ptParentStatusList = const_cast<tag_t *>(k.parents.data());
    // Dropped before each call, so that the null expected by the last case cannot be hidden by an
    // earlier case's message.
    QOR_FREE(update.pszActionMessage);
    ASSERT_EQ(QOR_STATUS_create_status_on_object(alices.item, &update), 0) << k.label;
    EXPECT_EQ(listed(alices.item), k.written) << k.label;
    EXPECT_EQ(status_names(update.iStatusCount, update.ptStatusList), k.written) << k.label;
    if (k.message == nullptr) {
      EXPECT_EQ(update.pszActionMessage, nullptr) << k.label;
    } else {
      EXPECT_STREQ(update.pszActionMessage, k.message) << k.label;
    }
  }
  // The pointer leads into the local cases table, so it is cleared before that goes out of scope.
  update.ptParentStatusList = nullptr;
}

TEST_F(StatusLists, AFailedAttachIsReturnedAndSetsNoActionMessage) {
  request("N");
  /* alice may not write the administrator's item */
  EXPECT_NE(QOR_STATUS_create_status_on_object(admins.item, &update), 0);
  EXPECT_EQ(update.pszActionMessage, nullptr);
  EXPECT_EQ(listed(admins.item), "");
  EXPECT_NE(QOR_STATUS_attach_status_list_to_object(admins.item, 1, &a, kRelease), 0);
  EXPECT_GT(giErrorCount, 0);
}

TEST_F(StatusLists, ARemoteFormKeepsItsOwningSiteWhenItsListIsWritten) {
  store.owning_site(admins.item_master, "Remote1");
  ASSERT_EQ(store.login("admin"), 0);
  tag_t status = saved_status("F");
  giUpdateRemoteObjects = 1;
  ASSERT_EQ(QOR_STATUS_attach_status_list_to_object(admins.item_master, 1, &status, kRelease), 0);
  tag_t site = NULLTAG, owning = NULLTAG;
  ASSERT_EQ(VELMORA_find_object("Site", "name", "Remote1", &site), 0);
  // The new login makes the reads below show what was stored, not what the session still holds.
  ASSERT_EQ(store.login("admin"), 0);
  EXPECT_EQ(listed(admins.item_master), "F");
  logical is_null = FALSE, is_empty = FALSE;
  ASSERT_EQ(POM_ask_attr_tag(admins.item_master, attr_of("owning_site", "POM_object"), &owning,
                             &is_null, &is_empty),
            0);
  EXPECT_EQ(owning, site);
}

TEST_F(StatusLists, LeadingStatusesAreTakenOffAndDeletedUnlessStillListed) {
  // A goes on both the item and the revision, so taking it off the item still leaves it listed
  // once.
  list_statuses(alices.item, {a, b, c, ab});
  list_statuses(alices.rev, {a});
  ASSERT_EQ(QOR_STATUS_dettach_status_list_from_object(alices.item, 0), 0);
  EXPECT_EQ(listed(alices.item), "A,B,C,AB");
  // The count takes from the front: 2 off A,B,C,AB leaves C,AB, while the 0 above changed nothing.
  ASSERT_EQ(QOR_STATUS_dettach_status_list_from_object(alices.item, 2), 0);
  EXPECT_EQ(listed(alices.item), "C,AB");
  int lock = -1;
  ASSERT_EQ(POM_ask_instance_lock(alices.item, &lock), 0);
  EXPECT_EQ(lock, POM_no_lock);

  EXPECT_EQ(QOR_STATUS_delete_status_list(0, nullptr), 0);
  tag_t taken_off[] = {a, b};
  /* A is still listed by the revision: the deletion is refused, silently */
  EXPECT_EQ(QOR_STATUS_delete_status_list(2, taken_off), 0);
  int n_errors = -1;
  int *severities = nullptr, *codes = nullptr;
  char **texts = nullptr; /* the toolkit's own */
  ASSERT_EQ(EMH_ask_errors(&n_errors, &severities, &codes, &texts), 0);
  EXPECT_EQ(n_errors, 0);
  logical valid = FALSE;
  ASSERT_EQ(POM_is_tag_valid(b, &valid), 0);
  // B is listed nowhere, yet it survives because it was passed together with A: one refused status
  // keeps the whole batch. Passed alone below, it is deleted.
  EXPECT_TRUE(valid);
  EXPECT_EQ(QOR_STATUS_delete_status_list(1, &b), 0);
  ASSERT_EQ(POM_is_tag_valid(b, &valid), 0);
  EXPECT_FALSE(valid);
}

// The cases run in order on one object, so CLEAR has a date to remove and the next case starts
// without one. Only the upper-case word clears; "clear" still ends with day 15.
TEST_F(StatusLists, AnObjectsReleaseDateIsWrittenOrClearedInOneLockAndSave) {
  const struct {
    const char *text;
    int day;
  } cases[] = {{nullptr, 15}, {"CLEAR", 0}, {"15-Apr-2026", 15}, {"clear", 15}};
  for (const auto &k : cases) {
    ASSERT_EQ(QOR_STATUS_set_object_release_date(alices.rev, kRelease, k.text), 0);
    ASSERT_EQ(store.login("alice"), 0); /* what the store holds */
    EXPECT_EQ(released(alices.rev).day, k.day) << (k.text != nullptr ? k.text : "null");
  }
  /* an object the user may not lock: nothing written, the lock's failure */
  EXPECT_NE(QOR_STATUS_set_object_release_date(admins.rev, kRelease, nullptr), 0);
  EXPECT_EQ(released(admins.rev).day, 0);
}
