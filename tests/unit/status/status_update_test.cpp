/* UPDATE STATUS on an object that already carries statuses: each value on
** an object listing A, B and C, replacing that fails, keeping the latest
** status, and rewrites carried from one data line to the next. */
#include <cstring>
#include <string>
#include <vector>

#include "qor_data_upload.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_defaults.h"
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

const date_t kEarlier = {2025, 0, 1, 8, 0, 0};
const date_t kRelease = {2026, 3, 15, 12, 30, 0};

/* alice's item listing A, B and C (C the latest) with an earlier release
** date, and the run state of a first data line. */
class StatusUpdate : public qor_test::BuilderStoreTest {
 protected:
  qor_test::ItemSet part, admins;
  tag_t a = NULLTAG, b = NULLTAG, c = NULLTAG;
  QOR_STATUS_details_t details;
  QOR_STATUS_update_data_t update;

  void SetUp() override {
    store.user("alice", "Engineering", "Designer");
    part = store.item("alice", "P-1");
    admins = store.item("admin", "A-1");
    qor_data_upload_init();
    QOR_UPL_set_output_line(0);
    ASSERT_EQ(store.login("alice"), 0);
    QOR_STATUS_init_details(&details);
    QOR_STATUS_init_update_data(&update);
    update.psdDetails = &details;
    give_statuses(part.item);
  }
  void TearDown() override {
    QOR_STATUS_clear_details(&details);
    QOR_FREE(update.ptStatusList);
    QOR_FREE(update.pszActionMessage);
    QOR_STATUS_reset_run_state();
  }

  /* Fresh statuses A, B, C listed on the object, with the earlier date. */
  void give_statuses(tag_t object) {
    a = saved_status("A");
    b = saved_status("B");
    c = saved_status("C");
    list_statuses(object, {a, b, c});
    ASSERT_EQ(QOR_STATUS_set_object_release_date(object, kEarlier, nullptr), 0);
  }
  /* One line's request: the run's options and the object's statuses held
  ** in the record, as the release walk hands them over. */
  void request(tag_t object, const char *option, const char *old_name, const char *name) {
    QOR_FREE(details.Name);
    details.Name = qor_strdup(name);
    details.iSetName = !qor_is_empty(name);
    details.iSetReleaseDate = 1;
    details.ReleaseDate = kRelease;
    update.pszNewStatusName = name;
    update.pszUpdateStatusOption = option;
    update.pszOldStatusName = old_name;
    QOR_FREE(update.pszActionMessage);
    QOR_FREE(update.ptStatusList);
    update.iStatusCount = 0;
    ASSERT_EQ(QOR_STATUS_get_object_status(object, &update.iStatusCount, &update.ptStatusList), 0);
  }
  /* The list by where each status came from: a, b, c the first statuses,
  ** n a new one. */
  std::string origins(tag_t object) {
    std::string text;
    for (tag_t tag : qor_test::listed_tags(object))
      text += tag == a ? 'a' : tag == b ? 'b' : tag == c ? 'c' : 'n';
    return text;
  }
  /* Which of the first statuses still exist. */
  std::string surviving() {
    std::string text;
    for (auto [tag, letter] : {std::pair{a, 'a'}, {b, 'b'}, {c, 'c'}}) {
      logical valid = FALSE;
      EXPECT_EQ(POM_is_tag_valid(tag, &valid), 0);
      if (valid) text += letter;
    }
    return text;
  }
  std::string message() const {
    return update.pszActionMessage != nullptr ? update.pszActionMessage : "(none)";
  }
};

}  // namespace

TEST_F(StatusUpdate, EachValueOnAnObjectWithStatusesABC) {
  const struct {
    const char *option, *old_name, *name;
    const char *names;   /* the object's list afterwards */
    const char *origins; /* where each listed status came from */
    const char *message;
    const char *left; /* which of A, B, C still exist */
    int day;          /* the object's release date (1: the earlier one) */
  } cases[] = {
      {"OFF", nullptr, "N", "A,B,C", "abc", "(none)", "abc", 1},
      {"ADD", nullptr, "N", "A,B,C,N", "abcn", "N", "abc", 15},
      {"ADD", "C", "N", "A,B,C,N", "abcn", "N", "abc", 15},
      {"ADD", "B", "N", "A,B,C", "abc", "(none)", "abc", 1},
      {"ADD UNIQUE", nullptr, "N", "A,B,C,N", "abcn", "N", "abc", 15},
      {"ADD UNIQUE", nullptr, "B", "A,B,C", "abc", "(none)", "abc", 15},
      {"REPLACE ALL", nullptr, "N", "N", "n", "N", "", 15},
      {"LAST", nullptr, "N", "A,B,N", "abc", "N", "abc", 15},
      {"LAST", "C", "N", "A,B,N", "abc", "C -> N", "abc", 15},
      {"LAST", "B", "N", "A,B,C", "abc", "(none)", "abc", 1},
      {"UNRELEASE", nullptr, "N", "", "", "UNRELEASED", "", 0},
      {"BY NAME", "B", "N", "A,N,C", "abc", "B -> N", "abc", 1},
      {"BY NAME", "C", "N", "A,B,N", "abc", "C -> N", "abc", 15},
      {"BY NAME", nullptr, "N", "A,B,C", "abc", "(none)", "abc", 1},
      {"last", nullptr, "N", "A,B,C", "abc", "(none)", "abc", 1},
      {"REMOVE", nullptr, "N", "A,B,C", "abc", "(none)", "abc", 1},
  };
  for (const auto &k : cases) {
    std::string label =
        std::string(k.option) + " / " + (k.old_name ? k.old_name : "-") + " / " + k.name;
    QOR_STATUS_reset_run_state();
    give_statuses(part.item);
    request(part.item, k.option, k.old_name, k.name);
    EXPECT_EQ(QOR_STATUS_update_status_on_object(part.item, &update), 0) << label;
    ASSERT_EQ(store.login("alice"), 0); /* read back what the store holds */
    EXPECT_EQ(qor_test::listed_names(part.item), k.names) << label;
    EXPECT_EQ(origins(part.item), k.origins) << label;
    EXPECT_EQ(message(), k.message) << label;
    EXPECT_EQ(surviving(), k.left) << label;
    EXPECT_EQ(qor_test::release_day(part.item), k.day) << label;
  }
}

TEST_F(StatusUpdate, ReplacingThatFailsKeepsTheOldStatuses) {
  /* the new status cannot be stored */
  {
    qor_test::RefusedInserts refused(store.path);
    request(part.item, "REPLACE ALL", nullptr, "N");
    EXPECT_NE(QOR_STATUS_update_status_on_object(part.item, &update), 0);
  }
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(origins(part.item), "abc");
  EXPECT_EQ(surviving(), "abc");
  EXPECT_EQ(qor_test::release_day(part.item), 1);
  EXPECT_EQ(message(), "(none)");

  /* the new list cannot be written onto the administrator's item: the new
  ** status does not stay behind either */
  ASSERT_EQ(store.login("admin"), 0);
  give_statuses(admins.item);
  ASSERT_EQ(store.login("alice"), 0);
  request(admins.item, "REPLACE ALL", nullptr, "N");
  EXPECT_NE(QOR_STATUS_update_status_on_object(admins.item, &update), 0);
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(origins(admins.item), "abc");
  EXPECT_EQ(surviving(), "abc");
  tag_t left_behind = NULLTAG;
  ASSERT_EQ(VELMORA_find_object("ReleaseStatus", "name", "N", &left_behind), 0);
  EXPECT_EQ(left_behind, NULLTAG);
}

TEST_F(StatusUpdate, KeepLastKeepsTheLatestStatusAndNeverDeletesIt) {
  update.iKeepLastStatus = 1;
  request(part.item, "REPLACE ALL", nullptr, "N");
  ASSERT_EQ(QOR_STATUS_update_status_on_object(part.item, &update), 0);
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(origins(part.item), "cn");
  EXPECT_EQ(surviving(), "c");
  EXPECT_EQ(qor_test::release_day(part.item), 15);

  /* the only status stays, and so does the release date */
  list_statuses(part.item, {c});
  request(part.item, "UNRELEASE", nullptr, "N");
  ASSERT_EQ(QOR_STATUS_update_status_on_object(part.item, &update), 0);
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(origins(part.item), "c");
  EXPECT_EQ(surviving(), "c");
  EXPECT_EQ(qor_test::release_day(part.item), 15);
  EXPECT_EQ(message(), "UNRELEASED");
}

TEST_F(StatusUpdate, AStatusAnotherObjectListsIsNotDeleted) {
  list_statuses(part.rev, {b});
  request(part.item, "UNRELEASE", nullptr, "");
  ASSERT_EQ(QOR_STATUS_update_status_on_object(part.item, &update), 0);
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(qor_test::listed_names(part.item), "");
  EXPECT_EQ(surviving(), "b");
  EXPECT_EQ(qor_test::listed_names(part.rev), "B");
}

TEST_F(StatusUpdate, LastRewritesOnceAcrossLinesButRetriesAFailedRewrite) {
  /* a name longer than a status' name is refused: the rewrite fails */
  std::string too_long(40, 'X');
  request(part.item, "LAST", nullptr, too_long.c_str());
  details.iSetReleaseDate = 0;
  EXPECT_NE(QOR_STATUS_update_status_on_object(part.item, &update), 0);
  EXPECT_EQ(qor_test::listed_names(part.item), "A,B,C");

  /* the next line rewrites it */
  request(part.item, "LAST", nullptr, "N");
  ASSERT_EQ(QOR_STATUS_update_status_on_object(part.item, &update), 0);
  EXPECT_EQ(qor_test::listed_names(part.item), "A,B,N");
  EXPECT_EQ(message(), "N");

  /* and a later line reaching the same status leaves its name alone */
  request(part.item, "LAST", nullptr, "M");
  ASSERT_EQ(QOR_STATUS_update_status_on_object(part.item, &update), 0);
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(qor_test::listed_names(part.item), "A,B,N");
  EXPECT_EQ(origins(part.item), "abc");
  EXPECT_EQ(message(), "(none)");
}

TEST_F(StatusUpdate, ByNameRewritesAStatusOncePerRun) {
  /* the revision shares A, B and C with the item */
  list_statuses(part.rev, {a, b, c});
  request(part.item, "BY NAME", "*", "N");
  ASSERT_EQ(QOR_STATUS_update_status_on_object(part.item, &update), 0);
  EXPECT_EQ(qor_test::listed_names(part.item), "N,N,N");
  EXPECT_EQ(message(), "* -> N");
  EXPECT_EQ(update.iStatusCount, 3);

  request(part.rev, "BY NAME", "*", "M");
  ASSERT_EQ(QOR_STATUS_update_status_on_object(part.rev, &update), 0);
  ASSERT_EQ(store.login("alice"), 0);
  EXPECT_EQ(qor_test::listed_names(part.rev), "N,N,N");
  EXPECT_EQ(message(), "(none)");
}
