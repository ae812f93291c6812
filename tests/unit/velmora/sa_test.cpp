/* SA_: the group of the session's membership and its name. */
#include "velmora_fixture.h"

using qor_test::StoreFixture;

TEST_F(StoreFixture, GroupOfTheSessionsMembershipAndItsName) {
  ASSERT_EQ(login("alice"), 0);
  tag_t member = NULLTAG, group = NULLTAG;
  ASSERT_EQ(POM_ask_member(&member), 0);
  ASSERT_EQ(SA_ask_groupmember_group(member, &group), 0);
  char name[SA_group_name_size_c + 1] = "x";
  ASSERT_EQ(SA_ask_group_name(group, name), 0);
  EXPECT_STREQ(name, "Engineering");

  /* A tag of another class is refused and the outputs are cleared. */
  EXPECT_EQ(SA_ask_groupmember_group(group, &group), VM_invalid_tag);
  EXPECT_EQ(group, NULLTAG);
  EXPECT_EQ(SA_ask_group_name(member, name), VM_invalid_tag);
  EXPECT_STREQ(name, "");
}
