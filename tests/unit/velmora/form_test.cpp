/* Forms of the substitute: form types under the class Form, and new forms
** of a form type's storage class, stored by their save. */
#include <string>
#include <vector>

#include "velmora/admin.h"
#include "velmora/form.h"
#include "velmora_fixture.h"

using qor_test::property_text;
using qor_test::StoreFixture;

namespace {

// Adds a form type of its own to the store before logging in, so the tests can tell a specific
// form type from the generic Form.
class FormStore : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
    // The lines build on each other: the class under Form, its attribute text_1, then the business
    // type that names the class as its storage class.
    ASSERT_EQ(VELMORA_load_schema_text(
                  "class SheetForm Form\n"
                  "attr SheetForm text_1 string max=64\n"
                  "object BusinessType | name=SheetForm | kind=form | storage_class=SheetForm\n"),
              0);
    VELMORA_close_store();
    ASSERT_EQ(login(), 0);
  }
  // Finds forms by name through the workspace search, which the tests use to see whether a form
  // has reached the store. The result is copied before the block is freed.
  std::vector<tag_t> stored_forms(const char *name) {
    WSOM_search_criteria_t criteria;
    // Clearing comes first, since only the name and the class are filled in afterwards.
    WSOM_clear_search_criteria(&criteria);
    std::snprintf(criteria.name, sizeof criteria.name, "%s", name);
    std::snprintf(criteria.class_name, sizeof criteria.class_name, "%s", "Form");
    int n = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(WSOM_search(criteria, &n, &found), 0);
    std::vector<tag_t> forms(found, found + n);
    MEM_free(found);
    return forms;
  }
};

/* The class Form answers form types only: the generic type, a test type
** and the master form types, never an item type. */
TEST_F(FormStore, FormTypesAreTheTypesStoredUnderForm) {
  struct Case {
    const char *type;
    bool found;
  } cases[] = {{"Form", true},  {"SheetForm", true}, {"ItemMaster", true},
               {"Item", false}, {"Folder", false},   {"NoSuchType", false}};
  for (const Case &c : cases) {
    // Reset for each case, so a type found earlier cannot pass for this one.
    tag_t type = NULLTAG;
    EXPECT_EQ(VXTYPE_find_type(c.type, "Form", &type), 0) << c.type;
    EXPECT_EQ(type != NULLTAG, c.found) << c.type;
  }
}

TEST_F(FormStore, ANewFormIsOfItsTypesClassAndStoredByItsSave) {
  tag_t form = NULLTAG;
  ASSERT_EQ(FORM_create("Sheet-1", "first sheet", "SheetForm", &form), 0);
  EXPECT_EQ(property_text(form, "object_type"), "SheetForm");
  EXPECT_EQ(property_text(form, "object_desc"), "first sheet");
  ASSERT_EQ(AOM_set_value_string(form, "text_1", "red"), 0); /* the type's class */
  EXPECT_TRUE(stored_forms("Sheet-1").empty());
  ASSERT_EQ(AOM_save(form), 0);
  tag_t generic = NULLTAG;
  // A null description is accepted and reads back as an empty text in the new session.
  ASSERT_EQ(FORM_create("Sheet-2", nullptr, "Form", &generic), 0);
  ASSERT_EQ(AOM_save(generic), 0);

  // The new session makes the reads below show what the saves stored, not what the old session
  // held.
  new_session();
  EXPECT_EQ(stored_forms("Sheet-1"), std::vector<tag_t>{form});
  EXPECT_EQ(property_text(form, "text_1"), "red");
  EXPECT_EQ(property_text(generic, "object_desc"), "");
}

TEST_F(FormStore, RefusedFormsMakeNothing) {
  // These lengths lie around the limits: a name of 128 characters is accepted below and one of 129
  // refused, as is a description of 241.
  const std::string name_128(128, 'n'), name_129(129, 'n'), desc_241(241, 'd');
  struct Case {
    std::string name, desc;
    const char *type;
    int status;
  } cases[] = {
      {"", "", "SheetForm", VM_invalid_argument},
      {"S", "", "Item", ITEM_unknown_type},
      {"S", "", "NoSuchType", ITEM_unknown_type},
      {name_129, "", "SheetForm", VM_value_too_long},
      {"S", desc_241, "SheetForm", VM_value_too_long},
  };
  for (const Case &c : cases) {
    // A value other than NULLTAG, so the check below proves that a refused call resets its output.
    tag_t form = 42;
    EXPECT_EQ(FORM_create(c.name.c_str(), c.desc.c_str(), c.type, &form), c.status) << c.type;
    EXPECT_EQ(form, NULLTAG);
    EMH_clear_errors();
  }
  tag_t form = NULLTAG;
  ASSERT_EQ(FORM_create(name_128.c_str(), "", "SheetForm", &form), 0);
  ASSERT_EQ(AOM_save(form), 0);
  EXPECT_EQ(stored_forms(name_128.c_str()), std::vector<tag_t>{form});
  // Three of the refused cases used the name S, and none may have left a form behind.
  EXPECT_TRUE(stored_forms("S").empty());
}

}  // namespace
