/*
** A fresh store built in a few lines, for the tests that work on objects
** (object details, release statuses, items ...):
**
**     qor_test::TempDir dir;
**     qor_test::StoreBuilder store(dir);      // administrator "admin" (dba, DBA)
**     store.user("alice", "Engineering", "Designer").site("Remote1", 101);
**     qor_test::ItemSet part = store.item("alice", "1000", "A", "Bracket");
**     tag_t doc = store.dataset("alice", "notes", "TextDoc", part.rev, "ZANO_specification");
**     store.owning_site(part.item, "Remote1");
**     ASSERT_EQ(store.login("alice"), 0);    // the test's own session
**
** The store lives in dir/store.db and VELMORA_STORE points at it. Users,
** groups, roles, sites and units are added by administration; items,
** revisions (with their master forms) and datasets are created and saved by
** their owner, logged in for it, so that they carry that user's ownership.
** Every object a builder call made is saved and no longer loaded by the time
** the test logs in. A failing step is a test failure (ADD_FAILURE) and gives
** NULLTAG. Passwords are made up per run and never written down.
*/
#ifndef QOR_STORE_FIXTURE_H
#define QOR_STORE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"
#include "velmora/types.h"

namespace qor_test {

/* An item with its latest revision and their two master forms. */
struct ItemSet {
  tag_t item = NULLTAG;
  tag_t rev = NULLTAG;
  tag_t item_master = NULLTAG;
  tag_t rev_master = NULLTAG;
};

/* A BOM view of an item and its BOM view revision under the item's revision. */
struct BomViewSet {
  tag_t view = NULLTAG;
  tag_t view_rev = NULLTAG;
};

class StoreBuilder {
 public:
  /* Creates the store with the administrator "admin" (group dba, role DBA). */
  explicit StoreBuilder(const TempDir &dir);
  /* Logs out. */
  ~StoreBuilder();
  StoreBuilder(const StoreBuilder &) = delete;
  StoreBuilder &operator=(const StoreBuilder &) = delete;

  std::string path;

  /* Organisation. A user gets its default group (made when missing) and a
  ** membership in it with the role; administrator: a system administrator. */
  StoreBuilder &user(const char *user_id, const char *group, const char *role = nullptr,
                     bool administrator = false);
  StoreBuilder &member(const char *user_id, const char *group, const char *role = nullptr);
  StoreBuilder &group(const char *name);
  StoreBuilder &role(const char *name);
  StoreBuilder &site(const char *name, int site_id);
  StoreBuilder &unit(const char *symbol, const char *name = nullptr);
  /* A volume on the folder (made when missing); who may write to it (kind
  ** "user" or "group"; nobody listed: everyone); a user's or group's
  ** default volume. */
  StoreBuilder &volume(const char *name, const std::string &folder);
  StoreBuilder &volume_access(const char *volume, const char *kind, const char *who);
  StoreBuilder &default_volume(const char *kind, const char *who, const char *volume);
  /* Loads schema text (classes, attributes, objects) into the store. */
  StoreBuilder &schema(const char *text);

  /* An item of the type with one revision and both master forms, made and
  ** saved by the owner. */
  ItemSet item(const char *owner, const char *item_id, const char *rev_id = "A",
               const char *name = nullptr, const char *type = "Item");
  /* A dataset of the type, made and saved by the owner; with attach_to, also
  ** a relation of the relation type from that object to it. */
  tag_t dataset(const char *owner, const char *name, const char *type = "TextDoc",
                tag_t attach_to = NULLTAG, const char *relation = "ZANO_specification");
  /* A BOM view of the default view type named "<name>" on the item and its
  ** BOM view revision "<name>/<rev id>" on the item's revision, precise or
  ** not, made and saved by the maker, who must be allowed to lock both. */
  BomViewSet bom_view(const char *maker, const ItemSet &parent, const char *name,
                      bool precise = true);
  /* Makes the object another site's (site name) or local again (null),
  ** committed at once. */
  void owning_site(tag_t object, const char *site);

  /* The password of a user of this store. */
  static std::string password(const char *user_id);
  /* Logs in as the user (in the group, else the user's default group),
  ** ending any earlier session: the new session has nothing loaded. */
  int login(const char *user_id, const char *group = nullptr);
  /* Ends the session, if any. */
  void logout();

 private:
  std::string session_user_;
  bool session_as(const char *user_id);
};

/* A property of an object as the session reads it: a text ("" for none)
** or a reference (NULLTAG for none); a failed read is a test failure. */
std::string text_value(tag_t object, const char *property);
/* The name of the class the object is an instance of; a failed read is a
** test failure. */
std::string class_name_of(tag_t object);
/* The string property of the relation of that type from the primary to
** the secondary object; "" (with a failure) when there is none. */
std::string relation_text_value(tag_t primary, tag_t secondary, const char *relation,
                                const char *property);
/* A property as the platform shows it to a user (a user by its id, a list
** of statuses by their names); a failed read is a test failure. */
std::string shown_value(tag_t object, const char *property);
tag_t tag_value(tag_t object, const char *property);
/* The references of a list property, in stored order. */
std::vector<tag_t> tag_values(tag_t object, const char *property);
/* The id of an item, the revision id of a revision, the item of an id
** (NULLTAG for none), an item's latest revision, and the objects below an
** object over a relation type (oldest first), as the session reads them; a
** failed read is a test failure. */
std::string item_id_of(tag_t item);
tag_t item_of_id(const char *item_id);
std::string rev_id_of(tag_t rev);
tag_t latest_rev_of(tag_t item);
std::vector<tag_t> related_objects(tag_t primary, const char *relation);
/* The objects below the latest revision of the item of an id over a
** relation type. */
std::vector<tag_t> related_to_latest_rev(const char *item_id, const char *relation);
/* The workspace objects of the name and type, as the session's workspace
** search gives them; a failed search is a test failure. */
std::vector<tag_t> objects_named(const char *name, const char *type);
/* The description of the one workflow process of the name, and its targets
** as "id/rev", oldest first ("" and none when the store holds no such
** process, or several: a test failure). */
std::string process_of(const char *name, std::vector<std::string> *targets);
/* The item ids of an occurrence's substitutes, each after a "+". */
std::string substitute_ids(tag_t occurrence);
/* The occurrences, in creation order, of the item's latest revision's BOM
** view revision of the view type (none: empty); a failed read is a test
** failure. */
std::vector<tag_t> structure_occurrences(const char *item_id, const char *view_type);
/* Looks the item's legacy option of the name up in a window of its own:
** the status of the lookup (BOM_variant_cant_find when the item has no such
** option), the option revision into *option_rev when it is given. */
int find_legacy_option(const char *item_id, const char *name, tag_t *option_rev = nullptr);
/* The objects of the class whose string attribute holds the value, in
** creation order, as an enquiry of the session finds them; a failed
** enquiry is a test failure. */
std::vector<tag_t> objects_with_value(const char *class_name, const char *attr, const char *value);
/* The same for a reference attribute that holds the target. */
std::vector<tag_t> objects_referring(const char *class_name, const char *attr, tag_t target);
/* The text id (PUID) of an object, as a data file names it. */
std::string puid_of(tag_t object);
/* The user id of whoever has the object checked out, "" when nobody. */
std::string reservation_holder(tag_t object);

/* A test with a fresh builder store of its own. */
class BuilderStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  StoreBuilder store{dir};
};

}  // namespace qor_test

#endif
