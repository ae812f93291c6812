/* What a BOM line leaves in the store and says about it, as the real
** program runs it on a fresh store: no structure is ever made to contain
** itself (and one that already does is searched without end), a chain
** thousands of levels deep is searched on a small stack, each line's
** status words and errors say what happened, a child repeated after an
** emptied record is looked up again, and a parent's group of lines is
** stored whole, also when a run is killed within it. */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/ecm.h"
#include "velmora/error_codes.h"
#include "velmora/pom.h"
#include "velmora/itk.h"
#include "velmora/mem.h"

using namespace qor_test;

namespace {

const char kBomArgs[] = "-m=BOM -bf=parent_child -vt=view";
const char kHeader[] = "!~ItemID~RevID~ChildID~ChildRev\n";

class BomStructure : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* The items of the ids (revision A each), made by an items run. */
  void items(const std::vector<std::string> &ids) {
    std::string text = "!~ItemID~RevID\n";
    for (const std::string &id : ids) text += id + "~A\n";
    write("items.txt", text);
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  }

  /* Runs a BOM file of that name and text; the exit code. */
  int bom(const std::string &name, const std::string &text, const char *args = kBomArgs) {
    write(name + ".txt", text);
    return run("-i=" + name + ".txt " + args);
  }

  /* The child item ids of the item's structure in the "view" view type, in
  ** creation order, joined by blanks. */
  static std::string children(const char *item_id) {
    std::string text;
    for (tag_t occ : structure_occurrences(item_id, "view"))
      text += (text.empty() ? "" : " ") + item_id_of(tag_value(occ, "child_item"));
    return text;
  }
};

/* The result rows of a run, one per line of text. */
std::string rows_text(const std::string &out) {
  std::string text;
  for (const std::string &row : result_rows(out)) text += row + "\n";
  return text;
}

}  // namespace

/* An occurrence that would make a structure contain itself is refused as
** an error of its line, directly or through any depth, added or put in
** place of another child; nothing of it is stored. */
TEST_F(BomStructure, NoStructureContainsItself) {
  items({"S1", "T1", "T2", "R1", "R2", "R3", "Q1", "Q2", "Q3"});
  const std::string precise = "SET BOMS PRECISE = ON\n";
  ASSERT_EQ(bom("seed", precise + kHeader + "T1~A~T2~A\nR1~A~R2~A\nR2~A~R3~A\nQ1~A~Q2~A\nQ2~A~Q3~A\n"),
            0)
      << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;

  const char *const loops[] = {"S1~A~S1~A", "T2~A~T1~A", "R3~A~R1~A"}; /* self, two, three levels */
  std::string lines;
  for (const char *line : loops) lines += std::string(line) + "\n";
  ASSERT_EQ(bom("loop", precise + kHeader + lines), 0) << out << err;
  EXPECT_EQ(read("loop.rep"), kHeader + lines) << out;
  EXPECT_EQ(count_of(read("loop.log"), "Could not create occurrence for ["), 3u) << read("loop.log");
  EXPECT_TRUE(contains(read("loop.log"), "An item cannot be placed in its own structure."))
      << read("loop.log");
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;

  /* Q1 holds Q2, which holds Q3: Q1 cannot take Q3's place below Q2 */
  const std::string subst =
      precise +
      "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nBOM UPDATE ID FIELDS = ChildID\n"
      "BOM SUBST CHILD OPTION = SUBST\n"
      "!~ItemID~RevID~ChildID~ChildRev~SubstChildID~SubstChildRev\n";
  ASSERT_EQ(bom("subst", subst + "Q2~A~Q3~A~Q1~\n"), 0) << out << err;
  EXPECT_EQ(read("subst.rep"), "!~ItemID~RevID~ChildID~ChildRev~SubstChildID~SubstChildRev\n"
                               "Q2~A~Q3~A~Q1~\n")
      << out;
  EXPECT_TRUE(contains(read("subst.log"), "An item cannot be placed in its own structure."))
      << read("subst.log");

  read_store();
  for (const char *item_id : {"S1", "T2", "R3"}) EXPECT_EQ(children(item_id), "") << item_id;
  EXPECT_EQ(children("T1"), "T2");
  EXPECT_EQ(children("R1"), "R2");
  EXPECT_EQ(children("R2"), "R3");
  EXPECT_EQ(children("Q2"), "Q3");
}

/* A store that already holds a loop (made before loops were refused): the
** search for an in-context occurrence below it ends, the line gets its
** error and repeat copy, and the run finishes. */
TEST_F(BomStructure, SearchOfAStructureThatContainsItselfEnds) {
  items({"R1", "R2", "R3", "R4", "R5"});
  ASSERT_EQ(bom("seed", std::string(kHeader) + "R1~A~R2~A\nR2~A~R3~A\n"), 0) << out << err;
  /* R2's occurrence of R3 is turned into one of R1 */
  read_store();
  std::vector<tag_t> occs = structure_occurrences("R2", "view");
  ASSERT_EQ(occs.size(), 1u);
  ASSERT_EQ(AOM_refresh(occs[0], TRUE), 0);
  ASSERT_EQ(AOM_set_value_tag(occs[0], "child_item", item_of_id("R1")), 0);
  ASSERT_EQ(AOM_save(occs[0]), 0);
  ASSERT_EQ(AOM_refresh(occs[0], FALSE), 0);
  ASSERT_EQ(children("R2"), "R1");
  ITK_exit_module(TRUE);

  const std::string file =
      "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~ContextAbsOccID\n"
      "R4~A~R5~A~R1~A~ZZ\n";
  ASSERT_EQ(bom("ctx", file), 0) << out << err;
  EXPECT_TRUE(contains(out, "OCC NOT FOUND")) << out;
  EXPECT_TRUE(contains(read("ctx.log"), "In Context occurrence not found below 'R1/A'!"))
      << read("ctx.log");
  EXPECT_EQ(read("ctx.rep"), file) << out;
  /* the failed line's occurrence is taken away again: none is counted */
  EXPECT_TRUE(contains(out, "Occs             CREATED          - Successfully: [0], \tFailed: [1]"))
      << out;
}

/* The status words and errors of lines whose steps find nothing, or whose
** details fail: each word once, the error saying what was not found, the
** line repeated exactly when it has an error. */
TEST_F(BomStructure, StatusWordsAndErrorsOfTheLine) {
  items({"P2", "P3", "SUB", "LEAF", "TOP", "PF", "CF2", "EQ", "F2", "C1"});
  ASSERT_EQ(bom("seed", std::string(kHeader) + "P2~A~C1~A\nTOP~A~SUB~A\n"), 0) << out << err;
  const std::string create = "CREATE ITEMS = ON\nCREATE REVS = ON\nDEFAULT REV = A\n";
  const std::string update = "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n";
  struct Case {
    std::string options, header, line;
    std::vector<std::string> words; /* in the line's rows, each once */
    std::string error;              /* in the log; "" for a line without error */
    std::vector<std::string> never; /* neither in the rows nor in the log */
    std::string occs;               /* the "Occs CREATED" counts, "" not checked */
  } cases[] = {
      {create + update, "!~ItemID~RevID~ChildID~ChildRev~Qty\n", "P2~A~NEWX~A~1",
       {"OCC NOT FOUND", "ADD OCCURRENCE"}, "", {}, "Successfully: [1], Failed: [0], Errors: [0]"},
      {create, "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~ContextAbsOccID\n",
       "SUB~A~LEAF~A~NOSUCH~A~CTX-4", {"INCTXT ITEM NOT FOUND"},
       "In Context item 'NOSUCH' not found!", {"LOOKUP FAILED"}, ""},
      {create, "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~ContextAbsOccID\n",
       "SUB~A~LEAF~A~TOP~Z~CTX-5", {"INCTXT REV 'Z' NOT FOUND"},
       "In Context revision 'TOP/Z' not found!", {"LOOKUP FAILED"}, ""},
      {create,
       "!~ItemID~RevID~ChildID~ChildRev~Qty~BL:AttachRelationName~BL:AttachItemID~"
       "BL:AttachRevID\n",
       "PF~A~CF2~A~1~ZANO_reference~NOPE~A", {"NO ATTACH OBJECTS FOUND"},
       "NO ATTACH OBJECTS FOUND", {"Invalid Item Type", "ITEM ITEM NOT FOUND", "ITEM NOT FOUND"}, ""},
      /* cells the occurrence cannot take: no occurrence is made */
      {create, "!~ItemID~RevID~ChildID~ChildRev~OccType\n", "P3~A~C1~A~Bogus",
       {"ADD OCCURRENCE"}, "Occurrence type 'Bogus' not found!",
       {"unknown error 0", "[ITK 0]"}, "Successfully: [0], Failed: [1], Errors: [0]"},
      {create, "!~ItemID~RevID~ChildID~ChildRev~Qty\n", "P3~A~LEAF~A~lots",
       {"ADD OCCURRENCE"}, "invalid quantity 'lots'", {},
       "Successfully: [0], Failed: [1], Errors: [0]"},
      {create, "!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate~EffEndDate~UnitStart~UnitEnd\n",
       "EQ~A~F2~A~EG2~NULL~~~", {"ADD OCCURRENCE"}, "",
       {"does not match the format", "Error setting Rev status"}, ""},
  };
  int n = 0;
  for (const Case &c : cases) {
    std::string name = "case" + std::to_string(n++);
    /* BOM updates a structure that exists; BOM_ADD adds to it */
    const char *args = c.options.find("UPDATE BOMS") != std::string::npos
                           ? kBomArgs
                           : "-m=BOM_ADD -bf=parent_child -vt=view";
    ASSERT_EQ(bom(name, c.options + c.header + c.line + "\n", args), 0) << out << err;
    std::string rows = rows_text(out), log = read(name + ".log");
    for (const std::string &word : c.words) EXPECT_EQ(count_of(rows, word), 1u) << word << "\n" << out;
    for (const std::string &word : c.never) {
      EXPECT_FALSE(contains(rows, word)) << word << "\n" << out;
      EXPECT_FALSE(contains(log, word)) << word << "\n" << log;
    }
    if (c.error.empty()) {
      EXPECT_EQ(read(name + ".rep"), "") << c.line << "\n" << out << log;
    } else {
      EXPECT_TRUE(contains(log, c.error)) << c.error << "\n" << log;
      EXPECT_EQ(read(name + ".rep"), c.header + c.line + "\n") << out;
    }
    if (!c.occs.empty()) {
      EXPECT_EQ(summary_row(out, "Occs", "CREATED"), "Occs CREATED - " + c.occs) << out;
    }
  }
}

/* A child repeated after the update modes emptied the record is looked up
** again: U9 is added to UB (then matched and updated by the next line), and
** H1 is filed under the change of the line that repeats it. */
TEST_F(BomStructure, RepeatedChildIsLookedUpAgain) {
  items({"UA", "UB", "UC", "U1", "U9", "G1", "G2", "H1", "H2"});
  ASSERT_EQ(bom("seed", std::string(kHeader) +
                            "UA~A~U1~A\nUB~A~U1~A\nUC~A~U9~A\nG1~A~U1~A\nG2~A~U1~A\n"),
            0)
      << out << err;
  const std::string update = "UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n";
  ASSERT_EQ(bom("same", update + "!~ItemID~RevID~ChildID~ChildRev~Qty\n"
                                 "UA~A~U9~A~2\nUB~A~U9~A~3\nUB~A~U9~A~4\n"),
            0)
      << out << err;
  EXPECT_EQ(read("same.rep"), "") << out;
  EXPECT_FALSE(contains(out, "CHILD NOT FOUND")) << out;
  EXPECT_EQ(count_of(out, "OCCURRENCE UPDATED"), 1u) << out;

  ASSERT_EQ(bom("ec", update +
                          "EC TYPE = StdChange\nCREATE EC ITEMS = ON\n"
                          "ADD CHILD TO EC FOLDER = ProblemItems\n"
                          "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~Qty\n"
                          "G1~A~H1~A~EC401~A~2\nG2~A~H1~A~EC402~A~2\nG1~A~H2~A~EC403~A~2\n"),
            0)
      << out << err;
  EXPECT_EQ(read("ec.rep"), "") << out;

  read_store();
  EXPECT_EQ(children("UA"), "U1 U9");
  EXPECT_EQ(children("UB"), "U1 U9");
  EXPECT_EQ(children("G1"), "U1 H1 H2");
  EXPECT_EQ(children("G2"), "U1 H1");
  const struct {
    const char *change, *child;
  } filed[] = {{"EC401", "H1"}, {"EC402", "H1"}, {"EC403", "H2"}};
  for (const auto &f : filed) {
    tag_t rev = NULLTAG;
    ASSERT_EQ(ECM_find_ec_revision(f.change, "A", &rev), 0);
    ASSERT_NE(rev, NULLTAG) << f.change;
    EXPECT_EQ(related_objects(rev, "ZANO_problem_item"),
              std::vector<tag_t>{latest_rev_of(item_of_id(f.child))})
        << f.change;
  }
}

/* A later line of a parent's group that names neither a child nor an
** option or rule has a row saying so; when it asks for a parent update,
** which only a group's first line makes, it is also an error and is
** repeated. */
TEST_F(BomStructure, ParentOnlyLineOfAGroupHasItsRow) {
  items({"D-2", "D-3", "EX-1001"});
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~Qty\n";
  ASSERT_EQ(bom("po", header + "D-2~A~EX-1001~A~1\nD-2~A\n"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 3u) << out;
  EXPECT_TRUE(contains(rows[2], "D-2 / A SAME PARENT - NOTHING TO DO")) << out;
  EXPECT_EQ(read("po.rep"), "") << out;

  ASSERT_EQ(bom("upd", "UPDATE ITEMS = ON\n" + header + "D-3~A~EX-1001~A~1\nD-3~A\n"), 0)
      << out << err;
  EXPECT_TRUE(contains(rows_text(out), "D-3 / A SAME PARENT - NOTHING TO DO")) << out;
  EXPECT_TRUE(contains(read("upd.log"), "Parent 'D-3 / A' is only updated by the first line of its group!"))
      << read("upd.log");
  EXPECT_EQ(read("upd.rep"), header + "D-3~A\n") << out;
}

/* A line without a child that gives values only a child's occurrence
** takes (quantity, find number, a BOM line property), later in a parent's
** group or as a parent's first line, is refused whole, naming the values
** ignored, and repeated; the group goes on as if it were not there. */
TEST_F(BomStructure, ChildValuesWithoutAChildAreRefused) {
  items({"D-4", "D-5", "EX-1001", "EX-1002"});
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~Qty~SeqNo~BL:bl_occ_note\n";
  const char *refused[] = {"D-4~A~~~5~~", "D-4~A~~~~20~seen", "D-5~A~~~7~~"};
  std::string data = header + "D-4~A~EX-1001~A~1~~\n";
  for (const char *line : refused) data += std::string(line) + "\n";
  data += "D-4~A~EX-1002~A~2~~\n";
  ASSERT_EQ(bom("cv", data, "-m=BOM_ADD -bf=parent_child -vt=view"), 0) << out << err;
  std::string log = read("cv.log");
  for (const char *ignored : {"Qty", "SeqNo, BL:bl_occ_note", "Qty"})
    EXPECT_TRUE(
        contains(log, std::string("No ChildID given: the values of ") + ignored + " are ignored!"))
        << ignored << log;
  EXPECT_EQ(count_of(rows_text(out), "NOTHING DONE"), 3u) << out;
  EXPECT_EQ(read("cv.rep"), header + refused[0] + "\n" + refused[1] + "\n" + refused[2] + "\n")
      << out;
  read_store();
  EXPECT_EQ(children("D-4"), "EX-1001 EX-1002");
  EXPECT_TRUE(structure_occurrences("D-5", "view").empty());
}

/* A line that gives values of a variant option or rule (legacy or modular)
** but leaves the option's or rule's name empty is refused whole, naming the
** values ignored, and repeated, also as a parent's first line or with a
** child (no occurrence is added); the group goes on as if it were not
** there. */
TEST_F(BomStructure, VariantValuesWithoutTheirNameAreRefused) {
  items({"D-6", "D-7", "EX-1001"});
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarOptDefVal~MVarOptVal"
      "~LVarRuleDesc\n";
  struct {
    const char *line, *error;
  } const refused[] = {
      {"D-6~A~~~~blue~red~~",
       "No LVarOptName given: the values of LVarOptVal, LVarOptDefVal are ignored!"},
      {"D-6~A~~~~~~x~", "No MVarOptName given: the values of MVarOptVal are ignored!"},
      {"D-6~A~EX-1001~A~~blue~~~", "No LVarOptName given: the values of LVarOptVal are ignored!"},
      {"D-7~A~~~~~~~a rule", "No LVarRuleName given: the values of LVarRuleDesc are ignored!"},
  };
  std::string data = header + "D-6~A~EX-1001~A~~~~~\n", repeat = header;
  for (const auto &c : refused) {
    data += std::string(c.line) + "\n";
    repeat += std::string(c.line) + "\n";
  }
  data += "D-6~A~~~Col~blue~blue~~\n";
  ASSERT_EQ(bom("vn", data), 0) << out << err;
  EXPECT_EQ(read("vn.rep"), repeat) << out;
  std::string log = read("vn.log");
  for (const auto &c : refused) EXPECT_TRUE(contains(log, c.error)) << c.error << "\n" << log;
  EXPECT_EQ(count_of(rows_text(out), "NOTHING DONE"), 3u) << out;
  EXPECT_EQ(count_of(rows_text(out), "NOT ADDING"), 1u) << out;
  EXPECT_TRUE(contains(out, "L Option 'Col' created")) << out;
  EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
            "Occs CREATED - Successfully: [1], Failed: [1], Errors: [0]")
      << out;
  read_store();
  EXPECT_EQ(children("D-6"), "EX-1001");
  EXPECT_TRUE(structure_occurrences("D-7", "view").empty());
}

/* The first line of a group on an assembly owned by another site changes
** it as the later lines do, and the site is given back. */
TEST_F(BomStructure, RemoteAssemblyTakesItsFirstLine) {
  items({"RP", "RC1", "RC2"});
  ASSERT_EQ(bom("seed", std::string(kHeader) + "RP~A~RC1~A\n"), 0) << out << err;
  read_store();
  tag_t bvr = tag_value(structure_occurrences("RP", "view")[0], "parent_bvr");
  std::string bvr_name = text_value(bvr, "object_name");
  ITK_exit_module(TRUE);
  std::string o, e;
  ASSERT_EQ(run_program("velmora/velmora_admin", "add-site Remote1 101", store, dir, &o, &e), 0)
      << o << e;
  ASSERT_EQ(run_program("velmora/velmora_admin",
                        "set-site PSBOMViewRevision 'object_name=" + bvr_name + "' Remote1", store,
                        dir, &o, &e),
            0)
      << o << e;

  ASSERT_EQ(bom("remote", "UPDATE REMOTE OBJECTS = ON\n" + std::string(kHeader) + "RP~A~RC2~A\n",
                "-m=BOM_ADD -bf=parent_child -vt=view"),
            0)
      << out << err;
  EXPECT_EQ(read("remote.rep"), "") << out << read("remote.log");
  read_store();
  EXPECT_EQ(children("RP"), "RC1 RC2");
  tag_t site = tag_value(bvr, "owning_site");
  ASSERT_NE(site, NULLTAG) << "the site is given back";
  EXPECT_EQ(text_value(site, "name"), "Remote1");
}

/* With occurrences made without a window, a line with change columns
** still files its child under the change and writes the change's row. */
TEST_F(BomStructure, ChangeLineWithoutSharedWindow) {
  items({"PSX", "PSC"});
  const std::string file =
      "USE PS CREATE OCC = ON\nEC TYPE = StdChange\nCREATE EC ITEMS = ON\n"
      "ADD CHILD TO EC FOLDER = ProblemItems\n"
      "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\nPSX~A~PSC~A~ECX1~A\n";
  ASSERT_EQ(bom("psocc", file), 0) << out << err;
  EXPECT_EQ(read("psocc.rep"), "") << out;
  EXPECT_TRUE(contains(out, "EngChange (StdChange)")) << out;
  EXPECT_TRUE(contains(out, "ECX1 / A")) << out;
  read_store();
  EXPECT_EQ(children("PSX"), "PSC");
  tag_t rev = NULLTAG;
  ASSERT_EQ(ECM_find_ec_revision("ECX1", "A", &rev), 0);
  ASSERT_NE(rev, NULLTAG);
  EXPECT_EQ(related_objects(rev, "ZANO_problem_item"),
            std::vector<tag_t>{latest_rev_of(item_of_id("PSC"))});
}

namespace {

/* The lock rows of the store, read straight from its file; -1 when it
** cannot be read. */
int lock_rows(const std::string &path) {
  sqlite3 *db = nullptr;
  int count = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt *query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM locks", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
      count = sqlite3_column_int(query, 0);
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return count;
}

}  // namespace

/* A run killed within a parent's group leaves nothing of that group and no
** lock row, and its log names whole groups only; the run of the same file
** again then makes the cut group whole, so the store holds what an
** uninterrupted run makes. */
TEST_F(BomStructure, KilledRunWithinAGroupIsMadeWholeByTheRerun) {
  const int kParents = 40, kChildren = 20;
  std::vector<std::string> ids;
  char id[16];
  for (int i = 0; i < kParents; i++) ids.push_back((std::snprintf(id, sizeof id, "BP-%02d", i), id));
  for (int j = 0; j < kChildren; j++) ids.push_back((std::snprintf(id, sizeof id, "BC-%02d", j), id));
  items(ids);
  std::string file = "!~ItemID~RevID~ChildID~ChildRev~Qty\n";
  for (int i = 0; i < kParents; i++)
    for (int j = 0; j < kChildren; j++) file += ids[i] + "~A~" + ids[kParents + j] + "~A~1\n";
  write("kill.txt", file);

  /* the run, killed once its output log shows half of a group's lines */
  std::string command = "cd '" + dir.path + "' && exec env VELMORA_STORE='" + store.path +
                        "' '" + built_program("qor_upl/qor_data_upload") + "' -u=admin -p='" +
                        store.password + "' -i=kill.txt " + kBomArgs +
                        " >kill.out 2>kill.err </dev/null";
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  const size_t kCut = 12 * kChildren + kChildren / 2;
  size_t added = 0;
  for (int wait = 0; wait < 60000 && added < kCut; wait++) {
    added = count_of(read("kill.log"), "ADD OCCURRENCE");
    if (added < kCut) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";
  /* the log names only what is stored: whole groups */
  EXPECT_EQ(count_of(read("kill.log"), "ADD OCCURRENCE ") % kChildren, 0u) << "the log names part of a group";
  EXPECT_EQ(lock_rows(store.path), 0) << "the killed run's locks are not left";

  ASSERT_EQ(run("-i=kill.txt " + std::string(kBomArgs)), 0) << out << err;
  read_store();
  for (int i = 0; i < kParents; i++)
    EXPECT_EQ(structure_occurrences(ids[i].c_str(), "view").size(), (size_t)kChildren) << ids[i];
  ITK_exit_module(TRUE);
  EXPECT_EQ(lock_rows(store.path), 0);
}

/* Legacy options and saved rules: a failed option search is an error and
** makes nothing in its place; a replaced default rule leaves the store with
** its block; a new variant rule that cannot be related to the revision is
** removed again, so that feeding the line back makes no second one. */
TEST_F(BomStructure, VariantLinesLeaveNothingHalfMade) {
  items({"AX", "OV", "C1"});
  ASSERT_EQ(bom("seed", std::string(kHeader) + "AX~A~C1~A\n"), 0) << out << err;
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~LVarOptName~LVarOptVal~LVarOptDefVal\n";
  ASSERT_EQ(bom("opt", header + "OV~A~~~Size~S,M~S\n"), 0) << out << err;
  read_store();
  tag_t block = NULLTAG, *exprs = nullptr;
  ASSERT_EQ(AOM_ask_value_tag(latest_rev_of(item_of_id("OV")), "variant_expression_block", &block),
            0);
  int n = 0;
  ASSERT_EQ(BOM_ask_variant_e_block(block, &n, &exprs), 0);
  std::vector<tag_t> before(exprs, exprs + n);
  MEM_free(exprs);
  ITK_exit_module(TRUE);

  ASSERT_EQ(bom("def", "UPDATE BOMS = ON\nUPDATE LEGACY VARIANT OPTION = ON\n" + header + "OV~A~~~Size~~M\n"), 0)
      << out << err;
  EXPECT_EQ(read("def.rep"), "") << out;

  /* alice may not change AX: the option search on its window fails */
  write("alice.txt", "UPDATE BOMS = ON\nCREATE LEGACY VARIANT OPTION = ON\n" + header + "AX~A~~~Opt1~v3~\n");
  ASSERT_EQ(run_as("alice", "-i=alice.txt " + std::string(kBomArgs)), 0) << out << err;
  EXPECT_EQ(read("alice.rep"), header + "AX~A~~~Opt1~v3~\n") << out;
  EXPECT_FALSE(contains(read("alice.log"), "Create new legacy option")) << read("alice.log");
  EXPECT_TRUE(contains(read("alice.log"), "Error finding legacy option 'Opt1'!")) << read("alice.log");

  /* alice's rule on admin's OV cannot be related to it */
  const std::string rule_file = "UPDATE BOMS = ON\n!~ItemID~RevID~ChildID~LVarRuleName~LVarRuleOptSet\n"
                                "OV~A~~RAL~[OV]Size = M\n";
  write("ral.txt", rule_file);
  ASSERT_EQ(run_as("alice", "-i=ral.txt " + std::string(kBomArgs)), 0) << out << err;
  EXPECT_EQ(read("ral.rep"), rule_file.substr(rule_file.find('!'))) << out;
  EXPECT_FALSE(contains(out, "L VRules         CREATED          - Successfully: [1]")) << out;
  for (int pass = 0; pass < 2; pass++) {
    write("ral" + std::to_string(pass) + ".txt", read(pass == 0 ? "ral.rep" : "ral0.rep"));
    ASSERT_EQ(run_as("alice", "-i=ral" + std::to_string(pass) + ".txt " + kBomArgs), 0)
        << out << err;
  }

  read_store();
  /* the rule M replaced is gone from the store, not only from the block */
  for (tag_t old : before) {
    logical valid = TRUE;
    ASSERT_EQ(POM_is_tag_valid(old, &valid), 0);
    if (valid) {
      char *text = nullptr;
      ASSERT_EQ(BOM_variant_expression_as_text(old, &text), 0);
      EXPECT_NE(std::string(text ? text : ""), "DEFAULT [OV]Size TO S");
      MEM_free(text);
    }
  }
  tag_t window = NULLTAG, top = NULLTAG, opt = NULLTAG, opt_rev = NULLTAG;
  ASSERT_EQ(BOM_create_window(&window), 0);
  ASSERT_EQ(BOM_set_window_top_line(window, item_of_id("AX"), NULLTAG, NULLTAG, &top), 0);
  EXPECT_EQ(BOM_window_find_option(window, item_of_id("AX"), "Opt1", &opt, &opt_rev),
            BOM_variant_cant_find);
  BOM_close_window(window);
  EXPECT_TRUE(objects_named("RAL", "VariantRule").empty());
}

/* A chain of structures many levels deep, made top first so that no
** occurrence names its child's BOM view: an in-context search walks it to
** the bottom on a small stack (each line's view is found from the lines
** above it without recursion), reports the occurrence not found, and the
** run finishes. */
TEST_F(BomStructure, DeepChainWithoutChildViewsIsSearchedToTheBottom) {
  const int levels = 1500;
  items({"R4", "R5"});
  std::string chain = "CREATE ITEMS = ON\nCREATE REVS = ON\nDEFAULT REV = A\n" + std::string(kHeader);
  for (int i = 0; i < levels; i++)
    chain += "D-" + std::to_string(i) + "~A~D-" + std::to_string(i + 1) + "~A\n";
  ASSERT_EQ(bom("chain", chain), 0) << out << err;
  ASSERT_EQ(read("chain.rep"), "") << out;

  /* the search gets 128 KB of stack: a line resolved through each line
  ** above it, one call deeper a level, would need more */
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 128 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_STACK, &small), 0);
  const std::string file =
      "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~ContextAbsOccID\n"
      "R4~A~R5~A~D-0~A~ZZ\n";
  int status = bom("ctx", file);
  ASSERT_EQ(setrlimit(RLIMIT_STACK, &saved), 0);
  ASSERT_EQ(status, 0) << out << err;
  EXPECT_TRUE(contains(read("ctx.log"), "In Context occurrence not found below 'D-0/A'!"))
      << read("ctx.log");
  EXPECT_EQ(read("ctx.rep"), file) << out;

  read_store();
  EXPECT_EQ(children("D-0"), "D-1");
  EXPECT_EQ(children(("D-" + std::to_string(levels - 1)).c_str()), "D-" + std::to_string(levels));
}
