/* The folder of a line's new object that is there already, as the real
** program runs every mode that files new objects on a fresh store: the
** folder keeps its description, so a FolderDesc the found folder does not
** hold refuses the line (an error naming the folder and the column, the
** line repeated once) and the object it made goes back. A line that gives
** the description the folder holds, or none, files its object. Checked
** against the rows, the log, the repeat file and the store read back. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/itk.h"
#include "velmora_fixture.h"

namespace {

using namespace qor_test;

class FoundFolderValues : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }
};

/* The one object of that name and type in the store (NULLTAG: none). */
tag_t only_object(const char *name, const char *type) {
  const std::vector<tag_t> found = objects_named(name, type);
  EXPECT_LE(found.size(), 1u) << name;
  return found.empty() ? NULLTAG : found[0];
}

TEST_F(FoundFolderValues, NewObjectInAFoundFolderRefusesADescriptionItDoesNotHold) {
  /* refused: a different description; filed: the same one, then none */
  struct {
    const char *what, *arguments, *options, *header, *refused, *same, *none;
    const char *type;                 /* of the objects, as the store names them */
    const char *names[3];             /* the objects of the three lines */
    const char *refused_row;          /* how the refused line's first row starts */
    const char *errors = "1";         /* of the run: a failed BOM parent fails its child too */
  } const cases[] = {
      {"items", "", "", "!~ItemID~RevID~Folder~FolderDesc\n", "NP~A~FX~other\n",
       "NQ~A~FX~d1\n", "NR~A~FX~\n", "Item", {"NP", "NQ", "NR"}, "(Item) NP ITEM CREATE FAILED"},
      {"items, the folder by FOLDER NAME", "", "FOLDER NAME = FX\n",
       "!~ItemID~RevID~FolderDesc\n", "NP~A~other\n", "NQ~A~d1\n", "NR~A~\n", "Item",
       {"NP", "NQ", "NR"}, "(Item) NP ITEM CREATE FAILED"},
      {"BOM parents", "-m=BOM -bf=parent_child", "CREATE ITEMS = ON\n",
       "!~ParentID~ParentRev~ChildID~ChildRev~Qty~Folder~FolderDesc\n", "NP~A~EX~A~1~FX~other\n",
       "NQ~A~EX~A~1~FX~d1\n", "NR~A~EX~A~1~FX~\n", "Item", {"NP", "NQ", "NR"},
       "(Item) NP ITEM CREATE FAILED", "3"},
      {"process items", "-m=MFG -bf=parent_child", "", "!~ProcID~ProcRevID~Folder~FolderDesc\n",
       "NP~A~FX~other\n", "NQ~A~FX~d1\n", "NR~A~FX~\n", "Item", {"NP", "NQ", "NR"},
       "MEProcess NP / A PROCESS CREATED"},
      {"collaboration contexts", "-m=MFG -bf=parent_child", "", "!~CCName~Folder~FolderDesc\n",
       "Lathe~FX~other\n", "Mill~FX~d1\n", "Drill~FX~\n", "CCObject",
       {"Lathe", "Mill", "Drill"}, "CCObject Lathe CC CREATED"},
      {"forms", "-m=CREATE_FORMS", "", "!~FormName~FormType~Folder~FolderDesc\n",
       "F1~ItemMaster~FX~other\n", "F2~ItemMaster~FX~d1\n", "F3~ItemMaster~FX~\n", "ItemMaster",
       {"F1", "F2", "F3"}, "ItemMaster FORM REMOVED"},
      {"datasets", "-m=DATASETS", "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n",
       "!~DsetName~Folder~FolderDesc\n", "D1~FX~other\n", "D2~FX~d1\n", "D3~FX~\n", "TextDoc",
       {"D1", "D2", "D3"}, "TextDoc D1 CREATED"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    fresh_store();
    write("first.txt", "!~ItemID~RevID~Folder~FolderDesc\nEX~A~FX~d1\n");
    ASSERT_EQ(run("-i=first.txt"), 0) << out << err;
    write("data.txt", std::string(c.options) + c.header + c.refused + c.same + c.none);
    ASSERT_EQ(run("-i=data.txt " + std::string(c.arguments)), 0) << out << err;

    expect_values_refused(
        "data", {"VALUES IGNORED (FOLDER FOUND)"},
        {"The folder [FX] is found and left as it is: the values of FolderDesc are ignored!"},
        std::string(c.header) + c.refused);
    const std::vector<std::string> rows = result_rows(out);
    ASSERT_FALSE(rows.empty()) << out;
    EXPECT_EQ(rows[0].rfind(c.refused_row, 0), 0u) << out;
    EXPECT_TRUE(contains(out, std::string("Finished with [") + c.errors + "] error(s)!")) << out;

    read_store();
    const std::vector<tag_t> fx = objects_named("FX", "Folder");
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(text_value(fx[0], "object_desc"), "d1");
    const bool items = std::string(c.type) == "Item";
    auto object = [&](const char *name) {
      return items ? item_of_id(name) : only_object(name, c.type);
    };
    EXPECT_EQ(object(c.names[0]), NULLTAG);
    const std::vector<tag_t> filed = {item_of_id("EX"), object(c.names[1]), object(c.names[2])};
    EXPECT_EQ(folder_contents(fx[0]), filed);
    ITK_exit_module(TRUE);
  }
}

}  // namespace
