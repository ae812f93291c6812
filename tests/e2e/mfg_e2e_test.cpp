/* The MFG mode end to end: processes, operations and work areas with their
** revisions found, created or updated line by line, their rows and
** indents, the summary, what the store holds afterwards, and the lines the
** mode refuses. */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "mfg_store.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/admin.h"
#include "velmora/aom.h"
#include "velmora/collabctx.h"
#include "velmora/grm.h"
#include "velmora/item.h"
#include "velmora/me.h"
#include "velmora/mem.h"
#include "velmora/ps.h"
#include "velmora/sa.h"
#include "velmora/wsom.h"

using namespace qor_test;

namespace {

/* The result rows a run printed, each row's indent kept as one dot per
** blank. */
std::vector<std::string> indented_rows(const std::string &out) { return result_rows(out, true); }

class MfgUpload : public UploadRun {
 protected:
  int run_mfg(const std::string &file, const std::string &environment = "") {
    return run("-i=" + file + " -m=MFG -bf=parent_child", environment);
  }
  /* The revision of the item id and revision id in the store; NULLTAG when
  ** there is none. */
  static tag_t find_rev(const char *id, const char *rev_id) {
    tag_t item = NULLTAG, found = NULLTAG;
    EXPECT_EQ(ITEM_find_item(id, &item), 0);
    if (item == NULLTAG) return NULLTAG;
    int n = 0;
    tag_t *revs = nullptr;
    EXPECT_EQ(ITEM_list_all_revs(item, &n, &revs), 0);
    for (int i = 0; i < n; i++) {
      char found_id[ITEM_id_size_c + 1];
      if (ITEM_ask_rev_id(revs[i], found_id) == 0 && std::string(found_id) == rev_id)
        found = revs[i];
    }
    MEM_free(revs);
    return found;
  }
  static std::string text_of(tag_t object, const char *property) {
    char *value = nullptr;
    EXPECT_EQ(AOM_ask_value_string(object, property, &value), 0);
    std::string text = value != nullptr ? value : "";
    MEM_free(value);
    return text;
  }
  /* The user id of the object's owner. */
  static std::string owner_of(tag_t object) {
    tag_t user = NULLTAG;
    EXPECT_EQ(AOM_ask_owner(object, &user), 0);
    char id[SA_user_size_c + 1] = "";
    if (user != NULLTAG) {
      EXPECT_EQ(SA_ask_user_identifier(user, id), 0);
    }
    return id;
  }
  /* FRAME-1/A, at sequence 1, with a BOM view revision: the product of the
  ** saved option sets. */
  void seed_option_set_product() {
    write("items.txt", "!~ItemID~RevID\nFRAME-1~A\nWHEEL~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("bom.txt", "!~ItemID~RevID~ChildID~ChildRev\nFRAME-1~A~WHEEL~A\n");
    ASSERT_EQ(run("-i=bom.txt -m=BOM -bf=parent_child"), 0) << out << err;
  }
  /* Runs data.txt with every delete refused by the store (the calls): the rows that
  ** tell of a removal (indented, one dot per blank), none of them REMOVE
  ** Failed, and no error of a refused delete in the log. */
  std::vector<std::string> run_deletes_refused(
      const std::string &calls = "POM_delete_instances,AOM_delete") {
    EXPECT_EQ(run_mfg("data.txt", "VELMORA_FAIL_CALL=" + calls), 0) << out << err;
    EXPECT_FALSE(contains(read("data.log"), "could not be removed")) << read("data.log");
    EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
    std::vector<std::string> removals;
    for (const std::string &row : result_rows(out, true))
      if (contains(row, "REMOVED")) removals.push_back(row);
    return removals;
  }
  /* Runs first.txt (the header and first lines, when there are any: they
  ** must pass), then data.txt (the header and data lines). */
  void run_first_then_data(const std::string &header, const std::string &first,
                           const std::string &data) {
    if (!first.empty()) {
      write("first.txt", header + first);
      ASSERT_EQ(run_mfg("first.txt"), 0) << out << err;
      ASSERT_EQ(read("first.rep"), "") << out;
    }
    write("data.txt", header + data);
    ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  }
  /* The run of data.txt passed (error null), or refused the repeated line
  ** alone with the error; the rule of that name keeps the description d1. */
  void expect_line_and_rule(const std::string &repeated, const char *error, const char *rule) {
    if (error == nullptr) {
      EXPECT_EQ(read("data.rep"), "") << out;
      EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
    } else {
      EXPECT_EQ(read("data.rep"), repeated) << out;
      EXPECT_EQ(count_of(read("data.log"), error), 1u) << read("data.log");
      EXPECT_TRUE(contains(out, "Finished with [1] error(s)!")) << out;
    }
    read_store();
    const std::vector<tag_t> rules = objects_named(rule, "");
    ASSERT_EQ(rules.size(), 1u) << rule;
    EXPECT_EQ(text_of(rules[0], "object_desc"), "d1");
    ITK_exit_module(TRUE);
  }
  /* The run of data.txt refused the repeated line alone, once, for its
  ** RevSeqID cell beside the product FRAME-1/A. */
  void expect_product_rev_seq_refused(const std::string &repeated) {
    EXPECT_EQ(read("data.rep"), repeated) << out;
    const std::string log = read("data.log");
    EXPECT_EQ(count_of(log, "The revision [FRAME-1 / A] is found and left as it is: the values of "
                            "RevSeqID are ignored!"),
              1u)
        << log;
    EXPECT_EQ(count_of(out, "VALUES IGNORED (SOS PRODUCT FOUND)"), 1u) << out;
    EXPECT_TRUE(contains(out, "Finished with [1] error(s)!")) << out;
  }
};

const char kMainFile[] =
    "!~ProcID~ProcRevID~ProcDesc~OpID~OpRevID~WorkID~WorkRevID\n"
    "PR-1~A~Paint~OP-1~A~~\n"
    "PR-1~A~Paint~OP-2~A~~\n"
    "PR-2~B~~OP-3~A~WA-1~A\n";

}  // namespace

/* Two processes, three operations and a work area: the operations one
** level below their process, the second line's process from memory, the
** work area at the process's level; the objects in the store with their
** classes, description and root activities. */
TEST_F(MfgUpload, CreatesProcessesOperationsAndWorkAreas) {
  write("data.txt", kMainFile);
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(indented_rows(out), (std::vector<std::string>{
                                    "MEProcess PR-1 / A PROCESS CREATED -",
                                    "..MEOP OP-1 / A OP CREATED -",
                                    "MEProcess PR-1 / A SAME PROCESS/REV -",
                                    "..MEOP OP-2 / A OP CREATED -",
                                    "MEProcess PR-2 / B PROCESS CREATED -",
                                    "..MEOP OP-3 / A OP CREATED -",
                                    "MEWorkarea WA-1 / A WORKAREA CREATED -",
                                }))
      << out;
  EXPECT_EQ(summary_row(out, "Processes", "CREATED"),
            "Processes CREATED - Successfully: [2], Failed: [0], Errors: [0]");
  EXPECT_EQ(summary_row(out, "MEOPs", "CREATED"),
            "MEOPs CREATED - Successfully: [3], Failed: [0], Errors: [0]");
  EXPECT_EQ(summary_row(out, "WorkAreas", "CREATED"),
            "WorkAreas CREATED - Successfully: [1], Failed: [0], Errors: [0]");
  EXPECT_EQ(read("data.rep"), "");

  std::string printed, error;
  ASSERT_EQ(
      run_program("velmora/velmora_admin", "print MEOPRevision", store, dir, &printed, &error), 0)
      << error;
  EXPECT_EQ(count_of(printed, "root_activity="), 3u) << printed;

  read_store();
  tag_t process = NULLTAG;
  ASSERT_EQ(ITEM_find_item("PR-1", &process), 0);
  EXPECT_EQ(text_of(process, "object_desc"), "Paint");
  EXPECT_EQ(text_of(process, "object_type"), "MEProcess");
  for (const auto &[id, rev_id] : std::vector<std::pair<const char *, const char *>>{
           {"PR-1", "A"}, {"PR-2", "B"}, {"OP-1", "A"}, {"OP-3", "A"}, {"WA-1", "A"}}) {
    EXPECT_NE(find_rev(id, rev_id), NULLTAG) << id;
  }
  tag_t root = NULLTAG;
  ASSERT_EQ(AOM_ask_value_tag(find_rev("OP-2", "A"), "root_activity", &root), 0);
  EXPECT_NE(root, NULLTAG);
}

/* The same file again finds every object and creates none. */
TEST_F(MfgUpload, TheSameFileAgainFindsEverything) {
  write("data.txt", kMainFile);
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(indented_rows(out), (std::vector<std::string>{
                                    "MEProcess PR-1 / A PROCESS FOUND, REV FOUND -",
                                    "..MEOP OP-1 / A OP FOUND, OP REV FOUND -",
                                    "MEProcess PR-1 / A SAME PROCESS/REV -",
                                    "..MEOP OP-2 / A OP FOUND, OP REV FOUND -",
                                    "MEProcess PR-2 / B PROCESS FOUND, REV FOUND -",
                                    "..MEOP OP-3 / A OP FOUND, OP REV FOUND -",
                                    "MEWorkarea WA-1 / A WORKAREA FOUND, REV FOUND -",
                                }))
      << out;
  EXPECT_FALSE(contains(out, "CREATED ")) << out;
  EXPECT_EQ(read("data.rep"), "");
}

/* A line without revision id makes the new process with the default
** revision; later, with UPDATE LATEST REV, it is found with its latest
** revision. */
TEST_F(MfgUpload, DefaultAndLatestRevision) {
  write("new.txt", "!~ProcID\nPR-5\n");
  ASSERT_EQ(run_mfg("new.txt"), 0) << out << err;
  EXPECT_EQ(indented_rows(out),
            std::vector<std::string>{"MEProcess PR-5 DEFAULT REV (A), PROCESS CREATED -"})
      << out;
  write("again.txt", "UPDATE LATEST REV = ON\n!~ProcID\nPR-5\n");
  ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
  EXPECT_EQ(
      indented_rows(out),
      std::vector<std::string>{"MEProcess PR-5 / A PROCESS FOUND, REV FOUND - LATEST REV 'A'"})
      << out;
}

/* UPDATE PROCESSES with DEFAULT OWNER gives the owner to the process, its
** master form and its BOM view. */
TEST_F(MfgUpload, UpdateGivesTheDefaultOwnerToTheProcessAndItsBelongings) {
  write("data.txt", "!~ProcID~ProcRevID\nPR-1~A\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  read_store();
  tag_t process = NULLTAG, view_type = NULLTAG, view = NULLTAG;
  ASSERT_EQ(ITEM_find_item("PR-1", &process), 0);
  ASSERT_EQ(PS_ask_default_view_type(&view_type), 0);
  ASSERT_EQ(AOM_refresh(process, TRUE), 0);
  ASSERT_EQ(PS_create_bom_view(view_type, "view", "", process, &view), 0);
  ASSERT_EQ(AOM_save(view), 0);
  ASSERT_EQ(AOM_save(process), 0);
  ITK_exit_module(TRUE);

  write("update.txt", "UPDATE PROCESSES = ON\nDEFAULT OWNER = alice\n!~ProcID~ProcRevID\nPR-1~A\n");
  ASSERT_EQ(run_mfg("update.txt"), 0) << out << err;
  EXPECT_EQ(indented_rows(out),
            std::vector<std::string>{"MEProcess PR-1 / A PROCESS UPDATED, REV FOUND -"})
      << out;
  EXPECT_EQ(summary_row(out, "Processes", "UPDATED"),
            "Processes UPDATED - Successfully: [1], Failed: [0]");
  EXPECT_EQ(read("update.rep"), "");
  read_store();
  int n = 0;
  tag_t *forms = nullptr;
  ASSERT_EQ(ITEM_list_attachs_of_type(process, ITEM_item_master_atth, &n, &forms), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(owner_of(process), "alice");
  EXPECT_EQ(owner_of(forms[0]), "alice");
  EXPECT_EQ(owner_of(view), "alice");
  EXPECT_EQ(owner_of(find_rev("PR-1", "A")), "admin") << "the revision is not updated";
  MEM_free(forms);
}

/* Lines the options or the data turn away: a bad OpType shows
** "BAD/UNKNOWN TYPE" and counts a failure; CREATE OPERATIONS off gives
** "NOT FOUND". The operation the line asks for is not made: each is an
** error of the line, which goes to the repeat file. */
TEST_F(MfgUpload, BadTypeAndCreationOff) {
  write("data.txt",
        "!~ProcID~ProcRevID~OpID~OpRevID~OpType\n"
        "PR-1~A~OP-1~A~NoSuchType\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(indented_rows(out),
            (std::vector<std::string>{"MEProcess PR-1 / A PROCESS CREATED -",
                                      "..NoSuchType OP-1 / A BAD/UNKNOWN TYPE - (Errno 1)",
                                      "MEProcess PR-1 / A OBJECT REMOVED -"}))
      << out;
  EXPECT_EQ(summary_row(out, "MEOPs", "CREATED"),
            "MEOPs CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  EXPECT_TRUE(contains(read("data.log"), "'NoSuchType' is no type of MEOP: Operation 'OP-1' not done!"))
      << read("data.log");
  EXPECT_EQ(read("data.rep"), "!~ProcID~ProcRevID~OpID~OpRevID~OpType\nPR-1~A~OP-1~A~NoSuchType\n");

  write("off.txt", "CREATE OPERATIONS = OFF\n!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-1~A\n");
  ASSERT_EQ(run_mfg("off.txt"), 0) << out << err;
  EXPECT_EQ(indented_rows(out),
            (std::vector<std::string>{"MEProcess PR-1 / A PROCESS CREATED -",
                                      "..MEOP OP-1 / A NOT FOUND - (Errno 1)",
                                      "MEProcess PR-1 / A OBJECT REMOVED -"}))
      << out;
  EXPECT_EQ(summary_row(out, "MEOPs", "NOT"), "MEOPs NOT FOUND - Failed: [1]") << out;
  EXPECT_TRUE(contains(read("off.log"), "Operation 'OP-1' not found and its creation is off!"))
      << read("off.log");
  EXPECT_EQ(read("off.rep"), "!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-1~A\n");
  read_store();
  for (const char *id : {"OP-1", "PR-1"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
}

/* An id over 128 characters is refused with an error row, never cut: the
** line goes to the repeat file and nothing is created. An id that two
** stored processes share is an error and no third is made. */
TEST_F(MfgUpload, LongAndSharedIdsAreErrorsOfTheLine) {
  std::string long_id(129, 'L');
  write("long.txt", "!~ProcID~ProcRevID\n" + long_id + "~A\n");
  ASSERT_EQ(run_mfg("long.txt"), 0) << out << err;
  std::vector<std::string> rows = indented_rows(out);
  ASSERT_EQ(rows.size(), 1u) << out;
  EXPECT_TRUE(contains(rows[0], "MEProcess " + long_id + " ID TOO LONG - (Errno 1)")) << rows[0];
  EXPECT_EQ(read("long.rep"), "!~ProcID~ProcRevID\n" + long_id + "~A\n");

  write("dup.schema",
        "object MEProcess | item_id=DUP | object_type=MEProcess | object_name=DUP\n"
        "object MEProcess | item_id=DUP | object_type=MEProcess | object_name=DUP\n");
  std::string output, error;
  ASSERT_EQ(
      run_program("velmora/velmora_admin", "load-schema dup.schema", store, dir, &output, &error),
      0)
      << error;
  write("dup.txt", "!~ProcID~ProcRevID\nDUP~A\n");
  ASSERT_EQ(run_mfg("dup.txt"), 0) << out << err;
  EXPECT_EQ(read("dup.rep"), "!~ProcID~ProcRevID\nDUP~A\n");
  EXPECT_TRUE(contains(read("dup.log"), "The search for Process 'DUP' failed!")) << read("dup.log");
  EXPECT_FALSE(contains(out, "PROCESS CREATED")) << out;

  ASSERT_EQ(run_program("velmora/velmora_admin", "print MEProcess", store, dir, &output, &error), 0)
      << error;
  EXPECT_EQ(count_of(output, "item_id=\"DUP\""), 2u) << output;
  EXPECT_FALSE(contains(output, long_id.substr(0, 128))) << output;
}

namespace {

/* The item ids of the operations in the process revision's structure, in
** creation order; "none" without a BOM view revision. */
std::vector<std::string> structure_of(tag_t rev) {
  int count = 0;
  tag_t *bvrs = nullptr;
  EXPECT_EQ(ITEM_rev_list_bom_view_revs(rev, &count, &bvrs), 0);
  if (count == 0) return {"none"};
  EXPECT_EQ(count, 1);
  tag_t bvr = bvrs[0];
  MEM_free(bvrs);
  std::vector<std::string> children;
  tag_t *occs = nullptr;
  EXPECT_EQ(PS_list_occurrences_of_bvr(bvr, &count, &occs), 0);
  for (int i = 0; i < count; i++) {
    tag_t child = NULLTAG;
    EXPECT_EQ(AOM_ask_value_tag(occs[i], "child_item", &child), 0);
    char id[ITEM_id_size_c + 1] = "";
    EXPECT_EQ(ITEM_ask_id(child, id), 0);
    children.push_back(id);
  }
  MEM_free(occs);
  return children;
}

/* The item ids of the revisions the process revision is related to by
** the type, in creation order. */
std::vector<std::string> roots_of(tag_t rev, const char *type_name) {
  tag_t type = NULLTAG;
  EXPECT_EQ(GRM_find_relation_type(type_name, &type), 0);
  int count = 0;
  tag_t *related = nullptr;
  EXPECT_EQ(GRM_list_secondary_objects_only(rev, type, &count, &related), 0);
  std::vector<std::string> ids;
  for (int i = 0; i < count; i++) {
    tag_t item = NULLTAG;
    char id[ITEM_id_size_c + 1] = "";
    EXPECT_EQ(ITEM_ask_item_of_rev(related[i], &item), 0);
    EXPECT_EQ(ITEM_ask_id(item, id), 0);
    ids.push_back(id);
  }
  MEM_free(related);
  return ids;
}

}  // namespace

/* LINK OP TO PROCESS builds each process revision's structure with its
** operations as child lines: two operations per process, each line a
** parent of its own (UPDATE BOMS lets the second line add to the
** structure the first made). The BOM driver makes no item or revision. */
TEST_F(MfgUpload, LinkOpToProcessBuildsTheProcessStructure) {
  write("data.txt",
        "LINK OP TO PROCESS = ON\n"
        "UPDATE BOMS = ON\n"
        "!~ProcID~ProcRevID~OpID~OpRevID\n"
        "PR-1~A~OP-1~A\n"
        "PR-1~A~OP-2~A\n"
        "PR-2~A~OP-3~A\n"
        "PR-2~A~OP-4~A\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), "") << out;
  EXPECT_EQ(summary_row(out, "Items", "CREATED"), "") << out;
  EXPECT_EQ(summary_row(out, "Revs", "CREATED"), "") << out;
  read_store();
  EXPECT_EQ(structure_of(find_rev("PR-1", "A")), (std::vector<std::string>{"OP-1", "OP-2"}));
  EXPECT_EQ(structure_of(find_rev("PR-2", "A")), (std::vector<std::string>{"OP-3", "OP-4"}));
  EXPECT_EQ(structure_of(find_rev("OP-1", "A")), std::vector<std::string>{"none"});
}

/* A process structure is built or updated, never doubled: the same file
** loaded twice holds each operation once under its process revision, under
** the update option "add" and under UPDATE OCCURRENCES alike, and a second
** operation of the process is added, not taken for the first. The second
** load finds each operation ("OCCURRENCE FOUND") and counts no update: it
** wrote nothing. */
TEST_F(MfgUpload, TheSameStructureAgainAddsNothing) {
  const struct {
    const char *option;
    const char *process;
  } cases[] = {{"", "PR-9"}, {"BOM UPDATE OPTION = UPDATE OCCURRENCES\n", "PR-10"}};
  for (const auto &c : cases) {
    const std::string p = c.process;
    write("data.txt", std::string("LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\n") + c.option +
                          "!~ProcID~ProcRevID~OpID~OpRevID\n" + p + "~A~OP-9~A\n" + p +
                          "~A~OP-10~A\n");
    for (int load = 1; load <= 2; load++) {
      ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
      EXPECT_EQ(read("data.rep"), "") << p << " load " << load << "\n" << out;
    }
    EXPECT_EQ(count_of(out, "OCCURRENCE FOUND"), 2u) << p << "\n" << out;
    EXPECT_FALSE(contains(out, "UPDATED")) << p << "\n" << out;
  }
  read_store();
  for (const auto &c : cases)
    EXPECT_EQ(structure_of(find_rev(c.process, "A")), (std::vector<std::string>{"OP-9", "OP-10"}))
        << c.process;
}

/* Without LINK OP TO PROCESS, or when the process or the operation is not
** obtained, no structure is built. */
TEST_F(MfgUpload, NoStructureWithoutTheSwitchOrItsObjects) {
  write("off.txt", "!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-1~A\n");
  ASSERT_EQ(run_mfg("off.txt"), 0) << out << err;
  write("missing.txt",
        "LINK OP TO PROCESS = ON\nCREATE OPERATIONS = OFF\n"
        "!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-9~A\n");
  ASSERT_EQ(run_mfg("missing.txt"), 0) << out << err;
  /* the operation the line asks for is neither found nor made */
  EXPECT_EQ(read("missing.rep"), "!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-9~A\n") << out;
  read_store();
  EXPECT_EQ(structure_of(find_rev("PR-1", "A")), std::vector<std::string>{"none"});
}

/* An unknown DEFAULT OWNER gives no object an owner: each owner step is an
** error of the line, which is repeated, but it is no failure of the
** objects: the line still gets its process, operation, activity and
** structure, none counted with errors, and then, having failed, keeps none
** of them (they count as failed), for its repeat to make them whole. */
TEST_F(MfgUpload, UnknownDefaultOwnerStillObtainsTheObjectsOfAFailedLine) {
  const std::string head = "!~ProcID~ProcRevID~OpID~OpRevID~ActName\n";
  write("data.txt",
        "DEFAULT OWNER = nobody\nLINK OP TO PROCESS = ON\n" + head + "GP2~A~GO2~A~Act1\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), head + "GP2~A~GO2~A~Act1\n");
  EXPECT_TRUE(contains(read("data.log"), "Cannot find user [nobody]"));
  /* the line failed: what it made goes again, for its repeat to make whole */
  EXPECT_EQ(summary_row(out, "Processes", "CREATED"),
            "Processes CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  EXPECT_EQ(summary_row(out, "MEOPs", "CREATED"),
            "MEOPs CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  EXPECT_EQ(summary_row(out, "Activities", "CREATED"),
            "Activities CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  EXPECT_EQ(summary_row(out, "BVRs", "CREATED"), "BVRs CREATED - Successfully: [0], Failed: [1]");
  read_store();
  for (const char *id : {"GP2", "GO2"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
}

/* Process values without a ProcID on a line that names the operation of
** the line before: the operation's row shows the line, the values no step
** takes are an error of the line, and the line is repeated. */
TEST_F(MfgUpload, ValuesWithoutTheirIdAreAnErrorOfTheLine) {
  const std::string head = "!~ProcID~ProcRevID~ProcDesc~OpID~OpRevID\n";
  write("data.txt", head + "PR-1~A~x~OP-1~A\n~A~x~OP-1~A\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(result_rows(out),
            (std::vector<std::string>{"MEProcess PR-1 / A PROCESS CREATED -",
                                      "MEOP OP-1 / A OP CREATED -",
                                      "MEOP OP-1 / A SAME OP/REV - (Errno 1)"}))
      << out;
  EXPECT_EQ(read("data.rep"), head + "~A~x~OP-1~A\n");
  EXPECT_TRUE(contains(read("data.log"),
                       "No ProcID given: the values of ProcRevID, ProcDesc are ignored!"));
}

/* Activity columns without an OpID, root columns without a ProcID (or a
** root given by half), an activity's form and dataset without the activity,
** a form's or dataset's values without its name, a consumption's columns
** without its target and the structure's occurrence columns where no
** structure is built are taken by no step either: each line is
** an error naming the columns, goes to the repeat file, and nothing is made
** or linked for them. */
TEST_F(MfgUpload, ActivityAndRootValuesWithoutTheirIdAreAnErrorOfTheLine) {
  write("items.txt", "!~ItemID~RevID\nFRAME-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const struct {
    const char *text, *error;
  } cases[] = {
      {"!~ProcID~ProcRevID~OpID~OpRevID~ActName~ActDesc\nPR-1~A~~~Cut~x\n",
       "No OpID given: the values of ActName, ActDesc are ignored!"},
      {"LINK PRODUCT TO PROCESS = ON\n"
       "!~ProcID~ProcRevID~OpID~OpRevID~ProductTargetID~ProductTargetRevID\n~~OP-1~A~FRAME-1~A\n",
       "No ProcID given: the values of ProductTargetID, ProductTargetRevID are ignored!"},
      /* an activity's form and dataset without the activity, and a line
      ** whose only value is one of them */
      {"!~OpID~OpRevID~ActName~FormName~DsetName~DsetType\nOP-1~A~~Sheet~Drw~Text\n",
       "No ActName given: the values of FormName, DsetName, DsetType are ignored!"},
      {"!~ProcID~ProcRevID~FormName\n~~Sheet\n",
       "No OpID given: the values of FormName are ignored!"},
      /* the dataset's other columns without the activity, and without
      ** the dataset's name on an activity */
      {"!~OpID~OpRevID~ActName~DsetDesc\nOP-1~A~~d\n",
       "No ActName given: the values of DsetDesc are ignored!"},
      {"!~OpID~OpRevID~ActName~DsetDesc~File\nOP-1~A~Cut~d~x.txt\n",
       "No DsetName given: the values of File, DsetDesc are ignored!"},
      /* the dataset's colon columns: of its code, and of its type */
      {"!~OpID~OpRevID~ActName~DSET:object_desc\nOP-1~A~~d\n",
       "No ActName given: the values of DSET:object_desc are ignored!"},
      {"!~OpID~OpRevID~ActName~DsetType~TextDoc:object_desc\nOP-1~A~Cut~TextDoc~d\n",
       "No DsetName given: the values of DsetType, TextDoc:object_desc are ignored!"},
      /* the colon columns of an object the line does not name */
      {"!~ProcID~ProcRevID~OpID~OpRevID~MEPR:object_desc~MEPRREV:object_desc\n~~OP-1~A~d~e\n",
       "No ProcID given: the values of MEPR:object_desc, MEPRREV:object_desc are ignored!"},
      {"!~ProcID~ProcRevID~OpID~OpRevID~MEOP:object_desc~MEOPREV:object_desc\nPR-1~A~~~d~e\n",
       "No OpID given: the values of MEOP:object_desc, MEOPREV:object_desc are ignored!"},
      {"!~OpID~OpRevID~ActName~ACT:object_desc\nOP-1~A~~d\n",
       "No ActName given: the values of ACT:object_desc are ignored!"},
      /* the activity's own columns beside its name */
      {"!~OpID~OpRevID~ActName~ActDesc\nOP-1~A~~d\n",
       "No ActName given: the values of ActDesc are ignored!"},
      {"!~OpID~OpRevID~ActName~ActTime\nOP-1~A~~2.5\n",
       "No ActName given: the values of ActTime are ignored!"},
      {"!~OpID~OpRevID~ActName~ActPreds\nOP-1~A~~Cut\n",
       "No ActName given: the values of ActPreds are ignored!"},
      {"!~OpID~OpRevID~ActName~ActType\nOP-1~A~~MEActivity\n",
       "No ActName given: the values of ActType are ignored!"},
      {"!~ProcID~ProcRevID~ActName~ACT:object_desc\nPR-1~A~Cut~d\n",
       "No OpID given: the values of ActName, ACT:object_desc are ignored!"},
      {"!~OpID~OpRevID~MEProcess:object_desc~CC:object_desc\nOP-1~A~d~e\n",
       "No ProcID given: the values of MEProcess:object_desc are ignored!"},
      {"!~OpID~OpRevID~CC:object_desc\nOP-1~A~e\n",
       "No CCName given: the values of CC:object_desc are ignored!"},
      {"!~CCName~SCName~SC:object_desc\nHub~~e\n",
       "No SCName given: the values of SC:object_desc are ignored!"},
      /* a revision's sequence on a line that names no revision */
      {"!~CCName~RevSeqID\nHub~7\n",
       "No ProcID, OpID or WorkID given: the values of RevSeqID are ignored!"},
      /* a consumption whose root is given by half, with no process to
      ** link it either */
      {"!~ProductTargetRevID~TargetChildID~OccType\nA~C-1~MEConsumed\n",
       "No ProductTargetID given: the values of ProductTargetRevID are ignored!"},
      {"!~PlantTargetID~TargetChildID~OccType\nFRAME-1~C-1~MEConsumed\n",
       "No PlantTargetRevID given: the values of PlantTargetID are ignored!"},
      /* a consumption's columns without the target occurrence, or without a
      ** root to consume it from */
      {"!~ProcID~ProcRevID~ProcChildID~TargetChildID~TargetChildSeqNo~OccType\n"
       "PR-1~A~OP-1~~10~MEConsumed\n",
       "No TargetChildID given: the values of TargetChildSeqNo, ProcChildID, OccType are "
       "ignored!"},
      {"!~ProcID~ProcRevID~ProcChildID~TargetChildID~OccType\nPR-1~A~OP-1~C-1~MEConsumed\n",
       "No ProductTargetID or PlantTargetID given: the values of TargetChildID, ProcChildID, "
       "OccType are ignored!"},
      /* the structure's occurrence columns where no structure is built */
      {"LINK OP TO PROCESS = ON\n!~ProcID~ProcRevID~OpID~OpRevID~Qty\n~~OP-1~A~2\n",
       "No ProcID and OpID given for the process structure: the values of Qty are ignored!"},
      /* the form's attribute columns without the activity, and a form's
      ** values where the activity or the context has no form name */
      {"!~OpID~OpRevID~ActName~FormName~F:weight~FD:due\nOP-1~A~~~5~\n",
       "No ActName given: the values of F:weight are ignored!"},
      {"!~OpID~OpRevID~ActName~FormType~F:weight\nOP-1~A~Cut~Form~5\n",
       "No FormName given: the values of FormType, F:weight are ignored!"},
      {"!~CCName~FormName~FormDesc~FD:due\nHub~~d~2024-01-01\n",
       "No FormName given: the values of FormDesc, FD:due are ignored!"},
  };
  for (const auto &c : cases) {
    write("data.txt", c.text);
    ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
    std::string text = c.text;
    EXPECT_EQ(read("data.rep"), text.substr(text.find('!'))) << out;
    EXPECT_TRUE(contains(read("data.log"), c.error)) << read("data.log");
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
  }
  read_store();
  for (const char *id : {"PR-1", "OP-1"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
  for (const char *name : {"Sheet", "Drw", "Cut", "Hub"})
    EXPECT_TRUE(objects_named(name, "").empty()) << name;
}

/* A line repeating the key of an earlier line of its kind reuses that
** object without an update: other values of its type, name or description
** are set by no step, an error of the line naming them; the line is
** repeated and the store keeps the first line's values. The same values
** again, or empty cells, ask for nothing. */
TEST_F(MfgUpload, OtherValuesOfARepeatedKeyAreAnErrorOfTheLine) {
  const std::string head =
      "!~ProcID~ProcRevID~ProcName~OpID~OpRevID~OpDesc~WorkID~WorkRevID~WorkDesc\n";
  const std::string changed = "PR-1~A~Second~OP-1~A~o2~WA-1~A~w2\n";
  write("data.txt", head + "PR-1~A~First~OP-1~A~o1~WA-1~A~w1\n" + changed +
                        "PR-1~A~First~OP-1~A~~WA-1~A~\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), head + changed) << out;
  std::string log = read("data.log");
  for (const char *error : {
           "The Process [PR-1] is the one of an earlier line: the values of ProcName are ignored!",
           "The Operation [OP-1] is the one of an earlier line: the values of OpDesc are ignored!",
           "The WorkArea [WA-1] is the one of an earlier line: the values of WorkDesc are "
           "ignored!"})
    EXPECT_TRUE(contains(log, error)) << log;
  EXPECT_EQ(count_of(log, "is the one of an earlier line"), 3u) << log;
  EXPECT_EQ(count_of(out, "SAME OP/REV"), 1u) << out;
  read_store();
  const struct {
    const char *id, *property, *value;
  } kept[] = {{"PR-1", "object_name", "First"}, {"OP-1", "object_desc", "o1"},
              {"WA-1", "object_desc", "w1"}};
  for (const auto &k : kept) {
    tag_t item = NULLTAG;
    ASSERT_EQ(ITEM_find_item(k.id, &item), 0);
    EXPECT_EQ(text_of(item, k.property), k.value) << k.id;
  }
}

/* A found object whose UPDATE option is off takes none of the line's
** values: a description or new name that differs from the stored one is an
** error of the line naming the columns (the note "VALUES IGNORED (...)"),
** the line is repeated and the store keeps its values. The same values
** again, or empty cells, are no error: an unchanged file runs clean. */
TEST_F(MfgUpload, ValuesThatAFoundObjectDoesNotTakeAreAnErrorOfTheLine) {
  const std::string head =
      "!~ProcID~ProcRevID~ProcDesc~OpID~OpRevID~OpDesc~ActName~ActDesc~WorkID~WorkRevID~WorkDesc~"
      "CCName~NewCCName~CCDesc~SCName~SCDesc\n";
  const std::string made = "PR-1~A~p~OP-1~A~o~Cut~a~WA-1~A~w~Hub~~c~Drive~s\n";
  write("data.txt", head + made);
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  ASSERT_EQ(read("data.rep"), "") << out;
  const struct {
    const char *line, *error; /* error: "" for a line that runs clean */
  } cases[] = {
      {"PR-1~A~p~OP-1~A~o~Cut~a~WA-1~A~w~Hub~~c~Drive~s", ""},
      {"PR-1~A~~OP-1~A~~Cut~~WA-1~A~~Hub~Hub~~Drive~", ""},
      {"PR-1~A~p2~~~~~~~~~~~~~~",
       "The Process [PR-1] is found and UPDATE PROCESSES is off: the values of ProcDesc are "
       "ignored!"},
      {"~~~OP-1~A~o2~Cut~a2~~~~~~~~",
       "The Operation [OP-1] is found and UPDATE OPERATIONS is off: the values of OpDesc are "
       "ignored!"},
      {"~~~OP-1~A~~Cut~a2~~~~~~~~",
       "The Activity [Cut] is found and UPDATE ACTIVITIES is off: the values of ActDesc are "
       "ignored!"},
      {"~~~~~~~~WA-1~A~w2~~~~~~",
       "The WorkArea [WA-1] is found and UPDATE WORKAREAS is off: the values of WorkDesc are "
       "ignored!"},
      {"~~~~~~~~~~~Hub~Hub-2~c2~~",
       "The CC [Hub] is found and UPDATE CC is off: the values of NewCCName, CCDesc are "
       "ignored!"},
      {"~~~~~~~~~~~Hub~~~Drive~s2",
       "The SC [Drive] is found and UPDATE SC is off: the values of SCDesc are ignored!"},
  };
  for (const auto &c : cases) {
    write("again.txt", head + c.line + "\n");
    ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
    std::string log = read("again.log");
    if (c.error[0] == '\0') {
      EXPECT_EQ(read("again.rep"), "") << c.line << "\n" << out;
      continue;
    }
    EXPECT_EQ(read("again.rep"), head + c.line + "\n") << out;
    EXPECT_TRUE(contains(log, c.error)) << log;
    EXPECT_TRUE(contains(out, "VALUES IGNORED (UPDATE ")) << out;
  }
  read_store();
  const struct { const char *id, *value; } kept[] = {{"PR-1", "p"}, {"OP-1", "o"}, {"WA-1", "w"}};
  for (const auto &k : kept) {
    tag_t item = NULLTAG;
    ASSERT_EQ(ITEM_find_item(k.id, &item), 0);
    EXPECT_EQ(text_of(item, "object_desc"), k.value) << k.id;
  }
  EXPECT_EQ(text_of(objects_named("Hub", "CCObject").at(0), "object_desc"), "c");
  EXPECT_EQ(text_of(objects_named("Drive", "StructureContext").at(0), "object_desc"), "s");
  EXPECT_EQ(text_of(operation_activity("OP-1", "Cut"), "object_desc"), "a");
}

/* The name columns of a found process, operation and work area, and the
** description of a work area: with their UPDATE option on the store takes
** them and the line runs clean; with it off each differing one is named in
** the line's error, the line is repeated and the store keeps its values. */
TEST_F(MfgUpload, NamesOfFoundObjectsAreTakenByAnUpdateOnly) {
  const std::string head =
      "!~ProcID~ProcRevID~ProcName~OpID~OpRevID~OpName~WorkID~WorkRevID~WorkName~WorkDesc\n";
  write("data.txt", head + "PR-1~A~Press~OP-1~A~Bend~WA-1~A~Hall~w\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  ASSERT_EQ(read("data.rep"), "") << out;
  const std::string renamed = "PR-1~A~Press 2~OP-1~A~Bend 2~WA-1~A~Hall 2~w2\n";
  const struct {
    const char *options;
    bool taken;
  } runs[] = {
      {"", false},
      {"UPDATE PROCESSES = ON\nUPDATE OPERATIONS = ON\nUPDATE WORKAREAS = ON\n", true},
  };
  for (const auto &r : runs) {
    write("again.txt", r.options + head + renamed);
    ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
    std::string log = read("again.log");
    if (r.taken) {
      EXPECT_EQ(read("again.rep"), "") << log;
      for (const char *word : {"PROCESS UPDATED", "OP UPDATED", "WORKAREA UPDATED"})
        EXPECT_TRUE(contains(out, word)) << out;
    } else {
      EXPECT_EQ(read("again.rep"), head + renamed) << out;
      for (const char *error :
           {"The Process [PR-1] is found and UPDATE PROCESSES is off: the values of ProcName are "
            "ignored!",
            "The Operation [OP-1] is found and UPDATE OPERATIONS is off: the values of OpName "
            "are ignored!",
            "The WorkArea [WA-1] is found and UPDATE WORKAREAS is off: the values of WorkName, "
            "WorkDesc are ignored!"})
        EXPECT_TRUE(contains(log, error)) << log;
    }
    read_store();
    const struct { const char *id, *name, *desc; } held[] = {
        {"PR-1", r.taken ? "Press 2" : "Press", nullptr},
        {"OP-1", r.taken ? "Bend 2" : "Bend", nullptr},
        {"WA-1", r.taken ? "Hall 2" : "Hall", r.taken ? "w2" : "w"}};
    for (const auto &h : held) {
      tag_t item = NULLTAG;
      ASSERT_EQ(ITEM_find_item(h.id, &item), 0);
      EXPECT_EQ(text_of(item, "object_name"), h.name) << h.id;
      if (h.desc != nullptr) {
        EXPECT_EQ(text_of(item, "object_desc"), h.desc) << h.id;
      }
    }
    ITK_exit_module(TRUE);
  }
}

/* The other values a found object takes only by an update: its colon
** columns (item and revision), an activity's time and predecessor, a
** context's owner, group and release status. With the UPDATE options off
** each that the object does not hold is named in the line's error; the
** same values again, or empty cells, run clean. */
TEST_F(MfgUpload, EveryValueAFoundObjectDoesNotHoldIsAnErrorWithoutUpdate) {
  const std::string head =
      "!~ProcID~ProcRevID~MEPR:object_desc~MEPRREV:object_desc~OpID~OpRevID~ActName~ActTime~"
      "ActPreds~ACT:object_desc~CCName~CCOwner~CCGroup~CCStatus~CC:object_desc\n";
  write("data.txt", head + "PR-1~A~p~r~OP-1~A~Saw~1~~~~~~~\n~~~~OP-1~A~Cut~2~Saw~a~Hub~~~~c\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  ASSERT_EQ(read("data.rep"), "") << out;
  const struct {
    const char *line, *error; /* error: "" for a line that runs clean */
  } cases[] = {
      {"PR-1~A~p~r~OP-1~A~Cut~2~Saw~a~Hub~admin~dba~~c", ""},
      {"PR-1~A~p2~~~~~~~~~~~~~",
       "The Process [PR-1] is found and UPDATE PROCESSES is off: the values of "
       "MEPR:object_desc are ignored!"},
      {"PR-1~A~~r2~~~~~~~~~~~~",
       "The Process [PR-1] is found and UPDATE PROCESS REVS is off: the values of "
       "MEPRREV:object_desc are ignored!"},
      {"~~~~OP-1~A~Cut~2.5~Saw~a2~~~~~",
       "The Activity [Cut] is found and UPDATE ACTIVITIES is off: the values of ActTime, "
       "ACT:object_desc are ignored!"},
      {"~~~~OP-1~A~Saw~~Cut~~~~~~",
       "The Activity [Saw] is found and UPDATE ACTIVITIES is off: the values of ActPreds are "
       "ignored!"},
      {"~~~~~~~~~~Hub~alice~staff~Released~c2",
       "The CC [Hub] is found and UPDATE CC is off: the values of CCOwner, CCGroup, CCStatus, "
       "CC:object_desc are ignored!"},
  };
  for (const auto &c : cases) {
    write("again.txt", head + c.line + "\n");
    ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
    std::string log = read("again.log");
    if (c.error[0] == '\0') {
      EXPECT_EQ(read("again.rep"), "") << c.line << "\n" << log;
      continue;
    }
    EXPECT_EQ(read("again.rep"), head + c.line + "\n") << out;
    EXPECT_TRUE(contains(log, c.error)) << log;
  }
  read_store();
  tag_t process = NULLTAG;
  ASSERT_EQ(ITEM_find_item("PR-1", &process), 0);
  EXPECT_EQ(text_of(process, "object_desc"), "p");
  EXPECT_EQ(text_of(find_rev("PR-1", "A"), "object_desc"), "r");
  EXPECT_EQ(text_of(operation_activity("OP-1", "Cut"), "object_desc"), "a");
  EXPECT_EQ(listed(operation_activity("OP-1", "Saw"), ME_activity_list_predecessors).size(), 0u);
  EXPECT_EQ(owner_of(objects_named("Hub", "CCObject").at(0)), "admin");
}

/* Colon columns with modifiers are compared as the store would take their
** cells: upper- or lower-cased, read as a date, a number by its value. With
** the UPDATE options off an equal value runs clean and another is an error
** of the line naming the column (the line repeated, the store keeping its
** value), also for a context the line before named; with them on the value
** is written with its modifier applied. */
TEST_F(MfgUpload, ColumnsWithModifiersAreComparedAsTheyWouldBeWritten) {
  const std::string head =
      "!~ProcID~ProcRevID~MEPR:object_desc.UPPER~MEPRREV:date_released.DATE~OpID~OpRevID~"
      "MEOP:revision_limit.POM~ActName~ACT:object_desc.LOWER~CCName~CC:object_desc.UPPER\n";
  write("data.txt", head + "PR-1~A~p~01-Mar-2026 10:00~OP-1~A~3~Cut~A~Hub~c\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  ASSERT_EQ(read("data.rep"), "") << out;
  const struct {
    const char *lines, *failing, *error; /* error: "" for lines that run clean */
  } cases[] = {
      {"PR-1~A~p~01-Mar-2026 10:00~OP-1~A~03~Cut~a~Hub~C\n", "", ""},
      {"PR-1~A~q~~~~~~~~\n", "PR-1~A~q~~~~~~~~\n",
       "The Process [PR-1] is found and UPDATE PROCESSES is off: the values of "
       "MEPR:object_desc.UPPER are ignored!"},
      {"PR-1~A~~02-Mar-2026 10:00~~~~~~~\n", "PR-1~A~~02-Mar-2026 10:00~~~~~~~\n",
       "The Process [PR-1] is found and UPDATE PROCESS REVS is off: the values of "
       "MEPRREV:date_released.DATE are ignored!"},
      {"~~~~OP-1~A~4~~~~\n", "~~~~OP-1~A~4~~~~\n",
       "The Operation [OP-1] is found and UPDATE OPERATIONS is off: the values of "
       "MEOP:revision_limit.POM are ignored!"},
      {"~~~~OP-1~A~~Cut~B~~\n", "~~~~OP-1~A~~Cut~B~~\n",
       "The Activity [Cut] is found and UPDATE ACTIVITIES is off: the values of "
       "ACT:object_desc.LOWER are ignored!"},
      {"~~~~~~~~~Hub~d\n", "~~~~~~~~~Hub~d\n",
       "The CC [Hub] is found and UPDATE CC is off: the values of CC:object_desc.UPPER are "
       "ignored!"},
      {"~~~~~~~~~Hub~C\n~~~~~~~~~Hub~d\n", "~~~~~~~~~Hub~d\n",
       "The CC 'Hub' is the one of the line before: the values of CC:object_desc.UPPER are "
       "ignored!"},
  };
  for (const auto &c : cases) {
    write("again.txt", head + c.lines);
    ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
    std::string log = read("again.log");
    EXPECT_EQ(read("again.rep"), c.failing[0] == '\0' ? "" : head + c.failing) << c.lines << log;
    if (c.error[0] != '\0') {
      EXPECT_TRUE(contains(log, c.error)) << log;
      EXPECT_EQ(count_of(log, "ERROR ("), 1u) << log;
    }
  }
  const std::string update =
      "UPDATE PROCESSES = ON\nUPDATE PROCESS REVS = ON\nUPDATE OPERATIONS = ON\n"
      "UPDATE ACTIVITIES = ON\nUPDATE CC = ON\n";
  for (const char *options : {"", update.c_str()}) {
    bool updated = options[0] != '\0';
    if (updated) {
      write("update.txt", options + head + "PR-1~A~q~02-Mar-2026 10:30~OP-1~A~4~Cut~B~Hub~d\n");
      ASSERT_EQ(run_mfg("update.txt"), 0) << out << err;
      EXPECT_EQ(read("update.rep"), "") << read("update.log");
    }
    read_store();
    tag_t process = NULLTAG, operation = NULLTAG;
    ASSERT_EQ(ITEM_find_item("PR-1", &process), 0);
    ASSERT_EQ(ITEM_find_item("OP-1", &operation), 0);
    EXPECT_EQ(text_of(process, "object_desc"), updated ? "Q" : "P");
    date_t released = {};
    EXPECT_EQ(AOM_ask_value_date(find_rev("PR-1", "A"), "date_released", &released), 0);
    EXPECT_EQ(released.day, updated ? 2 : 1);
    EXPECT_EQ(released.minute, updated ? 30 : 0);
    int limit = 0;
    EXPECT_EQ(AOM_ask_value_int(operation, "revision_limit", &limit), 0);
    EXPECT_EQ(limit, updated ? 4 : 3);
    EXPECT_EQ(text_of(operation_activity("OP-1", "Cut"), "object_desc"), updated ? "b" : "a");
    EXPECT_EQ(text_of(objects_named("Hub", "CCObject").at(0), "object_desc"), updated ? "D" : "C");
    ITK_exit_module(TRUE);
  }
}

/* ItemID and RevID name the product of a line's collaboration context
** (its structure context's content, its saved option set): on a line
** without a CCName no step takes them, the line has a row with its error
** naming them and is repeated. */
TEST_F(MfgUpload, ItemValuesWithoutAContextAreAnErrorOfTheLine) {
  const std::string head = "!~ProcID~ProcRevID~CCName~ItemID~RevID\n";
  write("data.txt", head + "~~~FRAME-1~A\nPR-1~A~~~B\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(result_rows(out), (std::vector<std::string>{"(Line) NOTHING DONE - (Errno 1)",
                                                        "MEProcess PR-1 / A PROCESS CREATED - "
                                                        "(Errno 2)",
                                                        "MEProcess PR-1 / A OBJECT REMOVED -"}))
      << out;
  EXPECT_EQ(read("data.rep"), head + "~~~FRAME-1~A\nPR-1~A~~~B\n");
  std::string log = read("data.log");
  EXPECT_TRUE(contains(log, "No CCName given: the values of ItemID, RevID are ignored!")) << log;
  EXPECT_TRUE(contains(log, "No CCName given: the values of RevID are ignored!")) << log;
}

/* A new process, operation or revision whose details the store refuses (a
** description longer than it takes) is deleted again with what was made
** with it and counted as a failed creation: the line is repeated, and fed
** back with a description that fits it makes each whole. */
TEST_F(MfgUpload, NewObjectsWhoseDetailsFailAreRemoved) {
  write("make.txt", "!~ProcID~ProcRevID\nPR-2~A\n");
  ASSERT_EQ(run_mfg("make.txt"), 0) << out << err;
  const std::string head =
      "!~ProcID~ProcRevID~OpID~OpRevID~MEPRREV:object_desc~MEOPREV:object_desc\n";
  const std::string desc(241, 'd');
  const std::string lines =
      "PR-1~A~~~" + desc + "~\n~~OP-1~A~~" + desc + "\nPR-2~B~~~" + desc + "~\n";
  write("data.txt", head + lines);
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(result_rows(out), (std::vector<std::string>{
                                  "MEProcess PR-1 / A PROCESS CREATED, OBJECT REMOVED - (Errno 2)",
                                  "MEOP OP-1 / A OP CREATED, OBJECT REMOVED - (Errno 4)",
                                  "MEProcess PR-2 / B CREATED, OBJECT REMOVED - (Errno 6)"}))
      << out;
  EXPECT_EQ(read("data.rep"), head + lines);
  EXPECT_EQ(summary_row(out, "Processes", "CREATED"),
            "Processes CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  EXPECT_EQ(summary_row(out, "MEOPs", "CREATED"),
            "MEOPs CREATED - Successfully: [0], Failed: [1], Errors: [0]");
  read_store();
  tag_t item = NULLTAG;
  for (const char *id : {"PR-1", "OP-1"}) {
    EXPECT_EQ(ITEM_find_item(id, &item), 0);
    EXPECT_EQ(item, NULLTAG) << id;
  }
  EXPECT_EQ(find_rev("PR-2", "B"), NULLTAG);
  EXPECT_NE(find_rev("PR-2", "A"), NULLTAG);
  /* no master form, root activity or relation of them is left */
  for (const char *name : {"PR-1", "OP-1", "PR-1/A", "OP-1/A", "PR-2/B"})
    EXPECT_TRUE(objects_named(name, "").empty()) << name;
  ITK_exit_module(TRUE);

  write("again.txt", head + "PR-1~A~~~fits~\n~~OP-1~A~~fits\nPR-2~B~~~fits~\n");
  ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(text_of(find_rev("PR-1", "A"), "object_desc"), "fits");
  EXPECT_EQ(text_of(find_rev("OP-1", "A"), "object_desc"), "fits");
  EXPECT_EQ(text_of(find_rev("PR-2", "B"), "object_desc"), "fits");
}

/* A found process, its revision and a found operation whose detail cells
** fail (a description longer than the store takes) read "UPDATE FAILED"
** and count as failed updates; the line is repeated and nothing of it is
** stored. */
TEST_F(MfgUpload, FailedDetailsOfFoundObjectsAreFailedUpdates) {
  write("make.txt", "!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-1~A\n");
  ASSERT_EQ(run_mfg("make.txt"), 0) << out << err;
  const std::string desc(241, 'd');
  const std::string head = "!~ProcID~ProcRevID~ProcDesc~OpID~OpRevID~OpDesc~MEPRREV:object_desc\n";
  const std::string line = "PR-1~A~" + desc + "~OP-1~A~" + desc + "~" + desc + "\n";
  write("data.txt",
        "UPDATE PROCESSES = ON\nUPDATE PROCESS REVS = ON\nUPDATE OPERATIONS = ON\n" + head + line);
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 2u) << out;
  EXPECT_TRUE(contains(rows[0], "MEProcess PR-1 / A UPDATE FAILED, REV UPDATE FAILED")) << rows[0];
  EXPECT_TRUE(contains(rows[1], "MEOP OP-1 / A UPDATE FAILED, OP REV FOUND")) << rows[1];
  const struct {
    const char *label;
    const char *row;
  } counts[] = {
      {"Processes", "Processes UPDATED - Successfully: [0], Failed: [1]"},
      {"Proc.Revs", "Proc.Revs UPDATED - Successfully: [0], Failed: [1]"},
      {"MEOPs", "MEOPs UPDATED - Successfully: [0], Failed: [1]"},
  };
  for (const auto &c : counts) EXPECT_EQ(summary_row(out, c.label, "UPDATED"), c.row) << out;
  EXPECT_EQ(read("data.rep"), head + line);
  read_store();
  tag_t process = NULLTAG, op = NULLTAG;
  ASSERT_EQ(ITEM_find_item("PR-1", &process), 0);
  ASSERT_EQ(ITEM_find_item("OP-1", &op), 0);
  for (tag_t object : {process, op, find_rev("PR-1", "A")})
    EXPECT_EQ(text_of(object, "object_desc"), "");
}

namespace {

const std::string kLongRoot = "ROOT-" + std::string(55, 'R'); /* 60 characters */

/* The roots of the link tests, made by an items run. */
std::string root_items() {
  return "!~ItemID~RevID\nFRAME-1~A\nFRAME-2~A\nSITE-9~A\n" + kLongRoot + "~A\n";
}

const char kLinkHead[] =
    "LINK PRODUCT TO PROCESS = ON\n"
    "LINK PLANT TO PROCESS = ON\n"
    "!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID~PlantTargetID~PlantTargetRevID\n";

}  // namespace

/* LINK PRODUCT and LINK PLANT relate the process revision to the root
** revisions: "LINKED" rows one level below the process, relations of the
** two types; the same file again finds them ("LINK FOUND") and counts
** nothing. A second product root is refused ("MULTIPLE TARGET LINKS
** EXIST"), an unknown root is "TARGET NOT FOUND", a root id of 60
** characters is linked in full. */
TEST_F(MfgUpload, LinksProcessRevisionsToProductAndPlantRoots) {
  write("items.txt", root_items());
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string file = std::string(kLinkHead) +
                           "PR-1~A~FRAME-1~A~SITE-9~A\n"
                           "PR-2~A~" +
                           kLongRoot + "~A~~\n";
  write("data.txt", file);
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(indented_rows(out), (std::vector<std::string>{
                                    "MEProcess PR-1 / A PROCESS CREATED -",
                                    "..Link Product FRAME-1 / A LINKED -",
                                    "..Link Plant SITE-9 / A LINKED -",
                                    "MEProcess PR-2 / A PROCESS CREATED -",
                                    "..Link Product " + kLongRoot + " / A LINKED -",
                                }))
      << out;
  EXPECT_EQ(summary_row(out, "Mfg Target", "LINK ROOT"),
            "Mfg Target LINK ROOT - Successfully: [3], Failed: [0]");
  EXPECT_EQ(read("data.rep"), "");

  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  std::vector<std::string> rows = indented_rows(out);
  ASSERT_EQ(rows.size(), 5u) << out;
  EXPECT_EQ(rows[1], "..Link Product FRAME-1 / A LINK FOUND -");
  EXPECT_EQ(rows[2], "..Link Plant SITE-9 / A LINK FOUND -");
  EXPECT_EQ(rows[4], "..Link Product " + kLongRoot + " / A LINK FOUND -");
  EXPECT_FALSE(contains(out, "Mfg Target")) << out;

  write("more.txt", std::string(kLinkHead) +
                        "PR-1~A~FRAME-2~A~~\n"
                        "PR-1~A~NOPE~A~SITE-9~B\n");
  ASSERT_EQ(run_mfg("more.txt"), 0) << out << err;
  EXPECT_EQ(indented_rows(out), (std::vector<std::string>{
                                    "MEProcess PR-1 / A PROCESS FOUND, REV FOUND -",
                                    "..Link Product FRAME-2 / A MULTIPLE TARGET LINKS EXIST - (Errno 1)",
                                    "MEProcess PR-1 / A SAME PROCESS/REV -",
                                    "..Link Product NOPE / A TARGET NOT FOUND - (Errno 2)",
                                    "..Link Plant SITE-9 / B TARGET NOT FOUND -",
                                }))
      << out;
  EXPECT_EQ(summary_row(out, "Mfg Target", "NOT FOUND"), "Mfg Target NOT FOUND - Failed: [3]");
  /* the links these lines ask for are not made: both lines are errors */
  EXPECT_EQ(read("more.rep"),
            "!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID~PlantTargetID~PlantTargetRevID\n"
            "PR-1~A~FRAME-2~A~~\nPR-1~A~NOPE~A~SITE-9~B\n");

  read_store();
  tag_t pr1 = find_rev("PR-1", "A"), pr2 = find_rev("PR-2", "A");
  EXPECT_EQ(roots_of(pr1, "ZANO_METarget"), std::vector<std::string>{"FRAME-1"});
  EXPECT_EQ(roots_of(pr1, "ZANO_MEWorkArea"), std::vector<std::string>{"SITE-9"});
  EXPECT_EQ(roots_of(pr2, "ZANO_METarget"), std::vector<std::string>{kLongRoot});
  EXPECT_EQ(roots_of(pr2, "ZANO_MEWorkArea"), std::vector<std::string>{});
}

/* With LINK PRODUCT TO PROCESS and LINK PLANT TO PROCESS off no root is
** linked: a root the process revision is linked to already is found, no
** error; a root it is not linked to is an error of the line naming it, the
** line is repeated and keeps nothing it made; a root id without its
** revision id names no root, an error too. Fed back with the switches on,
** each root is linked once; the line without a revision id fails again. */
TEST_F(MfgUpload, RootsTheLinkSwitchesLeaveOutAreErrorsUnlessLinked) {
  write("items.txt", root_items());
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  std::string head(kLinkHead);
  head = head.substr(head.find('!'));
  write("seed.txt", std::string(kLinkHead) + "PR-1~A~FRAME-1~A~~\n");
  ASSERT_EQ(run_mfg("seed.txt"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;

  const std::string refused = "PR-1~A~~~SITE-9~A\nPR-2~A~FRAME-1~A~~\nPR-3~A~FRAME-1~~~\n";
  write("data.txt", head + "PR-1~A~FRAME-1~A~~\n" + refused);
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  std::vector<std::string> links;
  for (const std::string &row : indented_rows(out))
    if (contains(row, "..Link ")) links.push_back(row);
  EXPECT_EQ(links, (std::vector<std::string>{
                       "..Link Product FRAME-1 / A LINK FOUND -",
                       "..Link Plant SITE-9 / A NOT LINKED (LINK PLANT TO PROCESS is OFF) - (Errno 1)",
                       "..Link Product FRAME-1 / A NOT LINKED (LINK PRODUCT TO PROCESS is OFF) - "
                       "(Errno 2)"}))
      << out;
  EXPECT_EQ(read("data.rep"), head + refused);
  for (const char *error :
       {"LINK PLANT TO PROCESS is off: the root SITE-9 / A is not linked to the process!",
        "LINK PRODUCT TO PROCESS is off: the root FRAME-1 / A is not linked to the process!",
        "No ProductTargetRevID given: the values of ProductTargetID are ignored!"})
    EXPECT_TRUE(contains(read("data.log"), error)) << error << "\n" << read("data.log");
  read_store();
  tag_t pr1 = find_rev("PR-1", "A");
  EXPECT_EQ(roots_of(pr1, "ZANO_METarget"), std::vector<std::string>{"FRAME-1"});
  EXPECT_EQ(roots_of(pr1, "ZANO_MEWorkArea"), std::vector<std::string>{});
  for (const char *id : {"PR-2", "PR-3"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
  ITK_exit_module(TRUE);

  const std::string options(kLinkHead, std::string(kLinkHead).find('!'));
  write("again.txt", options + read("data.rep"));
  ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), head + "PR-3~A~FRAME-1~~~\n") << out;
  read_store();
  EXPECT_EQ(roots_of(find_rev("PR-1", "A"), "ZANO_MEWorkArea"), std::vector<std::string>{"SITE-9"});
  EXPECT_EQ(roots_of(find_rev("PR-2", "A"), "ZANO_METarget"), std::vector<std::string>{"FRAME-1"});
  EXPECT_EQ(item_of_id("PR-3"), NULLTAG);
}

/* A line that fails after its steps made a process with its structure, an
** operation or a root link keeps none of them: each item goes again in a
** row of its own, its count and those of the structure and the link made
** with it move from made to failed, and the lines fed back, corrected,
** make each once. Under a process that was there before the line, what
** the line added to its structure (the occurrence, and the view revision
** made for it) goes first, so that the new operation can go too; the
** process stays. */
TEST_F(MfgUpload, AFailedLineTakesAwayWhatItsStepsMade) {
  write("items.txt", "!~ItemID~RevID\nFRAME-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("seed.txt", "!~ProcID~ProcRevID\nPR-3~A\n");
  ASSERT_EQ(run_mfg("seed.txt"), 0) << out << err;
  const std::string options = "LINK OP TO PROCESS = ON\nLINK PRODUCT TO PROCESS = ON\n";
  const std::string head =
      "!~ProcID~ProcRevID~OpID~OpRevID~ProductTargetID~ProductTargetRevID~CCName\n";
  /* a root that is not there; a link made before a context that is not */
  const std::string lines =
      "PR-1~A~OP-1~A~NOPE~A~\nPR-2~A~~~FRAME-1~A~Ghost\nPR-3~A~OP-3~A~NOPE~A~\n";
  write("data.txt", options + "CREATE CC = OFF\n" + head + lines);
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), head + lines) << out;
  std::vector<std::string> rows = result_rows(out);
  for (const char *removed :
       {"MEProcess PR-1 / A OBJECT REMOVED -", "MEOP OP-1 / A OBJECT REMOVED -",
        "MEProcess PR-2 / A OBJECT REMOVED -", "OP-3 OCCURRENCE REMOVED -",
        "PR-3 / A BVR REMOVED -", "MEOP OP-3 / A OBJECT REMOVED -"})
    EXPECT_NE(std::find(rows.begin(), rows.end(), removed), rows.end()) << removed << out;
  EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
  EXPECT_EQ(summary_row(out, "Processes", "CREATED"),
            "Processes CREATED - Successfully: [0], Failed: [2], Errors: [0]");
  EXPECT_EQ(summary_row(out, "MEOPs", "CREATED"),
            "MEOPs CREATED - Successfully: [0], Failed: [2], Errors: [0]");
  EXPECT_EQ(summary_row(out, "BVs", "CREATED"), "BVs CREATED - Successfully: [0], Failed: [2]");
  EXPECT_EQ(summary_row(out, "BVRs", "CREATED"), "BVRs CREATED - Successfully: [0], Failed: [2]");
  EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
            "Occs CREATED - Successfully: [0], Failed: [2], Errors: [0]");
  EXPECT_EQ(summary_row(out, "Mfg Target", "LINK ROOT"),
            "Mfg Target LINK ROOT - Successfully: [0], Failed: [1]");
  read_store();
  for (const char *id : {"PR-1", "PR-2", "OP-1", "OP-3"})
    EXPECT_TRUE(objects_with_value("Item", "item_id", id).empty()) << id;
  EXPECT_EQ(objects_with_value("Item", "item_id", "PR-3").size(), 1u);
  EXPECT_EQ(structure_of(find_rev("PR-3", "A")), std::vector<std::string>{"none"});
  ITK_exit_module(TRUE);

  std::string fed_back = read("data.rep");
  for (size_t at; (at = fed_back.find("NOPE")) != std::string::npos;)
    fed_back.replace(at, 4, "FRAME-1");
  write("again.txt", options + fed_back);
  ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  /* made once, and counted as the store holds them */
  EXPECT_EQ(summary_row(out, "MEOPs", "CREATED"),
            "MEOPs CREATED - Successfully: [2], Failed: [0], Errors: [0]");
  EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
            "Occs CREATED - Successfully: [2], Failed: [0], Errors: [0]");
  read_store();
  for (const char *id : {"PR-1", "PR-2", "PR-3", "OP-1", "OP-3"})
    EXPECT_EQ(objects_with_value("Item", "item_id", id).size(), 1u) << id;
  EXPECT_EQ(structure_of(find_rev("PR-1", "A")), std::vector<std::string>{"OP-1"});
  EXPECT_EQ(structure_of(find_rev("PR-3", "A")), std::vector<std::string>{"OP-3"});
  EXPECT_EQ(roots_of(find_rev("PR-1", "A"), "ZANO_METarget"), std::vector<std::string>{"FRAME-1"});
  EXPECT_EQ(roots_of(find_rev("PR-2", "A"), "ZANO_METarget"), std::vector<std::string>{"FRAME-1"});
  EXPECT_EQ(roots_of(find_rev("PR-3", "A"), "ZANO_METarget"), std::vector<std::string>{"FRAME-1"});
}

/* What a failed line made goes again in rows of their own, each at the
** level of the row that showed the object: the activity one below the
** driver's level with what was put into it, the operation one below its
** process (at the driver's level without one). Nothing is left in the
** store, the creations count as failed and the line is repeated. */
TEST_F(MfgUpload, RowsOfWhatAFailedLineMadeStandAtTheirObjectsLevel) {
  const std::string head =
      "!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName~FormType~ProductTargetID~"
      "ProductTargetRevID\n";
  const struct Case {
    const char *line;
    std::vector<std::string> rows;
  } cases[] = {
      {"PR-1~A~OP-1~A~Cut~Sheet 2~Form~NOPE~A\n",
       {"MEProcess PR-1 / A PROCESS CREATED -", "..MEOP OP-1 / A OP CREATED -",
        "..MEActivity Cut CREATED, INSERTED -", "....Form Sheet 2 FORM CREATED, ATTACHED -",
        "..Link Product NOPE / A TARGET NOT FOUND - (Errno 1)",
        "..MEActivity Cut ACTIVITY REMOVED, FORM REMOVED -", "MEProcess PR-1 / A OBJECT REMOVED -",
        "..MEOP OP-1 / A OBJECT REMOVED -"}},
      /* no process: the root columns are refused */
      {"~~OP-1~A~Cut~Sheet 2~Form~NOPE~A\n",
       {"MEOP OP-1 / A OP CREATED - (Errno 1)", "..MEActivity Cut CREATED, INSERTED -",
        "....Form Sheet 2 FORM CREATED, ATTACHED -",
        "..MEActivity Cut ACTIVITY REMOVED, FORM REMOVED -", "MEOP OP-1 / A OBJECT REMOVED -"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    fresh_store();
    write("items.txt", "!~ItemID~RevID\nFRAME-1~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("data.txt",
          "LINK PRODUCT TO PROCESS = ON\nUPDATE ACTIVITIES = ON\nCREATE ACTIVITY FORMS = ON\n" +
              head + c.line);
    ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
    EXPECT_EQ(indented_rows(out), c.rows) << out;
    EXPECT_EQ(read("data.rep"), head + c.line) << out;
    for (const char *count : {"MEOPs CREATED - Successfully: [0], Failed: [1], Errors: [0]",
                              "Activities CREATED - Successfully: [0], Failed: [1], Errors: [0]",
                              "Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]"}) {
      const std::string label(count, std::string(count).find(' '));
      EXPECT_EQ(summary_row(out, label, "CREATED"), count) << out;
    }
    read_store();
    for (const char *id : {"PR-1", "OP-1"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
    EXPECT_TRUE(objects_named("Cut", "").empty());
    EXPECT_TRUE(objects_named("Sheet 2", "").empty());
    ITK_exit_module(TRUE);
  }
}

/* A failed line's new process, operation or revision whose delete the
** store refuses while the mark of the line's work is open (the line names
** an activity) goes back with that mark: one row OBJECT REMOVED at its
** level once the mark ended, with no REMOVE Failed and no error of the
** delete; it counts as not made, and the store holds nothing of the line
** (no item, revision or root activity), which is repeated. Whether a later
** step failed the line or the new object's own details did. */
TEST_F(MfgUpload, NewObjectsTheStoreKeepsGoWithTheFailedLinesMark) {
  const std::string desc(241, 'd');
  const struct Case {
    std::string head, first, failing;
    std::vector<std::string> removals;
    const char *count;
    std::vector<const char *> gone;
  } cases[] = {
      {"!~OpID~OpRevID~ActName~FormName~FormType~DsetName~DsetType\n", "",
       "OP-1~A~Drill~F-1~NoSuchForm~Plan~TextDoc\n",
       {"..MEActivity Drill ACTIVITY REMOVED, DATASET REMOVED -", "MEOP OP-1 / A OBJECT REMOVED -"},
       "MEOPs CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       {"OP-1", "OP-1/A", "Drill", "F-1", "Plan"}},
      {"!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName~FormType\n", "",
       "PR-1~A~OP-1~A~Drill~F-1~NoSuchForm\n",
       {"..MEActivity Drill ACTIVITY REMOVED -", "MEProcess PR-1 / A OBJECT REMOVED -",
        "..MEOP OP-1 / A OBJECT REMOVED -"},
       "Processes CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       {"PR-1", "PR-1/A", "OP-1", "OP-1/A", "Drill"}},
      /* the details of the new operation fail: its row shows what was made,
      ** the removal's follows */
      {"!~OpID~OpRevID~MEOPREV:object_desc~ActName\n", "", "OP-1~A~" + desc + "~Drill\n",
       {"MEOP OP-1 / A OBJECT REMOVED -"},
       "MEOPs CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       {"OP-1", "OP-1/A", "Drill"}},
      {"!~OpID~OpRevID~MEOPREV:object_desc~ActName\n", "OP-1~A~~\n",
       "OP-1~B~" + desc + "~Drill\n",
       {"MEOP OP-1 / B OBJECT REMOVED -"},
       "MEOP Revs CREATED - Successfully: [0], Failed: [1], Errors: [0]",
       {"OP-1/B", "Drill"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.failing);
    fresh_store();
    write("data.txt", c.head + c.first + c.failing);
    EXPECT_EQ(run_deletes_refused(), c.removals) << out;
    EXPECT_EQ(read("data.rep"), c.head + c.failing) << out;
    const std::string label(c.count, std::string(c.count).find(" CREATED"));
    EXPECT_EQ(summary_row(out, label, "CREATED"), c.count) << out;
    read_store();
    for (const char *name : c.gone) EXPECT_TRUE(objects_named(name, "").empty()) << name;
    if (!c.first.empty()) {
      EXPECT_NE(find_rev("OP-1", "A"), NULLTAG);
      EXPECT_EQ(find_rev("OP-1", "B"), NULLTAG);
    } else {
      EXPECT_EQ(item_of_id("OP-1"), NULLTAG);
    }
    ITK_exit_module(TRUE);
  }
}

/* A failed line's new root link whose delete the store refuses, and its
** new activity that the operation's root refuses to give up, go back with
** the mark of the line's work: one row LINK REMOVED or ACTIVITY REMOVED
** at its level once the mark ended, with no REMOVE Failed and no error of
** the refused removal; the link or activity counts as not made, the store
** holds none of it, and the line is repeated. A line whose only new object
** is its link works under a mark too. */
TEST_F(MfgUpload, RootLinksAndActivitiesTheStoreKeepsGoWithTheFailedLinesMark) {
  struct Count {
    std::string label, action, row;
  };
  const Count kLinks = {"Mfg Target", "LINK ROOT",
                        "Mfg Target LINK ROOT - Successfully: [0], Failed: [1]"};
  const struct Case {
    std::string options, head, line, fail_call, removal;
    std::vector<Count> counts;
  } cases[] = {
      {"LINK PRODUCT TO PROCESS = ON\n",
       "!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID~CCName~CCType\n",
       "PR-1~A~FRAME-1~A~Bad~StructureContext\n", "GRM_delete_relation",
       "..Link Product FRAME-1 / A LINK REMOVED -", {kLinks}},
      /* the plant root given by half fails the line after the product link */
      {"LINK PRODUCT TO PROCESS = ON\n",
       "!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID~PlantTargetID\n",
       "PR-1~A~FRAME-1~A~SITE-9\n", "GRM_delete_relation",
       "..Link Product FRAME-1 / A LINK REMOVED -", {kLinks}},
      /* a form type that does not exist fails the new activity's form */
      {"", "!~OpID~OpRevID~ActName~FormName~FormType\n", "OP-1~A~Drill~F-1~NoSuchForm\n",
       "FL_remove", "..MEActivity Drill ACTIVITY REMOVED -",
       {{"Activities", "CREATED",
         "Activities CREATED - Successfully: [0], Failed: [1], Errors: [0]"},
        {"Activities", "INSERTED", "Activities INSERTED - Successfully: [0], Failed: [1]"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    fresh_store();
    write("items.txt", "!~ItemID~RevID\nFRAME-1~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("seed.txt", "!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-1~A\n");
    ASSERT_EQ(run_mfg("seed.txt"), 0) << out << err;
    write("data.txt", c.options + c.head + c.line);
    std::vector<std::string> removals = run_deletes_refused(c.fail_call);
    for (std::string &row : removals) row = row.substr(0, row.rfind(" (Errno "));
    EXPECT_EQ(removals, std::vector<std::string>{c.removal}) << out;
    EXPECT_FALSE(contains(read("data.log"), "Taking the new activity out of the root failed"))
        << read("data.log");
    EXPECT_EQ(read("data.rep"), c.head + c.line) << out;
    for (const Count &count : c.counts)
      EXPECT_EQ(summary_row(out, count.label, count.action), count.row) << out;
    read_store();
    EXPECT_EQ(roots_of(find_rev("PR-1", "A"), "ZANO_METarget"), std::vector<std::string>{});
    EXPECT_TRUE(objects_named("Drill", "").empty());
    EXPECT_TRUE(objects_named("F-1", "").empty());
    EXPECT_EQ(operation_activity("OP-1", "Drill"), NULLTAG);
    ITK_exit_module(TRUE);
  }
}

/* The same for the contexts a line made after an earlier step of it
** failed: a structure context's row, or that of the configuration context
** made for it, stands one below the collaboration context's. */
TEST_F(MfgUpload, RowsOfContextsAFailedLineMadeStandAtTheirLevel) {
  const std::string head =
      "!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID~CCName~SCName~SCCfgContext\n";
  const struct Case {
    const char *line;
    std::vector<std::string> rows;
    std::vector<std::string> counts; /* the summary rows of what went */
  } cases[] = {
      /* a configuration context made for the structure context found */
      {"PR-1~A~NOPE~A~Hub~Drive~C1\n",
       {"MEProcess PR-1 / A PROCESS CREATED -",
        "..Link Product NOPE / A TARGET NOT FOUND - (Errno 1)",
        "CCObject Hub CC FOUND - UPDATE CC is off",
        "..StructureContext Drive SC FOUND, CFG CREATED, SC CFG ATTACHED - UPDATE SC is off, "
        "SC CFG -> Drive",
        "..StructureContext Drive CFG REMOVED -", "MEProcess PR-1 / A OBJECT REMOVED -"},
       {"CFG CONTXT CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "SC->CFG ATTACH - Successfully: [0], Failed: [1]"}},
      /* a structure context made under a collaboration context made */
      {"PR-1~A~NOPE~A~Hub2~Drive2~C2\n",
       {"MEProcess PR-1 / A PROCESS CREATED -",
        "..Link Product NOPE / A TARGET NOT FOUND - (Errno 1)", "CCObject Hub2 CC CREATED -",
        "..StructureContext Drive2 SC CREATED, CFG CREATED, SC CFG ATTACHED - SC CFG -> Drive2",
        "...................................................SC ATTACHED - -> Hub2",
        "..StructureContext Drive2 SC REMOVED, CFG REMOVED -", "CCObject Hub2 CC REMOVED -",
        "MEProcess PR-1 / A OBJECT REMOVED -"},
       {"CC CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "SC CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "CFG CONTXT CREATED - Successfully: [0], Failed: [1], Errors: [0]"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    fresh_store();
    write("items.txt", "!~ItemID~RevID\nFRAME-1~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("seed.txt", head + "~~~~Hub~Drive~\n");
    ASSERT_EQ(run_mfg("seed.txt"), 0) << out << err;
    write("data.txt", "LINK PRODUCT TO PROCESS = ON\n" + head + c.line);
    ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
    EXPECT_EQ(indented_rows(out), c.rows) << out;
    EXPECT_EQ(read("data.rep"), head + c.line) << out;
    for (const std::string &count : c.counts) {
      const std::string label = count.substr(0, count.find(" - "));
      const size_t verb = label.rfind(' ');
      EXPECT_EQ(summary_row(out, label.substr(0, verb), label.substr(verb + 1)), count) << out;
    }
    read_store();
    EXPECT_EQ(item_of_id("PR-1"), NULLTAG);
    for (const char *name : {"C1", "C2", "Hub2", "Drive2"})
      EXPECT_TRUE(objects_named(name, "").empty()) << name;
    EXPECT_EQ(objects_named("Drive", "StructureContext").size(), 1u);
    ITK_exit_module(TRUE);
  }
}
/* A line that fails in a later step after it linked a process that was
** there before it to its product root keeps no link: the link goes again
** in a row of its own at the link's level, counted as not made, so that
** the line fed back links once instead of finding it (LINK FOUND). A
** context type of another class fails the line fed back again the same
** way; a configuration context that could not be attached once is
** attached fed back, and the line is done. */
TEST_F(MfgUpload, ALineThatFailsAfterItsRootLinkKeepsNone) {
  write("items.txt", "!~ItemID~RevID\nFRAME-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("seed.txt", "!~ProcID~ProcRevID\nPR-1~A\n");
  ASSERT_EQ(run_mfg("seed.txt"), 0) << out << err;
  const struct Case {
    const char *columns, *cells, *fail_call;
  } cases[] = {
      {"~CCName~CCType", "~Bad~StructureContext", ""},
      {"~CCName~CCCfgContext", "~Hub~Cfg-H", "COLLABCTX_ccobj_set_config_context"},
  };
  const std::string options = "LINK PRODUCT TO PROCESS = ON\n";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cells);
    const std::string lines = std::string("!~ProcID~ProcRevID~ProductTargetID~ProductTargetRevID") +
                              c.columns + "\nPR-1~A~FRAME-1~A" + c.cells + "\n";
    write("data.txt", options + lines);
    std::string environment = c.fail_call[0] ? std::string("VELMORA_FAIL_CALL=") + c.fail_call : "";
    ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child", environment), 0) << out << err;
    std::vector<std::string> rows = indented_rows(out);
    for (std::string &row : rows) row = row.substr(0, row.rfind(" (Errno "));
    EXPECT_NE(std::find(rows.begin(), rows.end(), "..Link Product FRAME-1 / A LINKED -"),
              rows.end())
        << out;
    EXPECT_EQ(rows.back(), "..Link Product FRAME-1 / A LINK REMOVED -") << out;
    EXPECT_EQ(summary_row(out, "Mfg Target", "LINK ROOT"),
              "Mfg Target LINK ROOT - Successfully: [0], Failed: [1]")
        << out;
    EXPECT_EQ(read("data.rep"), lines);
    read_store();
    EXPECT_EQ(roots_of(find_rev("PR-1", "A"), "ZANO_METarget"), std::vector<std::string>{});
    ITK_exit_module(TRUE);

    write("again.txt", options + read("data.rep"));
    ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
    rows = indented_rows(out);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "..Link Product FRAME-1 / A LINKED -"), 1)
        << out;
    EXPECT_FALSE(contains(out, "LINK FOUND")) << out;
    read_store();
    if (c.fail_call[0] != '\0') {
      EXPECT_EQ(read("again.rep"), "") << out;
      EXPECT_EQ(roots_of(find_rev("PR-1", "A"), "ZANO_METarget"),
                std::vector<std::string>{"FRAME-1"});
    } else {
      EXPECT_EQ(read("again.rep"), lines) << out;
      EXPECT_EQ(roots_of(find_rev("PR-1", "A"), "ZANO_METarget"), std::vector<std::string>{});
    }
    ITK_exit_module(TRUE);
  }
}

/* A line that updates a process, operation, work area, activity (its
** form too), collaboration context, structure context (named, or each for "*"; or
** the content it put into one) or
** configuration context it found and then fails, at a later step (its
** product root is not there)
** or within the update itself after a first detail was saved (a later
** detail refused by the store), leaves each as it was: a row of the
** object's own says UPDATE UNDONE, the update counts as failed, and the
** line is repeated; an update refused before it saved anything has no such
** row. A form the line made under the context it found goes with it, in
** a row of its own, counted as not made. Fed back mended, the line updates
** each once (makes the form once) and links its root. */
TEST_F(MfgUpload, AFailedLineLeavesTheObjectsItFoundAsItFoundThem) {
  /* a description longer than the store holds, mended to "new" */
  const std::string too_long(241, 'd'), refused_first = "~" + too_long + "~Hub~new";
  const struct Case {
    const char *options, *columns, *cells;
    const char *root;      /* the line's product root: NOPE is not there */
    const char *fail_call; /* the store call refused on the failing run */
    const char *error;     /* what the log says of the failure */
    std::vector<std::string> undone; /* the rows of what went back */
    std::vector<std::string> counts; /* the summary rows of the updates taken back */
    const char *content = "";        /* what the line puts into Drive ("": nothing) */
    const char *made = "";           /* the form the line makes under Hub ("": none) */
  } cases[] = {
      {"UPDATE PROCESSES = ON\nUPDATE OPERATIONS = ON\n",
       "~ProcDesc~OpID~OpRevID~OpDesc",
       "~new~OP-1~A~new", "NOPE", "", "NOPE",
       {"MEProcess PR-1 / A UPDATE UNDONE -", "MEOP OP-1 / A UPDATE UNDONE -"},
       {"Processes UPDATED - Successfully: [0], Failed: [1]",
        "MEOPs UPDATED - Successfully: [0], Failed: [1]"}},
      {"UPDATE WORKAREAS = ON\n",
       "~WorkID~WorkRevID~WorkDesc",
       "~WA-1~A~new", "NOPE", "", "NOPE",
       {"MEWorkarea WA-1 / A UPDATE UNDONE -"},
       {"WorkAreas UPDATED - Successfully: [0], Failed: [1]"}},
      {"UPDATE ACTIVITIES = ON\n",
       "~OpID~OpRevID~ActName~ActDesc",
       "~OP-1~A~Cut~new", "NOPE", "", "NOPE",
       {"MEActivity Cut UPDATE UNDONE -"},
       {"Activities UPDATED - Successfully: [0], Failed: [1]"}},
      {"UPDATE ACTIVITIES = ON\nUPDATE ACTIVITY FORMS = ON\n",
       "~OpID~OpRevID~ActName~ActDesc~FormName~FormType~FormDesc",
       "~OP-1~A~Cut~new~Sheet 1~Form~new", "NOPE", "", "NOPE",
       {"MEActivity Cut UPDATE UNDONE -", "Form Sheet 1 UPDATE UNDONE -"},
       {"Activities UPDATED - Successfully: [0], Failed: [1]",
        "Forms UPDATED - Successfully: [0], Failed: [1]"}},
      {"UPDATE CC = ON\n",
       "~CCName~CCDesc",
       "~Hub~new", "NOPE", "", "NOPE",
       {"CCObject Hub UPDATE UNDONE -"},
       {"CC UPDATED - Successfully: [0], Failed: [1]"}},
      {"UPDATE SC = ON\n",
       "~CCName~SCName~SCDesc",
       "~Hub~Drive~new", "NOPE", "", "NOPE",
       {"StructureContext Drive UPDATE UNDONE -"},
       {"SC UPDATED - Successfully: [0], Failed: [1]"}},
      {"UPDATE SC = ON\n",
       "~CCName~SCName~SCDesc",
       "~Hub~*~new", "NOPE", "", "NOPE",
       {"StructureContext Drive UPDATE UNDONE -"},
       {"SC UPDATED - Successfully: [0], Failed: [1]"}},
      /* the structure context's content, put in with or without a relation */
      {"CREATE SC STRUCTURE = ON\n",
       "~CCName~SCName~ItemID~RevID~SCAttObjClass",
       "~Hub~Drive~FRAME-1~A~REV", "NOPE", "", "NOPE",
       {"StructureContext Drive UPDATE UNDONE -"},
       {"SC->OBJ ATTACH - Successfully: [0], Failed: [1]"}, "FRAME-1/A"},
      {"UPDATE SC STRUCTURE = ON\n",
       "~CCName~SCName~ItemID~SCAttObjClass~RelationName",
       "~Hub~Drive~FRAME-1~ITEM~ZANO_reference", "NOPE", "", "NOPE",
       {"StructureContext Drive UPDATE UNDONE -"},
       {"SC->OBJ ATTACH - Successfully: [0], Failed: [1]"}, "FRAME-1"},
      /* the context's form */
      {"UPDATE FORMS = ON\n",
       "~CCName~FormName~FormType~FormDesc",
       "~Hub~Spec 1~Form~new", "NOPE", "", "NOPE",
       {"Form Spec 1 UPDATE UNDONE -"},
       {"Forms UPDATED - Successfully: [0], Failed: [1]"}},
      /* a new form under the context, and with it made under a context
      ** the line made; also beside the update of the one found */
      {"CREATE FORMS = ON\n",
       "~CCName~FormName~FormType",
       "~Hub~Spec 2~Form", "NOPE", "", "NOPE",
       {"Form Spec 2 OBJECT REMOVED -"},
       {"Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "Relations PASTED - Successfully: [0], Failed: [1]"}, "", "Spec 2"},
      {"CREATE FORMS = ON\nCREATE CC = ON\n",
       "~CCName~FormName~FormType",
       "~Axle~Spec 2~Form", "NOPE", "", "NOPE",
       {"Form Spec 2 OBJECT REMOVED -"},
       {"Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]",
        "CC CREATED - Successfully: [0], Failed: [1], Errors: [0]"}, "", "Spec 2"},
      {"CREATE FORMS = ON\nUPDATE CC = ON\n",
       "~CCName~CCDesc~FormName~FormType",
       "~Hub~new~Spec 2~Form", "NOPE", "", "NOPE",
       {"CCObject Hub UPDATE UNDONE -", "Form Spec 2 OBJECT REMOVED -"},
       {"CC UPDATED - Successfully: [0], Failed: [1]",
        "Forms CREATED - Successfully: [0], Failed: [1], Errors: [0]"}, "", "Spec 2"},
      /* the context's configuration context renamed */
      {"UPDATE CFG CONTEXT = ON\n",
       "~CCName~CCCfgContext",
       "~Hub~new", "NOPE", "", "NOPE",
       {"ConfigurationContext old UPDATE UNDONE -"},
       {"CFG CONTXT UPDATED - Successfully: [0], Failed: [1]"}},
      /* the description saved (and a process's master form before it), the
      ** save of the name or of the time refused */
      {"UPDATE PROCESSES = ON\n",
       "~ProcDesc~ProcName",
       "~new~Renamed", "FRAME-1", "AOM_save#3", "on setting input object Name",
       {"MEProcess PR-1 / A UPDATE UNDONE -"},
       {"Processes UPDATED - Successfully: [0], Failed: [1]"}},
      {"UPDATE WORKAREAS = ON\n",
       "~WorkID~WorkRevID~WorkDesc~WorkName",
       "~WA-1~A~new~Renamed", "FRAME-1", "AOM_save#2", "on setting input object Name",
       {"MEWorkarea WA-1 / A UPDATE UNDONE -"},
       {"WorkAreas UPDATED - Successfully: [0], Failed: [1]"}},
      {"UPDATE ACTIVITIES = ON\n",
       "~OpID~OpRevID~ActName~ActDesc~ActTime",
       "~OP-1~A~Cut~new~2.5", "FRAME-1", "AOM_save#2", "on setting Activity Time",
       {"MEActivity Cut UPDATE UNDONE -"},
       {"Activities UPDATED - Successfully: [0], Failed: [1]"}},
      /* a found object whose update failed before it saved anything has
      ** nothing taken back: only the context the line updated has the row */
      {"UPDATE PROCESSES = ON\nUPDATE CC = ON\n",
       "~ProcDesc~CCName~CCDesc",
       refused_first.c_str(), "FRAME-1", "", "for object_desc failed",
       {"CCObject Hub UPDATE UNDONE -"},
       {"Processes UPDATED - Successfully: [0], Failed: [1]",
        "CC UPDATED - Successfully: [0], Failed: [1]"}},
  };
  auto descriptions = [] {
    std::vector<std::string> texts;
    for (const char *id : {"PR-1", "OP-1", "WA-1"}) {
      tag_t item = NULLTAG;
      EXPECT_EQ(ITEM_find_item(id, &item), 0);
      texts.push_back(text_of(item, "object_desc"));
    }
    texts.push_back(text_of(operation_activity("OP-1", "Cut"), "object_desc"));
    const std::vector<tag_t> sheets = objects_named("Sheet 1", "Form");
    texts.push_back(sheets.size() == 1u ? text_of(sheets[0], "object_desc") : "no single Sheet 1");
    const std::vector<tag_t> hubs = objects_named("Hub", "CCObject");
    const std::vector<tag_t> drives = objects_named("Drive", "StructureContext");
    tag_t cfg = NULLTAG;
    if (hubs.size() == 1u) {
      EXPECT_EQ(COLLABCTX_ccobj_ask_config_context(hubs[0], &cfg), 0);
    }
    texts.push_back(hubs.size() == 1u ? text_of(hubs[0], "object_desc") : "no single Hub");
    texts.push_back(drives.size() == 1u ? text_of(drives[0], "object_desc") : "no single Drive");
    texts.push_back(cfg != NULLTAG ? text_of(cfg, "object_name") : "no configuration");
    const std::vector<tag_t> specs = objects_named("Spec 1", "Form");
    texts.push_back(specs.size() == 1u ? text_of(specs[0], "object_desc") : "no single Spec 1");
    return texts;
  };
  /* what Drive holds, as ids, with or without a relation */
  auto drive_contents = [] {
    std::vector<std::string> ids;
    const std::vector<tag_t> drives = objects_named("Drive", "StructureContext");
    if (drives.size() != 1u) return std::vector<std::string>{"no single Drive"};
    int count = 0;
    tag_t *listed = nullptr;
    EXPECT_EQ(COLLABCTX_context_ask_contents(drives[0], &count, &listed,
                                             COLLABCTX_content_rel_any_stype), 0);
    std::vector<tag_t> contents(listed, listed + count);
    MEM_free(listed);
    for (tag_t related : related_objects(drives[0], "ZANO_reference")) contents.push_back(related);
    for (tag_t content : contents) {
      char *id = nullptr;
      EXPECT_EQ(WSOM_ask_object_id_string(content, &id), 0);
      ids.push_back(id != nullptr ? id : "");
      MEM_free(id);
    }
    return ids;
  };
  const std::string options = "LINK PRODUCT TO PROCESS = ON\n";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.columns);
    /* a fresh store: the root FRAME-1, and each object described "old"
    ** (the configuration context named so); the contexts on a line of their
    ** own, whose CC would take the activity's form name for a form too,
    ** and its form on the next */
    fresh_store();
    write("items.txt", "!~ItemID~RevID\nFRAME-1~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("seed.txt",
          "!~ProcID~ProcRevID~ProcDesc~OpID~OpRevID~OpDesc~ActName~ActDesc~WorkID~WorkRevID~"
          "WorkDesc~FormName~FormType~FormDesc~CCName~CCDesc~SCName~SCDesc~CCCfgContext\n"
          "PR-1~A~old~OP-1~A~old~Cut~old~WA-1~A~old~Sheet 1~Form~old~~~~~\n"
          "~~~~~~~~~~~~~~Hub~old~Drive~old~old\n"
          "~~~~~~~~~~~Spec 1~Form~old~Hub~~~~\n");
    ASSERT_EQ(run_mfg("seed.txt"), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
    const std::string lines = std::string("!~ProcID~ProcRevID") + c.columns +
                              "~ProductTargetID~ProductTargetRevID\nPR-1~A" + c.cells + "~" +
                              c.root + "~A\n";
    write("data.txt", options + c.options + lines);
    std::string environment = c.fail_call[0] ? std::string("VELMORA_FAIL_CALL=") + c.fail_call : "";
    ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child", environment), 0) << out << err;
    std::vector<std::string> undone;
    for (const std::string &row : result_rows(out))
      if (contains(row, "UNDONE") || contains(row, "OBJECT REMOVED")) undone.push_back(row);
    EXPECT_EQ(undone, c.undone) << out;
    for (const std::string &count : c.counts) {
      const std::string head = count.substr(0, count.find(" - "));
      const size_t verb = head.rfind(' ');
      EXPECT_EQ(summary_row(out, head.substr(0, verb), head.substr(verb + 1)), count) << out;
    }
    EXPECT_TRUE(contains(read("data.log"), c.error)) << read("data.log");
    EXPECT_EQ(read("data.rep"), lines) << out;
    read_store();
    EXPECT_EQ(descriptions(), std::vector<std::string>(9, "old"));
    EXPECT_EQ(drive_contents(), std::vector<std::string>{});
    if (c.made[0] != '\0') {
      EXPECT_TRUE(objects_named(c.made, "Form").empty()) << out;
    }
    EXPECT_EQ(roots_of(find_rev("PR-1", "A"), "ZANO_METarget"), std::vector<std::string>{});
    ITK_exit_module(TRUE);

    std::string mended = read("data.rep");
    if (mended.find("NOPE") != std::string::npos) mended.replace(mended.find("NOPE"), 4, "FRAME-1");
    if (mended.find(too_long) != std::string::npos)
      mended.replace(mended.find(too_long), too_long.size(), "new");
    write("again.txt", options + c.options + mended);
    ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    EXPECT_FALSE(contains(out, "UNDONE")) << out;
    read_store();
    /* each "new" cell of the mended line is one object's description or name */
    long renewed = 0;
    for (size_t at = 0; (at = mended.find("~new", at)) != std::string::npos; at++) renewed++;
    std::vector<std::string> after = descriptions();
    EXPECT_EQ(std::count(after.begin(), after.end(), "new"), renewed);
    EXPECT_EQ(drive_contents(), c.content[0] != '\0' ? std::vector<std::string>{c.content}
                                                     : std::vector<std::string>{});
    if (c.made[0] != '\0') {
      const std::vector<tag_t> forms = objects_named(c.made, "Form");
      ASSERT_EQ(forms.size(), 1u) << out;
      const std::vector<tag_t> contexts =
          objects_named(contains(c.cells, "Axle") ? "Axle" : "Hub", "CCObject");
      ASSERT_EQ(contexts.size(), 1u) << out;
      const std::vector<tag_t> related = related_objects(contexts[0], "ZANO_specification");
      EXPECT_EQ(std::count(related.begin(), related.end(), forms[0]), 1);
    }
    EXPECT_EQ(roots_of(find_rev("PR-1", "A"), "ZANO_METarget"),
              std::vector<std::string>{"FRAME-1"});
    ITK_exit_module(TRUE);
  }
}

/* A root id over 128 characters is refused whole, never cut, and a root
** id two stored items share is not taken as missing: each is an error of
** the line, which goes to the repeat file, and links nothing. A root id
** without its revision id names no root: no row of its own, an error of
** the line. */
TEST_F(MfgUpload, RootIdsThatCannotBeUsedAreErrorsOfTheLine) {
  write("dup.schema",
        "object Item | item_id=DUP | object_type=Item | object_name=DUP\n"
        "object Item | item_id=DUP | object_type=Item | object_name=DUP\n");
  std::string output, error;
  ASSERT_EQ(
      run_program("velmora/velmora_admin", "load-schema dup.schema", store, dir, &output, &error),
      0)
      << error;
  const std::string long_id(129, 'F');
  const std::string lines = "PR-1~A~" + long_id + "~A~SITE-9~\n" + "PR-2~A~DUP~A~~\n";
  write("data.txt", std::string(kLinkHead) + lines);
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  std::vector<std::string> rows = indented_rows(out);
  /* each failed line keeps no process it made */
  ASSERT_EQ(rows.size(), 6u) << out;
  EXPECT_TRUE(contains(rows[1], "..Link Product " + long_id.substr(0, 128) + " / A ID TOO LONG"))
      << rows[1];
  EXPECT_EQ(rows[2], "MEProcess PR-1 / A OBJECT REMOVED - (Errno 2)") << out;
  EXPECT_TRUE(contains(rows[4], "..Link Product DUP / A TARGET NOT FOUND")) << rows[4];
  EXPECT_EQ(rows[5], "MEProcess PR-2 / A OBJECT REMOVED -") << out;
  std::string head(kLinkHead);
  EXPECT_EQ(read("data.rep"), head.substr(head.find('!')) + lines);
  EXPECT_TRUE(contains(read("data.log"), "The search for the root item revision failed!"))
      << read("data.log");
  EXPECT_TRUE(contains(read("data.log"),
                       "No PlantTargetRevID given: the values of PlantTargetID are ignored!"))
      << read("data.log");
  read_store();
  for (const char *id : {"PR-1", "PR-2"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
}

/* The rows after the process-to-operation structure keep the line's
** levels (the root link one below the process, the context at the
** process's), and a line repeating an activity that failed shows that on
** a row of its own, with an error: the root-link row holds only its own
** words. */
TEST_F(MfgUpload, RowsAfterTheStructureKeepTheirLevelAndWords) {
  write("items.txt", "!~ItemID~RevID\nPROD-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("data.txt",
        "LINK OP TO PROCESS = ON\nLINK PRODUCT TO PROCESS = ON\n"
        "!~ProcID~ProcRevID~OpID~OpRevID~ActName~ActType~ProductTargetID~ProductTargetRevID~"
        "CCName\n"
        "PR-9~A~OP-9~A~Bad1~BogusType~PROD-1~A~CC9\n"
        "PR-9~A~OP-9~A~Bad1~~PROD-1~A~CC9\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  std::vector<std::string> rows = indented_rows(out);
  for (const char *row : {"..Link Product PROD-1 / A LINKED -", "CCObject CC9 CC CREATED -",
                          "..MEActivity Bad1 SAME BAD ACTIVITY - (Errno 2)"})
    EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row << "\n" << out;
  /* the first line failed and kept no process: the second links its own */
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "..Link Product PROD-1 / A LINKED -"), 2) << out;
  EXPECT_TRUE(contains(read("data.log"), "The Activity [Bad1] failed on an earlier line"));
}

namespace {

/* The occurrences of the revision's structure as "child id/occurrence
** type/consumed item id/node path", the node path being the sequence
** numbers of the occurrences its node names, top down ("" without node). */
std::vector<std::string> consumptions_of(tag_t rev) {
  int count = 0;
  tag_t *bvrs = nullptr;
  EXPECT_EQ(ITEM_rev_list_bom_view_revs(rev, &count, &bvrs), 0);
  std::vector<std::string> out;
  for (int b = 0; b < count; b++) {
    int n = 0;
    tag_t *occs = nullptr;
    EXPECT_EQ(PS_list_occurrences_of_bvr(bvrs[b], &n, &occs), 0);
    for (int i = 0; i < n; i++) {
      tag_t child = NULLTAG, consumed = NULLTAG, node = NULLTAG, consumed_item = NULLTAG;
      EXPECT_EQ(AOM_ask_value_tag(occs[i], "child_item", &child), 0);
      EXPECT_EQ(AOM_ask_value_tag(occs[i], "consumed_object", &consumed), 0);
      EXPECT_EQ(AOM_ask_value_tag(occs[i], "appearance", &node), 0);
      char id[ITEM_id_size_c + 1] = "", consumed_id[ITEM_id_size_c + 1] = "";
      EXPECT_EQ(ITEM_ask_id(child, id), 0);
      if (consumed != NULLTAG && ITEM_ask_item_of_rev(consumed, &consumed_item) == 0) {
        EXPECT_EQ(ITEM_ask_id(consumed_item, consumed_id), 0);
      }
      char *type = nullptr;
      EXPECT_EQ(AOM_ask_value_string(occs[i], "occ_type", &type), 0);
      std::string path;
      if (node != NULLTAG) {
        int steps = 0;
        tag_t *path_occs = nullptr;
        EXPECT_EQ(AOM_ask_value_tags(node, "occ_path", &steps, &path_occs), 0);
        for (int s = 0; s < steps; s++) {
          char *seq = nullptr;
          EXPECT_EQ(AOM_ask_value_string(path_occs[s], "seq_no", &seq), 0);
          path += std::string(s ? "." : "") + (seq ? seq : "");
          MEM_free(seq);
        }
        MEM_free(path_occs);
      }
      out.push_back(std::string(id) + "/" + (type ? type : "") + "/" + consumed_id + "/" + path);
      MEM_free(type);
    }
    MEM_free(occs);
  }
  MEM_free(bvrs);
  return out;
}

}  // namespace

class MfgConsumption : public MfgUpload {
 protected:
  /* The product FRAME-1 holding BOLT-5 twice (10, 20), the plant SITE-9
  ** holding FIXT-3 (10), and the process PR-1 with its operations OP-70 and
  ** OP-80 in its structure. */
  void SetUp() override {
    MfgUpload::SetUp();
    write("items.txt", "!~ItemID~RevID\nFRAME-1~A\nBOLT-5~A\nSITE-9~A\nFIXT-3~A\n");
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("bom.txt",
          "!~ItemID~RevID~ChildID~ChildRev~SeqNo\n"
          "FRAME-1~A~BOLT-5~A~10\n"
          "FRAME-1~A~BOLT-5~A~20\n"
          "SITE-9~A~FIXT-3~A~10\n");
    ASSERT_EQ(run("-i=bom.txt -m=BOM -bf=parent_child"), 0) << out << err;
    ASSERT_EQ(read("bom.rep"), "") << out;
    write("ops.txt",
          "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\n"
          "!~ProcID~ProcRevID~OpID~OpRevID\nPR-1~A~OP-70~A\nPR-1~A~OP-80~A\n");
    ASSERT_EQ(run_mfg("ops.txt"), 0) << out << err;
    ASSERT_EQ(read("ops.rep"), "") << out;
  }
};

/* A line consumes the product occurrence it names under the process
** occurrence it names: "CONSUMED OCC OK" at the process's level, the
** consumption in the operation's structure with its type, the consumed
** revision and the node of the path to the occurrence taken. ChildID alone
** takes the first BOLT-5, ChildID and SeqNo the one with the line's
** number; "*" takes the first line of the plant in walk order. */
TEST_F(MfgConsumption, ConsumesTheNamedOccurrenceUnderTheProcessOccurrence) {
  const char head[] =
      "!~ProcID~ProcRevID~ProcChildID~ProductTargetID~ProductTargetRevID~PlantTargetID~"
      "PlantTargetRevID~TargetChildID~TargetChildSeqNo~OccType\n";
  write("first.txt", std::string("BOM UPDATE ID FIELDS = ChildID\n") + head +
                         "PR-1~A~OP-70~FRAME-1~A~~~BOLT-5~20~Consumed\n"
                         "PR-1~A~OP-80~~~SITE-9~A~*~~Consumed\n");
  ASSERT_EQ(run_mfg("first.txt"), 0) << out << err;
  EXPECT_EQ(indented_rows(out),
            (std::vector<std::string>{
                "MEProcess PR-1 / A PROCESS FOUND, REV FOUND -",
                "Consumed (PR-1)OP-70 CONSUMED OCC OK - Consumed:(FRAME-1)BOLT-5",
                "MEProcess PR-1 / A SAME PROCESS/REV -",
                "Consumed (PR-1)OP-80 CONSUMED OCC OK - Consumed:(SITE-9)*",
            }))
      << out;
  EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
            "Occs CREATED - Successfully: [2], Failed: [0], Errors: [0]");
  EXPECT_EQ(read("first.rep"), "");

  write("seq.txt", std::string("BOM UPDATE ID FIELDS = ChildID,SeqNo\n") + head +
                       "PR-1~A~OP-80~FRAME-1~A~~~BOLT-5~20~Consumed\n");
  ASSERT_EQ(run_mfg("seq.txt"), 0) << out << err;
  std::vector<std::string> rows = indented_rows(out);
  ASSERT_EQ(rows.size(), 2u) << out;
  EXPECT_EQ(rows[1], "Consumed (PR-1)OP-80 CONSUMED OCC OK - Consumed:(FRAME-1)BOLT-5");
  EXPECT_EQ(read("seq.rep"), "");

  read_store();
  EXPECT_EQ(consumptions_of(find_rev("OP-70", "A")),
            std::vector<std::string>{"BOLT-5/Consumed/BOLT-5/10"});
  EXPECT_EQ(consumptions_of(find_rev("OP-80", "A")),
            (std::vector<std::string>{"FIXT-3/Consumed/FIXT-3/10", "BOLT-5/Consumed/BOLT-5/20"}));
  EXPECT_EQ(structure_of(find_rev("PR-1", "A")), (std::vector<std::string>{"OP-70", "OP-80"}));
}

/* A file that builds the structure and consumes, loaded twice: each
** operation stays once under the process revision and each line's
** consumption is made once; the second load reports the consumption it
** finds ("CONSUMED OCC EXISTS") and counts nothing. */
TEST_F(MfgConsumption, TheSameFileAgainConsumesOnce) {
  write("data.txt",
        "LINK OP TO PROCESS = ON\nUPDATE BOMS = ON\nBOM UPDATE ID FIELDS = ChildID\n"
        "!~ProcID~ProcRevID~OpID~OpRevID~ProcChildID~ProductTargetID~ProductTargetRevID~"
        "TargetChildID~OccType\n"
        "PR-1~A~OP-70~A~OP-70~FRAME-1~A~BOLT-5~Consumed\n"
        "PR-1~A~OP-80~A~OP-80~FRAME-1~A~BOLT-5~Consumed\n");
  for (int load = 1; load <= 2; load++) {
    ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
    EXPECT_EQ(read("data.rep"), "") << "load " << load << "\n" << out;
    std::vector<std::string> rows = indented_rows(out);
    const char *word = load == 1 ? "CONSUMED OCC OK" : "CONSUMED OCC EXISTS";
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [&](const std::string &row) { return contains(row, word); }),
              2)
        << out;
  }
  EXPECT_EQ(summary_row(out, "Occs", "CREATED"), "") << out;
  read_store();
  EXPECT_EQ(structure_of(find_rev("PR-1", "A")), (std::vector<std::string>{"OP-70", "OP-80"}));
  for (const char *op : {"OP-70", "OP-80"})
    EXPECT_EQ(consumptions_of(find_rev(op, "A")),
              std::vector<std::string>{"BOLT-5/Consumed/BOLT-5/10"})
        << op;
}

/* A consumption whose link to the occurrence's path fails is not kept:
** the line fails and is repeated, and its repeat line, fed back, makes the
** consumption once. */
TEST_F(MfgConsumption, AConsumptionWhoseLinkFailsIsNotKept) {
  const std::string data =
      "BOM UPDATE ID FIELDS = ChildID\n"
      "!~ProcID~ProcRevID~ProcChildID~ProductTargetID~ProductTargetRevID~TargetChildID~OccType\n"
      "PR-1~A~OP-70~FRAME-1~A~BOLT-5~Consumed\n";
  write("data.txt", data);
  ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child",
                "VELMORA_FAIL_CALL=BOP_line_link_to_appearance"),
            0)
      << out << err;
  EXPECT_EQ(indented_rows(out),
            (std::vector<std::string>{
                "MEProcess PR-1 / A PROCESS FOUND, REV FOUND -",
                "Consumed (PR-1)OP-70 CONSUME OCC FAILED - Consumed:(FRAME-1)BOLT-5 (Errno 2)"}))
      << out;
  EXPECT_EQ(read("data.rep"), data.substr(data.find('!')));
  read_store();
  EXPECT_EQ(consumptions_of(find_rev("OP-70", "A")), std::vector<std::string>{});
  ITK_exit_module(TRUE);

  write("again.txt", "BOM UPDATE ID FIELDS = ChildID\n" + read("data.rep"));
  ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(consumptions_of(find_rev("OP-70", "A")),
            std::vector<std::string>{"BOLT-5/Consumed/BOLT-5/10"});
}

/* A line that fails in a later step after it consumed under an operation
** that was there before it keeps no consumption: the consumption goes again
** in a row of its own, counted as not made, with the structure made for it,
** so that the line fed back consumes once. A context type of another class
** fails the line fed back again the same way; a configuration context that
** could not be attached once is attached fed back, and the line is done. */
TEST_F(MfgConsumption, ALineThatFailsAfterItsConsumptionKeepsNone) {
  const struct Case {
    const char *columns, *cells, *fail_call;
  } cases[] = {
      {"~CCName~CCType", "~Bad~StructureContext", ""},
      {"~CCName~CCCfgContext", "~Hub~Cfg-H", "COLLABCTX_ccobj_set_config_context"},
  };
  const char consumed[] = "Consumed (PR-1)OP-70 CONSUMED OCC OK - Consumed:(FRAME-1)BOLT-5";
  const char removed[] = "Consumed (PR-1)OP-70 CONSUMED OCC REMOVED - Consumed:(FRAME-1)BOLT-5";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cells);
    const std::string data =
        std::string("BOM UPDATE ID FIELDS = ChildID\n") +
        "!~ProcID~ProcRevID~ProcChildID~ProductTargetID~ProductTargetRevID~TargetChildID~"
        "OccType" + c.columns + "\nPR-1~A~OP-70~FRAME-1~A~BOLT-5~Consumed" + c.cells + "\n";
    write("data.txt", data);
    std::string environment = c.fail_call[0] ? std::string("VELMORA_FAIL_CALL=") + c.fail_call : "";
    ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child", environment), 0) << out << err;
    std::vector<std::string> rows = result_rows(out);
    for (std::string &row : rows) row = row.substr(0, row.rfind(" (Errno "));
    EXPECT_NE(std::find(rows.begin(), rows.end(), consumed), rows.end()) << out;
    EXPECT_EQ(rows.back(), removed) << out;
    EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
              "Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(read("data.rep"), data.substr(data.find('!')));
    read_store();
    tag_t op = find_rev("OP-70", "A");
    int bvrs = -1;
    tag_t *listed = nullptr;
    EXPECT_EQ(ITEM_rev_list_bom_view_revs(op, &bvrs, &listed), 0);
    MEM_free(listed);
    EXPECT_EQ(bvrs, 0) << "the structure made for the consumption stays";
    ITK_exit_module(TRUE);

    write("again.txt", "BOM UPDATE ID FIELDS = ChildID\n" + read("data.rep"));
    ASSERT_EQ(run_mfg("again.txt"), 0) << out << err;
    rows = result_rows(out);
    EXPECT_NE(std::find(rows.begin(), rows.end(), consumed), rows.end()) << out;
    read_store();
    if (c.fail_call[0] != '\0') {
      EXPECT_EQ(read("again.rep"), "") << out;
      EXPECT_EQ(consumptions_of(find_rev("OP-70", "A")),
                std::vector<std::string>{"BOLT-5/Consumed/BOLT-5/10"});
      EXPECT_EQ(objects_named("Hub", "CCObject").size(), 1u);
    } else {
      EXPECT_EQ(read("again.rep"), data.substr(data.find('!'))) << out;
      EXPECT_EQ(consumptions_of(find_rev("OP-70", "A")), std::vector<std::string>{});
    }
    ITK_exit_module(TRUE);
  }
}

/* A failed line's consumption under an operation that had no structure,
** whose structure made for it the store refuses to delete, goes back with
** the mark of the line's work: one row CONSUMED OCC REMOVED, with no REMOVE
** Failed and no error of the delete; the occurrence counts as not made and
** the operation holds no structure. */
TEST_F(MfgConsumption, AConsumptionTheStoreKeepsGoesWithTheFailedLinesMark) {
  const std::string data =
      "BOM UPDATE ID FIELDS = ChildID\n"
      "!~ProcID~ProcRevID~ProcChildID~ProductTargetID~ProductTargetRevID~TargetChildID~OccType~"
      "CCName~CCType\nPR-1~A~OP-70~FRAME-1~A~BOLT-5~Consumed~Bad~StructureContext\n";
  write("data.txt", data);
  ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child",
                "VELMORA_FAIL_CALL=POM_delete_instances,AOM_delete"),
            0)
      << out << err;
  const std::string log = read("data.log");
  EXPECT_FALSE(contains(log, "could not be removed")) << log;
  EXPECT_TRUE(contains(log, "Finished with [1] error(s)!")) << log;
  std::vector<std::string> removals;
  for (const std::string &row : result_rows(out))
    if (contains(row, "REMOVE")) removals.push_back(row);
  EXPECT_EQ(removals, std::vector<std::string>{"Consumed (PR-1)OP-70 CONSUMED OCC REMOVED - "
                                               "Consumed:(FRAME-1)BOLT-5"})
      << out;
  EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
            "Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]")
      << out;
  EXPECT_EQ(read("data.rep"), data.substr(data.find('!')));
  read_store();
  int bvrs = -1;
  tag_t *listed = nullptr;
  EXPECT_EQ(ITEM_rev_list_bom_view_revs(find_rev("OP-70", "A"), &bvrs, &listed), 0);
  MEM_free(listed);
  EXPECT_EQ(bvrs, 0);
  EXPECT_EQ(consumptions_of(find_rev("OP-70", "A")), std::vector<std::string>{});
}

/* A failed line's consumption added to a structure the operation held
** already, whose delete the store refuses, goes back with the mark of the
** line's work: one row CONSUMED OCC REMOVED, with no REMOVE Failed and no
** error of the delete; the occurrence counts as not made and the
** operation holds only the consumption of the line before. */
TEST_F(MfgConsumption, AConsumptionAddedToAHeldStructureGoesWithTheFailedLinesMark) {
  const std::string head =
      "BOM UPDATE ID FIELDS = ChildID,SeqNo\n"
      "!~ProcID~ProcRevID~ProcChildID~ProductTargetID~ProductTargetRevID~TargetChildID~TargetChildSeqNo~"
      "OccType~CCName~CCType\n";
  write("first.txt", head + "PR-1~A~OP-70~FRAME-1~A~BOLT-5~10~Consumed~~\n");
  ASSERT_EQ(run_mfg("first.txt"), 0) << out << err;
  ASSERT_EQ(read("first.rep"), "") << out;
  const std::string failing = "PR-1~A~OP-70~FRAME-1~A~BOLT-5~20~Consumed~Bad~StructureContext\n";
  write("data.txt", head + failing);
  EXPECT_EQ(run_deletes_refused("PS_delete_occurrence,POM_delete_instances,AOM_delete"),
            std::vector<std::string>{
                "Consumed (PR-1)OP-70 CONSUMED OCC REMOVED - Consumed:(FRAME-1)BOLT-5"})
      << out;
  EXPECT_TRUE(contains(read("data.log"), "Finished with [1] error(s)!")) << read("data.log");
  EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
            "Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]")
      << out;
  EXPECT_EQ(read("data.rep"), head.substr(head.find('!')) + failing);
  read_store();
  EXPECT_EQ(consumptions_of(find_rev("OP-70", "A")),
            std::vector<std::string>{"BOLT-5/Consumed/BOLT-5/10"});
}

/* The ways a consumption does not happen: a missing target is an error
** without a row (the line is repeated); a line without target columns
** whose process occurrence and type no step takes is an error naming them;
** no occurrence type "???" and "NO OCC TYPE"; an unknown
** type "BAD OCC TYPE"; no process "NO PROCESS REV"; occurrences not found
** counted as NOT FOUND. Each line that names a consumption it does not get
** is an error of its own. Every window opened is closed again. */
TEST_F(MfgConsumption, LinesThatConsumeNothing) {
  const std::string lines =
      "PR-1~A~OP-70~NOPE~A~BOLT-5~Consumed\n"
      "PR-1~A~OP-70~FRAME-1~Z~BOLT-5~Consumed\n"
      "PR-1~A~OP-70~~~~Consumed\n"
      "PR-1~A~OP-70~FRAME-1~A~BOLT-5~\n"
      "PR-1~A~OP-70~FRAME-1~A~BOLT-5~NoSuchType\n"
      "~~OP-70~FRAME-1~A~BOLT-5~Consumed\n"
      "PR-1~A~OP-99~FRAME-1~A~BOLT-5~Consumed\n"
      "PR-1~A~OP-70~FRAME-1~A~NUT-9~Consumed\n";
  const std::string head =
      "!~ProcID~ProcRevID~ProcChildID~ProductTargetID~ProductTargetRevID~TargetChildID~OccType\n";
  write("data.txt", "BOM UPDATE ID FIELDS = ChildID\n" + head + lines);
  ASSERT_EQ(run("-i=data.txt -m=MFG -bf=parent_child -debug=16"), 0) << out << err;
  std::vector<std::string> rows = indented_rows(out);
  std::vector<std::string> consumption_rows;
  for (const std::string &row : rows)
    if (row.rfind("MEProcess", 0) != 0) consumption_rows.push_back(row);
  EXPECT_EQ(consumption_rows, (std::vector<std::string>{
                                  "??? NO OCC TYPE - (Errno 4)",
                                  "NoSuchType BAD OCC TYPE - (Errno 5)",
                                  "Consumed ()OP-70 NO PROCESS REV - (Errno 6)",
                                  "Consumed (PR-1)OP-99 PROCESS OCC NOT FOUND - (Errno 7)",
                                  "Consumed (PR-1)OP-70 TARGET OCC NOT FOUND - (Errno 8)",
                              }))
      << out;
  EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
            "Occs CREATED - Successfully: [0], Failed: [3], Errors: [0]");
  EXPECT_EQ(summary_row(out, "Occs", "NOT FOUND"), "Occs NOT FOUND - Failed: [2]");
  std::string log = read("data.log");
  EXPECT_TRUE(contains(log, "Target Item ID not Found")) << log;
  EXPECT_TRUE(contains(log, "Target Item Rev not Found")) << log;
  EXPECT_TRUE(contains(log, "No TargetChildID given: the values of ProcChildID, OccType are "
                            "ignored!"))
      << log;
  EXPECT_EQ(read("data.rep"), head + lines); /* every line consumes nothing it names */
  EXPECT_EQ(count_of(err, "ME_create_bop_window("), 2u) << err;
  EXPECT_EQ(count_of(err, "ME_close_bop_window("), 2u) << err;
  EXPECT_EQ(count_of(err, "BOM_create_window(&scope"), 2u) << err;
  EXPECT_EQ(count_of(err, "BOM_close_window(tTargetWindow)"), 2u) << err;

  read_store();
  EXPECT_EQ(consumptions_of(find_rev("OP-70", "A")), std::vector<std::string>{});
}

/* A line that fails after its structure step, whose process the line made
** and takes away again with the structure: the shared window that held
** the process's revision and view locked gives them back before they go,
** so that no later release names an object that is gone (the log and the
** error output stay clean), and the next lines, the file's last one too,
** are loaded as on their own. */
TEST_F(MfgUpload, AProcessTakenAwayLeavesNoLockBehind) {
  const std::string head = "!~ProcID~ProcRevID~OpID~OpRevID~ActName~WorkID~WorkRevID~WorkType\n";
  const std::string bad_middle = "PR-2~A~OP-2~A~Cut~WA-1~A~BogusWA\n";
  const std::string bad_last = "PR-4~A~OP-4~A~Saw~WA-1~A~BogusWA\n";
  write("data.txt", "LINK OP TO PROCESS = ON\n" + head + "PR-1~A~OP-1~A~Drill~WA-1~A~\n" +
                        bad_middle + "PR-3~A~OP-3~A~Bend~~~\n" + bad_last);
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), head + bad_middle + bad_last) << out;
  const std::string log = read("data.log");
  for (const std::string &text : {out, err, log}) {
    EXPECT_FALSE(contains(text, "The tag does not name an object")) << text;
    EXPECT_FALSE(contains(text, "910001")) << text;
  }
  EXPECT_EQ(count_of(log, "ERROR ("), 2u) << log; /* the two lines of an unknown type */
  read_store();
  for (const char *gone : {"PR-2", "OP-2", "PR-4", "OP-4"})
    EXPECT_EQ(item_of_id(gone), NULLTAG) << gone;
  for (const char *process : {"PR-1", "PR-3"}) {
    std::vector<tag_t> occs = structure_occurrences(process, "view");
    ASSERT_EQ(occs.size(), 1u) << process;
    EXPECT_EQ(item_id_of(tag_value(occs[0], "child_item")), std::string("OP-") + (process + 3));
  }
}

/* The colon columns of a process, operation, activity or context the line
** does not name are refused by every name that reaches only that kind of
** object: a class in brackets, a class below it, or a type stored in it
** (a revision type named otherwise than its class); a bracketed class that
** the line's own operation descends from is the operation's and is set. */
TEST_F(MfgUpload, ColonColumnsOfAnObjectTheLineDoesNotNameByAnyOfItsNames) {
  ASSERT_EQ(VELMORA_open_store(store.path.c_str()), 0);
  ASSERT_EQ(VELMORA_load_schema_text(
                "object BusinessType | name=PlantProcessRev | kind=revision | "
                "storage_class=MEProcessRevision | "
                "parent_type=@BusinessType:name=MEProcessRevision\n"
                "object BusinessType | name=PlantProcess | kind=item | storage_class=MEProcess | "
                "parent_type=@BusinessType:name=MEProcess | revision_type=PlantProcessRev | "
                "master_form_type=MEProcessMaster | rev_master_form_type=MEProcessRevisionMaster\n"),
            0);
  VELMORA_close_store();
  const struct {
    const char *text, *error;
  } cases[] = {
      {"!~OpID~OpRevID~(MEProcess):object_desc~PlantProcessRev:object_desc\nOP-1~A~d~e\n",
       "No ProcID given: the values of (MEProcess):object_desc, PlantProcessRev:object_desc are "
       "ignored!"},
      {"!~ProcID~ProcRevID~(MEOPRevision):object_desc\nPR-1~A~d\n",
       "No OpID given: the values of (MEOPRevision):object_desc are ignored!"},
      {"!~OpID~OpRevID~ActName~(MEActivity):object_desc\nOP-2~A~~d\n",
       "No ActName given: the values of (MEActivity):object_desc are ignored!"},
      {"!~OpID~OpRevID~CCName~(CCObject):object_desc\nOP-3~A~~d\n",
       "No CCName given: the values of (CCObject):object_desc are ignored!"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    write("data.txt", c.text);
    ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
    EXPECT_EQ(read("data.rep"), c.text) << out;
    EXPECT_EQ(count_of(read("data.log"), c.error), 1u) << read("data.log");
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
  }
  write("item.txt", "!~OpID~OpRevID~(Item):object_desc\nOP-9~A~whole\n");
  ASSERT_EQ(run_mfg("item.txt"), 0) << out << err;
  EXPECT_EQ(read("item.rep"), "") << out;
  read_store();
  for (const char *id : {"PR-1", "OP-1", "OP-2", "OP-3"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
  ASSERT_NE(item_of_id("OP-9"), NULLTAG);
  EXPECT_EQ(text_of(item_of_id("OP-9"), "object_desc"), "whole");
}

/* A work area and its revision take no property columns: a colon column
** that names only them (their class or type, a class in brackets) would be
** ignored on every line, so the header stops the run naming it, before
** any line is read; a bracketed class other objects descend from is no
** such column. */
TEST_F(MfgUpload, AColonColumnOfWorkAreasOnlyStopsTheRunAtTheHeader) {
  for (const char *column : {"MEWorkarea:object_desc", "(MEWorkareaRevision):object_desc"}) {
    SCOPED_TRACE(column);
    write("data.txt", std::string("!~WorkID~WorkRevID~") + column + "\nWA-1~A~d\n");
    EXPECT_EQ(run_mfg("data.txt"), 2) << out << err;
    EXPECT_EQ(count_of(out, std::string("** ERROR: The column '") + column +
                                "' at position 3 is not used in the MFG mode: its values would "
                                "be ignored (a work area and its revision take no property "
                                "columns).  Exiting! **"),
              1u)
        << out;
    EXPECT_FALSE(contains(out, "WA-1")) << out;
  }
  write("item.txt", "!~WorkID~WorkRevID~OpID~OpRevID~(Item):object_desc\nWA-2~A~OP-1~A~d\n");
  ASSERT_EQ(run_mfg("item.txt"), 0) << out << err;
  EXPECT_EQ(read("item.rep"), "") << out;
  read_store();
  EXPECT_EQ(item_of_id("WA-1"), NULLTAG);
  EXPECT_NE(item_of_id("WA-2"), NULLTAG);
  EXPECT_EQ(text_of(item_of_id("OP-1"), "object_desc"), "d");
}

/* No step of the mode generates an id: every process, operation and work
** area is the one its id column names, so an AutoItemIDMapping column stops
** the run at the header under AUTO GENERATE ITEM ID as without it, naming
** the column and the mode; no line is read and nothing is made. */
TEST_F(MfgUpload, AnIdMappingStopsTheRunAtTheHeader) {
  const std::string head = "!~ProcID~ProcRevID~OpID~OpRevID~AutoItemIDMapping\n";
  for (const char *options : {"AUTO GENERATE ITEM ID = ON\n", ""}) {
    SCOPED_TRACE(options);
    fresh_store();
    write("data.txt", options + head + "PR1~A~OP1~A~SRC-1\n");
    EXPECT_EQ(run_mfg("data.txt"), 2) << out << err;
    const std::string message =
        "** ERROR: The column 'AutoItemIDMapping' at position 5 is not used in the MFG mode: its "
        "values would be ignored (no id of the mode is generated: each process, operation and "
        "work area is the one its id column names).  Exiting! **";
    EXPECT_EQ(count_of(out, message), 1u) << out;
    EXPECT_TRUE(contains(read("data.log"), message)) << read("data.log");
    EXPECT_EQ(result_rows(out, true), std::vector<std::string>{}) << out;
    EXPECT_EQ(read("data.rep"), head) << out;
    EXPECT_EQ(summary_row(out, "Processes", "CREATED"), "") << out;
    read_store();
    EXPECT_EQ(item_of_id("PR1"), NULLTAG);
    EXPECT_EQ(item_of_id("OP1"), NULLTAG);
    ITK_exit_module(TRUE);
  }
}

/* Columns of the item and BOM modes that no step of this mode takes stop
** the run at the header, naming the first of them in the header's order,
** the mode and why: nothing is read or made. No step makes, updates or
** revises a line's item (ItemType, names, new and old ids, the revision's
** columns, Uom, OwningSite); the process structure's child is the
** operation (ChildID) and, its line always having a child, it makes no
** variant option or rule, also with LINK OP TO PROCESS on; the item's
** description goes only to an activity's dataset without a DsetDesc
** column; the structure's occurrence columns need LINK OP TO PROCESS, and
** a consumption's columns the TargetChildID column. */
TEST_F(MfgUpload, ColumnsNoStepTakesStopTheRunAtTheHeader) {
  const char kNoItem[] = "no step of the mode makes, updates or revises the item of a line";
  const char kChild[] = "the process structure's child is the operation its OpID column names";
  const char kVariant[] = "a line with a child makes no variant option or rule";
  const char kDataset[] = "only an activity's dataset takes it, in place of a DsetDesc column";
  const struct {
    const char *options, *head, *line, *column;
    int position;
    const char *why;
  } cases[] = {
      {"", "!~ProcID~ProcRevID~OpID~OpRevID~ItemType\n", "PZ-4~A~OZ-4~A~v1\n", "ItemType", 5,
       kNoItem},
      {"", "!~ProcID~ProcRevID~OpID~OpRevID~OwningSite~ItemName~Uom\n", "PZ-4~A~OZ-4~A~s~n~u\n",
       "OwningSite", 5, kNoItem},
      {"", "!~ProcID~ProcRevID~Name~NewItemID\n", "PZ-4~A~n~PZ-5\n", "Name", 3, kNoItem},
      {"", "!~WorkID~WorkRevID~OldItemID~RevDesc~NewRevID~RevName\n", "WZ-1~A~o~d~B~r\n",
       "OldItemID", 3, kNoItem},
      {"LINK OP TO PROCESS = ON\n", "!~ProcID~ProcRevID~OpID~OpRevID~ChildID\n",
       "PZ-4~A~OZ-4~A~OZ-9\n", "ChildID", 5, kChild},
      {"LINK OP TO PROCESS = ON\n", "!~ProcID~ProcRevID~OpID~OpRevID~LVarOptName~LVarOptVal\n",
       "PZ-4~A~OZ-4~A~colour~red\n", "LVarOptName", 5, kVariant},
      {"", "!~ProcID~ProcRevID~OpID~OpRevID~MVarOptVal~LVarRuleName~MVarOptName\n",
       "PZ-4~A~OZ-4~A~red~r~colour\n", "MVarOptVal", 5, kVariant},
      {"", "!~ProcID~ProcRevID~OpID~OpRevID~ItemDesc\n", "PZ-4~A~OZ-4~A~d\n", "ItemDesc", 5,
       kDataset},
      {"", "!~OpID~OpRevID~ActName~DsetName~DsetType~DsetDesc~Desc\n",
       "OZ-4~A~Cut~Sheet~TextDoc~d~e\n", "Desc", 7, kDataset},
      /* the structure's occurrence columns where no line builds it */
      {"", "!~ProcID~ProcRevID~OpID~OpRevID~Qty~SeqNo\n", "PZ-4~A~OZ-4~A~2~10\n", "Qty", 5,
       "LINK OP TO PROCESS is OFF: no line builds the process structure, whose operation's "
       "occurrence alone takes them, so the values of Qty, SeqNo are never taken"},
      {"", "!~ProcID~ProcRevID~OpID~OpRevID~LVarOptCondition\n", "PZ-4~A~OZ-4~A~Red\n",
       "LVarOptCondition", 5, "LINK OP TO PROCESS is OFF"},
      /* a consumption's columns without the occurrence it consumes */
      {"", "!~ProcID~ProcRevID~ProcChildID~TargetChildSeqNo~OccType\n",
       "PZ-4~A~OZ-4~10~MEConsumed\n", "ProcChildID", 3,
       "the header has no TargetChildID column and LINK OP TO PROCESS is OFF: no line consumes "
       "an occurrence or builds the process structure, so the values of ProcChildID, "
       "TargetChildSeqNo, OccType are never taken"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.head);
    fresh_store();
    write("data.txt", std::string(c.options) + c.head + c.line);
    EXPECT_EQ(run_mfg("data.txt"), 2) << out << err;
    const std::string message = "** ERROR: The column '" + std::string(c.column) +
                                "' at position " + std::to_string(c.position) +
                                " is not used in the MFG mode: its values would be ignored (";
    EXPECT_EQ(count_of(out, message), 1u) << out;
    EXPECT_TRUE(contains(out, c.why)) << out;
    EXPECT_TRUE(contains(read("data.log"), message)) << read("data.log");
    EXPECT_EQ(result_rows(out, true), std::vector<std::string>{}) << out;
    EXPECT_EQ(read("data.rep"), c.head) << out;
    read_store();
    for (const char *id : {"PZ-4", "OZ-4", "WZ-1"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
    EXPECT_TRUE(objects_named("Cut", "").empty());
    ITK_exit_module(TRUE);
  }
}

/* The item's description column of a header with an activity dataset and
** no DsetDesc column is the dataset's description: a line that makes the
** dataset stores it, a line without a dataset (no DsetName cell) is
** refused for it, an error naming the column, one repeat copy, and what it
** made goes back. */
TEST_F(MfgUpload, TheItemDescriptionOfALineWithoutADatasetRefusesTheLine) {
  const std::string head = "!~OpID~OpRevID~ActName~DsetName~DsetType~ItemDesc\n";
  const std::string refused = "OZ-6~A~Drill~~~plan\n";
  write("data.txt", head + "OZ-5~A~Cut~Sheet~TextDoc~from the line\n" + refused);
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), head + refused) << out;
  const std::string log = read("data.log");
  EXPECT_EQ(count_of(log, "No DsetName given: the values of ItemDesc are ignored!"), 1u) << log;
  EXPECT_TRUE(contains(out, "Finished with [1] error(s)!")) << out;
  EXPECT_EQ(summary_row(out, "MEOPs", "CREATED"),
            "MEOPs CREATED - Successfully: [1], Failed: [1], Errors: [0]")
      << out;
  read_store();
  const std::vector<tag_t> sheets = objects_named("Sheet", "TextDoc");
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(text_of(sheets[0], "object_desc"), "from the line");
  EXPECT_NE(item_of_id("OZ-5"), NULLTAG);
  EXPECT_EQ(item_of_id("OZ-6"), NULLTAG);
  EXPECT_TRUE(objects_named("Drill", "").empty());
}

/* A RevSeqID cell names a sequence of the line's revisions, which no step
** of the mode brings to another: each process, operation or work-area
** revision the line finds or makes (at sequence 1 here) at another
** sequence refuses the line, in its row, naming the revision and the
** column, also when the object comes from the line before; what the line
** made goes again. An equal cell asks for nothing. */
TEST_F(MfgUpload, ARevSeqIdTheRevisionIsNotAtRefusesTheLine) {
  write("seed.txt", "!~ProcID~ProcRevID~OpID~OpRevID~WorkID~WorkRevID\nEX-PR-1~A~OP-1~A~WA-1~A\n");
  ASSERT_EQ(run_mfg("seed.txt"), 0) << out << err;
  ASSERT_EQ(read("seed.rep"), "") << out;

  const std::string header = "!~ProcID~ProcRevID~RevSeqID~OpID~OpRevID~WorkID~WorkRevID\n";
  const std::string held = "EX-PR-1~A~1~OP-1~A~~\n";
  const std::string refused = "EX-PR-1~A~7~OP-1~A~~\n"
                              "EX-PR-2~A~2~OP-2~A~~\n"
                              "~~7~~~WA-1~A\n";
  write("seq.txt", header + held + refused);
  ASSERT_EQ(run_mfg("seq.txt"), 0) << out << err;
  EXPECT_EQ(read("seq.rep"), header + refused) << out;
  const std::string log = read("seq.log");
  for (const char *error : {"The revision [EX-PR-1 / A] is found", "The revision [OP-1 / A] is found",
                            "The revision [EX-PR-2 / A] is made", "The revision [OP-2 / A] is made",
                            "The revision [WA-1 / A] is found"})
    EXPECT_TRUE(contains(log, std::string(error) +
                                  " and left as it is: the values of RevSeqID are ignored!"))
        << error << "\n"
        << log;
  for (const char *note : {"VALUES IGNORED (PROCESS FOUND)", "VALUES IGNORED (OP FOUND)",
                           "VALUES IGNORED (PROCESS MADE)", "VALUES IGNORED (OP MADE)",
                           "VALUES IGNORED (WORKAREA FOUND)"})
    EXPECT_EQ(count_of(out, note), 1u) << note << "\n" << out;
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;

  read_store();
  for (const char *gone : {"EX-PR-2", "OP-2"}) {
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_find_item(gone, &item), 0);
    EXPECT_EQ(item, NULLTAG) << gone;
  }
  for (const char *kept : {"EX-PR-1", "OP-1", "WA-1"}) {
    int sequence = 0;
    EXPECT_EQ(AOM_ask_value_int(find_rev(kept, "A"), "sequence_id", &sequence), 0);
    EXPECT_EQ(sequence, 1) << kept;
  }
}

/* A RevSeqID cell beside a structure context's content names a sequence of
** that revision: content that is no revision, or a revision at another
** sequence (FRAME-1/A is at 1), refuses the line before it is attached,
** naming the content and the column; the contexts the line made go again.
** A revision at that sequence is attached. */
TEST_F(MfgUpload, ARevSeqIdBesideAContentItIsNotAtRefusesTheLine) {
  write("items.txt", "!~ItemID~RevID\nFRAME-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header = "!~CCName~SCName~SCAttObjClass~ItemID~RevID~RevSeqID\n";
  const std::string refused = "Hub1~Drive1~REV~FRAME-1~A~7\nHub2~Drive2~ITEM~FRAME-1~A~1\n";
  write("data.txt", header + refused + "Hub3~Drive3~REV~FRAME-1~A~1\n");
  ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), header + refused) << out;
  const std::string log = read("data.log");
  for (const char *error :
       {"The structure context content REV 'A' [FRAME-1/A] is not at that sequence and left as "
        "it is: the values of RevSeqID are ignored!",
        "The structure context content ITEM [FRAME-1/A] is no revision: the values of RevSeqID "
        "are ignored!"})
    EXPECT_TRUE(contains(log, error)) << error << "\n" << log;
  EXPECT_EQ(count_of(out, "ATT OBJECT NOT ATTACHED"), 2u) << out;
  EXPECT_EQ(count_of(out, "REV 'A' ATTACHED TO SC"), 1u) << out;

  read_store();
  for (const char *gone : {"Hub1", "Drive1", "Hub2", "Drive2"})
    EXPECT_TRUE(objects_named(gone, "").empty()) << gone;
  EXPECT_EQ(objects_named("Drive3", "StructureContext").size(), 1u);
}

/* A RevSeqID cell beside a saved option set's product names a sequence of
** that revision, which the option-set step only reads: a product at
** another sequence (FRAME-1/A is at 1) refuses the line before a rule is
** made, naming the revision and the column; the contexts the line made go
** again. At that sequence the rule is made and attached. The same for the
** option set of a collaboration context and of a structure context. */
TEST_F(MfgUpload, ARevSeqIdBesideAnOptionSetProductItIsNotAtRefusesTheLine) {
  seed_option_set_product();
  const struct {
    std::string header, refused, kept;
    std::vector<const char *> gone; /* what the refused line made and took back */
    const char *rule;               /* the kept line's rule */
  } cases[] = {
      {"!~CCName~CCCfgContext~CCSOSName~ItemID~RevID~RevSeqID\n", "Hub1~Cfg1~S1~FRAME-1~A~7\n",
       "Hub2~Cfg2~S2~FRAME-1~A~1\n", {"Hub1", "Cfg1", "S1"}, "S2"},
      {"!~CCName~SCName~SCCfgContext~SCSOSName~ItemID~RevID~RevSeqID\n",
       "Hub3~Drive3~Cfg3~S3~FRAME-1~A~7\n", "Hub4~Drive4~Cfg4~S4~FRAME-1~A~1\n",
       {"Hub3", "Drive3", "Cfg3", "S3"}, "S4"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.refused);
    write("data.txt", c.header + c.refused + c.kept);
    ASSERT_EQ(run_mfg("data.txt"), 0) << out << err;
    expect_product_rev_seq_refused(c.header + c.refused);
    EXPECT_EQ(count_of(out, "VRULE CREATED"), 1u) << out;
    EXPECT_EQ(count_of(out, "VRULE ATTACHED"), 1u) << out;

    read_store();
    for (const char *gone : c.gone) EXPECT_TRUE(objects_named(gone, "").empty()) << gone;
    EXPECT_EQ(objects_named(c.rule, "").size(), 1u) << c.rule;
    ITK_exit_module(TRUE);
  }
}

/* The same for an option set the line leaves as it is: the configuration
** context found with its rule (UPDATE CFG CONTEXT off), or the
** collaboration context of the line before reused without a configuration
** step. A product at another sequence refuses the line, naming the
** revision and the column; what the earlier line made stays as it was. */
TEST_F(MfgUpload, ARevSeqIdBesideAnOptionSetLeftAsItIsRefusesTheLine) {
  seed_option_set_product();
  const std::string cc = "!~CCName~CCCfgContext~CCSOSName~ItemID~RevID~RevSeqID\n";
  const std::string sc = "!~CCName~SCName~SCCfgContext~SCSOSName~ItemID~RevID~RevSeqID\n";
  const struct {
    std::string header, first, same_run, refused;
    std::vector<const char *> kept; /* made by the earlier line, once each */
  } cases[] = {
      /* found by a later run */
      {cc, "Hub1~Cfg1~S1~FRAME-1~A~1\n", "", "Hub1~Cfg1~S1~FRAME-1~A~7\n", {"Hub1", "Cfg1", "S1"}},
      {sc, "Hub2~Drive2~Cfg2~S2~FRAME-1~A~1\n", "", "Hub2~Drive2~Cfg2~S2~FRAME-1~A~7\n",
       {"Hub2", "Drive2", "Cfg2", "S2"}},
      /* reused from the line before */
      {cc, "", "Hub3~Cfg3~S3~FRAME-1~A~1\n", "Hub3~Cfg3~S3~FRAME-1~A~7\n", {"Hub3", "Cfg3", "S3"}},
      {sc, "", "Hub4~Drive4~Cfg4~S4~FRAME-1~A~1\n", "Hub4~Drive4~Cfg4~S4~FRAME-1~A~7\n",
       {"Hub4", "Drive4", "Cfg4", "S4"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.refused);
    ASSERT_NO_FATAL_FAILURE(run_first_then_data(c.header, c.first, c.same_run + c.refused));
    expect_product_rev_seq_refused(c.header + c.refused);
    EXPECT_FALSE(contains(out, "REMOVED")) << out;

    read_store();
    for (const char *kept : c.kept) EXPECT_EQ(objects_named(kept, "").size(), 1u) << kept;
    ITK_exit_module(TRUE);
  }
}

/* A saved option set the line leaves as it is (its configuration context
** found with UPDATE CFG CONTEXT off, or its context reused from the line
** before) takes no description or option values: a description the set
** does not have, or values other than those of the line before, refuse the
** line naming the column; the set keeps its description. The same
** description asks for nothing. */
TEST_F(MfgUpload, OptionSetValuesOfAnOptionSetLeftAsItIsAreRefused) {
  seed_option_set_product();
  const std::string cc = "!~CCName~CCCfgContext~CCSOSName~CCSOSDesc~CCSOSOptSet~ItemID~RevID\n";
  const std::string sc =
      "!~CCName~SCName~SCCfgContext~SCSOSName~SCSOSDesc~SCSOSOptSet~ItemID~RevID\n";
  const struct {
    std::string header, first, same_run, line;
    const char *error; /* null: the line passes */
    const char *rule;  /* keeps the description d1 */
  } cases[] = {
      {cc, "", "Hub1~Cfg1~S1~d1~~FRAME-1~A\n", "Hub1~Cfg1~S1~d2~~FRAME-1~A\n",
       "The CC 'Hub1' is the one of the line before: the values of CCSOSDesc are ignored!", "S1"},
      {cc, "", "Hub2~Cfg2~S2~d1~~FRAME-1~A\n", "Hub2~Cfg2~S2~d1~Color=red~FRAME-1~A\n",
       "The CC 'Hub2' is the one of the line before: the values of CCSOSOptSet are ignored!",
       "S2"},
      {cc, "Hub3~Cfg3~S3~d1~~FRAME-1~A\n", "", "Hub3~Cfg3~S3~d2~~FRAME-1~A\n",
       "The CFG [Cfg3] is found and UPDATE CFG CONTEXT is off: the values of CCSOSDesc are "
       "ignored!",
       "S3"},
      {cc, "Hub4~Cfg4~S4~d1~~FRAME-1~A\n", "", "Hub4~Cfg4~S4~d1~~FRAME-1~A\n", nullptr, "S4"},
      {sc, "Hub5~Drive5~Cfg5~S5~d1~~FRAME-1~A\n", "", "Hub5~Drive5~Cfg5~S5~d2~~FRAME-1~A\n",
       "The CFG [Cfg5] is found and UPDATE CFG CONTEXT is off: the values of SCSOSDesc are "
       "ignored!",
       "S5"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_NO_FATAL_FAILURE(run_first_then_data(c.header, c.first, c.same_run + c.line));
    EXPECT_FALSE(contains(out, "REMOVED")) << out;
    expect_line_and_rule(c.header + c.line, c.error, c.rule);
  }
}

/* A saved option set that a configuration context found with UPDATE CFG
** CONTEXT on holds already, found and left as it is (UPDATE LEGACY VRULE
** off), takes no description: one it does not have refuses the line naming
** the set and the column, and the set keeps its description; the same
** description asks for nothing. */
TEST_F(MfgUpload, DescriptionOfAnOptionSetFoundAndNotUpdatedIsRefused) {
  seed_option_set_product();
  const std::string options = "UPDATE CFG CONTEXT = ON\n";
  const std::string header = "!~CCName~CCCfgContext~CCSOSName~CCSOSDesc~ItemID~RevID\n";
  const struct {
    std::string first, line;
    const char *error; /* null: the line passes */
    const char *rule;  /* keeps the description d1 */
  } cases[] = {
      {"Hub1~Cfg1~S1~d1~FRAME-1~A\n", "Hub1~Cfg1~S1~d2~FRAME-1~A\n",
       "The VRULE [S1] is found and UPDATE LEGACY VRULE is off: the values of CCSOSDesc are "
       "ignored!",
       "S1"},
      {"Hub2~Cfg2~S2~d1~FRAME-1~A\n", "Hub2~Cfg2~S2~d1~FRAME-1~A\n", nullptr, "S2"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_NO_FATAL_FAILURE(run_first_then_data(options + header, c.first, c.line));
    EXPECT_EQ(count_of(out, "VALUES IGNORED (UPDATE LEGACY VRULE is OFF)"), c.error ? 1u : 0u)
        << out;
    expect_line_and_rule(header + c.line, c.error, c.rule);
  }
}
