/* Identifier contexts through IDCXT_, added as schema data, and the
** identifier types that VXTYPE_find_type finds under the class
** "Identifier". */
#include <string>

#include "velmora_fixture.h"

using qor_test::StoreFixture;

namespace {

class IdContexts : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
    ASSERT_EQ(VELMORA_load_schema_text("object IdContext | name=Plant\n"
                                       "object IdContext | name=Supplier Parts\n"
                                       "class PartIdentifier Identifier\n"
                                       "object BusinessType | name=PartIdentifier | kind=other | "
                                       "storage_class=PartIdentifier\n"),
              0);
    VELMORA_close_store();
    ASSERT_EQ(login(), 0);
  }
};

std::string name_of(tag_t context) {
  char *name = nullptr;
  EXPECT_EQ(IDCXT_ask_name(context, &name), 0);
  std::string text = name != nullptr ? name : "";
  MEM_free(name);
  return text;
}

}  // namespace

/* A context is found by its exact name and tells its name; another letter
** case, a longer name or an unknown one is no context, without an error. */
TEST_F(IdContexts, FoundByExactName) {
  for (const char *name : {"Plant", "Supplier Parts"}) {
    tag_t context = NULLTAG;
    ASSERT_EQ(IDCXT_find_idcontext(name, &context), 0) << name;
    ASSERT_NE(context, NULLTAG) << name;
    EXPECT_EQ(name_of(context), name);
  }
  const std::string too_long = "Plant" + std::string(IDCXT_name_size_c, 'x');
  for (const char *name : {"plant", "Plant ", "Nowhere", "", too_long.c_str()}) {
    tag_t context = 99;
    EXPECT_EQ(IDCXT_find_idcontext(name, &context), 0) << name;
    EXPECT_EQ(context, NULLTAG) << name;
    EXPECT_EQ(qor_test::error_stack_size(), 0) << name;
  }
  /* what is not a context has no context name */
  tag_t user = NULLTAG;
  ASSERT_EQ(SA_find_user("alice", &user), 0);
  char *name = nullptr;
  EXPECT_NE(IDCXT_ask_name(user, &name), 0);
  EXPECT_EQ(name, nullptr);
  tag_t context = NULLTAG;
  EXPECT_NE(IDCXT_find_idcontext(nullptr, &context), 0);
}

/* The identifier types: "Identifier" itself and a type stored below it;
** a type of another class is no identifier type. */
TEST_F(IdContexts, IdentifierTypesUnderTheirClass) {
  const struct {
    const char *type;
    bool found;
  } cases[] = {{"Identifier", true}, {"PartIdentifier", true}, {"Item", false}, {"Nope", false}};
  for (const auto &c : cases) {
    tag_t type = NULLTAG;
    EXPECT_EQ(VXTYPE_find_type(c.type, "Identifier", &type), 0) << c.type;
    EXPECT_EQ(type != NULLTAG, c.found) << c.type;
  }
}
