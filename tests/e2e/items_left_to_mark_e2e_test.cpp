/* A new item whose own details fail is taken away again by the items
** layer. Where the store refuses that delete while a mark of the line's
** work is open, the mark takes the item back with the failed line: no
** error of the refused delete, one row "... REMOVED" for each object the
** line made once the mark ended, the counts and the store holding none of
** them, in every mode whose line holds such a mark. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_accounting.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/itk.h"

using namespace qor_test;

namespace {

class ItemsLeftToMark : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }
};

/* The result rows of the run that take something back. */
std::vector<std::string> removal_rows(const std::string &out) {
  std::vector<std::string> rows;
  for (const std::string &row : result_rows(out))
    if (contains(row, "REMOVE")) rows.push_back(row);
  return rows;
}

TEST_F(ItemsLeftToMark, ARefusedDeleteOfAFailedNewItemGoesWithTheLinesMark) {
  const std::string desc(300, 'x'); /* over the description's 240 characters */
  const struct {
    const char *name, *mode, *accounting, *options, *setup, *header, *line;
    int errors; /* the description's errors, two for each object */
    std::vector<std::string> removed;
    const char *items; /* the summary row of the items made */
    std::vector<const char *> gone, kept;
  } cases[] = {
      {"BOM: a new parent and a new child",
       "-m=BOM -bf=parent_child -vt=view",
       "BOM",
       "CREATE ITEMS = ON\n",
       "",
       "!~ItemID~RevID~ChildID~ChildRev~ItemDesc",
       "P-1~A~N-3~A~",
       8,
       {"N-3 OCCURRENCE REMOVED -", "P-1 / A BVR REMOVED -", "Item N-3 ITEM REMOVED -",
        "Item P-1 ITEM REMOVED -"},
       "Items CREATED - Successfully: [0], Failed: [2], Errors: [0]",
       {"P-1", "N-3"},
       {}},
      {"BOM_ADD: a new child of a found parent",
       "-m=BOM_ADD -bf=parent_child -vt=view",
       "BOM",
       "CREATE ITEMS = ON\n",
       "!~ItemID~RevID\nS-2~A\nS-3~A\n",
       "!~ItemID~RevID~ChildID~ChildRev~ItemDesc",
       "S-3~A~C-6~A~",
       4,
       {"C-6 OCCURRENCE REMOVED -", "Item C-6 ITEM REMOVED -"},
       "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       {"C-6"},
       {"S-3"}},
      {"ITEMS with the update on",
       "",
       "ITEMS",
       "CREATE ITEMS = ON\nUPDATE ITEMS = ON\n",
       "",
       "!~ItemID~RevID~ItemDesc",
       "I-1~A~",
       4,
       {"Item I-1 OBJECT REMOVED -"},
       "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       {"I-1"},
       {}},
      {"DATASETS with the update on",
       "-m=DATASETS",
       "DATASETS",
       "CREATE ITEMS = ON\nUPDATE ITEMS = ON\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\n",
       "",
       "!~ItemID~RevID~ItemDesc~DsetName",
       "I-1~A~",
       4,
       {"Item I-1 OBJECT REMOVED -"},
       "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       {"I-1", "ds1"},
       {}},
      {"PROJECTS",
       "-m=PROJECTS",
       "PROJECTS",
       "CREATE PROJECTS = ON\nCREATE ITEMS = ON\n",
       "",
       "!~ProjID~ProjName~ItemID~RevID~ItemDesc",
       "PR-1~Hatch~I-1~A~",
       4,
       {"Item I-1 ITEM REMOVED -", "Project PR-1 PROJ REMOVED -"},
       "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       {"I-1", "PR-1"},
       {}},
      {"WORKFLOW",
       "-m=WORKFLOW",
       "WORKFLOW",
       "CREATE ITEMS = ON\n",
       "",
       "!~WFProcessName~WFProcessTpl~ItemID~RevID~ItemDesc",
       "rev1~BasicReview~I-1~A~",
       4,
       {"Item I-1 ITEM REMOVED -"},
       "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       {"I-1", "rev1"},
       {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setup[0] != '\0') {
      write("setup.txt", c.setup);
      ASSERT_EQ(run("-i=setup.txt"), 0) << out << err;
      write("setup_bom.txt", "!~ItemID~RevID~ChildID~ChildRev\nS-3~A~S-2~A\n");
      ASSERT_EQ(run(std::string("-i=setup_bom.txt ") + c.mode), 0) << out << err;
    }
    const std::string header = std::string(c.header) + "\n";
    const std::string line = c.line + desc + (std::string(c.accounting) == "DATASETS" ? "~ds1" : "");
    const std::string text = std::string(c.options) + header + line + "\n";
    write("made.txt", text);
    ASSERT_EQ(run(std::string("-i=made.txt ") + c.mode,
                  "VELMORA_FAIL_CALL=AOM_delete,POM_delete_instances"),
              0)
        << out << err;
    const std::string log = read("made.log");
    std::vector<std::string> broken =
        line_accounting_faults(c.accounting, text, out, log, read("made.rep"), {line});
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_FALSE(contains(log, "could not be removed")) << log;
    EXPECT_TRUE(contains(log, "Finished with [" + std::to_string(c.errors) + "] error(s)!")) << log;
    EXPECT_EQ(removal_rows(out), c.removed) << out;
    EXPECT_EQ(read("made.rep"), header + line + "\n") << out;
    EXPECT_EQ(summary_row(out, "Items", "CREATED"), c.items) << out;
    read_store();
    for (const char *name : c.gone) EXPECT_TRUE(objects_named(name, "").empty()) << name;
    for (const char *id : c.kept) EXPECT_NE(item_of_id(id), NULLTAG) << id;
    ITK_exit_module(TRUE);
  }
}

}  // namespace
