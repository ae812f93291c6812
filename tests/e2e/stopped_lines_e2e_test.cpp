/* Runs that stop while a data line is half done (a setting or the store
** fails the run there): the line leaves nothing of its work in the store,
** nor do the lines of its BOM parent before it, whose changes are stored
** with the parent's last line; its row says so with its error (naming what
** stopped the run) and it is copied into the repeat file, followed by
** every data line not yet read; the lines before it keep their rows. The
** repeat file fed back, with the cause of the stop mended, does the rest.
** In every case the lines before the stopped ones find what they name and
** store nothing, so the stopped run leaves the store as it found it. */
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "line_accounting.h"
#include "upload_run.h"

namespace {

using namespace qor_test;

struct StopCase {
  const char *name;
  const char *arguments;
  std::string schema; /* loaded into the fresh store first; "" for none */
  std::string seed;   /* a data file run first, in the same mode; "" for none */
  const char *fail_call;
  std::string options, header, lines;
  std::vector<std::string> rows; /* the stopped run's result rows, blanks collapsed */
  std::string stop_message;      /* what stopped the run, in the stopped line's error */
  std::string repeat;            /* the repeat file's lines after its header */
  /* fed back: the options, and a text of the repeat file replaced */
  std::string mended_options, mend_from, mend_to;
  std::vector<std::string> stored_when_fed_back; /* names the store holds then */
};

/* A failing case is named by its name alone. */
void PrintTo(const StopCase &c, std::ostream *os) { *os << c.name; }

class StoppedLines : public UploadRun, public ::testing::WithParamInterface<StopCase> {
 protected:
  /* The texts of the query's first column over the store, read with
  ** SQLite itself. */
  std::vector<std::string> store_texts(const char *sql) {
    std::vector<std::string> texts;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(store.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt *read = nullptr;
      if (sqlite3_prepare_v2(db, sql, -1, &read, nullptr) == SQLITE_OK)
        while (sqlite3_step(read) == SQLITE_ROW)
          texts.push_back(reinterpret_cast<const char *>(sqlite3_column_text(read, 0)));
      sqlite3_finalize(read);
    }
    sqlite3_close(db);
    return texts;
  }
  /* Every stored object, as its class and tag. */
  std::vector<std::string> stored_objects() {
    return store_texts(
        "SELECT c.name || ' ' || o.tag FROM objects o JOIN classes c ON c.tag = o.class "
        "ORDER BY o.tag");
  }
  bool stored(const std::string &name) {
    std::vector<std::string> names = store_texts(
        "SELECT v.text FROM vals v JOIN attributes a ON a.tag = v.attr "
        "WHERE a.name = 'object_name' AND v.text IS NOT NULL");
    return std::find(names.begin(), names.end(), name) != names.end();
  }
};

TEST_P(StoppedLines, LeaveNothingHalfMadeAndAreRepeatedWithTheLinesNotRead) {
  const StopCase &c = GetParam();
  if (!c.schema.empty()) {
    write("schema.txt", c.schema);
    load_schema(dir.file("schema.txt"));
  }
  if (!c.seed.empty()) {
    write("seed.txt", c.seed);
    ASSERT_EQ(run("-i=seed.txt " + std::string(c.arguments)), 0) << out;
  }
  std::vector<std::string> before = stored_objects();
  write("data.txt", c.options + c.header + c.lines);
  std::string environment =
      c.fail_call[0] != '\0' ? "VELMORA_FAIL_CALL='" + std::string(c.fail_call) + "'" : "";
  EXPECT_EQ(run("-i=data.txt " + std::string(c.arguments), environment), 2) << out;
  /* the rows up to the stop's message, which follows them */
  EXPECT_EQ(result_rows(out.substr(0, out.find(c.stop_message.substr(0, 20)))), c.rows) << out;
  std::string log = read("data.log");
  EXPECT_TRUE(contains(log, "The run stopped while this line was handled (" + c.stop_message +
                                "): nothing of it was stored"))
      << log;
  EXPECT_LT(out.find("NOT STORED"), out.find(c.stop_message)) << "the stop is told after the row";
  EXPECT_EQ(read("data.rep"), c.header + c.repeat);
  EXPECT_EQ(stored_objects(), before) << "the stopped run stored nothing";

  std::string again = c.mended_options + read("data.rep");
  for (size_t at; !c.mend_from.empty() && (at = again.find(c.mend_from)) != std::string::npos;)
    again.replace(at, c.mend_from.size(), c.mend_to);
  write("again.txt", again);
  ASSERT_EQ(run("-i=again.txt " + std::string(c.arguments)), 0) << out;
  EXPECT_EQ(read("again.rep"), "") << out;
  for (const std::string &name : c.stored_when_fed_back) EXPECT_TRUE(stored(name)) << name;
}

#define STOPPED_ROW "(Line) NOT STORED - Nothing of this line was stored (Errno 1)"
/* the same row also showing the error its line recorded before the stop */
#define STOPPED_ROW_WITH_ITS_ERROR "(Line) NOT STORED - Nothing of this line was stored (Errno 2)"

const std::vector<StopCase> gStopCases = {
    /* the run's first new folder shows the type it must not show: the
    ** folder made for the line before the stop, and its link, are undone */
    {"FolderCheck", "-m=FOLDER_CREATE",
     "object BusinessType | name=gk_Folder | kind=folder | storage_class=Folder\n",
     "TOP FOLDER = Top\nTOP FOLDER TYPE = Folder\n!~Folder~FolderType\nA~Folder\n", "",
     "TOP FOLDER = Top\nTOP FOLDER TYPE = Folder\n", "!~Folder~FolderType\n",
     "A~Folder\nB/C~gk_Folder\nD~Folder\n",
     {"A -", "Top FOUND - -> Newstuff", "..A FOUND -", STOPPED_ROW},
     "ERROR: Created folder [B] with display name [gk_Folder]! Ensure ZANO_USER_UID_DIR is unset "
     "and try again.",
     "B/C~gk_Folder\nD~Folder\n",
     "TOP FOLDER = Top\nTOP FOLDER TYPE = Folder\n", "gk_Folder", "Folder", {"B", "C", "D"}},
    /* the top folder cannot be saved */
    {"TopFolderSave", "-m=FOLDER_CREATE", "", "", "AOM_save#1", "TOP FOLDER = Top\nTOP FOLDER TYPE = Folder\n",
     "!~Folder\n", "A/B\nC\n", {STOPPED_ROW_WITH_ITS_ERROR},
     "FATAL ERROR: Could not find/create the Top Folder [Top]!",
     "A/B\nC\n", "TOP FOLDER = Top\nTOP FOLDER TYPE = Folder\n", "", "",
     {"Top", "A", "B", "C"}},
    /* a search for items of a type that the items search does not know */
    {"ItemSearchType", "", "", "", "", "SEARCH FOR ITEMS BY = ID:Name\n", "!~ItemID~RevID~Name\n",
     "T-1~A~x\nT-2~A~y\n", {STOPPED_ROW}, "** ERROR: Unknown item search type 'ID'!",
     "T-1~A~x\nT-2~A~y\n", "", "", "", {"x", "y"}},
    /* a BOM property that cannot be looked up on the second line of a
    ** parent: the first line's new child and occurrence go too */
    {"BomParentLines", "-m=BOM -bf=parent_child", "",
     "CREATE ITEMS = ON\n!~ItemID~RevID~ChildID~ChildRev~SeqNo\nP1~A~C1~A~10\nP2~A~C1~A~10\n",
     "BOM_line_look_up_attribute#5",
     "UPDATE BOMS = ON\nCREATE ITEMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "BOM UPDATE ID FIELDS = ChildID,SeqNo\n",
     "!~ItemID~RevID~ChildID~ChildRev~SeqNo\n", "P1~A~C3~A~30\nP1~A~C1~A~10\nP2~A~C4~A~40\n",
     {"(Line) NOT STORED - Nothing of this line was stored (Errno 1)",
      "(Line) NOT STORED - Nothing of this line was stored (Errno 2)"},
     "** ERROR: Could not find BOM property [SeqNo] **",
     "P1~A~C3~A~30\nP1~A~C1~A~10\nP2~A~C4~A~40\n",
     "UPDATE BOMS = ON\nCREATE ITEMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n"
     "BOM UPDATE ID FIELDS = ChildID,SeqNo\n",
     "", "", {"C3", "C4"}},
};

INSTANTIATE_TEST_SUITE_P(Runs, StoppedLines, ::testing::ValuesIn(gStopCases),
                         [](const ::testing::TestParamInfo<StopCase> &param) {
                           return std::string(param.param.name);
                         });

}  // namespace
