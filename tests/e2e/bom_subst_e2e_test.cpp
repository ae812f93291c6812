/* Child substitution as the real program runs it on a fresh store: update
** lines that match an occurrence put another item or revision in its place,
** keeping the occurrence; with BOM SUBST CHILD OPTION SUBST the replacement
** must exist, with REVISE it is made from the child the line shows. Each
** run is read back through a window on the parent. */
#include <gtest/gtest.h>

#include <iterator>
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

const char kItems[] = "!~ItemID~RevID\nP1~A\nC1~A\nC2~A\nC2~B\nC3~A\nC4~A\n";
const char kBomArgs[] = "-m=BOM -bf=parent_child -vt=view";
const char kHeader[] = "!~ItemID~RevID~ChildID~ChildRev~SubstChildID~SubstChildRev\n";

class BomSubst : public UploadRun {
 protected:
  void TearDown() override { ITK_exit_module(TRUE); }

  /* The items and P1's precise structure of C1/A, C2/A and C3/A. */
  void seed() {
    write("items.txt", kItems);
    ASSERT_EQ(run("-i=items.txt"), 0) << out << err;
    write("seed.txt", std::string("SET BOMS PRECISE = ON\n") +
                          "!~ItemID~RevID~ChildID~ChildRev\nP1~A~C1~A\nP1~A~C2~A\nP1~A~C3~A\n");
    ASSERT_EQ(run(std::string("-i=seed.txt ") + kBomArgs), 0) << out << err;
    ASSERT_EQ(read("seed.rep"), "") << out;
  }

  /* Runs the lines as an update of P1 with the substitution option. */
  void update(const std::string &option, const std::string &lines) {
    write("subst.txt",
          "SET BOMS PRECISE = ON\nUPDATE BOMS = ON\n"
          "BOM UPDATE OPTION = UPDATE OCCURRENCES\n"
          "BOM UPDATE ID FIELDS = ChildID\n"
          "BOM SUBST CHILD OPTION = " +
              option + "\n" + kHeader + lines);
    ASSERT_EQ(run(std::string("-i=subst.txt ") + kBomArgs), 0) << out << err;
  }

  /* What P1's lines show, in order, as "item id/revision id". */
  std::string children() {
    tag_t item = NULLTAG, rev = NULLTAG, window = NULLTAG, top = NULLTAG;
    EXPECT_EQ(ITEM_find_item("P1", &item), 0);
    EXPECT_EQ(ITEM_ask_latest_rev(item, &rev), 0);
    EXPECT_EQ(BOM_create_window(&window), 0);
    EXPECT_EQ(BOM_set_window_top_line(window, NULLTAG, rev, NULLTAG, &top), 0);
    int name_attr = 0, count = 0;
    tag_t *lines = nullptr;
    EXPECT_EQ(BOM_line_look_up_attribute("bl_line_name", &name_attr), 0);
    EXPECT_EQ(BOM_line_ask_child_lines(top, &count, &lines), 0);
    std::string text;
    for (int i = 0; i < count; i++) {
      char *name = nullptr;
      EXPECT_EQ(BOM_line_ask_attribute_string(lines[i], name_attr, &name), 0);
      text += std::string(i == 0 ? "" : " ") + (name != nullptr ? name : "");
      MEM_free(name);
    }
    MEM_free(lines);
    EXPECT_EQ(BOM_close_window(window), 0);
    return text;
  }
};

/* One line per way a replacement is taken or refused; the refused lines
** are errors of their lines and land in the repeat file. */
struct SubstCase {
  std::string line, status, error; /* error "" for a line that succeeds */
};

/* Checks the rows, the log and the repeat file of a run of the cases. */
void expect_rows(const std::string &out, const std::string &log, const std::string &repeat,
                 const SubstCase *cases, size_t count) {
  std::string expected_repeat;
  for (size_t i = 0; i < count; i++) {
    EXPECT_TRUE(contains(out, cases[i].status)) << cases[i].status << "\n" << out;
    if (cases[i].error.empty()) continue;
    EXPECT_TRUE(contains(log, cases[i].error)) << cases[i].error << "\n" << log;
    expected_repeat += cases[i].line + "\n";
  }
  EXPECT_EQ(repeat, expected_repeat.empty() ? "" : kHeader + expected_repeat);
}

}  // namespace

TEST_F(BomSubst, SubstTakesAReplacementThatExists) {
  seed();
  const std::string long_id(129, 'L');
  const SubstCase cases[] = {
      {"P1~A~C1~A~C4~", "SUBST ITEM OK (C4)", ""},
      {"P1~A~C2~A~~B", "SUBST REV OK (C2/B)", ""},
      {"P1~A~C3~A~C3~", "SUBST ITEM = CHILD!", "SUBST CHILD ITEM 'C3' already is the child!"},
      {"P1~A~C3~A~~A", "SUBST REV = CHILD REV!", "SUBST CHILD REV 'C3/A' already is the child!"},
      {"P1~A~C3~A~C9~A", "SUBST REV NOT FOUND", "SUBST CHILD REV 'C9/A' does not exist!"},
      {"P1~A~C3~A~" + long_id + "~", "SUBST ITEM NOT FOUND",
       "SUBST CHILD ITEM ID is longer than 128 characters!"},
  };
  std::string lines;
  for (const SubstCase &c : cases) lines += c.line + "\n";
  update("SUBST", lines);
  expect_rows(out, read("subst.log"), read("subst.rep"), cases, std::size(cases));

  read_store();
  EXPECT_EQ(children(), "C4/A C2/B C3/A");
}

TEST_F(BomSubst, ReviseMakesTheReplacementFromTheChild) {
  seed();
  const SubstCase cases[] = {
      {"P1~A~C1~A~~B", "SUBST REV OK (C1/B)", ""},
      {"P1~A~C2~A~C2~B", "SUBST REV EXISTS", "SUBST REV 'C2 / B' already exists!"},
      {"P1~A~C3~A~N1~", "SUBST REV OK (N1/", ""},
  };
  std::string lines;
  for (const SubstCase &c : cases) lines += c.line + "\n";
  update("REVISE", lines);
  expect_rows(out, read("subst.log"), read("subst.rep"), cases, std::size(cases));
  EXPECT_EQ(count_of(out, "CHILD REVISE OK"), 1u) << out;
  EXPECT_EQ(count_of(out, "CHILD SAVEAS OK"), 1u) << out;

  read_store();
  std::string shown = children();
  EXPECT_EQ(shown.substr(0, 13), "C1/B C2/A N1/") << shown;
  tag_t copy = NULLTAG;
  EXPECT_EQ(ITEM_find_item("N1", &copy), 0);
  EXPECT_NE(copy, NULLTAG);
}

/* An option that names neither way keeps every child and warns each line
** that asked for a replacement; no line is an error. */
TEST_F(BomSubst, AnOptionOfNeitherWayKeepsTheChild) {
  seed();
  update("revise", "P1~A~C1~A~C4~\nP1~A~C2~A~~\n");
  EXPECT_EQ(
      count_of(read("subst.log"), "BOM SUBST CHILD OPTION 'revise' is neither SUBST nor REVISE"),
      1u)
      << out;
  EXPECT_EQ(read("subst.rep"), "") << out;
  EXPECT_FALSE(contains(out, "SUBST ITEM OK")) << out;

  read_store();
  EXPECT_EQ(children(), "C1/A C2/A C3/A");
}
