/* The listings of what hangs below an object: every relation with its
** type, and the master forms of items and revisions. */
#include <string>
#include <utility>
#include <vector>

#include "store_fixture.h"
#include "velmora/velmora.h"

namespace {

// Builds an item, its revision, their master forms and two datasets through the store builder,
// then checks as alice what the listing calls return for them. The revision's relations are
// compared with exact tables first. A relation with user data is added afterwards, and to the
// item, so those tables are unaffected. The master form listing and the refused calls come last.
class RelationListing : public qor_test::BuilderStoreTest {};

TEST_F(RelationListing, RelationsWithTheirTypesAndMasterForms) {
  store.user("alice", "Engineering", "Designer");
  qor_test::ItemSet part = store.item("alice", "1000");
  tag_t spec_doc = store.dataset("alice", "spec", "TextDoc", part.rev, "ZANO_specification");
  tag_t ref_doc = store.dataset("alice", "ref", "TextDoc", part.rev, "ZANO_reference");
  ASSERT_EQ(store.login("alice"), 0);
  tag_t spec = NULLTAG, ref = NULLTAG, master_rev = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &spec), 0);
  ASSERT_EQ(GRM_find_relation_type("ZANO_reference", &ref), 0);
  ASSERT_EQ(GRM_find_relation_type("ZANO_master_form_rev", &master_rev), 0);

  /* Every relation of the revision, oldest first; one type only. */
  const struct {
    // NULLTAG applies no filter; any other tag keeps relations of that type only.
    tag_t type;
    std::vector<std::pair<tag_t, tag_t>> expected; /* secondary, relation type */
  } cases[] = {
      {NULLTAG, {{part.rev_master, master_rev}, {spec_doc, spec}, {ref_doc, ref}}},
      {ref, {{ref_doc, ref}}},
  };
  for (const auto &c : cases) {
    int n = -1;
    GRM_relation_t *relations = nullptr;
    ASSERT_EQ(GRM_list_secondary_objects(part.rev, c.type, &n, &relations), 0);
    // Has to stop the test on a mismatch, because the loop below indexes c.expected by i and a
    // longer listing would run past its end.
    ASSERT_EQ(n, (int)c.expected.size());
    for (int i = 0; i < n; i++) {
      EXPECT_EQ(relations[i].primary, part.rev);
      EXPECT_EQ(relations[i].secondary, c.expected[i].first) << i;
      EXPECT_EQ(relations[i].relation_type, c.expected[i].second) << i;
      EXPECT_EQ(relations[i].user_data, NULLTAG) << i;
      // The listed relation tag must be the one a direct lookup by primary, secondary and type
      // gives.
      tag_t found = NULLTAG;
      ASSERT_EQ(
          GRM_find_relation(part.rev, relations[i].secondary, relations[i].relation_type, &found),
          0);
      EXPECT_EQ(relations[i].the_relation, found);
    }
    MEM_free(relations);
  }

  /* A relation's user data is listed with it. */
  tag_t with_data = NULLTAG;
  // The fourth argument is the user data, here another dataset. spec_doc is now secondary to the
  // revision as a specification and to the item as a reference.
  ASSERT_EQ(GRM_create_relation(part.item, spec_doc, ref, ref_doc, &with_data), 0);
  ASSERT_EQ(AOM_save(with_data), 0);
  for (tag_t type : {NULLTAG, ref}) {
    int n = 0;
    GRM_relation_t *relations = nullptr;
    ASSERT_EQ(GRM_list_secondary_objects(part.item, type, &n, &relations), 0);
    int listed = 0;
    for (int i = 0; i < n; i++) {
      // The item may have other relations, so the new one is picked out by its tag instead of by
      // position or count.
      if (relations[i].the_relation != with_data) continue;
      listed++;
      EXPECT_EQ(relations[i].secondary, spec_doc);
      EXPECT_EQ(relations[i].relation_type, ref);
      EXPECT_EQ(relations[i].user_data, ref_doc);
    }
    // Catches a relation listed twice as well as one left out, both without and with the type
    // filter.
    EXPECT_EQ(listed, 1) << type;
    MEM_free(relations);
  }

  /* Master forms of an item and of a revision; nothing else is listed. */
  const struct {
    tag_t object, form;
  } masters[] = {{part.item, part.item_master}, {part.rev, part.rev_master}};
  for (const auto &m : masters) {
    int n = 0;
    tag_t *forms = nullptr;
    ASSERT_EQ(ITEM_list_attachs_of_type(m.object, ITEM_item_master_atth, &n, &forms), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(forms[0], m.form);
    MEM_free(forms);
  }
  int n = 0;
  tag_t *forms = nullptr;
  EXPECT_NE(ITEM_list_attachs_of_type(spec_doc, ITEM_item_master_atth, &n, &forms),
            0);                                                      /* not an item */
  EXPECT_NE(ITEM_list_attachs_of_type(part.item, 1, &n, &forms), 0); /* unknown kind */
  // Passes an item's tag where a relation type belongs, together with a null output array.
  EXPECT_NE(GRM_list_secondary_objects(part.rev, part.item, &n, nullptr), 0);
  EXPECT_EQ(forms, nullptr);
}

}  // namespace
