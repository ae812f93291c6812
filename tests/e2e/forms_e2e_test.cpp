/* The forms modes as the real program runs them on a fresh store with a
** form type of text, integer and date fields: the result rows, the
** summary, the repeat file and the forms read back from the store. */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora/date.h"
#include "velmora/fl.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/sa.h"
#include "velmora/wsom.h"

namespace {

using qor_test::summary_row;

bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

class FormsUpload : public qor_test::UploadRun {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    write("forms.txt",
          "class TestForm Form\n"
          "attr TestForm text_1 string max=64\n"
          "attr TestForm number_1 int\n"
          "attr TestForm due_date date\n"
          "attr TestForm other_date date\n"
          "object BusinessType | name=TestForm | kind=form | storage_class=TestForm\n");
    std::string output, error;
    ASSERT_EQ(qor_test::run_program("velmora/velmora_admin", "load-schema forms.txt", store, dir,
                                    &output, &error),
              0)
        << error;
  }
  void TearDown() override { ITK_exit_module(TRUE); }

  /* The stored forms of the name and type, in creation order. */
  std::vector<tag_t> forms_named(const char *name, const char *type = "TestForm") {
    return qor_test::objects_named(name, type);
  }
  std::string text_of(tag_t object, const char *property) {
    char *value = nullptr;
    EXPECT_EQ(AOM_ask_value_string(object, property, &value), 0) << property;
    std::string text = value != nullptr ? value : "";
    MEM_free(value);
    return text;
  }
  int int_of(tag_t object, const char *property) {
    int value = 0;
    EXPECT_EQ(AOM_ask_value_int(object, property, &value), 0) << property;
    return value;
  }
  std::string date_of(tag_t object, const char *property) {
    date_t value;
    EXPECT_EQ(AOM_ask_value_date(object, property, &value), 0) << property;
    char *text = nullptr;
    EXPECT_EQ(DATE_date_to_string(value, "%d-%b-%Y", &text), 0);
    std::string result = text != nullptr ? text : "";
    MEM_free(text);
    return result;
  }
  /* Runs one line on the found form Spec-1 in a mode that leaves it as it
  ** is: one row, the form found and not updated; the columns it does not
  ** hold (ignored, "" for none) refused in the error and the row, and the
  ** line repeated, else no error. */
  void check_line_on_found_form(const std::string &options_and_header, const std::string &line,
                                const std::string &mode, const std::string &ignored) {
    write("found.txt", options_and_header + line + "\n");
    ASSERT_EQ(run("-i=found.txt -m=" + mode), 0) << out << err;
    EXPECT_EQ(qor_test::result_rows(out).size(), 1u) << out;
    EXPECT_TRUE(has(out, "FORM FOUND")) << out;
    EXPECT_EQ(summary_row(out, "Forms", "UPDATED"), "") << out;
    if (ignored.empty()) {
      EXPECT_FALSE(has(out, "VALUES IGNORED")) << out;
      EXPECT_EQ(read("found.rep"), "") << out;
      return;
    }
    EXPECT_TRUE(has(out, "VALUES IGNORED (UPDATE FORMS is OFF)")) << out;
    EXPECT_TRUE(has(read("found.log"), "The form [Spec-1] is found and UPDATE FORMS is off: the "
                                       "values of " +
                                           ignored + " are ignored!"))
        << read("found.log");
    const std::string header = options_and_header.substr(options_and_header.find("!~"));
    EXPECT_EQ(read("found.rep"), header + line + "\n");
  }
  /* The objects of the admin's folder of that name (none: empty). */
  std::vector<tag_t> folder_contents(const char *name) {
    std::vector<tag_t> contents;
    WSOM_search_criteria_t criteria;
    WSOM_clear_search_criteria(&criteria);
    std::snprintf(criteria.name, sizeof criteria.name, "%s", name);
    std::snprintf(criteria.class_name, sizeof criteria.class_name, "%s", "Folder");
    int n = 0;
    tag_t *folders = nullptr;
    EXPECT_EQ(WSOM_search(criteria, &n, &folders), 0);
    if (n == 1) {
      int count = 0;
      tag_t *objects = nullptr;
      EXPECT_EQ(FL_ask_references(folders[0], FL_fsc_as_ordered, &count, &objects), 0);
      contents.assign(objects, objects + count);
      MEM_free(objects);
    }
    MEM_free(folders);
    return contents;
  }
};

TEST_F(FormsUpload, CreatesUnattachedFormsInTheLinesFolderAndFindsThemAgain) {
  write("create.txt",
        "!~FormName~FormDesc~FormType~Folder~F:text_1~F:number_1~FD:due_date\n"
        "Spec-1~First spec~TestForm~Specs~red~7~01-Mar-2026 10:00\n"
        "Spec-2~~TestForm~Specs~blue~~\n");
  ASSERT_EQ(run("-i=create.txt -m=CREATE_FORMS"), 0) << out << err;
  EXPECT_TRUE(has(out, "FORM CREATED")) << out;
  EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
            "Forms CREATED - Successfully: [2], Failed: [0], Errors: [0]")
      << out;
  EXPECT_EQ(read("create.rep"), "");

  ASSERT_EQ(run("-i=create.txt -m=CREATE_FORMS"), 0) << out << err;
  EXPECT_TRUE(has(out, "FORM FOUND")) << out;
  EXPECT_FALSE(has(out, "FORM CREATED")) << out;
  EXPECT_EQ(summary_row(out, "Forms", "CREATED"), "") << out;

  read_store();
  std::vector<tag_t> first = forms_named("Spec-1"), second = forms_named("Spec-2");
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(text_of(first[0], "object_desc"), "First spec");
  EXPECT_EQ(text_of(first[0], "text_1"), "red");
  EXPECT_EQ(int_of(first[0], "number_1"), 7);
  EXPECT_EQ(date_of(first[0], "due_date"), "01-Mar-2026");
  EXPECT_EQ(text_of(second[0], "text_1"), "blue");
  EXPECT_EQ(folder_contents("Specs"), (std::vector<tag_t>{first[0], second[0]}));
}

/* A found form that the run leaves as it is (CREATE_FORMS, or FORMS with
** UPDATE FORMS off) takes no value of the line: a description or attribute
** cell it does not hold is an error of the line naming the columns, the
** row notes it and the line is repeated; the form keeps its values. The
** same file run again, and cells left empty, are no error. */
TEST_F(FormsUpload, AFoundFormLeftAsItIsRefusesOtherValues) {
  const std::string header = "!~FormName~FormDesc~FormType~F:text_1~F:number_1~FD:due_date\n";
  const std::string line = "Spec-1~First~TestForm~red~7~01-Mar-2026 10:00\n";
  write("create.txt", header + line);
  ASSERT_EQ(run("-i=create.txt -m=CREATE_FORMS"), 0) << out << err;
  ASSERT_EQ(read("create.rep"), "") << out;
  ASSERT_EQ(run("-i=create.txt -m=CREATE_FORMS"), 0) << out << err;
  EXPECT_TRUE(has(out, "FORM FOUND")) << out;
  EXPECT_FALSE(has(out, "VALUES IGNORED")) << out;
  EXPECT_EQ(read("create.rep"), "") << out;

  struct Case {
    const char *mode, *options, *line, *ignored; /* ignored: "" for no error */
  } cases[] = {
      {"CREATE_FORMS", "", "Spec-1~Other~TestForm~red~7~01-Mar-2026 10:00", "FormDesc"},
      {"CREATE_FORMS", "", "Spec-1~~TestForm~blue~7~02-Mar-2026 10:00", "F:text_1, FD:due_date"},
      {"FORMS", "UPDATE FORMS = OFF\n", "Spec-1~First~TestForm~red~8~", "F:number_1"},
      {"CREATE_FORMS", "", "Spec-1~~TestForm~~~", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    check_line_on_found_form(c.options + header, c.line, c.mode, c.ignored);
  }
  read_store();
  std::vector<tag_t> forms = forms_named("Spec-1");
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(text_of(forms[0], "object_desc"), "First");
  EXPECT_EQ(text_of(forms[0], "text_1"), "red");
  EXPECT_EQ(int_of(forms[0], "number_1"), 7);
  EXPECT_EQ(date_of(forms[0], "due_date"), "01-Mar-2026");
}

/* The same for the form's other columns: owner, group, status, creation
** date and an attribute whose column changes the cell's case. A cell the
** form holds as its writer would write it passes; one it does not hold is
** refused, naming the column. Fed back to FORMS, which updates, the
** refused line is done and the form takes its values. */
TEST_F(FormsUpload, AFoundFormLeftAsItIsRefusesEachColumnItDoesNotHold) {
  const std::string header =
      "!~FormName~FormType~FormOwner~FormGroup~FormStatus~FormCrtDate~F:text_1.UPPER\n";
  const std::string line = "Spec-1~TestForm~alice~Engineering~Released~~red\n";
  write("create.txt", header + line);
  ASSERT_EQ(run("-i=create.txt -m=CREATE_FORMS"), 0) << out << err;
  ASSERT_EQ(read("create.rep"), "") << out;

  struct Case {
    const char *line, *ignored; /* ignored: "" for no error */
  } cases[] = {
      {"Spec-1~TestForm~alice~Engineering~Released~~red", ""},
      {"Spec-1~TestForm~~~~~RED", ""},
      {"Spec-1~TestForm~admin~~~~", "FormOwner"},
      {"Spec-1~TestForm~~dba~~~", "FormGroup"},
      {"Spec-1~TestForm~~~Obsolete~~", "FormStatus"},
      {"Spec-1~TestForm~~~~02-Mar-2026 10:00~", "FormCrtDate"},
      {"Spec-1~TestForm~~~~~blue", "F:text_1.UPPER"},
      {"Spec-1~TestForm~admin~~Released~~blue", "FormOwner, F:text_1.UPPER"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    check_line_on_found_form(header, c.line, "CREATE_FORMS", c.ignored);
  }
  read_store();
  std::vector<tag_t> forms = forms_named("Spec-1");
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(qor_test::shown_value(forms[0], "owning_user"), "alice");
  EXPECT_EQ(text_of(forms[0], "text_1"), "RED");
  ITK_exit_module(TRUE);

  /* the last refused line fed back to the mode that updates */
  write("again.txt", read("found.rep"));
  ASSERT_EQ(run("-i=again.txt -m=FORMS"), 0) << out << err;
  EXPECT_TRUE(has(out, "FORM UPDATED")) << out;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  forms = forms_named("Spec-1");
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(qor_test::shown_value(forms[0], "owning_user"), "admin");
  EXPECT_EQ(text_of(forms[0], "text_1"), "BLUE");
}

TEST_F(FormsUpload, UpdatesAttributesAndReadsOnlyDateColumnsAsDates) {
  write("create.txt", "!~FormName~FormType~F:text_1\nSpec-1~TestForm~red\n");
  ASSERT_EQ(run("-i=create.txt -m=CREATE_FORMS"), 0) << out << err;
  /* FD: and .DATE are dates, read in DATE FORMAT. */
  write("update.txt",
        "DATE FORMAT = %Y/%m/%d\n"
        "!~FormName~FormType~F:text_1~F:number_1~FD:due_date~F:other_date.DATE\n"
        "Spec-1~TestForm~green~12~2026/04/05~2026/05/06\n"
        "Spec-9~TestForm~x~~~\n");
  ASSERT_EQ(run("-i=update.txt -m=UPDATE_FORMS"), 0) << out << err;
  EXPECT_EQ(summary_row(out, "Forms", "UPDATED"), "Forms UPDATED - Successfully: [1], Failed: [0]")
      << out;
  EXPECT_TRUE(has(out, "FORM NOT FOUND")) << out;
  EXPECT_FALSE(has(out, "FORM CREATED")) << out;

  read_store();
  std::vector<tag_t> forms = forms_named("Spec-1");
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(text_of(forms[0], "text_1"), "green");
  EXPECT_EQ(int_of(forms[0], "number_1"), 12);
  EXPECT_EQ(date_of(forms[0], "due_date"), "05-Apr-2026");
  EXPECT_EQ(date_of(forms[0], "other_date"), "06-May-2026");
  EXPECT_TRUE(forms_named("Spec-9").empty());
}

/* Which columns are dates shows on a text field: a date cell read in DATE
** FORMAT is written as the date in the store's own date format, any other
** cell as it stands. */
TEST_F(FormsUpload, DateColumnsOfTextFields) {
  struct Case {
    const char *column, *stored;
  } cases[] = {
      {"FD:text_1", "05-Apr-2026 00:00"},
      {"F:text_1.DATE", "05-Apr-2026 00:00"},
      {"FD:text_1.UPPER", "2026/04/05"},
      {"F:text_1", "2026/04/05"},
  };
  write("create.txt", "!~FormName~FormType\nDated~TestForm\n");
  ASSERT_EQ(run("-i=create.txt -m=CREATE_FORMS"), 0) << out << err;
  for (const Case &c : cases) {
    write("dates.txt", std::string("DATE FORMAT = %Y/%m/%d\n!~FormName~FormType~") + c.column +
                           "\nDated~TestForm~2026/04/05\n");
    ASSERT_EQ(run("-i=dates.txt -m=UPDATE_FORMS"), 0) << out << err;
    EXPECT_TRUE(has(out, "FORM UPDATED")) << c.column << out;
    read_store();
    EXPECT_EQ(text_of(forms_named("Dated")[0], "text_1"), c.stored) << c.column;
    ITK_exit_module(TRUE);
  }
}

TEST_F(FormsUpload, FormsUnderRevisionsAreAttachedAndAMissingItemGetsNoForm) {
  write("items.txt", "!~ItemID~RevID\nP-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("forms.cfg", "RELATION PARENT TYPE = REV\n");
  write("attach.txt",
        "!~ItemID~RevID~FormName~FormType~RelationName~F:text_1\n"
        "P-1~A~Sheet-1~TestForm~ZANO_reference~red\n"
        "P-404~A~Sheet-2~TestForm~ZANO_reference~blue\n");
  ASSERT_EQ(run("-i=attach.txt -m=FORMS -cfg=forms.cfg"), 0) << out << err;
  EXPECT_TRUE(has(out, "RELATION PASTED")) << out;
  EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
            "Forms CREATED - Successfully: [1], Failed: [0], Errors: [0]")
      << out;
  EXPECT_TRUE(has(out, "ITEM NOT FOUND")) << out;

  ASSERT_EQ(run("-i=attach.txt -m=FORMS -cfg=forms.cfg"), 0) << out << err;
  EXPECT_EQ(summary_row(out, "Forms", "UPDATED"), "Forms UPDATED - Successfully: [1], Failed: [0]")
      << out;

  read_store();
  tag_t item = NULLTAG, rev = NULLTAG, rel_type = NULLTAG;
  ASSERT_EQ(ITEM_find_item("P-1", &item), 0);
  ASSERT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
  ASSERT_EQ(GRM_find_relation_type("ZANO_reference", &rel_type), 0);
  int n = 0;
  tag_t *related = nullptr;
  ASSERT_EQ(GRM_list_secondary_objects_only(rev, rel_type, &n, &related), 0);
  std::vector<tag_t> forms(related, related + n);
  MEM_free(related);
  EXPECT_EQ(forms, forms_named("Sheet-1"));
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(text_of(forms[0], "text_1"), "red");
  EXPECT_TRUE(forms_named("Sheet-2").empty());
}

/* The Folder cell files only a form the line makes without a parent: a
** form made under a parent is attached instead, and a found form is not
** filed again. Such a line is refused before anything is made, naming the
** column, and repeated, unless the found form sits in that folder already;
** a new form without parent is filed there. */
TEST_F(FormsUpload, AFolderCellThatFilesNoFormIsRefused) {
  write("items.txt", "!~ItemID~RevID\nP-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("forms.cfg", "RELATION PARENT TYPE = REV\n");
  const std::string loose = "!~FormName~FormType~Folder\n";
  const std::string under = "!~ItemID~RevID~FormName~FormType~RelationName~Folder\n";
  const std::string described = "!~FormName~FormType~Folder~FolderDesc\n";
  const std::string under_typed = "!~ItemID~RevID~FormName~FormType~RelationName~FolderType\n";
  write("seed1.txt", loose + "Spec-1~TestForm~Specs\n");
  ASSERT_EQ(run("-i=seed1.txt -m=FORMS"), 0) << out << err;
  write("seed2.txt", under + "P-1~A~Sheet-1~TestForm~ZANO_reference~\n");
  ASSERT_EQ(run("-i=seed2.txt -m=FORMS -cfg=forms.cfg"), 0) << out << err;
  ASSERT_EQ(read("seed1.rep") + read("seed2.rep"), "") << out;

  const std::string typed_stop = qor_test::folder_values_stop("FORMS", "FolderType", 6, "FolderType");
  struct {
    const std::string header;
    const char *line;
    const char *error; /* null: done, no error */
  } const cases[] = {
      {loose, "Spec-1~TestForm~Specs", nullptr},
      {loose, "Spec-2~TestForm~Other", nullptr},
      {loose, "Spec-1~TestForm~Other",
       "The form [Spec-1] is found and not filed by this line: the value of Folder is ignored!"},
      {under, "P-1~A~Sheet-1~TestForm~ZANO_reference~",  nullptr},
      {under, "P-1~A~Sheet-1~TestForm~ZANO_reference~Other",
       "The form [Sheet-1] is found and not filed by this line: the value of Folder is ignored!"},
      {under, "P-1~A~Sheet-2~TestForm~ZANO_reference~Other",
       "The form [Sheet-2] is attached to its parent and not filed by this line: the value of "
       "Folder is ignored!"},
      /* the type and description of a folder that no form of the line goes
      ** into: only what Specs already is passes */
      {described, "Spec-1~TestForm~Specs~Data Import Folder", nullptr},
      {described, "Spec-1~TestForm~Specs~Other specs",
       "The form [Spec-1] is found and not filed by this line: the values of FolderDesc are "
       "ignored!"},
      /* no line of that header names a folder: the header stops the run */
      {under_typed, "P-1~A~Sheet-1~TestForm~ZANO_reference~Folder", typed_stop.c_str()},
      {under_typed, "P-1~A~Sheet-3~TestForm~ZANO_reference~Folder", typed_stop.c_str()},
  };
  for (const auto &c : cases) {
    write("line.txt", c.header + c.line + "\n");
    if (c.error == typed_stop.c_str()) {
      ASSERT_EQ(run("-i=line.txt -m=FORMS -cfg=forms.cfg"), 2) << out << err;
      EXPECT_EQ(qor_test::count_of(out, c.error), 1u) << out;
      EXPECT_FALSE(has(out, "CREATED")) << out;
      continue;
    }
    ASSERT_EQ(run("-i=line.txt -m=FORMS -cfg=forms.cfg"), 0) << out << err;
    if (c.error == nullptr) {
      EXPECT_EQ(read("line.rep"), "") << c.line << "\n" << out;
      continue;
    }
    EXPECT_EQ(read("line.rep"), c.header + c.line + "\n") << out;
    EXPECT_TRUE(has(out, "FOLDER IGNORED")) << c.line << "\n" << out;
    EXPECT_TRUE(has(read("line.log"), c.error)) << read("line.log");
  }
  read_store();
  EXPECT_TRUE(forms_named("Sheet-2").empty());
  EXPECT_TRUE(forms_named("Sheet-3").empty());
  EXPECT_EQ(folder_contents("Specs"), forms_named("Spec-1"));
  EXPECT_EQ(folder_contents("Other"), forms_named("Spec-2"));
}

TEST_F(FormsUpload, RefusedLinesChangeNothing) {
  write("twins.txt", "!~FormName~FormType\nTwin~TestForm\n");
  ASSERT_EQ(run("-i=twins.txt -m=CREATE_FORMS"), 0) << out << err;
  ASSERT_EQ(run("-i=twins.txt -m=CREATE_FORMS"), 0) << out << err;
  read_store();
  ASSERT_EQ(forms_named("Twin").size(), 1u);
  /* A second form of the same name and type, made directly. */
  ITK_exit_module(TRUE);
  write("twin2.txt", "!~FormName~FormType\nTwin2~TestForm\n");
  ASSERT_EQ(run("-i=twin2.txt -m=CREATE_FORMS"), 0) << out << err;
  read_store();
  std::vector<tag_t> twin2 = forms_named("Twin2");
  ASSERT_EQ(twin2.size(), 1u);
  ASSERT_EQ(AOM_refresh(twin2[0], TRUE), 0);
  ASSERT_EQ(WSOM_set_name(twin2[0], "Twin"), 0);
  ASSERT_EQ(AOM_save(twin2[0]), 0);
  ASSERT_EQ(AOM_refresh(twin2[0], FALSE), 0);
  ITK_exit_module(TRUE);

  const std::string long_name(129, 'N');
  struct Case {
    const char *what, *arguments, *data, *word;
  } cases[] = {
      {"two forms", "-m=FORMS", "!~FormName~FormType~F:text_1\nTwin~TestForm~x\n",
       "[2] FORMS FOUND!"},
      {"no such type", "-m=CREATE_FORMS -ft=NoSuchType", "!~FormName~F:text_1\nFresh~x\n",
       "ERROR: Unknown Form Type"},
      {"not a form type", "-m=CREATE_FORMS", "!~FormName~FormType\nFresh~Item\n",
       "ERROR: Unknown Form Type"},
  };
  for (const Case &c : cases) {
    write("bad.txt", c.data);
    ASSERT_EQ(run(std::string("-i=bad.txt ") + c.arguments), 0) << c.what << out << err;
    EXPECT_TRUE(has(out, c.word)) << c.what << out;
    EXPECT_EQ(read("bad.rep"), c.data) << c.what;
    EXPECT_EQ(summary_row(out, "Forms", "CREATED"), "") << c.what;
  }
  write("long.txt", "!~FormName~FormType\n" + long_name + "~TestForm\nShort~TestForm\n");
  ASSERT_EQ(run("-i=long.txt -m=CREATE_FORMS"), 0) << out << err;
  EXPECT_EQ(read("long.rep"), "!~FormName~FormType\n" + long_name + "~TestForm\n");
  EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
            "Forms CREATED - Successfully: [1], Failed: [0], Errors: [0]")
      << out;

  read_store();
  EXPECT_EQ(forms_named("Twin").size(), 2u);
  EXPECT_TRUE(forms_named("Fresh", "TestForm").empty());
  EXPECT_TRUE(forms_named("Fresh", "Item").empty());
  EXPECT_TRUE(forms_named(long_name.substr(0, 128).c_str()).empty());
  EXPECT_EQ(text_of(forms_named("Twin")[0], "text_1"), "");
}

/* A form locked by another session cannot be updated: the line fails and
** nothing of it is written, so no row says a change was undone. */
TEST_F(FormsUpload, ALockedFormIsNotUpdated) {
  write("create.txt", "!~FormName~FormType~F:text_1\nSpec-1~TestForm~red\n");
  ASSERT_EQ(run("-i=create.txt -m=CREATE_FORMS"), 0) << out << err;
  read_store();
  tag_t form = forms_named("Spec-1")[0];
  ASSERT_EQ(AOM_refresh(form, TRUE), 0);
  write("update.txt", "!~FormName~FormType~F:text_1\nSpec-1~TestForm~blue\n");
  ASSERT_EQ(run("-i=update.txt -m=UPDATE_FORMS"), 0) << out << err;
  EXPECT_TRUE(has(out, "FORM UPDATE FAILED")) << out;
  EXPECT_FALSE(has(out, "UNDONE")) << out;
  EXPECT_EQ(summary_row(out, "Forms", "UPDATED"), "Forms UPDATED - Successfully: [0], Failed: [1]")
      << out;
  EXPECT_EQ(read("update.rep"), "!~FormName~FormType~F:text_1\nSpec-1~TestForm~blue\n");
  ASSERT_EQ(AOM_refresh(form, FALSE), 0);
  ITK_exit_module(TRUE);
  read_store();
  EXPECT_EQ(text_of(forms_named("Spec-1")[0], "text_1"), "red");
}

/* One attribute that cannot be written fails the form, whichever column
** comes after it: no success word and no success count, an error and the
** line in the repeat file. */
TEST_F(FormsUpload, AFailedAttributeFailsTheFormEvenWhenALaterOneIsWritten) {
  write("create.txt", "!~FormName~FormType\nDF4~TestForm\n");
  ASSERT_EQ(run("-i=create.txt -m=CREATE_FORMS"), 0) << out << err;
  struct Case {
    const char *mode, *name, *word, *label, *summary;
    const char *folder; /* the line's Folder cell */
  } cases[] = {
      {"UPDATE_FORMS", "DF4", "FORM UPDATE FAILED", "UPDATED",
       "Forms UPDATED - Successfully: [0], Failed: [1]", ""},
      /* the new form is removed again, so that the line fed back makes it
      ** whole; out of the folder it was filed in first */
      {"CREATE_FORMS", "DF5", "FORM CREATED (+Errors), FORM REMOVED", "CREATED",
       "Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]", ""},
      {"CREATE_FORMS", "DF6", "FORM CREATED (+Errors), FORM REMOVED", "CREATED",
       "Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]", "Quality"},
  };
  for (const Case &c : cases) {
    const std::string data = std::string("!~FormName~FormType~FD:due_date~F:text_1~Folder\n") +
                             c.name + "~TestForm~bad date~n4b~" + c.folder + "\n";
    write("bad.txt", data);
    ASSERT_EQ(run(std::string("-i=bad.txt -m=") + c.mode), 0) << c.mode << out << err;
    EXPECT_TRUE(has(out, c.word)) << c.mode << out;
    EXPECT_FALSE(has(out, "FORM UPDATED")) << c.mode << out;
    EXPECT_EQ(summary_row(out, "Forms", c.label), c.summary) << c.mode << out;
    EXPECT_EQ(read("bad.rep"), data) << c.mode;
    EXPECT_FALSE(has(out, "Finished Successfully.")) << c.mode << out;
    if (c.folder[0] == '\0') continue;
    EXPECT_EQ(summary_row(out, "Items", "INSERTED"),
              "Items INSERTED - Successfully: [0], Failed: [1]")
        << out;
    read_store();
    EXPECT_TRUE(forms_named(c.name).empty());
    EXPECT_TRUE(folder_contents(c.folder).empty());
    ITK_exit_module(TRUE);
  }
}

/* A found form whose details fail part way is left as it was: the
** description and the attribute written before the failing one go back
** with the line, a row of the form's own says so, and the update counts as
** failed. Fed back with the value mended, the line updates the form. */
TEST_F(FormsUpload, AFoundFormWhoseDetailsFailPartWayIsAsItWas) {
  const std::string header = "!~FormName~FormType~FormDesc~F:text_1~FD:due_date\n";
  write("create.txt", header + "UF1~TestForm~old~red~\n");
  ASSERT_EQ(run("-i=create.txt -m=CREATE_FORMS"), 0) << out << err;
  for (const char *mode : {"UPDATE_FORMS", "FORMS"}) {
    const std::string data = header + "UF1~TestForm~new~blue~bad date\n";
    write("bad.txt", data);
    ASSERT_EQ(run(std::string("-i=bad.txt -m=") + mode), 0) << mode << out << err;
    EXPECT_TRUE(has(out, "FORM UPDATE FAILED")) << mode << out;
    EXPECT_TRUE(has(out, "FORM UPDATE UNDONE")) << mode << out;
    EXPECT_EQ(summary_row(out, "Forms", "UPDATED"), "Forms UPDATED - Successfully: [0], Failed: [1]")
        << mode << out;
    EXPECT_EQ(read("bad.rep"), data) << mode;
    read_store();
    ASSERT_EQ(forms_named("UF1").size(), 1u) << mode;
    EXPECT_EQ(text_of(forms_named("UF1")[0], "object_desc"), "old") << mode;
    EXPECT_EQ(text_of(forms_named("UF1")[0], "text_1"), "red") << mode;
    ITK_exit_module(TRUE);
  }
  write("good.txt", "DATE FORMAT = %Y/%m/%d\n" + header + "UF1~TestForm~new~blue~2026/04/05\n");
  ASSERT_EQ(run("-i=good.txt -m=UPDATE_FORMS"), 0) << out << err;
  EXPECT_EQ(read("good.rep"), "") << out;
  read_store();
  EXPECT_EQ(text_of(forms_named("UF1")[0], "object_desc"), "new");
  EXPECT_EQ(text_of(forms_named("UF1")[0], "text_1"), "blue");
  EXPECT_EQ(date_of(forms_named("UF1")[0], "due_date"), "05-Apr-2026");
}

/* Lines under a parent that do no form work: a row saying why, an error,
** the line in the repeat file, and no form made. */
TEST_F(FormsUpload, LinesThatDoNoFormWorkSayWhyAndAreRepeated) {
  write("items.txt", "!~ItemID~RevID\nD-2~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  struct Case {
    const char *what, *data, *row, *error, *form;
  } cases[] = {
      {"no revision", "FORM TYPE = TestForm\n!~ItemID~RevID~FormName\nD-2~~ItemLess\n",
       "TestForm ItemLess NO PARENT, FORM SKIPPED", "ItemLess", "ItemLess"},
      {"no such relation", "!~ItemID~RevID~FormName~FormType~RelationName\nD-2~A~RelX~TestForm~BadRel\n",
       "TestForm RelX RELATION TYPE NOT FOUND", "Relation Type 'BadRel' does not exist.", "RelX"},
  };
  for (const Case &c : cases) {
    write("bad.txt", c.data);
    ASSERT_EQ(run("-i=bad.txt -m=CREATE_FORMS"), 0) << c.what << out << err;
    std::vector<std::string> rows = qor_test::result_rows(out);
    bool found = false;
    for (const std::string &row : rows) found = found || row.rfind(c.row, 0) == 0;
    EXPECT_TRUE(found) << c.what << out;
    EXPECT_TRUE(has(read("bad.log"), c.error)) << c.what << read("bad.log");
    std::string data = c.data;
    EXPECT_EQ(read("bad.rep"), data.substr(data.find('!'))) << c.what;
    EXPECT_FALSE(has(out, "Finished Successfully.")) << c.what << out;
    read_store();
    EXPECT_TRUE(forms_named(c.form).empty()) << c.what;
    ITK_exit_module(TRUE);
  }
}

/* A form made under a revision the user may not relate to is deleted
** again: feeding the repeat file back makes no form either. */
TEST_F(FormsUpload, ANewFormThatCannotBeAttachedIsRemovedAgain) {
  write("items.txt", "!~ItemID~RevID\nP-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string data =
      "!~ItemID~RevID~FormName~FormType~RelationName\nP-1~A~AliceForm~TestForm~ZANO_reference\n";
  write("alice.txt", data);
  ASSERT_EQ(run_as("alice", "-i=alice.txt -m=CREATE_FORMS"), 0) << out << err;
  EXPECT_TRUE(has(out, "ATTACH Failed")) << out;
  EXPECT_TRUE(has(out, "FORM REMOVED")) << out;
  EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
            "Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]")
      << out;
  EXPECT_EQ(read("alice.rep"), data);
  for (int i = 0; i < 2; i++) {
    write("again.txt", read(i == 0 ? "alice.rep" : "again.rep"));
    ASSERT_EQ(run_as("alice", "-i=again.txt -m=CREATE_FORMS"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), data);
  }
  read_store();
  EXPECT_TRUE(forms_named("AliceForm").empty());
}

/* A new form that cannot be attached, or whose details fail, while the
** store refuses its delete as well, is not left behind: the line's form
** work goes back whole, a row of the form's own reads OBJECT REMOVED, and
** the form counts as a failed creation. Fed back without the fault, the
** line under the parent makes its one form there; the line whose date
** cannot be read fails again and makes none. */
TEST_F(FormsUpload, AFailedLineLeavesNoFormWhateverItsDeleteAnswers) {
  write("items.txt", "!~ItemID~RevID\nP-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  struct Case {
    const char *data, *fail_calls, *status, *form;
    size_t forms_fed_back; /* the forms of the name once the line is fed back */
  } cases[] = {
      {"!~ItemID~RevID~FormName~FormType~RelationName~F:text_1\n"
       "P-1~A~F2~TestForm~ZANO_reference~red\n",
       "GRM_create_relation,POM_delete_instances", "ATTACH Failed, REMOVE Failed", "F2", 1},
      {"!~FormName~FormType~FD:due_date\nF3~TestForm~bad date\n", "POM_delete_instances",
       "FORM CREATED (+Errors), REMOVE Failed", "F3", 0},
  };
  for (const Case &c : cases) {
    write("fail.txt", c.data);
    ASSERT_EQ(run("-i=fail.txt -m=CREATE_FORMS", std::string("VELMORA_FAIL_CALL=") + c.fail_calls),
              0)
        << out << err;
    EXPECT_TRUE(has(out, c.status)) << c.form << out;
    EXPECT_TRUE(has(out, "OBJECT REMOVED")) << c.form << out;
    EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
              "Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << c.form << out;
    EXPECT_EQ(read("fail.rep"), c.data) << c.form;
    read_store();
    EXPECT_TRUE(forms_named(c.form).empty()) << c.form;
    ITK_exit_module(TRUE);

    write("again.txt", read("fail.rep"));
    ASSERT_EQ(run("-i=again.txt -m=CREATE_FORMS"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), c.forms_fed_back == 1 ? "" : c.data) << c.form << out;
    read_store();
    EXPECT_EQ(forms_named(c.form).size(), c.forms_fed_back) << c.form;
    if (c.forms_fed_back == 1) {
      EXPECT_EQ(qor_test::related_to_latest_rev("P-1", "ZANO_reference"), forms_named(c.form));
    }
    ITK_exit_module(TRUE);
  }
}

/* A NewRelation column moves a form's relation: a new form has none to
** move, so it is made under the new relation at once (under the line's
** relation when the cell is empty) and found there by the next run; a
** cell that names no relation type makes nothing. */
TEST_F(FormsUpload, NewFormsStandUnderTheRelationTheLineMovesTo) {
  write("items.txt", "!~ItemID~RevID\nM-1~A\nM-2~A\nM-3~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~FormName~FormType~NewRelation\n";
  const std::string refused = "M-3~A~None~TestForm~NoSuchRel\n";
  write("moves.txt", header + "M-1~A~Moved~TestForm~ZANO_reference\nM-2~A~Kept~TestForm~\n" +
                         refused);
  for (int i = 0; i < 2; i++) {
    ASSERT_EQ(run("-i=moves.txt -m=CREATE_FORMS"), 0) << out << err;
    EXPECT_EQ(read("moves.rep"), header + refused) << i << out;
    EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
              i == 0 ? "Forms CREATED - Successfully: [2], Failed: [0], Errors: [0]" : "")
        << i << out;
  }
  read_store();
  using qor_test::related_to_latest_rev;
  EXPECT_EQ(related_to_latest_rev("M-1", "ZANO_reference"), forms_named("Moved"));
  EXPECT_EQ(forms_named("Moved").size(), 1u);
  EXPECT_TRUE(related_to_latest_rev("M-1", "ZANO_specification").empty());
  EXPECT_EQ(related_to_latest_rev("M-2", "ZANO_specification"), forms_named("Kept"));
  EXPECT_EQ(forms_named("Kept").size(), 1u);
  EXPECT_TRUE(forms_named("None").empty());
}

/* A new form without parent that cannot go into its folder (another
** user's, found by the global search) is removed again: the row names no
** folder it is not in, the repeat file fed back makes none, and once the
** folder's owner runs the line the one form is there. */
TEST_F(FormsUpload, ANewFormThatCannotBeFiledIsRemovedAgain) {
  write("items.txt", "!~ItemID~RevID~Folder\nQ-1~A~Quality\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string options = "GLOBAL FOLDER SEARCH = ON\nPUT FAILS IN NEWSTUFF = OFF\n";
  const std::string data = "!~FormName~FormType~Folder\nAQ1~TestForm~Quality\n";
  write("alice.txt", options + data);
  ASSERT_EQ(run_as("alice", "-i=alice.txt -m=CREATE_FORMS"), 0) << out << err;
  EXPECT_TRUE(has(out, "FORM REMOVED")) << out;
  EXPECT_TRUE(has(out, "Insert Failed")) << out;
  EXPECT_FALSE(has(out, "-> Quality")) << out;
  EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
            "Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]")
      << out;
  EXPECT_EQ(read("alice.rep"), data);
  for (int i = 0; i < 2; i++) {
    write("again.txt", options + read(i == 0 ? "alice.rep" : "again.rep"));
    ASSERT_EQ(run_as("alice", "-i=again.txt -m=CREATE_FORMS"), 0) << out << err;
    EXPECT_FALSE(has(out, "FORM FOUND")) << out;
    EXPECT_EQ(read("again.rep"), data);
  }
  read_store();
  EXPECT_TRUE(forms_named("AQ1").empty());
  ITK_exit_module(TRUE);

  write("admin.txt", read("again.rep"));
  ASSERT_EQ(run("-i=admin.txt -m=CREATE_FORMS"), 0) << out << err;
  EXPECT_TRUE(has(out, "-> Quality")) << out;
  EXPECT_EQ(read("admin.rep"), "");
  read_store();
  std::vector<tag_t> made = forms_named("AQ1");
  ASSERT_EQ(made.size(), 1u);
  std::vector<tag_t> quality = folder_contents("Quality");
  EXPECT_EQ(std::count(quality.begin(), quality.end(), made[0]), 1);
}

/* The details' last save keeps what the steps before it set: the owner a
** form takes from its parent, and the owning site a remote form is given
** back after its update. */
TEST_F(FormsUpload, TheLastSaveKeepsTheParentsOwnerAndTheRemoteSite) {
  write("items.txt", "CREATE ITEMS = ON\n!~ItemID~RevID\nA-1~A\n");
  ASSERT_EQ(run_as("alice", "-i=items.txt"), 0) << out << err;
  write("owned.txt",
        "!~ItemID~RevID~FormName~FormType~RelationName~F:text_1\n"
        "A-1~A~Owned~TestForm~ZANO_reference~red\n");
  ASSERT_EQ(run("-i=owned.txt -m=CREATE_FORMS"), 0) << out << err;
  EXPECT_EQ(read("owned.rep"), "");

  write("remote.txt", "!~FormName~FormType~F:text_1\nFar-1~TestForm~red\n");
  ASSERT_EQ(run("-i=remote.txt -m=CREATE_FORMS"), 0) << out << err;
  std::string output, error;
  for (const char *command : {"add-site Far 22", "set-site TestForm object_name=Far-1 Far"})
    ASSERT_EQ(qor_test::run_program("velmora/velmora_admin", command, store, dir, &output, &error),
              0)
        << error;
  read_store();
  tag_t site = NULLTAG;
  ASSERT_EQ(AOM_ask_value_tag(forms_named("Far-1")[0], "owning_site", &site), 0);
  ASSERT_NE(site, NULLTAG);
  ITK_exit_module(TRUE);
  write("remote.txt", "UPDATE REMOTE OBJECTS = ON\n!~FormName~FormType~F:text_1\nFar-1~TestForm~blue\n");
  ASSERT_EQ(run("-i=remote.txt -m=UPDATE_FORMS"), 0) << out << err;
  EXPECT_TRUE(has(out, "FORM UPDATED")) << out;
  EXPECT_EQ(read("remote.rep"), "");

  read_store();
  tag_t alice = NULLTAG, owner = NULLTAG, item_owner = NULLTAG;
  std::vector<tag_t> owned = forms_named("Owned");
  ASSERT_EQ(owned.size(), 1u);
  ASSERT_EQ(AOM_ask_owner(owned[0], &owner), 0);
  ASSERT_EQ(AOM_ask_owner(qor_test::item_of_id("A-1"), &item_owner), 0);
  ASSERT_EQ(SA_find_user("alice", &alice), 0);
  EXPECT_EQ(item_owner, alice);
  EXPECT_EQ(owner, alice);
  tag_t far = forms_named("Far-1")[0], site_after = NULLTAG;
  EXPECT_EQ(text_of(far, "text_1"), "blue");
  ASSERT_EQ(AOM_ask_value_tag(far, "owning_site", &site_after), 0);
  EXPECT_EQ(site_after, site);
}

TEST_F(FormsUpload, ReportModeChangesNothing) {
  write("create.txt", "!~FormName~FormType~F:text_1\nSpec-1~TestForm~red\nSpec-2~TestForm~red\n");
  ASSERT_EQ(run("-i=create.txt -m=CREATE_FORMS"), 0) << out << err;
  write("again.txt", "!~FormName~FormType~F:text_1\nSpec-1~TestForm~blue\nSpec-3~TestForm~blue\n");
  ASSERT_EQ(run("-i=again.txt -m=FORMS -report_file=report.txt"), 0) << out << err;
  EXPECT_TRUE(has(out, "FORM FOUND")) << out;
  EXPECT_TRUE(has(out, "FORM NOT FOUND")) << out;
  read_store();
  EXPECT_EQ(text_of(forms_named("Spec-1")[0], "text_1"), "red");
  EXPECT_TRUE(forms_named("Spec-3").empty());
}

}  // namespace

/* A new form's relation to its parent made without its values (a value
** longer than the relation's attribute takes) is taken away again, its
** row naming the relation with RELATION REMOVED, and the form and a
** parent item the line made go with it. The paste and the creation count
** as failed, the line is repeated, and fed back with a value the relation
** takes, it makes the form under its relation once. */
TEST_F(FormsUpload, AFormRelationMadeWithoutItsValuesGoesWithTheLine) {
  write("approval.txt",
        "class Approval ZanoRelation\n"
        "attr Approval approver string max=32\n"
        "object BusinessType | name=Approval | kind=relation | storage_class=Approval\n");
  load_schema(dir.file("approval.txt"));
  write("items.txt", "!~ItemID~RevID\nP-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~FormName~FormType~Approval:approver\n";
  const std::string too_long(40, 'x');
  struct Case {
    const char *line; /* without its value */
    const char *item, *form;
    bool made; /* the line makes its item */
  } cases[] = {
      {"P-1~A~F1~TestForm~", "P-1", "F1", false},
      {"N-2~A~F2~TestForm~", "N-2", "F2", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.form);
    const std::string options = "RELATION NAME = Approval\nCREATE ITEMS = ON\n";
    const std::string data = header + c.line + too_long + "\n";
    write("fail.txt", options + data);
    ASSERT_EQ(run("-i=fail.txt -m=FORMS"), 0) << out << err;
    size_t removed_rows = 0;
    for (const std::string &row : qor_test::result_rows(out))
      removed_rows += row.rfind(std::string("TestForm ") + c.form + " RELATION REMOVED", 0) == 0 &&
                      has(row, "- Approval");
    EXPECT_EQ(removed_rows, 1u) << out;
    EXPECT_TRUE(has(out, "FORM REMOVED")) << out;
    EXPECT_EQ(has(out, "ITEM REMOVED"), c.made) << out;
    EXPECT_TRUE(has(read("fail.log"), "is too long")) << read("fail.log");
    EXPECT_EQ(read("fail.rep"), data) << out;
    EXPECT_EQ(summary_row(out, "Relations", "PASTED"),
              "Relations PASTED - Successfully: [0], Failed: [1]")
        << out;
    EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
              "Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    read_store();
    EXPECT_TRUE(forms_named(c.form).empty());
    if (c.made) {
      EXPECT_EQ(qor_test::item_of_id(c.item), NULLTAG);
    } else {
      EXPECT_TRUE(qor_test::related_to_latest_rev(c.item, "Approval").empty());
    }
    ITK_exit_module(TRUE);

    write("again.txt", options + header + c.line + "erin\n");
    ASSERT_EQ(run("-i=again.txt -m=FORMS"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    ASSERT_EQ(forms_named(c.form).size(), 1u);
    EXPECT_EQ(qor_test::related_to_latest_rev(c.item, "Approval"), forms_named(c.form));
    EXPECT_EQ(qor_test::relation_text_value(qor_test::latest_rev_of(qor_test::item_of_id(c.item)),
                                            forms_named(c.form)[0], "Approval", "approver"),
              "erin");
    ITK_exit_module(TRUE);
  }
}

/* The plain item columns of a forms line that no form column stands in
** for (a Name or Desc beside FormName or FormDesc) go to the found parent
** only through its update: with UPDATE ITEMS off, a value the item and
** its revision do not hold is refused, naming the column, before the form
** is made. A Name or Desc that the form reads for want of its own column,
** and an equal cell, are no refusal. Fed back with the update on, the
** item takes the value and the form is made once. */
TEST_F(FormsUpload, PlainColumnsOfAParentLeftAsItIsAreRefused) {
  write("items.txt", "!~ItemID~RevID~Name~Desc\nQ-2~A~Old~d\nQ-3~A~Old~d\nQ-4~A~Old~d\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string options =
      "RELATION PARENT TYPE = REV\nRELATION NAME = ZANO_reference\nUPDATE ITEMS = OFF\n";
  struct Case {
    const char *what, *header, *line, *column;  /* column: refused, null: the line is done */
    const char *id, *property, *before, *value; /* what the item holds before and after */
    const char *form;
  } cases[] = {
      {"name beside FormName", "!~ItemID~RevID~Name~FormName~FormType\n", "Q-2~A~New~F2~TestForm",
       "Name", "Q-2", "object_name", "Old", "New", "F2"},
      {"description beside FormDesc", "!~ItemID~RevID~Desc~FormDesc~FormName~FormType\n",
       "Q-3~A~nd~fd~F3~TestForm", "Desc", "Q-3", "object_desc", "d", "nd", "F3"},
      {"name the form takes", "!~ItemID~RevID~Name~FormType\n", "Q-4~A~F4~TestForm", nullptr, "Q-4",
       "object_name", "Old", "Old", "F4"},
      {"description the form takes", "!~ItemID~RevID~Desc~FormName~FormType\n",
       "Q-4~A~fx~F5~TestForm", nullptr, "Q-4", "object_desc", "d", "d", "F5"},
      {"equal name", "!~ItemID~RevID~Name~FormName~FormType\n", "Q-4~A~Old~F6~TestForm", nullptr,
       "Q-4", "object_name", "Old", "Old", "F6"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = std::string(c.header) + c.line + "\n";
    write("line.txt", options + data);
    ASSERT_EQ(run("-i=line.txt -m=FORMS"), 0) << out << err;
    const std::string log = read("line.log");
    if (c.column == nullptr) {
      EXPECT_EQ(read("line.rep"), "") << out;
      EXPECT_FALSE(has(out, "VALUES IGNORED")) << out;
    } else {
      const std::string values = std::string(": the values of ") + c.column + " are ignored!";
      EXPECT_TRUE(has(
          log, std::string("The item [") + c.id + "] is found and UPDATE ITEMS is off" + values))
          << log;
      EXPECT_TRUE(has(log, std::string("The revision [") + c.id +
                               " / A] is found and UPDATE REVS is off" + values))
          << log;
      EXPECT_TRUE(has(out, "VALUES IGNORED (UPDATE ITEMS is OFF)")) << out;
      EXPECT_EQ(read("line.rep"), data) << out;
      EXPECT_EQ(summary_row(out, "Forms", "CREATED"), "") << out;
      EXPECT_EQ(summary_row(out, "Relations", "PASTED"), "") << out;
      read_store();
      EXPECT_TRUE(forms_named(c.form).empty());
      EXPECT_EQ(qor_test::text_value(qor_test::item_of_id(c.id), c.property), c.before);
      ITK_exit_module(TRUE);
      write("line.txt", options + "UPDATE ITEMS = ON\n" + data);
      ASSERT_EQ(run("-i=line.txt -m=FORMS"), 0) << out << err;
      EXPECT_EQ(read("line.rep"), "") << out;
    }
    read_store();
    tag_t item = qor_test::item_of_id(c.id);
    EXPECT_EQ(qor_test::text_value(item, c.property), c.value);
    std::vector<tag_t> form = forms_named(c.form);
    ASSERT_EQ(form.size(), 1u);
    std::vector<tag_t> attached =
        qor_test::related_objects(qor_test::latest_rev_of(item), "ZANO_reference");
    EXPECT_NE(std::find(attached.begin(), attached.end(), form[0]), attached.end());
    ITK_exit_module(TRUE);
  }
}

/* A column that names another mode's object (a BOM line, a manufacturing
** object, a dataset, an alternate identifier, a classification) is taken
** by no step of the forms modes: the header stops the run with exit code
** 2, naming the column and the mode, before any line is read, and no form
** is made or attached, with a parent or without; the same line under the
** header without the column is done. */
TEST_F(FormsUpload, ColumnsOfAnotherModesObjectStopTheRun) {
  write("items.txt", "!~ItemID~RevID~Name\nQ-9~A~Part\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string options = "RELATION PARENT TYPE = REV\nRELATION NAME = ZANO_reference\n";
  struct Case {
    const char *column, *parent, *parent_cells; /* the parent columns and their cells */
  } cases[] = {
      {"ChildID", "ItemID~RevID~", "Q-9~A~"},  {"DsetName", "ItemID~RevID~", "Q-9~A~"},
      {"AlternateID", "", ""},                  {"IcsClassID", "", ""},
      {"Volume", "ItemID~RevID~", "Q-9~A~"},   {"Qty", "ItemID~RevID~", "Q-9~A~"},
      {"OccQty", "", ""},                       {"ProcID", "ItemID~RevID~", "Q-9~A~"},
      {"WorkID", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.column);
    const std::string form = std::string("F-") + c.column;
    const std::string columns = std::string("!~") + c.parent + "FormName~FormType~";
    write("line.txt", options + columns + c.column + "\n" + c.parent_cells + form +
                          "~TestForm~X\n");
    ASSERT_EQ(run("-i=line.txt -m=FORMS"), 2) << out << err;
    EXPECT_TRUE(has(out, qor_test::other_modes_columns_stop("FORMS", c.column,
                                                            qor_test::count_of(columns, "~"),
                                                            c.column)))
        << out;
    EXPECT_TRUE(qor_test::result_rows(out).empty()) << out;
    read_store();
    EXPECT_EQ(forms_named(form.c_str()).size(), 0u);
    ITK_exit_module(TRUE);

    write("line.txt", options + columns.substr(0, columns.size() - 1) + "\n" + c.parent_cells +
                          form + "~TestForm\n");
    ASSERT_EQ(run("-i=line.txt -m=FORMS"), 0) << out << err;
    EXPECT_EQ(read("line.rep"), "") << out;
    EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
              "Forms CREATED - Successfully: [1], Failed: [0], Errors: [0]")
        << out;
    read_store();
    EXPECT_EQ(forms_named(form.c_str()).size(), 1u);
    ITK_exit_module(TRUE);
  }
}

/* Without ItemID and RevID columns no line's form has a parent: the item
** and revision values (those the form does not take in place of its own
** columns), the columns only the item step reads (the item type, the old
** id, a project, a workflow process) and the RelationName column go to
** nothing on every line, so the header stops the run with exit code 2,
** naming the first such column, all of them and the mode, before any form
** is made; a Name or Desc column that stands for the form's own is taken.
** Beside an ItemID column, a line whose ItemID cell is empty is refused
** on its own (an error NO ITEM ID!), repeated, and its form not made,
** while the next line makes its parent and form. */
TEST_F(FormsUpload, ItemValuesOfAFormWithoutParentStopTheRun) {
  struct Case {
    const char *header, *line;
    const char *stopped; /* the column the header stops at, with all it names; null: no stop */
    const char *form;
  } cases[] = {
      {"FormName~FormType~RelationName", "N-1~TestForm~ZANO_reference",
       "'RelationName' at position 3", "N-1"},
      {"FormName~FormType~Name", "N-2~TestForm~Part", "'Name' at position 3", "N-2"},
      {"FormName~FormDesc~FormType~Desc", "N-3~fd~TestForm~d", "'Desc' at position 4", "N-3"},
      {"FormName~FormType~RevSeqID", "N-4~TestForm~2", "'RevSeqID' at position 3", "N-4"},
      {"FormName~FormType~FormOwner~Owner", "N-5~TestForm~~admin", "'Owner' at position 4",
       "N-5"},
      {"Name~FormType~Desc", "N-6~TestForm~d", nullptr, "N-6"},
      /* read only by the item step of a parent */
      {"FormName~FormType~ProjID", "N-7~TestForm~P-7", "'ProjID' at position 3", "N-7"},
      {"FormName~FormType~WFProcessName~WFProcessTpl", "N-8~TestForm~Check~BasicReview",
       "'WFProcessName' at position 3", "N-8"},
      {"FormName~ItemType~FormType", "N-9~Item~TestForm", "'ItemType' at position 2", "N-9"},
      {"FormName~FormType~OldItemID~I:object_desc", "N-10~TestForm~O-10~d",
       "'OldItemID' at position 3", "N-10"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string data = std::string("!~") + c.header + "\n" + c.line + "\n";
    write("line.txt", data);
    if (c.stopped != nullptr) {
      ASSERT_EQ(run("-i=line.txt -m=CREATE_FORMS"), 2) << out << err;
      EXPECT_TRUE(has(out, std::string("The column ") + c.stopped +
                               " is not used in the CREATE_FORMS mode: its values would be "
                               "ignored (the header has no ItemID or RevID column: no line's "
                               "form has a parent item or revision, so the values of "))
          << out;
      EXPECT_FALSE(has(out, "Finished Successfully.")) << out;
      EXPECT_FALSE(has(out, "FORM CREATED")) << out;
    } else {
      ASSERT_EQ(run("-i=line.txt -m=CREATE_FORMS"), 0) << out << err;
      EXPECT_EQ(read("line.rep"), "") << out;
      EXPECT_TRUE(has(out, "\nFinished Successfully.\n")) << out;
    }
    read_store();
    std::vector<tag_t> made = forms_named(c.form);
    if (c.stopped != nullptr) {
      EXPECT_TRUE(made.empty());
    } else {
      ASSERT_EQ(made.size(), 1u);
      EXPECT_EQ(text_of(made[0], "object_desc"), "d");
    }
    ITK_exit_module(TRUE);
  }
  /* the stop names every column no line takes, in header order */
  write("many.txt", "!~FormName~Name~FormType~WFProcessName~RelationName\nN-11~n~TestForm~W~R\n");
  ASSERT_EQ(run("-i=many.txt -m=CREATE_FORMS"), 2) << out << err;
  EXPECT_TRUE(has(out, "so the values of Name, WFProcessName, RelationName are never taken")) << out;

  /* an ItemID column beside: a line with an empty cell is refused alone */
  const std::string data =
      "CREATE ITEMS = ON\n!~ItemID~RevID~FormName~FormType~Name\n~~N-12~TestForm~nm\n"
      "NP-13~A~N-13~TestForm~nm\n";
  write("empty.txt", data);
  ASSERT_EQ(run("-i=empty.txt -m=CREATE_FORMS"), 0) << out << err;
  EXPECT_TRUE(has(out, "NO ITEM ID!")) << out;
  EXPECT_TRUE(has(read("empty.log"), "ERROR (1): [3, 2] NO ITEM ID!")) << read("empty.log");
  EXPECT_EQ(read("empty.rep"), "!~ItemID~RevID~FormName~FormType~Name\n~~N-12~TestForm~nm\n")
      << out;
  EXPECT_EQ(summary_row(out, "Forms", "CREATED"),
            "Forms CREATED - Successfully: [1], Failed: [0], Errors: [0]")
      << out;
  read_store();
  EXPECT_TRUE(forms_named("N-12").empty());
  EXPECT_EQ(forms_named("N-13").size(), 1u);
  ITK_exit_module(TRUE);
}
