/* Colon columns named by a class ("Item:", "ItemRevision:", "Dataset:")
** on the objects of a class below it, which a store's schema may add: such
** an object is one of that class, so the column's value is written to it
** when the line makes or updates it, and a found object left as it is
** refuses the value it does not hold, in every mode that makes the line's
** item, revision or dataset. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"

using namespace qor_test;

namespace {

class ColonClassBelow : public UploadRun {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    /* an item type, its revision type and a dataset type, each stored in a
    ** class of its own below the class of its kind */
    write("below.txt",
          "class ZItem Item\n"
          "class ZItemRevision ItemRevision\n"
          "class ZDataset Dataset\n"
          "object BusinessType | name=ZItemRevision | kind=revision | "
          "storage_class=ZItemRevision | parent_type=@BusinessType:name=ItemRevision\n"
          "object BusinessType | name=ZItem | kind=item | storage_class=ZItem | "
          "parent_type=@BusinessType:name=Item | revision_type=ZItemRevision | "
          "master_form_type=ItemMaster | rev_master_form_type=ItemRevisionMaster\n"
          "object DatasetType | name=ZDoc | kind=dataset | storage_class=ZDataset | "
          "parent_type=@DatasetType:name=TextDoc | default_tool=@DatasetTool:name=TextEditor | "
          "tools=[@DatasetTool:name=TextEditor] | ref_names=[TextData,FormData] | "
          "ref_templates=[*.txt,*] | ref_formats=[TEXT,OBJECT]\n");
    load_schema(dir.file("below.txt"));
  }
  void TearDown() override { ITK_exit_module(TRUE); }

  /* The object a check names: "ID" an item, "ID/" its latest revision,
  ** "=NAME" the only dataset of that name. */
  static tag_t object_at(const std::string &where) {
    if (where[0] == '=') {
      std::vector<tag_t> datasets = objects_named(where.c_str() + 1, "ZDoc");
      return datasets.size() == 1 ? datasets[0] : NULLTAG;
    }
    tag_t item = item_of_id(where.substr(0, where.find('/')).c_str());
    return where.back() == '/' && item != NULLTAG ? latest_rev_of(item) : item;
  }
};

}  // namespace

/* Each mode's line made by one run, updated by the next, and found by a
** third with its UPDATE options off; the datasets mode's line also on a
** search for items by name, whose first run names it twice (the second
** line asks for nothing new). The first two end with no error and no repeat
** line, counted as made and updated, and the store holds each column's
** value of the run; the third line's values are not taken, an error of the
** line naming the columns, noted in its row and repeated. */
TEST_F(ColonClassBelow, ObjectsOfAClassBelowTakeTheColumnsOfTheirClass) {
  const struct {
    const char *mode;
    std::string arguments, options, header, lines[3], update_options;
    std::vector<std::string> counts[2];
    std::vector<std::string> ignored_notes, ignored_errors;
    struct {
      const char *where, *values[2];
    } checks[3];
  } cases[] = {
      {"items",
       "",
       "",
       "!~ItemID~RevID~ItemType~Item:object_desc~ItemRevision:object_desc\n",
       {"Z-1~A~ZItem~x~rx\n", "Z-1~A~ZItem~y~ry\n", "Z-1~A~ZItem~z~rz\n"},
       "UPDATE ITEMS = ON\nUPDATE REVS = ON\n",
       {{"Items CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
        {"Items UPDATED - Successfully: [1], Failed: [0]",
         "Revs UPDATED - Successfully: [1], Failed: [0]"}},
       {"VALUES IGNORED (UPDATE ITEMS is OFF)", "VALUES IGNORED (UPDATE REVS is OFF)"},
       {"The item [Z-1] is found and UPDATE ITEMS is off: the values of Item:object_desc are "
        "ignored!",
        "The revision [Z-1 / A] is found and UPDATE REVS is off: the values of "
        "ItemRevision:object_desc are ignored!"},
       {{"Z-1", {"x", "y"}}, {"Z-1/", {"rx", "ry"}}}},
      {"datasets",
       "-m=DATASETS",
       "CREATE ITEMS = ON\nCREATE DATASET = ON\nFILE REF NAME = TextData\n",
       "!~ItemID~RevID~ItemType~Item:object_desc~ItemRevision:object_desc~DsetName~DsetType~"
       "Dataset:object_desc\n",
       {"Z-2~A~ZItem~x~rx~D1~ZDoc~dx\n", "Z-2~A~ZItem~y~ry~D1~ZDoc~dy\n",
        "Z-2~A~ZItem~y~ry~D1~ZDoc~dz\n"},
       "UPDATE ITEMS = ON\nUPDATE REVS = ON\nUPDATE DATASET = ON\n",
       {{"Items CREATED - Successfully: [1], Failed: [0], Errors: [0]",
         "Datasets CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
        {"Items UPDATED - Successfully: [1], Failed: [0]",
         "Datasets UPDATED - Successfully: [1], Failed: [0]"}},
       {"VALUES IGNORED (UPDATE DATASET is OFF)"},
       {"The dataset [D1] is found and UPDATE DATASET is off: the values of Dataset:object_desc "
        "are ignored!"},
       {{"Z-2", {"x", "y"}}, {"Z-2/", {"rx", "ry"}}, {"=D1", {"dx", "dy"}}}},
      {"dssearch",
       "-m=DATASETS",
       "CREATE ITEMS = ON\nCREATE DATASET = ON\nFILE REF NAME = TextData\n"
       "SEARCH FOR ITEMS BY = NAME:Name\n",
       "!~ItemID~RevID~Name~ItemType~Item:object_desc~ItemRevision:object_desc~DsetName~DsetType~"
       "Dataset:object_desc\n",
       {"Z-4~A~zn~ZItem~x~rx~D4~ZDoc~dx\nZ-4~A~zn~ZItem~x~rx~D4~ZDoc~dx\n",
        "Z-4~A~zn~ZItem~y~ry~D4~ZDoc~dy\n", "Z-4~A~zn~ZItem~y~ry~D4~ZDoc~dz\n"},
       "UPDATE ITEMS = ON\nUPDATE REVS = ON\nUPDATE DATASET = ON\n",
       {{"Items CREATED - Successfully: [1], Failed: [0], Errors: [0]",
         "Datasets CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
        {"Items UPDATED - Successfully: [1], Failed: [0]",
         "Datasets UPDATED - Successfully: [1], Failed: [0]"}},
       {"VALUES IGNORED (UPDATE DATASET is OFF)"},
       {"The dataset [D4] is found and UPDATE DATASET is off: the values of Dataset:object_desc "
        "are ignored!"},
       {{"Z-4", {"x", "y"}}, {"Z-4/", {"rx", "ry"}}, {"=D4", {"dx", "dy"}}}},
      {"forms",
       "-m=CREATE_FORMS",
       "CREATE ITEMS = ON\n",
       "!~ItemID~RevID~ItemType~Item:object_desc~ItemRevision:object_desc~FormName~FormType\n",
       {"Z-3~A~ZItem~x~rx~F1~Form\n", "Z-3~A~ZItem~y~ry~F1~Form\n", "Z-3~A~ZItem~z~rz~F1~Form\n"},
       "UPDATE ITEMS = ON\nUPDATE REVS = ON\n",
       {{"Items CREATED - Successfully: [1], Failed: [0], Errors: [0]",
         "Forms CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
        {"Items UPDATED - Successfully: [1], Failed: [0]",
         "Revs UPDATED - Successfully: [1], Failed: [0]"}},
       {"VALUES IGNORED (UPDATE ITEMS is OFF)", "VALUES IGNORED (UPDATE REVS is OFF)"},
       {"The item [Z-3] is found and UPDATE ITEMS is off: the values of Item:object_desc are "
        "ignored!",
        "The revision [Z-3 / A] is found and UPDATE REVS is off: the values of "
        "ItemRevision:object_desc are ignored!"},
       {{"Z-3", {"x", "y"}}, {"Z-3/", {"rx", "ry"}}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string files[3] = {c.options + c.header + c.lines[0],
                                  c.options + c.update_options + c.header + c.lines[1],
                                  c.options + c.header + c.lines[2]};
    for (int run_no = 0; run_no < 3; run_no++) {
      SCOPED_TRACE(files[run_no]);
      const std::string name = std::string(c.mode) + std::to_string(run_no);
      write(name + ".txt", files[run_no]);
      ASSERT_EQ(run("-i=" + name + ".txt " + c.arguments), 0) << out << err;
      if (run_no < 2) {
        for (const std::string &count : c.counts[run_no]) {
          std::string label = count.substr(0, count.find(' '));
          std::string action = count.substr(label.size() + 1, count.find(" - ") - label.size() - 1);
          EXPECT_EQ(summary_row(out, label, action), count) << out;
        }
        EXPECT_EQ(read(name + ".rep"), "") << out;
        EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
      } else {
        expect_values_refused(name, c.ignored_notes, c.ignored_errors, c.header + c.lines[run_no]);
      }
      read_store();
      for (const auto &check : c.checks) {
        if (check.where == nullptr) break;
        tag_t object = object_at(check.where);
        ASSERT_NE(object, NULLTAG) << check.where;
        EXPECT_EQ(text_value(object, "object_desc"), check.values[run_no == 0 ? 0 : 1])
            << check.where;
      }
      ITK_exit_module(TRUE);
    }
  }
}

/* Mandatory columns go into the create inputs of a new item and revision
** of a type kept in a class below Item or ItemRevision, or in the class
** itself under another name: named by the class of their kind alone or in
** brackets, the values are in the store, the line made with no error. */
TEST_F(ColonClassBelow, MandatoryColumnsOfTheirClassGoIntoANewItem) {
  const struct {
    const char *line, *item_value, *rev_value;
  } cases[] = {
      {"M-1~A~ZItem~a~ra~~", "a", "ra"},
      {"M-2~A~ZItem~~~b~rb", "b", "rb"},
      {"M-3~A~Design~c~rc~~", "c", "rc"},
      {"M-4~A~Design~~~d~rd", "d", "rd"},
  };
  const std::string header =
      "!~ItemID~RevID~ItemType~Item:object_desc.MAND~ItemRevision:object_desc.MAND~"
      "(Item):object_desc.MAND~(ItemRevision):object_desc.MAND\n";
  std::string data = header;
  for (const auto &c : cases) data += std::string(c.line) + "\n";
  write("mand.txt", data);
  ASSERT_EQ(run("-i=mand.txt"), 0) << out << err;
  EXPECT_EQ(summary_row(out, "Items", "CREATED"),
            "Items CREATED - Successfully: [4], Failed: [0], Errors: [0]")
      << out;
  EXPECT_EQ(read("mand.rep"), "") << out;
  EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
  read_store();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string id = std::string(c.line).substr(0, 3);
    tag_t item = item_of_id(id.c_str());
    ASSERT_NE(item, NULLTAG);
    EXPECT_EQ(text_value(item, "object_desc"), c.item_value);
    EXPECT_EQ(text_value(latest_rev_of(item), "object_desc"), c.rev_value);
  }
}

/* A colon column whose code names a kind, class or type that none of the
** line's objects is of (a class above the item's, named alone; a dataset's
** class in a mode that makes none; a form's class on a datasets line
** without a form) would be ignored: the line is refused naming the
** columns, noted in its row and repeated, and what it made goes with it,
** each in a row of its own (the dataset's before its new item's), also on
** a line that searches its items by name. Where the header alone shows it
** (an item's class on a form of a header without ItemID and RevID: no form
** has a parent), the run stops at the header, naming the column. A class
** above in brackets names the objects below
** it; the form takes the columns of its code, class and type, the dataset
** those of its class and type; an empty cell asks for nothing. */
TEST_F(ColonClassBelow, ColumnsOfNoObjectOfTheLineRefuseTheLine) {
  const struct {
    const char *name, *arguments, *header, *line, *ignored; /* ignored: "" when taken */
    std::vector<std::string> counts; /* summary rows, when the case checks them */
    struct {
      const char *where, *property, *value; /* value null: the object is not there */
    } checks[3];
    std::vector<std::string> removed = {}; /* the last rows, those of what went back */
    bool stops = false; /* the header shows no line takes them: the run stops there */
  } cases[] = {
      {"above", "", "!~ItemID~RevID~WorkspaceObject:object_desc\n", "W-1~A~x\n",
       "WorkspaceObject:object_desc", {}, {{"W-1", "object_desc", nullptr}}},
      {"dataset", "", "!~ItemID~RevID~Dataset:object_desc~I:object_desc\n", "W-2~A~d~x\n",
       "Dataset:object_desc", {}, {{"W-2", "object_desc", nullptr}}},
      {"bracket", "",
       "!~ItemID~RevID~(WorkspaceObject):object_desc~ItemRevision:object_name~"
       "Dataset:object_desc\n",
       "W-3~A~x~rn~\n", "", {},
       {{"W-3", "object_desc", "x"}, {"W-3/", "object_desc", "x"}, {"W-3/", "object_name", "rn"}}},
      {"form", "-m=CREATE_FORMS", "!~FormName~FormType~Form:object_desc~FORM:object_desc\n",
       "Fm1~Form~fx~fx\n", "", {}, {{"#Fm1", "object_desc", "fx"}}},
      {"formitem", "-m=CREATE_FORMS", "!~FormName~FormType~Item:object_desc\n", "Fm2~Form~ix\n",
       "Item:object_desc", {}, {{"#Fm2", "object_desc", nullptr}}, {}, true},
      {"parent", "-m=FORMS",
       "CREATE ITEMS = ON\n!~ItemID~RevID~FormName~FormType~I:object_desc~(Form):object_desc~"
       "Dataset:object_desc\n",
       "W-5~A~Fm4~Form~ix~fx~dx\n", "Dataset:object_desc", {},
       {{"W-5", "object_desc", nullptr}, {"#Fm4", "object_desc", nullptr}}},
      {"dsabove", "-m=DATASETS",
       "CREATE ITEMS = ON\nCREATE DATASET = ON\n!~ItemID~RevID~DsetName~DsetType~"
       "WorkspaceObject:object_desc~Form:object_desc\n",
       "W-6~A~Ds6~ZDoc~x~y\n", "WorkspaceObject:object_desc, Form:object_desc",
       {"Items CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "Datasets CREATED - Successfully: [0], Failed: [1], Errors: [0]"},
       {{"W-6", "object_desc", nullptr}, {"=Ds6", "object_desc", nullptr}},
       {"ZDoc Ds6 OBJECT REMOVED", "Item W-6 ITEM REMOVED"}},
      {"dsbracket", "-m=DATASETS",
       "CREATE ITEMS = ON\nCREATE DATASET = ON\n!~ItemID~RevID~DsetName~DsetType~"
       "(WorkspaceObject):object_desc~Dataset:object_name~ItemRevision:object_name~"
       "Form:object_desc\n",
       "W-7~A~Ds7~ZDoc~x~Ds7~rn~\n", "",
       {"Items CREATED - Successfully: [1], Failed: [0], Errors: [0]",
        "Datasets CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
       {{"W-7", "object_desc", "x"}, {"W-7/", "object_name", "rn"}, {"=Ds7", "object_desc", "x"}}},
      {"search", "",
       "SEARCH FOR ITEMS BY = NAME:Name\n!~ItemID~RevID~Name~WorkspaceObject:object_desc~"
       "Dataset:object_desc\n",
       "W-8~A~nm8~x~dx\n", "WorkspaceObject:object_desc, Dataset:object_desc",
       {"Items CREATED - Successfully: [0], Failed: [1], Errors: [0]"},
       {{"W-8", "object_desc", nullptr}},
       {"Item W-8 ITEM REMOVED"}},
      {"dssearch", "-m=DATASETS",
       "CREATE ITEMS = ON\nCREATE DATASET = ON\nSEARCH FOR ITEMS BY = NAME:Name\n"
       "!~ItemID~RevID~Name~DsetName~DsetType~WorkspaceObject:object_desc\n",
       "W-9~A~nm9~Ds9~ZDoc~x\n", "WorkspaceObject:object_desc",
       {"Items CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "Datasets CREATED - Successfully: [0], Failed: [1], Errors: [0]"},
       {{"W-9", "object_desc", nullptr}, {"=Ds9", "object_desc", nullptr}},
       {"ZDoc Ds9 OBJECT REMOVED", "Item W-9 ITEM REMOVED"}},
      {"dssearchtaken", "-m=DATASETS",
       "CREATE ITEMS = ON\nCREATE DATASET = ON\nSEARCH FOR ITEMS BY = NAME:Name\n"
       "!~ItemID~RevID~Name~DsetName~DsetType~(WorkspaceObject):object_desc~ZDoc:object_name\n",
       "W-10~A~nm10~Ds10~ZDoc~x~Ds10\n", "",
       {"Items CREATED - Successfully: [1], Failed: [0], Errors: [0]",
        "Datasets CREATED - Successfully: [1], Failed: [0], Errors: [0]"},
       {{"W-10", "object_desc", "x"}, {"W-10/", "object_desc", "x"}, {"=Ds10", "object_desc", "x"}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = std::string(c.header) + c.line;
    write(std::string(c.name) + ".txt", data);
    ASSERT_EQ(run("-i=" + std::string(c.name) + ".txt " + c.arguments), c.stops ? 2 : 0)
        << out << err;
    if (c.stops) {
      EXPECT_TRUE(contains(out, std::string("The column '") + c.ignored + "' at position ")) << out;
      EXPECT_TRUE(contains(out, std::string("so the values of ") + c.ignored + " are never taken"))
          << out;
      EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
    } else if (c.ignored[0] != '\0') {
      const std::string header = std::string(c.header).substr(std::string(c.header).find('!'));
      expect_values_refused(c.name, {"VALUES IGNORED (NO OBJECT OF THEIR KIND)"},
                            {std::string("] No object of the line is of their kind: the values "
                                         "of ") +
                             c.ignored + " are ignored!"},
                            header + c.line);
    } else {
      EXPECT_EQ(read(std::string(c.name) + ".rep"), "") << out;
      EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
    }
    const std::vector<std::string> rows = result_rows(out);
    ASSERT_GE(rows.size(), c.removed.size()) << out;
    for (size_t i = 0; i < c.removed.size(); i++) {
      const std::string &row = rows[rows.size() - c.removed.size() + i];
      EXPECT_EQ(row.substr(0, c.removed[i].size()), c.removed[i]) << out;
    }
    for (const std::string &count : c.counts) {
      std::string label = count.substr(0, count.find(' '));
      std::string action = count.substr(label.size() + 1, count.find(" - ") - label.size() - 1);
      EXPECT_EQ(summary_row(out, label, action), count) << out;
    }
    read_store();
    for (const auto &check : c.checks) {
      if (check.where == nullptr) break;
      tag_t object = NULLTAG;
      if (check.where[0] == '#') {
        std::vector<tag_t> forms = objects_named(check.where + 1, "Form");
        object = forms.size() == 1 ? forms[0] : NULLTAG;
      } else {
        object = object_at(check.where);
      }
      if (check.value == nullptr) {
        EXPECT_EQ(object, NULLTAG) << check.where;
        continue;
      }
      ASSERT_NE(object, NULLTAG) << check.where;
      EXPECT_EQ(text_value(object, check.property), check.value) << check.where;
    }
    ITK_exit_module(TRUE);
  }
}

/* A colon column whose code names no kind of object, no class and no type
** (nor, in brackets, a known class) could never be written: the header
** stops the run, naming it, and nothing is made. */
TEST_F(ColonClassBelow, AColonCodeOfNothingStopsTheRunAtTheHeader) {
  const struct {
    const char *arguments, *mode, *data, *column;
  } cases[] = {
      {"", "ITEMS", "!~ItemID~RevID~Zz:object_name\nH-1~A~y\n", "'Zz:object_name' at position 3"},
      {"-m=CREATE_FORMS", "CREATE_FORMS", "!~FormName~FormType~(Zz):object_desc\nHf1~Form~y\n",
       "'(Zz):object_desc' at position 3"},
      {"-m=DATASETS", "DATASETS",
       "CREATE ITEMS = ON\nCREATE DATASET = ON\n!~ItemID~RevID~DsetName~DsetType~"
       "WorkspaceObject:object_desc~Form:object_desc~Zz:object_desc\nH-1~A~Hd1~ZDoc~x~y~z\n",
       "'Zz:object_desc' at position 7"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data);
    write("stop.txt", c.data);
    EXPECT_EQ(run(std::string("-i=stop.txt ") + c.arguments), 2) << out << err;
    EXPECT_TRUE(contains(out + read("stop.log"), std::string("The column ") + c.column +
                                                     " is not used in the " + c.mode + " mode"))
        << out;
    read_store();
    EXPECT_EQ(item_of_id("H-1"), NULLTAG);
    EXPECT_TRUE(objects_named("Hf1", "Form").empty());
    EXPECT_TRUE(objects_named("Hd1", "ZDoc").empty());
    ITK_exit_module(TRUE);
  }
}
