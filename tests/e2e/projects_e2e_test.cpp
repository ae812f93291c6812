/* Projects as the real program handles them on a fresh store: the PROJECTS
** mode (projects found, created, updated, their teams set or extended,
** items and revisions assigned), and the ProjID column and project-list
** properties of the items mode; teams and project lists read back from the
** store. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/proj.h"
#include "velmora/sa.h"

namespace {

using qor_test::contains;
using qor_test::result_rows;
using qor_test::tag_values;

class ProjectsUpload : public qor_test::UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* Projects made straight in the store, by the administrator. */
  void add_projects(std::initializer_list<const char *> ids) {
    read_store();
    for (const char *id : ids) {
      tag_t project = NULLTAG;
      ASSERT_EQ(PROJ_create_project(id, id, "", &project), 0) << id;
    }
    ITK_exit_module(TRUE);
  }
  tag_t project(const char *id) {
    tag_t found = NULLTAG;
    EXPECT_EQ(PROJ_find(id, &found), 0);
    return found;
  }
  tag_t item(const char *id) {
    tag_t found = NULLTAG;
    EXPECT_EQ(ITEM_find_item(id, &found), 0);
    return found;
  }
  /* The item's latest revision. */
  tag_t rev(const char *item_id) { return qor_test::latest_rev_of(item(item_id)); }
  /* Runs the store's administration command. */
  void admin(const std::string &command) {
    std::string output;
    ASSERT_EQ(qor_test::run_command(
                  "VELMORA_STORE='" + store.path + "' VELMORA_PASSWORD='" + store.password + "' '" +
                      qor_test::built_program("velmora/velmora_admin") + "' " + command,
                  &output, true),
              0)
        << output;
  }
  /* The team of a project as "members | administrator | privileged users":
  ** a group by its name, a group member as user@group, users by their id. */
  std::string team(tag_t project) {
    std::string text;
    for (tag_t member : tag_values(project, "team_members")) {
      tag_t user = NULLTAG, group = NULLTAG;
      if (SA_ask_groupmember_group(member, &group) == 0 &&
          SA_ask_groupmember_user(member, &user) == 0)
        text +=
            qor_test::text_value(user, "user_id") + "@" + qor_test::text_value(group, "name") + " ";
      else text += qor_test::text_value(member, "name") + " ";
      EMH_clear_errors();
    }
    tag_t administrator = qor_test::tag_value(project, "admin_user");
    text += "| " +
            (administrator != NULLTAG ? qor_test::text_value(administrator, "user_id") : "-") +
            " |";
    for (tag_t user : tag_values(project, "privileged_users"))
      text += " " + qor_test::text_value(user, "user_id");
    return text;
  }
  /* The ids of the projects an object is in, in stored order. */
  std::string projects_of(tag_t object) {
    std::string ids;
    for (tag_t held : tag_values(object, "project_list"))
      ids += (ids.empty() ? "" : ",") + qor_test::text_value(held, "project_id");
    return ids;
  }
};

/* A project-list property: two IDs, one unknown, assign the known one and
** fail the line; the same list again looks the projects up again (an
** erroneous list is not kept); "NULL" takes the item out of its projects. */
TEST_F(ProjectsUpload, ItemsRunSetsAndClearsProjectLists) {
  add_projects({"PRJ-A", "PRJ-B"});
  write("lists.txt",
        "!~ItemID~RevID~I:project_list\n"
        "P-1~A~PRJ-A,PRJ-X\n"
        "P-2~A~PRJ-A,PRJ-B\n"
        "P-3~A~PRJ-A,PRJ-B\n");
  ASSERT_EQ(run("-i=lists.txt"), 0) << out << err;
  EXPECT_TRUE(contains(read("lists.log"), "Could not find project 'PRJ-X'!")) << read("lists.log");
  EXPECT_EQ(read("lists.rep"), "!~ItemID~RevID~I:project_list\nP-1~A~PRJ-A,PRJ-X\n");
  read_store();
  EXPECT_EQ(projects_of(item("P-1")), "PRJ-A");
  EXPECT_EQ(projects_of(item("P-2")), "PRJ-A,PRJ-B");
  EXPECT_EQ(projects_of(item("P-3")), "PRJ-A,PRJ-B");
  EXPECT_EQ(projects_of(rev("P-1")), "");
  ITK_exit_module(TRUE);

  write("clear.txt", "UPDATE ITEMS = ON\n!~ItemID~RevID~I:project_list\nP-2~A~NULL\nP-9~A~NULL\n");
  ASSERT_EQ(run("-i=clear.txt"), 0) << out << err;
  EXPECT_EQ(read("clear.rep"), "");
  read_store();
  EXPECT_EQ(projects_of(item("P-2")), "");
  EXPECT_EQ(projects_of(item("P-3")), "PRJ-A,PRJ-B");
  EXPECT_EQ(projects_of(item("P-9")), "");
}

/* A project created by its first line with a team of the group members of
** a role and an administrator; the next line of the same project reuses it
** and leaves the team alone; then the team is extended (PROJECT APPEND
** MEMBERS on) and replaced (off). */
TEST_F(ProjectsUpload, ProjectsAreCreatedWithTeamsThenExtendedAndReplaced) {
  admin("add-user bob Engineering Reviewer");
  admin("add-group Sales");
  write("create.txt",
        "CREATE PROJECTS = ON\nCREATE ITEMS = ON\n"
        "!~ProjID~ProjName~ProjDesc~ProjMemberGroup~ProjMemberRole~ProjAdminUser~ItemID~RevID\n"
        "PRJ-1~Wing~Outer wing~Engineering~Designer~alice~P-1~A\n"
        "PRJ-1~Wing~Outer wing~Engineering~Designer~alice~P-2~A\n");
  ASSERT_EQ(run("-i=create.txt -m=PROJECTS"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 4u) << out;
  EXPECT_EQ(rows[0], "Project PRJ-1 PROJ CREATED, TEAM ASSIGNED -") << out;
  EXPECT_TRUE(contains(rows[1], "P-1") && contains(rows[1], ", ITEM ASSIGNED")) << out;
  EXPECT_EQ(rows[2], "Project PRJ-1 SAME PROJECT -") << out;
  EXPECT_TRUE(contains(rows[3], "P-2") && contains(rows[3], ", ITEM ASSIGNED")) << out;
  EXPECT_TRUE(contains(out, "Projects         CREATED          - Successfully: [1], \tFailed: [0]"))
      << out;
  EXPECT_TRUE(contains(out, "Projects         TEAM ASSIGNED    - Successfully: [1], \tFailed: [0]"))
      << out;
  EXPECT_TRUE(contains(out, "Projects         OBJS ASSIGNED    - Successfully: [2], \tFailed: [0]"))
      << out;
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
  EXPECT_EQ(read("create.rep"), "");
  read_store();
  tag_t prj = project("PRJ-1");
  ASSERT_NE(prj, NULLTAG);
  char name[PROJ_name_size_c + 1] = "";
  ASSERT_EQ(PROJ_ask_name(prj, name), 0);
  EXPECT_STREQ(name, "Wing");
  EXPECT_EQ(qor_test::text_value(prj, "project_desc"), "Outer wing");
  EXPECT_EQ(team(prj), "alice@Engineering | alice |");
  EXPECT_EQ(projects_of(item("P-1")), "PRJ-1");
  EXPECT_EQ(projects_of(item("P-2")), "PRJ-1");
  EXPECT_EQ(projects_of(rev("P-1")), "");
  ITK_exit_module(TRUE);

  write("append.txt",
        "UPDATE PROJECTS = ON\nPROJECT APPEND MEMBERS = ON\n"
        "!~ProjID~ProjMemberGroup~ProjPrivUser\n"
        "PRJ-1~Sales~bob,alice\n");
  ASSERT_EQ(run("-i=append.txt -m=PROJECTS"), 0) << out << err;
  EXPECT_EQ(result_rows(out),
            (std::vector<std::string>{
                "Project PRJ-1 PROJECT FOUND, MEMBERS ADDED, PRIV MEMBERS ADDED -"}))
      << out;
  read_store();
  EXPECT_EQ(team(project("PRJ-1")), "alice@Engineering Sales | alice | bob alice");
  ITK_exit_module(TRUE);

  write("replace.txt",
        "UPDATE PROJECTS = ON\n!~ProjID~ProjName~ProjMemberUser\nPRJ-1~Wing 2~bob\n");
  ASSERT_EQ(run("-i=replace.txt -m=PROJECTS"), 0) << out << err;
  EXPECT_EQ(result_rows(out),
            (std::vector<std::string>{"Project PRJ-1 PROJ UPDATED, TEAM ASSIGNED -"}))
      << out;
  EXPECT_EQ(read("replace.rep"), "");
  read_store();
  prj = project("PRJ-1");
  EXPECT_EQ(team(prj), "bob@Engineering | - |");
  ASSERT_EQ(PROJ_ask_name(prj, name), 0);
  EXPECT_STREQ(name, "Wing 2");
}

/* Team lookups that fail leave the team as it was and fail the line; a
** project that is not found (CREATE PROJECTS off) fails its line, and its
** next line is skipped and fails too; an over-long ProjID and an empty one
** are refused. */
TEST_F(ProjectsUpload, BadProjectLinesChangeNothing) {
  write("create.txt", "CREATE PROJECTS = ON\n!~ProjID~ProjMemberGroup\nPRJ-1~Engineering\n");
  ASSERT_EQ(run("-i=create.txt -m=PROJECTS"), 0) << out << err;
  const std::string long_id(65, 'L');
  const std::string data =
      "UPDATE PROJECTS = ON\n!~ProjID~ProjMemberUser~ProjMemberGroup\n"
      "PRJ-1~nobody~Engineering\n"
      "PRJ-9~~\n"
      "PRJ-9~~\n" +
      long_id + "~~\n~~\n";
  write("bad.txt", data);
  ASSERT_EQ(run("-i=bad.txt -m=PROJECTS"), 0) << out << err;
  EXPECT_EQ(result_rows(out), (std::vector<std::string>{
                                  "Project PRJ-1 PROJECT FOUND, TEAM ASSIGN Failed - (Errno 1)",
                                  "Project PRJ-9 PROJECT NOT FOUND - (Errno 2)",
                                  "Project PRJ-9 SAME BAD PROJECT - (Errno 3)",
                                  "Project " + long_id + " - (Errno 4)",
                                  "Project NO PROJECT ID! - (Errno 5)",
                              }))
      << out;
  std::string log = read("bad.log");
  EXPECT_TRUE(contains(log, "Could not find user [nobody]")) << log;
  EXPECT_TRUE(contains(log, "ProjID value is longer than 64 characters - line refused!")) << log;
  EXPECT_EQ(
      read("bad.rep"),
      "!~ProjID~ProjMemberUser~ProjMemberGroup\nPRJ-1~nobody~Engineering\nPRJ-9~~\nPRJ-9~~\n" +
          long_id + "~~\n~~\n");
  EXPECT_TRUE(contains(out, "Projects         TEAM ASSIGNED    - Successfully: [0], \tFailed: [1]"))
      << out;
  read_store();
  EXPECT_EQ(team(project("PRJ-1")), "Engineering | - |");
  EXPECT_EQ(project("PRJ-9"), NULLTAG);
  EXPECT_EQ(project(long_id.c_str()), NULLTAG);
}

/* PROJECT ASSIGN TO TYPE REV: the line's revision is assigned, not the
** item; a line whose revision the items code does not give fails with NO
** REV TO ASSIGN and lands in the repeat file. */
TEST_F(ProjectsUpload, RevisionsAreAssignedWhenTheOptionSaysRev) {
  write("items.txt", "!~ItemID~RevID\nP-1~A\nP-2~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("revs.txt",
        "CREATE PROJECTS = ON\nPROJECT ASSIGN TO TYPE = REV\n"
        "!~ProjID~ItemID~RevID\n"
        "PRJ-2~P-1~A\n"
        "PRJ-2~P-2~\n");
  ASSERT_EQ(run("-i=revs.txt -m=PROJECTS"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 4u) << out;
  EXPECT_EQ(rows[0], "Project PRJ-2 PROJ CREATED -") << out;
  EXPECT_TRUE(contains(rows[1], "P-1") && contains(rows[1], ", REV ASSIGNED")) << out;
  EXPECT_EQ(rows[2], "Project PRJ-2 SAME PROJECT -") << out;
  EXPECT_TRUE(contains(rows[3], "P-2") && contains(rows[3], "NO REV TO ASSIGN")) << out;
  EXPECT_TRUE(contains(read("revs.log"), "No rev found to assign to project!")) << read("revs.log");
  EXPECT_EQ(read("revs.rep"), "!~ProjID~ItemID~RevID\nPRJ-2~P-2~\n");
  EXPECT_TRUE(contains(out, "Projects         OBJS ASSIGNED    - Successfully: [1], \tFailed: [1]"))
      << out;
  read_store();
  EXPECT_EQ(projects_of(rev("P-1")), "PRJ-2");
  EXPECT_EQ(projects_of(item("P-1")), "");
  EXPECT_EQ(projects_of(item("P-2")), "");
  EXPECT_EQ(projects_of(rev("P-2")), "");
}

/* An object in the project already is not assigned again: its row says so
** and nothing is counted, on a second line of the run as on a run fed the
** same file again; the store holds the project once. */
TEST_F(ProjectsUpload, AnObjectInTheProjectAlreadyIsNotCountedAgain) {
  write("items.txt", "!~ItemID~RevID\nP-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string data =
      "CREATE PROJECTS = ON\nPROJECT ASSIGN TO TYPE = REV\n!~ProjID~ItemID~RevID\n"
      "PRJ-3~P-1~A\nPRJ-3~P-1~A\n";
  write("revs.txt", data);
  const struct {
    const char *first_row, *assigned;
  } runs[] = {
      {", REV ASSIGNED", "Projects OBJS ASSIGNED - Successfully: [1], Failed: [0]"},
      {", REV ALREADY ASSIGNED", ""}, /* nothing assigned: no summary row */
  };
  for (const auto &r : runs) {
    SCOPED_TRACE(r.first_row);
    ASSERT_EQ(run("-i=revs.txt -m=PROJECTS"), 0) << out << err;
    std::vector<std::string> rows = result_rows(out);
    ASSERT_EQ(rows.size(), 4u) << out;
    EXPECT_TRUE(contains(rows[1], r.first_row)) << out;
    EXPECT_TRUE(contains(rows[3], "REV ALREADY ASSIGNED")) << out;
    EXPECT_EQ(qor_test::summary_row(out, "Projects", "OBJS ASSIGNED"), r.assigned) << out;
    EXPECT_EQ(read("revs.rep"), "");
    read_store();
    EXPECT_EQ(projects_of(rev("P-1")), "PRJ-3");
    ITK_exit_module(TRUE);
  }
}

/* A project a line created goes again when the line then fails (its item
** is not there), with the team it was given: fed back once the items are
** there, the line makes it with its team instead of finding it without
** one (UPDATE PROJECTS off). The next line of the project makes it again
** as it would alone, and fails on its own item. */
TEST_F(ProjectsUpload, AProjectMadeByAFailedLineGoesAgain) {
  const std::string data =
      "!~ProjID~ProjMemberGroup~ProjAdminUser~ItemID~RevID\n"
      "PRJ-5~Engineering~alice~NOPE-1~A\nPRJ-5~Engineering~alice~NOPE-2~A\n";
  write("lines.txt", "CREATE PROJECTS = ON\n" + data);
  ASSERT_EQ(run("-i=lines.txt -m=PROJECTS"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 6u) << out;
  for (int line = 0; line < 2; line++) {
    SCOPED_TRACE(line);
    EXPECT_EQ(rows[3 * line], "Project PRJ-5 PROJ CREATED, TEAM ASSIGNED -") << out;
    EXPECT_TRUE(contains(rows[3 * line + 1], line == 0 ? "NOPE-1" : "NOPE-2") &&
                contains(rows[3 * line + 1], "ITEM NOT FOUND"))
        << out;
    EXPECT_EQ(rows[3 * line + 2], "Project PRJ-5 PROJ REMOVED -") << out;
  }
  EXPECT_EQ(qor_test::summary_row(out, "Projects", "CREATED"),
            "Projects CREATED - Successfully: [0], Failed: [2]");
  EXPECT_EQ(qor_test::summary_row(out, "Projects", "TEAM ASSIGNED"),
            "Projects TEAM ASSIGNED - Successfully: [0], Failed: [2]");
  EXPECT_EQ(read("lines.rep"), data);
  read_store();
  EXPECT_EQ(project("PRJ-5"), NULLTAG);
  ITK_exit_module(TRUE);

  write("items.txt", "!~ItemID~RevID\nNOPE-1~A\nNOPE-2~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  write("lines.txt", "CREATE PROJECTS = ON\n" + read("lines.rep"));
  ASSERT_EQ(run("-i=lines.txt -m=PROJECTS"), 0) << out << err;
  EXPECT_EQ(read("lines.rep"), "") << out;
  read_store();
  EXPECT_EQ(team(project("PRJ-5")), "Engineering | alice |");
  EXPECT_EQ(projects_of(item("NOPE-1")), "PRJ-5");
  EXPECT_EQ(projects_of(item("NOPE-2")), "PRJ-5");
}

/* A line with item or revision values and no ItemID has nothing to assign:
** each such value is an error of the line in a row "NO ITEM ID!" under the
** project's, the line is repeated, a project it made goes again, and a
** line with the project alone is done. */
TEST_F(ProjectsUpload, ItemValuesWithoutAnItemIdAreRefused) {
  add_projects({"PRJ-1"});
  const std::string header = "!~ProjID~ItemID~RevID~Name~RevDesc~I:object_desc\n";
  const struct Case {
    const char *line, *column;
  } cases[] = {
      {"PRJ-1~~A~~~", "RevID"},
      {"PRJ-1~~~nm~~", "Name"},
      {"PRJ-1~~~~rd~", "RevDesc"},
      {"PRJ-1~~~~~idesc", "I:object_desc"},
      {"PRJ-7~~A~~~", "RevID"},
  };
  std::string data = header, repeated = header;
  for (const Case &c : cases) (data += c.line) += "\n", (repeated += c.line) += "\n";
  data += "PRJ-1~~~~~\n";
  write("lines.txt", "CREATE PROJECTS = ON\n" + data);
  ASSERT_EQ(run("-i=lines.txt -m=PROJECTS"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_TRUE(contains(read("lines.log"), std::string("the values of ") + c.column +
                                                " are ignored!"))
        << read("lines.log");
  }
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                          [](const std::string &row) {
                            return contains(row, "Item NO ITEM ID! - VALUES IGNORED (NO OBJECT OF "
                                                 "THEIR KIND) (Errno");
                          }),
            5)
      << out;
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Project PRJ-7 PROJ REMOVED -"), rows.end()) << out;
  EXPECT_TRUE(contains(out, "Finished with [5] error(s)!")) << out;
  EXPECT_EQ(read("lines.rep"), repeated) << out;
  read_store();
  EXPECT_EQ(project("PRJ-7"), NULLTAG);
  EXPECT_NE(project("PRJ-1"), NULLTAG);
}

/* A line whose project went again with it (its item was not there) leaves
** no memory of it: the next line naming the project finds it gone, makes
** it and is done, as it would be alone, and only the failed line is
** repeated. */
TEST_F(ProjectsUpload, ALineAfterOneWhoseProjectWentAgainStandsAlone) {
  write("items.txt", "!~ItemID~RevID\nP-1~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header = "!~ProjID~ProjMemberGroup~ItemID~RevID\n";
  const std::string failed = "PRJ-6~Engineering~NOPE-1~A\n";
  write("lines.txt", "CREATE PROJECTS = ON\n" + header + failed + "PRJ-6~Engineering~P-1~A\n");
  ASSERT_EQ(run("-i=lines.txt -m=PROJECTS"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 5u) << out;
  EXPECT_EQ(rows[2], "Project PRJ-6 PROJ REMOVED -") << out;
  EXPECT_EQ(rows[3], "Project PRJ-6 PROJ CREATED, TEAM ASSIGNED -") << out;
  EXPECT_TRUE(contains(rows[4], "P-1") && contains(rows[4], "ITEM ASSIGNED")) << out;
  EXPECT_EQ(read("lines.rep"), header + failed);
  EXPECT_EQ(qor_test::summary_row(out, "Projects", "CREATED"),
            "Projects CREATED - Successfully: [1], Failed: [1]");
  EXPECT_EQ(qor_test::summary_row(out, "Projects", "OBJS ASSIGNED"),
            "Projects OBJS ASSIGNED - Successfully: [1], Failed: [0]");
  read_store();
  EXPECT_EQ(team(project("PRJ-6")), "Engineering | - |");
  EXPECT_EQ(projects_of(item("P-1")), "PRJ-6");
}

/* A project a failed line made goes with the line's mark even when the
** store refuses its own delete: one row PROJ REMOVED, no REMOVE Failed and
** no error of the delete, the team and the objects it was given counted
** as failed, and the store holds nothing of the line. */
TEST_F(ProjectsUpload, AProjectTheStoreWillNotDeleteGoesWithTheLinesMark) {
  const struct {
    const char *options, *header, *line, *project, *item;
    std::vector<std::string> removed_rows;
    const char *assigned_counts, *fail_calls;
  } cases[] = {
      /* its item is not there */
      {"", "!~ProjID~ProjMemberGroup~ProjAdminUser~ItemID~RevID\n",
       "PRJ-8~Engineering~alice~NOPE-1~A\n", "PRJ-8", "", {"Project PRJ-8 PROJ REMOVED -"}, "",
       "AOM_delete#1"},
      /* its item is made, and its assignment refused */
      {"CREATE ITEMS = ON\n", "!~ProjID~ProjMemberGroup~ItemID~RevID\n",
       "PRJ-9~Engineering~N-9~A\n", "PRJ-9", "N-9",
       {"Item N-9 ITEM REMOVED -", "Project PRJ-9 PROJ REMOVED -"},
       "Projects OBJS ASSIGNED - Successfully: [0], Failed: [1]",
       "PROJ_assign_objects,AOM_delete#1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("lines.txt", "CREATE PROJECTS = ON\n" + std::string(c.options) + c.header + c.line);
    ASSERT_EQ(
        run("-i=lines.txt -m=PROJECTS", "VELMORA_FAIL_CALL='" + std::string(c.fail_calls) + "'"),
        0)
        << out << err;
    std::vector<std::string> removed;
    for (const std::string &row : result_rows(out))
      if (contains(row, "REMOVE")) removed.push_back(row);
    EXPECT_EQ(removed, c.removed_rows) << out;
    EXPECT_FALSE(contains(read("lines.log"), "The new project could not be removed again!"))
        << read("lines.log");
    EXPECT_EQ(read("lines.rep"), std::string(c.header) + c.line) << out;
    EXPECT_EQ(qor_test::summary_row(out, "Projects", "CREATED"),
              "Projects CREATED - Successfully: [0], Failed: [1]")
        << out;
    EXPECT_EQ(qor_test::summary_row(out, "Projects", "TEAM ASSIGNED"),
              "Projects TEAM ASSIGNED - Successfully: [0], Failed: [1]")
        << out;
    EXPECT_EQ(qor_test::summary_row(out, "Projects", "OBJS ASSIGNED"), c.assigned_counts) << out;
    read_store();
    EXPECT_EQ(project(c.project), NULLTAG);
    if (*c.item != '\0') {
      EXPECT_EQ(item(c.item), NULLTAG);
    }
    ITK_exit_module(TRUE);
  }
}

/* An items line assigns the item it found and updated to a project (made
** by the line, or found), then fails on its process: its mark goes back
** with the update, the assignment and the project made after it. The
** line's rows say so once each, with no failed delete of a project the
** store no longer holds, the assignment counts as failed once, and the
** store holds nothing of the line. */
TEST_F(ProjectsUpload, AnItemsLineWhoseMarkWentBackKeepsNoProjectWork) {
  add_projects({"PRJ-F"});
  write("items.txt", "!~ItemID~RevID~Name\nP-1~A~Old\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~Name~ProjID~WFProcessName~WFProcessTpl\n";
  const struct {
    const char *line, *project;
    std::vector<std::string> undone_rows;
    const char *created;
  } cases[] = {
      {"P-1~A~New~PRJ-2~W-1~NoSuch\n", "PRJ-2",
       {"Item P-1 UPDATE UNDONE -", "Project PRJ-2 PROJ REMOVED -"},
       "Projects CREATED - Successfully: [0], Failed: [1]"},
      {"P-1~A~New~PRJ-F~W-1~NoSuch\n", "PRJ-F", {"Item P-1 UPDATE UNDONE -"}, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("lines.txt", "CREATE PROJECTS = ON\nUPDATE ITEMS = ON\n" + header + c.line);
    ASSERT_EQ(run("-i=lines.txt"), 0) << out << err;
    std::vector<std::string> undone;
    for (const std::string &row : result_rows(out))
      if (contains(row, "UNDONE") || contains(row, "REMOVE")) undone.push_back(row);
    EXPECT_EQ(undone, c.undone_rows) << out;
    EXPECT_FALSE(contains(read("lines.log"), "could not be removed")) << read("lines.log");
    EXPECT_EQ(read("lines.rep"), header + c.line) << out;
    EXPECT_EQ(qor_test::summary_row(out, "Projects", "CREATED"), c.created) << out;
    EXPECT_EQ(qor_test::summary_row(out, "Projects", "OBJS ASSIGNED"),
              "Projects OBJS ASSIGNED - Successfully: [0], Failed: [1]")
        << out;
    read_store();
    EXPECT_EQ(projects_of(item("P-1")), "");
    EXPECT_EQ(qor_test::text_value(item("P-1"), "object_name"), "Old");
    EXPECT_EQ(project("PRJ-2"), NULLTAG);
    ITK_exit_module(TRUE);
  }
}

/* An items line makes its project for the item it found (a mark of the
** line's work open), the assignment fails and the store refuses the new
** project's delete: the project is left to the mark, which goes back with
** the failed line, and its one row PROJ REMOVED follows; no REMOVE
** Failed, no OBJECT REMOVED row, no error of the delete. The line fails
** once with its assignment's error, and the store holds nothing of it. */
TEST_F(ProjectsUpload, AProjectTheItemsLineMadeGoesWithItsMarkWhenTheStoreKeepsIt) {
  write("items.txt", "!~ItemID~RevID~Name\nP-1~A~Old\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header = "!~ItemID~RevID~Name~ProjID\n";
  const struct {
    const char *line, *project, *fail_calls;
  } cases[] = {
      /* the item updated too */
      {"P-1~A~New~PRJ-5\n", "PRJ-5", "PROJ_assign_objects,AOM_delete#1"},
      /* nothing else changed; every delete refused */
      {"P-1~A~~PRJ-6\n", "PRJ-6", "PROJ_assign_objects,AOM_delete"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("lines.txt", "CREATE PROJECTS = ON\nUPDATE ITEMS = ON\n" + header + c.line);
    ASSERT_EQ(run("-i=lines.txt", "VELMORA_FAIL_CALL='" + std::string(c.fail_calls) + "'"), 0)
        << out << err;
    std::vector<std::string> removed;
    for (const std::string &row : result_rows(out))
      if (contains(row, "REMOVE")) removed.push_back(row);
    EXPECT_EQ(removed, std::vector<std::string>{"Project " + std::string(c.project) +
                                                " PROJ REMOVED -"})
        << out;
    const std::string log = read("lines.log");
    EXPECT_FALSE(contains(log, "could not be removed")) << log;
    EXPECT_TRUE(contains(log, "PROJ_assign_objects failed!")) << log;
    EXPECT_EQ(read("lines.rep"), header + c.line) << out;
    EXPECT_EQ(qor_test::summary_row(out, "Projects", "CREATED"),
              "Projects CREATED - Successfully: [0], Failed: [1]")
        << out;
    EXPECT_EQ(qor_test::summary_row(out, "Projects", "OBJS ASSIGNED"),
              "Projects OBJS ASSIGNED - Successfully: [0], Failed: [1]")
        << out;
    read_store();
    EXPECT_EQ(project(c.project), NULLTAG);
    EXPECT_EQ(projects_of(item("P-1")), "");
    EXPECT_EQ(qor_test::text_value(item("P-1"), "object_name"), "Old");
    ITK_exit_module(TRUE);
  }
}

/* A line that fails keeps nothing of its work: a found project it updated
** (UPDATE PROJECTS on) has its name, description and team back, in a row
** "UPDATE UNDONE", and an item it made for a team that was then refused
** goes again; the counts say failed, and the lines fed back once their
** values are right do their work once. */
TEST_F(ProjectsUpload, AFailedLineKeepsNoneOfItsProjectWork) {
  write("make.txt", "CREATE PROJECTS = ON\n!~ProjID~ProjName~ProjDesc~ProjMemberGroup\n"
                    "PRJ-4~Four~first~Engineering\n");
  ASSERT_EQ(run("-i=make.txt -m=PROJECTS"), 0) << out << err;
  const std::string header = "!~ProjID~ProjName~ProjDesc~ProjMemberGroup~ProjAdminUser~ItemID~RevID\n";
  const struct {
    const char *options, *line, *project_row, *last_row, *updated, *assigned;
  } cases[] = {
      /* the item is not there: the project's update goes back */
      {"", "PRJ-4~Vier~second~Engineering~alice~NOPE-1~A",
       "Project PRJ-4 PROJ UPDATED, TEAM ASSIGNED -", "Project PRJ-4 UPDATE UNDONE -",
       "Projects UPDATED - Successfully: [0], Failed: [1]", ""},
      /* the team is refused after the item was made: the item goes again */
      {"CREATE ITEMS = ON\n", "PRJ-4~~~~nobody~N-1~A",
       "Project PRJ-4 PROJECT FOUND, TEAM ASSIGN Failed - (Errno 1)", "Item N-1 ITEM REMOVED -", "",
       "Projects OBJS ASSIGNED - Successfully: [0], Failed: [1]"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("lines.txt", "UPDATE PROJECTS = ON\n" + std::string(c.options) + header + c.line + "\n");
    ASSERT_EQ(run("-i=lines.txt -m=PROJECTS"), 0) << out << err;
    std::vector<std::string> rows = result_rows(out);
    ASSERT_GE(rows.size(), 3u) << out;
    EXPECT_EQ(rows.front(), c.project_row) << out;
    EXPECT_EQ(rows.back(), c.last_row) << out;
    EXPECT_EQ(read("lines.rep"), header + c.line + "\n");
    EXPECT_EQ(qor_test::summary_row(out, "Projects", "UPDATED"), c.updated) << out;
    EXPECT_EQ(qor_test::summary_row(out, "Projects", "OBJS ASSIGNED"), c.assigned) << out;
    read_store();
    char name[PROJ_name_size_c + 1] = "";
    ASSERT_EQ(PROJ_ask_name(project("PRJ-4"), name), 0);
    EXPECT_STREQ(name, "Four");
    EXPECT_EQ(qor_test::text_value(project("PRJ-4"), "project_desc"), "first");
    EXPECT_EQ(team(project("PRJ-4")), "Engineering | - |");
    EXPECT_EQ(item("N-1"), NULLTAG);
    ITK_exit_module(TRUE);
  }

  write("lines.txt", "UPDATE PROJECTS = ON\nCREATE ITEMS = ON\n" + header +
                         "PRJ-4~Vier~second~Engineering~alice~N-1~A\n");
  ASSERT_EQ(run("-i=lines.txt -m=PROJECTS"), 0) << out << err;
  EXPECT_EQ(read("lines.rep"), "") << out;
  read_store();
  char name[PROJ_name_size_c + 1] = "";
  ASSERT_EQ(PROJ_ask_name(project("PRJ-4"), name), 0);
  EXPECT_STREQ(name, "Vier");
  EXPECT_EQ(team(project("PRJ-4")), "Engineering | alice |");
  EXPECT_EQ(projects_of(item("N-1")), "PRJ-4");
}

/* A line whose item step made its item and the workflow process that
** holds it, and whose assignment then fails: the process and the item go
** back with the line, each in a row of its own, with no refused delete
** (no REMOVE Failed, the assignment's the one error); a project the line
** made goes too, a found one stays. Nothing the line made is counted as
** made, and the line fed back does its work once. */
TEST_F(ProjectsUpload, AFailedAssignmentTakesBackTheItemAndProcessTheLineMade) {
  write("templates.txt", "object WorkflowTemplate | template_name=Review\n");
  load_schema(dir.file("templates.txt"));
  add_projects({"PRJ-F"});
  const std::string options = "CREATE PROJECTS = ON\nCREATE ITEMS = ON\nUPDATE WF PROCESS = ON\n";
  const std::string header = "!~ProjID~ItemID~RevID~WFProcessName~WFProcessTpl~WFInitiate\n";
  const struct {
    const char *line, *project_row, *last_row, *projects_created;
  } cases[] = {
      {"PRJ-N~N-1~A~W-1~Review~YES", "Project PRJ-N PROJ CREATED -",
       "Project PRJ-N PROJ REMOVED -", "Projects CREATED - Successfully: [0], Failed: [1]"},
      {"PRJ-F~N-1~A~W-1~Review~YES", "Project PRJ-F PROJECT FOUND -", "Item N-1 ITEM REMOVED -",
       ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("lines.txt", options + header + c.line + "\n");
    ASSERT_EQ(run("-i=lines.txt -m=PROJECTS", "VELMORA_FAIL_CALL='PROJ_assign_objects'"), 0)
        << out << err;
    std::vector<std::string> rows = result_rows(out);
    ASSERT_GE(rows.size(), 4u) << out;
    EXPECT_EQ(rows.front(), c.project_row) << out;
    EXPECT_TRUE(contains(rows[1], "ITEM ASSIGN Failed")) << out;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Item N-1 ITEM REMOVED -"), 1) << out;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Review W-1 OBJECT REMOVED -"), 1) << out;
    EXPECT_EQ(rows.back(), c.last_row) << out;
    EXPECT_FALSE(contains(out, "REMOVE Failed")) << out;
    EXPECT_TRUE(contains(out, "\nFinished with [1] error(s)!\n")) << out;
    EXPECT_EQ(read("lines.rep"), header + c.line + "\n");
    EXPECT_EQ(qor_test::summary_row(out, "Items", "CREATED"),
              "Items CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(qor_test::summary_row(out, "WFProcess", "CREATED"),
              "WFProcess CREATED - Successfully: [0], Failed: [1], Errors: [0]")
        << out;
    EXPECT_EQ(qor_test::summary_row(out, "Projects", "CREATED"), c.projects_created) << out;
    EXPECT_EQ(qor_test::summary_row(out, "Projects", "OBJS ASSIGNED"),
              "Projects OBJS ASSIGNED - Successfully: [0], Failed: [1]")
        << out;
    read_store();
    EXPECT_EQ(item("N-1"), NULLTAG);
    EXPECT_TRUE(qor_test::objects_named("W-1", "Job").empty());
    EXPECT_EQ(project("PRJ-N"), NULLTAG);
    EXPECT_NE(project("PRJ-F"), NULLTAG);
    ITK_exit_module(TRUE);
  }

  write("lines.txt", options + header + cases[1].line + "\n");
  ASSERT_EQ(run("-i=lines.txt -m=PROJECTS"), 0) << out << err;
  EXPECT_EQ(read("lines.rep"), "") << out;
  read_store();
  EXPECT_EQ(projects_of(item("N-1")), "PRJ-F");
  std::vector<std::string> targets;
  qor_test::process_of("W-1", &targets);
  EXPECT_EQ(targets, std::vector<std::string>{"N-1/A"});
}

/* The item row of a line with a workflow process names the item as the
** same line without a process does: the process step's words join the
** row, its template and name do not take the row's heading. */
TEST_F(ProjectsUpload, TheItemRowOfALineWithAProcessNamesTheItem) {
  write("templates.txt", "object WorkflowTemplate | template_name=Review\n");
  load_schema(dir.file("templates.txt"));
  write("lines.txt",
        "CREATE PROJECTS = ON\nCREATE ITEMS = ON\nUPDATE WF PROCESS = ON\n"
        "!~ProjID~ItemID~RevID~WFProcessName~WFProcessTpl~WFInitiate\n"
        "PRJ-1~N-3~A~W-3~Review~YES\n");
  ASSERT_EQ(run("-i=lines.txt -m=PROJECTS"), 0) << out << err;
  const std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 2u) << out;
  EXPECT_EQ(rows[0], "Project PRJ-1 PROJ CREATED -") << out;
  EXPECT_EQ(rows[1],
            "ItemRevision N-3 / A ITEM CREATED, WF PROCESS CREATED, ITEM ASSIGNED - REV 'A', (1) "
            "-> TARGET")
      << out;
  EXPECT_EQ(result_rows(read("lines.log")), rows);
  EXPECT_EQ(read("lines.rep"), "");
  read_store();
  EXPECT_EQ(projects_of(item("N-3")), "PRJ-1");
  std::vector<std::string> targets;
  qor_test::process_of("W-3", &targets);
  EXPECT_EQ(targets, std::vector<std::string>{"N-3/A"});
}

/* A found project that a failed line saved with a step whose outcome
** then counted as failed, or with no count of its own, is as it was after
** the line: a row of its own says UPDATE UNDONE and the line is repeated;
** fed back without the fault, it does its work. Cases: members added and
** saved, then the privileged members not added; a property column saved,
** then the team refused. */
TEST_F(ProjectsUpload, AFailedLineTakesBackWhatItSavedOfAFoundProject) {
  admin("add-group Sales");
  write("make.txt",
        "CREATE PROJECTS = ON\n!~ProjID~ProjMemberGroup\nPRJ-5~Engineering\nPRJ-6~Engineering\n");
  ASSERT_EQ(run("-i=make.txt -m=PROJECTS"), 0) << out << err;
  const struct {
    const char *id, *data;
    const char *fed_back; /* "": the line as it was, without the fault */
    const char *fail_call, *first_row, *team_after;
  } cases[] = {
      {"PRJ-5", "UPDATE PROJECTS = ON\nPROJECT APPEND MEMBERS = ON\n"
       "!~ProjID~ProjMemberGroup~ProjPrivUser\nPRJ-5~Sales~alice\n",
       "", "PROJ_add_author_members",
       "Project PRJ-5 PROJECT FOUND, MEMBERS ADDED, PRIV MEMBER ADD Failed",
       "Engineering Sales | - | alice"},
      {"PRJ-6",
       "UPDATE PROJECTS = ON\n!~ProjID~PROJECT:project_desc~ProjMemberUser\nPRJ-6~changed~nobody\n",
       "UPDATE PROJECTS = ON\n!~ProjID~PROJECT:project_desc~ProjMemberUser\nPRJ-6~changed~alice\n",
       "", "Project PRJ-6 PROJECT FOUND, TEAM ASSIGN Failed", "alice@Engineering | - |"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.first_row);
    write("line.txt", c.data);
    ASSERT_EQ(run("-i=line.txt -m=PROJECTS",
                  *c.fail_call ? "VELMORA_FAIL_CALL='" + std::string(c.fail_call) + "'" : ""),
              0)
        << out << err;
    std::vector<std::string> rows = result_rows(out);
    ASSERT_EQ(rows.size(), 2u) << out;
    EXPECT_TRUE(contains(rows[0], c.first_row)) << out;
    EXPECT_EQ(rows[1], "Project " + std::string(c.id) + " UPDATE UNDONE -") << out;
    std::string data = c.data;
    EXPECT_EQ(read("line.rep"), data.substr(data.find('!'))) << out;
    EXPECT_EQ(qor_test::summary_row(out, "Projects", "TEAM ASSIGNED"),
              "Projects TEAM ASSIGNED - Successfully: [0], Failed: [1]")
        << out;
    read_store();
    EXPECT_EQ(team(project(c.id)), "Engineering | - |");
    EXPECT_EQ(qor_test::text_value(project(c.id), "project_desc"), "");
    ITK_exit_module(TRUE);

    write("line.txt", *c.fed_back ? c.fed_back : c.data);
    ASSERT_EQ(run("-i=line.txt -m=PROJECTS"), 0) << out << err;
    EXPECT_EQ(read("line.rep"), "") << out;
    read_store();
    EXPECT_EQ(team(project(c.id)), c.team_after);
    EXPECT_EQ(qor_test::text_value(project(c.id), "project_desc"), *c.fed_back ? "changed" : "");
    ITK_exit_module(TRUE);
  }
}

/* A line that repeats the project of the line before takes none of its
** own team values while UPDATE PROJECTS is off: the values other than
** that line's are named in its error and the line is repeated, doing
** nothing; empty cells and the same values ask for nothing. */
TEST_F(ProjectsUpload, ALineRepeatingAProjectWithOtherValuesIsRefused) {
  const std::string header =
      "!~ProjPrivUser~ItemID~ProjMemberRole~ProjID~ProjMemberGroup~ProjAdminUser~ProjDesc\n";
  const std::string refused = "admin~N-3~DBA~PRJ-2~Engineering~alice~desc\n";
  write("same.txt", "CREATE PROJECTS = ON\nCREATE ITEMS = ON\n" + header +
                        "alice~N-2~DBA~PRJ-2~~alice~desc\n" + refused + "~N-4~~PRJ-2~~~desc\n");
  ASSERT_EQ(run("-i=same.txt -m=PROJECTS"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 5u) << out;
  EXPECT_EQ(rows[2], "Project PRJ-2 SAME PROJECT - (Errno 1)") << out;
  EXPECT_TRUE(contains(rows[4], "N-4") && contains(rows[4], "ITEM ASSIGNED")) << out;
  EXPECT_TRUE(contains(read("same.log"),
                       "The project [PRJ-2] is the one of an earlier line: the values of "
                       "ProjPrivUser, ProjMemberGroup are ignored!"))
      << read("same.log");
  EXPECT_EQ(read("same.rep"), header + refused);
  read_store();
  EXPECT_EQ(team(project("PRJ-2")), "admin@dba | alice | alice");
  EXPECT_EQ(item("N-3"), NULLTAG);
}

/* A project found while UPDATE PROJECTS is off takes no name or description
** of a line: a line giving others than the stored ones is refused, and so
** is a later line of the project held to them; equal or empty cells ask
** for nothing, so the unchanged file run again stays clean. */
TEST_F(ProjectsUpload, AFoundProjectThatMayNotBeUpdatedRefusesOtherValues) {
  const std::string header = "!~ProjID~ProjName~ProjDesc~ItemID\n";
  write("make.txt", "CREATE PROJECTS = ON\nCREATE ITEMS = ON\n" + header + "PRJ-8~Eight~first~N-8\n");
  for (int run_count = 0; run_count < 2; run_count++) {
    ASSERT_EQ(run("-i=make.txt -m=PROJECTS"), 0) << out << err;
    EXPECT_EQ(read("make.rep"), "") << out;
  }
  const std::string refused = "PRJ-8~Eight~second~N-9\nPRJ-8~~second~N-10\n";
  write("other.txt", "CREATE ITEMS = ON\n" + header + refused + "PRJ-8~Eight~~N-11\n");
  ASSERT_EQ(run("-i=other.txt -m=PROJECTS"), 0) << out << err;
  EXPECT_EQ(read("other.rep"), header + refused) << out;
  EXPECT_TRUE(contains(read("other.log"),
                       "The project [PRJ-8] is found and UPDATE PROJECTS is off: the values of "
                       "ProjDesc are ignored!"))
      << read("other.log");
  read_store();
  char *desc = nullptr;
  ASSERT_EQ(AOM_ask_value_string(project("PRJ-8"), "project_desc", &desc), 0);
  EXPECT_STREQ(desc, "first");
  MEM_free(desc);
  EXPECT_EQ(item("N-9"), NULLTAG);
  EXPECT_EQ(item("N-10"), NULLTAG);
  EXPECT_EQ(projects_of(item("N-11")), "PRJ-8");
}

/* The team columns of a found project while UPDATE PROJECTS is off: a line
** naming members, an administrator or privileged users its team does not
** hold is refused, naming those columns; equal or empty cells ask for
** nothing. The team stays as it was. */
TEST_F(ProjectsUpload, AFoundProjectThatMayNotBeUpdatedRefusesOtherTeams) {
  admin("add-user bob Engineering Reviewer");
  admin("add-group Sales");
  const std::string header = "!~ProjID~ProjMemberGroup~ProjAdminUser~ProjPrivUser~ItemID\n";
  write("make.txt", "CREATE PROJECTS = ON\nCREATE ITEMS = ON\n" + header +
                        "PRJ-9~Engineering~alice~alice~N-19\n");
  ASSERT_EQ(run("-i=make.txt -m=PROJECTS"), 0) << out << err;
  ASSERT_EQ(read("make.rep"), "") << out;
  const struct {
    const char *line;
    const char *ignored; /* the columns named by the error; "" when the line is taken */
  } cases[] = {
      {"PRJ-9~Engineering~alice~alice~N-20", ""},
      {"PRJ-9~~~~N-21", ""},
      {"PRJ-9~Sales~~~N-22", "ProjMemberGroup"},
      {"PRJ-9~Engineering~bob~~N-23", "ProjAdminUser"},
      {"PRJ-9~Sales~alice~bob~N-24", "ProjMemberGroup, ProjPrivUser"},
  };
  for (const auto &c : cases) {
    write("team.txt", "CREATE ITEMS = ON\n" + header + c.line + "\n");
    ASSERT_EQ(run("-i=team.txt -m=PROJECTS"), 0) << out << err;
    const std::string error = std::string("The project [PRJ-9] is found and UPDATE PROJECTS is "
                                          "off: the values of ") +
                              c.ignored + " are ignored!";
    if (c.ignored[0] == '\0') {
      EXPECT_EQ(read("team.rep"), "") << c.line << "\n" << out;
    } else {
      EXPECT_EQ(read("team.rep"), header + c.line + "\n") << c.line << "\n" << out;
      EXPECT_TRUE(contains(read("team.log"), error)) << c.line << "\n" << read("team.log");
      EXPECT_TRUE(contains(out, "VALUES IGNORED (UPDATE PROJECTS is OFF)")) << out;
    }
  }
  read_store();
  EXPECT_EQ(team(project("PRJ-9")), "Engineering | alice | alice");
  EXPECT_EQ(projects_of(item("N-20")), "PRJ-9");
  EXPECT_EQ(projects_of(item("N-21")), "PRJ-9");
  for (const char *refused : {"N-22", "N-23", "N-24"}) EXPECT_EQ(item(refused), NULLTAG) << refused;
}

/* The plain item columns of a projects line are its item's: an item (and
** revision) found while UPDATE ITEMS and UPDATE REVS are off takes none of
** them, so a line giving values they do not hold is refused with an error
** naming the columns, and the project it made goes again, also when the
** line before named the same item; equal or empty cells ask for
** nothing. */
TEST_F(ProjectsUpload, AFoundItemLeftAsItIsRefusesValuesItDoesNotHold) {
  write("items.txt", "!~ItemID~RevID~Name\nF-1~A~Kept\nF-2~A~Kept\nF-3~A~Kept\nF-4~A~Kept\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string header = "!~ProjID~ItemID~RevID~Name~Desc\n";
  const struct {
    const char *line;
    const char *project;
    const char *item;
    bool refused;
  } cases[] = {
      {"PRJ-30~F-1~A~Kept~", "PRJ-30", "F-1", false},
      /* the item of the line before is held to this line's values too */
      {"PRJ-34~F-1~A~Changed~", "PRJ-34", "F-1", true},
      {"PRJ-31~F-2~A~~", "PRJ-31", "F-2", false},
      {"PRJ-32~F-3~A~Changed~", "PRJ-32", "F-3", true},
      {"PRJ-33~F-4~A~~Some text", "PRJ-33", "F-4", true},
  };
  std::string data = "CREATE PROJECTS = ON\n" + header, repeated = header;
  for (const auto &c : cases) {
    data += std::string(c.line) + "\n";
    if (c.refused) repeated += std::string(c.line) + "\n";
  }
  write("lines.txt", data);
  ASSERT_EQ(run("-i=lines.txt -m=PROJECTS"), 0) << out << err;
  EXPECT_EQ(read("lines.rep"), repeated) << out;
  const std::string log = read("lines.log");
  EXPECT_TRUE(contains(log, "The item [F-3] is found and UPDATE ITEMS is off: the values of Name "
                            "are ignored!"))
      << log;
  EXPECT_TRUE(contains(log, "the values of Desc are ignored!")) << log;
  EXPECT_TRUE(contains(out, "VALUES IGNORED (UPDATE")) << out;
  EXPECT_EQ(qor_test::summary_row(out, "Projects", "OBJS ASSIGNED"),
            "Projects OBJS ASSIGNED - Successfully: [2], Failed: [0]");
  read_store();
  for (const auto &c : cases) {
    EXPECT_EQ(qor_test::text_value(item(c.item), "object_name"), "Kept") << c.line;
    EXPECT_EQ(qor_test::text_value(item(c.item), "object_desc"), "") << c.line;
    EXPECT_EQ(qor_test::text_value(rev(c.item), "object_desc"), "") << c.line;
    EXPECT_EQ(contains(projects_of(item(c.item)), c.project), !c.refused) << c.line;
    EXPECT_EQ(project(c.project) == NULLTAG, c.refused) << c.line;
  }
}

/* The ProjID column of the items mode: the project is created by the first
** line that names it, and every item of the run is assigned to it. */
/* An items line that made the project of its ProjID column and then fails
** (its revision's release date cannot be read, its new item goes again)
** takes the project away in a row of its own; an item assigned and then
** taken away with its failed line is no assignment. The next line of the
** project makes it as it would alone. */
TEST_F(ProjectsUpload, AnItemsLineThatFailsTakesItsProjectAndAssignmentAway) {
  const std::string header = "!~ItemID~RevID~ProjID~Status~ReleaseDate\n";
  const std::string failed[] = {"P-1~A~PRJ-7~Released~not a date\n",
                                "P-3~A~PRJ-7~Released~not a date\n"};
  write("items.txt", "CREATE PROJECTS = ON\n" + header + failed[0] + "P-2~A~PRJ-7~Released~\n" +
                         failed[1]);
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 7u) << out;
  EXPECT_TRUE(contains(rows[1], "ITEM REMOVED")) << out;
  EXPECT_EQ(rows[2], "Project PRJ-7 PROJ REMOVED -") << out;
  EXPECT_TRUE(contains(rows[3], "P-2") && contains(rows[3], "PROJ CREATED, ITEM ASSIGNED")) << out;
  EXPECT_TRUE(contains(rows[6], "ITEM REMOVED")) << out;
  EXPECT_EQ(read("items.rep"), header + failed[0] + failed[1]);
  EXPECT_EQ(qor_test::summary_row(out, "Projects", "CREATED"),
            "Projects CREATED - Successfully: [1], Failed: [1]");
  EXPECT_EQ(qor_test::summary_row(out, "Projects", "OBJS ASSIGNED"),
            "Projects OBJS ASSIGNED - Successfully: [1], Failed: [2]");
  read_store();
  EXPECT_EQ(item("P-1"), NULLTAG);
  EXPECT_EQ(item("P-3"), NULLTAG);
  EXPECT_EQ(projects_of(item("P-2")), "PRJ-7");
}

TEST_F(ProjectsUpload, ItemsRunAssignsItsItemsToTheProjIdProject) {
  write("items.txt",
        "CREATE PROJECTS = ON\n!~ItemID~RevID~ProjID~ProjName\n"
        "P-5~A~PRJ-5~Five\n"
        "P-6~A~PRJ-5~Five\n"
        "P-7~A~~\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  EXPECT_EQ(read("items.rep"), "");
  EXPECT_TRUE(contains(out, "\nFinished Successfully.\n")) << out;
  read_store();
  tag_t prj = project("PRJ-5");
  ASSERT_NE(prj, NULLTAG);
  char name[PROJ_name_size_c + 1] = "";
  ASSERT_EQ(PROJ_ask_name(prj, name), 0);
  EXPECT_STREQ(name, "Five");
  EXPECT_EQ(projects_of(item("P-5")), "PRJ-5");
  EXPECT_EQ(projects_of(item("P-6")), "PRJ-5");
  EXPECT_EQ(projects_of(item("P-7")), "");
  EXPECT_EQ(projects_of(rev("P-5")), "");
}

/* Outside the items mode, a line's ProjID goes with the update of the item
** (PROJECT ASSIGN TO TYPE ITEM) or of the revision (REV): when the line
** finds that object and leaves it as it is, a project it is not in is
** refused naming the column, the line is repeated and nothing of it is
** made; fed back with the update on, it is assigned. An object in the
** project already asks for nothing. */
TEST_F(ProjectsUpload, AProjectOfAnObjectLeftAsItIsIsRefusedInOtherModes) {
  write("items.txt",
        "CREATE PROJECTS = ON\n!~ItemID~RevID~ProjID\nQ-1~A~\nQ-2~A~\nQ-3~A~PRJ-1\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  const std::string options = "CREATE DATASET = ON\nDATASET TYPE = TextDoc\n";
  const std::string header = "!~ItemID~RevID~ProjID~DsetName\n";
  const struct {
    const char *assign_to, *line, *error, *update; /* error "": the line is done */
    const char *id;
    bool rev;
  } cases[] = {
      {"ITEM", "Q-1~A~PRJ-1~D1",
       "The item [Q-1] is found and UPDATE ITEMS is off: the values of ProjID are ignored!",
       "UPDATE ITEMS = ON\n", "Q-1", false},
      {"REV", "Q-2~A~PRJ-1~D2",
       "The revision [Q-2 / A] is found and UPDATE REVS is off: the values of ProjID are "
       "ignored!",
       "UPDATE REVS = ON\n", "Q-2", true},
      {"ITEM", "Q-3~A~PRJ-1~D3", "", "", "Q-3", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string data = options + "PROJECT ASSIGN TO TYPE = " + c.assign_to + "\n";
    write("data.txt", data + header + c.line + "\n");
    ASSERT_EQ(run("-m=DATASETS -i=data.txt"), 0) << out << err;
    if (c.error[0] == '\0') {
      EXPECT_EQ(read("data.rep"), "") << out;
      continue;
    }
    EXPECT_EQ(read("data.rep"), header + c.line + "\n") << out;
    EXPECT_EQ(qor_test::count_of(read("data.log"), c.error), 1u) << read("data.log");
    read_store();
    EXPECT_EQ(projects_of(c.rev ? rev(c.id) : item(c.id)), "");
    EXPECT_TRUE(qor_test::related_to_latest_rev(c.id, "ZANO_specification").empty());
    ITK_exit_module(TRUE);
    write("data.txt", data + c.update + read("data.rep"));
    ASSERT_EQ(run("-m=DATASETS -i=data.txt"), 0) << out << err;
    EXPECT_EQ(read("data.rep"), "") << out;
  }
  read_store();
  for (const char *id : {"Q-1", "Q-3"}) EXPECT_EQ(projects_of(item(id)), "PRJ-1") << id;
  EXPECT_EQ(projects_of(rev("Q-2")), "PRJ-1");
  EXPECT_EQ(projects_of(item("Q-2")), "");
  for (const char *id : {"Q-1", "Q-2", "Q-3"})
    EXPECT_EQ(qor_test::related_to_latest_rev(id, "ZANO_specification").size(), 1u) << id;
}

/* PROJECT ASSIGN TO TYPE names the item only as ITEM: any other text (rev
** in lower case) assigns the revision, in the items mode as in the
** projects mode, its row word written with the text as it stands; a
** revision such a line leaves as it is in another mode is held to the
** project the same way. */
TEST_F(ProjectsUpload, AnyAssignToTypeButItemAssignsTheRevision) {
  const std::string items =
      "CREATE PROJECTS = ON\nPROJECT ASSIGN TO TYPE = rev\n!~ItemID~RevID~ProjID\nQ-1~A~PRJ-1\n";
  write("items.txt", items);
  ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
  EXPECT_EQ(read("items.rep"), "") << out;
  EXPECT_EQ(qor_test::count_of(out, ", rev ASSIGNED"), 1u) << out;
  EXPECT_TRUE(contains(out, "Projects         OBJS ASSIGNED    - Successfully: [1], \tFailed: [0]"))
      << out;
  const std::string header = "!~ItemID~RevID~ProjID~DsetName\n";
  write("data.txt",
        "CREATE PROJECTS = ON\nCREATE DATASET = ON\nDATASET TYPE = TextDoc\n"
        "PROJECT ASSIGN TO TYPE = rev\n" +
            header + "Q-1~A~PRJ-2~D1\n");
  ASSERT_EQ(run("-m=DATASETS -i=data.txt"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), header + "Q-1~A~PRJ-2~D1\n") << out;
  EXPECT_EQ(qor_test::count_of(read("data.log"),
                               "The revision [Q-1 / A] is found and UPDATE REVS is off: the values "
                               "of ProjID are ignored!"),
            1u)
      << read("data.log");
  read_store();
  EXPECT_EQ(projects_of(rev("Q-1")), "PRJ-1");
  EXPECT_EQ(projects_of(item("Q-1")), "");
  EXPECT_EQ(project("PRJ-2"), NULLTAG);
  EXPECT_TRUE(qor_test::related_to_latest_rev("Q-1", "ZANO_specification").empty());
}

}  // namespace

/* The project's own colon columns (PROJECT:, its class) are taken only by
** a project the line makes or updates: a project found while UPDATE
** PROJECTS is off, or the one of the line before, which is not looked up
** again, holds them or refuses the line naming them; and a colon column of
** a kind neither the project nor the item or revision is of (a form's, a
** dataset's, a form attribute's, a process's) is taken by nothing. The
** line is repeated once, and what it made or assigned goes back; a value
** the project holds asks for nothing. */
TEST_F(ProjectsUpload, ColonValuesNoObjectOfTheLineTakesAreRefused) {
  write("items.txt", "!~ItemID~RevID\nN-1~A\nN-2~A\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  write("make.txt",
        "CREATE PROJECTS = ON\n!~ProjID~ItemID~PROJECT:project_desc\nPRJ-1~N-1~first\n");
  ASSERT_EQ(run("-i=make.txt -m=PROJECTS"), 0) << out;
  /* each error ends with the column's name and " are ignored!" */
  const char kNotHeld[] = "The project [PRJ-1] is found and UPDATE PROJECTS is off: the values of ";
  const char kRepeated[] = "The project [PRJ-1] is the one of an earlier line: the values of ";
  const char kNoObject[] = "No object of the line is of their kind: the values of ";
  const struct {
    const char *options, *column, *lines; /* the last line is refused */
    const char *error, *note;
    const char *project = nullptr; /* a project the refused line named, gone with it */
  } cases[] = {
      {"", "PROJECT:project_desc", "PRJ-1~N-2~second\n", kNotHeld,
       "VALUES IGNORED (UPDATE PROJECTS is OFF)"},
      {"", "Project:project_desc", "PRJ-1~N-2~second\n", kNotHeld,
       "VALUES IGNORED (UPDATE PROJECTS is OFF)"},
      {"UPDATE PROJECTS = ON\n", "PROJECT:project_desc",
       "PRJ-1~N-1~first\nPRJ-1~N-2~second\n", kRepeated, nullptr},
      {"CREATE PROJECTS = ON\n", "FORM:object_desc", "PRJ-2~N-2~x\n", kNoObject,
       "VALUES IGNORED (NO OBJECT OF THEIR KIND)", "PRJ-2"},
      {"CREATE PROJECTS = ON\n", "DSET:object_desc", "PRJ-3~N-2~x\n", kNoObject,
       "VALUES IGNORED (NO OBJECT OF THEIR KIND)", "PRJ-3"},
      {"", "F:object_desc", "PRJ-1~N-2~x\n", kNoObject,
       "VALUES IGNORED (NO OBJECT OF THEIR KIND)"},
      {"", "Job:object_desc", "PRJ-1~~x\n", kNoObject, "VALUES IGNORED (NO OBJECT OF THEIR KIND)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.lines);
    const std::string header = std::string("!~ProjID~ItemID~") + c.column + "\n";
    const std::string lines = c.lines;
    const std::string refused = lines.substr(lines.rfind('\n', lines.size() - 2) + 1);
    write("line.txt", std::string(c.options) + header + lines);
    ASSERT_EQ(run("-i=line.txt -m=PROJECTS"), 0) << out << err;
    const std::string error = std::string(c.error) + c.column + " are ignored!";
    expect_values_refused("line", c.note != nullptr ? std::vector<std::string>{c.note}
                                                    : std::vector<std::string>{},
                          {error}, header + (refused == lines ? lines : refused));
    read_store();
    char *desc = nullptr;
    ASSERT_EQ(AOM_ask_value_string(project("PRJ-1"), "project_desc", &desc), 0);
    EXPECT_STREQ(desc, "first");
    MEM_free(desc);
    EXPECT_EQ(projects_of(item("N-2")), "");
    if (c.project != nullptr) {
      EXPECT_EQ(project(c.project), NULLTAG);
    }
    ITK_exit_module(TRUE);
  }
  /* the values the project holds, and a project made or updated, take them */
  write("held.txt", "!~ProjID~ItemID~PROJECT:project_desc\nPRJ-1~N-2~first\nPRJ-1~N-1~first\n");
  ASSERT_EQ(run("-i=held.txt -m=PROJECTS"), 0) << out << err;
  EXPECT_EQ(read("held.rep"), "") << out;
  write("update.txt", "UPDATE PROJECTS = ON\n!~ProjID~ItemID~PROJECT:project_desc\nPRJ-1~N-2~third\n");
  ASSERT_EQ(run("-i=update.txt -m=PROJECTS"), 0) << out << err;
  EXPECT_EQ(read("update.rep"), "") << out;
  read_store();
  char *desc = nullptr;
  ASSERT_EQ(AOM_ask_value_string(project("PRJ-1"), "project_desc", &desc), 0);
  EXPECT_STREQ(desc, "third");
  MEM_free(desc);
  EXPECT_EQ(projects_of(item("N-2")), "PRJ-1");
}
