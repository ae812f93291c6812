/* Dot modifiers on plain columns, as the real program runs them on a fresh
** store: a modifier that the column's reader does not apply stops the run
** at the header; those the property writers apply reach the store. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/itk.h"
#include "velmora_fixture.h"

using namespace qor_test;

namespace {

class ColumnModifiers : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* The header stop for the modifier of the column at its position. */
  static std::string modifier_stop(const std::string &modifier, const std::string &column,
                                   int position, const std::string &mode,
                                   const char *why = nullptr) {
    return "** ERROR: The modifier " + modifier + " of the column '" + column + "' at position " +
           std::to_string(position) + " is not applied in the " + mode + " mode: " +
           (why != nullptr ? why : "the column's value is taken as written") +
           ", so the modifier would be ignored.  Exiting! **";
  }
};

}  // namespace

/* A column that its mode reads as written (an id, a revision, a quantity,
** a child, a folder, a form's name, a process id ...) takes no modifier:
** ChildID.UPPER would look the child up by the cell as written and never
** find C-2 by c-2. The header stops the run with exit code 2, naming the
** modifier, the column and the mode, before any line is read: nothing is
** made or pasted, and the repeat file holds the header alone. */
TEST_F(ColumnModifiers, AModifierTheReaderDoesNotApplyStopsTheRun) {
  write("items.txt", "!~ItemID~RevID~Name\nP-1~A~Part\nC-2~A~Part\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const char *const no_match =
      "no step of the run matches a line to an occurrence: only a BOM mode's run with UPDATE "
      "BOMS and UPDATE OCCURRENCES or UPDATE ALL OCCURRENCES does";
  const char *const no_child = "only a KEY column of a child takes it, in the BOM and relations modes";
  const struct {
    const char *mode, *data, *modifier, *column;
    int position;
    const char *why = nullptr; /* null: the value is taken as written */
  } cases[] = {
      {"RELATIONS", "!~ItemID~ChildID.UPPER~RelationName\nP-1~c-2~ZANO_reference\n", "UPPER",
       "ChildID.UPPER", 2},
      {"RELATIONS", "!~ItemID.LOWER~ChildID\np-1~C-2\n", "LOWER", "ItemID.LOWER", 1},
      {"ITEMS", "!~ItemID.UPPER~RevID~Name\nn-1~A~New\n", "UPPER", "ItemID.UPPER", 1},
      {"ITEMS", "!~ItemID~RevID.FILE~Name\nN-1~rev.txt~New\n", "FILE", "RevID.FILE", 2},
      {"ITEMS", "!~ItemID~RevID~Name~Folder.ARRAY\nN-1~A~New~F1,F2\n", "ARRAY", "Folder.ARRAY", 4},
      /* ON_CLASS is taken only from the relations mode's RelationName */
      {"ITEMS", "!~ItemID~RevID~Name~ItemType.ON_CLASS=Item\nN-1~A~New~Item\n", "ON_CLASS",
       "ItemType.ON_CLASS=Item", 4},
      {"BOM", "!~ParentID~ParentRev~ChildID.UPPER~ChildRev\nP-1~A~c-2~A\n", "UPPER",
       "ChildID.UPPER", 3},
      {"BOM", "!~ParentID~ParentRev~ChildID~ChildRev~Qty.LOWER\nP-1~A~C-2~A~2\n", "LOWER",
       "Qty.LOWER", 5},
      {"FORMS", "FORM TYPE = Form\n!~FormName.UPPER~FormDesc\nf-1~d\n", "UPPER", "FormName.UPPER",
       1},
      /* without a FormName column the Name column names the form */
      {"CREATE_FORMS", "FORM TYPE = Form\n!~Name.UPPER~Desc.LOWER\nf-1~D\n", "UPPER", "Name.UPPER",
       1},
      {"MFG", "!~ProcID.UPPER~ProcRevID\npr-1~A\n", "UPPER", "ProcID.UPPER", 1},
      {"FOLDER_CREATE", "TOP FOLDER = Imports\n!~Folder.UPPER~FolderDesc\nf1~d\n", "UPPER",
       "Folder.UPPER", 1},
      /* the manufacturing objects' names and descriptions are written as given */
      {"MFG", "!~ProcID~ProcRevID~ProcName.UPPER\nPR-1~A~proc\n", "UPPER", "ProcName.UPPER", 3},
      {"MFG", "!~ProcID~ProcRevID~OpID~OpRevID~OpDesc.LOWER\nPR-1~A~OP-1~A~D\n", "LOWER",
       "OpDesc.LOWER", 5},
      {"MFG", "!~ProcID~ProcRevID~ActName~ActDesc.FILE\nPR-1~A~act~d.txt\n", "FILE",
       "ActDesc.FILE", 4},
      {"PROJECTS", "!~ProjID~ProjName.UPPER~ItemID~RevID\nPJ-1~proj~N-1~A\n", "UPPER",
       "ProjName.UPPER", 2},
      /* colon columns that their mode writes as given: a classification
      ** attribute, an occurrence note, an attribute of the POM mode's class
      ** (only a .PROP column goes through the property writer) */
      {"KIVRA", "!~ItemID~RevID~IcsClassID~IcsAttr:1100.UPPER\nN-1~A~BRK~steel\n", "UPPER",
       "IcsAttr:1100.UPPER", 4},
      {"BOM", "!~ParentID~ParentRev~ChildID~ChildRev~ON:Comment.UPPER\nP-1~A~C-2~A~note\n",
       "UPPER", "ON:Comment.UPPER", 5},
      {"POM",
       "CREATE POM OBJECTS = UnitOfMeasure\n!~UnitOfMeasure:symbol.KEY~UnitOfMeasure:name.UPPER\n"
       "kg~Kilogram\n",
       "UPPER", "UnitOfMeasure:name.UPPER", 2},
      /* modifiers that pick a column out for a step the run does not have */
      {"ITEMS", "!~ItemID~RevID~Name~I:object_desc.BOM_OCC_KEY\nN-1~A~New~d\n", "BOM_OCC_KEY",
       "I:object_desc.BOM_OCC_KEY", 4, no_match},
      {"ITEMS", "!~ItemID~RevID~Name.BOM_OCC_KEY\nN-1~A~New\n", "BOM_OCC_KEY",
       "Name.BOM_OCC_KEY", 3, no_match},
      /* a BOM run that adds every line's occurrence */
      {"BOM", "!~ParentID~ParentRev~ChildID~ChildRev~SeqNo.BOM_OCC_KEY\nP-1~A~C-2~A~10\n",
       "BOM_OCC_KEY", "SeqNo.BOM_OCC_KEY", 5, no_match},
      {"ITEMS", "!~ItemID~RevID~Name~I:object_desc.KEY.CHILD\nN-1~A~New~d\n", "CHILD",
       "I:object_desc.KEY.CHILD", 4, no_child},
      {"FORMS", "FORM TYPE = Form\n!~FormName~FormDesc~ChildID.KEY.CHILD\nf-1~d~C-2\n", "CHILD",
       "ChildID.KEY.CHILD", 3, no_child},
      {"ITEMS", "!~ItemID~RevID~Name.CHILD\nN-1~A~New\n", "CHILD", "Name.CHILD", 3, no_child},
      {"ITEMS", "!~ItemID~RevID~Name~Desc.MAND\nN-1~A~New~d\n", "MAND", "Desc.MAND", 4,
       "only a colon column goes into the create input of a new object"},
      {"ITEMS", "!~ItemID~RevID~Name~I:object_desc.APPEND\nN-1~A~New~d\n", "APPEND",
       "I:object_desc.APPEND", 4, "no step reads it"},
      {"RELATIONS", "!~ItemID~ChildID~I:object_desc.CLASS\nP-1~C-2~d\n", "CLASS",
       "I:object_desc.CLASS", 3, "only an attribute column of the POM mode takes it"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data);
    write("mods.txt", c.data);
    EXPECT_EQ(run(std::string("-i=mods.txt -bf=parent_child -m=") + c.mode), 2) << out << err;
    const std::string stop = modifier_stop(c.modifier, c.column, c.position, c.mode, c.why);
    EXPECT_EQ(count_of(out, stop), 1u) << out;
    EXPECT_EQ(count_of(read("mods.log"), stop), 1u) << read("mods.log");
    EXPECT_EQ(count_of(out, "ERROR"), 1u) << out;
    EXPECT_TRUE(result_rows(out).empty()) << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
    /* the repeat file holds the header alone */
    const std::string data = c.data;
    const size_t header = data.find('!');
    EXPECT_EQ(read("mods.rep"), data.substr(header, data.find('\n', header) + 1 - header));
  }
  read_store();
  for (const char *id : {"N-1", "n-1", "PR-1", "pr-1"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
  for (tag_t parent : {item_of_id("P-1"), latest_rev_of(item_of_id("P-1"))})
    for (const char *relation : {"ZANO_reference", "ZANO_specification"})
      EXPECT_TRUE(related_objects(parent, relation).empty()) << relation;
  EXPECT_TRUE(structure_occurrences("P-1", "view").empty());
  EXPECT_TRUE(objects_with_value("UnitOfMeasure", "symbol", "kg").empty());
  for (const char *name : {"F-1", "f-1", "F1", "f1"}) {
    EXPECT_TRUE(objects_named(name, "Form").empty()) << name;
    EXPECT_TRUE(objects_named(name, "Folder").empty()) << name;
  }
}

/* The property writers apply the modifiers of the name and description
** columns, in the items mode as in the workflow mode, which makes the item
** of a target: such a header runs, and the item and its revision hold the
** name upper-cased and the description lower-cased. */
TEST_F(ColumnModifiers, ModifiersTheWritersApplyAreKept) {
  const struct {
    const char *args, *data, *id;
  } cases[] = {
      {"", "!~ItemID~RevID~Name.UPPER~Desc.LOWER\nN-1~A~Mixed Name~Mixed DESC\n", "N-1"},
      {" -m=WORKFLOW",
       "CREATE ITEMS = ON\n"
       "!~WFProcessName~WFProcessTpl~ItemID~RevID~Name.UPPER~Desc.LOWER~WFAttachType\n"
       "Review~BasicReview~W-1~A~Mixed Name~Mixed DESC~TARGET\n",
       "W-1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data);
    write("mods.txt", c.data);
    ASSERT_EQ(run(std::string("-i=mods.txt") + c.args), 0) << out << err;
    EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
    EXPECT_EQ(read("mods.rep"), "");
  }
  read_store();
  for (const auto &c : cases) {
    const tag_t item = item_of_id(c.id);
    ASSERT_NE(item, NULLTAG) << c.id;
    for (tag_t object : {item, latest_rev_of(item)}) {
      EXPECT_EQ(text_value(object, "object_name"), "MIXED NAME") << c.id;
      EXPECT_EQ(text_value(object, "object_desc"), "mixed desc") << c.id;
    }
  }
  /* the workflow line's process holds the revision it made */
  std::vector<std::string> targets;
  process_of("Review", &targets);
  EXPECT_EQ(targets, std::vector<std::string>{"W-1/A"});
}

/* A found item left as it is (UPDATE ITEMS off) holds a Name.UPPER or
** Desc.LOWER cell when it holds the value the writer makes of it: Q-1,
** named PART with the description notes, holds Part and NOTES and its line
** is done without a word. Q-2 does not hold Other: its line is refused
** (VALUES IGNORED, an error naming the columns), repeated, and Q-2 keeps
** its name. */
TEST_F(ColumnModifiers, AFoundItemIsHeldToTheValueTheWriterMakes) {
  write("items.txt", "!~ItemID~RevID~Name~Desc\nQ-1~A~PART~notes\nQ-2~A~PART~notes\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~Name.UPPER~Desc.LOWER\n";
  write("mods.txt", header + "Q-1~A~Part~NOTES\nQ-2~A~Other~NOTES\n");
  EXPECT_EQ(run("-i=mods.txt"), 0) << out << err;
  EXPECT_EQ(read("mods.rep"), header + "Q-2~A~Other~NOTES\n") << out;
  const std::string log = read("mods.log");
  EXPECT_EQ(count_of(log, "ERROR ("), 2u) << log;
  EXPECT_EQ(count_of(log,
                     "The item [Q-2] is found and UPDATE ITEMS is off: the values of "
                     "Name.UPPER are ignored!"),
            1u)
      << log;
  EXPECT_FALSE(contains(log, "[Q-1]")) << log;
  const std::vector<std::string> rows = result_rows(out);
  ASSERT_FALSE(rows.empty()) << out;
  EXPECT_EQ(rows.front(), "Item Q-1 ITEM EXISTS -") << out;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (UPDATE ITEMS is OFF)"), 1u) << out;
  read_store();
  for (const char *id : {"Q-1", "Q-2"}) {
    EXPECT_EQ(text_value(item_of_id(id), "object_name"), "PART") << id;
    EXPECT_EQ(text_value(latest_rev_of(item_of_id(id)), "object_desc"), "notes") << id;
  }
}
