/*
** The store and run state of the relations tests: alice (Engineering) and
** bob (Purchasing) with an item each, a remote site, the run's defaults and
** the relation settings completed as at the header, and output line 0
** current as at a data line. Folders are made by their owner.
*/
#ifndef QOR_RELATIONS_FIXTURE_H
#define QOR_RELATIONS_FIXTURE_H

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "data_line.h"
#include "qor_data_upload.h"
#include "qor_register_modules.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_field_props.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "store_fixture.h"
#include "upload_relations.h"
#include "velmora/admin.h"
#include "velmora/pom.h"
#include "velmora/velmora.h"
#include "velmora_fixture.h"

namespace qor_test {

class RelationsFixture : public BuilderStoreTest {
 protected:
  ItemSet alices, bobs; /* "A-1" of alice, "B-1" of bob */
  tag_t spec = NULLTAG, ref = NULLTAG;

  /* Extra schema text for the store, loaded before anything is built. */
  virtual const char *extra_schema() { return nullptr; }

  void SetUp() override {
    if (extra_schema() != nullptr) {
      ASSERT_EQ(VELMORA_open_store(store.path.c_str()), 0);
      ASSERT_EQ(VELMORA_load_schema_text(extra_schema()), 0);
      VELMORA_close_store();
    }
    store.user("alice", "Engineering", "Designer").user("bob", "Purchasing", "Buyer");
    store.site("Remote1", 101);
    alices = store.item("alice", "A-1", "A", "Alice part");
    bobs = store.item("bob", "B-1", "A", "Bob part");
    qor_data_upload_init();
    QOR_UPL_register_functions();
    QOR_UPL_modules_init();
    QOR_UPL_set_output_line(0);
  }
  void TearDown() override {
    giUpdateRemoteObjects = 0;
    giRelOrvenOverride = 0;
    gplColonFieldsList.count = 0;
  }

  /* Logs in as the user and completes the relation settings. */
  void login_as(const char *user) {
    ASSERT_EQ(store.login(user), 0);
    set_defaults_rel();
    spec = gtRelType;
    ASSERT_EQ(GRM_find_relation_type("ZANO_reference", &ref), 0);
    data_line(10);
  }
  /* A folder of the owner holding the objects, saved and not locked. */
  tag_t folder(const char *owner, const char *name, std::initializer_list<tag_t> contents) {
    EXPECT_EQ(store.login(owner), 0);
    tag_t made = NULLTAG;
    EXPECT_EQ(FL_create(name, "", &made), 0);
    for (tag_t object : contents) EXPECT_EQ(FL_insert(made, object, 99999), 0);
    EXPECT_EQ(AOM_save(made), 0);
    store.logout();
    return made;
  }

  /* The next data line with the cells given from column 1 on. */
  void data_line(int line_number, std::initializer_list<const char *> cells = {}) {
    start_data_line(line_number, cells);
  }
  /* The error messages of the current output line, one a line. */
  static std::string errors() { return line_error_messages(); }
  static std::string column(int c) { return gpszOutputColumns[c]; }

  /* Whether the session holds the object in memory; a failed question is
  ** a test failure. */
  static bool loaded(tag_t object) {
    logical is_loaded = FALSE;
    EXPECT_EQ(POM_is_loaded(object, &is_loaded), 0);
    return is_loaded;
  }

  /* The six relations counters, in the summary's order. */
  static std::vector<int> counters() {
    return {giRelationsCut,          giRelationsCutFailed, giRelationsPasted,
            giRelationsPastedFailed, giRelationsExisting,  giRelTypesNotFound};
  }
};

}  // namespace qor_test

#endif
