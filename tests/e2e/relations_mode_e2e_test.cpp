/* The RELATIONS mode as the real program runs it on a fresh store: parents
** and children found by ids, types and names or PUIDs, relations and
** folder entries pasted, cut and moved, read back from the store; the
** result rows, the repeat file and the summary counters. */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "upload_run.h"
#include "velmora/aom.h"
#include "velmora/fl.h"
#include "velmora/grm.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/wsom.h"

using namespace qor_test;

namespace {

/* A line under its header, and the object refused for a cell it does not
** hold ("" when the line pastes). */
struct HeldLine {
  const char *header, *line, *refused;
};

class RelationsUpload : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* Items of the ids, each with revision A and the name, made by an items
  ** run. */
  void make_items(const std::vector<std::string> &ids, const std::string &name = "Part") {
    std::string text = "!~ItemID~RevID~Name\n";
    for (const std::string &id : ids) text += id + "~A~" + name + "\n";
    write("items.txt", text);
    ASSERT_EQ(run("-i=items.txt"), 0) << out;
  }
  /* The relation type Approval, of a class of its own below the standard
  ** relation class with a text attribute "approver". */
  void add_approval_relation() {
    write("approval.txt",
          "class Approval ZanoRelation\n"
          "attr Approval approver string max=32\n"
          "object BusinessType | name=Approval | kind=relation | storage_class=Approval\n");
    load_schema(dir.file("approval.txt"));
  }
  /* A folder of the name, made in the store outside a run. */
  tag_t make_folder(const char *name) {
    read_store();
    tag_t folder = NULLTAG;
    EXPECT_EQ(FL_create(name, "", &folder), 0);
    EXPECT_EQ(AOM_save(folder), 0);
    ITK_exit_module(TRUE);
    return folder;
  }
  /* Runs the one line under the options and header: pasted, or (refused
  ** names the object) refused, repeated, with the one error that the
  ** object, found and left as it is, does not hold the column. */
  void expect_line(const std::string &options, const std::string &header, const char *line,
                   const std::string &refused, const std::string &column) {
    SCOPED_TRACE(line);
    const std::string data = header + "\n" + line + "\n";
    write("rel.txt", options + data);
    ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
    const size_t errors = refused.empty() ? 0u : 1u;
    EXPECT_EQ(read("rel.rep"), errors ? data : "") << out;
    const std::string log = read("rel.log");
    EXPECT_EQ(count_of(log, "ERROR ("), errors) << log;
    EXPECT_EQ(count_of(log, refused + " is found and left as it is: the values of " + column +
                                " are ignored!"),
              errors)
        << log;
    EXPECT_EQ(count_of(out, "VALUES IGNORED ("), errors) << out;
    EXPECT_EQ(summary_line("Relations", "PASTED").empty(), errors == 1u) << out;
  }
  /* Runs the one line under the options and header: linked, or (ignored
  ** names the columns) refused before anything is linked or counted,
  ** repeated once, with the one error that no object of the line is of
  ** their kind. */
  void expect_kind_refusal(const std::string &options, const std::string &header,
                           const char *line, const std::string &ignored) {
    const std::string data = header + "\n" + line + "\n";
    write("rel.txt", options + data);
    ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
    const bool refused = !ignored.empty();
    EXPECT_EQ(read("rel.rep"), refused ? data : "") << out;
    const std::string log = read("rel.log");
    EXPECT_EQ(count_of(log, "ERROR ("), refused ? 1u : 0u) << log;
    EXPECT_EQ(count_of(log, "] No object of the line is of their kind: the values of " + ignored +
                                " are ignored!"),
              refused ? 1u : 0u)
        << log;
    EXPECT_EQ(count_of(out, "VALUES IGNORED (NO OBJECT OF THEIR KIND)"), refused ? 1u : 0u) << out;
    EXPECT_EQ(summary_line("Relations", "EXISTING").empty() &&
                  summary_line("Relations", "PASTED").empty(),
              refused)
        << out;
    EXPECT_EQ(contains(out, "Finished Successfully."), !refused) << out;
    EXPECT_EQ(err, "");
  }
  /* The summary line of the kind and outcome; "" when not printed. */
  std::string summary_line(const std::string &kind, const std::string &outcome) {
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind(kind + " ", 0) == 0 && contains(line, " " + outcome + " ")) return line;
    }
    return "";
  }
  /* The ids of the secondary objects of the item under the relation, in
  ** the order they were related. */
  std::string related(const char *item_id, const char *relation) {
    tag_t rel_type = NULLTAG;
    EXPECT_EQ(GRM_find_relation_type(relation, &rel_type), 0);
    int n = 0;
    tag_t *secondaries = nullptr;
    EXPECT_EQ(GRM_list_secondary_objects_only(item_of_id(item_id), rel_type, &n, &secondaries), 0);
    return ids_of(n, secondaries);
  }
  /* The ids of the objects of a list, comma-separated. */
  static std::string ids_of_related(const std::vector<tag_t> &objects) {
    tag_t *copy = static_cast<tag_t *>(MEM_alloc((int)(objects.size() * sizeof(tag_t)) + 1));
    for (size_t i = 0; i < objects.size(); i++) copy[i] = objects[i];
    return ids_of((int)objects.size(), copy);
  }
  /* The folder's contents, in order. */
  std::string contents(tag_t folder) {
    int n = 0;
    tag_t *objects = nullptr;
    EXPECT_EQ(FL_ask_references(folder, FL_fsc_as_ordered, &n, &objects), 0);
    return ids_of(n, objects);
  }
  /* The display ids of the objects, comma-separated; frees the array. */
  static std::string ids_of(int n, tag_t *secondaries) {
    std::string text;
    for (int i = 0; i < n; i++) {
      char *id = nullptr;
      EXPECT_EQ(WSOM_ask_object_id_string(secondaries[i], &id), 0);
      text += (i > 0 ? "," : "") + std::string(id);
      MEM_free(id);
    }
    MEM_free(secondaries);
    return text;
  }
};

}  // namespace

/* Two parents and three children found by type and name, both options
** ALL: each parent gets every child in order, every child row numbered;
** the same file again makes no second relation. */
TEST_F(RelationsUpload, PastesEveryChildToEveryParent) {
  make_items({"P-1", "P-2"}, "Holder");
  make_items({"C-1", "C-2", "C-3"}, "Kid");
  write("rel.txt",
        "RELATION MULTI PARENT OPTION = ALL\nRELATION MULTI CHILD OPTION = ALL\n"
        "!~ParentType~ParentName~ChildType~ChildName\nItem~Holder~Item~Kid\n");
  ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
  const std::vector<std::string> rows = result_rows(out);
  int parent_rows = 0;
  for (const std::string &row : rows) parent_rows += row.rfind("Item P-", 0) == 0;
  EXPECT_EQ(parent_rows, 2) << out;
  for (const char *child : {"C-1", "C-2", "C-3"}) {
    int n = child[2] - '0';
    const std::string row = "Item " + std::string(child) + " RELATION PASTED, REL " +
                            std::to_string(n) + " of 3 - ZANO_specification (PASTE)";
    int seen = 0;
    for (const std::string &r : rows) seen += r == row;
    EXPECT_EQ(seen, 2) << row << "\n" << out;
  }
  EXPECT_TRUE(contains(summary_line("Relations", "PASTED"), "[6]")) << out;
  EXPECT_EQ(read("rel.rep"), "");

  ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_TRUE(contains(summary_line("Relations", "EXISTING"), "[6]")) << out;
  read_store();
  EXPECT_EQ(related("P-1", "ZANO_specification"), "C-1,C-2,C-3");
  EXPECT_EQ(related("P-2", "ZANO_specification"), "C-1,C-2,C-3");
}

/* Parents and children found by type and name, on two lines: each search
** by type and name writes a row of its own and puts the rows found below it
** one level deeper, yet every parent row keeps the level of the first one,
** and the second parent's children (found once, for the first parent) sit
** one level below it. */
TEST_F(RelationsUpload, ParentRowsKeepTheirLevel) {
  make_items({"P-1", "P-2"}, "Holder");
  make_items({"C-1", "C-2", "C-3"}, "Kid");
  make_items({"Q-1", "Q-2"}, "Owner");
  make_items({"T-1", "T-2"}, "Toy");
  write("rel.txt",
        "RELATION MULTI PARENT OPTION = ALL\nRELATION MULTI CHILD OPTION = ALL\n"
        "!~ParentType~ParentName~ChildType~ChildName\nItem~Holder~Item~Kid\n"
        "Item~Owner~Item~Toy\n");
  ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
  /* the rows with an object type, cut after the id; two dots a level */
  std::vector<std::string> levels;
  for (const std::string &row : result_rows(out, true)) {
    size_t type = row.find_first_not_of('.');
    if (type != std::string::npos && row.compare(type, 5, "Item ") == 0)
      levels.push_back(row.substr(0, type + 8));
  }
  const std::vector<std::string> expected = {
      "..Item P-1",     "......Item C-1", "......Item C-2", "......Item C-3", "..Item P-2",
      "....Item C-1",   "....Item C-2",   "....Item C-3",   "..Item Q-1",     "......Item T-1",
      "......Item T-2", "..Item Q-2",     "....Item T-1",   "....Item T-2",
  };
  EXPECT_EQ(levels, expected) << out;
  EXPECT_EQ(read("rel.rep"), "") << out;
}

/* The multi options: FIRST uses the first parent (child) only and says
** so; NONE refuses the line (repeat file, nothing linked). Each case has
** its own parents H<n> and children K<n>. */
TEST_F(RelationsUpload, MultiOptionsPickOrRefuse) {
  const struct {
    const char *options, *status, *error;
    const char *p1, *p2; /* what the two parents hold afterwards */
  } cases[] = {
      {"", "STOP ON PARENT 1 of 2", nullptr, "C1-1", ""},
      {"RELATION MULTI PARENT OPTION = ALL\n", "STOP ON CHILD 1 of 3", nullptr, "C2-1", "C2-1"},
      {"RELATION MULTI PARENT OPTION = NONE\n", "TOO MANY PARENTS [2]",
       "TOO MANY PARENTS [2].  Check option 'RELATION MULTI PARENT OPTION'.", "", ""},
      {"RELATION MULTI PARENT OPTION = ALL\nRELATION MULTI CHILD OPTION = NONE\n",
       "TOO MANY SECONDARY OBJECTS [3]",
       "TOO MANY SECONDARY OBJECTS [3].  Check option 'RELATION MULTI CHILD OPTION'.", "", ""},
  };
  const int count = (int)(sizeof cases / sizeof cases[0]);
  for (int n = 1; n <= count; n++) {
    const std::string k = std::to_string(n);
    make_items({"P" + k + "-1", "P" + k + "-2"}, "H" + k);
    make_items({"C" + k + "-1", "C" + k + "-2", "C" + k + "-3"}, "K" + k);
  }
  for (int n = 1; n <= count; n++) {
    const auto &c = cases[n - 1];
    SCOPED_TRACE(c.status);
    const std::string k = std::to_string(n);
    const std::string line = "Item~H" + k + "~Item~K" + k + "\n";
    write("rel.txt",
          std::string(c.options) + "!~ParentType~ParentName~ChildType~ChildName\n" + line);
    ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
    EXPECT_TRUE(contains(out, c.status)) << out;
    if (c.error != nullptr) {
      EXPECT_TRUE(contains(read("rel.log"), c.error)) << read("rel.log");
      EXPECT_TRUE(contains(read("rel.rep"), line)) << out;
    } else {
      EXPECT_EQ(read("rel.rep"), "") << out;
    }
  }
  read_store();
  for (int n = 1; n <= count; n++) {
    const std::string k = std::to_string(n);
    EXPECT_EQ(related(("P" + k + "-1").c_str(), "ZANO_specification"), cases[n - 1].p1) << n;
    EXPECT_EQ(related(("P" + k + "-2").c_str(), "ZANO_specification"), cases[n - 1].p2) << n;
  }
}

/* A folder parent takes the children as entries at its end; one already
** inside is reported as such and not added twice. */
TEST_F(RelationsUpload, AFolderParentGetsTheChildrenAppended) {
  make_items({"C-1", "C-2"}, "Kid");
  read_store();
  tag_t folder = NULLTAG;
  ASSERT_EQ(FL_create("Box", "", &folder), 0);
  ASSERT_EQ(FL_insert(folder, item_of_id("C-1"), 999), 0);
  ASSERT_EQ(AOM_save(folder), 0);
  ITK_exit_module(TRUE);
  write("rel.txt",
        "RELATION MULTI CHILD OPTION = ALL\n"
        "!~ParentType~ParentName~ChildType~ChildName\nFolder~Box~Item~Kid\n");
  ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
  const std::vector<std::string> rows = result_rows(out);
  auto has_row = [&rows](const std::string &row) {
    for (const std::string &r : rows)
      if (r == row) return true;
    return false;
  };
  EXPECT_TRUE(has_row("Item C-1 ALREADY IN FOLDER, REL 1 of 2 - FOLDER (PASTE)")) << out;
  EXPECT_TRUE(has_row("Item C-2 PASTED TO FOLDER, REL 2 of 2 - FOLDER (PASTE)")) << out;
  EXPECT_EQ(read("rel.rep"), "");
  read_store();
  EXPECT_EQ(contents(folder), "C-1,C-2");
}

/* Colon columns coded with the relation type's name are set on the
** relation a paste makes and, on a second run, on the one it finds; with
** and without relations made as instances of the type's own class. */
TEST_F(RelationsUpload, RelationColonColumnsOnNewAndExistingRelations) {
  add_approval_relation();
  make_items({"P-1", "P-2", "C-1"});
  const struct {
    const char *options, *parent;
  } cases[] = {{"", "P-1"}, {"RELATION ORVEN OVERRIDE = ON\n", "P-2"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.parent);
    /* a cell left empty, or the value the relation holds, writes nothing:
    ** the relation is there, not updated */
    const struct {
      const char *approver, *row;
      bool updated;
    } runs[] = {{"dave", "RELATION PASTED, RELATION UPDATED", true},
                {"erin", "RELATION EXISTS, RELATION UPDATED", true},
                {"erin", "RELATION EXISTS", false},
                {"", "RELATION EXISTS", false}};
    for (const auto &r : runs) {
      write("rel.txt", std::string(c.options) + "RELATION NAME = Approval\n" +
                           "!~ItemID~ChildID~Approval:approver\n" + c.parent + "~C-1~" +
                           r.approver + "\n");
      ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
      EXPECT_TRUE(contains(out, r.row)) << out;
      EXPECT_EQ(contains(out, "UPDATE"), r.updated) << r.approver << out;
      EXPECT_EQ(read("rel.rep"), "") << out;
    }
  }
  read_store();
  tag_t approval = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("Approval", &approval), 0);
  for (const char *parent : {"P-1", "P-2"}) {
    EXPECT_EQ(related(parent, "Approval"), "C-1") << parent;
    tag_t relation = NULLTAG;
    ASSERT_EQ(GRM_find_relation(item_of_id(parent), item_of_id("C-1"), approval, &relation), 0);
    EXPECT_EQ(text_value(relation, "approver"), "erin") << parent;
  }
}

/* A column named by the standard relation class in brackets is the
** relation's on every line of the run, whatever relation type each line
** writes: each relation pasted holds its line's value, and no line is
** refused. */
TEST_F(RelationsUpload, AColumnOfTheRelationClassInBracketsIsEveryLinesRelations) {
  add_approval_relation();
  make_items({"P-1", "P-2", "P-3", "C-1"});
  write("rel.txt",
        "RELATION NAME = Approval\n"
        "!~ItemID~ChildID~RelationName~(ZanoRelation):approver\n"
        "P-1~C-1~~dave\n"
        "P-2~C-1~Approval~erin\n"
        "P-3~C-1~Approval~frank\n");
  ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_EQ(read("rel.rep"), "") << out;
  EXPECT_EQ(count_of(out, "RELATION PASTED, RELATION UPDATED"), 3u) << out;
  EXPECT_EQ(count_of(read("rel.log"), "ERROR ("), 0u) << read("rel.log");
  read_store();
  tag_t approval = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("Approval", &approval), 0);
  const struct {
    const char *parent, *approver;
  } expected[] = {{"P-1", "dave"}, {"P-2", "erin"}, {"P-3", "frank"}};
  for (const auto &e : expected) {
    tag_t relation = NULLTAG;
    ASSERT_EQ(GRM_find_relation(item_of_id(e.parent), item_of_id("C-1"), approval, &relation), 0);
    ASSERT_NE(relation, NULLTAG) << e.parent;
    EXPECT_EQ(text_value(relation, "approver"), e.approver) << e.parent;
  }
}

/* A relation the paste makes and whose colon values cannot be set (an
** attribute its class lacks, a value longer than its attribute takes) is
** not kept: a row of its own names the child and the relation with
** "RELATION REMOVED", the paste counts as failed and the line is
** repeated; fed back corrected, the line pastes it with its value. A
** relation that was there before the line stays, with what it held. */
TEST_F(RelationsUpload, ARelationMadeWithoutItsValuesIsTakenAway) {
  add_approval_relation();
  make_items({"P-1", "P-2", "P-3", "C-1"});
  const std::string too_long(40, 'x');
  const std::string approval = "RELATION NAME = Approval\n";
  const struct {
    std::string options;
    const char *header, *parent, *relation;
    std::string value;
  } cases[] = {
      {"", "!~ItemID~ChildID~ZANO_specification:object_desc", "P-1", "ZANO_specification", "zz"},
      {approval, "!~ItemID~ChildID~Approval:approver", "P-2", "Approval", too_long},
      {approval + "RELATION ORVEN OVERRIDE = ON\n", "!~ItemID~ChildID~Approval:approver", "P-3",
       "Approval", too_long},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.parent);
    const std::string data = std::string(c.header) + "\n" + c.parent + "~C-1~" + c.value + "\n";
    write("rel.txt", c.options + data);
    ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
    EXPECT_EQ(read("rel.rep"), data) << out;
    EXPECT_EQ(count_of(out, "RELATION REMOVED"), 1u) << out;
    bool removed_row = false;
    for (const std::string &row : result_rows(out))
      removed_row = removed_row || (contains(row, " C-1 ") && contains(row, "RELATION REMOVED") &&
                                    contains(row, std::string("- ") + c.relation));
    EXPECT_TRUE(removed_row) << out;
    EXPECT_TRUE(contains(summary_line("Relations", "PASTED"), "Successfully: [0], \tFailed: [1]"))
        << out;
    read_store();
    EXPECT_EQ(related(c.parent, c.relation), "");
    ITK_exit_module(TRUE);
  }
  /* the Approval lines fed back with a value the relation takes, then
  ** again with the value too long for the relation now there */
  for (const char *parent : {"P-2", "P-3"}) {
    SCOPED_TRACE(parent);
    const std::string options =
        approval + (std::string(parent) == "P-3" ? "RELATION ORVEN OVERRIDE = ON\n" : "");
    write("again.txt", options + "!~ItemID~ChildID~Approval:approver\n" + parent + "~C-1~erin\n");
    ASSERT_EQ(run("-i=again.txt -m=RELATIONS"), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
    EXPECT_TRUE(contains(summary_line("Relations", "PASTED"), "Successfully: [1], \tFailed: [0]"))
        << out;
    const std::string data =
        std::string("!~ItemID~ChildID~Approval:approver\n") + parent + "~C-1~" + too_long + "\n";
    write("held.txt", options + data);
    ASSERT_EQ(run("-i=held.txt -m=RELATIONS"), 0) << out << err;
    EXPECT_EQ(read("held.rep"), data) << out;
    EXPECT_TRUE(contains(out, "RELATION EXISTS, RELATION UPDATE FAILED")) << out;
    EXPECT_FALSE(contains(out, "RELATION REMOVED")) << out;
    read_store();
    tag_t type = NULLTAG, relation = NULLTAG;
    ASSERT_EQ(GRM_find_relation_type("Approval", &type), 0);
    ASSERT_EQ(GRM_find_relation(item_of_id(parent), item_of_id("C-1"), type, &relation), 0);
    EXPECT_EQ(text_value(relation, "approver"), "erin");
    ITK_exit_module(TRUE);
  }
}

/* Cuts and moves of the link P-n -> C-1 under the default relation: a
** cut of an unrelated child finds nothing (Rel Types counts it); a move to
** a known relation replaces the link; a move to an unknown or an empty new
** relation puts the child back. */
TEST_F(RelationsUpload, CutsAndMovesRelations) {
  make_items({"P-1", "P-2", "P-3", "P-4", "C-1"});
  make_items({"U-1"}, "Loose");
  write("paste.txt", "!~ItemID~ChildID\nP-1~C-1\nP-2~C-1\nP-3~C-1\nP-4~C-1\n");
  ASSERT_EQ(run("-i=paste.txt -m=RELATIONS"), 0) << out << err;

  write("cut.txt", "CUT RELATIONS = ON\n!~ItemID~ChildType~ChildName\nP-1~Item~Loose\n");
  ASSERT_EQ(run("-i=cut.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_TRUE(contains(out, "NO RELATIONS FOUND")) << out;
  EXPECT_TRUE(contains(summary_line("Rel Types", "NOT FOUND"), "[1]")) << out;
  EXPECT_TRUE(contains(read("cut.rep"), "P-1~Item~Loose")) << out;

  write("move.txt", "NEW RELATION NAME = ZANO_reference\n!~ItemID~ChildID\nP-2~C-1\n");
  ASSERT_EQ(run("-i=move.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_TRUE(contains(out, "ZANO_reference (PASTE)")) << out;
  EXPECT_EQ(read("move.rep"), "");

  write("bad.txt", "!~ItemID~ChildID~NewRelation\nP-3~C-1~NoSuchRel\nP-4~C-1~\n");
  ASSERT_EQ(run("-i=bad.txt -m=RELATIONS"), 0) << out << err;
  const std::vector<std::string> rows = result_rows(out);
  int repasted = 0;
  for (const std::string &row : rows) {
    if (contains(row, "INVALID RELATION") && contains(row, "ZANO_specification (RE-PASTE)"))
      repasted++;
  }
  EXPECT_EQ(repasted, 2) << out;
  EXPECT_TRUE(contains(out, "INVALID RELATION NoSuchRel")) << out;
  EXPECT_EQ(read("bad.rep"), "!~ItemID~ChildID~NewRelation\nP-3~C-1~NoSuchRel\nP-4~C-1~\n") << out;

  read_store();
  EXPECT_EQ(related("P-1", "ZANO_specification"), "C-1");
  EXPECT_EQ(related("P-2", "ZANO_specification"), "");
  EXPECT_EQ(related("P-2", "ZANO_reference"), "C-1");
  EXPECT_EQ(related("P-3", "ZANO_specification"), "C-1");
  EXPECT_EQ(related("P-4", "ZANO_specification"), "C-1");
  EXPECT_EQ(related("P-3", "ZANO_reference"), "");
}

/* A cut that names its children by type and name cuts each child that the
** parent's listing under the line's relation gives, by the relation it was
** listed with: every child of the name goes (RELATION MULTI CHILD OPTION =
** ALL), a child of another name stays, and so does the link of a cut child
** under another relation type. */
TEST_F(RelationsUpload, CutByChildNameTakesTheListedRelations) {
  make_items({"P-1"}, "Holder");
  make_items({"C-1", "C-2"}, "Kid");
  make_items({"C-3"}, "Other");
  write("paste.txt", "!~ItemID~ChildID\nP-1~C-1\nP-1~C-2\nP-1~C-3\n");
  ASSERT_EQ(run("-i=paste.txt -m=RELATIONS"), 0) << out << err;
  write("ref.txt", "RELATION NAME = ZANO_reference\n!~ItemID~ChildID\nP-1~C-1\n");
  ASSERT_EQ(run("-i=ref.txt -m=RELATIONS"), 0) << out << err;

  write("cut.txt",
        "CUT RELATIONS = ON\nRELATION MULTI CHILD OPTION = ALL\n"
        "!~ItemID~ChildType~ChildName\nP-1~Item~Kid\n");
  ASSERT_EQ(run("-i=cut.txt -m=RELATIONS"), 0) << out << err;
  int cut = 0;
  for (const std::string &row : result_rows(out))
    cut += contains(row, "RELATION CUT") && contains(row, "ZANO_specification (CUT)");
  EXPECT_EQ(cut, 2) << out;
  EXPECT_TRUE(contains(summary_line("Relations", "CUT"), "Successfully: [2]")) << out;
  EXPECT_EQ(read("cut.rep"), "") << out;

  read_store();
  EXPECT_EQ(related("P-1", "ZANO_specification"), "C-3");
  EXPECT_EQ(related("P-1", "ZANO_reference"), "C-1");
}

/* A move of a child that is not under the line's relation takes nothing
** away, so it puts nothing anywhere: neither under the new relation nor
** back under the old one. Each line fails and is repeated, and the
** summary counts no paste. */
TEST_F(RelationsUpload, AMoveOfAnUnrelatedChildMakesNoLink) {
  make_items({"P-5", "C-5"});
  write("move.txt", "!~ItemID~ChildID~NewRelation\nP-5~C-5~ZANO_reference\nP-5~C-5~\n");
  ASSERT_EQ(run("-i=move.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_TRUE(contains(out, "RELATION DOES NOT EXIST")) << out;
  EXPECT_EQ(read("move.rep"), "!~ItemID~ChildID~NewRelation\nP-5~C-5~ZANO_reference\nP-5~C-5~\n")
      << out;
  EXPECT_FALSE(contains(out, "RELATION PASTED")) << out;
  const std::string pasted = summary_line("Relations", "PASTED");
  EXPECT_TRUE(pasted.empty() || contains(pasted, "Successfully: [0]")) << out;
  read_store();
  EXPECT_EQ(related("P-5", "ZANO_specification"), "");
  EXPECT_EQ(related("P-5", "ZANO_reference"), "");
}

/* A move is one change: when the paste under the new relation fails, the
** cut goes back, so that the child keeps the very link it had (and the
** line fed back moves it, once). The cut counts as failed, in a row of
** its own; the other line moves its child. */
TEST_F(RelationsUpload, AMoveWhosePasteFailsKeepsTheLinkItCut) {
  make_items({"P-6", "C-6", "P-7", "C-7"});
  write("paste.txt", "!~ItemID~ChildID\nP-6~C-6\nP-7~C-7\n");
  ASSERT_EQ(run("-i=paste.txt -m=RELATIONS"), 0) << out << err;
  read_store();
  tag_t specification = NULLTAG, link_before = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &specification), 0);
  ASSERT_EQ(GRM_find_relation(item_of_id("P-6"), item_of_id("C-6"), specification, &link_before),
            0);
  ASSERT_NE(link_before, NULLTAG);
  ITK_exit_module(TRUE);

  const std::string options = "NEW RELATION NAME = ZANO_reference\n";
  write("move.txt", options + "!~ItemID~ChildID\nP-6~C-6\nP-7~C-7\n");
  ASSERT_EQ(run("-i=move.txt -m=RELATIONS", "VELMORA_FAIL_CALL='GRM_create_relation#1'"), 0)
      << out << err;
  EXPECT_EQ(read("move.rep"), "!~ItemID~ChildID\nP-6~C-6\n") << out;
  bool undone = false;
  for (const std::string &row : result_rows(out))
    undone = undone || (contains(row, "C-6") && contains(row, "RELATION CUT UNDONE"));
  EXPECT_TRUE(undone) << out;
  EXPECT_TRUE(contains(summary_line("Relations", "CUT"), "Successfully: [1], \tFailed: [1]"))
      << out;
  read_store();
  tag_t link_after = NULLTAG;
  EXPECT_EQ(GRM_find_relation(item_of_id("P-6"), item_of_id("C-6"), specification, &link_after),
            0);
  EXPECT_EQ(link_after, link_before);
  EXPECT_EQ(related("P-6", "ZANO_reference"), "");
  EXPECT_EQ(related("P-7", "ZANO_specification"), "");
  EXPECT_EQ(related("P-7", "ZANO_reference"), "C-7");
  ITK_exit_module(TRUE);

  write("again.txt", options + read("move.rep"));
  ASSERT_EQ(run("-i=again.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_EQ(read("again.rep"), "") << out;
  read_store();
  EXPECT_EQ(related("P-6", "ZANO_specification"), "");
  EXPECT_EQ(related("P-6", "ZANO_reference"), "C-6");
}

/* A ParentPUID column finds the parent by its PUID only (the header holds
** no other column of the parent): a valid one links, an unknown one fails
** its line, which gets nothing of the line before. */
TEST_F(RelationsUpload, ParentPuidLinesUseTheirOwnParentOnly) {
  make_items({"P-1", "C-1", "C-2"});
  read_store();
  char *puid = nullptr;
  ASSERT_EQ(AOM_tag_to_string(item_of_id("P-1"), &puid), 0);
  const std::string parent = puid;
  MEM_free(puid);
  ITK_exit_module(TRUE);
  write("rel.txt", "!~ParentPUID~ChildID\n" + parent + "~C-1\nNoSuchPuid~C-2\n");
  ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_TRUE(contains(out, "PARENT NOT FOUND")) << out;
  EXPECT_EQ(read("rel.rep"), "!~ParentPUID~ChildID\nNoSuchPuid~C-2\n");
  read_store();
  EXPECT_EQ(related("P-1", "ZANO_specification"), "C-1");
}

/* A header that names no parent, or no child, to search for stops the run
** at its first line with exit code 2. */
TEST_F(RelationsUpload, AHeaderWithoutSearchColumnsStopsTheRun) {
  make_items({"P-1", "C-1"});
  const struct {
    const char *header, *stop;
  } cases[] = {
      {"!~ChildID\nC-1\n", "\n** ERROR: Exiting due to no parent search fields defined!\n\n"},
      {"!~ItemID\nP-1\n", "\n** ERROR: Exiting due to no child search fields defined!\n\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.header);
    write("rel.txt", c.header);
    EXPECT_EQ(run("-i=rel.txt -m=RELATIONS"), 2) << out << err;
    EXPECT_TRUE(contains(out, c.stop)) << out;
    EXPECT_TRUE(contains(out, "and Exiting...\n")) << out;
  }
  read_store();
  EXPECT_EQ(related("P-1", "ZANO_specification"), "");
}

/* A line does what it does alone, whatever the line before it found: a
** folder parent given by PUID leaves the next PUID parent an item, and a
** child search under an earlier line's child (ChildID) leaves the next
** line's search in the workspace. The cases run in turn on one store. */
TEST_F(RelationsUpload, LinesDoTheSameWhateverCameBefore) {
  for (const char *id : {"P2", "C1"}) make_items({id}, id);
  make_items({"D1", "D2"}, "Dee"); /* C1 holds D1, below */
  read_store();
  tag_t folder = NULLTAG;
  ASSERT_EQ(FL_create("Sub2", "", &folder), 0);
  ASSERT_EQ(AOM_save(folder), 0);
  const std::string sub2 = puid_of(folder), d1 = puid_of(item_of_id("D1")),
                    p2 = puid_of(item_of_id("P2")), c1 = puid_of(item_of_id("C1"));
  ITK_exit_module(TRUE);
  write("hold.txt", "!~ItemID~ChildID\nC1~D1\n");
  ASSERT_EQ(run("-i=hold.txt -m=RELATIONS"), 0) << out << err;

  const std::string puids =
      "!~ParentPUID~ChildPUID\n" + sub2 + "~" + d1 + "\n" + p2 + "~" + c1 + "\n";
  const struct {
    std::string text;
    const char *last_row; /* what the second line's last row says */
    const char *p2_holds, *sub2_holds;
  } cases[] = {
      {puids, "RELATION PASTED", "C1", "D1"},
      {"CUT RELATIONS = ON\n" + puids, "RELATION CUT", "", ""},
      {"RELATION MULTI CHILD OPTION = ALL\n!~ItemID~ChildID~ChildType~ChildName\n"
       "P2~C1~Item~Dee\nP2~~Item~Dee\n",
       "Item D2 RELATION PASTED, REL 2 of 2 - ZANO_specification (PASTE)", "D1,D2", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.last_row);
    write("rel.txt", c.text);
    ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
    const std::vector<std::string> rows = result_rows(out);
    ASSERT_FALSE(rows.empty()) << out;
    EXPECT_TRUE(contains(rows.back(), c.last_row)) << out;
    EXPECT_EQ(read("rel.rep"), "") << out;
    read_store();
    EXPECT_EQ(related("P2", "ZANO_specification"), c.p2_holds);
    EXPECT_EQ(contents(folder), c.sub2_holds);
    ITK_exit_module(TRUE);
  }
  const std::vector<std::string> rows = result_rows(out);
  EXPECT_EQ(rows.size() > 1 ? rows[rows.size() - 2] : "",
            "Item D1 RELATION EXISTS, REL 1 of 2 - ZANO_specification (PASTE)")
      << out;
}

/* Rows say what was found and done: the re-paste of a move names the child;
** "*" (the form type the relations module sets, or a DsetName cell) finds
** any type or name in the workspace; a colon column that names no
** relation writes no relation update word. */
TEST_F(RelationsUpload, RowsNameWhatWasFoundAndDone) {
  make_items({"P1", "C2", "DS-2"});
  write("setup.txt", "!~ItemID~ChildID\nP1~C2\n");
  ASSERT_EQ(run("-i=setup.txt -m=RELATIONS"), 0) << out << err;
  write("form.txt", "FORM TYPE = Form\n!~FormName\nFormA\n");
  ASSERT_EQ(run("-i=form.txt -m=CREATE_FORMS"), 0) << out << err;
  write("dataset.txt",
        "CREATE DATASET = ON\n!~ItemID~RevID~DsetName~DsetType\nDS-2~A~DS two~TextDoc\n");
  ASSERT_EQ(run("-i=dataset.txt -m=DATASETS"), 0) << out << err;
  ASSERT_EQ(read("form.rep") + read("dataset.rep"), "");

  const struct {
    const char *mode, *text, *last_row;
  } cases[] = {
      {"RELATIONS", "NEW RELATION NAME = ZANO_reference\n!~ItemID~ChildID\nP1~C2\n",
       "Item C2 RELATION PASTED - ZANO_reference (PASTE)"},
      {"RELATIONS", "!~ItemID~FormName\nP1~FormA\n",
       "Form FormA RELATION PASTED - ZANO_specification (PASTE)"},
      {"RELATIONS", "RELATION NAME = ZANO_reference\n!~ItemID~DsetType~DsetName\nP1~TextDoc~*\n",
       "TextDoc DS two RELATION PASTED - ZANO_reference (PASTE)"},
      {"DATASETS",
       "UPDATE DATASET = ON\n!~ItemID~RevID~DsetName~DsetType~DSET:object_desc\n"
       "DS-2~A~DS two~TextDoc~new desc\n",
       "TextDoc DS two FOUND, UPDATED -"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.last_row);
    write("data.txt", c.text);
    ASSERT_EQ(run(std::string("-i=data.txt -m=") + c.mode), 0) << out << err;
    const std::vector<std::string> rows = result_rows(out);
    ASSERT_FALSE(rows.empty()) << out;
    EXPECT_EQ(rows.back(), c.last_row) << out;
    EXPECT_EQ(read("data.rep"), "") << out;
  }
  read_store();
  EXPECT_EQ(related("P1", "ZANO_specification"), "FormA");
  EXPECT_EQ(related("P1", "ZANO_reference"), "C2,DS two");
  std::vector<tag_t> datasets = objects_named("DS two", "TextDoc");
  ASSERT_EQ(datasets.size(), 1u);
  EXPECT_EQ(text_value(datasets[0], "object_desc"), "new desc");
}

/* With CREATE ITEMS on, a child that does not exist is made as an item of
** the run's item type and related, on the first line as on any other; the
** next line's child is found as it stands, not taken for a revision the
** line never named. */
TEST_F(RelationsUpload, MissingChildIsMadeAndLeavesNothingToTheNextLine) {
  make_items({"P1", "C2"});
  const std::string file =
      "CREATE ITEMS = ON\n!~ItemID~ChildID~RelationName\n"
      "P1~N1~ZANO_specification\nP1~C2~ZANO_reference\n";
  write("rel.txt", file);
  ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_EQ(read("rel.rep"), "") << out;
  EXPECT_FALSE(contains(out, "NOT FOUND")) << out;
  EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
  read_store();
  /* the new child comes with its first revision, which the finder takes */
  EXPECT_EQ(related("P1", "ZANO_specification"), "N1/A");
  EXPECT_EQ(related("P1", "ZANO_reference"), "C2");
}

/* With CREATE ITEMS on, a line that fails leaves no parent or child it
** made: its relation is not there, it finds no child, or its relation
** cannot be made. A line that succeeds keeps the parent it made. The rows
** say which items were made and which were removed again, the summary
** counts only those the store holds, and the repeat file fed back makes
** each item once. */
TEST_F(RelationsUpload, AFailedLineLeavesNoItemItMade) {
  make_items({"P1", "C2"});
  const std::string options = "CREATE ITEMS = ON\n";
  write("rel.txt", options +
                       "!~ItemID~ChildID~ChildType~ChildName~RelationName\n"
                       "N1~N2~~~NoSuchRel\nN3~~Item~Nothing~\nP1~N5~~~\nN7~C2~~~\n");
  ASSERT_EQ(run("-i=rel.txt -m=RELATIONS", "VELMORA_FAIL_CALL='GRM_create_relation#1'"), 0)
      << out << err;
  EXPECT_EQ(read("rel.rep"),
            "!~ItemID~ChildID~ChildType~ChildName~RelationName\n"
            "N1~N2~~~NoSuchRel\nN3~~Item~Nothing~\nP1~N5~~~\n")
      << out;
  const std::vector<std::string> rows = result_rows(out);
  for (const char *id : {"N1", "N3", "N5"}) {
    bool removed = false;
    for (const std::string &row : rows)
      removed = removed || (contains(row, std::string(" ") + id + " ") && contains(row, "ITEM REMOVED"));
    EXPECT_TRUE(removed) << id << "\n" << out;
  }
  bool made = false;
  for (const std::string &row : rows) made = made || contains(row, "N7 / A PARENT ITEM CREATED");
  EXPECT_TRUE(made) << out;
  EXPECT_TRUE(contains(summary_line("Items", "CREATED"), "Successfully: [1], \tFailed: [3]"))
      << out;
  read_store();
  for (const char *id : {"N1", "N2", "N3", "N5"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
  /* the new parent comes with its first revision, which the finder takes */
  EXPECT_EQ(ids_of_related(related_to_latest_rev("N7", "ZANO_specification")), "C2");
  ITK_exit_module(TRUE);

  write("again.txt", options + read("rel.rep"));
  ASSERT_EQ(run("-i=again.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_EQ(read("again.rep"),
            "!~ItemID~ChildID~ChildType~ChildName~RelationName\n"
            "N1~N2~~~NoSuchRel\nN3~~Item~Nothing~\n")
      << out;
  read_store();
  for (const char *id : {"N1", "N3"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
  EXPECT_EQ(related("P1", "ZANO_specification"), "N5/A");
}

/* An item the line's search finds, parent or child, is left as it is
** whatever UPDATE ITEMS says: the line's Name and Desc cells go only to an
** item it makes. A found item that does not hold them refuses the line
** before anything is pasted or cut, naming the columns in the error and
** noting which of the two was found; empty or equal cells ask for
** nothing, an item the line makes takes the Name, and a refused line
** removes the item it made. */
TEST_F(RelationsUpload, AFoundItemLeftAsItIsRefusesNameAndDescItDoesNotHold) {
  make_items({"S-1", "S-2", "S-3"});
  make_items({"S-4"}, "Other");
  const std::string header = "!~ItemID~Name~Desc~ChildID\n";
  write("rel.txt", "CREATE ITEMS = ON\nUPDATE ITEMS = ON\n" + header +
                       "S-1~Other~Dx~S-2\nS-1~Part~~S-3\nS-3~~~S-2\nN-1~New~~S-2\n"
                       "N-2~New~~N-3\nS-2~Other~~S-4\nS-3~Part~~S-4\nS-4~~~S-1\n");
  ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_EQ(read("rel.rep"),
            header + "S-1~Other~Dx~S-2\nN-1~New~~S-2\nS-2~Other~~S-4\nS-3~Part~~S-4\n")
      << out;
  const std::string log = read("rel.log");
  for (const char *error :
       {"[4, 2] The item [S-1] is found and left as it is: the values of Name, Desc are ignored!",
        "[7, 3] The item [S-2] is found and left as it is: the values of Name are ignored!",
        "[9, 4] The item [S-2] is found and left as it is: the values of Name are ignored!",
        "[10, 5] The item [S-4] is found and left as it is: the values of Name are ignored!"})
    EXPECT_TRUE(contains(log, error)) << error << "\n" << log;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (PARENT FOUND)"), 2u) << out;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (CHILD FOUND)"), 2u) << out;
  read_store();
  EXPECT_EQ(item_of_id("N-1"), NULLTAG);
  for (const char *id : {"S-1", "S-2", "S-3"})
    EXPECT_EQ(text_value(item_of_id(id), "object_name"), "Part") << id;
  EXPECT_EQ(text_value(item_of_id("S-4"), "object_name"), "Other");
  for (const char *id : {"N-2", "N-3"})
    EXPECT_EQ(text_value(item_of_id(id), "object_name"), "New") << id;
  EXPECT_EQ(related("S-1", "ZANO_specification"), "S-3");
  EXPECT_EQ(related("S-2", "ZANO_specification"), "");
  EXPECT_EQ(related("S-3", "ZANO_specification"), "S-2");
  EXPECT_EQ(ids_of_related(related_to_latest_rev("N-2", "ZANO_specification")), "N-3/A");
  ITK_exit_module(TRUE);

  /* a cut holds its child the same way */
  write("cut.txt", "CUT RELATIONS = ON\n!~ItemID~Name~ChildID\nS-4~Other~S-1\nS-3~~S-2\n");
  ASSERT_EQ(run("-i=cut.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_EQ(read("cut.rep"), "!~ItemID~Name~ChildID\nS-4~Other~S-1\n") << out;
  EXPECT_TRUE(contains(read("cut.log"), "The item [S-1] is found and left as it is: the values "
                                        "of Name are ignored!"))
      << read("cut.log");
  read_store();
  EXPECT_EQ(related("S-4", "ZANO_specification"), "S-1");
  EXPECT_EQ(related("S-3", "ZANO_specification"), "");
}

/* An item the line's search makes, parent or child, takes its id and name
** and nothing more: an item cell it does not hold (Desc) refuses the line
** as for a found item, and the item made is removed again. */
TEST_F(RelationsUpload, AMadeItemRefusesTheCellsItDoesNotTake) {
  write("items.txt", "!~ItemID~RevID~Name~Desc\nS-1~A~Part~\nS-5~A~Part~Nd\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const std::string header = "!~ItemID~Name~Desc~ChildID\n";
  write("rel.txt",
        "CREATE ITEMS = ON\n" + header + "N-5~New~Nd~S-1\nS-5~~Nd~N-6\nS-5~Part~~N-7\n");
  ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_EQ(read("rel.rep"), header + "N-5~New~Nd~S-1\nS-5~~Nd~N-6\n") << out;
  const std::string log = read("rel.log");
  for (const char *error :
       {"[3, 2] The item [N-5] is made and left as it is: the values of Desc are ignored!",
        "[4, 3] The item [N-6] is made and left as it is: the values of Desc are ignored!"})
    EXPECT_TRUE(contains(log, error)) << error << "\n" << log;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (PARENT MADE)"), 1u) << out;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (CHILD MADE)"), 1u) << out;
  read_store();
  for (const char *id : {"N-5", "N-6"}) EXPECT_EQ(item_of_id(id), NULLTAG) << id;
  EXPECT_EQ(text_value(item_of_id("N-7"), "object_name"), "Part");
  EXPECT_EQ(related("S-1", "ZANO_specification"), "");
  EXPECT_EQ(related("S-5", "ZANO_specification"), "N-7/A");
}

/* A parent or child found by its PUID, or by type and name without an item
** id, is left as it is as well: an item or revision so found that does not
** hold the line's Name or Desc cell refuses the line, naming the columns,
** and nothing is pasted; one that holds them is linked. */
TEST_F(RelationsUpload, AnItemFoundByPuidOrTypeAndNameRefusesCellsItDoesNotHold) {
  write("items.txt", "!~ItemID~RevID~Name~Desc\nH-1~A~Holder~Dx\nK-1~A~Kid~\nK-2~A~Kid~Dx\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  read_store();
  const std::string h1 = puid_of(item_of_id("H-1")), h1a = puid_of(latest_rev_of(item_of_id("H-1"))),
                    k1 = puid_of(item_of_id("K-1")), k2 = puid_of(item_of_id("K-2"));
  ITK_exit_module(TRUE);
  const std::string by_name = "!~ParentType~ParentName~Desc~ChildPUID\n";
  write("rel.txt", by_name + "Item~Holder~Dx~" + k1 + "\nItem~Holder~Dx~" + k2 +
                       "\nItem~Holder~Other~" + k2 + "\n");
  ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_EQ(read("rel.rep"), by_name + "Item~Holder~Dx~" + k1 + "\nItem~Holder~Other~" + k2 + "\n")
      << out;
  std::string log = read("rel.log");
  for (const char *error :
       {"] The item [K-1] is found and left as it is: the values of Desc are ignored!",
        "] The item [H-1] is found and left as it is: the values of Desc are ignored!"})
    EXPECT_TRUE(contains(log, error)) << error << "\n" << log;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (CHILD FOUND)"), 1u) << out;
  EXPECT_EQ(count_of(out, "VALUES IGNORED (PARENT FOUND)"), 1u) << out;
  EXPECT_TRUE(contains(summary_line("Relations", "PASTED"), "[1]")) << out;

  const std::string by_puid = "!~ParentPUID~Desc~ChildPUID\n";
  write("puid.txt", by_puid + h1 + "~Other~" + k2 + "\n" + h1a + "~Other~" + k2 + "\n" + h1a +
                        "~Dx~" + k1 + "\n" + h1a + "~Dx~" + k2 + "\n");
  ASSERT_EQ(run("-i=puid.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_EQ(read("puid.rep"), by_puid + h1 + "~Other~" + k2 + "\n" + h1a + "~Other~" + k2 + "\n" +
                                  h1a + "~Dx~" + k1 + "\n")
      << out;
  log = read("puid.log");
  for (const char *error :
       {"] The item [H-1] is found and left as it is: the values of Desc are ignored!",
        "] The revision [H-1 / A] is found and left as it is: the values of Desc are ignored!",
        "] The item [K-1] is found and left as it is: the values of Desc are ignored!"})
    EXPECT_EQ(count_of(log, error), 1u)
        << error << "\n" << log;
  EXPECT_TRUE(contains(summary_line("Relations", "PASTED"), "[1]")) << out;
  read_store();
  EXPECT_EQ(text_value(item_of_id("H-1"), "object_desc"), "Dx");
  EXPECT_EQ(related("H-1", "ZANO_specification"), "K-2");
  EXPECT_EQ(ids_of_related(related_to_latest_rev("H-1", "ZANO_specification")), "K-2");
}

/* A folder (or any object that is no item or revision) found as parent or
** child takes none of the line's item cells: one that does not hold them
** under the same property refuses the line, naming the columns, and
** nothing is pasted; one that holds them is used. */
TEST_F(RelationsUpload, AFoundFolderRefusesItemCellsItDoesNotHold) {
  write("items.txt", "!~ItemID~RevID~Name~Desc\nC-1~A~Kid~x\nP-1~A~Holder~x\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  read_store();
  tag_t box = NULLTAG, held = NULLTAG;
  ASSERT_EQ(FL_create("Box", "", &box), 0);
  ASSERT_EQ(AOM_save(box), 0);
  ASSERT_EQ(FL_create("Held", "x", &held), 0);
  ASSERT_EQ(AOM_save(held), 0);
  const std::string box_puid = puid_of(box);
  ITK_exit_module(TRUE);

  const std::string by_name = "!~ParentType~ParentName~Desc~ChildID\n";
  write("rel.txt", by_name + "Folder~Box~x~C-1\nFolder~Held~x~C-1\n");
  ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_EQ(read("rel.rep"), by_name + "Folder~Box~x~C-1\n") << out;
  EXPECT_EQ(count_of(read("rel.log"),
                     "] The folder [Box] is found and left as it is: the values of Desc are ignored!"),
            1u)
      << read("rel.log");
  EXPECT_EQ(count_of(out, "VALUES IGNORED (PARENT FOUND)"), 1u) << out;
  EXPECT_TRUE(contains(summary_line("Relations", "PASTED"), "[1]")) << out;

  /* a folder child by PUID under an item parent that holds the cell */
  const std::string by_puid = "!~ItemID~Desc~ChildPUID\n";
  write("puid.txt", by_puid + "P-1~x~" + box_puid + "\n");
  ASSERT_EQ(run("-i=puid.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_EQ(read("puid.rep"), by_puid + "P-1~x~" + box_puid + "\n") << out;
  EXPECT_EQ(count_of(read("puid.log"),
                     "] The folder [Box] is found and left as it is: the values of Desc are ignored!"),
            1u)
      << read("puid.log");
  EXPECT_EQ(count_of(out, "VALUES IGNORED (CHILD FOUND)"), 1u) << out;
  EXPECT_EQ(summary_line("Relations", "PASTED"), "") << out;

  read_store();
  EXPECT_EQ(contents(box), "");
  EXPECT_EQ(contents(held), "C-1");
  EXPECT_EQ(related("P-1", "ZANO_specification"), "");
  EXPECT_EQ(text_value(box, "object_desc"), "");
}

/* A key column that no search reads (KEY without PARENT or CHILD) is
** written only into an item or revision the line makes: an item, revision
** or folder found and left as it is that does not hold its cell refuses
** the line, naming the column, and nothing is pasted; one that holds it is
** linked. A search's own key column finds the child by it. */
TEST_F(RelationsUpload, AKeyColumnNoSearchReadsGoesOnlyIntoWhatTheLineMakes) {
  write("items.txt", "!~ItemID~RevID~Name~Desc\nP-1~A~Part~\nC-1~A~Part~\nK-1~A~Part~kd\n"
                     "K-2~A~Part~kd\nK-3~A~Part~kd\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const tag_t box = make_folder("Box");
  const HeldLine cases[] = {
      {"!~ItemID~ChildID~I:object_desc.KEY", "P-1~C-1~zz", "The item [P-1]"},
      {"!~ItemID~ChildID~I:object_desc.KEY", "K-1~K-2~kd", ""},
      {"!~ItemID~ChildID~ChildRev~R:object_desc.KEY", "K-1~N-1~A~nd", ""},
      {"!~ParentType~ParentName~ChildID~Folder:object_desc.KEY", "Folder~Box~C-1~zz",
       "The folder [Box]"},
      {"!~ItemID~ChildID~I:object_desc.KEY.CHILD", "K-1~K-3~kd", ""},
  };
  for (const auto &c : cases) {
    const std::string header = c.header;
    expect_line("CREATE ITEMS = ON\n", header, c.line, c.refused,
                header.substr(header.rfind('~') + 1));
  }
  read_store();
  EXPECT_EQ(related("P-1", "ZANO_specification"), "");
  EXPECT_EQ(related("K-1", "ZANO_specification"), "K-2,N-1/A,K-3");
  EXPECT_EQ(contents(box), "");
  EXPECT_EQ(text_value(latest_rev_of(item_of_id("N-1")), "object_desc"), "nd");
  EXPECT_EQ(text_value(item_of_id("P-1"), "object_desc"), "");
}

/* A RevSeqID cell asks for a sequence of the line's revision, which no
** step of the mode brings a revision to: a revision found, as parent or
** child, is held to it (the line pastes when the revision is at that
** sequence, and is refused otherwise, a cell that names no number too),
** and so is a folder found, which has no sequence; an empty cell asks for
** nothing. No sequence is made. */
TEST_F(RelationsUpload, ARevisionSequenceCellIsHeldToTheRevisionLeftAsItIs) {
  make_items({"P-1", "C-1", "C-2", "C-3", "C-4"});
  const tag_t box = make_folder("Box");
  const HeldLine cases[] = {
      {"!~ItemID~RevID~ChildID~RevSeqID", "P-1~A~C-1~1", ""},
      {"!~ItemID~RevID~ChildID~RevSeqID", "P-1~A~C-2~2", "The revision [P-1 / A]"},
      {"!~ItemID~RevID~ChildID~RevSeqID", "P-1~A~C-2~zz", "The revision [P-1 / A]"},
      {"!~ItemID~ChildID~ChildRev~RevSeqID", "P-1~C-3~A~2", "The revision [C-3 / A]"},
      {"!~ItemID~ChildID~ChildRev~RevSeqID", "P-1~C-3~A~", ""},
      {"!~ParentType~ParentName~ChildID~RevSeqID", "Folder~Box~C-4~1", "The folder [Box]"},
  };
  for (const auto &c : cases) expect_line("", c.header, c.line, c.refused, "RevSeqID");
  read_store();
  EXPECT_EQ(ids_of_related(related_to_latest_rev("P-1", "ZANO_specification")), "C-1");
  EXPECT_EQ(related("P-1", "ZANO_specification"), "C-3/A");
  EXPECT_EQ(contents(box), "");
  for (const char *id : {"P-1", "C-3"}) {
    int sequence = 0;
    ASSERT_EQ(AOM_ask_value_int(latest_rev_of(item_of_id(id)), "sequence_id", &sequence), 0);
    EXPECT_EQ(sequence, 1) << id;
  }
}

/* A colon column of another mode's own objects (a dataset's, a folder's
** code), or of a class in brackets the platform does not know, names
** nothing a relations line finds or pastes, and a plain column of another
** mode's objects (a BOM line's quantity, a folder, a dataset's file), with
** modifiers or without, is read by no step of the mode; nor is a search
** column that no search of the header's can read (a relation with no
** listing of an item's related objects, a column of a side named by its
** PUID, a revision or key column without the side's item id, a child type
** or name column that a later one overrides, a context type column too
** when no line can look the contexts up, a revision column of a parent
** that RELATION PARENT TYPE makes the item, a structure context's name
** with no collaboration context's name column from position 2 on to look
** it up beside): its values would be ignored on every line, so the header
** stops the run naming it and why, quietly, and nothing is pasted. */
TEST_F(RelationsUpload, AColumnOfAnotherModesObjectsStopsTheRunAtTheHeader) {
  make_items({"P-1", "C-1"});
  const char *no_object = "its code names no item, revision, found object or relation";
  const char *unknown_class = "the class in its brackets is not known";
  const char *no_plain = "no object of the mode takes it";
  const char *past_parent_puid = "the parent is found by its PUID alone";
  const char *past_child_puid = "the child is found by its PUID alone";
  const char *cut = "CUT RELATIONS = ON\n";
  const char *no_context_name =
      "the child search has no collaboration context name to find the structure context by";
  const struct {
    const char *column, *why;
    const char *before = "!~ItemID~ChildID~"; /* the header's columns before it */
    const char *options = "";
  } cases[] = {{"DSET:object_desc", no_object},
               {"FL:object_desc", no_object},
               {"(Bogus):object_desc", unknown_class},
               {"(ZANO_specification):object_desc", unknown_class},
               {"OccQty", no_plain},
               {"Folder", no_plain},
               {"FolderPath", no_plain},
               {"File", no_plain},
               {"SeqNo", no_plain},
               {"OldItemID", no_plain},
               {"OwningSite", no_plain},
               {"ReleaseDate", no_plain},
               {"SeqNo.UPPER", no_plain},
               {"OccQty.MAND", no_plain},
               {"ParentClass", "no object found by its PUID is held to it"},
               {"ChildClass", "no object found by its PUID is held to it"},
               {"ChildName", "the child search has no type to find the name by"},
               {"DsetName", "the child search has no type to find the name by"},
               {"ParentName", "the parent search has no type to find the name by"},
               {"ChildType", "the child search has no name to find the type by"},
               {"ChildOwner", "no search of the workspace for the child takes it"},
               {"ParentGroup", "no search of the workspace for the parent takes it"},
               {"ParentRelation",
                "no search of the parent lists the objects related to the item of its id"},
               {"ChildRelation",
                "no search of the child lists the objects related to the item of its id"},
               {"ChildRelation",
                "no search of the child lists the objects related to the item of its id",
                "!~ItemID~ChildType~ChildName~", cut},
               {"ChildRelation",
                "no search of the child lists the objects related to the item of its id",
                "!~ItemID~ChildID~ChildType~ChildName~NewRelation~"},
               {"ItemID", past_parent_puid, "!~ParentPUID~ChildID~"},
               {"ParentName", past_parent_puid, "!~ParentPUID~ChildID~"},
               {"ParentRelation", past_parent_puid, "!~ParentPUID~ChildID~"},
               {"I:item_id.KEY.PARENT", past_parent_puid, "!~ParentPUID~ChildID~"},
               {"ChildID", past_child_puid, "!~ItemID~ChildPUID~"},
               {"ChildRelation", past_child_puid, "!~ItemID~ChildPUID~"},
               {"DsetName", past_child_puid, "!~ItemID~ChildPUID~"},
               {"ChildName", "the child search reads its name from the column 'FormName'",
                "!~ItemID~ChildID~FormName~"},
               {"DsetName", "the child search reads its name from the column 'CCName'",
                "!~ItemID~ChildID~CCName~"},
               {"ChildType", "the child search reads its type from the column 'DsetType'",
                "!~ItemID~ChildID~ChildName~DsetType~"},
               {"RevID", "the parent search has no item id to find the item by",
                "!~ParentType~ParentName~ChildID~"},
               {"ChildRev", "the child search has no item id to find the item by",
                "!~ItemID~ChildType~ChildName~"},
               {"I:object_name.KEY.CHILD", "the child search has no item id to find the item by",
                "!~ItemID~ChildType~ChildName~"},
               {"SCType", "the child search reads its type from the column 'CCType'",
                "!~ItemID~ChildID~CCType~CCName~"},
               {"RevID", "the parent is the item by RELATION PARENT TYPE, never one of its revisions",
                "!~ItemID~ChildID~", "RELATION PARENT TYPE = ITEM\n"},
               {"SCName", no_context_name, "!~ItemID~ChildType~ChildName~"},
               {"SCName", no_context_name, "!~ItemID~ChildID~"},
               {"SCName", no_context_name, "!~CCName~ItemID~ChildID~"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.before) + c.column);
    write("rel.txt", c.options + std::string(c.before) + c.column + "\nP-1~C-1~d\n");
    EXPECT_EQ(run("-i=rel.txt -m=RELATIONS"), 2) << out << err;
    const std::string before = c.before;
    const std::string position = std::to_string(std::count(before.begin(), before.end(), '~'));
    EXPECT_EQ(count_of(out, std::string("** ERROR: The column '") + c.column + "' at position " +
                                position +
                                " is not used in the RELATIONS mode: its values "
                                "would be ignored (" + c.why + ").  Exiting! **"),
              1u)
        << out;
    EXPECT_EQ(err, "");
  }
  read_store();
  EXPECT_EQ(related("P-1", "ZANO_specification"), "");
}

/* An ItemType cell names the type of the line's items: an item found, as
** parent or child, by its id or its PUID, of another type is not the item
** the line asks for, so the line is refused with the error the items mode
** gives a revision it cannot make under it, and its note once (the search
** notes it while items may be made); nothing is pasted. */
TEST_F(RelationsUpload, AFoundItemOfAnotherTypeThanTheLineNamesRefusesTheLine) {
  make_items({"P-1", "C-1", "C-2", "C-3"});
  write("change.txt", "!~ItemID~RevID~ItemType\nK-1~A~ChangeItem\n");
  ASSERT_EQ(run("-i=change.txt"), 0) << out;
  read_store();
  const std::string k1 = puid_of(item_of_id("K-1"));
  ITK_exit_module(TRUE);
  const struct {
    const char *options, *header;
    std::string line;
    const char *refused; /* the item refused, "" when the line pastes */
  } cases[] = {
      {"", "!~ItemID~ChildID~ItemType", "P-1~C-1~ChangeItem", "P-1"},
      {"CREATE ITEMS = ON\n", "!~ItemID~ChildID~ItemType", "P-1~C-1~ChangeItem", "P-1"},
      {"", "!~ItemID~ItemType~ChildPUID", "P-1~Item~" + k1, "K-1"},
      {"", "!~ItemID~ChildID~ItemType", "P-1~C-2~Item", ""},
      {"", "!~ItemID~ChildID~ItemType", "P-1~C-3~", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string data = std::string(c.header) + "\n" + c.line + "\n";
    write("rel.txt", c.options + data);
    ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
    const bool refused = c.refused[0] != '\0';
    EXPECT_EQ(read("rel.rep"), refused ? data : "") << out;
    const std::string log = read("rel.log");
    EXPECT_EQ(count_of(log, "ERROR ("), refused ? 1u : 0u) << log;
    EXPECT_EQ(count_of(log, std::string("] The item [") + c.refused +
                                "] already exists as a [" +
                                (std::string(c.refused) == "K-1" ? "ChangeItem" : "Item") +
                                "] item"),
              refused ? 1u : 0u)
        << log;
    EXPECT_EQ(count_of(out, "Item already exists as type '"), refused ? 1u : 0u) << out;
    EXPECT_EQ(summary_line("Relations", "PASTED").empty(), refused) << out;
  }
  read_store();
  EXPECT_EQ(related("P-1", "ZANO_specification"), "C-2,C-3");
}

/* A colon column whose code (a type, a class, a class in brackets, the
** relation's type) fits none of the objects a line uses, parent, child or
** the relation it pastes (a folder parent has none, nor takes the line's
** RelationName, also in a move to a known new relation; a move pastes only
** the relation it moves the child to, from an item or a folder alike),
** would be ignored: the line is refused naming it, and nothing is pasted or
** cut; a key column of the relation too, which is made before it is given
** the line's values, and a column of another relation class than the
** relation's own (or, in brackets, one its class is below). So is a revision's column (its description, name,
** status, sequence, master form) on a line that uses items and no
** revision, and a search cell the
** line's search does not use: a name when the line gives no type to search
** it by, an owner or a group when the parent or child is not searched in
** the workspace, a relation when no objects related to the item of the
** line's id are listed through it (no type, or no id), a context type that
** neither the search nor a context look-up (a context name left empty)
** takes, an item id or a type of no context when the child is found as the
** contexts of their names. An empty cell asks for nothing, and a column of
** an object the line has is held to it, a relation to the listing it
** names. No look-up of a code that is a relation's type and no class
** prints a failure. */
TEST_F(RelationsUpload, AColonColumnOfNoObjectOfTheLineRefusesTheLine) {
  add_approval_relation();
  make_items({"P-1", "C-1", "C-2", "C-3", "C-4", "C-5", "C-6", "C-7", "C-8", "C-9"});
  write("contexts.txt", "!~CCName~SCName\nPress~Drive\n");
  ASSERT_EQ(run("-i=contexts.txt -m=MFG -bf=parent_child"), 0) << out;
  read_store();
  tag_t box = NULLTAG;
  ASSERT_EQ(FL_create("Box", "x", &box), 0);
  ASSERT_EQ(AOM_save(box), 0);
  ITK_exit_module(TRUE);
  const char *not_searched = "No search of the workspace";
  const char *const kRelationClasses =
      "!~ItemID~ChildID~RelationName~ZanoRelation:approver~(Approval):approver";
  const char *not_related = "No search of the objects related to the item";
  const struct {
    const char *header, *line, *ignored; /* ignored: "" when the line pastes */
    const char *why = nullptr;           /* null: no object of their kind */
  } cases[] = {
      {"!~ItemID~ChildID~Folder:object_desc", "P-1~C-1~x", "Folder:object_desc"},
      {"!~ItemID~ChildID~Folder:object_desc", "P-1~C-2~", ""},
      {"!~ItemID~ChildID~(Dataset):object_desc~I:object_name", "P-1~C-3~d~Part",
       "(Dataset):object_desc"},
      {"!~ItemID~ChildID~Item:object_name", "P-1~C-4~Part", ""},
      {"!~ParentType~ParentName~ChildID~ZANO_specification:object_desc", "Folder~Box~C-5~d",
       "ZANO_specification:object_desc"},
      {"!~ParentType~ParentName~ChildID~Folder:object_desc", "Folder~Box~C-6~x", ""},
      {"!~ItemID~ChildID~RevDesc", "P-1~C-7~zz", "RevDesc"},
      {"!~ItemID~ChildID~RevName~RM:user_data_1~Status", "P-1~C-7~zz~u~Released",
       "RevName, RM:user_data_1, Status"},
      {"!~ItemID~ChildID~RevDesc~RM:user_data_1", "P-1~C-8~~", ""},
      /* a revision sequence of items alone */
      {"!~ItemID~ChildID~RevSeqID", "P-1~C-1~zz", "RevSeqID"},
      {"!~ItemID~ChildID~RevSeqID", "P-1~C-1~1", "RevSeqID"},
      /* the relation is made before it is given the line's values, and a
      ** key goes only into an object being made */
      {"!~ItemID~ChildID~RelationName~Approval:approver.KEY", "P-1~C-1~Approval~dave",
       "Approval:approver.KEY"},
      {"!~ItemID~ChildID~ChildRev~RevName", "P-1~C-9~A~Part", ""},
      {"!~ItemID~ChildID~ZANO_specification:object_desc", "P-1~C-7~", ""},
      {"!~ItemID~ChildID~ChildType~ChildName", "P-1~C-1~~Part", "ChildName",
       "No type to search by"},
      {"!~ItemID~ParentType~ParentName~ParentOwner~ChildID", "P-1~~~admin~C-1", "ParentOwner",
       not_searched},
      {"!~ItemID~ChildID~ChildType~ChildName~ChildGroup", "P-1~C-1~~~dba", "ChildGroup",
       not_searched},
      {"!~ItemID~ChildID~ChildType~ChildName~ChildOwner", "P-1~C-6~~~", ""},
      {"!~ItemID~ParentType~ParentName~ParentRelation~ChildID", "P-1~~~ZANO_reference~C-1",
       "ParentRelation", not_related},
      {"!~ItemID~ParentType~ParentName~ParentRelation~ChildID", "~Item~Part~ZANO_reference~C-1",
       "ParentRelation", not_related},
      {"!~ItemID~ChildID~ChildType~ChildName~ChildRelation", "P-1~C-1~~~ZANO_reference",
       "ChildRelation", not_related},
      {"!~ParentType~ParentName~ChildID~RelationName", "Folder~Box~C-1~ZANO_reference",
       "RelationName"},
      {"!~ParentType~ParentName~ChildID~RelationName~NewRelation",
       "Folder~Box~C-6~ZANO_reference~ZANO_specification", "RelationName"},
      {"!~ItemID~CCType~SCType~CCName~SCName", "P-1~Folder~MfgX~Box~", "SCType",
       "No search of the collaboration and structure contexts"},
      {"!~ItemID~ChildID~CCName~SCName", "P-1~C-1~Press~Drive", "ChildID",
       "The contexts are found by their names alone"},
      {"!~ItemID~ChildType~CCName~SCName", "P-1~Folder~Press~Drive", "ChildType",
       "The contexts are found by their names alone"},
      {"!~ItemID~DsetType~CCName~SCName", "P-1~Text~Press~Drive", "DsetType",
       "The contexts are found by their names alone"},
      /* a move of C-2 takes the relation it was under away, with its values */
      {"!~ItemID~ChildID~NewRelation~ZANO_specification:object_desc",
       "P-1~C-2~ZANO_reference~d", "ZANO_specification:object_desc"},
      {"!~ItemID~ChildID~ChildRev~ChildType~ChildName", "P-1~~A~Item~Part", "ChildRev",
       "No item id to search by"},
      {"!~ItemID~RevID~ParentType~ParentName~ChildID", "~A~Folder~Box~C-1", "RevID",
       "No item id to search by"},
      /* the parent, and the child, among the objects related to P-1 */
      {"!~ItemID~ParentType~ParentName~ParentRelation~ChildID",
       "P-1~Item~Part~ZANO_specification~C-5", ""},
      {"!~ItemID~ChildID~ChildType~ChildName~ChildRelation", "C-3~P-1~Item~Part~ZANO_specification",
       ""},
      /* a move takes C-6 out of the folder into the relation it names,
      ** which holds the line's value */
      {"!~ParentType~ParentName~ChildID~NewRelation~Approval:approver",
       "Folder~Box~C-6~Approval~dave", ""},
      /* a relation takes a column by its type's name, its class, or in
      ** brackets a class its class is or is below: not by another relation
      ** class, above its class or below it */
      {kRelationClasses, "P-1~C-1~Approval~c~", "ZanoRelation:approver"},
      {kRelationClasses, "P-1~C-3~ZANO_specification~~d", "(Approval):approver"},
      {"!~ItemID~ChildID~RelationName~Approval:approver", "P-1~C-3~ZANO_specification~f",
       "Approval:approver"},
      {kRelationClasses, "P-1~C-5~Approval~~e", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string data = std::string(c.header) + "\n" + c.line + "\n";
    write("rel.txt", data);
    ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
    const bool refused = c.ignored[0] != '\0';
    EXPECT_EQ(read("rel.rep"), refused ? data : "") << out;
    const std::string why = c.why != nullptr ? c.why : "No object of the line is of their kind";
    EXPECT_EQ(count_of(read("rel.log"),
                       "] " + why + ": the values of " + c.ignored + " are ignored!"),
              refused ? 1u : 0u)
        << read("rel.log");
    EXPECT_EQ(count_of(out, c.why != nullptr ? "VALUES IGNORED (NOT SEARCHED BY)"
                                             : "VALUES IGNORED (NO OBJECT OF THEIR KIND)"),
              refused ? 1u : 0u)
        << out;
    EXPECT_EQ(summary_line("Relations", "PASTED").empty(), refused) << out;
    EXPECT_EQ(err, "");
  }
  read_store();
  EXPECT_EQ(related("P-1", "ZANO_specification"), "C-2,C-4,C-8,C-9/A,C-7,C-6");
  EXPECT_EQ(related("P-1", "ZANO_reference"), "");
  EXPECT_EQ(related("P-1", "Approval"), "C-5");
  EXPECT_EQ(related("C-2", "ZANO_specification"), "C-5");
  EXPECT_EQ(related("C-3", "ZANO_specification"), "C-2");
  EXPECT_EQ(contents(box), "");
  EXPECT_EQ(text_value(box, "object_desc"), "x");
  tag_t approval = NULLTAG, moved = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("Approval", &approval), 0);
  ASSERT_EQ(GRM_find_relation(box, item_of_id("C-6"), approval, &moved), 0);
  ASSERT_NE(moved, NULLTAG);
  EXPECT_EQ(text_value(moved, "approver"), "dave");
  tag_t approved = NULLTAG;
  ASSERT_EQ(GRM_find_relation(item_of_id("P-1"), item_of_id("C-5"), approval, &approved), 0);
  ASSERT_NE(approved, NULLTAG);
  EXPECT_EQ(text_value(approved, "approver"), "e");
}

/* A relation may be stored in another class than its type's (made with
** RELATION ORVEN OVERRIDE and an ON_CLASS class): the relation a line finds
** takes a colon column as the general properties match it on its own
** class (its type's name, its class, or in brackets a class it is or is
** below), whatever class new relations of its type are made in; any other
** value refuses the line before anything changes. A new relation takes
** the columns of the class it is made in. */
TEST_F(RelationsUpload, AFoundRelationTakesTheColumnsOfItsOwnClass) {
  add_approval_relation();
  make_items({"P-1", "C-1", "C-2", "C-3", "C-4"});
  write("first.txt",
        "RELATION ORVEN OVERRIDE = ON\n"
        "!~ItemID~ChildID~RelationName.ON_CLASS=Approval\n"
        "P-1~C-1~ZANO_specification\nP-1~C-4~ZANO_specification\n");
  ASSERT_EQ(run("-i=first.txt -m=RELATIONS"), 0) << out << err;
  write("first.txt", "!~ItemID~ChildID~RelationName\nP-1~C-2~\nP-1~C-4~ZANO_reference\n");
  ASSERT_EQ(run("-i=first.txt -m=RELATIONS"), 0) << out << err;
  /* the store's own answer: the class each relation is an instance of */
  auto relation_of = [this](const char *child) {
    read_store();
    tag_t type = NULLTAG, relation = NULLTAG;
    EXPECT_EQ(GRM_find_relation_type("ZANO_specification", &type), 0);
    EXPECT_EQ(GRM_find_relation(item_of_id("P-1"), item_of_id(child), type, &relation), 0);
    return relation;
  };
  ASSERT_EQ(class_name_of(relation_of("C-1")), "Approval");
  ASSERT_EQ(class_name_of(relation_of("C-2")), "ZanoRelation");
  ITK_exit_module(TRUE);

  const char *const kOverride = "RELATION ORVEN OVERRIDE = ON\n";
  const struct {
    const char *options, *header, *line;
    const char *ignored;          /* "" when the relation takes the value */
    const char *child, *approver; /* the relation's value afterwards */
  } cases[] = {
      /* the standard class is above the found relation's, not its own */
      {"", "!~ItemID~ChildID~ZanoRelation:approver", "P-1~C-1~zed", "ZanoRelation:approver", "C-1",
       ""},
      {"", "!~ItemID~ChildID~(Approval):approver", "P-1~C-1~ann", "", "C-1", "ann"},
      {"", "!~ItemID~ChildID~Approval:approver", "P-1~C-1~bob", "", "C-1", "bob"},
      {kOverride, "!~ItemID~ChildID~Approval:approver", "P-1~C-1~cy", "", "C-1", "cy"},
      {"", "!~ItemID~ChildID~ZANO_specification:approver", "P-1~C-1~dan", "", "C-1", "dan"},
      /* a found relation of the standard class takes no Approval column */
      {"", "!~ItemID~ChildID~(Approval):approver", "P-1~C-2~dee", "(Approval):approver", "C-2",
       nullptr},
      /* a new relation made in the ON_CLASS class takes its columns */
      {kOverride, "!~ItemID~ChildID~RelationName.ON_CLASS=Approval~Approval:approver",
       "P-1~C-3~ZANO_specification~eve", "", "C-3", "eve"},
      /* a move to a type whose relation links the two already */
      {"", "!~ItemID~ChildID~RelationName~NewRelation~Approval:approver",
       "P-1~C-4~ZANO_reference~ZANO_specification~fay", "", "C-4", "fay"},
      /* every parent named Part: only P-1's relation to C-1 takes it, the
      ** others' would be made in the standard class */
      {"RELATION MULTI PARENT OPTION = ALL\n", "!~ParentType~ParentName~ChildID~Approval:approver",
       "Item~Part~C-1~gus", "Approval:approver", "C-1", "dan"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.header) + " / " + c.line);
    expect_kind_refusal(c.options, c.header, c.line, c.ignored);
    const bool refused = c.ignored[0] != '\0';
    EXPECT_EQ(contains(out, "RELATION UPDATED"), !refused) << out;
    if (c.approver != nullptr) {
      tag_t relation = relation_of(c.child);
      ASSERT_NE(relation, NULLTAG);
      EXPECT_EQ(text_value(relation, "approver"), c.approver);
      ITK_exit_module(TRUE);
    }
  }
  read_store();
  EXPECT_EQ(related("P-1", "ZANO_specification"), "C-1,C-4,C-2,C-3");
  EXPECT_EQ(related("P-1", "ZANO_reference"), "");
  for (const char *parent : {"C-1", "C-2", "C-3", "C-4"})
    EXPECT_EQ(related(parent, "ZANO_specification"), "") << parent;
  EXPECT_EQ(class_name_of(relation_of("C-3")), "Approval");
}

/* Under the ALL options a line may find parents (or children) of several
** kinds: items and their revisions and forms, items of two types. A colon
** value is theirs only when every one of them takes it; one that only some
** take refuses the line before anything is linked, repeated once. Parents
** or children all of one kind keep taking it. */
TEST_F(RelationsUpload, AColonValueOnlySomeFoundObjectsTakeRefusesTheLine) {
  write("items.txt",
        "!~ItemID~ItemType~RevID~Name~Desc\n"
        "P-1~Item~A~Part~dd\nD-1~Design~A~Part~dd\nD-2~Design~A~Part~dd\n"
        "C-1~Item~A~Kid~\nC-2~Item~A~Kid~\nC-3~Item~A~Kid~\nQ-1~Item~A~Owner~\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  const tag_t folder = make_folder("Part");
  const char *const kParents = "RELATION MULTI PARENT OPTION = ALL\n";
  const char *const kChildren = "RELATION MULTI CHILD OPTION = ALL\n";
  const struct {
    const char *options, *header, *line;
    const char *ignored; /* "" when the line pastes */
  } cases[] = {
      /* items, revisions and forms named Part: only the designs take it */
      {kParents, "!~ParentType~ParentName~ChildID~Design:object_desc", "*~Part~C-1~dd",
       "Design:object_desc"},
      /* the folder takes it, the items do not */
      {kParents, "!~ParentType~ParentName~ChildID~Folder:object_name", "*~Part~C-2~Part",
       "Folder:object_name"},
      {kChildren, "!~ItemID~ChildType~ChildName~Design:object_desc", "Q-1~*~Part~dd",
       "Design:object_desc"},
      /* every parent, and every child, a design */
      {kParents, "!~ParentType~ParentName~ChildID~Design:object_desc", "Design~Part~C-3~dd", ""},
      {kChildren, "!~ItemID~ChildType~ChildName~Design:object_desc", "Q-1~Design~Part~dd", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.header) + " / " + c.line);
    expect_kind_refusal(c.options, c.header, c.line, c.ignored);
  }
  read_store();
  for (const char *child : {"C-1", "C-2"})
    EXPECT_TRUE(objects_referring("ZanoRelation", "secondary_object", item_of_id(child)).empty())
        << child;
  EXPECT_EQ(related("D-1", "ZANO_specification"), "C-3");
  EXPECT_EQ(related("D-2", "ZANO_specification"), "C-3");
  EXPECT_EQ(related("P-1", "ZANO_specification"), "");
  EXPECT_EQ(related("Q-1", "ZANO_specification"), "D-1,D-2");
  EXPECT_EQ(contents(folder), "");
}

/* An item id that owns the search (objects of a type and name related to
** it) names no object of the line: the objects listed are the parents (or
** children), and the line's values are held to them, not to the owner. */
TEST_F(RelationsUpload, TheObjectsListedUnderAnItemAreTheLinesNotTheItem) {
  write("items.txt",
        "!~ItemID~ItemType~RevID~Name~Desc\n"
        "Q-1~Item~A~Owner~\nD-1~Design~A~Part~dd\nC-7~Item~A~Kid~\nC-8~Item~A~Kid~\n"
        "C-9~Item~A~Kid~\nC-6~Item~A~Kid~\n");
  ASSERT_EQ(run("-i=items.txt"), 0) << out;
  write("first.txt", "!~ItemID~ChildID\nQ-1~D-1\n");
  ASSERT_EQ(run("-i=first.txt -m=RELATIONS"), 0) << out << err;
  const char *const kParents =
      "!~ItemID~ParentType~ParentName~ParentRelation~ChildID~Design:object_desc";
  const char *const kChildren =
      "!~ItemID~ChildID~ChildType~ChildName~ChildRelation~Design:object_desc";
  const struct {
    const char *header, *line, *refused; /* "" when the line pastes */
  } cases[] = {
      {kParents, "Q-1~Design~Part~ZANO_specification~C-9~dd", ""},
      {kParents, "Q-1~Design~Part~ZANO_specification~C-8~zz", "The item [D-1]"},
      {kChildren, "C-7~Q-1~Design~Part~ZANO_specification~dd", ""},
      {kChildren, "C-6~Q-1~Design~Part~ZANO_specification~zz", "The item [D-1]"},
  };
  for (const auto &c : cases) expect_line("", c.header, c.line, c.refused, "Design:object_desc");
  read_store();
  EXPECT_EQ(related("D-1", "ZANO_specification"), "C-9");
  EXPECT_EQ(related("C-7", "ZANO_specification"), "D-1");
  EXPECT_EQ(related("C-6", "ZANO_specification"), "");
  EXPECT_EQ(related("Q-1", "ZANO_specification"), "D-1");
  EXPECT_TRUE(objects_referring("ZanoRelation", "secondary_object", item_of_id("C-8")).empty());
}

/* The ON_CLASS class of the RelationName column is the class relations
** are made in through the persistent-object layer: a run that makes none
** that way (RELATION ORVEN OVERRIDE off, or a cut alone) stops at the
** header, naming the column, before any line is read, as does an ON_CLASS
** class on another column of the mode; with the override a paste, and a
** move, make their relations in it. */
TEST_F(RelationsUpload, AnOnClassNoRelationIsMadeInStopsTheRun) {
  add_approval_relation();
  make_items({"P-1", "C-1", "C-2", "C-3"});
  write("first.txt", "!~ItemID~ChildID~RelationName\nP-1~C-2~\nP-1~C-3~ZANO_reference\n");
  ASSERT_EQ(run("-i=first.txt -m=RELATIONS"), 0) << out << err;
  const std::string kOverride = "RELATION ORVEN OVERRIDE = ON\n";
  const std::string kHeader = "!~ItemID~ChildID~RelationName.ON_CLASS=Approval";
  const struct {
    std::string options, header;
    const char *line;
    const char *why; /* null: the line pastes */
    const char *column = "RelationName.ON_CLASS=Approval";
    int position = 3;
  } cases[] = {
      {"", kHeader, "P-1~C-1~ZANO_specification",
       "relations are made in it only with RELATION ORVEN OVERRIDE on"},
      {kOverride + "CUT RELATIONS = ON\n", kHeader, "P-1~C-2~ZANO_specification",
       "a cut alone makes no relation"},
      /* only the RelationName column's class is read */
      {kOverride, "!~ItemID~ChildID~RelationName~NewRelation.ON_CLASS=Approval",
       "P-1~C-3~ZANO_reference~ZANO_specification",
       "only the class of the RelationName column is read", "NewRelation.ON_CLASS=Approval", 4},
      {kOverride, "!~ItemID~ChildID.ON_CLASS=Approval~RelationName.ON_CLASS=Approval",
       "P-1~C-1~ZANO_specification", "only the class of the RelationName column is read",
       "ChildID.ON_CLASS=Approval", 2},
      {kOverride, kHeader, "P-1~C-1~ZANO_specification", nullptr},
      {kOverride, kHeader + "~NewRelation", "P-1~C-3~ZANO_reference~ZANO_specification", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.options + c.line);
    write("rel.txt", c.options + c.header + "\n" + c.line + "\n");
    ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), c.why == nullptr ? 0 : 2) << out << err;
    EXPECT_EQ(count_of(out, "ERROR"), c.why == nullptr ? 0u : 1u) << out;
    if (c.why != nullptr) {
      const std::string stop = std::string("** ERROR: The ON_CLASS class of the column '") +
                               c.column + "' at position " + std::to_string(c.position) +
                               " would be ignored: " + c.why + ".  Exiting! **";
      EXPECT_EQ(count_of(out, stop), 1u) << out;
      EXPECT_EQ(count_of(read("rel.log"), stop), 1u) << read("rel.log");
    }
    const bool move = c.why == nullptr && c.header != kHeader;
    EXPECT_EQ(count_of(out, "RELATION PASTED"), c.why == nullptr ? 1u : 0u) << out;
    EXPECT_EQ(count_of(out, "RELATION CUT"), move ? 1u : 0u) << out;
    EXPECT_EQ(contains(out, "Finished Successfully."), c.why == nullptr) << out;
  }
  read_store();
  EXPECT_EQ(related("P-1", "ZANO_specification"), "C-2,C-1,C-3");
  EXPECT_EQ(related("P-1", "ZANO_reference"), "");
  tag_t type = NULLTAG;
  ASSERT_EQ(GRM_find_relation_type("ZANO_specification", &type), 0);
  for (const auto &[child, cls] : {std::pair<const char *, const char *>{"C-1", "Approval"},
                                   {"C-2", "ZanoRelation"},
                                   {"C-3", "Approval"}}) {
    tag_t relation = NULLTAG;
    ASSERT_EQ(GRM_find_relation(item_of_id("P-1"), item_of_id(child), type, &relation), 0);
    EXPECT_EQ(class_name_of(relation), cls) << child;
  }
}

/* The relation a line writes is looked up once, whether the colon columns
** are held to it first or not: with the look-up after the line's first
** ones made to fail, the line still pastes (or moves) and sets its value.
** A relation made, one found, one a move pastes under a new type. */
TEST_F(RelationsUpload, ALineLooksEachOfItsRelationsUpOnce) {
  add_approval_relation();
  make_items({"P-1", "P-2", "C-1", "C-2"});
  write("first.txt", "!~ItemID~ChildID\nP-2~C-2\n");
  ASSERT_EQ(run("-i=first.txt -m=RELATIONS"), 0) << out << err;
  const struct {
    const char *options, *line;
    int lookups; /* the look-ups the line makes: the next one fails */
    std::vector<const char *> rows;
    const char *parent, *child, *approver;
  } cases[] = {
      {"", "P-1~C-1~ann", 1, {"RELATION PASTED, RELATION UPDATED"}, "P-1", "C-1", "ann"},
      {"", "P-1~C-1~bob", 1, {"RELATION EXISTS, RELATION UPDATED"}, "P-1", "C-1", "bob"},
      /* the check's, then the cut's of the old type */
      {"RELATION NAME = ZANO_specification\nNEW RELATION NAME = Approval\n",
       "P-2~C-2~cy",
       2,
       {"RELATION CUT", "RELATION PASTED, RELATION UPDATED"},
       "P-2",
       "C-2",
       "cy"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    write("rel.txt", std::string("RELATION NAME = Approval\n") + c.options +
                         "!~ItemID~ChildID~Approval:approver\n" + c.line + "\n");
    const std::string fail =
        "VELMORA_FAIL_CALL='GRM_find_relation#" + std::to_string(c.lookups + 1) + "'";
    ASSERT_EQ(run("-i=rel.txt -m=RELATIONS", fail), 0) << out << err;
    EXPECT_EQ(read("rel.rep"), "") << out;
    EXPECT_EQ(count_of(read("rel.log"), "ERROR"), 0u) << read("rel.log");
    /* the parent's row, then the child's */
    std::vector<std::string> rows = result_rows(out);
    ASSERT_EQ(rows.size(), c.rows.size() + 1) << out;
    for (size_t i = 0; i < c.rows.size(); i++)
      EXPECT_TRUE(contains(rows[i + 1], c.rows[i])) << rows[i + 1];
    EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;
    read_store();
    EXPECT_EQ(related(c.parent, "Approval"), c.child);
    EXPECT_EQ(related(c.parent, "ZANO_specification"), "");
    EXPECT_EQ(relation_text_value(item_of_id(c.parent), item_of_id(c.child), "Approval", "approver"),
              c.approver);
    ITK_exit_module(TRUE);
  }
}

/* A parent or child whose type and name are looked for below the item of
** the line's id is looked for nowhere else when no item has that id: the
** line finds nothing (the item's row says it is not found), fails with the
** error of its step and is repeated, and nothing is pasted or cut. */
TEST_F(RelationsUpload, AnItemIdOfNoItemFindsNothingInItsPlace) {
  make_items({"P-1", "C-1", "C-2"});
  write("paste.txt", "!~ItemID~ChildID\nP-1~C-1\n");
  ASSERT_EQ(run("-i=paste.txt -m=RELATIONS"), 0) << out << err;
  const struct {
    const char *options, *header, *line, *row, *error;
  } cases[] = {
      {"", "!~ItemID~ChildID~ChildType~ChildName", "P-1~NOPE~Item~Part", "CHILD ITEM NOT FOUND",
       "NO SECONDARY OBJECTS FOUND"},
      {"", "!~ItemID~ParentType~ParentName~ChildID", "NOPE~Item~Part~C-2", "PARENT ITEM NOT FOUND",
       "NO PARENTS FOUND"},
      {"CUT RELATIONS = ON\n", "!~ItemID~ChildID~ChildType~ChildName", "P-1~NOPE~Item~Part",
       "CHILD ITEM NOT FOUND", "NO RELATIONS FOUND"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    const std::string data = std::string(c.header) + "\n" + c.line + "\n";
    write("rel.txt", c.options + data);
    ASSERT_EQ(run("-i=rel.txt -m=RELATIONS"), 0) << out << err;
    EXPECT_EQ(read("rel.rep"), data) << out;
    EXPECT_EQ(count_of(out, c.row), 1u) << out;
    EXPECT_EQ(count_of(read("rel.log"), std::string("] ") + c.error), 1u) << read("rel.log");
    EXPECT_EQ(summary_line("Relations", "PASTED"), "") << out;
    EXPECT_EQ(summary_line("Relations", "CUT"), "") << out;
    EXPECT_EQ(err, "");
  }
  read_store();
  EXPECT_EQ(related("P-1", "ZANO_specification"), "C-1");
  EXPECT_EQ(related("C-1", "ZANO_specification"), "");
}

/* A cut whose child search fails (its row says why) names no text that an
** earlier line's link left behind. */
TEST_F(RelationsUpload, AFailedChildSearchNamesItsOwnCause) {
  make_items({"P1", "C2"});
  write("hold.txt", "!~ItemID~ChildID~ChildRev\nP1~C2~A\n");
  ASSERT_EQ(run("-i=hold.txt -m=RELATIONS"), 0) << out << err;
  write("cut.txt",
        "CUT RELATIONS = ON\n!~ItemID~ChildID~ChildRev~NewRelation\n"
        "P1~C2~A~ZANO_reference\nP1~C2~Z~ZANO_reference\n");
  ASSERT_EQ(run("-i=cut.txt -m=RELATIONS"), 0) << out << err;
  EXPECT_EQ(read("cut.rep"),
            "!~ItemID~ChildID~ChildRev~NewRelation\nP1~C2~Z~ZANO_reference\n")
      << out;
  std::string errors;
  std::istringstream log(read("cut.log"));
  for (std::string entry; std::getline(log, entry);)
    if (contains(entry, "ERROR (")) errors += entry + "\n";
  EXPECT_TRUE(contains(errors, "] Error finding secondary objects")) << errors;
  EXPECT_FALSE(contains(errors, "RELATION PASTED")) << errors;
}
