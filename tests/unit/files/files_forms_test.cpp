/* Forms held as dataset references: the one form found is updated in
** place, several of the line's type are replaced by a new one, forms of
** other types are left, and a form is only added once it is saved. */
#include "files_fixture.h"
#include "qor_upl_options.h"

namespace {

class FormRefs : public qor_test::FilesLine {
 protected:
  tag_t dataset = NULLTAG;

  void SetUp() override {
    FilesLine::SetUp();
    dataset = store.dataset("alice", "doc");
    start("alice");
    gdaDSActions.RemoveRef = 1; /* the line replaces references */
    gdaDSActions.AddRef = 1;
  }
  /* A saved form of the type held by the dataset under FormData. */
  tag_t held_form(const char *name, const char *type) {
    tag_t form = NULLTAG;
    EXPECT_EQ(FORM_create(name, "old", type, &form), 0);
    EXPECT_EQ(AOM_save(form), 0);
    EXPECT_EQ(AOM_refresh(form, FALSE), 0);
    EXPECT_EQ(QOR_DS_add_ref(dataset, "FormData", form), 0);
    return form;
  }
  int form_step(const char *type, const char *name = "", const char *desc = "") {
    QOR_DS_dataset_data_t dd = file_data(dataset, "");
    std::snprintf(dd.DatasetName, sizeof dd.DatasetName, "%s", "doc");
    std::snprintf(dd.FormRefName, sizeof dd.FormRefName, "%s", "FormData");
    std::snprintf(dd.FormType, sizeof dd.FormType, "%s", type);
    std::snprintf(dd.FormName, sizeof dd.FormName, "%s", name);
    std::snprintf(dd.FormDesc, sizeof dd.FormDesc, "%s", desc);
    int status = qor_upl_files_import_form(&dd);
    last_form = dd.FormTag;
    return status;
  }
  bool exists(tag_t object) {
    logical valid = FALSE;
    EXPECT_EQ(POM_is_tag_valid(object, &valid), 0);
    return valid != 0;
  }
  tag_t last_form = NULLTAG;
};

TEST_F(FormRefs, OneFoundFormIsUpdatedNotAdded) {
  tag_t form = held_form("spec", "Form");
  EXPECT_EQ(form_step("Form", "renamed", "new text"), 0);
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "REF FOUND, FORM UPDATED");
  EXPECT_EQ(column(QOR_UPL_COL_TYPE), "FormData");
  EXPECT_EQ(column(QOR_UPL_COL_NAME), "renamed");
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "(Form)");
  EXPECT_EQ(last_form, form);
  EXPECT_EQ(refs(dataset), std::vector<std::string>{"FormData:Form"});
  EXPECT_EQ(qor_test::text_value(form, "object_name"), "renamed");
  EXPECT_EQ(qor_test::text_value(form, "object_desc"), "new text");
  EXPECT_EQ(giFormsUpdated, 1);
  EXPECT_TRUE(errors().empty());
}

TEST_F(FormRefs, FoundFormLeftAloneWithUpdateFormsOff) {
  tag_t form = held_form("spec", "Form");
  giUpdateForms = 0;
  EXPECT_EQ(form_step("Form", "renamed", "new text"), 0);
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "REF FOUND");
  EXPECT_EQ(qor_test::text_value(form, "object_name"), "spec");
  EXPECT_EQ(qor_test::text_value(form, "object_desc"), "old");
  EXPECT_EQ(giFormsUpdated + giFormsUpdatedFailed, 0);
  /* not locked: another session may take it */
  int lock = -1;
  EXPECT_EQ(POM_ask_instance_lock(form, &lock), 0);
  EXPECT_NE(lock, POM_modify_lock);
}

/* Several forms of the line's type: removed (and deleted), a new form made
** and added; with ALL REFS also the other types under the name go. */
TEST_F(FormRefs, SeveralFormsReplacedByANewOne) {
  struct Case {
    const char *option;
    const char *status;
    std::vector<std::string> refs;
  } cases[] = {
      {"MATCH FORM TYPE",
       "REM REF(3),, FORM CREATED,ADD REF",
       {"FormData:ItemMaster", "FormData:Form"}},
      {"ALL REFS", "REM REF(4),, FORM CREATED,ADD REF", {"FormData:Form"}},
  };
  for (const Case &c : cases) {
    /* a fresh dataset for each option */
    std::vector<tag_t> old = {held_form("f1", "Form"), held_form("f2", "Form"),
                              held_form("f3", "Form")};
    tag_t other = held_form("m1", "ItemMaster");
    new_line();
    static char szOption[32];
    std::snprintf(szOption, sizeof szOption, "%s", c.option);
    gpszFormRefReplaceOption = szOption;
    giRefsCreated = 0;
    EXPECT_EQ(form_step("Form"), 0) << c.option;
    EXPECT_EQ(column(QOR_UPL_COL_STATUS), c.status) << c.option;
    EXPECT_EQ(refs(dataset), c.refs) << c.option;
    for (tag_t form : old) EXPECT_FALSE(exists(form)) << c.option;
    EXPECT_EQ(exists(other), std::string(c.option) != "ALL REFS") << c.option;
    /* named after the dataset, described with its name */
    EXPECT_EQ(qor_test::text_value(last_form, "object_name"), "doc");
    EXPECT_EQ(qor_test::text_value(last_form, "object_desc"), "doc");
    EXPECT_EQ(giRefsCreated, 1);
    /* empty the dataset for the next case */
    int removed = 0;
    tag_t matched = NULLTAG;
    QOR_DS_remove_refs(dataset, "", "", "", 1, &removed, &matched);
  }
}

TEST_F(FormRefs, FormsOfOtherTypesOnlyStay) {
  held_form("m1", "ItemMaster");
  held_form("m2", "ItemMaster");
  static char szAll[] = "ALL REFS";
  gpszFormRefReplaceOption = szAll;
  EXPECT_EQ(form_step("Form", "new"), 0);
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "FORM CREATED,ADD REF");
  EXPECT_EQ(refs(dataset), (std::vector<std::string>{"FormData:ItemMaster", "FormData:ItemMaster",
                                                     "FormData:Form"}));
}

/* A form that cannot be made is not added; the dataset keeps its refs. */
TEST_F(FormRefs, FormNotMadeIsNotAdded) {
  EXPECT_NE(form_step("NoSuchFormType"), 0);
  EXPECT_EQ(column(QOR_UPL_COL_STATUS), "FORM CREATE Failed");
  EXPECT_EQ(last_form, NULLTAG);
  EXPECT_TRUE(refs(dataset).empty());
  EXPECT_EQ(giFormsCreatedFailed, 1);
  EXPECT_EQ(giRefsCreated + giRefsCreatedFailed, 0);
}

}  // namespace
