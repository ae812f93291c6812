/* Relation types through the GRM_ family. */
#include "velmora_fixture.h"

using qor_test::StoreFixture;

using GrmTest = StoreFixture;

/* The default relation types are found by their exact name; any other name,
** a keyword or a name in another letter case finds nothing without an
** error. */
TEST_F(GrmTest, RelationTypesByExactName) {
  ASSERT_EQ(login(), 0);
  tag_t spec = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &spec), 0);
  EXPECT_NE(spec, NULLTAG);
  tag_t manif = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_manifestation", &manif), 0);
  EXPECT_NE(manif, NULLTAG);
  EXPECT_NE(manif, spec);

  for (const char *name : {"zano_specification", "All", "*", "BOMView", "Specification", ""}) {
    tag_t type = 99;
    EXPECT_EQ(GRM_find_relation_type(name, &type), 0) << name;
    EXPECT_EQ(type, NULLTAG) << name;
  }
  int n = -1;
  int *severities = nullptr, *codes = nullptr;
  char **texts = nullptr;
  EMH_ask_errors(&n, &severities, &codes, &texts);
  EXPECT_EQ(n, 0);
}

/* Without a store the lookup fails and clears the answer. */
TEST(GrmNoStore, FailsWithoutStore) {
  tag_t type = 99;
  EXPECT_NE(GRM_find_relation_type("ZANO_specification", &type), 0);
  EXPECT_EQ(type, NULLTAG);
}
