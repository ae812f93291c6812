/* Links and effectivities of occurrences as the real program makes them on
** a fresh store: predecessors among siblings, publish links to another
** assembly, and occurrence effectivities in the unified and the legacy
** style; each run read back from the store. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/admin.h"
#include "velmora/aom.h"
#include "velmora/cfm.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/wsom.h"

using namespace qor_test;

namespace {

const char kItems[] =
    "!~ItemID~RevID\n"
    "P1~A\nP2~A\nP3~A\nT1~A\nC1~A\nC2~A\nC3~A\nTC1~A\n";

const char kBomArgs[] = "-m=BOM -bf=parent_child -vt=view";

const char kUpdate[] =
    "UPDATE BOMS = ON\n"
    "BOM UPDATE OPTION = UPDATE OCCURRENCES\n";

class BomLinks : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* The items, then the structures of the seed file. */
  void seed(const std::string &structures) {
    write("items.txt", kItems);
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("seed.txt", structures);
    ASSERT_EQ(run(std::string("-i=seed.txt ") + kBomArgs), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
  }

  int load(const std::string &name, const std::string &text) {
    write(name, text);
    return run("-i=" + name + " " + kBomArgs);
  }

  /* The tags of a reference list. */
  static std::vector<tag_t> tags_of(tag_t object, const char *property) {
    int count = 0;
    tag_t *tags = nullptr;
    EXPECT_EQ(AOM_ask_value_tags(object, property, &count, &tags), 0);
    std::vector<tag_t> found(tags, tags + count);
    MEM_free(tags);
    return found;
  }

  /* Per occurrence of the item's structure: "child<-predecessor child"
  ** for each predecessor, or the child alone. */
  static std::vector<std::string> predecessors(const char *item_id) {
    std::vector<std::string> found;
    for (tag_t occ : structure_occurrences(item_id, "view")) {
      std::string text = item_id_of(tag_value(occ, "child_item"));
      for (tag_t pred : tags_of(occ, "predecessors"))
        text += "<-" + item_id_of(tag_value(pred, "child_item"));
      found.push_back(text);
    }
    return found;
  }

  /* Per occurrence: "child:" and its effectivities as "id[range]", the
  ** range "units a-b", "units a-" (open), "dates y-m-d..y-m-d" or
  ** "dates y-m-d.." (open), "" without one. */
  static std::vector<std::string> effectivities(const char *item_id) {
    std::vector<std::string> found;
    for (tag_t occ : structure_occurrences(item_id, "view")) {
      std::string text = item_id_of(tag_value(occ, "child_item")) + ":";
      for (tag_t eff : tags_of(occ, "effectivities"))
        text += text_value(eff, "effectivity_id") + "[" + range_of(eff) + "]";
      found.push_back(text);
    }
    return found;
  }

  /* How many effectivities of the store have the id. */
  static int effectivities_with_id(const char *id) {
    tag_t class_id = NULLTAG, enquiry = NULLTAG;
    EXPECT_EQ(POM_class_id_of_class("Effectivity", &class_id), 0);
    std::string value = id;
    char *slot = value.data();
    EXPECT_EQ(POM_create_enquiry_on_string(class_id, attr("effectivity_id"), POM_is_equal_to, &slot,
                                           &enquiry),
              0);
    int count = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(POM_execute_enquiry(enquiry, &count, &found), 0);
    MEM_free(found);
    POM_delete_enquiries(1, &enquiry);
    return count;
  }

  static tag_t attr(const char *name) {
    tag_t attr_id = NULLTAG;
    EXPECT_EQ(POM_attr_id_of_attr(name, "Effectivity", &attr_id), 0);
    return attr_id;
  }

  static std::string range_of(tag_t eff) {
    int kind = 0;
    EXPECT_EQ(AOM_ask_value_int(eff, "range_kind", &kind), 0);
    char **ends = nullptr;
    int n_ends = 0;
    EXPECT_EQ(AOM_ask_value_strings(eff, "open_ends", &n_ends, &ends), 0);
    bool open = n_ends > 0 && ends[0][0] != '\0';
    for (int i = 0; i < n_ends; i++) MEM_free(ends[i]);
    MEM_free(ends);
    if (kind == EFFECTIVITY_range_units) {
      int *units = nullptr;
      logical *nulls = nullptr, *empties = nullptr;
      EXPECT_EQ(POM_ask_attr_ints(eff, attr("unit_values"), 0, 2, &units, &nulls, &empties), 0);
      std::string text =
          "units " + std::to_string(units[0]) + "-" + (open ? "" : std::to_string(units[1]));
      MEM_free(units), MEM_free(nulls), MEM_free(empties);
      return text;
    }
    if (kind == EFFECTIVITY_range_date) {
      date_t *dates = nullptr;
      logical *nulls = nullptr, *empties = nullptr;
      EXPECT_EQ(POM_ask_attr_dates(eff, attr("date_values"), 0, 2, &dates, &nulls, &empties), 0);
      auto day = [](const date_t &d) {
        return std::to_string(d.year) + "-" + std::to_string(d.month + 1) + "-" +
               /* months from 0 */ std::to_string(d.day);
      };
      std::string text = "dates " + day(dates[0]) + ".." + (open ? "" : day(dates[1]));
      MEM_free(dates), MEM_free(nulls), MEM_free(empties);
      return text;
    }
    return "";
  }

  /* Every publish link of the store, as "name|type|source child->target
  ** children|flags". */
  static std::vector<std::string> publish_links() {
    WSOM_search_criteria_t criteria;
    WSOM_clear_search_criteria(&criteria);
    std::snprintf(criteria.class_name, sizeof criteria.class_name, "%s", "PublishLink");
    int count = 0;
    tag_t *links = nullptr;
    EXPECT_EQ(WSOM_search(criteria, &count, &links), 0);
    std::vector<std::string> found;
    for (int i = 0; i < count; i++) {
      std::string text = text_value(links[i], "object_name") + "|" +
                         text_value(links[i], "object_type") + "|" +
                         item_id_of(tag_value(tag_value(links[i], "source"), "child_item")) + "->";
      for (tag_t target : tags_of(links[i], "targets"))
        text += item_id_of(tag_value(target, "child_item")) + " ";
      int flags = -1;
      EXPECT_EQ(AOM_ask_value_int(links[i], "data_flags", &flags), 0);
      found.push_back(text + "|" + std::to_string(flags));
    }
    MEM_free(links);
    return found;
  }
};

using Rows = std::vector<std::string>;

}  // namespace

/* Each line names the sibling that comes before its child; a second run of
** the same file finds the links there and adds none. A predecessor that is
** not a sibling links nothing: its line fails, on each run, and the row
** says why. */
TEST_F(BomLinks, PredecessorsAmongThreeOccurrences) {
  seed("!~ItemID~RevID~ChildID~ChildRev\nP1~A~C1~A\nP1~A~C2~A\nP1~A~C3~A\n");
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~Predecessor\n";
  std::string file = std::string(kUpdate) + header +
                     "P1~A~C2~A~C1\n"
                     "P1~A~C3~A~C2\n"
                     "P1~A~C1~A~C9\n";
  for (int pass = 0; pass < 2; pass++) {
    ASSERT_EQ(load("pred.txt", file), 0) << out << err;
    EXPECT_EQ(read("pred.rep"), header + "P1~A~C1~A~C9\n") << out;
    EXPECT_TRUE(contains(out, "PREDECESSOR 'C9' NOT FOUND")) << out;
    EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;
    EXPECT_FALSE(contains(out, "BOM_line_add_predecessor failed!")) << out;
    read_store();
    EXPECT_EQ(predecessors("P1"), (Rows{"C1", "C2<-C1", "C3<-C2"})) << "pass " << pass;
    ITK_exit_module(TRUE);
  }
}

/* Where occurrences are only added, no child lines are listed to find a
** predecessor among: a line that names one fails before its occurrence is
** added, so that the line can be loaded again in an update mode. */
TEST_F(BomLinks, PredecessorOfAnAddedOccurrenceFailsItsLine) {
  seed("!~ItemID~RevID~ChildID~ChildRev\nP1~A~C1~A\n");
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~Predecessor\n";
  struct Case {
    const char *mode, *parent;
  } cases[] = {{"BOM", "P2"}, {"BOM_ADD", "P1"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    std::string parent = c.parent;
    write("add.txt", header + parent + "~A~C2~A~\n" + parent + "~A~C3~A~C2\n");
    ASSERT_EQ(run(std::string("-i=add.txt -bf=parent_child -vt=view -m=") + c.mode), 0)
        << out << err;
    EXPECT_EQ(read("add.rep"), header + parent + "~A~C3~A~C2\n") << out;
    EXPECT_TRUE(contains(out, "PREDECESSOR 'C2' NOT FOUND")) << out;
    EXPECT_TRUE(
        contains(read("add.log"), "Predecessor 'C2' is not among the parent's listed child lines"))
        << read("add.log");
  }
  read_store();
  EXPECT_EQ(predecessors("P1"), (Rows{"C1", "C2"}));
  EXPECT_EQ(predecessors("P2"), (Rows{"C2"}));
}

/* A publish link from C1's occurrence under P1 to TC1's under T1, made by
** the first run and found again by the second, which adds nothing; a
** missing target assembly and an id too long for it are errors of their
** lines. The second run reports the link as there, and counts nothing. */
TEST_F(BomLinks, PublishLinkCreatedOnceOverTwoRuns) {
  seed("!~ItemID~RevID~ChildID~ChildRev\nP1~A~C1~A\nP1~A~C2~A\nT1~A~TC1~A\n");
  std::string too_long(130, 'T');
  std::string file =
      std::string(kUpdate) +
      "!~ItemID~RevID~ChildID~ChildRev~TargetParentID~TargetParentRev~TargetChildID\n"
      "P1~A~C1~A~T1~A~TC1\n";
  for (int pass = 0; pass < 2; pass++) {
    ASSERT_EQ(load("pl.txt", file), 0) << out << err;
    EXPECT_EQ(read("pl.rep"), "") << out;
    /* the second run finds the link there: not made, not counted again */
    EXPECT_EQ(count_of(out, "PL CREATED"), pass == 0 ? 1u : 0u) << out;
    EXPECT_EQ(count_of(out, "PL EXISTS"), pass == 0 ? 0u : 1u) << out;
    EXPECT_EQ(summary_row(out, "BOM Links", "CREATED"),
              pass == 0 ? "BOM Links CREATED - Successfully: [1], Failed: [0], Errors: [0]" : "")
        << out;
    EXPECT_TRUE(contains(out, "PL:'T1/A->TC1'")) << out;
    read_store();
    EXPECT_EQ(publish_links(), (Rows{"T1->TC1|PublishLink|C1->TC1 |1"})) << "pass " << pass;
    ITK_exit_module(TRUE);
  }

  std::string bad = std::string(kUpdate) +
                    "!~ItemID~RevID~ChildID~ChildRev~TargetParentID~TargetParentRev~TargetChildID\n"
                    "P1~A~C2~A~T9~A~TC1\n"
                    "P1~A~C2~A~" +
                    too_long + "~A~TC1\n";
  ASSERT_EQ(load("bad.txt", bad), 0) << out << err;
  EXPECT_TRUE(contains(out, "PL TARGET PARENT: ITEM NOT FOUND")) << out;
  /* the target counts in the rows of its own, not as the line's item */
  EXPECT_TRUE(contains(out, "BOM Link Parent  ITEM NOT FOUND")) << out;
  EXPECT_FALSE(contains(out, "Items            NOT FOUND")) << out;
  EXPECT_TRUE(contains(read("bad.log"), "Error getting PL Target Parent data for parent 'T9'"))
      << read("bad.log");
  EXPECT_TRUE(contains(read("bad.log"), "TargetParentID or TargetParentRev is too long!"));
  EXPECT_EQ(count_of(read("bad.rep"), "P1~A~C2~A~"), 2u) << read("bad.rep");
  read_store();
  EXPECT_EQ(publish_links().size(), 1u);
}

/* A publish link from an occurrence the line adds: the link waits for the
** occurrence and is stored with it, also where occurrences are otherwise
** made without the shared window. */
TEST_F(BomLinks, PublishLinkFromAnAddedOccurrence) {
  seed("!~ItemID~RevID~ChildID~ChildRev\nT1~A~TC1~A\n");
  const char *options[] = {"", "USE PS CREATE OCC = ON\n"};
  const char *parents[] = {"P1", "P2"};
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(options[i]);
    ASSERT_EQ(load("add.txt", std::string(options[i]) +
                                  "!~ItemID~RevID~ChildID~ChildRev~TargetParentID~TargetParentRev"
                                  "~TargetChildID\n" +
                                  parents[i] + "~A~C1~A~T1~A~TC1\n"),
              0)
        << out << err;
    EXPECT_EQ(read("add.rep"), "") << out;
    EXPECT_TRUE(contains(out, "ADD OCCURRENCE, PL CREATED")) << out;
  }
  read_store();
  EXPECT_EQ(publish_links(),
            (Rows{"T1->TC1|PublishLink|C1->TC1 |1", "T1->TC1|PublishLink|C1->TC1 |1"}));
}

/* With OCC EFF CREATE off a new occurrence can only be given an
** effectivity that is in the store: a line naming one that is not adds no
** occurrence, fails and is repeated; one naming an effectivity that is
** there gets it. */
TEST_F(BomLinks, EffectivityNotThereWhileCreatingIsOffAddsNoOccurrence) {
  seed("!~ItemID~RevID~ChildID~ChildRev\nP1~A~C1~A\n");
  const std::string header =
      "DATE FORMAT = %Y-%m-%d\n!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate\n";
  ASSERT_EQ(load("first.txt", header + "P2~A~C1~A~E1~2024-01-01\n"), 0) << out << err;
  ASSERT_EQ(read("first.rep"), "") << out;
  write("off.txt",
        "OCC EFF CREATE = OFF\n" + header + "P2~A~C2~A~E1~2025-01-01\nP2~A~C3~A~E9~2025-01-01\n");
  ASSERT_EQ(run("-i=off.txt -m=BOM_ADD -bf=parent_child -vt=view"), 0) << out << err;
  EXPECT_TRUE(contains(out, "EFF 'E1' ALREADY EXISTS, EFF ATTACHED")) << out;
  EXPECT_TRUE(contains(out, "EFF 'E9' NOT FOUND (CREATE IS OFF)")) << out;
  EXPECT_TRUE(contains(read("off.log"), "Effectivity ID 'E9' not found and OCC EFF CREATE is off"))
      << read("off.log");
  EXPECT_EQ(read("off.rep"), header.substr(header.find('!')) + "P2~A~C3~A~E9~2025-01-01\n");
  EXPECT_TRUE(contains(out, "Occs             CREATED          - Successfully: [1], \tFailed: [1]"))
      << out;
  read_store();
  EXPECT_EQ(effectivities("P2"), (Rows{"C1:E1[dates 2024-1-1..]", "C2:E1[dates 2024-1-1..]"}));
}

/* In the legacy style, a new effectivity whose range or attach the store
** refuses is deleted again with the line's occurrence: the line is
** repeated, and fed back without the fault it makes the effectivity once,
** with the line's range. */
TEST_F(BomLinks, LegacyEffectivityLeftHalfMadeIsNotKept) {
  seed("!~ItemID~RevID~ChildID~ChildRev\nP1~A~C1~A\n");
  read_store();
  const char *legacy[] = {"legacy"};
  ASSERT_EQ(VELMORA_set_preference("CFMOccEffMode", 1, legacy), 0);
  ITK_exit_module(TRUE);
  const std::string options = "DATE FORMAT = %Y-%m-%d\n";
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate\n";
  const std::string add = " -m=BOM_ADD -bf=parent_child -vt=view";
  struct Case {
    const char *fail_call, *eff_id, *line;
  } cases[] = {
      {"CFM_effectivity_set_date_ranges#1", "L1", "P2~A~C1~A~L1~2024-02-01"},
      {"CFM_occ_set_effectivity#1", "L2", "P2~A~C2~A~L2~2024-03-01"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fail_call);
    write("fault.txt", options + header + c.line + "\n");
    ASSERT_EQ(run("-i=fault.txt" + add,
                  std::string("VELMORA_FAIL_CALL='") + c.fail_call + "'"),
              0)
        << out << err;
    std::string repeat = read("fault.rep");
    EXPECT_EQ(repeat, header + c.line + "\n") << out;
    /* the row reports no effectivity made */
    EXPECT_FALSE(contains(out, std::string("EFF '") + c.eff_id + "' CREATED")) << out;
    read_store();
    EXPECT_EQ(effectivities_with_id(c.eff_id), 0);
    ITK_exit_module(TRUE);
    write("again.txt", options + repeat);
    ASSERT_EQ(run("-i=again.txt" + add), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
  }
  read_store();
  EXPECT_EQ(effectivities("P2"), (Rows{"C1:L1[dates 2024-2-1..]", "C2:L2[dates 2024-3-1..]"}));
}

/* In the unified style, a new effectivity whose range the store refuses
** is detached and deleted again, on a new occurrence and on one that was
** there: the line is repeated, and fed back without the fault it makes the
** effectivity once, with the line's range, instead of finding it without. */
TEST_F(BomLinks, UnifiedEffectivityLeftHalfMadeIsNotKept) {
  seed("!~ItemID~RevID~ChildID~ChildRev\nP1~A~C1~A\n");
  const std::string header = "!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate\n";
  struct Case {
    const char *options, *eff_id, *line;
  } cases[] = {
      {"DATE FORMAT = %Y-%m-%d\n", "U1", "P2~A~C1~A~U1~2024-02-01"},
      {"DATE FORMAT = %Y-%m-%d\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n", "U2",
       "P1~A~C1~A~U2~2024-03-01"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    write("fault.txt", c.options + header + c.line + "\n");
    ASSERT_EQ(run(std::string("-i=fault.txt ") + kBomArgs,
                  "VELMORA_FAIL_CALL='PS_occ_eff_set_dates#1'"),
              0)
        << out << err;
    std::string repeat = read("fault.rep");
    EXPECT_EQ(repeat, header + c.line + "\n") << out;
    EXPECT_TRUE(contains(out, std::string("EFF '") + c.eff_id + "' CREATE FAILED")) << out;
    EXPECT_FALSE(contains(out, std::string("EFF '") + c.eff_id + "' CREATED")) << out;
    EXPECT_TRUE(contains(out, "OCC EFF          CREATED          - Successfully: [0], \tFailed: [1]"))
        << out;
    read_store();
    EXPECT_EQ(effectivities_with_id(c.eff_id), 0);
    ITK_exit_module(TRUE);
    write("again.txt", c.options + repeat);
    ASSERT_EQ(run(std::string("-i=again.txt ") + kBomArgs), 0) << out << err;
    EXPECT_EQ(read("again.rep"), "") << out;
  }
  read_store();
  EXPECT_EQ(effectivities("P2"), (Rows{"C1:U1[dates 2024-2-1..]"}));
  EXPECT_EQ(effectivities("P1"), (Rows{"C1:U2[dates 2024-3-1..]"}));
}

/* A line that adds its child twice (OccQty 2) with a new effectivity makes
** it for the first occurrence and attaches that one to the second: the
** line's own effectivity is not one that already existed, neither in the
** row nor in the summary, and the store holds it once, on both. */
TEST_F(BomLinks, EffectivityTheLineMadeIsNotOneThatExisted) {
  seed("!~ItemID~RevID~ChildID~ChildRev\nP1~A~C1~A\n");
  ASSERT_EQ(load("twice.txt", "DATE FORMAT = %Y-%m-%d\n"
                              "!~ItemID~RevID~ChildID~ChildRev~OccQty~EffID~EffStartDate\n"
                              "P3~A~C2~A~2~E5~2024-01-01\n"),
            0)
      << out << err;
  EXPECT_EQ(read("twice.rep"), "") << out;
  EXPECT_EQ(count_of(out, "EFF 'E5' CREATED, EFF ATTACHED"), 1u) << out;
  EXPECT_FALSE(contains(out, "ALREADY EXISTS")) << out;
  EXPECT_EQ(summary_row(out, "OCC EFF", "CREATED"),
            "OCC EFF CREATED - Successfully: [1], Failed: [0], Errors: [0]")
      << out;
  EXPECT_EQ(summary_row(out, "OCC EFF", "ATTACHED"),
            "OCC EFF ATTACHED - Successfully: [2], Failed: [0]")
      << out;
  EXPECT_EQ(summary_row(out, "OCC EFF", "ALREADY EXISTED"), "") << out;
  read_store();
  EXPECT_EQ(effectivities("P3"), (Rows{"C2:E5[dates 2024-1-1..]", "C2:E5[dates 2024-1-1..]"}));
  int found = 0;
  tag_t *effs = nullptr;
  ASSERT_EQ(CFM_find_effectivities("E5", &found, &effs, nullptr), 0);
  MEM_free(effs);
  EXPECT_EQ(found, 1);
}

/* Effectivities by date and by unit in the unified style (the preference
** unset) and then in the legacy style: new ids are created with the
** line's range, an id that exists is attached as it is, and a lookup that
** fails (an id no effectivity can have) is an error that creates
** nothing. */
TEST_F(BomLinks, OccurrenceEffectivitiesInBothStyles) {
  seed("!~ItemID~RevID~ChildID~ChildRev\nP1~A~C1~A\n");
  const std::string header =
      "DATE FORMAT = %Y-%m-%d\n"
      "!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate~EffEndDate~UnitStart~UnitEnd\n";
  std::string bad_id(129, 'E');
  ASSERT_EQ(load("unified.txt", header +
                                    "P2~A~C1~A~E1~2024-01-01~2024-12-31~~\n"
                                    "P2~A~C2~A~U1~~~5~10\n"
                                    "P2~A~C3~A~E1~2025-01-01~~~\n"
                                    "P2~A~C1~A~" +
                                    bad_id + "~2024-01-01~~~\n"),
            0)
      << out << err;
  EXPECT_EQ(count_of(out, "EFF 'E1' CREATED, EFF ATTACHED"), 1u) << out;
  EXPECT_EQ(count_of(out, "EFF 'U1' CREATED, EFF ATTACHED"), 1u) << out;
  EXPECT_EQ(count_of(out, "EFF 'E1' ALREADY EXISTS, EFF ATTACHED"), 1u) << out;
  EXPECT_TRUE(contains(read("unified.log"), "Failed to look up effectivity ID '" + bad_id + "'!"))
      << read("unified.log");
  EXPECT_EQ(read("unified.rep"),
            "!~ItemID~RevID~ChildID~ChildRev~EffID~EffStartDate~EffEndDate~"
            "UnitStart~UnitEnd\nP2~A~C1~A~" +
                bad_id + "~2024-01-01~~~\n");
  EXPECT_TRUE(contains(out, "OCC EFF          CREATED          - Successfully: [2]")) << out;

  read_store();
  /* E1 keeps the dates of the line that made it */
  /* the line whose effectivity failed keeps no occurrence */
  EXPECT_EQ(effectivities("P2"), (Rows{"C1:E1[dates 2024-1-1..2024-12-31]", "C2:U1[units 5-10]",
                                       "C3:E1[dates 2024-1-1..2024-12-31]"}));
  const char *legacy[] = {"legacy"};
  ASSERT_EQ(VELMORA_set_preference("CFMOccEffMode", 1, legacy), 0);
  ITK_exit_module(TRUE);

  ASSERT_EQ(load("legacy.txt", header +
                                   "P3~A~C1~A~L1~2024-02-01~~~\n"
                                   "P3~A~C2~A~L2~~~3~\n"
                                   "P3~A~C3~A~E1~~~~\n"
                                   "P3~A~C1~A~" +
                                   bad_id + "~~~~\n"),
            0)
      << out << err;
  EXPECT_EQ(count_of(out, "EFF 'L1' CREATED, EFF ATTACHED"), 1u) << out;
  EXPECT_EQ(count_of(out, "EFF 'L2' CREATED, EFF ATTACHED"), 1u) << out;
  EXPECT_EQ(count_of(out, "EFF ATTACHED"), 3u) << out;
  EXPECT_EQ(count_of(read("legacy.rep"), bad_id), 1u) << read("legacy.rep");
  read_store();
  EXPECT_EQ(effectivities("P3"), (Rows{"C1:L1[dates 2024-2-1..]", "C2:L2[units 3-]",
                                       "C3:E1[dates 2024-1-1..2024-12-31]"}));
  ITK_exit_module(TRUE);

  /* a matched occurrence keeps the effectivity it carries; the note names it */
  ASSERT_EQ(load("again.txt", std::string(kUpdate) + header + "P3~A~C2~A~L9~~~~\n"), 0)
      << out << err;
  EXPECT_TRUE(contains(out, "EFF 'L2' ALREADY ATTACHED")) << out;
  EXPECT_FALSE(contains(out, "'L9'")) << out;
  read_store();
  EXPECT_EQ(effectivities("P3")[1], "C2:L2[units 3-]");
}
