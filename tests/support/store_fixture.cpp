/*
 * Builds a throwaway store for a test and reads it back through the toolkit. StoreBuilder works in
 * two modes: organisation data goes in through administration calls on the open store, while
 * items, datasets and BOM views are made inside a login of their owner or maker, which ends before
 * the call returns. session_user_ ties the two together, recording whose session is open so that
 * session_as() can reuse it. The free functions read with whatever session the test has, copy
 * results into standard containers and free the toolkit's memory. Failures are recorded without
 * stopping the test, so callers get NULLTAG, an empty string or an empty vector and go on.
 */
#include "store_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "velmora/admin.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/epm.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/ps.h"
#include "velmora/velmora.h"

namespace qor_test {

namespace {

/* A failed toolkit call as a test failure naming the call. */
bool ok(int status, const char *what) {
  // The result is a bool so that dependent steps can be chained with && and stop at the first
  // failure. ADD_FAILURE also works in constructors and in functions that return a value, where
  // the fatal ASSERT macros do not compile.
  if (status == 0) return true;
  ADD_FAILURE() << "store builder: " << what << " failed with " << status;
  return false;
}

tag_t create_input_of(const char *type_name) {
  tag_t type = NULLTAG, input = NULLTAG;
  ok(VXTYPE_find_type(type_name, nullptr, &type), "VXTYPE_find_type");
  // The type is checked apart from the status, because a lookup can return 0 and still leave
  // NULLTAG; the message then names the type that the schema lacks.
  if (type == NULLTAG) ADD_FAILURE() << "store builder: no type " << type_name;
  ok(VXTYPE_construct_create_input(type, &input), "VXTYPE_construct_create_input");
  return input;
}

bool set_text(tag_t input, const char *property, const std::string &value) {
  const char *text = value.c_str();
  // The failure message carries the property name instead of the call name, since many properties
  // are set through this same call.
  return ok(VXTYPE_set_create_display_value(input, property, 1, &text), property);
}

// A create input takes display text, so the reference to another input is passed as the text form
// of its tag.
bool link(tag_t input, const char *property, tag_t target) {
  char *text = nullptr;
  // The && matters: when the conversion fails, text may still be null, and building the
  // std::string parameter of set_text() from null is undefined.
  bool done =
      ok(AOM_tag_to_string(target, &text), "AOM_tag_to_string") && set_text(input, property, text);
  MEM_free(text);
  return done;
}

/* The one secondary object of the primary over the relation type. */
tag_t secondary_of(tag_t primary, const char *relation) {
  // Returns NULLTAG without recording a failure when the count is zero or above one; only a failed
  // call is reported here.
  tag_t type = NULLTAG, *found = nullptr, one = NULLTAG;
  int n = 0;
  ok(GRM_find_relation_type(relation, &type), "GRM_find_relation_type");
  if (ok(GRM_list_secondary_objects_only(primary, type, &n, &found),
         "GRM_list_secondary_objects_only") &&
      n == 1)
    one = found[0];
  MEM_free(found);
  return one;
}

}  // namespace

// EXPECT_EQ does not leave the function, so a failed read still reaches the null check and yields
// "". The text is copied before the toolkit's buffer is freed.
std::string text_value(tag_t object, const char *property) {
  char *value = nullptr;
  EXPECT_EQ(AOM_ask_value_string(object, property, &value), 0) << property;
  std::string text = value != nullptr ? value : "";
  MEM_free(value);
  return text;
}

std::string class_name_of(tag_t object) {
  tag_t class_id = NULLTAG;
  char *name = nullptr;
  EXPECT_EQ(POM_class_of_instance(object, &class_id), 0);
  EXPECT_EQ(POM_name_of_class(class_id, &name), 0);
  std::string text = name != nullptr ? name : "";
  MEM_free(name);
  return text;
}

// Reads a property stored on the relation object itself, not on either end: the relation is looked
// up by both ends and its type, then read through text_value().
std::string relation_text_value(tag_t primary, tag_t secondary, const char *relation,
                                const char *property) {
  tag_t type = NULLTAG, found = NULLTAG;
  EXPECT_EQ(GRM_find_relation_type(relation, &type), 0) << relation;
  EXPECT_EQ(GRM_find_relation(primary, secondary, type, &found), 0) << relation;
  EXPECT_NE(found, NULLTAG) << relation;
  return found != NULLTAG ? text_value(found, property) : "";
}

std::string shown_value(tag_t object, const char *property) {
  char *value = nullptr;
  EXPECT_EQ(AOM_UIF_ask_value(object, property, &value), 0) << property;
  std::string text = value != nullptr ? value : "";
  MEM_free(value);
  return text;
}

std::vector<tag_t> objects_named(const char *name, const char *type) {
  // The structure starts uninitialised, so it has to be cleared before the two fields are filled;
  // otherwise the other criteria would hold stray values. snprintf keeps each text inside its
  // fixed field and terminated.
  WSOM_search_criteria_t criteria;
  WSOM_clear_search_criteria(&criteria);
  std::snprintf(criteria.name, sizeof criteria.name, "%s", name);
  std::snprintf(criteria.object_type, sizeof criteria.object_type, "%s", type);
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(WSOM_search(criteria, &n, &found), 0);
  // With no hits, found may still be null and n is 0; the range null to null + 0 is valid and
  // gives an empty vector. The other list readers rely on the same rule.
  std::vector<tag_t> objects(found, found + n);
  MEM_free(found);
  return objects;
}

// The lookup status is returned instead of expected to be 0, so a test can check for a missing
// option. It is kept in a variable because the window must be closed before returning.
int find_legacy_option(const char *item_id, const char *name, tag_t *option_rev) {
  tag_t item = item_of_id(item_id), window = NULLTAG, top = NULLTAG, option = NULLTAG,
        found_rev = NULLTAG;
  EXPECT_EQ(BOM_create_window(&window), 0);
  EXPECT_EQ(BOM_set_window_top_line(window, item, NULLTAG, NULLTAG, &top), 0);
  int status = BOM_window_find_option(window, item, name, &option, &found_rev);
  BOM_close_window(window);
  if (option_rev != nullptr) *option_rev = found_rev;
  return status;
}

std::string puid_of(tag_t object) {
  char *text = nullptr;
  EXPECT_EQ(POM_tag_to_string(object, &text), 0);
  std::string puid = text != nullptr ? text : "";
  MEM_free(text);
  return puid;
}

std::string item_id_of(tag_t item) {
  char id[ITEM_id_size_c + 1] = "";
  EXPECT_EQ(ITEM_ask_id(item, id), 0);
  return id;
}

// Builds the text in the order the property lists its values: substitutes 1001 and 1002 give
// "+1001+1002", and an occurrence without substitutes gives "".
std::string substitute_ids(tag_t occurrence) {
  std::string text;
  int count = 0;
  tag_t *substitutes = nullptr;
  EXPECT_EQ(AOM_ask_value_tags(occurrence, "substitutes", &count, &substitutes), 0);
  for (int i = 0; i < count; i++) text += "+" + item_id_of(substitutes[i]);
  MEM_free(substitutes);
  return text;
}

// Goes from the item id to the latest revision, then through its BOM view revisions to the one
// whose view type has the wanted name, and lists the occurrences of that one.
std::vector<tag_t> structure_occurrences(const char *item_id, const char *view_type) {
  int count = 0;
  tag_t *bvrs = nullptr;
  EXPECT_EQ(ITEM_rev_list_bom_view_revs(latest_rev_of(item_of_id(item_id)), &count, &bvrs), 0);
  tag_t bvr = NULLTAG;
  // The type name hangs on the BOM view, not on its revision, hence the three calls per entry. The
  // loop has no early exit, so the last match wins if several share the type.
  for (int i = 0; i < count; i++) {
    tag_t bv = NULLTAG, type = NULLTAG;
    char *name = nullptr;
    EXPECT_EQ(PS_ask_bom_view_of_bvr(bvrs[i], &bv), 0);
    EXPECT_EQ(PS_ask_bom_view_type(bv, &type), 0);
    EXPECT_EQ(PS_ask_view_type_name(type, &name), 0);
    if (name != nullptr && std::string(name) == view_type) bvr = bvrs[i];
    MEM_free(name);
  }
  MEM_free(bvrs);
  std::vector<tag_t> found;
  // No view revision of that type is a normal answer, not a failure. Past this point count is
  // reused for the number of occurrences.
  if (bvr == NULLTAG) return found;
  tag_t *occs = nullptr;
  EXPECT_EQ(PS_list_occurrences_of_bvr(bvr, &count, &occs), 0);
  found.assign(occs, occs + count);
  MEM_free(occs);
  return found;
}

std::string rev_id_of(tag_t rev) {
  char id[ITEM_id_size_c + 1] = "";
  EXPECT_EQ(ITEM_ask_rev_id(rev, id), 0);
  return id;
}

tag_t item_of_id(const char *item_id) {
  tag_t item = NULLTAG;
  EXPECT_EQ(ITEM_find_item(item_id, &item), 0) << item_id;
  return item;
}

tag_t latest_rev_of(tag_t item) {
  tag_t rev = NULLTAG;
  EXPECT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
  return rev;
}

std::vector<tag_t> related_objects(tag_t primary, const char *relation) {
  tag_t type = NULLTAG;
  EXPECT_EQ(GRM_find_relation_type(relation, &type), 0) << relation;
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(GRM_list_secondary_objects_only(primary, type, &n, &found), 0) << relation;
  std::vector<tag_t> out(found, found + n);
  MEM_free(found);
  return out;
}

std::vector<tag_t> related_to_latest_rev(const char *item_id, const char *relation) {
  return related_objects(latest_rev_of(item_of_id(item_id)), relation);
}

/* The objects of the class whose attribute equals the value, as the
** enquiry made by make_enquiry (given the class and attribute ids) finds them. */
template <typename MakeEnquiry>
static std::vector<tag_t> objects_where(const char *class_name, const char *attr,
                                        MakeEnquiry make_enquiry) {
  // Names are resolved to ids first because the enquiry is built from ids. The enquiry is a
  // toolkit object of its own, so it is deleted after its result has been copied.
  tag_t class_id = NULLTAG, attr_id = NULLTAG, enquiry = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class(class_name, &class_id), 0) << class_name;
  EXPECT_EQ(POM_attr_id_of_attr(attr, class_name, &attr_id), 0) << attr;
  EXPECT_EQ(make_enquiry(class_id, attr_id, &enquiry), 0);
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(POM_execute_enquiry(enquiry, &n, &found), 0);
  std::vector<tag_t> objects(found, found + n);
  MEM_free(found);
  POM_delete_enquiries(1, &enquiry);
  return objects;
}

std::vector<tag_t> objects_with_value(const char *class_name, const char *attr, const char *value) {
  // The enquiry call takes the address of a writable char pointer, so the constant value is copied
  // into a local string. The lambda holds slot by reference, which is valid because
  // objects_where() calls it before returning.
  std::string text = value;
  char *slot = text.data();
  return objects_where(class_name, attr, [&slot](tag_t class_id, tag_t attr_id, tag_t *enquiry) {
    return POM_create_enquiry_on_string(class_id, attr_id, POM_is_equal_to, &slot, enquiry);
  });
}

std::vector<tag_t> objects_referring(const char *class_name, const char *attr, tag_t target) {
  return objects_where(class_name, attr, [&target](tag_t class_id, tag_t attr_id, tag_t *enquiry) {
    return POM_create_enquiry_on_tag(class_id, attr_id, POM_is_equal_to, &target, enquiry);
  });
}

std::string reservation_holder(tag_t object) {
  tag_t reservation = NULLTAG, user = NULLTAG;
  EXPECT_EQ(RES_ask_reservation_object(object, &reservation), 0);
  // An object that is not checked out has no reservation, so the function stops here instead of
  // asking for the user of NULLTAG.
  if (reservation == NULLTAG) return "";
  EXPECT_EQ(RES_ask_user(reservation, &user), 0);
  char id[SA_user_size_c + 1] = "";
  EXPECT_EQ(SA_ask_user_identifier(user, id), 0);
  return id;
}

tag_t tag_value(tag_t object, const char *property) {
  tag_t value = NULLTAG;
  EXPECT_EQ(AOM_ask_value_tag(object, property, &value), 0) << property;
  return value;
}

std::vector<tag_t> tag_values(tag_t object, const char *property) {
  int n = 0;
  tag_t *values = nullptr;
  EXPECT_EQ(AOM_ask_value_tags(object, property, &n, &values), 0) << property;
  std::vector<tag_t> out(values, values + n);
  MEM_free(values);
  return out;
}

// Creates the store, adds the administrator and closes the store again, so the next administration
// call reopens it through open_for_admin(). The environment variable is overwritten, so with
// several builders in one process it names the store of the newest.
StoreBuilder::StoreBuilder(const TempDir &dir) : path(dir.file("store.db")) {
  setenv("VELMORA_STORE", path.c_str(), 1);
  ok(VELMORA_create_store(path.c_str()), "VELMORA_create_store");
  ok(VELMORA_add_user("admin", "Administrator", password("admin").c_str(), "dba", "DBA", TRUE,
                      nullptr),
     "VELMORA_add_user admin");
  VELMORA_close_store();
  // Entries left by the set-up are dropped, so a test that looks at the error stack starts from an
  // empty one.
  EMH_clear_errors();
}

// In BuilderStoreTest the store is declared after the folder and is therefore destroyed first, so
// this logout still finds the store file in place.
StoreBuilder::~StoreBuilder() {
  logout();
  EMH_clear_errors();
}

std::string StoreBuilder::password(const char *user_id) {
  // A function-local static is set at the first call, which the constructor makes for "admin". A
  // child forked later inherits the value, so it derives the same passwords although its own
  // process id differs. With process id 4242, alice gets "pw-alice-4242".
  static const std::string run = std::to_string((long)getpid()); /* fixed before any fork */
  return std::string("pw-") + user_id + "-" + run;
}

/* Administration needs the store open; a session already open serves. */
static void open_for_admin(const std::string &path) {
  // The check keeps an administration call from opening the store underneath a running session, so
  // these calls may be mixed with a test's own login.
  if (!ITK__is_logged_in()) ok(VELMORA_open_store(path.c_str()), "VELMORA_open_store");
}

// The user id doubles as the display name, and the password comes from password(), which lets
// login() work it out again from the id alone.
StoreBuilder &StoreBuilder::user(const char *user_id, const char *group, const char *role,
                                 bool administrator) {
  open_for_admin(path);
  ok(VELMORA_add_user(user_id, user_id, password(user_id).c_str(), group, role,
                      administrator ? TRUE : FALSE, nullptr),
     "VELMORA_add_user");
  return *this;
}

StoreBuilder &StoreBuilder::member(const char *user_id, const char *group, const char *role) {
  open_for_admin(path);
  ok(VELMORA_add_member(user_id, group, role), "VELMORA_add_member");
  return *this;
}

StoreBuilder &StoreBuilder::group(const char *name) {
  open_for_admin(path);
  ok(VELMORA_add_group(name, nullptr), "VELMORA_add_group");
  return *this;
}

StoreBuilder &StoreBuilder::role(const char *name) {
  open_for_admin(path);
  ok(VELMORA_add_role(name, nullptr), "VELMORA_add_role");
  return *this;
}

StoreBuilder &StoreBuilder::site(const char *name, int site_id) {
  open_for_admin(path);
  ok(VELMORA_add_site(name, site_id), "VELMORA_add_site");
  return *this;
}

StoreBuilder &StoreBuilder::unit(const char *symbol, const char *name) {
  open_for_admin(path);
  // Without a name the symbol serves as both: unit("kg") adds symbol "kg" with name "kg".
  ok(VELMORA_add_unit(symbol, name != nullptr ? name : symbol), "VELMORA_add_unit");
  return *this;
}

StoreBuilder &StoreBuilder::volume(const char *name, const std::string &folder) {
  // The result is ignored because the folder may exist already. mkdir makes one level only, so the
  // parent folder has to exist.
  mkdir(folder.c_str(), 0700);
  open_for_admin(path);
  ok(VELMORA_add_volume(name, folder.c_str()), "VELMORA_add_volume");
  return *this;
}

StoreBuilder &StoreBuilder::volume_access(const char *volume, const char *kind, const char *who) {
  open_for_admin(path);
  ok(VELMORA_grant_volume_access(volume, kind, who), "VELMORA_grant_volume_access");
  return *this;
}

StoreBuilder &StoreBuilder::default_volume(const char *kind, const char *who, const char *volume) {
  open_for_admin(path);
  ok(VELMORA_set_default_volume(kind, who, volume), "VELMORA_set_default_volume");
  return *this;
}

StoreBuilder &StoreBuilder::schema(const char *text) {
  open_for_admin(path);
  ok(VELMORA_load_schema_text(text), "VELMORA_load_schema_text");
  return *this;
}

void StoreBuilder::owning_site(tag_t object, const char *site) {
  open_for_admin(path);
  ok(VELMORA_set_owning_site(object, site), "VELMORA_set_owning_site");
}

// Being logged in is not enough, since the open session may belong to someone else; ownership of
// what is created next depends on the user. A session of the right user is kept, any other is
// replaced through login().
bool StoreBuilder::session_as(const char *user_id) {
  if (ITK__is_logged_in() && session_user_ == user_id) return true;
  return login(user_id) == 0;
}

// Gives back the status without recording a failure, so a test can also check that a login is
// refused. As logout() runs first, a refused login leaves no session and an empty session_user_.
int StoreBuilder::login(const char *user_id, const char *group) {
  logout();
  int status = ITK_init_module(user_id, password(user_id).c_str(), group);
  if (status == 0) session_user_ = user_id;
  return status;
}

void StoreBuilder::logout() {
  ITK_exit_module(TRUE);
  // Cleared together with the session, so session_as() cannot take a finished session for a
  // current one.
  session_user_.clear();
}

/* One compound create of the four objects; the owner's session ends after
** the save, so that nothing stays loaded or locked. */
ItemSet StoreBuilder::item(const char *owner, const char *item_id, const char *rev_id,
                           const char *name, const char *type) {
  ItemSet set;
  // The bool is turned into a status for ok(), so a refused login is reported as "failed with 1",
  // not with the toolkit's code. Returning here leaves the whole set at NULLTAG.
  if (!ok(session_as(owner) ? 0 : 1, "login of the owner")) return set;
  char *rev_type = nullptr, *item_master_type = nullptr, *rev_master_type = nullptr;
  tag_t item_type = NULLTAG;
  // The revision type and both master form types are asked from the item type instead of being
  // fixed, so an item type with types of its own is built correctly.
  ok(VXTYPE_find_type(type, "Item", &item_type), "VXTYPE_find_type");
  ok(AOM_ask_value_string(item_type, "revision_type", &rev_type),
     "AOM_ask_value_string revision_type");
  ok(ITEM_ask_master_form_type(type, &item_master_type), "ITEM_ask_master_form_type");
  ok(ITEM_ask_rev_master_form_type(type, &rev_master_type), "ITEM_ask_rev_master_form_type");
  std::string text_name = name != nullptr ? name : item_id;
  tag_t in_item = create_input_of(type),
        in_rev = create_input_of(rev_type != nullptr ? rev_type : "");
  tag_t in_item_master = create_input_of(item_master_type),
        in_rev_master = create_input_of(rev_master_type);
  MEM_free(rev_type);
  MEM_free(item_master_type);
  MEM_free(rev_master_type);
  // The four inputs are tied together before anything is created: item to revision, item to its
  // master, revision to its master. For item "1000", revision "A" and no name, three objects are
  // named "1000" and the revision master "1000/A". The chain stops at the first property that
  // fails, and then nothing is created.
  bool made =
      link(in_item, "revision", in_rev) && link(in_item, "ZANO_master_form", in_item_master) &&
      link(in_rev, "ZANO_master_form_rev", in_rev_master) &&
      set_text(in_item, "item_id", item_id) && set_text(in_item, "object_name", text_name) &&
      set_text(in_rev, "item_revision_id", rev_id) && set_text(in_rev, "object_name", text_name) &&
      set_text(in_item_master, "object_name", text_name) &&
      set_text(in_rev_master, "object_name", std::string(item_id) + "/" + rev_id);
  if (made && ok(VXTYPE_create_object(in_item, &set.item), "VXTYPE_create_object") &&
      ok(AOM_save(set.item), "AOM_save item")) {
    // The create call hands back the item alone, so the revision and the two forms are looked up
    // from it, and this must happen before the logout below.
    ok(ITEM_ask_latest_rev(set.item, &set.rev), "ITEM_ask_latest_rev");
    set.item_master = secondary_of(set.item, "ZANO_master_form");
    set.rev_master = secondary_of(set.rev, "ZANO_master_form_rev");
  }
  logout();
  return set;
}

tag_t StoreBuilder::dataset(const char *owner, const char *name, const char *type, tag_t attach_to,
                            const char *relation) {
  tag_t dataset = NULLTAG, ds_type = NULLTAG, rel_type = NULLTAG, relation_tag = NULLTAG;
  if (!ok(session_as(owner) ? 0 : 1, "login of the owner")) return NULLTAG;
  ok(AE_find_datasettype(type, &ds_type), "AE_find_datasettype");
  if (ds_type == NULLTAG) ADD_FAILURE() << "store builder: no dataset type " << type;
  // The dataset is saved before a relation refers to it. With attach_to left at NULLTAG the chain
  // ends after that save, and relation is not used.
  if (ok(AE_create_dataset_with_id(ds_type, name, "", name, "A", &dataset),
         "AE_create_dataset_with_id") &&
      ok(AOM_save(dataset), "AOM_save dataset") && attach_to != NULLTAG) {
    ok(GRM_find_relation_type(relation, &rel_type), "GRM_find_relation_type");
    if (ok(GRM_create_relation(attach_to, dataset, rel_type, NULLTAG, &relation_tag),
           "GRM_create_relation"))
      ok(AOM_save(relation_tag), "AOM_save relation");
  }
  logout();
  return dataset;
}

BomViewSet StoreBuilder::bom_view(const char *maker, const ItemSet &parent, const char *name,
                                  bool precise) {
  BomViewSet set;
  tag_t view_type = NULLTAG;
  char rev_id[ITEM_id_size_c + 1] = "";
  if (!ok(session_as(maker) ? 0 : 1, "login of the maker")) return set;
  ok(PS_ask_default_view_type(&view_type), "PS_ask_default_view_type");
  ok(ITEM_ask_rev_id(parent.rev, rev_id), "ITEM_ask_rev_id");
  std::string rev_name = std::string(name) + "/" + rev_id;
  // The order matters: the item is locked before a view is put on it, the view is saved before its
  // revision refers to it, and the item revision is locked before it receives the view revision.
  // With name "V" and revision "A" the second object is called "V/A".
  if (ok(AOM_refresh(parent.item, TRUE), "AOM_refresh item") &&
      ok(PS_create_bom_view(view_type, name, "", parent.item, &set.view), "PS_create_bom_view") &&
      ok(AOM_save(set.view), "AOM_save view") &&
      ok(AOM_refresh(parent.rev, TRUE), "AOM_refresh rev") &&
      ok(PS_create_bvr(set.view, rev_name.c_str(), "", precise ? TRUE : FALSE, parent.rev,
                       &set.view_rev),
         "PS_create_bvr"))
    ok(AOM_save(set.view_rev), "AOM_save view revision");
  // Reached after a failed step too, so the locks taken above do not outlast the call.
  logout();
  return set;
}

std::string process_of(const char *name, std::vector<std::string> *targets) {
  // Emptied first, so the early return below cannot leave targets of an earlier call in the
  // caller's vector.
  targets->clear();
  std::vector<tag_t> jobs = objects_named(name, "Job");
  EXPECT_EQ(jobs.size(), 1u) << name;
  // The expectation above only records the failure; this test is what keeps jobs[0] from being
  // read in an empty vector.
  if (jobs.size() != 1) return std::string();
  tag_t task = NULLTAG, *found = nullptr;
  int n = 0;
  EXPECT_EQ(EPM_ask_root_task(jobs[0], &task), 0);
  EXPECT_EQ(EPM_ask_attachments(task, EPM_target_attachment, &n, &found), 0);
  for (int i = 0; i < n; i++)
    targets->push_back(item_id_of(tag_value(found[i], "items_tag")) + "/" + rev_id_of(found[i]));
  MEM_free(found);
  return text_value(jobs[0], "object_desc");
}

}  // namespace qor_test
