/* The folder cells of the MFG mode's new objects, as the real program runs
** them on a fresh store: a new process item and a new collaboration
** context go into the line's folder, so a line that leaves its Folder cell
** empty (no FOLDER NAME, no TOP FOLDER) takes none of its FolderType and
** FolderDesc values. Such a line is refused, repeated and what it made goes
** back; a line of the same run that names a folder still files its new
** objects. Checked against the rows, the log, the repeat file, the summary
** and the store read back. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/itk.h"
#include "velmora_fixture.h"

namespace {

using namespace qor_test;

class MfgFolderCells : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }
};

/* The number of result rows that start with the text. */
size_t rows_starting(const std::string &out, const std::string &start) {
  size_t rows = 0;
  for (const std::string &row : result_rows(out)) rows += row.rfind(start, 0) == 0;
  return rows;
}

TEST_F(MfgFolderCells, NewProcessOrContextOfALineNamingNoFolderRefusesFolderValues) {
  struct {
    std::string header, refused, filed;
    const char *columns;                 /* named by the error */
    std::vector<std::string> refusals;   /* the row that shows the refusal */
    std::vector<std::string> removals;   /* the rows of what went back */
    std::vector<std::string> summaries;  /* the summary rows of the kinds */
    bool process, context;               /* the filed line's new objects in FX, in order */
  } const cases[] = {
      {"!~ProcID~ProcRevID~Folder~FolderDesc\n", "NP-1~A~~x\n", "NP-2~A~FX~\n", "FolderDesc",
       {"MEProcess NP-1 / A PROCESS CREATED, FOLDER IGNORED -"},
       {"MEProcess NP-1 / A OBJECT REMOVED -"},
       {"Processes CREATED - Successfully: [1], Failed: [1], Errors: [0]"},
       true,
       false},
      {"!~CCName~Folder~FolderType\n", "Lathe~~Folder\n", "Mill~FX~\n", "FolderType",
       {"CCObject Lathe CC CREATED, FOLDER IGNORED -"},
       {"CCObject Lathe CC REMOVED -"},
       {"CC CREATED - Successfully: [1], Failed: [1], Errors: [0]"},
       false,
       true},
      /* both new on one line: the values are refused once, both go back */
      {"!~ProcID~ProcRevID~CCName~Folder~FolderType~FolderDesc\n", "NP-1~A~Lathe~~Folder~x\n",
       "NP-2~A~Mill~FX~~\n", "FolderType, FolderDesc",
       {"MEProcess NP-1 / A PROCESS CREATED, FOLDER IGNORED -"},
       {"MEProcess NP-1 / A OBJECT REMOVED -", "CCObject Lathe CC REMOVED -"},
       {"Processes CREATED - Successfully: [1], Failed: [1], Errors: [0]",
        "CC CREATED - Successfully: [1], Failed: [1], Errors: [0]"},
       true,
       true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.refused);
    fresh_store();
    write("data.txt", c.header + c.refused + c.filed);
    ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child"), 0) << out << err;
    EXPECT_EQ(read("data.rep"), c.header + c.refused) << out;
    const std::string log = read("data.log");
    EXPECT_EQ(count_of(log, std::string("The line names no folder for its new object: the "
                                        "values of ") +
                                c.columns + " are ignored!"),
              1u)
        << log;
    EXPECT_EQ(count_of(out, "FOLDER IGNORED"), 1u) << out;
    for (const std::string &row : c.refusals) EXPECT_EQ(rows_starting(out, row), 1u) << row << out;
    for (const std::string &row : c.removals) EXPECT_EQ(rows_starting(out, row), 1u) << row << out;
    for (const std::string &row : c.summaries) {
      const size_t words = row.find(" - ");
      const std::string head = row.substr(0, words);
      const size_t action = head.rfind(' ');
      EXPECT_EQ(summary_row(out, head.substr(0, action), head.substr(action + 1)), row) << out;
    }
    EXPECT_TRUE(contains(out, "Finished with [1] error(s)!")) << out;

    read_store();
    EXPECT_EQ(item_of_id("NP-1"), NULLTAG);
    EXPECT_TRUE(objects_named("Lathe", "CCObject").empty());
    std::vector<tag_t> filed;
    if (c.process) filed.push_back(item_of_id("NP-2"));
    if (c.context) {
      const std::vector<tag_t> mill = objects_named("Mill", "CCObject");
      ASSERT_EQ(mill.size(), 1u);
      filed.push_back(mill[0]);
    }
    const std::vector<tag_t> fx = objects_named("FX", "Folder");
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(folder_contents(fx[0]), filed);
    ITK_exit_module(TRUE);
  }
}

}  // namespace
