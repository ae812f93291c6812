/* BOM view types through the PS_ family. */
#include "test_support.h"
#include "velmora_fixture.h"

using qor_test::StoreFixture;

using PsTest = StoreFixture;

/* The site's default is "view"; types are found by their exact name, and
** a name that names none finds nothing without an error. */
TEST_F(PsTest, ViewTypesByNameAndTheSiteDefault) {
  ASSERT_EQ(login(), 0);
  ASSERT_EQ(VELMORA_load_schema_text("object ViewType | name=Assembly\n"), 0);
  tag_t default_type = NULLTAG, by_name = NULLTAG, assembly = NULLTAG;
  ASSERT_EQ(PS_ask_default_view_type(&default_type), 0);
  ASSERT_EQ(PS_find_view_type("view", &by_name), 0);
  EXPECT_NE(default_type, NULLTAG);
  EXPECT_EQ(by_name, default_type);
  ASSERT_EQ(PS_find_view_type("Assembly", &assembly), 0);
  EXPECT_NE(assembly, NULLTAG);
  EXPECT_NE(assembly, default_type);

  char *name = nullptr;
  ASSERT_EQ(PS_ask_view_type_name(assembly, &name), 0);
  EXPECT_STREQ(name, "Assembly");
  MEM_free(name);

  for (const char *other : {"View", "assembly", ""}) {
    tag_t found = 99;
    EXPECT_EQ(PS_find_view_type(other, &found), 0) << other;
    EXPECT_EQ(found, NULLTAG) << other;
  }
  EXPECT_EQ(qor_test::error_stack_size(), 0);
}

/* A tag that is no view type has no view type name. */
TEST_F(PsTest, NameOfSomethingElseIsRefused) {
  ASSERT_EQ(login(), 0);
  tag_t rule = NULLTAG;
  ASSERT_EQ(CFM_find("Latest Working", &rule), 0);
  char *name = reinterpret_cast<char *>(1);
  EXPECT_EQ(PS_ask_view_type_name(rule, &name), VM_invalid_tag);
  EXPECT_EQ(name, nullptr);
}
