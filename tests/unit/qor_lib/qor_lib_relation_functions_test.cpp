/* Relation functions: relation types by name and short name with their
** cache, relations created and deleted under the parent's lock, listings and
** the filters of related objects and folder contents. */
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "qor_lib_relation_functions.h"
#include "qor_lib_status.h"
#include "qor_trace.h"
#include "velmora/wsom.h"
#include "velmora_fixture.h"

using qor_test::read_file;
using qor_test::StoreFixture;

using qor_test::attr_of;

namespace {

/* The trace of the platform calls (and trace lines) in a file of the test
** folder, for as long as the object lives. */
struct CallTrace {
  std::string path;
  FILE *fp = nullptr;
  // Opening with "w" empties the file, so counts start at zero with each object. One flag is for
  // the platform calls, the other for the trace lines.
  explicit CallTrace(const std::string &file) : path(file) {
    fp = std::fopen(path.c_str(), "w");
    gfpTrace = fp;
    giTraceITK = 1;
    giTraceOn = 1;
  }
  ~CallTrace() {
    // The flags and the shared pointer are reset before the file is closed, so no later call
    // writes to a closed stream. They are set to off and not to their former values, so two such
    // objects must not overlap.
    giTraceITK = giTraceOn = 0;
    gfpTrace = nullptr;
    std::fclose(fp);
  }
  std::string text() const {
    // The file is read through its path while the stream is still open, so the buffered lines have
    // to be written out first.
    std::fflush(fp);
    return read_file(path);
  }
  /* How often the text occurs in the trace so far. */
  int count(const std::string &what) const {
    // The whole file is read again on each call, and the count runs from the start of the trace.
    // Tests therefore compare totals that grow, or remember an earlier total.
    std::string all = text();
    int n = 0;
    for (size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1)) n++;
    return n;
  }
};

/* A saved object of the class with name and type, and the string values. */
tag_t make_object(const char *class_name, const char *name, const char *type,
                  const std::vector<std::pair<const char *, const char *>> &values = {}) {
  tag_t class_id = NULLTAG, object = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class(class_name, &class_id), 0);
  EXPECT_EQ(POM_create_instance(class_id, &object), 0);
  EXPECT_EQ(POM_set_attr_string(1, &object, attr_of("object_name", class_name), name), 0);
  EXPECT_EQ(POM_set_attr_string(1, &object, attr_of("object_type", class_name), type), 0);
  // These are set after name and type but before the save, so the object is stored once with all
  // its values.
  for (const auto &value : values)
    EXPECT_EQ(POM_set_attr_string(1, &object, attr_of(value.first, class_name), value.second), 0);
  EXPECT_EQ(AOM_save(object), 0);
  return object;
}

tag_t make_item(const char *id, const char *name) {
  return make_object("Item", name, "Item", {{"item_id", id}});
}

// The link to the item is a tag, which make_object cannot set because it takes only strings. Name
// and type are set as well, since the filters compare them.
tag_t make_revision(tag_t item, const char *rev_id, const char *name) {
  tag_t rev = NULLTAG, class_id = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class("ItemRevision", &class_id), 0);
  EXPECT_EQ(POM_create_instance(class_id, &rev), 0);
  EXPECT_EQ(POM_set_attr_tag(1, &rev, attr_of("items_tag", "ItemRevision"), item), 0);
  EXPECT_EQ(POM_set_attr_string(1, &rev, attr_of("item_revision_id", "ItemRevision"), rev_id), 0);
  EXPECT_EQ(POM_set_attr_string(1, &rev, attr_of("object_name", "ItemRevision"), name), 0);
  EXPECT_EQ(POM_set_attr_string(1, &rev, attr_of("object_type", "ItemRevision"), "ItemRevision"),
            0);
  EXPECT_EQ(AOM_save(rev), 0);
  return rev;
}

std::string type_name(tag_t type) {
  // A missing type gives the empty string, so a table of cases can write "no type" as "". The
  // extra character is for the terminating zero.
  char name[VXTYPE_name_size_c + 1] = "";
  if (type != NULLTAG) {
    EXPECT_EQ(VXTYPE_ask_name(type, name), 0);
  }
  return name;
}

bool parent_is_locked(tag_t parent) {
  // The start value is meant to be no lock state; a failed ask is recorded by EXPECT and does not
  // pass for a modify lock.
  int lock = -1;
  EXPECT_EQ(POM_ask_instance_lock(parent, &lock), 0);
  return lock == POM_modify_lock;
}

// Takes over and frees the array, also when it is null with a count of 0. Order and repeats are
// lost in the set, so tests that depend on the order compare the array itself.
std::set<tag_t> as_set(int n, tag_t *tags) {
  std::set<tag_t> out(tags, tags + n);
  MEM_free(tags);
  return out;
}

}  // namespace

TEST_F(StoreFixture, RelationTypesByNameAndShortNameInAnyCase) {
  ASSERT_EQ(login(), 0);
  struct Case {
    const char *name, *type;
  } cases[] = {
      {"", ""}, /* the first empty name is answered by the empty cache */
      {"SPEC", "ZANO_specification"},
      {"spec", "ZANO_specification"},
      {"Spec", "ZANO_specification"},
      {"manif", "ZANO_manifestation"},
      {"Ref", "ZANO_reference"},
      {"REQ", "ZANO_requirement"},
      {"based", "ZANO_based_on"},
      {"ZANO_reference", "ZANO_reference"},
      {"ZANO_master_form", "ZANO_master_form"},
      {"SPECIFICATION", ""},
      {"zano_reference", ""},
      {"Item", ""},
  };
  // Short names match in any letter case, full names only as written: "zano_reference" finds
  // nothing. "SPECIFICATION" is neither a short name nor a full one, and "Item" is a type but no
  // relation type.
  for (const Case &c : cases) {
    // 999 is a value the call has to overwrite, so a NULLTAG afterwards comes from the call. A
    // name without a type is still status 0.
    tag_t type = 999;
    EXPECT_EQ(QOR_REL_find_relation_type(c.name, &type), 0) << c.name;
    EXPECT_EQ(type_name(type), c.type) << c.name;
  }
}

TEST_F(StoreFixture, RelationTypeCacheAsksOnceAndNeverKeepsAFailure) {
  CallTrace trace(dir.file("trace.txt"));
  ASSERT_EQ(login(), 0);
  tag_t type = NULLTAG;
  // The trace shows the call with its argument names as they stand in the source. Renaming a
  // variable in the traced function changes this text, and the counts below would fall to 0.
  const std::string ask = "****  GRM_find_relation_type ( pszRelName, ptRelType)";
  // A short name costs two platform calls: first the name as given, which finds nothing, then the
  // upper-case form, which is traced as a second kind of call.
  ASSERT_EQ(QOR_REL_find_relation_type("spec", &type), 0);
  EXPECT_EQ(trace.count(ask), 1);
  EXPECT_EQ(trace.count("****  GRM_find_relation_type ( szUpperRel, ptRelType)"), 1);
  EXPECT_EQ(type_name(type), "ZANO_specification");
  ASSERT_EQ(QOR_REL_find_relation_type("spec", &type), 0);
  EXPECT_EQ(trace.count(ask), 1); /* the same name again: answered by the cache */
  EXPECT_EQ(type_name(type), "ZANO_specification");
  EXPECT_EQ(trace.count("Got same relation [spec] = [spec]\n"), 1);

  /* A name without a type is kept as that: asked once. */
  ASSERT_EQ(QOR_REL_find_relation_type("Nothing", &type), 0);
  ASSERT_EQ(QOR_REL_find_relation_type("Nothing", &type), 0);
  EXPECT_EQ(type, NULLTAG);
  // The total goes from 1 to 2 for two calls: the first asks, the second takes "no type" from the
  // cache.
  EXPECT_EQ(trace.count(ask), 2);
  EXPECT_EQ(trace.count("Unknown Relation Type [NOTHING]\n"), 1);
  // The cache holds one name, the last one asked. "Nothing" has displaced "spec", so this call
  // asks again although "spec" was found before.
  ASSERT_EQ(QOR_REL_find_relation_type("spec", &type), 0);
  EXPECT_EQ(trace.count(ask), 3); /* another name came between */

  /* A lookup that failed is not kept: the next call asks again. */
  ITK_exit_module(TRUE);
  // "REF" has not been asked yet in this test, so the cache cannot answer and the call has to
  // reach the platform, which fails without a session.
  EXPECT_NE(QOR_REL_find_relation_type("REF", &type), 0);
  EXPECT_EQ(type, NULLTAG);
  ASSERT_EQ(login(), 0);
  // The same name must be used again: a kept failure would answer it with NULLTAG here.
  ASSERT_EQ(QOR_REL_find_relation_type("REF", &type), 0);
  EXPECT_EQ(type_name(type), "ZANO_reference");

  /* An over-long name is refused, not cut, and not asked. */
  std::string long_name(QOR_REL_NAME_SIZE + 1, 'S');
  // The total is remembered because the trace counts from its start; an equal total after the call
  // shows that the platform was not asked.
  int asked = trace.count(ask);
  EXPECT_EQ(QOR_REL_find_relation_type(long_name.c_str(), &type), QOR_LIB_value_too_long);
  EXPECT_EQ(type, NULLTAG);
  EXPECT_EQ(trace.count(ask), asked);
  // The refused name has not spoiled the cache: the name looked up before it still gives its type.
  ASSERT_EQ(QOR_REL_find_relation_type("REF", &type), 0);
  EXPECT_EQ(type_name(type), "ZANO_reference");
}

TEST_F(StoreFixture, RelationIsCreatedAndDeletedAndTheParentUnlockedOnEveryExit) {
  ASSERT_EQ(login(), 0);
  tag_t parent = make_item("P1", "Parent"), child = make_item("C1", "Child");
  tag_t spec = NULLTAG, relation = NULLTAG, found = NULLTAG;
  ASSERT_EQ(QOR_REL_find_relation_type("SPEC", &spec), 0);

  ASSERT_EQ(QOR_REL_create_relation(parent, child, spec, &relation), 0);
  EXPECT_FALSE(parent_is_locked(parent));
  // The relation is looked for in a new session, so it has to come from the store and not from
  // what the first session had loaded.
  new_session();
  ASSERT_EQ(GRM_find_relation(parent, child, spec, &found), 0);
  EXPECT_EQ(found, relation);

  /* A second relation of the type is refused; the parent is not left locked. */
  tag_t second = NULLTAG;
  EXPECT_EQ(QOR_REL_create_relation(parent, child, spec, &second), VM_relation_exists);
  // The status is also kept in giLastRetCode, which must agree with the returned value.
  EXPECT_EQ(giLastRetCode, VM_relation_exists);
  EXPECT_FALSE(parent_is_locked(parent));

  ASSERT_EQ(QOR_REL_delete_relation(parent, child, spec), 0);
  EXPECT_FALSE(parent_is_locked(parent));
  // A relation that does not exist is no error for the platform call: the status is 0 and the tag
  // NULLTAG.
  ASSERT_EQ(GRM_find_relation(parent, child, spec, &found), 0);
  EXPECT_EQ(found, NULLTAG);

  /* Nothing to delete: -1, and the parent is not even locked. */
  new_session();
  EXPECT_EQ(QOR_REL_delete_relation(parent, child, spec), -1);
  EXPECT_EQ(giLastRetCode, -1);
  // Set to TRUE so that FALSE can only come from the call. In the new session the parent is not
  // loaded yet, and locking it would load it, so FALSE shows that the delete stopped before the
  // lock.
  logical loaded = TRUE;
  ASSERT_EQ(POM_is_loaded(parent, &loaded), 0);
  EXPECT_FALSE(loaded);

  /* A parent that may not be locked: nothing is created. */
  new_session("admin");
  // The item is made in the admin's session and the relation is tried in the default one, where
  // the lock is refused for want of privilege.
  tag_t foreign = make_item("P9", "Not alice's");
  new_session();
  EXPECT_EQ(QOR_REL_create_relation(foreign, child, spec, &second), VM_no_privilege);
  EXPECT_FALSE(parent_is_locked(foreign));
  ASSERT_EQ(GRM_find_relation(foreign, child, spec, &found), 0);
  EXPECT_EQ(found, NULLTAG);
}

TEST_F(StoreFixture, RelationsAreListedByTypeOrByName) {
  ASSERT_EQ(login(), 0);
  tag_t parent = make_item("P2", "Parent"), first = make_item("C2", "First"),
        second = make_item("C3", "Second");
  tag_t spec = NULLTAG, ref = NULLTAG, relation = NULLTAG;
  ASSERT_EQ(QOR_REL_find_relation_type("ZANO_specification", &spec), 0);
  ASSERT_EQ(QOR_REL_find_relation_type("ZANO_reference", &ref), 0);
  ASSERT_EQ(QOR_REL_create_relation(parent, first, spec, &relation), 0);
  ASSERT_EQ(QOR_REL_create_relation(parent, second, spec, &relation), 0);
  // The second child is related by both types, the first by one. Listing by specification
  // therefore gives two objects and by reference one.
  ASSERT_EQ(QOR_REL_create_relation(parent, second, ref, &relation), 0);

  int n = 0;
  tag_t *found = nullptr;
  /* A type given: the name is not looked at. */
  ASSERT_EQ(QOR_REL_get_relations(parent, "No such relation", spec, &n, &found), 0);
  // ASSERT guards the indexing below. The two children come in the order in which they were
  // related.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(found[0], first);
  EXPECT_EQ(found[1], second);
  MEM_free(found);
  // With NULLTAG as the type the name decides, and it is resolved like any relation name, so the
  // short "ref" works.
  ASSERT_EQ(QOR_REL_get_relations(parent, "ref", NULLTAG, &n, &found), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(found[0], second);
  MEM_free(found);

  /* A name that gives no type lists nothing, rather than every relation. */
  n = 0;
  // found still points to the array freed above, so it is cleared before the check for null can
  // mean anything.
  found = nullptr;
  EXPECT_EQ(QOR_REL_get_relations(parent, "No such relation", NULLTAG, &n, &found), -1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(found, nullptr);
}

namespace {

/* A parent with related objects of several kinds, and a folder holding the
** same objects. */
class FilterStore : public StoreFixture {
 protected:
  // SetUp fills these in, and each test of the fixture gets a store and objects of its own.
  tag_t parent = NULLTAG, folder = NULLTAG, spec = NULLTAG;
  tag_t item = NULLTAG, rev_a = NULLTAG, rev_b = NULLTAG, other_item = NULLTAG, dataset = NULLTAG,
        sheet = NULLTAG;

  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(login(), 0);
    parent = make_item("PARENT", "Parent");
    // The item, its two revisions and the first dataset share the name "Alpha". A name alone thus
    // finds four objects of three classes, and the type has to narrow them.
    item = make_item("A1", "Alpha");
    rev_a = make_revision(item, "A", "Alpha");
    rev_b = make_revision(item, "B", "Alpha");
    other_item = make_item("A2", "Beta");
    dataset = make_object("Dataset", "Alpha", "TextDoc");
    sheet = make_object("Dataset", "Sheet", "BinaryDoc");
    ASSERT_EQ(QOR_REL_find_relation_type("SPEC", &spec), 0);
    tag_t relation = NULLTAG;
    // all() reads the members, so the objects must have been made before this loop; a member still
    // at NULLTAG would be related as such.
    for (tag_t child : all()) ASSERT_EQ(QOR_REL_create_relation(parent, child, spec, &relation), 0);

    tag_t folder_class = NULLTAG, contents = NULLTAG;
    ASSERT_EQ(POM_class_id_of_class("Folder", &folder_class), 0);
    ASSERT_EQ(POM_attr_id_of_attr("contents", "Folder", &contents), 0);
    ASSERT_EQ(POM_create_instance(folder_class, &folder), 0);
    // The list is kept in a variable because all() returns a new vector and data() must stay valid
    // during the call.
    std::vector<tag_t> objects = all();
    ASSERT_EQ(POM_set_attr_tags(1, &folder, contents, 0, (int)objects.size(), objects.data()), 0);
    ASSERT_EQ(AOM_save(folder), 0);
  }

  // One list serves the relations, the folder and the expected results, so a new object added here
  // reaches all three.
  std::vector<tag_t> all() const { return {item, rev_a, rev_b, other_item, dataset, sheet}; }
};

}  // namespace

TEST_F(FilterStore, RelatedObjectsAndFolderContentsAreFilteredByTypeNameAndIds) {
  struct Case {
    const char *type, *name, *item_id, *rev_id;
    std::set<tag_t> expected;
  };
  std::vector<tag_t> every = all();
  const std::vector<Case> cases = {
      {nullptr, nullptr, nullptr, nullptr, {every.begin(), every.end()}},
      {"*", "*", "", "", {every.begin(), every.end()}},
      {"TextDoc", "", "", "", {dataset}},
      {"textdoc", "", "", "", {}},
      {"", "Alpha", "", "", {item, rev_a, rev_b, dataset}},
      {"ItemRevision", "Alpha", "", "", {rev_a, rev_b}},
      {"Item", "*", nullptr, nullptr, {item, other_item}},
      {"", "", "A1", "", {item}},
      {"TextDoc", "Nothing", "A1", "", {item}}, /* type and name are not consulted */
      {"", "", "A1", "B", {rev_b}},
      {"", "", "a1", "", {}},
      {"", "", "*", "", {}},
      {"", "", "A2", "A", {}},
  };
  // For type and name, null, "" and "*" restrict nothing. An item id takes over from both: "A1"
  // alone gives the item without its revisions, "A1" with "B" gives that revision, and "A2" with
  // "A" gives nothing as A2 has no revisions. Ids are compared exactly, so "*" as an item id finds
  // nothing.
  for (const Case &c : cases) {
    // Null filters are written as "NULL" since a std::string cannot be made from a null pointer.
    std::string label = std::string(c.type ? c.type : "NULL") + "/" + (c.name ? c.name : "NULL") +
                        "/" + (c.item_id ? c.item_id : "NULL") + "/" +
                        (c.rev_id ? c.rev_id : "NULL");
    // Starts at a wrong count, so an empty result has to be written by the call.
    int n = 7;
    tag_t *found = nullptr;
    EXPECT_EQ(QOR_REL_find_relations(parent, "SPEC", NULLTAG, c.type, c.name, c.item_id, c.rev_id,
                                     &n, &found),
              0)
        << label;
    if (c.expected.empty()) {
      EXPECT_EQ(n, 0) << label;
      EXPECT_EQ(found, nullptr) << label;
    }
    EXPECT_EQ(as_set(n, found), c.expected) << label;

    n = 0;
    // The folder holds the same six objects as the relations, so the same filters must give the
    // same set.
    EXPECT_EQ(QOR_REL_find_folder_contents(folder, NULLTAG, c.type, c.name, c.item_id, c.rev_id, &n,
                                           &found),
              0)
        << label;
    EXPECT_EQ(as_set(n, found), c.expected) << "folder " << label;
  }
}

TEST_F(FilterStore, ACandidateThatCannotBeAskedIsSkippedAndAFailedListingIsReturned) {
  /* The user object is no workspace object: its type and name cannot be
  ** asked. */
  tag_t user = NULLTAG, contents = NULLTAG;
  char *user_id = nullptr;
  ASSERT_EQ(POM_get_user(&user_id, &user), 0);
  MEM_free(user_id);
  ASSERT_EQ(POM_attr_id_of_attr("contents", "Folder", &contents), 0);
  std::vector<tag_t> objects = all();
  // The user goes in second place, with five objects behind it. A listing that stopped at the
  // first object it cannot ask would lose those five.
  objects.insert(objects.begin() + 1, user);
  // The folder is already saved, so it must be locked for modification before its contents can be
  // set; the refresh with FALSE after the save gives the lock up.
  ASSERT_EQ(AOM_refresh(folder, TRUE), 0);
  ASSERT_EQ(POM_set_attr_tags(1, &folder, contents, 0, (int)objects.size(), objects.data()), 0);
  ASSERT_EQ(AOM_save(folder), 0);
  ASSERT_EQ(AOM_refresh(folder, FALSE), 0);
  int n = 0;
  tag_t *found = nullptr;
  ASSERT_EQ(QOR_REL_find_folder_contents(folder, NULLTAG, "", "", "", "", &n, &found), 0);
  std::vector<tag_t> every = all();
  // Even with empty filters, which let every workspace object through, the user is left out and
  // the status stays 0.
  EXPECT_EQ(as_set(n, found), std::set<tag_t>(every.begin(), every.end()));

  /* Listings that fail: not "nothing found". */
  n = 0;
  found = nullptr;
  // The parent is an item and has no folder contents, so the platform's own status comes back
  // instead of an empty list.
  EXPECT_EQ(QOR_REL_find_folder_contents(parent, NULLTAG, "", "", "", "", &n, &found),
            VM_wrong_class);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(found, nullptr);
  // The tag lies far beyond those of the store and names no object. The relation type is valid, so
  // the failure comes from the listing.
  EXPECT_EQ(QOR_REL_find_relations(folder + 100000, "SPEC", spec, "", "", "", "", &n, &found),
            VM_invalid_tag);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(QOR_REL_find_relations(parent, "No such relation", NULLTAG, "", "", "", "", &n, &found),
            -1);
  EXPECT_EQ(n, 0);
}

/* The named listing takes the related objects of the class, type and name
** exactly, in the order of their relations (not of the objects' making),
** and gives what the whole listing filtered by type and name gives. */
TEST_F(StoreFixture, NamedRelationsAreThoseOfTheListingInItsOrder) {
  ASSERT_EQ(login(), 0);
  tag_t parent = make_item("P4", "Parent"), other_parent = make_item("P5", "Other");
  // Each of the other objects misses the search in one respect: the type, the letter case of the
  // name, the parent, the relation type or the class. The item even carries the type string
  // "TextDoc", so only the class keeps it out.
  tag_t older = make_object("Dataset", "doc", "TextDoc"), newer = make_object("Dataset", "doc", "TextDoc"),
        other_type = make_object("Dataset", "doc", "BinaryDoc"), other_name = make_object("Dataset", "Doc", "TextDoc"),
        elsewhere = make_object("Dataset", "doc", "TextDoc"), by_ref = make_object("Dataset", "doc", "TextDoc"),
        item_named = make_object("Item", "doc", "TextDoc", {{"item_id", "I-doc"}});
  tag_t spec = NULLTAG, ref = NULLTAG, relation = NULLTAG;
  ASSERT_EQ(QOR_REL_find_relation_type("ZANO_specification", &spec), 0);
  ASSERT_EQ(QOR_REL_find_relation_type("ZANO_reference", &ref), 0);
  /* the newer dataset related first */
  for (tag_t child : {newer, other_type, other_name, item_named, older})
    ASSERT_EQ(QOR_REL_create_relation(parent, child, spec, &relation), 0);
  // These two match in class, type and name; one hangs on another parent, the other on another
  // relation type.
  ASSERT_EQ(QOR_REL_create_relation(other_parent, elsewhere, spec, &relation), 0);
  ASSERT_EQ(QOR_REL_create_relation(parent, by_ref, ref, &relation), 0);

  int n = 0;
  tag_t *found = nullptr;
  ASSERT_EQ(QOR_REL_get_named_relations(parent, "SPEC", "Dataset", "TextDoc", "doc", &n, &found), 0);
  ASSERT_EQ(n, 2);
  // The newer dataset was related first and so comes first, although it was made after the older
  // one.
  EXPECT_EQ(found[0], newer);
  EXPECT_EQ(found[1], older);
  MEM_free(found);

  struct Case {
    const char *relation, *type, *name;
    int status;
    std::vector<tag_t> expected;
  };
  // One character more than a name can have. The listing answers it with status 0 and no objects,
  // while a relation name that is too long is refused with an error.
  const std::string too_long(WSO_name_size_c + 1, 'd');
  const std::vector<Case> cases = {
      {"ZANO_reference", "TextDoc", "doc", 0, {by_ref}},
      {"SPEC", "BinaryDoc", "doc", 0, {other_type}},
      {"SPEC", "TextDoc", "DOC", 0, {}},
      {"SPEC", "TextDoc", too_long.c_str(), 0, {}},
      {"No such relation", "TextDoc", "doc", -1, {}},
      {"SPEC", "", "doc", -1, {}}, /* an empty type would restrict nothing */
  };
  for (const Case &c : cases) {
    n = 0;
    found = nullptr;
    EXPECT_EQ(QOR_REL_get_named_relations(parent, c.relation, "Dataset", c.type, c.name, &n, &found), c.status)
        << c.relation << "/" << c.type << "/" << c.name;
    // With a count of 0 the range is empty even for a null pointer, so cases without a result need
    // no branch of their own.
    EXPECT_EQ(std::vector<tag_t>(found, found + n), c.expected) << c.relation << "/" << c.type << "/" << c.name;
    MEM_free(found);
  }
}
