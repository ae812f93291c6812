/* Workflow processes on a fresh store, through the real program: the
** WORKFLOW mode attaching items and revisions to processes made from
** templates (at once or collected until a line initiates), updates of an
** existing process, responsible parties, templates that are missing or
** unknown, the processes the items code starts for a WFProcessName
** column, and lines held for a process that is never made, also when the
** run stops. Jobs are read back from the store. */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "line_accounting.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/item.h"
#include "velmora/velmora.h"

using namespace qor_test;

namespace {

/* What the store holds of the processes of one name. */
struct Jobs {
  std::vector<tag_t> jobs;
  /* the attachments of the first one's root task, by type, as "id" for
  ** items, "id/rev" for revisions and the name for collaboration contexts */
  std::vector<std::string> targets, references;
  tag_t party = NULLTAG;
};

std::string label_of(tag_t object) {
  std::string type = text_value(object, "object_type");
  if (type == "ItemRevision")
    return item_id_of(tag_value(object, "items_tag")) + "/" + rev_id_of(object);
  if (type == "CCObject") return text_value(object, "object_name");
  return item_id_of(object);
}

std::vector<std::string> attachments(tag_t task, int type) {
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(EPM_ask_attachments(task, type, &n, &found), 0);
  std::vector<std::string> labels;
  for (int i = 0; i < n; i++) labels.push_back(label_of(found[i]));
  MEM_free(found);
  return labels;
}

class WorkflowUpload : public UploadRun {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    write("templates.txt",
          "object WorkflowTemplate | template_name=Quick Release\n"
          "object WorkflowTemplate | template_name=Review\n");
    std::string output, error;
    ASSERT_EQ(run_program("velmora/velmora_admin", "load-schema templates.txt", store, dir, &output,
                          &error),
              0)
        << error;
    /* the items the lines attach */
    write("items.txt", "!~ItemID~RevID\nP-1~A\nP-2~A\nP-3~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out;
  }
  void TearDown() override { ITK_exit_module(TRUE); }

  Jobs jobs_named(const char *name) {
    Jobs found;
    WSOM_search_criteria_t criteria;
    WSOM_clear_search_criteria(&criteria);
    std::snprintf(criteria.class_name, sizeof criteria.class_name, "%s", "Job");
    std::snprintf(criteria.name, sizeof criteria.name, "%s", name);
    int n = 0;
    tag_t *tags = nullptr;
    EXPECT_EQ(WSOM_search(criteria, &n, &tags), 0);
    found.jobs.assign(tags, tags + n);
    MEM_free(tags);
    if (n == 0) return found;
    tag_t task = NULLTAG;
    EXPECT_EQ(EPM_ask_root_task(found.jobs[0], &task), 0);
    found.targets = attachments(task, EPM_target_attachment);
    found.references = attachments(task, EPM_reference_attachment);
    EXPECT_EQ(EPM_ask_responsible_party(task, &found.party), 0);
    return found;
  }
  /* Runs the data file in the mode: every line is done, or failed with
  ** its error and repeat copy when it is one of the lines repeated. */
  void run_accounted(const char *mode, const std::string &data, const char *repeated) {
    write("data.txt", data);
    ASSERT_EQ(run(std::string("-m=") + mode + " -i=data.txt"), 0) << out << err;
    std::vector<std::string> broken = line_accounting_faults(
        mode, data, out, read("data.log"), read("data.rep"), text_lines(repeated));
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
  }
  tag_t group_named(const char *name) {
    tag_t group = NULLTAG;
    EXPECT_EQ(SA_find_group(name, &group), 0);
    return group;
  }
  tag_t user_named(const char *name) {
    tag_t user = NULLTAG;
    EXPECT_EQ(SA_find_user(name, &user), 0);
    return user;
  }
};

using Labels = std::vector<std::string>;

/* The line number that heads each result row showing the word, in the
** order shown; 0 for a row that carries none of its own. */
std::vector<int> row_line_numbers(const std::string &out, const std::string &word) {
  std::vector<int> numbers;
  for (const std::string &row : text_lines(out)) {
    bool is_row = row.find("] ") != std::string::npos && (row[0] == '(' || row[0] == ' ');
    if (is_row && row.find(word) != std::string::npos)
      numbers.push_back(row[0] == '(' ? std::atoi(row.c_str() + 1) : 0);
  }
  return numbers;
}

}  // namespace

/* Each line's object is attached as the line says: the revision unless
** WFAttachObject is ITEM, a target unless WFAttachType is REFERENCE. The
** first line of a name creates the process; later lines of the name attach
** to it when UPDATE WF PROCESS is on. */
TEST_F(WorkflowUpload, LinesAttachItemsAndRevisions) {
  write("data.txt",
        "UPDATE WF PROCESS = ON\n"
        "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFAttachObject~WFAttachType\n"
        "Release 1~Quick Release~P-1~A~~\n"
        "Release 1~Quick Release~P-2~A~ITEM~REFERENCE\n"
        "Release 1~Quick Release~P-3~A~ITEM~\n"
        "Review 1~Review~P-3~A~~REFERENCE\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
  EXPECT_EQ(count_of(out, "WF PROCESS CREATED"), 2u) << out;
  EXPECT_EQ(count_of(out, "ATTACHED"), 2u) << out;
  EXPECT_TRUE(contains(out, "WFProcess        CREATED          - Successfully: [2]")) << out;
  EXPECT_TRUE(contains(out, "WFProcess        ATTACHMENTS      - Successfully: [4]")) << out;
  read_store();
  Jobs release = jobs_named("Release 1");
  ASSERT_EQ(release.jobs.size(), 1u);
  EXPECT_EQ(release.targets, (Labels{"P-1/A", "P-3"}));
  EXPECT_EQ(release.references, (Labels{"P-2"}));
  EXPECT_EQ(tag_value(release.jobs[0], "owning_user"), user_named("admin"));
  Jobs review = jobs_named("Review 1");
  ASSERT_EQ(review.jobs.size(), 1u);
  EXPECT_EQ(review.targets, Labels{});
  EXPECT_EQ(review.references, (Labels{"P-3/A"}));
}

/* WORKFLOW INITIATE PROCESS off: a process collects the objects of its
** lines and is created once, on the line whose WFInitiate is YES, with an
** object named twice attached once; a name that is never initiated makes
** no process when another name follows. */
TEST_F(WorkflowUpload, DeferredProcessCollectsItsLines) {
  write("data.txt",
        "WORKFLOW INITIATE PROCESS = OFF\n"
        "WORKFLOW TEMPLATE = Quick Release\n"
        "!~WFProcessName~ItemID~RevID~WFInitiate\n"
        "Batch~P-1~A~\n"
        "Batch~P-2~A~NO\n"
        "Batch~P-1~A~\n"
        "Batch~P-3~A~YES\n"
        "Never~P-1~A~\n"
        "Never~P-2~A~\n"
        "Other~P-3~A~YES\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
  EXPECT_EQ(count_of(out, "WF PROCESS CREATED"), 2u) << out;
  EXPECT_TRUE(contains(out, "(3) -> TARGET")) << out;
  EXPECT_TRUE(contains(out, "NEW WF PROCESS Pending")) << out;
  /* the lines that waited for "Never" are not done */
  EXPECT_TRUE(contains(out, "\nFinished with [2] error(s)!\n")) << out;
  EXPECT_EQ(read("data.rep"), "!~WFProcessName~ItemID~RevID~WFInitiate\nNever~P-1~A~\nNever~P-2~A~\n");
  read_store();
  Jobs batch = jobs_named("Batch");
  ASSERT_EQ(batch.jobs.size(), 1u);
  EXPECT_EQ(batch.targets, (Labels{"P-1/A", "P-2/A", "P-3/A"}));
  EXPECT_EQ(jobs_named("Never").jobs.size(), 0u);
  EXPECT_EQ(jobs_named("Other").targets, (Labels{"P-3/A"}));
}

/* An existing process updated from a later run: a new object is attached,
** one it holds already gives "ALREADY A TARGET" without an error; the
** owning group becomes the responsible party when no owner is given, the
** user when one is. */
TEST_F(WorkflowUpload, UpdatesAnExistingProcess) {
  write("first.txt",
        "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFProcessGroup\n"
        "Change 7~Review~P-1~A~Engineering\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=first.txt"), 0) << out << err;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;

  write("second.txt",
        "UPDATE WF PROCESS = ON\n"
        "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFProcessOwner\n"
        "Change 7~Review~P-2~A~\n"
        "Change 7~Review~P-1~A~\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=second.txt"), 0) << out << err;
  EXPECT_TRUE(contains(out, "WF PROCESS FOUND")) << out;
  EXPECT_TRUE(contains(out, "WF UPDATED")) << out;
  EXPECT_TRUE(contains(out, "ALREADY A TARGET")) << out;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
  EXPECT_EQ(read("second.rep"), "");
  read_store();
  Jobs change = jobs_named("Change 7");
  ASSERT_EQ(change.jobs.size(), 1u);
  EXPECT_EQ(change.targets, (Labels{"P-1/A", "P-2/A"}));
  EXPECT_EQ(change.party, group_named("Engineering"));
  EXPECT_EQ(tag_value(change.jobs[0], "owning_group"), group_named("Engineering"));

  ITK_exit_module(TRUE);
  write("third.txt",
        "UPDATE WF PROCESS = ON\n"
        "CREATE WF PROCESS = OFF\n"
        "!~WFProcessName~WFProcessOwner~WFProcessGroup\n"
        "Change 7~alice~dba\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=third.txt"), 0) << out << err;
  read_store();
  change = jobs_named("Change 7");
  EXPECT_EQ(change.party, user_named("alice"));
  EXPECT_EQ(tag_value(change.jobs[0], "owning_user"), user_named("alice"));
}

/* An object an existing process holds already, as the attachment type
** the line asks for (its cell, else WORKFLOW ATTACH TYPE), is done: ALREADY
** A TARGET or ALREADY A REFERENCE. Held as the other type, the row says
** what the process holds and the line is refused (NOT ATTACHED AS A ...,
** its error, one repeat copy), its update of the process going back. */
TEST_F(WorkflowUpload, AnObjectHeldAsTheOtherTypeIsNotAttachedAsAsked) {
  const std::string header = "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFAttachType~WFProcessDesc\n";
  write("first.txt", "UPDATE WF PROCESS = ON\n" + header + "Change 8~Review~P-1~A~TARGET~d0\n" +
                         "Change 8~Review~P-2~A~REFERENCE~d0\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=first.txt"), 0) << out << err;
  ASSERT_EQ(read("first.rep"), "") << out;
  const struct {
    const char *options, *line, *row;
    const char *error; /* null: the line is done */
  } cases[] = {
      {"", "Change 8~~P-1~A~REFERENCE~d1", "ALREADY A TARGET, NOT ATTACHED AS A REFERENCE",
       "NOT ATTACHED AS A REFERENCE: the object is a TARGET of WF process 'Change 8' already!"},
      {"", "Change 8~~P-2~A~TARGET~d1", "ALREADY A REFERENCE, NOT ATTACHED AS A TARGET",
       "NOT ATTACHED AS A TARGET: the object is a REFERENCE of WF process 'Change 8' already!"},
      {"WORKFLOW ATTACH TYPE = REFERENCE\n", "Change 8~~P-1~A~~d1",
       "ALREADY A TARGET, NOT ATTACHED AS A REFERENCE",
       "NOT ATTACHED AS A REFERENCE: the object is a TARGET of WF process 'Change 8' already!"},
      {"", "Change 8~~P-1~A~TARGET~", "REV FOUND, ALREADY A TARGET -", nullptr},
      {"", "Change 8~~P-2~A~REFERENCE~", "REV FOUND, ALREADY A REFERENCE -", nullptr},
      {"WORKFLOW ATTACH TYPE = REFERENCE\n", "Change 8~~P-2~A~~", "ALREADY A REFERENCE -",
       nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string data = std::string(c.options) + "UPDATE WF PROCESS = ON\n" + header;
    write("again.txt", data + c.line + "\n");
    ASSERT_EQ(run("-m=WORKFLOW -i=again.txt"), 0) << out << err;
    EXPECT_TRUE(contains(out, c.row)) << out;
    if (c.error != nullptr) {
      expect_values_refused("again", {}, {c.error}, header + c.line + "\n");
      EXPECT_TRUE(contains(out, "UPDATE UNDONE")) << out;
      EXPECT_EQ(summary_row(out, "WFProcess", "UPDATED"),
                "WFProcess UPDATED - Successfully: [0], Failed: [1]")
          << out;
    } else {
      EXPECT_EQ(read("again.rep"), "") << out;
      EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
    }
    EXPECT_EQ(summary_row(out, "WFProcess", "ATTACHMENTS"), "") << out;
    read_store();
    Jobs change = jobs_named("Change 8");
    ASSERT_EQ(change.jobs.size(), 1u);
    EXPECT_EQ(change.targets, (Labels{"P-1/A"}));
    EXPECT_EQ(change.references, (Labels{"P-2/A"}));
    EXPECT_EQ(text_value(change.jobs[0], "object_desc"), "d0");
    ITK_exit_module(TRUE);
  }
}

/* Without a usable template no process is made: the line's error, the
** repeat file, the failure counted. */
TEST_F(WorkflowUpload, MissingOrUnknownTemplate) {
  const struct {
    const char *text, *status, *error;
  } cases[] = {
      {"CREATE WF PROCESS = ON\n!~WFProcessName~WFProcessTpl~ItemID~RevID\nT-1~~P-1~A\n",
       "NO WF TEMPLATE DEFINED",
       "No Workflow Process Template defined in data file of config file!"},
      {"!~WFProcessName~WFProcessTpl~ItemID~RevID\nT-1~Nowhere~P-1~A\n", "WF TEMPLATE NOT FOUND",
       "Could not find Workflow Process Template 'Nowhere'!"},
  };
  for (const auto &c : cases) {
    write("data.txt", c.text);
    ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
    EXPECT_TRUE(contains(out, c.status)) << out;
    EXPECT_TRUE(contains(out, "WF PROCESS CREATE FAILED")) << out;
    EXPECT_TRUE(contains(read("data.log"), c.error)) << c.error;
    EXPECT_TRUE(contains(read("data.rep"), "T-1~")) << c.error;
    EXPECT_TRUE(
        contains(out, "WFProcess        CREATED          - Successfully: [0], \tFailed: [1]"))
        << out;
    read_store();
    EXPECT_EQ(jobs_named("T-1").jobs.size(), 0u);
    ITK_exit_module(TRUE);
  }
}

/* An items run with WFProcessName values: one process per name, created
** on the first line of the name with its revision, later lines of the name
** attached when UPDATE WF PROCESS is on; the item row shows the template
** and the process. */
TEST_F(WorkflowUpload, ItemsRunStartsProcesses) {
  write("data.txt",
        "UPDATE WF PROCESS = ON\n"
        "WORKFLOW TEMPLATE = Quick Release\n"
        "!~ItemID~RevID~WFProcessName\n"
        "N-1~A~Items A\n"
        "N-2~A~Items A\n"
        "N-3~A~Items B\n"
        "N-4~A~\n");
  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
  EXPECT_EQ(count_of(out, "WF PROCESS CREATED"), 2u) << out;
  EXPECT_EQ(count_of(out, "(1) -> TARGET"), 2u) << out;
  EXPECT_EQ(count_of(out, "SAME WF PROCESS"), 1u) << out;
  EXPECT_TRUE(contains(out, "Quick Release")) << out;
  read_store();
  EXPECT_EQ(jobs_named("Items A").targets, (Labels{"N-1/A", "N-2/A"}));
  EXPECT_EQ(jobs_named("Items B").targets, (Labels{"N-3/A"}));
  EXPECT_NE(item_of_id("N-4"), NULLTAG);
}

/* An items line whose revision step gave the revision's row words (a new
** revision, a found one updated) writes that row as it stands before the
** process row, which takes the row's heading: the process row shows only
** the process's words, also when its template is not there and the line
** fails (the new revision then goes again in a row of its own). */
TEST_F(WorkflowUpload, TheProcessRowOfAnItemsLineShowsOnlyTheProcessWords) {
  const std::string header = "CREATE REVS = ON\nUPDATE REVS = ON\n"
                             "!~ItemID~RevID~RevName~WFProcessName~WFProcessTpl\n";
  const std::string lines = "P-1~B~~W-3~NoSuch\nP-2~A~New name~W-4~Review\n";
  write("data.txt", header + lines);
  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  const struct {
    const char *revision_row, *process_row, *next_row; /* next_row: "" for none */
  } cases[] = {
      {"ItemRevision P-1 / B REV CREATED",
       "NoSuch W-3 WF TEMPLATE NOT FOUND, WF PROCESS CREATE FAILED - (Errno 1)",
       "ItemRevision P-1 / B REV REMOVED -"},
      {"ItemRevision P-2 / A REV FOUND, REV UPDATED",
       "Review W-4 WF PROCESS CREATED - (1) -> TARGET", ""},
  };
  const std::vector<std::string> rows = result_rows(out);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.process_row);
    auto at = std::find(rows.begin(), rows.end(), c.process_row);
    ASSERT_NE(at, rows.end()) << out;
    ASSERT_NE(at, rows.begin()) << out;
    EXPECT_EQ((at - 1)->rfind(c.revision_row, 0), 0u) << out;
    EXPECT_EQ(at + 1 == rows.end() ? "" : *(at + 1), c.next_row) << out;
  }
  std::vector<std::string> broken = line_accounting_faults(
      "ITEMS", header + lines, out, read("data.log"), read("data.rep"), {"P-1~B~~W-3~NoSuch"});
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;
  read_store();
  EXPECT_EQ(rev_id_of(latest_rev_of(item_of_id("P-1"))), "A");
  EXPECT_TRUE(jobs_named("W-3").jobs.empty());
  EXPECT_EQ(jobs_named("W-4").targets, Labels{"P-2/A"});
  EXPECT_EQ(text_value(latest_rev_of(item_of_id("P-2")), "object_name"), "New name");
}

/* An items run whose line repeats the item and revision of the line
** before and goes no further starts no process: a process other than the
** one the line before started is refused in its row, and none is made;
** fed back, the line runs alone and starts it. The process the line before
** started holds the revision already: the repeat is done. */
TEST_F(WorkflowUpload, ARepeatedItemLineIsHeldToItsProcess) {
  const std::string header = "WORKFLOW TEMPLATE = Review\n!~ItemID~RevID~WFProcessName\n";
  const struct {
    const char *lines, *refused, *process; /* refused: "" for none */
    Labels targets;                         /* of the process at last */
  } cases[] = {
      {"P-1~A~\nP-1~A~Rx\n", "P-1~A~Rx\n", "Rx", Labels{"P-1/A"}},
      {"P-2~A~Ry\nP-2~A~Rz\n", "P-2~A~Rz\n", "Rz", Labels{"P-2/A"}},
      {"P-3~A~Rw\nP-3~A~Rw\n", "", "Rw", Labels{"P-3/A"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lines);
    write("data.txt", header + c.lines);
    ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
    EXPECT_EQ(count_of(out, "SAME AS PREVIOUS Item and Rev"), 1u) << out;
    const std::string repeated = read("data.rep");
    if (c.refused[0] == '\0') {
      EXPECT_EQ(repeated, "") << out;
    } else {
      EXPECT_EQ(repeated, "!~ItemID~RevID~WFProcessName\n" + std::string(c.refused)) << out;
      EXPECT_EQ(count_of(read("data.log"),
                         repeat_values_ignored(std::string(c.refused, 3) + " / A", "WFProcessName")),
                1u)
          << read("data.log");
      read_store();
      EXPECT_TRUE(jobs_named(c.process).jobs.empty()) << out;
      ITK_exit_module(TRUE);
      write("again.txt", "WORKFLOW TEMPLATE = Review\n" + repeated);
      ASSERT_EQ(run("-i=again.txt"), 0) << out << err;
      EXPECT_EQ(read("again.rep"), "") << out;
    }
    read_store();
    Jobs found = jobs_named(c.process);
    ASSERT_EQ(found.jobs.size(), 1u) << out;
    EXPECT_EQ(found.targets, c.targets);
    ITK_exit_module(TRUE);
  }
}

/* An items run with UPDATE WF PROCESS off: a line naming a process that
** exists, made by an earlier line of the run (the line before or further
** up) or there before it, leaves its revision out of it, an error of the
** line and repeated; the item the line made for it goes again (a row of
** its own after the process row), so that the line fed back makes it
** whole. A revision the process holds already is done. */
TEST_F(WorkflowUpload, ItemsRunLeavesOutObjectsOfAProcessItMade) {
  write("seed.txt", "!~WFProcessName~WFProcessTpl~ItemID~RevID\nFound one~Review~P-3~A\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=seed.txt"), 0) << out << err;
  const std::string header = "WORKFLOW TEMPLATE = Review\n!~ItemID~RevID~WFProcessName\n";
  const struct {
    const char *lines, *repeated, *row, *process;
    Labels targets;
    const char *removed; /* the item the failed line made, removed again */
  } cases[] = {
      {"N-1~A~Items A\nN-2~A~Items A\n", "N-2~A~Items A\n",
       "Review Items A SAME WF PROCESS - UPDATE WF PROCESS is OFF (Errno 1)",
       "Items A", Labels{"N-1/A"}, "N-2"},
      {"N-3~A~Xr\nN-4~A~Yr\nN-5~A~Xr\n", "N-5~A~Xr\n",
       "Review Xr WF PROCESS FOUND - UPDATE WF PROCESS is OFF (Errno 1)", "Xr", Labels{"N-3/A"},
       "N-5"},
      {"N-6~A~Found one\n", "N-6~A~Found one\n",
       "Review Found one WF PROCESS FOUND - UPDATE WF PROCESS is OFF (Errno 1)", "Found one",
       Labels{"P-3/A"}, "N-6"},
      {"P-3~A~Found one\n", "",
       "Review Found one WF PROCESS FOUND, ALREADY A TARGET - UPDATE WF PROCESS is OFF",
       "Found one", Labels{"P-3/A"}, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lines);
    const std::string data = header + c.lines;
    write("data.txt", data);
    ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
    std::vector<std::string> broken = line_accounting_faults(
        "ITEMS", data, out, read("data.log"), read("data.rep"), text_lines(c.repeated));
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    std::vector<std::string> rows = result_rows(out);
    ASSERT_FALSE(rows.empty()) << out;
    if (c.removed != nullptr) {
      ASSERT_GE(rows.size(), 2u) << out;
      EXPECT_EQ(rows.back(), "Item " + std::string(c.removed) + " ITEM REMOVED -") << out;
      rows.pop_back();
    }
    EXPECT_EQ(rows.back(), c.row) << out; /* the process row, under the item's */
    read_store();
    if (c.removed != nullptr) {
      EXPECT_EQ(item_of_id(c.removed), NULLTAG);
    }
    Jobs found = jobs_named(c.process);
    ASSERT_EQ(found.jobs.size(), 1u) << c.process;
    EXPECT_EQ(found.targets, c.targets) << c.process;
    ITK_exit_module(TRUE);
  }
}

/* A process name, template or description past its limit is refused as
** an error of the line, in a row of its own in the table (the column and
** NAME TOO LONG, or VALUE TOO LONG for the description), with one repeat
** copy; no process is searched or made for it, and the next line goes on.
** So in the items mode, whose item step names the process. */
TEST_F(WorkflowUpload, OverLongProcessNameIsRefused) {
  const std::string name(129, 'W'), tpl(129, 'T'), desc(241, 'D');
  const struct {
    const char *mode;
    std::string header, line, error, row;
  } cases[] = {
      {"WORKFLOW", "!~WFProcessName~WFProcessTpl~ItemID~RevID", name + "~Review~P-1~A",
       "WFProcessName '" + name.substr(0, 128) + "...' is longer than 128 characters!",
       "WFProcessName NAME TOO LONG - (Errno 1)"},
      {"WORKFLOW", "!~WFProcessName~WFProcessTpl~ItemID~RevID", "Long tpl~" + tpl + "~P-1~A",
       "WFProcessTpl '" + tpl.substr(0, 128) + "...' is longer than 128 characters!",
       "WFProcessTpl NAME TOO LONG - (Errno 1)"},
      {"WORKFLOW", "!~WFProcessName~WFProcessTpl~WFProcessDesc~ItemID~RevID",
       "Long desc~Review~" + desc + "~P-1~A",
       "WFProcessDesc '" + desc.substr(0, 128) + "...' is longer than 240 characters!",
       "WFProcessDesc VALUE TOO LONG - (Errno 1)"},
      /* the row of the revision's process, under the item's; the new item goes back */
      {"ITEMS", "!~ItemID~RevID~WFProcessName~WFProcessTpl", "P-9~A~" + name + "~Review",
       "WFProcessName '" + name.substr(0, 128) + "...' is longer than 128 characters!",
       "WFProcessName P-9 / A NAME TOO LONG - (Errno 1)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    const std::string data = c.header + "\n" + c.line + "\n";
    write("data.txt", data);
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=data.txt"), 0) << out << err;
    const std::string log = read("data.log");
    EXPECT_TRUE(contains(log, c.error)) << log;
    /* the error stands under its row, in the table */
    const size_t table = log.find("Line  Action"), error = log.find(c.error);
    EXPECT_TRUE(table != std::string::npos && error != std::string::npos && table < error) << log;
    const std::vector<std::string> rows = result_rows(out);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), c.row), 1) << out;
    EXPECT_EQ(read("data.rep"), data) << out;
    std::vector<std::string> broken =
        line_accounting_faults(c.mode, data, out, log, read("data.rep"), {c.line});
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    read_store();
    EXPECT_EQ(jobs_named(name.substr(0, 128).c_str()).jobs.size(), 0u);
    for (const char *other : {"Long tpl", "Long desc"})
      EXPECT_EQ(jobs_named(other).jobs.size(), 0u) << other;
    ITK_exit_module(TRUE);
  }
}

/* The first of a line's sources (a collaboration context, an item, a
** contents folder) names what is attached; the objects of a later one
** would go to no process, and so would item values without an item and a
** collaboration context's values without a context: the line is refused
** before anything of it is done, an error naming their columns, and
** nothing is made for it. Where the header lacks the source's column (no
** ItemID for a revision or item values, no CCName for a context's), no
** line can give it: the run stops at the header, naming the columns. */
TEST_F(WorkflowUpload, ObjectsOfALaterSourceAreAnErrorOfTheLine) {
  const struct {
    const char *header, *line, *error;
    bool stops = false; /* the error is the header's stop */
  } cases[] = {
      {"!~WFProcessName~WFProcessTpl~CCName~ItemID~RevID~FolderContents\n",
       "Hub review~Review~Hub~P-1~A~Box\n",
       "The line's CCName names what is attached: the values of ItemID, RevID, FolderContents "
       "are ignored!"},
      {"!~WFProcessName~WFProcessTpl~ItemID~RevID~FolderContents\n",
       "Item review~Review~P-1~A~Box\n",
       "The line's ItemID names what is attached: the values of FolderContents are ignored!"},
      {"!~WFProcessName~WFProcessTpl~RevID~FolderContents\n", "Box review~Review~A~Box\n",
       "The column 'RevID' at position 3 is not used in the WORKFLOW mode: its values would be "
       "ignored (the header has no ItemID column: no line attaches an item or revision, so the "
       "values of RevID are never taken)",
       true},
      /* the item's and revision's values of a line whose objects are no
      ** item, or that names no object */
      {"!~WFProcessName~WFProcessTpl~CCName~Name\n", "Ctx review~Review~Hub~nm\n",
       "The column 'Name' at position 4 is not used in the WORKFLOW mode: its values would be "
       "ignored (the header has no ItemID column: no line attaches an item or revision, so the "
       "values of Name are never taken)",
       true},
      {"!~WFProcessName~WFProcessTpl~ItemID~Name\n", "Name review~Review~~nm\n",
       "No object of the line is of their kind: the values of Name are ignored!"},
      {"!~WFProcessName~WFProcessTpl~ItemID~I:object_desc\n", "Desc review~Review~~d\n",
       "No object of the line is of their kind: the values of I:object_desc are ignored!"},
      /* a collaboration context's values on a line that attaches none */
      {"!~WFProcessName~WFProcessTpl~ItemID~RevID~CCDesc\n", "Cdesc review~Review~P-1~A~about\n",
       "The column 'CCDesc' at position 5 is not used in the WORKFLOW mode: its values would be "
       "ignored (the header has no CCName column: no line attaches a collaboration context, so "
       "the values of CCDesc are never taken)",
       true},
      {"!~WFProcessName~WFProcessTpl~CCName~CCType~CCRevRule\n",
       "Ctype review~Review~~CCObject~Latest\n",
       "No object of the line is of their kind: the values of CCType, CCRevRule are ignored!"},
      /* a context's configuration values without its configuration context */
      {"!~WFProcessName~WFProcessTpl~CCName~CCRevRule~CCSOSName\n",
       "Rule review~Review~Hub~Latest Working~\n",
       "No CCCfgContext given: the values of CCRevRule are ignored!"},
      /* how the objects of a line that names none are attached */
      {"!~WFProcessName~WFProcessTpl~ItemID~RevID~WFAttachType~WFAttachObject\n",
       "Kind review~Review~~~REFERENCE~ITEM\n",
       "No object of the line is of their kind: the values of WFAttachType, WFAttachObject are "
       "ignored!"},
  };
  for (const auto &c : cases) {
    const std::string data = std::string(c.header) + c.line;
    write("data.txt", data);
    ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), c.stops ? 2 : 0) << out << err;
    if (!c.stops) {
      EXPECT_EQ(read("data.rep"), data) << out;
    }
    EXPECT_TRUE(contains(read("data.log"), c.error)) << read("data.log");
    EXPECT_FALSE(contains(out, "\nFinished Successfully.\n")) << out;
  }
  read_store();
  for (const char *name :
       {"Hub review", "Item review", "Box review", "Ctx review", "Name review", "Desc review",
        "Kind review", "Cdesc review", "Ctype review", "Rule review"})
    EXPECT_EQ(jobs_named(name).jobs.size(), 0u) << name;
  EXPECT_TRUE(objects_named("Hub", "").empty());
}

/* The contents of a folder: with individual processes each object gets a
** process of its own, all of one name; without, one process holds them
** all. */
TEST_F(WorkflowUpload, FolderContentsIndividuallyOrTogether) {
  write("made.txt", "!~ItemID~RevID\nF-1~A\nF-2~A\nF-3~A\n");
  ASSERT_EQ(run("-i=made.txt"), 0) << out << err;
  write("bins.txt",
        "TOP FOLDER = Imports\n!~ItemID~Folder\nF-1~Bins/Left\nF-2~Bins/Left\nF-3~Bins/Left\n");
  ASSERT_EQ(run("-m=FOLDER_INSERT -i=bins.txt"), 0) << out << err;
  write(
      "each.txt",
      "TOP FOLDER = Imports\n!~WFProcessName~WFProcessTpl~FolderContents\nEach~Review~Bins/Left\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=each.txt"), 0) << out << err;
  EXPECT_TRUE(contains(out, "CONTENTS FOLDER FOUND (3)")) << out;
  EXPECT_EQ(count_of(out, "WF PROCESS CREATED"), 3u) << out;
  write("all.txt",
        "WORKFLOW INDIVIDUAL PROCESSES = OFF\nTOP FOLDER = Imports\n"
        "!~WFProcessName~WFProcessTpl~FolderContents\nAll~Review~Bins/Left\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=all.txt"), 0) << out << err;
  EXPECT_EQ(count_of(out, "WF PROCESS CREATED"), 1u) << out;
  EXPECT_TRUE(contains(out, "(3) -> TARGET")) << out;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
  read_store();
  Jobs each = jobs_named("Each");
  EXPECT_EQ(each.jobs.size(), 3u);
  EXPECT_EQ(each.targets.size(), 1u);
  Jobs all = jobs_named("All");
  ASSERT_EQ(all.jobs.size(), 1u);
  EXPECT_EQ(all.targets, (Labels{"F-1", "F-2", "F-3"}));
}

/* A CCName column names the collaboration context to attach: a missing one
** is made as its own options allow (CREATE CC is on by default) and becomes
** the target; the next line finds the same one. */
TEST_F(WorkflowUpload, CollaborationContextIsTheTarget) {
  write("data.txt",
        "!~WFProcessName~WFProcessTpl~CCName\n"
        "Release CC~Quick Release~Line-9\n"
        "Review CC~Review~Line-9\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
  read_store();
  WSOM_search_criteria_t criteria;
  WSOM_clear_search_criteria(&criteria);
  std::snprintf(criteria.class_name, sizeof criteria.class_name, "%s", "CCObject");
  std::snprintf(criteria.name, sizeof criteria.name, "%s", "Line-9");
  int n = 0;
  tag_t *contexts = nullptr;
  ASSERT_EQ(WSOM_search(criteria, &n, &contexts), 0);
  EXPECT_EQ(n, 1);
  MEM_free(contexts);
  for (const char *name : {"Release CC", "Review CC"}) {
    Jobs found = jobs_named(name);
    ASSERT_EQ(found.jobs.size(), 1u) << name;
    EXPECT_EQ(found.targets, Labels{"Line-9"}) << name;
  }
}

/* A line that made its collaboration context and then failed (its
** template is not there) takes the context away again, in a row of its
** own, also under CREATE CC ALWAYS: fed back with the template mended, the
** line makes one context, the target of its process. */
TEST_F(WorkflowUpload, AFailedLineTakesAwayTheContextItMade) {
  const std::string header = "!~WFProcessName~WFProcessTpl~CCName\n";
  const struct {
    const char *options, *process, *context;
  } cases[] = {{"", "R1", "Hub"}, {"CREATE CC ALWAYS = ON\n", "R2", "Hub-2"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.context);
    const std::string line = std::string(c.process) + "~Nope~" + c.context + "\n";
    write("data.txt", c.options + header + line);
    ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
    EXPECT_TRUE(contains(out, "WF TEMPLATE NOT FOUND")) << out;
    EXPECT_TRUE(contains(out, "CC REMOVED")) << out;
    EXPECT_TRUE(contains(out, "CC               CREATED          - Successfully: [0], \tFailed: [1]"))
        << out;
    EXPECT_EQ(read("data.rep"), header + line);
    read_store();
    EXPECT_TRUE(objects_named(c.context, "CCObject").empty());
    EXPECT_TRUE(jobs_named(c.process).jobs.empty());
    ITK_exit_module(TRUE);

    write("again.txt", c.options + header + std::string(c.process) + "~Review~" + c.context + "\n");
    ASSERT_EQ(run("-m=WORKFLOW -i=again.txt"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    EXPECT_EQ(objects_named(c.context, "CCObject").size(), 1u);
    EXPECT_EQ(jobs_named(c.process).targets, Labels{c.context});
    ITK_exit_module(TRUE);
  }
}

/* A line held for a process that is then not made (a later line names
** another process, or the run ends) takes the collaboration context it
** made away again, its word in the held line's row; when the store refuses
** the delete the context stays ("REMOVE Failed"), an error of the held
** line. The line that dropped it keeps its own context and process. */
TEST_F(WorkflowUpload, AHeldLineTakesAwayTheContextItMade) {
  const std::string header = "!~WFProcessName~WFProcessTpl~CCName~WFInitiate\n";
  const struct {
    const char *held, *context, *next, *next_context, *fail_call, *word, *cc_counts;
    size_t contexts_left;
  } cases[] = {
      {"Held~Review~Hub-1~NO\n", "Hub-1", "Other-1~Review~Next-1~\n", "Next-1", "", "CC REMOVED",
       "Successfully: [1], \tFailed: [1]", 0},
      {"Held~Review~Hub-2~NO\n", "Hub-2", "", "", "", "CC REMOVED",
       "Successfully: [0], \tFailed: [1]", 0},
      {"Held~Review~Hub-3~NO\n", "Hub-3", "Other-3~Review~Next-3~\n", "Next-3",
       "VELMORA_FAIL_CALL=POM_delete_instances", "REMOVE Failed",
       "Successfully: [2], \tFailed: [0]", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.context);
    write("data.txt", header + c.held + c.next);
    ASSERT_EQ(run("-m=WORKFLOW -i=data.txt", c.fail_call), 0) << out << err;
    EXPECT_EQ(row_line_numbers(out, "WF PROCESS NOT CREATED"), (std::vector<int>{2})) << out;
    EXPECT_EQ(row_line_numbers(out, c.word), (std::vector<int>{2})) << out;
    EXPECT_TRUE(contains(out, "CC               CREATED          - " + std::string(c.cc_counts)))
        << out;
    EXPECT_EQ(read("data.rep"), header + c.held) << out;
    if (c.contexts_left != 0) {
      EXPECT_TRUE(contains(read("data.log"), "[2, 2] The new CC could not be removed!"))
          << read("data.log");
    }
    read_store();
    EXPECT_EQ(objects_named(c.context, "CCObject").size(), c.contexts_left);
    EXPECT_TRUE(jobs_named("Held").jobs.empty());
    if (c.next[0] != '\0') {
      EXPECT_EQ(objects_named(c.next_context, "CCObject").size(), 1u);
      EXPECT_EQ(jobs_named(std::string(c.next).substr(0, 7).c_str()).targets,
                Labels{c.next_context});
    }
    ITK_exit_module(TRUE);
  }
}

/* A held line whose process is not made takes away its collaboration
** context with the configuration context and the saved option set made
** on it, each word in the held line's row; a rule the store will not
** delete stays, counted as made, an error of the held line. */
TEST_F(WorkflowUpload, AHeldLineTakesAwayTheOptionSetMadeWithItsContext) {
  const std::string header =
      "!~WFProcessName~WFProcessTpl~CCName~CCCfgContext~CCSOSName~WFInitiate\n";
  const std::string held = "Held~Review~Hub-S~Cfg-S~Sport~NO\n";
  const struct {
    const char *fail_call, *last_word, *rule_counts;
    size_t rules_left;
  } cases[] = {
      {"", "VRULE REMOVED", "Successfully: [0], \tFailed: [1]", 0},
      {"VELMORA_FAIL_CALL=POM_delete_instances#3", "REMOVE Failed",
       "Successfully: [1], \tFailed: [0]", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.last_word);
    write("data.txt", header + held);
    ASSERT_EQ(run("-m=WORKFLOW -i=data.txt", c.fail_call), 0) << out << err;
    EXPECT_TRUE(contains(out, "VRULE CREATED")) << out;
    for (const char *word : {"WF PROCESS NOT CREATED", "CC REMOVED", "CFG REMOVED", c.last_word})
      EXPECT_EQ(row_line_numbers(out, word), (std::vector<int>{2})) << word << "\n" << out;
    EXPECT_TRUE(contains(out, "L VRules         CREATED          - " + std::string(c.rule_counts)))
        << out;
    EXPECT_TRUE(contains(out, "CFG CONTXT       CREATED          - Successfully: [0]")) << out;
    EXPECT_EQ(read("data.rep"), header + held) << out;
    if (c.rules_left != 0) {
      EXPECT_TRUE(contains(read("data.log"), "[2, 2] Removing the new variant rule failed!"))
          << read("data.log");
    }
    read_store();
    for (const char *name : {"Hub-S", "Cfg-S"}) EXPECT_TRUE(objects_named(name, "").empty()) << name;
    EXPECT_EQ(objects_named("Sport", "").size(), c.rules_left);
    EXPECT_TRUE(jobs_named("Held").jobs.empty());
    ITK_exit_module(TRUE);
  }
}

/* A line that updated the collaboration context or the item it found
** (UPDATE CC, UPDATE ITEMS) and then failed (its template is not there)
** leaves it as it was: a row of its own says UPDATE UNDONE and the update
** counts as failed. Fed back with the template mended, the line updates
** it and makes its process. */
TEST_F(WorkflowUpload, AFailedLineLeavesTheObjectItUpdatedAsItWas) {
  const struct {
    const char *seed, *options, *header, *line, *summary_row;
    tag_t (*object)(void);
    const char *attr, *target;
  } cases[] = {
      {"!~WFProcessName~WFProcessTpl~CCName~CCDesc\nS1~Review~Hub-U~old\n", "UPDATE CC = ON\n",
       "!~WFProcessName~WFProcessTpl~CCName~CCDesc\n", "U1~Nope~Hub-U~new\n",
       "CC               UPDATED          - Successfully: [0], \tFailed: [1]",
       [] { return objects_named("Hub-U", "CCObject").at(0); }, "object_desc", "Hub-U"},
      {"!~WFProcessName~WFProcessTpl~ItemID~RevID~Name\nS2~Review~P-2~A~old\n",
       "UPDATE ITEMS = ON\n", "!~WFProcessName~WFProcessTpl~ItemID~RevID~Name\n",
       "U2~Nope~P-2~A~new\n",
       "Items            UPDATED          - Successfully: [0], \tFailed: [1]",
       [] {
         tag_t item = NULLTAG;
         EXPECT_EQ(ITEM_find_item("P-2", &item), 0);
         return item;
       },
       "object_name", "P-2/A"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("seed.txt", std::string("UPDATE ITEMS = ON\n") + c.seed);
    ASSERT_EQ(run("-m=WORKFLOW -i=seed.txt"), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
    write("data.txt", std::string(c.options) + c.header + c.line);
    ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
    EXPECT_TRUE(contains(out, "WF TEMPLATE NOT FOUND")) << out;
    EXPECT_EQ(count_of(out, "UPDATE UNDONE"), 1u) << out;
    EXPECT_TRUE(contains(out, c.summary_row)) << out;
    EXPECT_EQ(read("data.rep"), std::string(c.header) + c.line);
    read_store();
    EXPECT_EQ(text_value(c.object(), c.attr), "old");
    ITK_exit_module(TRUE);

    std::string again = std::string(c.line);
    again.replace(again.find("Nope"), 4, "Review");
    write("again.txt", std::string(c.options) + c.header + again);
    ASSERT_EQ(run("-m=WORKFLOW -i=again.txt"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    EXPECT_EQ(text_value(c.object(), c.attr), "new");
    EXPECT_EQ(jobs_named(again.substr(0, 2).c_str()).targets, Labels{c.target});
    ITK_exit_module(TRUE);
  }
}

/* A line that updated the process it found (UPDATE WF PROCESS) and then
** failed (its item is not there, or its template is not the process's
** and the item step makes a revision of a found item it updates) leaves
** the process as it was: a row of the process's own says UPDATE UNDONE,
** the update counts as failed. When the store refuses to delete the
** revision the line made, going back takes it all the same, and its one
** row says so (REV REMOVED, no REMOVE Failed): the store holds nothing of
** the line. */
TEST_F(WorkflowUpload, AFailedLineLeavesTheProcessItUpdatedAsItWas) {
  const struct {
    const char *process, *options, *header, *line, *fail_call, *extra_word;
    size_t undone_rows;
  } cases[] = {
      {"Existing", "CREATE ITEMS = OFF\n",
       "!~WFProcessName~WFProcessTpl~WFProcessDesc~ItemID~RevID\n",
       "Existing~Review~newdesc~NOPE~A\n", "", "ITEM NOT FOUND", 1},
      {"Existing-2", "CREATE REVS = ON\nUPDATE ITEMS = ON\n",
       "!~WFProcessName~WFProcessTpl~WFProcessDesc~ItemID~RevID~Name\n",
       "Existing-2~Review~newdesc~P-2~B~newname\n",
       "VELMORA_FAIL_CALL=EPM_add_attachments,POM_delete_instances", "REV REMOVED", 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("seed.txt", std::string("!~WFProcessName~WFProcessTpl~WFProcessDesc~ItemID~RevID\n") +
                          c.process + "~Review~olddesc~P-1~A\n");
    ASSERT_EQ(run("-m=WORKFLOW -i=seed.txt"), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
    write("data.txt", std::string("UPDATE WF PROCESS = ON\n") + c.options + c.header + c.line);
    ASSERT_EQ(run("-m=WORKFLOW -i=data.txt", c.fail_call), 0) << out << err;
    EXPECT_TRUE(contains(out, "WF UPDATED")) << out;
    EXPECT_TRUE(contains(out, c.extra_word)) << out;
    EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
    EXPECT_EQ(row_line_numbers(out, "UPDATE UNDONE").size(), c.undone_rows) << out;
    EXPECT_TRUE(contains(out, "WFProcess        UPDATED          - Successfully: [0], \tFailed: [1]"))
        << out;
    EXPECT_EQ(read("data.rep"), std::string(c.header) + c.line);
    read_store();
    Jobs found = jobs_named(c.process);
    ASSERT_EQ(found.jobs.size(), 1u);
    EXPECT_EQ(text_value(found.jobs[0], "object_desc"), "olddesc");
    EXPECT_EQ(found.targets, Labels{"P-1/A"});
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_find_item("P-2", &item), 0);
    EXPECT_EQ(text_value(item, "object_name"), "P-2");
    EXPECT_EQ(rev_id_of(latest_rev_of(item)), "A");
    ITK_exit_module(TRUE);
  }
}

/* The items code's process service: an items line that updated the
** process it found (UPDATE WF PROCESS) and then failed (the store refuses
** to attach its revision) leaves the process as it was, with a row of the
** process's own saying UPDATE UNDONE and the update counted as failed:
** whether the line left its item as it was, updated it (a row of its own)
** or made it (it goes by its own removal). Fed back, the line updates the
** process once. */
TEST_F(WorkflowUpload, AnItemsLineThatFailsLeavesTheProcessItFoundAsItWas) {
  const struct {
    const char *process, *options, *item, *name, *item_word;
    size_t undone_rows;
  } cases[] = {
      {"Found-1", "", "P-1", "P-1", "ITEM EXISTS", 1},
      {"Found-2", "UPDATE ITEMS = ON\n", "P-2", "newname", "ITEM UPDATED", 2},
      {"Found-3", "", "P-8", "newname", "ITEM REMOVED", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.process);
    write("seed.txt", std::string("!~WFProcessName~WFProcessTpl~WFProcessDesc~ItemID~RevID\n") +
                          c.process + "~Review~olddesc~P-3~A\n");
    ASSERT_EQ(run("-m=WORKFLOW -i=seed.txt"), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
    const std::string options = std::string("UPDATE WF PROCESS = ON\n") + c.options;
    const std::string header = "!~ItemID~RevID~Name~WFProcessName~WFProcessDesc\n";
    const std::string line = std::string(c.item) + "~A~" + c.name + "~" + c.process + "~newdesc\n";
    write("data.txt", options + header + line);
    ASSERT_EQ(run("-i=data.txt", "VELMORA_FAIL_CALL=EPM_add_attachments"), 0) << out << err;
    EXPECT_TRUE(contains(out, "WF UPDATED, ADD TARGET FAILED")) << out;
    EXPECT_TRUE(contains(out, c.item_word)) << out;
    EXPECT_EQ(row_line_numbers(out, "UPDATE UNDONE").size(), c.undone_rows) << out;
    bool process_row = false;
    for (const std::string &row : result_rows(out))
      process_row = process_row || row.rfind(std::string(c.process) + " UPDATE UNDONE", 0) == 0;
    EXPECT_TRUE(process_row) << out;
    EXPECT_TRUE(
        contains(out, "WFProcess        UPDATED          - Successfully: [0], \tFailed: [1]"))
        << out;
    EXPECT_EQ(read("data.rep"), header + line);
    read_store();
    Jobs found = jobs_named(c.process);
    ASSERT_EQ(found.jobs.size(), 1u);
    EXPECT_EQ(text_value(found.jobs[0], "object_desc"), "olddesc");
    EXPECT_EQ(found.targets, Labels{"P-3/A"});
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_find_item(c.item, &item), 0);
    if (item != NULLTAG) {
      EXPECT_EQ(text_value(item, "object_name"), c.item);
    }
    EXPECT_EQ(item == NULLTAG, std::string(c.item_word) == "ITEM REMOVED");
    ITK_exit_module(TRUE);

    write("again.txt", options + read("data.rep"));
    ASSERT_EQ(run("-i=again.txt"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    found = jobs_named(c.process);
    ASSERT_EQ(found.jobs.size(), 1u);
    EXPECT_EQ(text_value(found.jobs[0], "object_desc"), "newdesc");
    EXPECT_EQ(found.targets, (Labels{"P-3/A", std::string(c.item) + "/A"}));
    ITK_exit_module(TRUE);
  }
}

/* A line held for a workflow process still to be made (WORKFLOW INITIATE
** PROCESS off) that then fails at its mode's own step, after its item
** step, waits for the process no more, whatever the mode: its new item goes
** by its own removal, the line that makes the process gives it only its own
** revision, and the failed line is in the repeat file once. */
TEST_F(WorkflowUpload, AHeldLineThatFailsAfterItsItemStepGivesThePendingProcessNothing) {
  const struct {
    const char *mode, *options, *columns, *failing, *passing;
  } cases[] = {
      {"FORMS", "", "FormName~FormType", "F1~Nope", "F2~ItemRevisionMaster"},
      {"DATASETS", "CREATE DATASET = ON\n", "DsetName~DsetType", "D1~Nope", "D2~TextDoc"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string process = std::string("Pend-") + c.mode;
    const std::string header =
        std::string("!~ItemID~RevID~WFProcessName~WFProcessTpl~WFInitiate~") + c.columns + "\n";
    const std::string first = "Q-7~A~" + process + "~Review~~" + c.failing + "\n";
    const std::string second = "P-1~A~" + process + "~Review~YES~" + c.passing + "\n";
    write("held.txt", std::string("WORKFLOW INITIATE PROCESS = OFF\nCREATE ITEMS = ON\n") +
                          c.options + header + first + second);
    ASSERT_EQ(run(std::string("-i=held.txt -m=") + c.mode), 0) << out << err;
    EXPECT_EQ(read("held.rep"), header + first) << out;
    EXPECT_EQ(qor_test::summary_row(out, "WFProcess", "CREATED"),
              "WFProcess CREATED - Successfully: [1], Failed: [0], Errors: [0]")
        << out;
    read_store();
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_find_item("Q-7", &item), 0);
    EXPECT_EQ(item, NULLTAG);
    Jobs found = jobs_named(process.c_str());
    ASSERT_EQ(found.jobs.size(), 1u) << out;
    EXPECT_EQ(found.targets, Labels{"P-1/A"});
    ITK_exit_module(TRUE);
  }
}

/* An items line that updated the item it found and made a revision of it,
** whose process then cannot be made (its template is not there), goes back
** whole also when the store refuses to delete that revision: the refused
** delete is left to the line's mark, no error of the line, and one row
** says REV REMOVED once the mark went back; the revision counts as not
** made and the store holds nothing of the line. */
TEST_F(WorkflowUpload, AnItemsLineWhoseRevisionCannotBeDeletedGoesBackWhole) {
  const std::string header = "!~ItemID~RevID~Name~WFProcessName\n";
  const std::string line = "P-3~B~newname~W-9\n";
  write("data.txt", "UPDATE ITEMS = ON\nCREATE REVS = ON\nWORKFLOW TEMPLATE = Nope\n" + header +
                        line);
  ASSERT_EQ(run("-i=data.txt", "VELMORA_FAIL_CALL=POM_delete_instances"), 0) << out << err;
  EXPECT_TRUE(contains(out, "WF TEMPLATE NOT FOUND")) << out;
  /* one row for the revision, after the mark went back */
  EXPECT_EQ(count_of(out, "REMOVE Failed"), 0u) << out;
  EXPECT_EQ(count_of(read("data.log"), "could not be removed again"), 0u)
      << read("data.log");
  EXPECT_EQ(row_line_numbers(out, "OBJECT REMOVED").size(), 0u) << out;
  EXPECT_EQ(row_line_numbers(out, "REV REMOVED").size(), 1u) << out;
  EXPECT_TRUE(contains(out, "Revs             CREATED          - Successfully: [0], \tFailed: [1]"))
      << out;
  EXPECT_TRUE(contains(out, "Items            UPDATED          - Successfully: [0], \tFailed: [1]"))
      << out;
  EXPECT_EQ(read("data.rep"), header + line);
  read_store();
  tag_t item = NULLTAG;
  EXPECT_EQ(ITEM_find_item("P-3", &item), 0);
  EXPECT_EQ(text_value(item, "object_name"), "P-3");
  EXPECT_EQ(rev_id_of(latest_rev_of(item)), "A");
  EXPECT_TRUE(jobs_named("W-9").jobs.empty());
}

/* Lines that did no work still say so: a line without a process name, a
** line naming a process that may not be updated, and a line naming a
** revision without its item. The objects of a line that such a process
** does not hold are left out: an error of the line, repeated, whether this
** run made the process (on the line before or further up) or it was there
** before; a line whose object it holds already is done. A line repeating
** the name alone has its row. */
TEST_F(WorkflowUpload, LinesThatDoNoWorkSaySo) {
  write("seed.txt", "!~WFProcessName~WFProcessTpl~ItemID~RevID\nFound one~Review~P-3~A\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=seed.txt"), 0) << out << err;
  const char *header = "!~WFProcessName~WFProcessTpl~ItemID~RevID\n";
  const struct {
    const char *options, *lines, *row, *repeated, *process;
    Labels targets;
  } cases[] = {
      {"",
       "~Review~P-1~A\n",
       "Review NO PROCESS NAME! - (Errno 1)",
       "~Review~P-1~A\n",
       nullptr,
       {}},
      {"CREATE WF PROCESS ALWAYS = ON\n",
       "Bracket review~Review~P-1~A\nBracket review~Review~P-2~A\n",
       "Review Bracket review SAME WF PROCESS - UPDATE WF PROCESS is OFF (Errno 1)",
       "Bracket review~Review~P-2~A\n", "Bracket review", Labels{"P-1/A"}},
      {"", "Found one~Review~P-1~A\nFound one~Review~P-2~A\n",
       "Review Found one SAME WF PROCESS - UPDATE WF PROCESS is OFF (Errno 2)",
       "Found one~Review~P-1~A\nFound one~Review~P-2~A\n", "Found one", Labels{"P-3/A"}},
      {"", "Found one~Review~P-3~A\n",
       "Review Found one WF PROCESS FOUND, ALREADY A TARGET - UPDATE WF PROCESS is OFF", "",
       "Found one", Labels{"P-3/A"}},
      {"", "Xr review~Review~P-1~A\nYr review~Review~P-2~A\nXr review~Review~P-3~A\n",
       "Review Xr review WF PROCESS FOUND - UPDATE WF PROCESS is OFF (Errno 1)",
       "Xr review~Review~P-3~A\n", "Xr review", Labels{"P-1/A"}},
      {"UPDATE WF PROCESS = ON\n",
       "Cover review~Review~P-1~A\nCover review~Review~~\nCover review~Review~~A\n",
       "ItemRevision NO ITEM ID! - (Errno 1)", "Cover review~Review~~A\n", "Cover review",
       Labels{"P-1/A"}},
  };
  for (const auto &c : cases) {
    const std::string data = std::string(c.options) + header + c.lines;
    write("data.txt", data);
    ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
    std::vector<std::string> broken = line_accounting_faults(
        "WORKFLOW", data, out, read("data.log"), read("data.rep"), text_lines(c.repeated));
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    std::vector<std::string> rows = result_rows(out);
    ASSERT_FALSE(rows.empty()) << out;
    EXPECT_EQ(rows.back(), c.row) << out;
    EXPECT_EQ(read("data.rep"), c.repeated[0] != '\0' ? header + std::string(c.repeated) : "")
        << out;
    EXPECT_EQ(contains(out, "\nFinished Successfully.\n"), c.repeated[0] == '\0') << out;
    read_store();
    if (c.process != nullptr) {
      Jobs found = jobs_named(c.process);
      ASSERT_EQ(found.jobs.size(), 1u) << c.process;
      EXPECT_EQ(found.targets, c.targets) << c.process;
    } else {
      EXPECT_EQ(jobs_named("").jobs.size(), 1u); /* the seeded one alone */
    }
    ITK_exit_module(TRUE);
  }
}

/* A line naming a collaboration context beside a process that may not be
** updated is left out of it: the context is only looked up, so a missing
** one is not made (CREATE CC is on) and a found one keeps its description
** (UPDATE CC on). The line is an error and repeated. */
TEST_F(WorkflowUpload, AContextLeftOutOfAProcessIsNeitherMadeNorChanged) {
  for (const char *seed : {"!~WFProcessName~WFProcessTpl~ItemID~RevID\nFound one~Review~P-3~A\n",
                           "!~WFProcessName~WFProcessTpl~CCName~CCDesc\n"
                           "Other one~Review~Line-8~first\n"}) {
    write("seed.txt", seed);
    ASSERT_EQ(run("-m=WORKFLOW -i=seed.txt"), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
  }
  const struct {
    const char *options, *line;
  } cases[] = {
      {"", "Found one~Review~Line-7~\n"},
      {"UPDATE CC = ON\n", "Found one~Review~Line-8~second\n"},
  };
  const std::string header = "!~WFProcessName~WFProcessTpl~CCName~CCDesc\n";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("data.txt", c.options + header + c.line);
    ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
    EXPECT_EQ(read("data.rep"), header + c.line) << out;
    EXPECT_TRUE(contains(read("data.log"), "are not attached to WF process 'Found one'"))
        << read("data.log");
    EXPECT_FALSE(contains(out, "\nFinished Successfully.\n")) << out;
    read_store();
    EXPECT_TRUE(objects_named("Line-7", "CCObject").empty());
    const std::vector<tag_t> found = objects_named("Line-8", "CCObject");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(text_value(found[0], "object_desc"), "first");
    EXPECT_EQ(jobs_named("Found one").targets, Labels{"P-3/A"});
    ITK_exit_module(TRUE);
  }
}

/* A line left out of a process that this run made fails again when the
** repeat file is fed back: the process is there before that run, and it
** still does not hold the line's revision. */
TEST_F(WorkflowUpload, ALineLeftOutOfAProcessFailsAgainWhenFedBack) {
  const std::string header = "!~WFProcessName~WFProcessTpl~ItemID~RevID\n";
  const std::string left_out = "Xr review~Review~P-3~A\n";
  write("data.txt", header + "Xr review~Review~P-1~A\nYr review~Review~P-2~A\n" + left_out);
  ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), header + left_out);
  for (int feed = 0; feed < 2; feed++) {
    SCOPED_TRACE(feed);
    write("again.txt", read(feed == 0 ? "data.rep" : "again.rep"));
    ASSERT_EQ(run("-m=WORKFLOW -i=again.txt"), 0) << out << err;
    std::vector<std::string> broken =
        line_accounting_faults("WORKFLOW", header + left_out, out, read("again.log"),
                               read("again.rep"), text_lines(left_out));
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_TRUE(contains(read("again.log"), "are not attached to WF process 'Xr review'"))
        << read("again.log");
    read_store();
    Jobs found = jobs_named("Xr review");
    ASSERT_EQ(found.jobs.size(), 1u);
    EXPECT_EQ(found.targets, (Labels{"P-1/A"}));
    ITK_exit_module(TRUE);
  }
}

/* A line whose item, context or contents folder is missing makes no
** process: it would stay empty, and the repeated line would find it and
** attach nothing. The repeat file fed back makes none either; once the
** item is there, the one process holds it. */
TEST_F(WorkflowUpload, ALineWhoseObjectIsMissingMakesNoProcess) {
  const struct {
    const char *options, *header, *line;
  } cases[] = {
      {"", "!~WFProcessName~WFProcessTpl~ItemID~RevID\n", "No item~Review~N-1~A\n"},
      {"CREATE CC = OFF\n", "!~WFProcessName~WFProcessTpl~CCName\n", "No context~Review~Line-0\n"},
      {"TOP FOLDER = Imports\n", "!~WFProcessName~WFProcessTpl~FolderContents\n",
       "No folder~Review~Bins/Nope\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string data = std::string(c.header) + c.line;
    write("data.txt", c.options + data);
    for (int i = 0; i < 3; i++) {
      ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
      EXPECT_FALSE(contains(out, "WF PROCESS CREATED")) << out;
      EXPECT_FALSE(contains(out, "\nFinished Successfully.\n")) << out;
      EXPECT_EQ(read("data.rep"), data) << out;
      write("data.txt", c.options + read("data.rep"));
    }
  }
  write("made.txt", "!~ItemID~RevID\nN-1~A\n");
  ASSERT_EQ(run("-i=made.txt"), 0) << out << err;
  write("data.txt", "!~WFProcessName~WFProcessTpl~ItemID~RevID\nNo item~Review~N-1~A\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
  read_store();
  for (const char *name : {"No context", "No folder"}) EXPECT_TRUE(jobs_named(name).jobs.empty());
  Jobs made = jobs_named("No item");
  ASSERT_EQ(made.jobs.size(), 1u);
  EXPECT_EQ(made.targets, Labels{"N-1/A"});
}

/* A responsible party that does not exist is an error of the line with
** its own text, not a platform failure without a status. */
TEST_F(WorkflowUpload, AnUnknownResponsiblePartyIsAPlainError) {
  write("data.txt",
        "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFProcessOwner\nOwned~Review~P-1~A~nobody\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
  std::string log = read("data.log");
  EXPECT_TRUE(contains(log, "Could not find user 'nobody' to set responsible party to!")) << log;
  EXPECT_FALSE(contains(log, "unknown error 0")) << log;
  EXPECT_FALSE(contains(log, "[ITK 0]")) << log;
}

/* A new process whose details fail (an owner that is no user) is deleted
** again: its line and the line held for it fail, the next line of the name
** makes a process of its own instead of taking that one as SAME WF
** PROCESS, and nothing stays. Fed back with the owner mended, the lines
** make the one process with every object. */
TEST_F(WorkflowUpload, ANewProcessWhoseDetailsFailGoesWithItsLines) {
  const std::string options = "UPDATE WF PROCESS = ON\n";
  const std::string header =
      "!~WFProcessName~WFProcessTpl~WFProcessOwner~WFInitiate~ItemID~RevID\n";
  const std::string lines = "Own~Review~~NO~P-1~A\nOwn~Review~nobody~YES~P-2~A\n"
                            "Own~Review~nobody~YES~P-3~A\n";
  write("data.txt", options + header + lines);
  ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
  std::vector<std::string> broken = line_accounting_faults(
      "WORKFLOW", options + header + lines, out, read("data.log"), read("data.rep"),
      text_lines(lines));
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;
  EXPECT_EQ(count_of(out, "WF PROCESS REMOVED"), 2u) << out;
  EXPECT_FALSE(contains(out, "SAME WF PROCESS")) << out;
  EXPECT_EQ(summary_row(out, "WFProcess", "CREATED"),
            "WFProcess CREATED - Successfully: [0], Failed: [2], Errors: [0]")
      << out;
  read_store();
  EXPECT_TRUE(jobs_named("Own").jobs.empty());
  ITK_exit_module(TRUE);

  std::string repeated = read("data.rep");
  for (size_t at = repeated.find("nobody"); at != std::string::npos; at = repeated.find("nobody"))
    repeated.replace(at, 6, "alice");
  write("data.txt", options + repeated);
  ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), "") << out;
  read_store();
  Jobs made = jobs_named("Own");
  ASSERT_EQ(made.jobs.size(), 1u);
  Labels targets = made.targets;
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ(targets, (Labels{"P-1/A", "P-2/A", "P-3/A"}));
  EXPECT_EQ(made.party, user_named("alice"));
}

/* A new process whose details fail (an owner that is no user) and whose
** delete the store refuses, made after a mark of the line's work (the
** items code's process step of an ITEMS line that may change a process, a
** WORKFLOW line's object step): going back to the mark takes it with what
** the line made, one row each says so (the process's under its template,
** not a second one as Job), its refused delete is no error of the line,
** and the store holds nothing of the failed lines. */
TEST_F(WorkflowUpload, ANewProcessTheStoreWillNotDeleteGoesWithTheLinesMark) {
  const struct {
    const char *mode, *data, *repeated, *item;
    std::vector<std::string> removed_rows;
  } cases[] = {
      {"ITEMS",
       "CREATE ITEMS = ON\nUPDATE WF PROCESS = ON\n"
       "!~ItemID~RevID~WFProcessName~WFProcessTpl~WFInitiate~WFProcessOwner\n"
       "N-6~A~W-6~Review~YES~nobody\n",
       "N-6~A~W-6~Review~YES~nobody\n", "N-6",
       {"Review W-6 OBJECT REMOVED -", "Item N-6 ITEM REMOVED -"}},
      /* the held line's found revision stays; the line's new item goes */
      {"WORKFLOW",
       "CREATE ITEMS = ON\nUPDATE WF PROCESS = ON\n"
       "!~WFProcessName~WFProcessTpl~WFInitiate~WFProcessOwner~ItemID~RevID\n"
       "W-6~Review~NO~~P-1~A\nW-6~Review~YES~nobody~N-7~A\n",
       "W-6~Review~NO~~P-1~A\nW-6~Review~YES~nobody~N-7~A\n", "N-7",
       {"Review W-6 OBJECT REMOVED -", "Item N-7 ITEM REMOVED -"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    write("data.txt", c.data);
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=data.txt",
                  "VELMORA_FAIL_CALL='POM_delete_instances#1'"),
              0)
        << out << err;
    const std::string log = read("data.log");
    std::vector<std::string> broken =
        line_accounting_faults(c.mode, c.data, out, log, read("data.rep"), text_lines(c.repeated));
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    std::vector<std::string> removed;
    for (const std::string &row : result_rows(out))
      if (contains(row, "REMOVED")) removed.push_back(row);
    EXPECT_EQ(removed, c.removed_rows) << out;
    EXPECT_FALSE(contains(log, "Could not delete the new WF process!")) << log;
    EXPECT_EQ(summary_row(out, "WFProcess", "CREATED"),
              "WFProcess CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(summary_row(out, "WFProcess", "ATTACHMENTS").rfind(
                  "WFProcess ATTACHMENTS - Successfully: [0]", 0),
              0u)
        << out;
    read_store();
    EXPECT_TRUE(jobs_named("W-6").jobs.empty());
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_find_item(c.item, &item), 0);
    EXPECT_EQ(item, NULLTAG);
    ITK_exit_module(TRUE);
  }
}

/* A failed line (its template is not there) whose new context or item
** the store will not delete while the line's mark is open: going back to
** the mark takes it, its one row says so after that (CC REMOVED, ITEM
** REMOVED), the refused delete is no error of the line, the line fails
** once with its own error and the store holds nothing it made. */
TEST_F(WorkflowUpload, AnObjectTheStoreWillNotDeleteGoesWithTheLinesMark) {
  const struct {
    const char *mode, *data, *line, *process, *name, *type, *label;
    std::vector<std::string> removed_rows;
  } cases[] = {
      {"WORKFLOW", "!~WFProcessName~WFProcessTpl~CCName\n", "W-1~NoSuch~Hub-1\n", "W-1", "Hub-1",
       "CCObject", "CC", {"CCObject Hub-1 CC REMOVED -"}},
      {"WORKFLOW", "CREATE ITEMS = ON\n!~WFProcessName~WFProcessTpl~ItemID~RevID\n",
       "W-2~NoSuch~N-2~A\n", "W-2", "N-2", "Item", "Items", {"Item N-2 ITEM REMOVED -"}},
      /* the items code's process step, a mark of the line's work open */
      {"ITEMS",
       "CREATE ITEMS = ON\nUPDATE ITEMS = ON\n!~ItemID~RevID~WFProcessName~WFProcessTpl\n",
       "N-7~A~W-7~NoSuch\n", "W-7", "N-7", "Item", "Items", {"Item N-7 ITEM REMOVED -"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = std::string(c.data) + c.line;
    write("data.txt", data);
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=data.txt",
                  "VELMORA_FAIL_CALL='POM_delete_instances#1'"),
              0)
        << out << err;
    const std::string log = read("data.log");
    std::vector<std::string> broken =
        line_accounting_faults(c.mode, data, out, log, read("data.rep"), text_lines(c.line));
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    std::vector<std::string> removed;
    for (const std::string &row : result_rows(out))
      if (contains(row, "REMOVE")) removed.push_back(row);
    EXPECT_EQ(removed, c.removed_rows) << out;
    EXPECT_TRUE(contains(log, "Could not find Workflow Process Template 'NoSuch'!")) << log;
    EXPECT_FALSE(contains(log, "could not be removed")) << log;
    EXPECT_TRUE(contains(out, "\nFinished with [1] error(s)!\n")) << out;
    EXPECT_EQ(summary_row(out, c.label, "CREATED"),
              std::string(c.label) + " CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    read_store();
    EXPECT_TRUE(objects_named(c.name, c.type).empty());
    EXPECT_TRUE(jobs_named(c.process).jobs.empty());
    ITK_exit_module(TRUE);
    fresh_store();
  }
}

/* The object and creation rows of a line that repeats a process name sit
** one level under the process row, as on the name's first line; a process
** another user may not change costs one error for its lock and takes
** nothing of the line, which is repeated. */
TEST_F(WorkflowUpload, RepeatedNamesNestTheirRowsAndARefusedLockCountsOnce) {
  write("data.txt",
        "UPDATE WF PROCESS = ON\nWORKFLOW INITIATE PROCESS = OFF\n"
        "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFInitiate\n"
        "Later~Review~P-1~A~\n"
        "Later~Review~P-2~A~YES\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
  std::vector<std::string> levels;
  for (const std::string &row : result_rows(out, true))
    levels.push_back(row.substr(0, row.find_first_not_of('.')) +
                     row.substr(row.find_first_not_of('.'),
                                row.find(' ', row.find(' ') + 1) - row.find_first_not_of('.')));
  EXPECT_EQ(levels,
            (Labels{"Review Later", "..ItemRevision P-1", "..ItemRevision P-2", "..Review Later"}))
      << out;
  EXPECT_TRUE(contains(out, "(2) -> TARGET")) << out;

  write("alice.txt",
        "UPDATE WF PROCESS = ON\n!~WFProcessName~WFProcessTpl~ItemID~RevID\nLater~Review~P-3~A\n");
  ASSERT_EQ(run_as("alice", "-m=WORKFLOW -i=alice.txt"), 0) << out << err;
  EXPECT_TRUE(contains(out, "\nFinished with [1] error(s)!\n")) << out;
  const std::string log = read("alice.log");
  EXPECT_TRUE(contains(log, "Could not lock WF process 'Later'!")) << log;
  EXPECT_FALSE(contains(log, "EPM_add_attachments failed")) << log;
  EXPECT_EQ(read("alice.rep"), "!~WFProcessName~WFProcessTpl~ItemID~RevID\nLater~Review~P-3~A\n");
  read_store();
  EXPECT_EQ(jobs_named("Later").targets, (Labels{"P-1/A", "P-2/A"}));
}

/* A found process whose update fails (an owner that is no user yet) takes
** none of the line's objects, in the workflow mode and through the items
** code: the line is repeated and the process stays as it was. Fed back
** once the user exists, the line updates it and its object is attached
** once. */
TEST_F(WorkflowUpload, AFoundProcessWhoseUpdateFailsTakesNothing) {
  const struct {
    const char *mode, *options, *header, *line, *process, *owner;
  } cases[] = {
      {"WORKFLOW", "UPDATE WF PROCESS = ON\n",
       "!~WFProcessName~WFProcessTpl~WFProcessOwner~ItemID~RevID\n", "W-1~Review~carol~P-2~A",
       "W-1", "carol"},
      {"ITEMS", "UPDATE WF PROCESS = ON\nWORKFLOW TEMPLATE = Review\n",
       "!~ItemID~RevID~WFProcessName~WFProcessOwner\n", "P-2~A~W-2~dave", "W-2", "dave"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("seed.txt",
          std::string("!~WFProcessName~WFProcessTpl~ItemID~RevID\n") + c.process + "~Review~P-1~A\n");
    ASSERT_EQ(run("-m=WORKFLOW -i=seed.txt"), 0) << out << err;
    const std::string data = std::string(c.options) + c.header + c.line + "\n";
    write("data.txt", data);
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=data.txt"), 0) << out << err;
    std::vector<std::string> broken =
        line_accounting_faults(c.mode, data, out, read("data.log"), read("data.rep"), {c.line});
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_TRUE(contains(out, "WF UPDATE FAILED")) << out;
    EXPECT_FALSE(contains(out, "ATTACHED")) << out;
    read_store();
    EXPECT_EQ(jobs_named(c.process).targets, Labels{"P-1/A"});
    ITK_exit_module(TRUE);

    std::string output;
    ASSERT_EQ(run_command("VELMORA_STORE='" + store.path + "' VELMORA_PASSWORD='" +
                              store.password + "' '" + built_program("velmora/velmora_admin") +
                              "' add-user " + c.owner + " Engineering Designer",
                          &output, true),
              0)
        << output;
    write("again.txt", c.options + read("data.rep"));
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=again.txt"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    read_store();
    Jobs again = jobs_named(c.process);
    EXPECT_EQ(again.targets, (Labels{"P-1/A", "P-2/A"}));
    EXPECT_EQ(again.party, user_named(c.owner));
    ITK_exit_module(TRUE);
  }
}

/* A line repeating the name of the line before ends as it would alone on
** the store that line left: a process the line before could not update
** (another user's) is found and updated again, and fails again, instead of
** being taken as it stands; a description the process does not hold is
** given to it, on the workflow mode's lines and through the items code. */
TEST_F(WorkflowUpload, ALineRepeatingANameEndsAsItWouldAlone) {
  write("seed.txt", "!~WFProcessName~WFProcessTpl~ItemID~RevID\nW-6~Review~P-1~A\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=seed.txt"), 0) << out << err;
  const struct {
    const char *user, *mode, *options, *header, *lines, *repeated, *word;
    size_t words;
    const char *process, *desc;
    bool same; /* the items code's line shows the name repeated */
  } cases[] = {
      {"alice", "WORKFLOW", "UPDATE WF PROCESS = ON\n",
       "!~WFProcessName~WFProcessTpl~ItemID~RevID\n", "W-6~Review~P-2~A\nW-6~Review~~\n",
       "W-6~Review~P-2~A\nW-6~Review~~\n", "WF UPDATE FAILED", 2, "W-6", "", false},
      {"admin", "WORKFLOW", "UPDATE WF PROCESS = ON\n",
       "!~WFProcessName~WFProcessTpl~WFProcessDesc~ItemID~RevID\n",
       "W-1~Review~first~P-1~A\nW-1~Review~second~P-2~A\n", "", "WF UPDATED", 1, "W-1",
       "second", false},
      {"admin", "ITEMS", "UPDATE WF PROCESS = ON\nWORKFLOW TEMPLATE = Review\n",
       "!~ItemID~RevID~WFProcessName~WFProcessDesc\n", "P-1~A~W-2~first\nP-2~A~W-2~second\n", "",
       "WF UPDATED", 1, "W-2", "second", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lines);
    const std::string data = std::string(c.options) + c.header + c.lines;
    write("data.txt", data);
    ASSERT_EQ(run_as(c.user, std::string("-m=") + c.mode + " -i=data.txt"), 0) << out << err;
    std::vector<std::string> broken = line_accounting_faults(
        c.mode, data, out, read("data.log"), read("data.rep"), text_lines(c.repeated));
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_EQ(count_of(out, c.word), c.words) << out;
    EXPECT_EQ(contains(out, "SAME WF PROCESS"), c.same) << out;
    read_store();
    Jobs found = jobs_named(c.process);
    ASSERT_EQ(found.jobs.size(), 1u);
    EXPECT_EQ(text_value(found.jobs[0], "object_desc"), c.desc);
    ITK_exit_module(TRUE);
  }
}

/* A process found and left as it is (UPDATE WF PROCESS off) takes none of
** a line's details without a word: a description it does not hold is
** refused, an error naming the column, and the line is repeated; a cell it
** holds, or an empty one, asks for nothing. In both modes. */
TEST_F(WorkflowUpload, AProcessLeftAsItIsRefusesDetailsItDoesNotHold) {
  write("seed.txt",
        "!~WFProcessName~WFProcessTpl~WFProcessDesc~ItemID~RevID\nLeft~Review~old~P-1~A\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=seed.txt"), 0) << out << err;
  const char *wf_header = "!~WFProcessName~WFProcessTpl~WFProcessDesc~ItemID~RevID\n";
  const char *items_header = "WORKFLOW TEMPLATE = Review\n!~ItemID~RevID~WFProcessName~WFProcessDesc\n";
  const struct {
    const char *mode, *header, *line;
    bool refused;
  } cases[] = {
      {"WORKFLOW", wf_header, "Left~Review~new~P-1~A", true},
      {"WORKFLOW", wf_header, "Left~Review~old~P-1~A", false},
      {"WORKFLOW", wf_header, "Left~Review~~P-1~A", false},
      {"ITEMS", items_header, "P-1~A~Left~new", true},
      {"ITEMS", items_header, "P-1~A~Left~old", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string data = std::string(c.header) + c.line + "\n";
    write("data.txt", data);
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=data.txt"), 0) << out << err;
    std::vector<std::string> broken =
        line_accounting_faults(c.mode, data, out, read("data.log"), read("data.rep"),
                               c.refused ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_EQ(contains(out, "VALUES IGNORED (UPDATE WF PROCESS is OFF)"), c.refused) << out;
    EXPECT_EQ(contains(read("data.log"), "the values of WFProcessDesc are ignored"), c.refused);
    read_store();
    Jobs left = jobs_named("Left");
    ASSERT_EQ(left.jobs.size(), 1u);
    EXPECT_EQ(text_value(left.jobs[0], "object_desc"), "old");
    EXPECT_EQ(left.targets, Labels{"P-1/A"});
    ITK_exit_module(TRUE);
  }
}

/* Lines whose objects wait for a process that no line creates (no later
** "YES", initiation off for the whole file, or a template that fails on
** the initiating line) are not done: each gets a "WF PROCESS NOT CREATED"
** row headed by its own line number and an error naming that number, and
** goes to the repeat file as written; nothing is made. */
TEST_F(WorkflowUpload, LinesHeldForAProcessNeverCreatedFail) {
  const struct {
    const char *options, *lines, *repeated;
    int errors;
    std::vector<int> held; /* the held lines' numbers in the data file */
  } cases[] = {
      {"WORKFLOW INITIATE PROCESS = OFF\n", "Held~Review~P-1~A~\nHeld~Review~P-2~A~NO\n",
       "Held~Review~P-1~A~\nHeld~Review~P-2~A~NO\n", 2, {3, 4}},
      {"", "Held~Review~P-1~A~NO\nHeld~Review~P-2~A~NO\nOther~Review~P-3~A~\n",
       "Held~Review~P-1~A~NO\nHeld~Review~P-2~A~NO\n", 2, {2, 3}},
      /* the held line comes first in the repeat file, as in the data */
      {"", "Held~Nowhere~P-1~A~NO\nHeld~Nowhere~P-2~A~YES\n",
       "Held~Nowhere~P-1~A~NO\nHeld~Nowhere~P-2~A~YES\n", 2, {2}},
  };
  const std::string header = "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFInitiate\n";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lines);
    write("data.txt", c.options + header + c.lines);
    ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
    EXPECT_TRUE(contains(out, "\nFinished with [" + std::to_string(c.errors) + "] error(s)!\n"))
        << out;
    EXPECT_EQ(row_line_numbers(out, "WF PROCESS NOT CREATED"), c.held) << out;
    EXPECT_EQ(count_of(read("data.log"), "WF process 'Held' was not created"), c.held.size());
    EXPECT_EQ(read("data.rep"), header + c.repeated) << out;
    read_store();
    EXPECT_TRUE(jobs_named("Held").jobs.empty());
    ITK_exit_module(TRUE);
  }
}

/* A line held for a process that the next line's new name drops fails
** there, and the item it made goes; when the store refuses the delete, the
** item stays ("REMOVE Failed") and the failure is an error of the held line
** (its row, its line and repeat line in the log), never of the line being
** handled, which is done and not repeated. In both modes. */
TEST_F(WorkflowUpload, AHeldLineWhoseItemCannotBeRemovedKeepsTheError) {
  const struct {
    const char *mode, *options, *header, *held, *next;
    const char *held_process, *next_process, *kept_item, *attached;
  } cases[] = {
      {"ITEMS", "CREATE ITEMS = ON\n", "!~ItemID~RevID~WFProcessName~WFProcessTpl~WFInitiate\n",
       "T-1~A~Held~Review~NO", "T-2~A~Other~Review~YES", "Held", "Other", "T-1", "T-2/A"},
      {"WORKFLOW", "CREATE ITEMS = ON\n", "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFInitiate\n",
       "Kept~Review~W-1~A~NO", "Next~Review~W-2~A~YES", "Kept", "Next", "W-1", "W-2/A"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string data = std::string(c.options) + c.header + c.held + "\n" + c.next + "\n";
    write("data.txt", data);
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=data.txt",
                  "VELMORA_FAIL_CALL=POM_delete_instances"),
              0)
        << out << err;
    std::vector<std::string> broken =
        line_accounting_faults(c.mode, data, out, read("data.log"), read("data.rep"), {c.held});
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_EQ(row_line_numbers(out, "WF PROCESS NOT CREATED"), (std::vector<int>{3})) << out;
    EXPECT_EQ(row_line_numbers(out, "REMOVE Failed"), (std::vector<int>{3})) << out;
    EXPECT_FALSE(contains(out, "ITEM REMOVED")) << out;
    const std::string log = read("data.log");
    for (const std::string &error :
         {"[3, 2] WF process '" + std::string(c.held_process) + "' was not created",
          std::string("[3, 2] The new item could not be removed again!")})
      EXPECT_TRUE(contains(log, error)) << error << "\n" << log;
    EXPECT_FALSE(contains(log, "[4, ")) << log;
    EXPECT_TRUE(contains(out, "\nFinished with [2] error(s)!\n")) << out;
    EXPECT_EQ(read("data.rep"), std::string(c.header) + c.held + "\n");
    read_store();
    tag_t kept = NULLTAG;
    EXPECT_EQ(ITEM_find_item(c.kept_item, &kept), 0);
    EXPECT_NE(kept, NULLTAG);
    EXPECT_TRUE(jobs_named(c.held_process).jobs.empty());
    EXPECT_EQ(jobs_named(c.next_process).targets, (Labels{c.attached}));
    ITK_exit_module(TRUE);
  }
}

/* A line held for a process whose creation then fails goes with the item
** it made, and the line whose creation failed goes with the item it made.
** The repeat file fed back, with the template mended, makes one folder
** holding the held line's item and one process holding both lines'
** revisions. In both modes. */
TEST_F(WorkflowUpload, AHeldLineAndTheLineThatFailsItTakeTheirItems) {
  const struct {
    const char *mode, *header, *held, *next, *item, *next_item, *folder, *process;
  } cases[] = {
      {"ITEMS", "!~ItemID~RevID~Folder~WFProcessName~WFProcessTpl~WFInitiate\n",
       "T-1~A~Shelf~Held~Nowhere~NO", "T-2~A~~Held~Nowhere~YES", "T-1", "T-2", "Shelf",
       "Held"},
      {"WORKFLOW", "!~WFProcessName~WFProcessTpl~ItemID~RevID~Folder~WFInitiate\n",
       "Kept~Nowhere~W-1~A~Bin~NO", "Kept~Nowhere~W-2~A~~YES", "W-1", "W-2", "Bin", "Kept"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string options = "CREATE ITEMS = ON\n";
    const std::string lines = std::string(c.held) + "\n" + c.next + "\n";
    write("data.txt", options + c.header + lines);
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=data.txt"), 0) << out << err;
    std::vector<std::string> broken = line_accounting_faults(
        c.mode, options + c.header + lines, out, read("data.log"), read("data.rep"),
        text_lines(lines));
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_EQ(read("data.rep"), c.header + lines);
    read_store();
    for (const char *id : {c.item, c.next_item}) {
      tag_t made = NULLTAG;
      EXPECT_EQ(ITEM_find_item(id, &made), 0);
      EXPECT_EQ(made, NULLTAG) << id;
    }
    ITK_exit_module(TRUE);

    std::string repeated = read("data.rep");
    for (size_t at = repeated.find("Nowhere"); at != std::string::npos;
         at = repeated.find("Nowhere"))
      repeated.replace(at, 7, "Review");
    write("again.txt", options + repeated);
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=again.txt"), 0) << out << err;
    EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
    read_store();
    std::vector<tag_t> folders = objects_named(c.folder, "Folder");
    ASSERT_EQ(folders.size(), 1u);
    tag_t item = NULLTAG;
    ASSERT_EQ(ITEM_find_item(c.item, &item), 0);
    EXPECT_EQ(tag_values(folders[0], "contents"), std::vector<tag_t>{item});
    Jobs made = jobs_named(c.process);
    ASSERT_EQ(made.jobs.size(), 1u);
    EXPECT_EQ(made.targets, (Labels{std::string(c.item) + "/A", std::string(c.next_item) + "/A"}));
    ITK_exit_module(TRUE);
  }
}

/* A process whose creation failed takes the objects collected for it
** (those of its failed lines) nowhere: a later line of the same name makes
** a process of its own objects only, in the workflow mode and through the
** items code alike. */
TEST_F(WorkflowUpload, AFailedCreationLeavesItsObjectsOutOfTheNextTry) {
  const struct {
    const char *mode, *data, *repeated, *process;
    Labels targets;
  } cases[] = {
      {"WORKFLOW",
       "!~WFProcessName~WFProcessTpl~ItemID~RevID\nX1~Nowhere~P-1~A\nX1~Review~P-2~A\n",
       "X1~Nowhere~P-1~A\n", "X1", Labels{"P-2/A"}},
      {"WORKFLOW",
       "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFInitiate\n"
       "X2~Review~P-1~A~NO\nX2~Nowhere~P-2~A~YES\nX2~Review~P-3~A~YES\n",
       "X2~Nowhere~P-2~A~YES\nX2~Review~P-1~A~NO\n", "X2", Labels{"P-3/A"}},
      {"ITEMS",
       "UPDATE WF PROCESS = ON\n!~ItemID~RevID~WFProcessName~WFProcessTpl\n"
       "P-1~A~X3~Nowhere\nP-2~A~X3~Review\n",
       "P-1~A~X3~Nowhere\n", "X3", Labels{"P-2/A"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.data);
    write("data.txt", c.data);
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=data.txt"), 0) << out << err;
    std::vector<std::string> broken = line_accounting_faults(
        c.mode, c.data, out, read("data.log"), read("data.rep"), text_lines(c.repeated));
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_TRUE(contains(out, "WFProcess        ATTACHMENTS      - Successfully: [1]")) << out;
    read_store();
    Jobs found = jobs_named(c.process);
    ASSERT_EQ(found.jobs.size(), 1u);
    EXPECT_EQ(found.targets, c.targets);
    ITK_exit_module(TRUE);
  }
}

/* A stop of the run (here: a contents path while no top folder is set)
** does not lose the lines held for a process still to be created: before
** the run ends, each fails as at the end of the input, with its row under
** its own line number, its error and its repeat line. */
TEST_F(WorkflowUpload, AStopEndsTheLinesHeldForAProcess) {
  const std::string header = "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFInitiate~FolderContents\n";
  write("data.txt", header +
                        "Held~Review~P-1~A~NO~\n"
                        "Held~Review~P-2~A~NO~\n"
                        "Held~Review~~~~Parts/Bins\n"
                        "Held~Review~P-3~A~YES~\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 2) << out << err;
  EXPECT_TRUE(contains(out, "FATAL ERROR: Could not find/create the Top Folder")) << out;
  EXPECT_EQ(row_line_numbers(out, "WF PROCESS NOT CREATED"), (std::vector<int>{2, 3})) << out;
  const std::string log = read("data.log");
  for (const char *error : {"[2, 2] WF process 'Held' was not created",
                            "[3, 3] WF process 'Held' was not created"})
    EXPECT_TRUE(contains(log, error)) << error << "\n" << log;
  const std::string held = header + "Held~Review~P-1~A~NO~\nHeld~Review~P-2~A~NO~\n";
  EXPECT_EQ(read("data.rep").substr(0, held.size()), held);
  read_store();
  EXPECT_TRUE(jobs_named("Held").jobs.empty());
}

/* A line held for a process fails on the next line, whose new process
** name drops it; when the store then refuses that next line's changes,
** its output goes, the held line's failure row and repeat copy with it,
** and the delete of the held line's item is undone. The held line, stored
** before, still fails at the stop, once: its own row, error and repeat
** copy, before those of the line not stored as in the input, its item in
** the store, and no row saying the item went. So also when the store
** gives no batch and each line commits alone. */
TEST_F(WorkflowUpload, AHeldLineDroppedByALineNotStoredStillFails) {
  const struct {
    const char *fail_calls, *held_id, *next_id;
  } cases[] = {{"VELMORA_end_line#2", "T-1", "T-2"},
               {"VELMORA_end_line#2,VELMORA_begin_batch", "U-1", "U-2"}};
  const std::string header = "!~ItemID~RevID~WFProcessName~WFProcessTpl~WFInitiate\n";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fail_calls);
    const std::string held = std::string(c.held_id) + "~A~Held~Review~NO";
    const std::string next = std::string(c.next_id) + "~A~Other~Review~YES";
    write("data.txt", header + held + "\n" + next + "\n");
    ASSERT_EQ(run("-m=ITEMS -i=data.txt", std::string("VELMORA_FAIL_CALL='") + c.fail_calls + "'"),
              2)
        << out << err;
    EXPECT_EQ(row_line_numbers(out, "WF PROCESS NOT CREATED"), (std::vector<int>{2})) << out;
    EXPECT_EQ(row_line_numbers(out, "NOT STORED"), (std::vector<int>{3})) << out;
    EXPECT_FALSE(contains(out, "REMOVE")) << out;
    const std::string log = read("data.log");
    EXPECT_TRUE(contains(log, "[2, 2] WF process 'Held' was not created")) << log;
    EXPECT_EQ(count_of(log, "WF process 'Held' was not created"), 1u) << log;
    EXPECT_FALSE(contains(log, "REMOVE")) << log;
    EXPECT_EQ(read("data.rep"), header + held + "\n" + next + "\n");
    read_store();
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_find_item(c.held_id, &item), 0);
    EXPECT_NE(item, NULLTAG);
    item = NULLTAG;
    EXPECT_EQ(ITEM_find_item(c.next_id, &item), 0);
    EXPECT_EQ(item, NULLTAG);
    EXPECT_TRUE(jobs_named("Held").jobs.empty());
    EXPECT_TRUE(jobs_named("Other").jobs.empty());
    ITK_exit_module(TRUE);
  }
}

/* The items code's processes, and a stop by a store that fills up: the
** lines held in batches already stored fail with their own rows, errors
** and repeat lines; those of the batch that could not be stored say "NOT
** STORED" only, with no earlier row of success. Every data line is in the
** repeat file exactly once. The stored lines' items stay after the stop,
** and no row or log says they went. */
TEST_F(WorkflowUpload, AFullStoreEndsTheLinesHeldForAProcessOnce) {
  const int kLines = 200;
  std::string data = "!~ItemID~RevID~WFProcessName~WFProcessTpl~WFInitiate\n";
  std::vector<std::string> lines;
  for (int i = 1; i <= kLines; i++) lines.push_back("H-" + std::to_string(i) + "~A~Held~Review~NO");
  for (const std::string &line : lines) data += line + "\n";
  write("data.txt", data);
  /* room for about 150 more items (512-byte blocks): the first batch is stored */
  struct stat st;
  ASSERT_EQ(stat(store.path.c_str(), &st), 0);
  const std::string limit = std::to_string((st.st_size + 150 * 1800) / 512);
  EXPECT_EQ(run("-i=data.txt", "sh -c 'trap \"\" XFSZ; ulimit -f " + limit + "; exec \"$0\" \"$@\"'"),
            2)
      << out << err;
  read_store();
  std::vector<int> stored; /* line numbers of the items the store holds */
  for (int i = 1; i <= kLines; i++) {
    tag_t item = NULLTAG;
    ASSERT_EQ(ITEM_find_item(("H-" + std::to_string(i)).c_str(), &item), 0);
    if (item != NULLTAG) stored.push_back(i + 1);
  }
  ASSERT_GT(stored.size(), 0u) << "no batch was stored: the store filled up too early\n" << out;
  ASSERT_LT(stored.size(), (size_t)kLines) << "the store did not fill up";
  EXPECT_EQ(row_line_numbers(out, "WF PROCESS NOT CREATED"), stored) << out;
  EXPECT_EQ(row_line_numbers(out, "ITEM CREATED"), stored) << out;
  EXPECT_TRUE(contains(out, "NOT STORED")) << out;
  const std::string log = read("data.log");
  for (const char *word : {"REMOVED", "REMOVE Failed", "could not be removed"}) {
    EXPECT_FALSE(contains(out, word)) << word << "\n" << out;
    EXPECT_FALSE(contains(log, word)) << word << "\n" << log;
  }
  /* in the order of the input: the stored lines that failed at the stop
  ** before those that were not stored */
  std::vector<std::string> repeated = text_lines(read("data.rep"));
  ASSERT_FALSE(repeated.empty()) << out;
  EXPECT_EQ(std::vector<std::string>(repeated.begin() + 1, repeated.end()), lines);
  EXPECT_TRUE(jobs_named("Held").jobs.empty());
}

/* A line that fails in its item step (here an owner that is no user)
** gives a process still to be created nothing: its object waits in no
** list, the process is not created on it when it says YES, and the
** process a later line creates holds the other lines' objects only. A
** process that exists and may be updated takes none of its objects. The
** repeat file fed back, the owner mended, gives the one process with
** every object. In both modes. */
TEST_F(WorkflowUpload, AFailedLineGivesAPendingProcessNothing) {
  const struct {
    const char *mode, *options, *header, *lines, *repeated, *process;
    Labels first, fed_back;
  } cases[] = {
      {"WORKFLOW", "UPDATE ITEMS = ON\n",
       "!~WFProcessName~WFProcessTpl~ItemID~RevID~Owner~WFInitiate\n",
       "Held~Review~P-1~A~~NO\nHeld~Review~P-2~A~nobody~NO\nHeld~Review~P-3~A~~YES\n",
       "Held~Review~P-2~A~nobody~NO\n", "Held", Labels{"P-1/A", "P-3/A"},
       Labels{"P-1/A", "P-2/A", "P-3/A"}},
      {"WORKFLOW", "UPDATE ITEMS = ON\n",
       "!~WFProcessName~WFProcessTpl~ItemID~RevID~Owner~WFInitiate\n",
       "Kept~Review~P-1~A~~NO\nKept~Review~P-2~A~nobody~YES\n",
       "Kept~Review~P-1~A~~NO\nKept~Review~P-2~A~nobody~YES\n", "Kept", Labels{},
       Labels{"P-1/A", "P-2/A"}},
      {"ITEMS", "UPDATE ITEMS = ON\nWORKFLOW TEMPLATE = Review\n",
       "!~ItemID~RevID~Owner~WFProcessName~WFInitiate\n",
       "P-1~A~~Items~NO\nP-2~A~nobody~Items~NO\nP-3~A~~Items~YES\n", "P-2~A~nobody~Items~NO\n",
       "Items", Labels{"P-1/A", "P-3/A"}, Labels{"P-1/A", "P-2/A", "P-3/A"}},
      /* a process made by an earlier line and found again, which may be
      ** updated, takes nothing of the failed line either */
      {"ITEMS", "UPDATE ITEMS = ON\nUPDATE WF PROCESS = ON\nWORKFLOW TEMPLATE = Review\n",
       "!~ItemID~RevID~Owner~WFProcessName~WFInitiate\n",
       "P-1~A~~Ex~\nP-3~A~~Other~\nP-2~A~nobody~Ex~\n", "P-2~A~nobody~Ex~\n", "Ex",
       Labels{"P-1/A"}, Labels{"P-1/A", "P-2/A"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.mode) + ": " + c.lines);
    const std::string data = std::string(c.options) + c.header + c.lines;
    write("data.txt", data);
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=data.txt"), 0) << out << err;
    std::vector<std::string> broken = line_accounting_faults(
        c.mode, data, out, read("data.log"), read("data.rep"), text_lines(c.repeated));
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_EQ(read("data.rep"), c.header + std::string(c.repeated)) << out;
    read_store();
    Jobs made = jobs_named(c.process);
    EXPECT_EQ(made.jobs.size(), c.first.empty() ? 0u : 1u) << out;
    EXPECT_EQ(made.targets, c.first) << out;
    ITK_exit_module(TRUE);

    /* fed back with the owner mended; a process the first run made takes
    ** the failed lines' objects as an update */
    std::string repeated = read("data.rep");
    for (size_t at = repeated.find("~nobody~"); at != std::string::npos;
         at = repeated.find("~nobody~"))
      repeated.replace(at, 8, "~~");
    write("again.txt", c.options + std::string("UPDATE WF PROCESS = ON\n") + repeated);
    ASSERT_EQ(run(std::string("-m=") + c.mode + " -i=again.txt"), 0) << out << err;
    EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
    read_store();
    made = jobs_named(c.process);
    ASSERT_EQ(made.jobs.size(), 1u) << out;
    Labels targets = made.targets;
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, c.fed_back) << out;
    ITK_exit_module(TRUE);
  }
}

/* A found item or revision that the line leaves as it is (UPDATE ITEMS
** and UPDATE REVS off) takes none of the line's values: a Name, I: or R:
** cell it does not hold refuses the line with an error naming the column,
** before anything of the line is made, and the line gives no process
** anything (one still to be made, or one found that may be updated); an
** empty cell, or one the object holds, asks for nothing. Fed back with the
** updates on, every line is done and each process holds each object once. */
TEST_F(WorkflowUpload, AnItemLeftAsItIsRefusesLineValuesItDoesNotHold) {
  write("seed.txt", "!~WFProcessName~WFProcessTpl~ItemID~RevID\nOpen~Review~P-1~A\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=seed.txt"), 0) << out << err;
  write("names.txt", "UPDATE ITEMS = ON\nUPDATE REVS = ON\n!~ItemID~RevID~Name\nP-2~A~Good\n");
  ASSERT_EQ(run("-i=names.txt"), 0) << out << err;
  ASSERT_EQ(read("names.rep"), "") << out;
  const std::string header =
      "!~WFProcessName~WFProcessTpl~ItemID~RevID~Name~I:object_desc~R:object_desc~WFInitiate\n";
  const struct {
    const char *options, *lines, *repeated, *column, *value, *option, *process;
    Labels first, fed_back;
  } cases[] = {
      /* a line held for a process still to be made */
      {"", "Held~Review~P-1~A~~~~NO\nHeld~Review~P-2~A~Bad~~~NO\nHeld~Review~P-3~A~~~~YES\n",
       "Held~Review~P-2~A~Bad~~~NO\n", "Name", "Bad", "UPDATE REVS", "Held",
       Labels{"P-1/A", "P-3/A"}, Labels{"P-1/A", "P-2/A", "P-3/A"}},
      /* the line that would make its process */
      {"", "Solo~Review~P-2~A~~new~~YES\n", "Solo~Review~P-2~A~~new~~YES\n", "I:object_desc",
       "new", "UPDATE ITEMS", "Solo", Labels{}, Labels{"P-2/A"}},
      /* a process found that the line may update */
      {"UPDATE WF PROCESS = ON\n", "Open~Review~P-2~A~~~new~\n", "Open~Review~P-2~A~~~new~\n",
       "R:object_desc", "new", "UPDATE REVS", "Open", Labels{"P-1/A"}, Labels{"P-1/A", "P-2/A"}},
      /* a Name the item and revision hold, and empty cells */
      {"", "Fine~Review~P-2~A~Good~~~YES\n", "", nullptr, nullptr, nullptr, "Fine", Labels{"P-2/A"},
       Labels{}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lines);
    const std::string data = std::string(c.options) + header + c.lines;
    write("data.txt", data);
    ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
    std::vector<std::string> broken = line_accounting_faults(
        "WORKFLOW", data, out, read("data.log"), read("data.rep"), text_lines(c.repeated));
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_EQ(read("data.rep"), c.repeated[0] != '\0' ? header + c.repeated : "") << out;
    if (c.column != nullptr) {
      EXPECT_TRUE(contains(out, "VALUES IGNORED (" + std::string(c.option) + " is OFF)")) << out;
      EXPECT_TRUE(contains(read("data.log"), "the values of " + std::string(c.column) +
                                                 " are ignored!"))
          << read("data.log");
    }
    read_store();
    Jobs made = jobs_named(c.process);
    EXPECT_EQ(made.jobs.size(), c.first.empty() ? 0u : 1u) << out;
    EXPECT_EQ(made.targets, c.first) << out;
    /* the value a refused column asks for, as the item or revision holds it */
    auto held_value = [&c]() {
      tag_t item = item_of_id("P-2");
      std::string column = c.column;
      if (column == "Name") return text_value(item, "object_name");
      return text_value(column == "I:object_desc" ? item : latest_rev_of(item), "object_desc");
    };
    EXPECT_EQ(text_value(item_of_id("P-2"), "object_name"), "Good");
    if (c.column != nullptr) {
      EXPECT_NE(held_value(), c.value);
    }
    ITK_exit_module(TRUE);
    if (c.column == nullptr) continue;

    write("again.txt", "UPDATE ITEMS = ON\nUPDATE REVS = ON\nUPDATE WF PROCESS = ON\n" +
                           read("data.rep"));
    ASSERT_EQ(run("-m=WORKFLOW -i=again.txt"), 0) << out << err;
    EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
    read_store();
    made = jobs_named(c.process);
    ASSERT_EQ(made.jobs.size(), 1u) << out;
    Labels targets = made.targets;
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, c.fed_back) << out;
    EXPECT_EQ(held_value(), c.value);
    ITK_exit_module(TRUE);
    /* the next case starts from the name of the seed */
    write("reset.txt", "UPDATE ITEMS = ON\nUPDATE REVS = ON\n!~ItemID~RevID~Name\nP-2~A~Good\n");
    ASSERT_EQ(run("-i=reset.txt"), 0) << out << err;
  }
}

/* The repeat file keeps the order of the input also when a line held for
** a process fails after later lines did: the copy of every line that fails
** while an earlier held line waits is written once that line has settled,
** and the errors in the log name each line's place in the repeat file. Fed
** back, the held line still comes before the line that creates its process. */
TEST_F(WorkflowUpload, TheRepeatFileKeepsTheOrderOfHeldLines) {
  const std::string header = "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFInitiate\n";
  /* a line refused before it is read into fields */
  const std::string over_long = "Late~Review~" + std::string(20000, 'x') + "~A~NO\n";
  const struct {
    std::string lines, repeated;
    std::vector<std::string> errors; /* "[line, repeat line] text" in the log */
  } cases[] = {
      /* an over-long line after a held line: its copy waits too, whether
      ** the creation fails or the next name drops the held line */
      {"Late~Review~P-1~A~NO\n" + over_long + "Late~Nowhere~P-2~A~YES\n",
       "Late~Review~P-1~A~NO\n" + over_long + "Late~Nowhere~P-2~A~YES\n",
       {"[2, 2] WF process 'Late' was not created", "[3, 3] Line longer than",
        "[4, 4] Could not find Workflow Process"}},
      {"Late~Review~P-1~A~NO\n" + over_long + "Other~Review~P-2~A~YES\n",
       "Late~Review~P-1~A~NO\n" + over_long,
       {"[2, 2] WF process 'Late' was not created", "[3, 3] Line longer than"}},
      /* the held line fails when the next name drops it */
      {"Held~Review~P-1~A~NO\nHeld~Review~NOPE~A~NO\nOther~Review~P-2~A~YES\n",
       "Held~Review~P-1~A~NO\nHeld~Review~NOPE~A~NO\n",
       {"[2, 2] WF process 'Held' was not created", "[3, 3] The line names no object"}},
      /* two held lines, a failed one between them, and a template that fails */
      {"Late~Review~P-1~A~NO\nLate~Review~NOPE~A~NO\nLate~Review~P-2~A~NO\n"
       "Late~Nowhere~P-3~A~YES\n",
       "Late~Review~P-1~A~NO\nLate~Review~NOPE~A~NO\nLate~Review~P-2~A~NO\n"
       "Late~Nowhere~P-3~A~YES\n",
       {"[2, 2] WF process 'Late' was not created", "[3, 3] The line names no object",
        "[4, 4] WF process 'Late' was not created", "[5, 5] Could not find Workflow Process"}},
      /* held to the end of the input */
      {"Last~Review~P-1~A~NO\nLast~Review~NOPE~A~NO\n",
       "Last~Review~P-1~A~NO\nLast~Review~NOPE~A~NO\n",
       {"[2, 2] WF process 'Last' was not created", "[3, 3] The line names no object"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lines.substr(0, 120));
    const std::string data = header + c.lines;
    write("data.txt", data);
    ASSERT_EQ(run("-m=WORKFLOW -i=data.txt"), 0) << out << err;
    std::vector<std::string> broken = line_accounting_faults(
        "WORKFLOW", data, out, read("data.log"), read("data.rep"), text_lines(c.repeated));
    EXPECT_TRUE(broken.empty()) << joined(broken) << out;
    EXPECT_EQ(read("data.rep"), header + c.repeated) << out;
    const std::string log = read("data.log");
    for (const std::string &error : c.errors) EXPECT_TRUE(contains(log, error)) << error << log;
    EXPECT_TRUE(contains(out, "[" + std::to_string(text_lines(c.repeated).size()) +
                                  "] lines written to repeat file"))
        << out;
  }
}

/* Items mode: a line makes its item and waits for its process; a later
** line finds that item and gives it to another process, which drops the
** waiting line. The dropped line fails with its error and one repeat copy,
** and leaves the item it made to the later line's process, which holds it:
** no removal is tried, no second error. */
TEST_F(WorkflowUpload, ADroppedLineLeavesItsItemToTheProcessOfTheLineThatDroppedIt) {
  const std::string header = "!~ItemID~RevID~WFProcessName~WFProcessTpl~WFInitiate\n";
  const std::string held = "P-9~A~W-5~Review~NO\n";
  write("data.txt", "CREATE ITEMS = ON\n" + header + held + "P-1~A~~~\nP-9~A~W-6~Review~YES\n");
  ASSERT_EQ(run("-i=data.txt"), 0) << out << err;
  const std::vector<std::string> rows = result_rows(out);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Review W-5 WF PROCESS NOT CREATED - (Errno 1)"),
            1)
      << out;
  EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
  const std::string log = read("data.log");
  EXPECT_EQ(count_of(log, "ERROR ("), 1u) << log;
  EXPECT_EQ(count_of(log, "[3, 2] WF process 'W-5' was not created"), 1u) << log;
  EXPECT_EQ(read("data.rep"), header + held) << out;
  EXPECT_EQ(summary_row(out, "Items", "CREATED"),
            "Items CREATED - Successfully: [1], Failed: [0], Errors: [0]")
      << out;
  read_store();
  EXPECT_NE(item_of_id("P-9"), NULLTAG);
  EXPECT_EQ(jobs_named("W-6").targets, (Labels{"P-9/A"}));
  EXPECT_EQ(jobs_named("W-5").jobs.size(), 0u);
}

/* A process found, or held from an earlier line, takes no line whose
** WFProcessTpl names another template than the one it was made from: the
** line is an error naming the column and is repeated, the process gets
** nothing of it, and the row shows the process's own template. A line of
** the process's template, or with no template, is done. */
TEST_F(WorkflowUpload, AProcessOfAnotherTemplateTakesNothingOfTheLine) {
  write("seed.txt", "!~WFProcessName~WFProcessTpl~ItemID~RevID\nP1~Review~P-1~A\n");
  ASSERT_EQ(run("-m=WORKFLOW -i=seed.txt"), 0) << out << err;
  const char *wf_header = "!~WFProcessName~WFProcessTpl~ItemID~RevID\n";
  const char *items_header = "!~ItemID~RevID~WFProcessName~WFProcessTpl\n";
  const char *update = "UPDATE WF PROCESS = ON\n";
  const struct {
    const char *mode, *options, *header, *lines, *repeated;
    Labels targets;
  } cases[] = {
      /* found by the search */
      {"WORKFLOW", "", wf_header, "P1~Quick Release~~\n", "P1~Quick Release~~\n", {"P-1/A"}},
      {"WORKFLOW", update, wf_header, "P1~Quick Release~P-2~A\n", "P1~Quick Release~P-2~A\n",
       {"P-1/A"}},
      {"ITEMS", "", items_header, "P-3~A~P1~Quick Release\n", "P-3~A~P1~Quick Release\n",
       {"P-1/A"}},
      {"ITEMS", update, items_header, "P-3~A~P1~Quick Release\n", "P-3~A~P1~Quick Release\n",
       {"P-1/A"}},
      /* held from an earlier line of the file */
      {"WORKFLOW", "", wf_header, "P1~Review~~\nP1~Quick Release~~\n", "P1~Quick Release~~\n",
       {"P-1/A"}},
      {"WORKFLOW", update, wf_header, "P1~Review~P-1~A\nP1~Quick Release~P-2~A\n",
       "P1~Quick Release~P-2~A\n", {"P-1/A"}},
      {"ITEMS", update, items_header, "P-1~A~P1~Review\nP-3~A~P1~Quick Release\n",
       "P-3~A~P1~Quick Release\n", {"P-1/A"}},
      /* the process's own template, or none */
      {"WORKFLOW", update, wf_header, "P1~Review~P-2~A\nP1~~P-3~A\n", "",
       {"P-1/A", "P-2/A", "P-3/A"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.options + c.lines);
    run_accounted(c.mode, std::string(c.options) + c.header + c.lines, c.repeated);
    const bool refused = c.repeated[0] != '\0';
    EXPECT_EQ(read("data.rep"), refused ? c.header + std::string(c.repeated) : "") << out;
    EXPECT_EQ(contains(out, "VALUES IGNORED (WF PROCESS FOUND)"), refused) << out;
    EXPECT_EQ(contains(read("data.log"), "[Review]: the value of WFProcessTpl is ignored!"),
              refused)
        << read("data.log");
    /* no row shows the process as one of the template it is not of */
    EXPECT_FALSE(contains(out, "Quick Release")) << out;
    EXPECT_EQ(contains(out, "\nFinished Successfully.\n"), !refused) << out;
    read_store();
    Jobs p1 = jobs_named("P1");
    ASSERT_EQ(p1.jobs.size(), 1u) << out;
    Labels targets = p1.targets;
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, c.targets) << out;
    ITK_exit_module(TRUE);
  }
}

/* A line's objects come from its CCName, ItemID or FolderContents cell.
** Where the header has none of these columns no line attaches anything: a
** process is made empty, and the columns that only go to an attached
** object (the attach type and object, an item's values, RevID, the item
** step's project and type, the folder cells of a new item, a context's
** own columns) are never taken. The header stops the run with exit code 2,
** naming the first, all of them and the mode, before any process is made.
** A context's columns stop a run without a CCName column whatever its
** other sources; a header with a source column goes on. */
TEST_F(WorkflowUpload, ColumnsOfNoSourceInTheHeaderStopTheRun) {
  const char kNoSource[] = "the header has no ItemID, CCName or FolderContents column: no line "
                           "names an object to attach to its process";
  const char kNoContext[] = "the header has no CCName column: no line attaches a collaboration "
                            "context";
  const struct {
    const char *options, *columns, *cells;
    const char *first, *why, *named; /* first null: the run goes on */
  } cases[] = {
      {"", "WFAttachType~WFAttachObject", "REFERENCE~ITEM", "'WFAttachType' at position 3",
       kNoSource, "WFAttachType, WFAttachObject"},
      {"", "Name~I:object_desc~RevID", "nm~d~A", "'Name' at position 3", kNoSource,
       "Name, I:object_desc, RevID"},
      {"", "ItemType~ProjID", "Item~PR-1", "'ItemType' at position 3", kNoSource,
       "ItemType, ProjID"},
      {"TOP FOLDER = Imports\n", "Folder~FolderDesc", "FX~x", "'Folder' at position 3", kNoSource,
       "Folder, FolderDesc"},
      {"", "CCDesc~CCType", "about~CCObject", "'CCDesc' at position 3", kNoContext,
       "CCDesc, CCType"},
      {"", "ItemID~CCRevRule", "P-1~Latest", "'CCRevRule' at position 4", kNoContext,
       "CCRevRule"},
      /* a source column: its lines may attach, and a plain header makes
      ** its process empty */
      {"", "ItemID~RevID~WFAttachType", "P-1~A~REFERENCE", nullptr, nullptr, nullptr},
      {"", "", "", nullptr, nullptr, nullptr},
  };
  int made = 0;
  for (const auto &c : cases) {
    const std::string name = "Lone review " + std::to_string(++made);
    const std::string columns = c.columns[0] != '\0' ? std::string("~") + c.columns : "";
    const std::string cells = c.cells[0] != '\0' ? std::string("~") + c.cells : "";
    const std::string data = std::string(c.options) + "!~WFProcessName~WFProcessTpl" + columns +
                             "\n" + name + "~Review" + cells + "\n";
    SCOPED_TRACE(data);
    write("data.txt", data);
    const int code = run("-m=WORKFLOW -i=data.txt");
    read_store();
    if (c.first == nullptr) {
      EXPECT_EQ(code, 0) << out << err;
      EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
      EXPECT_EQ(read("data.rep"), "") << out;
      EXPECT_EQ(jobs_named(name.c_str()).jobs.size(), 1u);
    } else {
      EXPECT_EQ(code, 2) << out << err;
      EXPECT_TRUE(contains(out, std::string("The column ") + c.first +
                                    " is not used in the WORKFLOW mode: its values would be "
                                    "ignored (" +
                                    c.why + ", so the values of " + c.named +
                                    " are never taken)"))
          << out;
      EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
      EXPECT_TRUE(jobs_named(name.c_str()).jobs.empty());
    }
    ITK_exit_module(TRUE);
  }
  read_store();
  EXPECT_TRUE(objects_named("FX", "Folder").empty());
}

/* A process's own colon columns (WFPROC:, its class) are details of the
** process like its description: a process found and left as it is
** (UPDATE WF PROCESS off) refuses a value it does not hold, naming the
** column, and the line is repeated; a held value or an empty cell asks for
** nothing. A line repeating the name of a process a line before made, with
** UPDATE WF PROCESS on, updates it with a value it does not hold, as the
** line alone would after finding it. */
TEST_F(WorkflowUpload, AProcessTakesItsColonValuesAsItsOtherDetails) {
  const std::string header = "!~WFProcessName~WFProcessTpl~ItemID~RevID~WFPROC:object_desc\n";
  run_accounted("WORKFLOW", header + "Kept~Review~P-1~A~old\n", "");
  const struct {
    const char *options, *column, *lines, *repeated, *desc;
  } cases[] = {
      {"", "WFPROC:object_desc", "Kept~Review~P-1~A~new\n", "Kept~Review~P-1~A~new\n", "old"},
      {"", "Job:object_desc", "Kept~Review~P-1~A~new\n", "Kept~Review~P-1~A~new\n", "old"},
      {"", "WFPROC:object_desc", "Kept~Review~P-1~A~old\nKept~Review~P-1~A~\n", "", "old"},
      {"UPDATE WF PROCESS = ON\n", "WFPROC:object_desc",
       "Twice~Review~P-2~A~one\nTwice~Review~P-3~A~two\n", "", "two"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.lines);
    const std::string data = std::string(c.options) +
                             "!~WFProcessName~WFProcessTpl~ItemID~RevID~" + c.column + "\n" +
                             c.lines;
    run_accounted("WORKFLOW", data, c.repeated);
    EXPECT_EQ(contains(read("data.log"), std::string("the values of ") + c.column +
                                             " are ignored"),
              c.repeated[0] != '\0')
        << read("data.log");
    read_store();
    const std::string name = std::string(c.lines).substr(0, std::string(c.lines).find('~'));
    Jobs found = jobs_named(name.c_str());
    ASSERT_EQ(found.jobs.size(), 1u);
    EXPECT_EQ(text_value(found.jobs[0], "object_desc"), c.desc);
    ITK_exit_module(TRUE);
  }
}
