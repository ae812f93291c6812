/* The general properties of an object: which colon columns belong to it,
** and how failures are counted. */
#include <string>

#include "props_fixture.h"
#include "qor_upl_field_props.h"
#include "qor_upl_set_details_props.h"

using qor_test::PropsFixture;

TEST_F(PropsFixture, ColumnsBelongByCodeTypeClassOrAncestorClass) {
  header("!~FORM:text_1~ItemMaster:text_2~(Form):text_3~(NoSuchClass):number_1~():real_1~(:flag_1~"
         "(Dataset):text_1~Item:text_2~MyForm:text_list");
  const struct {
    const char *code;
    const char *text_1, *text_2, *text_3, *text_list;
  } cases[] = {
      {"FORM", "by code", "by class", "by ancestor", "by,type"},
      {"", "", "by class", "by ancestor", "by,type"},
      {nullptr, "", "by class", "by ancestor", "by,type"},
      {"I", "", "by class", "by ancestor", "by,type"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code != nullptr ? c.code : "(null)");
    tag_t form = make_object("ItemMaster", "MyForm");
    new_line();
    const char *cells[] = {"by code", "by class", "by ancestor", "1", "2.5", "true", "not a dataset", "not an item",
                           "by,type"};
    for (int i = 0; i < 9; i++) cell(i + 1, cells[i]);
    EXPECT_EQ(QOR_UPL_process_general_properties(c.code, form, NULLTAG, 0), 0);
    EXPECT_EQ(stored(form, "text_1"), c.text_1);
    EXPECT_EQ(stored(form, "text_2"), c.text_2);
    EXPECT_EQ(stored(form, "text_3"), c.text_3);
    EXPECT_EQ(stored(form, "text_list"), c.text_list);
    for (const char *untouched : {"number_1", "real_1", "flag_1"}) EXPECT_EQ(stored(form, untouched), "") << untouched;
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_TRUE(has_error("QOR_UPL_is_descended_from: Error checking for parent class 'NoSuchClass'!"));
  }
}

TEST_F(PropsFixture, EachFailedColumnCountsOnce) {
  header("!~FORM:number_1~FORM:real_1~Other:text_1");
  const struct {
    const char *number, *real;
    int failures;
  } cases[] = {
      {"1", "2.5", 0},
      {"4x", "2.5", 1},
      {"1", "x", 1}, /* the last matched column failed: once, not again for the last status */
      {"4x", "x", 2},
      {"", "", 0},
  };
  for (const auto &c : cases) {
    tag_t form = make_object();
    new_line();
    cell(1, c.number);
    cell(2, c.real);
    cell(3, "never written");
    EXPECT_EQ(QOR_UPL_process_general_properties("FORM", form, NULLTAG, 0), c.failures)
        << c.number << " / " << c.real;
    EXPECT_EQ(stored(form, "text_1"), "");
  }
}

/* Without colon columns nothing is looked up or locked; an object the user
** may not write is refused before anything is set. */
TEST_F(PropsFixture, LockAndSaveNeedsColumnsAndWriteAccess) {
  header("!~Name");
  new_line();
  EXPECT_EQ(QOR_UPL_process_general_properties("FORM", NULLTAG, NULLTAG, 1), 0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(PropsFixture, ObjectsWithoutWriteAccessAreRefusedWhole) {
  new_session("admin");
  tag_t form = make_object("ItemMaster", "MyForm");
  ASSERT_EQ(AOM_set_value_string(form, "text_1", "admin's"), 0);
  ASSERT_EQ(AOM_save(form), 0);
  new_session("alice");
  header("!~FORM:text_1~MyForm:text_2");
  new_line();
  cell(1, "changed");
  cell(2, "changed");
  EXPECT_EQ(QOR_UPL_process_general_properties("FORM", form, NULLTAG, 1), 1);
  EXPECT_TRUE(has_error("ACCESS DENIED on MyForm ''!"));
  char *text = nullptr;
  ASSERT_EQ(AOM_ask_value_string(form, "text_1", &text), 0);
  EXPECT_STREQ(text, "admin's");
  MEM_free(text);
}
