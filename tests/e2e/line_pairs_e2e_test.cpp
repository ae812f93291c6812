/* Every data line starts from the run's settings: for each pair of lines
** (A, B) of a mode, B run after A on a store gives the same rows, the same
** place in the repeat file and the same stored values as B run alone on a
** copy of that store. A line group that the program shows as carried over
** ("SAME PARENT" and the group's parent rows) is left out of the rows
** compared. Each pair also checks B's stored values against what the line
** asks for, so that a pair where B is wrong both ways fails too. */
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/admin.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/grm.h"
#include "velmora/idfr.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/pom.h"

using namespace qor_test;

namespace {

const char kBom[] = "-m=BOM -bf=parent_child";
const char kBomAdd[] = "-m=BOM_ADD -bf=parent_child";
const char kCreate[] = "CREATE ITEMS = ON\nCREATE REVS = ON\n";
const char kChange[] =
    "CREATE ITEMS = ON\nCREATE REVS = ON\nEC TYPE = StdChange\nCREATE EC ITEMS = ON\n";

/* The rows of the last data line of a run: its result rows and the lines
** printed among them, without line and row numbers and with the run-wide
** error and warning numbers left out, blanks collapsed; rows holding
** carry_over (when given) are left out. */
std::vector<std::string> last_line_rows(const std::string &out, const char *carry_over) {
  std::vector<std::vector<std::string>> groups;
  std::istringstream lines(out);
  std::string line;
  bool in_table = false;
  static const std::regex numbers(R"(^\(\d+\)|\[\d+\]|\((Errno|Warning) \d+\))");
  while (std::getline(lines, line)) {
    if (line.rfind("Line  Action", 0) == 0) {
      in_table = true;
      std::getline(lines, line);
      continue;
    }
    if (!in_table) continue;
    if (line.find("] total lines read") != std::string::npos) break;
    if (line.rfind("(", 0) == 0 || groups.empty()) groups.emplace_back();
    std::string cut = std::regex_replace(line, numbers, "$1");
    std::istringstream words(cut);
    std::string row, word;
    while (words >> word) row += (row.empty() ? "" : " ") + word;
    if (row.empty() || (carry_over != nullptr && contains(row, carry_over))) continue;
    groups.back().push_back(row);
  }
  return groups.empty() ? std::vector<std::string>() : groups.back();
}

/* The release statuses of an object as the platform shows them. */
std::string statuses(tag_t object) {
  return object == NULLTAG ? "<none>" : shown_value(object, "release_status_list");
}

/* The item's revision of the id; NULLTAG when there is none. */
tag_t rev_of(const char *item_id, const char *rev_id) {
  tag_t item = item_of_id(item_id);
  if (item == NULLTAG) return NULLTAG;
  int n = 0;
  tag_t *revs = nullptr;
  EXPECT_EQ(ITEM_list_all_revs(item, &n, &revs), 0);
  tag_t found = NULLTAG;
  for (int i = 0; i < n; i++)
    if (rev_id_of(revs[i]) == rev_id) found = revs[i];
  MEM_free(revs);
  return found;
}

/* "id/rev=statuses" for each revision, joined by blanks. */
std::string rev_statuses(const std::vector<std::pair<const char *, const char *>> &revs) {
  std::string text;
  for (const auto &r : revs)
    text += std::string(text.empty() ? "" : " ") + r.first + "/" + r.second + "=" +
            statuses(rev_of(r.first, r.second));
  return text;
}

/* Attributes of the child line of the item below the top line of a window
** on the parent's revision A, joined by "|"; "<no line>" without one. The
** name "own" stands for the free properties the line's occurrence keeps
** itself, as "names=values", whatever a context shows. */
std::string child_line_values(const char *parent, const char *child,
                              const std::vector<const char *> &attrs) {
  tag_t window = NULLTAG, top = NULLTAG;
  EXPECT_EQ(BOM_create_window(&window), 0);
  EXPECT_EQ(BOM_set_window_top_line(window, NULLTAG, rev_of(parent, "A"), NULLTAG, &top), 0);
  int n = 0, id_attr = 0;
  tag_t *lines = nullptr;
  EXPECT_EQ(BOM_line_look_up_attribute("bl_item_item_id", &id_attr), 0);
  EXPECT_EQ(BOM_line_ask_child_lines(top, &n, &lines), 0);
  std::string text = "<no line>";
  for (int i = 0; i < n; i++) {
    char *id = nullptr;
    EXPECT_EQ(BOM_line_ask_attribute_string(lines[i], id_attr, &id), 0);
    bool wanted = id != nullptr && std::string(id) == child;
    MEM_free(id);
    if (!wanted) continue;
    text.clear();
    for (const char *name : attrs) {
      if (std::string(name) == "own") {
        int occ_attr = 0;
        tag_t occurrence = NULLTAG;
        EXPECT_EQ(BOM_line_look_up_attribute("bl_occurrence", &occ_attr), 0);
        EXPECT_EQ(BOM_line_ask_attribute_tag(lines[i], occ_attr, &occurrence), 0);
        text += std::string(text.empty() ? "" : "|") + shown_value(occurrence, "prop_names") + "=" +
                shown_value(occurrence, "prop_values");
        continue;
      }
      int attr = 0;
      char *value = nullptr;
      EXPECT_EQ(BOM_line_look_up_attribute(name, &attr), 0) << name;
      EXPECT_EQ(BOM_line_ask_attribute_string(lines[i], attr, &value), 0) << name;
      text += std::string(text.empty() ? "" : "|") + (value != nullptr ? value : "");
      MEM_free(value);
    }
  }
  MEM_free(lines);
  EXPECT_EQ(BOM_close_window(window), 0);
  return text;
}

/* The relation of the type between the two objects, as "class:approver"
** ("class" alone for a class without approver); "<none>" without one. */
std::string relation_seen(tag_t primary, tag_t secondary, const char *type_name) {
  tag_t type = NULLTAG, relation = NULLTAG;
  EXPECT_EQ(GRM_find_relation_type(type_name, &type), 0);
  EXPECT_EQ(GRM_find_relation(primary, secondary, type, &relation), 0);
  if (relation == NULLTAG) return "<none>";
  std::string text = class_name_of(relation);
  if (text == "Approval") text += ":" + text_value(relation, "approver");
  return text;
}

/* The ids of the objects below a primary over a relation type. */
std::string related_ids(tag_t primary, const char *type_name) {
  if (primary == NULLTAG) return "<no primary>";
  std::string text;
  for (tag_t object : related_objects(primary, type_name)) {
    tag_t item = NULLTAG;
    EXPECT_EQ(ITEM_ask_item_of_rev(object, &item), 0);
    text += std::string(text.empty() ? "" : " ") + item_id_of(item) + "/" + rev_id_of(object);
  }
  return text;
}

/* Alternate identifiers of the id on an item, each as "id:owner". */
std::string alternate_ids(const char *item_id, const char *id) {
  tag_t item = item_of_id(item_id);
  if (item == NULLTAG) return "<no item>";
  int n = 0;
  tag_t *altids = nullptr;
  EXPECT_EQ(IDFR_idfbl_find_altids(item, id, NULLTAG, &n, &altids), 0);
  std::string text;
  for (int i = 0; i < n; i++) {
    text += std::string(text.empty() ? "" : " ") + id + ":" + shown_value(altids[i], "owning_user");
  }
  MEM_free(altids);
  return text;
}

class LinePairs : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

 public:
  /* Items and revisions made in the items mode. */
  void items(const std::string &lines) {
    write("items.txt", std::string(kCreate) + "!~ItemID~RevID\n" + lines);
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    ASSERT_EQ(read("items.rep"), "") << out;
  }
  void schema(const std::string &text) {
    ASSERT_EQ(VELMORA_open_store(store.path.c_str()), 0);
    ASSERT_EQ(VELMORA_load_schema_text(text.c_str()), 0);
    VELMORA_close_store();
  }
};

/* One pair: the store made ready, the mode's arguments, the options and
** header, the two lines, the rows a Part carries over to B (null: none),
** whether B's rows can be the same both ways (not when A made what B
** finds), B's stored values as read back and what they must be. */
struct LinePair {
  const char *name;
  std::function<void(LinePairs *)> setup;
  const char *args, *head, *line_a, *line_b, *carry_over;
  bool same_rows;
  std::function<std::string()> probe;
  const char *expected;
};

}  // namespace

TEST_F(LinePairs, LineBAfterLineAAsLineBAlone) {
  const std::string too_long_status(40, 'S');
  const std::string too_long_absocc(140, 'Z');
  const std::string status_head = std::string(kChange) +
                                  "!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev~Status\n";
  const std::string absocc_head =
      std::string(kCreate) + "!~ItemID~RevID~ChildID~ChildRev~Qty~AbsOccID~BL:bl_occ_note\n";
  const std::string seq_head =
      std::string(kCreate) + "!~ItemID~RevID~ChildID~ChildRev~Qty~AbsOccID~BL:bl_sequence_no\n";
  const std::string relation_head =
      "RELATION ORVEN OVERRIDE = ON\n!~ItemID~ChildID~RelationName~Approval:approver\n";
  const std::string long_status_line = "SP~A~SC1~A~ECS1~A~" + too_long_status;
  const std::string long_absocc_line = "LW~A~M1~A~1~" + too_long_absocc + "~";
  auto none = [](LinePairs *) {};
  auto relation_items = [](LinePairs *t) {
    t->schema(
        "class Approval ZanoRelation\n"
        "attr Approval approver string max=32\n"
        "object BusinessType | name=Approval | kind=relation | storage_class=Approval\n");
    t->items("P1~A\nC1~A\nC2~A\n");
  };
  auto two_revs = [](LinePairs *t) { t->items("P1~A\nP1~B\nP2~A\nC1~A\nC1~B\n"); };
  auto contexts = [](LinePairs *t) { t->schema("object IdContext | name=ERP\n"); };
  const std::string ids_head = std::string(kCreate) +
                               "ALTERNATE ID CONTEXT = ERP\n"
                               "!~ItemID~RevID~AlternateID~AlternateRevID\n";
  /* a copy made and taken back again; the item it copies stays as it was */
  const std::string copy_head =
      std::string(kCreate) + "UPDATE ITEMS = ON\n" +
      "!~ItemID~RevID~NewItemID~NewRevID~Name~Dataset:object_desc\n";
  const std::string revise_head = std::string(kCreate) + "UPDATE ITEMS = ON\n" +
                                  "!~ItemID~RevID~NewRevID~Name~Dataset:object_desc\n";
  auto copied_item = [](LinePairs *t) { t->items("B-1~A\n"); };
  /* the name of B-1, its revisions B and C, and a copy C-1 */
  auto copy_seen = [] {
    std::string seen = text_value(item_of_id("B-1"), "object_name");
    for (const char *r : {"B", "C"})
      if (rev_of("B-1", r) != NULLTAG) seen += std::string(" B-1/") + r;
    return seen + (item_of_id("C-1") != NULLTAG ? " C-1" : "");
  };
  const std::string owner_head = std::string(kCreate) +
                                 "ALTERNATE ID CONTEXT = ERP\nUPDATE IDENTIFIERS = ON\n"
                                 "!~ItemID~RevID~AlternateID~AlternateRevID~AltIDOwner\n";

  const LinePair pairs[] = {
      /* the items a BOM line makes get no release status but its own
      ** change's: a change on line A never releases line B's items */
      {"status of an earlier change", none, kBom, status_head.c_str(), "SP~A~SC1~A~ECS1~A~StatOne",
       "SP~A~SC2~A~ECS2~A~StatTwo", "SP / A", true,
       [] { return rev_statuses({{"SC2", "A"}, {"ECS2", "A"}}); }, "SC2/A= ECS2/A=StatTwo"},
      /* a line without a change has no revision to release: it is refused
      ** whole, and its child is not made */
      {"status of a change, line without one", none, kBom, status_head.c_str(),
       "SP~A~SC2~A~ECS2~A~StatTwo", "SP~A~SC3~A~~~StatThree", "SP / A", true,
       [] { return rev_statuses({{"SC3", "A"}}); }, "SC3/A=<none>"},
      {"status of a change, empty status", none, kBom, status_head.c_str(),
       "SP~A~SC2~A~ECS2~A~StatTwo", "SQ~A~SC4~A~ECS4~A~", nullptr, true,
       [] { return rev_statuses({{"SQ", "A"}, {"SC4", "A"}, {"ECS4", "A"}}); },
       "SQ/A= SC4/A= ECS4/A="},
      {"refused status name", none, kBom, status_head.c_str(), long_status_line.c_str(),
       "SP~A~SC2~A~ECS2~A~Approved", "SP / A", true,
       [] { return rev_statuses({{"SC2", "A"}, {"ECS2", "A"}}); }, "SC2/A= ECS2/A=Approved"},
      {"release status option", none, kBom,
       "CREATE ITEMS = ON\nCREATE REVS = ON\nEC TYPE = StdChange\nCREATE EC ITEMS = ON\n"
       "RELEASE STATUS = RelOpt\n!~ItemID~RevID~ChildID~ChildRev~ECID~ECRev\n",
       "SP~A~SC1~A~ECS1~A", "SP~A~SC2~A~~", "SP / A", true,
       [] { return rev_statuses({{"SC2", "A"}}); }, "SC2/A="},
      /* an absolute occurrence id leaves the shared window editing the
      ** occurrences themselves */
      {"absolute occurrence id, note", none, kBom, absocc_head.c_str(), "N~A~Y2~A~2~ABS-2~note-two",
       "N~A~Y3~A~3~~note-three", "N / A", true,
       [] { return child_line_values("N", "Y3", {"own", "bl_abs_occ_id"}); },
       "bl_occ_note=note-three|"},
      {"absolute occurrence id, sequence", none, kBom, seq_head.c_str(), "N~A~Y2~A~2~ABS-2~20",
       "N~A~Y3~A~3~~30", "N / A", true,
       [] { return child_line_values("N", "Y3", {"bl_sequence_no"}); }, "30"},
      /* a save the store refuses fails only its own line */
      {"refused window save", none, kBom, absocc_head.c_str(), long_absocc_line.c_str(),
       "LW~A~M2~A~2~ID2~ok", "LW / A", true,
       [] { return child_line_values("LW", "M2", {"bl_occ_note", "bl_abs_occ_id"}); },
       "ok|ID2"},
      {"refused window save, plain line", none, kBom, absocc_head.c_str(),
       long_absocc_line.c_str(), "LW~A~M3~A~3~~fine", "LW / A", true,
       [] { return child_line_values("LW", "M3", {"bl_occ_note"}); }, "fine"},
      /* each relation in the class of its own type */
      {"relation class after another type", relation_items, "-m=RELATIONS", relation_head.c_str(),
       "P1~C1~ZANO_specification~", "P1~C2~Approval~erin", "Item P1 ", true,
       [] {
         return relation_seen(item_of_id("P1"), item_of_id("C2"), "Approval");
       },
       "Approval:erin"},
      {"relation class of the type before", relation_items, "-m=RELATIONS", relation_head.c_str(),
       "P1~C1~Approval~dave", "P1~C2~ZANO_reference~", "Item P1 ", true,
       [] {
         std::string seen = relation_seen(item_of_id("P1"), item_of_id("C2"), "ZANO_reference");
         return seen == "<none>" || contains(seen, "Approval") ? seen : "a relation class";
       },
       "a relation class"},
      /* the finder looks a line's revision up unless item and revision
      ** are both the last line's */
      {"finder, parent revision", two_revs, "-m=RELATIONS", "!~ItemID~RevID~ChildID~ChildRev\n",
       "P1~Z~C1~A", "P1~B~C1~A", nullptr, true,
       [] { return related_ids(rev_of("P1", "B"), "ZANO_specification"); }, "C1/A"},
      {"finder, child revision", two_revs, "-m=RELATIONS", "!~ItemID~RevID~ChildID~ChildRev\n",
       "P1~A~C1~Z", "P2~A~C1~B", nullptr, true,
       [] { return related_ids(rev_of("P2", "A"), "ZANO_specification"); }, "C1/B"},
      /* a line that failed takes its occurrence back: the next line of
      ** the same child looks it up as it would alone */
      {"child of a failed line", [](LinePairs *t) { t->items("FP~A\nFC~A\n"); }, kBomAdd,
       "!~ItemID~RevID~ChildID~ChildRev~Alternates\n", "FP~A~FC~A~NOPE", "FP~A~FC~A~", "FP / A",
       true, [] { return child_line_values("FP", "FC", {"bl_item_item_id"}); }, "FC"},
      /* a line whose copy went back leaves what it copied as it was: the
      ** next line of the same item and revision finds it as it would alone */
      {"item of a copy taken back", copied_item, "-m=ITEMS", copy_head.c_str(),
       "B-1~A~C-1~A~Copy~d", "B-1~A~B-1~B~Copy~", nullptr, true, copy_seen, "Copy B-1/B"},
      {"item of a copy taken back, failing again", copied_item, "-m=ITEMS", copy_head.c_str(),
       "B-1~A~C-1~A~Copy~d", "B-1~A~B-1~B~Copy~d", nullptr, true, copy_seen, "B-1"},
      {"revision of a copy taken back", copied_item, "-m=ITEMS", revise_head.c_str(),
       "B-1~A~B~Copy~d", "B-1~A~C~Copy~", nullptr, true, copy_seen, "Copy B-1/C"},
      /* the last identifier is the same only for the same line */
      {"identifier on another item", contexts, "-m=IDENTIFIERS", ids_head.c_str(),
       "P1~A~SAME-1~01", "P2~A~SAME-1~01", nullptr, true,
       [] { return alternate_ids("P2", "SAME-1"); }, "SAME-1:admin"},
      {"identifier with another owner", contexts, "-m=IDENTIFIERS", owner_head.c_str(),
       "I-1~A~X-1~01~nobody", "I-1~A~X-1~01~alice", nullptr, false,
       [] { return alternate_ids("I-1", "X-1"); }, "X-1:alice"},
  };

  for (const LinePair &p : pairs) {
    SCOPED_TRACE(p.name);
    TempDir case_dir;
    store = make_e2e_store(case_dir);
    const E2eStore pair_store = store;
    /* the runs write their files in the case's folder */
    std::swap(dir.path, case_dir.path);
    p.setup(this);
    E2eStore alone_store = pair_store;
    alone_store.path = dir.file("alone.db");
    for (const char *suffix : {"", "-wal"}) { /* a write-ahead log left behind holds data too */
      if (file_exists(pair_store.path + suffix))
        write_file(alone_store.path + suffix, read_file(pair_store.path + suffix));
    }

    write("pair.txt", std::string(p.head) + p.line_a + "\n" + p.line_b + "\n");
    ASSERT_EQ(run("-i=pair.txt " + std::string(p.args)), 0) << out << err;
    const std::string pair_out = out, pair_rep = read("pair.rep");
    store = alone_store;
    write("alone.txt", std::string(p.head) + p.line_b + "\n");
    ASSERT_EQ(run("-i=alone.txt " + std::string(p.args)), 0) << out << err;
    const std::string alone_out = out, alone_rep = read("alone.rep");

    if (p.same_rows) {
      EXPECT_EQ(last_line_rows(pair_out, p.carry_over), last_line_rows(alone_out, p.carry_over))
          << "after A:\n" << pair_out << "\nalone:\n" << alone_out;
    }
    const std::string b_line = std::string(p.line_b) + "\n";
    bool repeated_alone = alone_rep.size() >= b_line.size() &&
                          alone_rep.compare(alone_rep.size() - b_line.size(), b_line.size(), b_line) == 0;
    EXPECT_EQ(contains(pair_rep, "\n" + b_line), repeated_alone)
        << "after A:\n" << pair_out << pair_rep << "\nalone:\n" << alone_out << alone_rep;

    store = pair_store;
    read_store();
    const std::string pair_seen = p.probe();
    ITK_exit_module(TRUE);
    store = alone_store;
    read_store();
    const std::string alone_seen = p.probe();
    ITK_exit_module(TRUE);
    EXPECT_EQ(pair_seen, p.expected) << pair_out;
    EXPECT_EQ(alone_seen, p.expected) << alone_out;
    std::swap(dir.path, case_dir.path);
  }
}
