/*
** The store and run state of the object-details tests: an administrator's
** item and an ordinary user's item (each with revision and master forms),
** a dataset, a remote site, a unit, and output line 0 current as at the
** first data line of a run.
*/
#ifndef QOR_SET_DETAILS_FIXTURE_H
#define QOR_SET_DETAILS_FIXTURE_H

#include <cstdio>
#include <string>

#include "data_line.h"
#include "qor_data_upload.h"
#include "qor_lib_strings.h"
#include "qor_upl_bypass.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "store_fixture.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"

namespace qor_test {

class SetDetails : public BuilderStoreTest {
 protected:
  ItemSet admins;      /* "A-1", owned by admin (group dba) */
  ItemSet alices;      /* "B-1", owned by alice (group Engineering) */
  tag_t doc = NULLTAG; /* admin's dataset under admin's revision */

  void SetUp() override {
    store.user("alice", "Engineering", "Designer").site("Remote1", 101).unit("kg", "kilogram");
    admins = store.item("admin", "A-1", "A", "Admin part");
    alices = store.item("alice", "B-1", "A", "Alice part");
    doc = store.dataset("admin", "notes", "TextDoc", admins.rev);
    qor_data_upload_init();
    gpszDateInFormat = qor_strdup("%d-%b-%Y %H:%M");
    gpszVxDateFormat = qor_strdup("%d-%b-%Y %H:%M");
    QOR_UPL_set_output_line(0);
    data_line(10);
  }
  void TearDown() override {
    QOR_FREE(gpszDateInFormat);
    QOR_FREE(gpszVxDateFormat);
    giUpdateRemoteObjects = 0;
    giBypassRequired = 0;
  }

  /* The next data line with the cells given from column 1 on. */
  void data_line(int line_number, std::initializer_list<const char *> cells = {}) {
    start_data_line(line_number, cells);
  }
  /* The error messages of the current output line, one a line. */
  std::string errors() const { return line_error_messages(); }
  static size_t count_of(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
  }
  std::string column(int c) const { return gpszOutputColumns[c]; }

  /* Logs in; an administrator may switch the bypass on as the run does. */
  void login_as(const char *user, bool bypass = false) {
    ASSERT_EQ(store.login(user), 0);
    if (bypass) {
      ASSERT_EQ(ITK_set_bypass(TRUE), 0);
      giBypassRequired = 1;
    }
  }

  tag_t tag_of(tag_t object, const char *property) { return tag_value(object, property); }
  std::string text_of(tag_t object, const char *property) { return text_value(object, property); }
  tag_t find(const char *class_name, const char *attr, const char *value) {
    tag_t object = NULLTAG;
    EXPECT_EQ(VELMORA_find_object(class_name, attr, value, &object), 0);
    return object;
  }
  tag_t site() { return find("Site", "name", "Remote1"); }
  tag_t user(const char *id) { return find("User", "user_id", id); }
  tag_t group(const char *name) { return find("Group", "name", name); }

  /* Renames a locked object through the persistent-object layer. */
  int rename(tag_t object, const char *name) {
    tag_t attr = NULLTAG;
    EXPECT_EQ(POM_attr_id_of_attr("object_name", "WorkspaceObject", &attr), 0);
    return POM_set_attr_string(1, &object, attr, name);
  }
};

}  // namespace qor_test

#endif
