/*
** A store holding an item whose release statuses are A, B, C and AB, in
** that order (AB the latest), for the tests of the release-status engine.
*/
#ifndef QOR_STATUS_FIXTURE_H
#define QOR_STATUS_FIXTURE_H

#include <string>
#include <vector>

#include "qor_upl_status_functions.h"
#include "velmora_fixture.h"

namespace qor_test {

/* A saved release status with the name and no effectivity. */
inline tag_t saved_status(const char *name) {
  tag_t status_class = NULLTAG, status = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class("ReleaseStatus", &status_class), 0);
  EXPECT_EQ(POM_create_instance(status_class, &status), 0);
  EXPECT_EQ(POM_set_attr_string(1, &status, attr_of("name", "ReleaseStatus"), name), 0);
  for (const char *unit : {"start_serial_number", "end_serial_number"})
    EXPECT_EQ(POM_set_attr_int(1, &status, attr_of(unit, "ReleaseStatus"), -1), 0);
  EXPECT_EQ(AOM_save(status), 0);
  EXPECT_EQ(AOM_refresh(status, FALSE), 0);
  return status;
}

/* Makes the object list exactly these statuses, saved. */
inline void list_statuses(tag_t object, const std::vector<tag_t> &statuses) {
  EXPECT_EQ(AOM_refresh(object, TRUE), 0);
  EXPECT_EQ(POM_set_attr_tags(1, &object, attr_of("release_status_list", "WorkspaceObject"), 0,
                              (int)statuses.size(), statuses.data()),
            0);
  EXPECT_EQ(AOM_save(object), 0);
  EXPECT_EQ(AOM_refresh(object, FALSE), 0);
}

/* The names of statuses, joined by ","; "-" for a name that cannot be read. */
inline std::string status_names(int n, const tag_t *statuses) {
  std::string names;
  for (int i = 0; i < n; i++) {
    char *name = nullptr;
    logical is_null = FALSE, is_empty = FALSE;
    int failed = POM_ask_attr_string(statuses[i], attr_of("name", "ReleaseStatus"), &name, &is_null,
                                     &is_empty);
    names += (i > 0 ? "," : "") + std::string(failed == 0 && name != nullptr ? name : "-");
    MEM_free(name);
  }
  return names;
}

/* A status' name as the engine reads it; "-" when none was read. */
inline std::string status_name(tag_t status) {
  char *name = nullptr;
  EXPECT_EQ(QOR_STATUS_ask_status_name(status, &name), 0);
  std::string text = name != nullptr ? name : "-";
  MEM_free(name);
  return text;
}

/* The statuses an object lists, as the engine reads them. */
inline std::vector<tag_t> listed_tags(tag_t object) {
  int n = 0;
  tag_t *statuses = nullptr;
  EXPECT_EQ(QOR_STATUS_get_object_status(object, &n, &statuses), 0);
  std::vector<tag_t> tags(statuses, statuses + n);
  MEM_free(statuses);
  return tags;
}

/* Their names, joined by ",". */
inline std::string listed_names(tag_t object) {
  std::vector<tag_t> tags = listed_tags(object);
  return status_names((int)tags.size(), tags.data());
}

/* The day of an object's release date; 0 for none. */
inline int release_day(tag_t object) {
  date_t date = {};
  logical is_null = FALSE, is_empty = FALSE;
  EXPECT_EQ(POM_ask_attr_date(object, attr_of("date_released", "WorkspaceObject"), &date, &is_null,
                              &is_empty),
            0);
  return date.day;
}

class StatusStore : public StoreFixture {
 protected:
  tag_t item = NULLTAG, bare_item = NULLTAG;
  tag_t status_a = NULLTAG, status_b = NULLTAG, status_c = NULLTAG, status_ab = NULLTAG;

  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(login(), 0);
    QOR_STATUS_reset_run_state(); /* each test is a run of its own */
    item = saved_item("S-1");
    bare_item = saved_item("S-2");
    ASSERT_EQ(AOM_refresh(item, FALSE), 0);
    ASSERT_EQ(AOM_refresh(bare_item, FALSE), 0);
    status_a = saved_status("A");
    status_b = saved_status("B");
    status_c = saved_status("C");
    status_ab = saved_status("AB");
    list_statuses(item, {status_a, status_b, status_c, status_ab});
  }
};

}  // namespace qor_test

#endif
