/* The activities of the MFG mode end to end: activities found, created and
** placed under their operation revision's root activity or updated, their
** flow predecessors, the repeat of a line's key, the lines the step turns
** away, their rows one level below the operation, the summary and what the
** store holds afterwards. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfg_store.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora/item.h"
#include "velmora/me.h"
#include "velmora/mem.h"
#include "velmora/wsom.h"
#include "velmora_fixture.h"

using namespace qor_test;

namespace {

// Runs the uploader in MFG mode on small text files and compares what it printed, its repeat file
// and its log with expected text, then looks into the store to see that the objects agree. A run
// leaves its output in the fixture's out and err, which rows() and the summary checks read, so
// they belong before the next run. The store helpers are used after read_store(), and
// ITK_exit_module ends that session before a further run is started. Operation ids keep the table
// cases apart, since they share one store.
class MfgActivities : public UploadRun {
 protected:
  // The tests expect 0 here even for files whose lines fail; a refused line shows in the rows, the
  // .rep file and the .log file, both named after the stem of the input file.
  int run_mfg(const std::string &file) { return run("-i=" + file + " -m=MFG -bf=parent_child"); }
  std::vector<std::string> rows() const { return result_rows(out, true); }

  // The names keep the order of the list, so the expected vectors check order as well as presence.
  // For an operation that was removed again the cases expect an empty list from it.
  static std::vector<std::string> children_of(const char *op_id) {
    return listed_names(operation_root_activity(op_id), ME_activity_list_activity_children);
  }
  // The start value -1.0 matches no time used here, so a failed read cannot pass for an expected
  // one. EXPECT is used because ASSERT needs a function returning void.
  static double time_of(tag_t activity) {
    double time = -1.0;
    EXPECT_EQ(AOM_ask_value_double(activity, "time", &time), 0);
    return time;
  }
  static std::string desc_of(tag_t activity) { return property_text(activity, "object_desc"); }
};

// Repeat files start with this same header line, without the option lines that preceded it, so the
// tests build the expected text by putting it before the refused lines.
const char kFlowHeader[] = "!~OpID~OpRevID~ActName~ActDesc~ActTime~ActPreds\n";
// Each predecessor is made by the line above, and the order matters because an unknown predecessor
// fails its line. The empty last field of Cut means it has none.
const char kFlowLines[] =
    "OP-1~A~Cut~Cutting~1.5~\n"
    "OP-1~A~Deburr~Deburring~2~Cut\n"
    "OP-1~A~Pack~Packing~0.5~Deburr\n";

}  // namespace

/* Three activities on one operation, each naming the one before: one row
** each one level below the operation, the children in that order with
** their times, descriptions and predecessors. The file again with UPDATE
** ACTIVITIES on changes a description and a time and adds no second
** predecessor. */
TEST_F(MfgActivities, CreatesActivitiesInOrderThenUpdatesThem) {
  write("data.txt", std::string(kFlowHeader) + kFlowLines);
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  // Three lines give four rows: the operation they share is reported once, and the two leading
  // dots mark the level below it.
  EXPECT_EQ(rows(), (std::vector<std::string>{"MEOP OP-1 / A OP CREATED -",
                                              "..MEActivity Cut CREATED, INSERTED -",
                                              "..MEActivity Deburr CREATED, INSERTED -",
                                              "..MEActivity Pack CREATED, INSERTED -"}))
      << out;
  // Creation and placement are counted apart, and only the CREATED row has an Errors figure.
  EXPECT_EQ(summary_row(out, "Activities", "CREATED"),
            "Activities CREATED - Successfully: [3], Failed: [0], Errors: [0]");
  EXPECT_EQ(summary_row(out, "Activities", "INSERTED"),
            "Activities INSERTED - Successfully: [3], Failed: [0]");
  EXPECT_EQ(read("data.rep"), "");

  read_store();
  EXPECT_EQ(children_of("OP-1"), (std::vector<std::string>{"Cut", "Deburr", "Pack"}));
  const struct {
    const char *name;
    double time;
    const char *desc;
    std::vector<std::string> predecessors;
  } expected[] = {{"Cut", 1.5, "Cutting", {}},
                  {"Deburr", 2.0, "Deburring", {"Cut"}},
                  {"Pack", 0.5, "Packing", {"Deburr"}}};
  for (const auto &e : expected) {
    tag_t activity = operation_activity("OP-1", e.name);
    // Stops the test on a missing activity, since the property reads below need a real tag.
    ASSERT_NE(activity, NULLTAG) << e.name;
    // Exact comparison of doubles works because 1.5, 2.0, 0.5 and the later 3.25 have exact binary
    // forms; a time such as 0.1 would depend on how it was parsed.
    EXPECT_EQ(time_of(activity), e.time) << e.name;
    EXPECT_EQ(desc_of(activity), e.desc) << e.name;
    EXPECT_EQ(listed_names(activity, ME_activity_list_predecessors), e.predecessors) << e.name;
  }
  // Tags from this session are not carried over: Deburr is looked up again after the second run.
  ITK_exit_module(TRUE);

  // Only Deburr differs from the first file. Cut and Pack come with the values they already have
  // and are still reported and counted as UPDATED, hence 3 and not 1.
  write("update.txt", std::string("UPDATE ACTIVITIES = ON\n") + kFlowHeader +
                          "OP-1~A~Cut~Cutting~1.5~\n"
                          "OP-1~A~Deburr~Deburr twice~3.25~Cut\n"
                          "OP-1~A~Pack~Packing~0.5~Deburr\n");
  ASSERT_EQ(run_mfg("update.txt"), 0) << out << err;
  EXPECT_EQ(rows(), (std::vector<std::string>{
                        "MEOP OP-1 / A OP FOUND, OP REV FOUND -", "..MEActivity Cut UPDATED -",
                        "..MEActivity Deburr UPDATED -", "..MEActivity Pack UPDATED -"}))
      << out;
  EXPECT_EQ(summary_row(out, "Activities", "UPDATED"),
            "Activities UPDATED - Successfully: [3], Failed: [0]");
  // With nothing to create the summary has no CREATED row at all, so the result is an empty string
  // and not a row of zeros.
  EXPECT_EQ(summary_row(out, "Activities", "CREATED"), "");
  EXPECT_EQ(read("update.rep"), "");
  read_store();
  EXPECT_EQ(children_of("OP-1"), (std::vector<std::string>{"Cut", "Deburr", "Pack"}));
  tag_t deburr = operation_activity("OP-1", "Deburr");
  EXPECT_EQ(time_of(deburr), 3.25);
  EXPECT_EQ(desc_of(deburr), "Deburr twice");
  EXPECT_EQ(listed_names(deburr, ME_activity_list_predecessors), std::vector<std::string>{"Cut"});
}

/* Lines the step handles apart, each on an operation of its own: the rows,
** whether the line reached the repeat file, one summary row, and the
** operation's activities afterwards. A line that fails keeps no operation
** it made. */
TEST_F(MfgActivities, LinesTheStepTurnsAwayOrTakesApart) {
  // One character over the limit of 128.
  const std::string long_name(129, 'L');
  // The label and action pick one summary row, where "NOT" is the first word of "NOT FOUND". In
  // the OP-5 case the second line has no type of its own but shares the key of the refused first
  // line, so it fails too as Errno 2; the operation is made and removed twice, while the activity
  // counts as one failed creation.
  const struct {
    const char *title;
    std::string file;
    std::vector<std::string> rows;
    bool repeated;
    const char *label, *action, *summary;
    const char *op;
    std::vector<std::string> children;
  } cases[] = {
      {"creation off",
       "CREATE ACTIVITIES = OFF\n!~OpID~OpRevID~ActName\nOP-2~A~Cut\n",
       {"MEOP OP-2 / A OP CREATED -", "..MEActivity Cut ACTIVITY NOT FOUND - (Errno 1)",
        "MEOP OP-2 / A OBJECT REMOVED -"},
       true,
       "Activities",
       "NOT",
       "Activities NOT FOUND - Failed: [1]",
       "OP-2",
       {}},
      {"a type of another class",
       "!~OpID~OpRevID~ActName~ActType\nOP-3~A~Cut~MEProcess\n",
       {"MEOP OP-3 / A OP CREATED -", "..MEProcess Cut BAD/UNKNOWN TYPE - (Errno 1)",
        "MEOP OP-3 / A OBJECT REMOVED -"},
       true,
       "Activities",
       "CREATED",
       "Activities CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       "OP-3",
       {}},
      {"a repeated key with other values changes nothing, an error",
       "!~OpID~OpRevID~ActName~ActDesc~ActTime~ActType~ActPreds\n"
       "OP-4~A~Cut~First~1~~\n"
       "OP-4~A~Cut~Second~2~NoSuchType~Cut\n"
       "OP-4~A~Cut~First~~~\n",
       {"MEOP OP-4 / A OP CREATED -", "..MEActivity Cut CREATED, INSERTED -",
        "..MEActivity Cut SAME ACTIVITY - (Errno 1)", "..MEActivity Cut SAME ACTIVITY -"},
       true,
       "Activities",
       "CREATED",
       "Activities CREATED - Successfully: [1], Failed: [0], Errors: [0]",
       "OP-4",
       {"Cut"}},
      {"a bad type remembered for its key",
       "!~OpID~OpRevID~ActName~ActType\n"
       "OP-5~A~Cut~NoSuchType\n"
       "OP-5~A~Cut~\n",
       {"MEOP OP-5 / A OP CREATED -", "..NoSuchType Cut BAD/UNKNOWN TYPE - (Errno 1)",
        "MEOP OP-5 / A OBJECT REMOVED -", "MEOP OP-5 / A OP CREATED -",
        "..MEActivity Cut SAME BAD ACTIVITY - (Errno 2)", "MEOP OP-5 / A OBJECT REMOVED -"},
       true,
       "Activities",
       "CREATED",
       "Activities CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       "OP-5",
       {}},
      {"an unknown predecessor, which cannot be linked",
       "!~OpID~OpRevID~ActName~ActPreds\nOP-6~A~Cut~Nothing\n",
       {"MEOP OP-6 / A OP CREATED -", "..MEActivity Cut PREDECESSOR 'Nothing' NOT FOUND - (Errno 1)",
        "MEOP OP-6 / A OBJECT REMOVED -"},
       true,
       "Activities",
       "CREATED",
       "Activities CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       "OP-6",
       {}},
      {"a time that is no number",
       "!~OpID~OpRevID~ActName~ActTime\nOP-7~A~Cut~3h\n",
       {"MEOP OP-7 / A OP CREATED -", "..MEActivity Cut CREATE FAILED - (Errno 1)",
        "MEOP OP-7 / A OBJECT REMOVED -"},
       true,
       "Activities",
       "CREATED",
       "Activities CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       "OP-7",
       {}},
      {"names differing in letter case",
       "!~OpID~OpRevID~ActName\nOP-8~A~Cut\nOP-8~A~cut\n",
       {"MEOP OP-8 / A OP CREATED -", "..MEActivity Cut CREATED, INSERTED -",
        "..MEActivity cut CREATED, INSERTED -"},
       false,
       "Activities",
       "CREATED",
       "Activities CREATED - Successfully: [2], Failed: [0], Errors: [0]",
       "OP-8",
       {"Cut", "cut"}},
      {"a name over 128 characters",
       "!~OpID~OpRevID~ActName\nOP-9~A~" + long_name + "\n",
       {"MEOP OP-9 / A OP CREATED -", "..MEActivity " + long_name + " NAME TOO LONG - (Errno 1)",
        "MEOP OP-9 / A OBJECT REMOVED -"},
       true,
       "MEOPs",
       "CREATED",
       "MEOPs CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       "OP-9",
       {}},
      {"no operation, no activity step",
       "CREATE OPERATIONS = OFF\n!~OpID~OpRevID~ActName\nOP-10~A~Cut\n",
       {"MEOP OP-10 / A NOT FOUND - (Errno 1)"},
       true,
       "MEOPs",
       "NOT",
       "MEOPs NOT FOUND - Failed: [1]",
       "OP-10",
       {}},
  };
  // No case clears the store, so a new case needs an operation id of its own; with a used one its
  // first row would no longer say OP CREATED. The Errno numbers start at 1 again with each run.
  for (const auto &c : cases) {
    write("case.txt", c.file);
    ASSERT_EQ(run_mfg("case.txt"), 0) << c.title << out << err;
    EXPECT_EQ(rows(), c.rows) << c.title << "\n" << out;
    // The file name is the same for each case, so a run must also replace an earlier repeat file:
    // OP-8 expects an empty one right after OP-7 left its line there.
    EXPECT_EQ(read("case.rep").empty(), !c.repeated) << c.title;
    EXPECT_EQ(summary_row(out, c.label, c.action), c.summary) << c.title << "\n" << out;
    // These lines end before an activity creation is counted, the overlong name included, so the
    // summary must have no such row.
    if (std::string(c.label) == "MEOPs") {
      EXPECT_EQ(summary_row(out, "Activities", "CREATED"), "") << c.title;
    }
    read_store();
    EXPECT_EQ(children_of(c.op), c.children) << c.title;
    // This and the check below select their case by its title; a title changed in the table alone
    // would skip them without a failure.
    if (std::string(c.title) == "a repeated key with other values changes nothing, an error") {
      // Only the second line comes back. The third repeats the key with the same description and
      // leaves the other fields empty, and an empty field does not count as a different value.
      EXPECT_EQ(read("case.rep"),
                "!~OpID~OpRevID~ActName~ActDesc~ActTime~ActType~ActPreds\n"
                "OP-4~A~Cut~Second~2~NoSuchType~Cut\n");
      // The columns are named in a fixed order, type first, and not in the order of this header,
      // where ActType follows ActTime.
      EXPECT_TRUE(contains(read("case.log"),
                           "The Activity [Cut] is the one of an earlier line: the values of "
                           "ActType, ActDesc, ActTime, ActPreds are ignored!"))
          << read("case.log");
      tag_t cut = operation_activity("OP-4", "Cut");
      EXPECT_EQ(desc_of(cut), "First");
      EXPECT_EQ(time_of(cut), 1.0);
      // The ignored second line named Cut as its own predecessor, so a link here would mean its
      // values had been taken after all.
      EXPECT_TRUE(listed_names(cut, ME_activity_list_predecessors).empty());
    }
    if (std::string(c.title) == "a time that is no number") {
      EXPECT_EQ(operation_activity("OP-7", "Cut"), NULLTAG);
    }
    ITK_exit_module(TRUE);
  }
}

/* A root activity owned by another site takes no new activity: the new
** activity is deleted again and counted as a failed creation, its
** placement as failed, the row says so, the line goes to the repeat file,
** and the root keeps its children. */
TEST_F(MfgActivities, PlacementThatFailsRemovesTheNewActivity) {
  // This first run makes the operation and its root activity, which must exist before the root can
  // be given to another site.
  write("data.txt", std::string(kFlowHeader) + "OP-1~A~Cut~~~\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  // The root activity bears the operation's id as its name, so this selects the root and leaves
  // Cut alone. The operation is still found in the next run, and only the insertion fails.
  own_by_remote_site(store, dir, "MEActivity object_name=OP-1");

  write("more.txt", std::string(kFlowHeader) + "OP-1~A~Saw~~~\n");
  ASSERT_EQ(run_mfg("more.txt"), 0) << out << err;
  // There is no OBJECT REMOVED row for the operation, because this line found it and did not make
  // it.
  EXPECT_EQ(rows(), (std::vector<std::string>{
                        "MEOP OP-1 / A OP FOUND, OP REV FOUND -",
                        "..MEActivity Saw CREATED, INSERT FAILED, ACTIVITY REMOVED - (Errno 1)"}))
      << out;
  EXPECT_EQ(summary_row(out, "Activities", "CREATED"),
            "Activities CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  EXPECT_EQ(summary_row(out, "Activities", "INSERTED"),
            "Activities INSERTED - Successfully: [0], Failed: [1]");
  EXPECT_TRUE(contains(read("more.log"), "FL_insert failed to insert Activity!"))
      << read("more.log");
  EXPECT_EQ(read("more.rep"), std::string(kFlowHeader) + "OP-1~A~Saw~~~\n");
  read_store();
  EXPECT_EQ(children_of("OP-1"), std::vector<std::string>{"Cut"});
  // Searches by name and type and not through the root, since an activity left over from the
  // failed insertion would not be among the root's children.
  EXPECT_TRUE(objects_named("Saw", "MEActivity").empty());
}

/* A predecessor that is not one of the operation's activities cannot be
** linked: the line is an error naming it, its word in the row, and is
** repeated; a new activity is not made, a found one is not updated. A
** predecessor already there adds nothing and is no error. Fed back once the
** predecessor is there, each line links it once, beside the one there. */
TEST_F(MfgActivities, APredecessorThatIsNotThereIsAnErrorOfTheLine) {
  write("data.txt", std::string(kFlowHeader) + "OP-1~A~Cut~~~\nOP-1~A~Drill~Drilling~1~Cut\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  ASSERT_EQ(read("data.rep"), "") << out;

  // One line for an activity that exists and one for a new activity, so that both the update and
  // the creation are refused. The description and time of the Drill line differ from the stored
  // ones to show whether any part of it was written.
  const std::string refused = "OP-1~A~Drill~Drill twice~2~Nope\nOP-1~A~Saw~Sawing~1~Nope\n";
  write("update.txt", std::string("UPDATE ACTIVITIES = ON\n") + kFlowHeader + refused +
                          "OP-1~A~Drill~Drilling~1~Cut\n");
  ASSERT_EQ(run_mfg("update.txt"), 0) << out << err;
  std::vector<std::string> activities;
  for (const std::string &row : rows())
    if (contains(row, "MEActivity")) activities.push_back(row);
  // The last line has the key of the refused first one and is still UPDATED: a predecessor that
  // was not found does not mark the key as bad, unlike the unknown type of OP-5.
  EXPECT_EQ(activities, (std::vector<std::string>{
                            "..MEActivity Drill PREDECESSOR 'Nope' NOT FOUND - (Errno 1)",
                            "..MEActivity Saw PREDECESSOR 'Nope' NOT FOUND - (Errno 2)",
                            "..MEActivity Drill UPDATED -"}))
      << out;
  EXPECT_EQ(read("update.rep"), std::string(kFlowHeader) + refused);
  EXPECT_TRUE(contains(read("update.log"), "Predecessor activity 'Nope' not found"))
      << read("update.log");
  EXPECT_EQ(summary_row(out, "Activities", "UPDATED"),
            "Activities UPDATED - Successfully: [1], Failed: [1]");
  EXPECT_EQ(summary_row(out, "Activities", "CREATED"),
            "Activities CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  read_store();
  EXPECT_EQ(children_of("OP-1"), (std::vector<std::string>{"Cut", "Drill"}));
  tag_t drill = operation_activity("OP-1", "Drill");
  // These are the values of the first run, which the last line repeats; "Drill twice" and 2 from
  // the refused line must not appear.
  EXPECT_EQ(desc_of(drill), "Drilling");
  EXPECT_EQ(time_of(drill), 1.0);
  EXPECT_EQ(listed_names(drill, ME_activity_list_predecessors), std::vector<std::string>{"Cut"});
  ITK_exit_module(TRUE);

  // Makes the missing predecessor in a run of its own, so that the repeat file can then be fed
  // back unchanged.
  write("nope.txt", std::string(kFlowHeader) + "OP-1~A~Nope~~~\n");
  ASSERT_EQ(run_mfg("nope.txt"), 0) << out << err;
  // The repeat file holds no options, so the update option is put before it again; Drill already
  // exists and has to be updated to get its new values.
  write("again.txt", "UPDATE ACTIVITIES = ON\n" + read("update.rep"));
  ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  // Nope stands before Saw because it was made one run earlier.
  EXPECT_EQ(children_of("OP-1"), (std::vector<std::string>{"Cut", "Drill", "Nope", "Saw"}));
  drill = operation_activity("OP-1", "Drill");
  EXPECT_EQ(desc_of(drill), "Drill twice");
  // The line named only Nope, yet Cut stays: an update adds predecessors after those already there
  // and does not replace the list.
  EXPECT_EQ(listed_names(drill, ME_activity_list_predecessors),
            (std::vector<std::string>{"Cut", "Nope"}));
  EXPECT_EQ(listed_names(operation_activity("OP-1", "Saw"), ME_activity_list_predecessors),
            std::vector<std::string>{"Nope"});
}
