/* BOM line properties as the real program writes them on a fresh store:
** "BL:" columns on the line of the occurrence in the parent's structure,
** "BLCTXT:" columns on the same occurrence seen from a higher assembly,
** each read back through BOM windows; and the columns that cannot be
** written, each an error row and a repeat line. */
#include <gtest/gtest.h>

#include <string>

#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/bom.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/mem.h"

using namespace qor_test;

namespace {

const char kItems[] = "!~ItemID~RevID\nTOP~A\nOTHER~A\nSUB~A\nC1~A\nC2~A\n";
const char kBomArgs[] = "-m=BOM -bf=parent_child -vt=view";
const char kBomAddArgs[] = "-m=BOM_ADD -bf=parent_child -vt=view";

class BomLineProps : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* The items, TOP's structure of one SUB and OTHER's of one C2. */
  void seed() {
    write("items.txt", kItems);
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("top.txt", "!~ItemID~RevID~ChildID~ChildRev\nTOP~A~SUB~A\nOTHER~A~C2~A\n");
    ASSERT_EQ(run(std::string("-i=top.txt ") + kBomArgs), 0) << out << err;
    ASSERT_EQ(read("top.rep"), "") << out;
  }

  /* The attribute of every line below the top line of a window on the
  ** item's revision A, depth first, as "item id=value". */
  std::string lines_of(const char *top_id, const char *attribute) {
    tag_t item = NULLTAG, rev = NULLTAG, window = NULLTAG, top = NULLTAG;
    EXPECT_EQ(ITEM_find_item(top_id, &item), 0);
    EXPECT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
    EXPECT_EQ(BOM_create_window(&window), 0);
    EXPECT_EQ(BOM_set_window_top_line(window, NULLTAG, rev, NULLTAG, &top), 0);
    int attr = 0, id_attr = 0;
    EXPECT_EQ(BOM_line_look_up_attribute(attribute, &attr), 0);
    EXPECT_EQ(BOM_line_look_up_attribute("bl_item_item_id", &id_attr), 0);
    std::string text;
    append_lines(top, attr, id_attr, &text);
    EXPECT_EQ(BOM_close_window(window), 0);
    return text;
  }

  /* On the seed, with the options: one line gives C1 under SUB a note of
  ** its own and one seen only from TOP, and the store holds both. */
  void own_and_context_note_set(const std::string &options) {
    seed();
    write("props.txt", options +
                           "!~ItemID~RevID~ChildID~ChildRev~BL:bl_occ_note~ContextItemID"
                           "~ContextItemRevID~BLCTXT:bl_occ_note\n"
                           "SUB~A~C1~A~own note~TOP~A~seen from top\n");
    ASSERT_EQ(run(std::string("-i=props.txt ") + kBomArgs), 0) << out << err;
    EXPECT_EQ(read("props.rep"), "") << out;
    EXPECT_TRUE(contains(out, "BLCTXT PROPS SET")) << out;
    EXPECT_TRUE(contains(out, "CTXT PARENT [TOP/A]")) << out;
    EXPECT_TRUE(contains(out, "Finished Successfully.")) << out;

    read_store();
    EXPECT_EQ(lines_of("SUB", "bl_occ_note"), "C1=own note");
    EXPECT_EQ(lines_of("TOP", "bl_occ_note"), "SUB= C1=seen from top");
  }

  void append_lines(tag_t line, int attr, int id_attr, std::string *text) {
    int count = 0;
    tag_t *children = nullptr;
    EXPECT_EQ(BOM_line_ask_child_lines(line, &count, &children), 0);
    for (int i = 0; i < count; i++) {
      char *id = nullptr, *value = nullptr;
      EXPECT_EQ(BOM_line_ask_attribute_string(children[i], id_attr, &id), 0);
      EXPECT_EQ(BOM_line_ask_attribute_string(children[i], attr, &value), 0);
      *text += std::string(text->empty() ? "" : " ") + (id ? id : "") + "=" + (value ? value : "");
      MEM_free(id);
      MEM_free(value);
      append_lines(children[i], attr, id_attr, text);
    }
    MEM_free(children);
  }
};

}  // namespace

/* One line with a BL and a BLCTXT column: the BL value is the occurrence's
** own, seen in every window; the BLCTXT value is seen only through a window
** on the context assembly. */
TEST_F(BomLineProps, LineAndContextPropertiesOnOneLine) { own_and_context_note_set(""); }

/* Where occurrences are made without the shared window (USE PS CREATE
** OCC), a line whose columns work on its BOM line still gets that line:
** the window is opened for it, and both values are set as above. */
TEST_F(BomLineProps, LinePropertiesWhereOccurrencesAreMadeWithoutAWindow) {
  own_and_context_note_set("USE PS CREATE OCC = ON\n");
}

/* Columns that cannot be written: a derived attribute refuses the write,
** an unknown attribute name, a context without a structure, an occurrence
** that the context does not hold, and context ids longer than the record
** holds (refused, never cut). Each line gets its error and its repeat
** line; the context value is never set on a failed line. */
TEST_F(BomLineProps, ColumnsThatCannotBeWrittenAreErrorsOfTheirLines) {
  seed();
  const std::string long_id = "TOP" + std::string(126, 'T'), long_rev(129, 'A');
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~BL:bl_item~BL:seq~ContextItemID~ContextItemRevID"
      "~BLCTXT:bl_occ_note\n";
  struct Case {
    std::string line, error;
  } cases[] = {
      {"SUB~A~C1~A~C2~~~~", "Error setting property 'bl_item' = 'C2'!"},
      {"SUB~A~C1~A~~10~~~", "Error setting property 'seq' = '10'!"},
      {"SUB~A~C1~A~~~C2~A~x", "No BVR found for In Context Parent 'C2 / A'"},
      {"SUB~A~C1~A~~~" + long_id + "~A~x", "ContextItemID or ContextItemRevID is too long!"},
      {"SUB~A~C1~A~~~TOP~" + long_rev + "~x", "ContextItemID or ContextItemRevID is too long!"},
      {"SUB~A~C2~A~~~OTHER~A~x", "Could not find occ for 'C2 / A' in Context Parent 'OTHER / A'"},
  };
  std::string file = header, repeat = header;
  for (const Case &c : cases) {
    file += c.line + "\n";
    repeat += c.line + "\n";
  }
  write("bad.txt", file);
  ASSERT_EQ(run(std::string("-i=bad.txt ") + kBomArgs), 0) << out << err;
  EXPECT_EQ(read("bad.rep"), repeat) << out;
  std::string log = read("bad.log");
  for (const Case &c : cases) EXPECT_TRUE(contains(log, c.error)) << c.error << "\n" << log;
  EXPECT_FALSE(contains(out, "BLCTXT PROPS SET")) << out;
  EXPECT_FALSE(contains(out, "Finished Successfully.")) << out;

  read_store();
  /* no failed line keeps the occurrence it added */
  EXPECT_EQ(lines_of("TOP", "bl_occ_note"), "SUB=");
}

/* A context value the store refuses fails the line: the occurrence's row
** reads the failed step's word alone, the occurrence (and the view revision
** the line made for it) is taken away again in a row of its own, and it is
** counted as not created. */
TEST_F(BomLineProps, AFailedContextValueShowsItsStepAndTheRemoval) {
  seed();
  const std::string header =
      "!~ItemID~RevID~ChildID~ChildRev~ContextItemID~ContextItemRevID~BLCTXT:bl_quantity\n";
  const std::string line = "SUB~A~C1~A~TOP~A~abc";
  write("ctx.txt", header + line + "\n");
  ASSERT_EQ(run(std::string("-i=ctx.txt ") + kBomAddArgs), 0) << out << err;
  EXPECT_EQ(read("ctx.rep"), header + line + "\n") << out;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_EQ(rows.size(), 4u) << out;
  EXPECT_EQ(rows[1].rfind("ItemRevision C1 / A BLCTXT PROPS Failed - CTXT PARENT [TOP/A]", 0), 0u)
      << out;
  EXPECT_EQ(rows[2], "C1 OCCURRENCE REMOVED -") << out;
  EXPECT_EQ(rows[3], "SUB / A BVR REMOVED -") << out;
  EXPECT_EQ(summary_row(out, "Occs", "CREATED"),
            "Occs CREATED - Successfully: [0], Failed: [1], Errors: [0]")
      << out;
  read_store();
  EXPECT_EQ(lines_of("TOP", "bl_quantity"), "SUB=");
}
