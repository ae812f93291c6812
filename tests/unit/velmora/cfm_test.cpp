/* Revision rules through the CFM_ family. */
#include "test_support.h"
#include "velmora_fixture.h"

using qor_test::StoreFixture;

using CfmTest = StoreFixture;

/* "Latest Working" is found by its exact name; another name or letter case
** finds nothing, without an error. */
TEST_F(CfmTest, RevisionRulesByExactName) {
  ASSERT_EQ(login(), 0);
  tag_t rule = NULLTAG;
  ASSERT_EQ(CFM_find("Latest Working", &rule), 0);
  EXPECT_NE(rule, NULLTAG);
  for (const char *name : {"latest working", "Latest Released", ""}) {
    tag_t other = 99;
    EXPECT_EQ(CFM_find(name, &other), 0) << name;
    EXPECT_EQ(other, NULLTAG) << name;
  }
  EXPECT_EQ(qor_test::error_stack_size(), 0);
}

/* Without a store the lookup fails and clears the answer. */
TEST(CfmNoStore, FailsWithoutStore) {
  tag_t rule = 99;
  EXPECT_NE(CFM_find("Latest Working", &rule), 0);
  EXPECT_EQ(rule, NULLTAG);
}
