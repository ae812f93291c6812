/* Legacy load-if conditions: condition texts parsed into clause lists and
** set on occurrences, read back from the store; conditions that fail set
** nothing. */
#include <gtest/gtest.h>

#include <string>

#include "bom/upload_boms_internal.h"
#include "bom_variants/upload_bom_variants_internal.h"
#include "variants_fixture.h"
#include "velmora/bom.h"

using qor_test::condition_of;
using qor_test::line_error_text;
using qor_test::set_cell;
using qor_test::Variants;

namespace {

/* n copies of a text joined by a separator. */
std::string repeated(const std::string &text, int n, const std::string &separator = "") {
  std::string result;
  for (int i = 0; i < n; i++) result += (i > 0 ? separator : "") + text;
  return result;
}

struct ConditionCase {
  std::string condition;
  std::string expected; /* the condition read back, or "" when nothing is set */
  std::string error;    /* a text the line's errors hold, or "" for none */
  std::string notes;    /* a text the notes column holds, or "" */
};

class Conditions : public Variants {
 protected:
  void SetUp() override {
    Variants::SetUp();
    fld_pos.LVarOptCondition = 7;
  }
  /* Sets the case's condition on a new occurrence and checks what the
  ** occurrence holds, the errors, the notes and the unchanged cell. */
  void check(const ConditionCase &c) {
    SCOPED_TRACE(c.condition);
    tag_t occ = add_child();
    new_line();
    set_cell(7, c.condition);
    int result = QOR_UPL_bom_set_legacy_variant_condition(&parent, &child);
    EXPECT_EQ(gaszFields[7], c.condition) << "the cell is the line's and stays as it was";
    if (c.expected.empty()) {
      EXPECT_NE(result, 0);
      EXPECT_EQ(condition_of(occ), "");
    } else {
      EXPECT_EQ(result, 0) << line_error_text();
      EXPECT_EQ(condition_of(occ), "LOAD IF " + c.expected);
    }
    if (c.error.empty()) {
      EXPECT_EQ(*gpiLineErrorCount, 0) << line_error_text();
    } else {
      EXPECT_NE(line_error_text().find(c.error), std::string::npos) << line_error_text();
    }
    if (!c.notes.empty()) {
      EXPECT_NE(qor_test::column(3).find(c.notes), std::string::npos) << qor_test::column(3);
    }
  }
};

}  // namespace

/* The clause forms, the operators, joins and bracket groups. A bracket
** clause or bare value keeps the blank in front of the next operator at the
** end of its value (read back as a double blank before "&" and "|"); the
** semicolon form is trimmed. */
TEST_F(Conditions, TextsBecomeClauseLists) {
  const ConditionCase cases[] = {
      {"[ASM]Color = red", "[ASM]Color = red", "", ""},
      /* bare values: one clause each, joined as written, one group (over
      ** the whole list here, so without brackets) */
      {"[ASM]Color = red | blue | green",
       "[ASM]Color = red  | [ASM]Color = blue  | [ASM]Color = green", "", ""},
      {"[ENG]Size = 3 & [ASM]Color = red | blue",
       "[ENG]Size = 3  & ([ASM]Color = red  | [ASM]Color = blue)", "", ""},
      /* A & (B | C): one group over the ids 1 and 2 */
      {"[ENG]Size > 3 & ([ASM]Color = red | [ASM]Color = blue)",
       "[ENG]Size > 3  & ([ASM]Color = red  | [ASM]Color = blue)", "", ""},
      /* (A & B) alone spans the whole list: no brackets */
      {"([ASM]Color = red & [ENG]Size = 4)", "[ASM]Color = red  & [ENG]Size = 4", "", ""},
      /* ((A | B) & C): the outer group spans the list, the inner is set */
      {"(([ASM]Color = red | [ASM]Color = blue) & [ENG]Size = 4)",
       "([ASM]Color = red  | [ASM]Color = blue) & [ENG]Size = 4", "", ""},
      /* (A | B) & (C | D): the second group moves up by the entry the
      ** first one added */
      {"([ASM]Color = red | [ASM]Color = blue) & ([ENG]Size = 3 | [ENG]Size = 4)",
       "([ASM]Color = red  | [ASM]Color = blue) & ([ENG]Size = 3  | [ENG]Size = 4)", "", ""},
      /* the semicolon form, trimmed, with and without the revision entry */
      {"ENG;A;Size;>=;3 & ASM;Color;!=; red", "[ENG]Size >= 3 & [ASM]Color != red", "", ""},
      {"ENG;A;Size;<;4;", "[ENG]Size < 4", "", ""},
      /* operators compared exactly; an unknown one compares equal */
      {"[ASM]Color <> red & [ENG]Size == 3 & [ENG]Size <= 4 & [ENG]Size ~ 4",
       "[ASM]Color != red  & [ENG]Size = 3  & [ENG]Size <= 4  & [ENG]Size = 4", "", ""},
      /* the bracket form: a value with blanks, a quoted option name, a
      ** revision after "/" */
      {"[ASM]Color = dark red", "[ASM]Color = dark red", "", ""},
      {"[ASM]\"Paint Finish\" = matt", "[ASM]\"Paint Finish\" = matt", "", ""},
      {"[ENG/A]Size = 3", "[ENG]Size = 3", "", ""},
      /* text after ")" is dropped; two operators act as the second; an
      ** operator at the end adds nothing */
      {"([ASM]Color = red | [ASM]Color = blue) junk & [ENG]Size = 4",
       "([ASM]Color = red  | [ASM]Color = blue) & [ENG]Size = 4", "", ""},
      {"[ASM]Color = red & | [ENG]Size = 4", "[ASM]Color = red  | [ENG]Size = 4", "", ""},
      {"[ASM]Color = red & ", "[ASM]Color = red ", "", ""},
      /* each other item's option is looked up in a window on that item,
      ** also after a clause of the parent's own item */
      {"[ENG]Size = 3 & [OTH]Shape = round", "[ENG]Size = 3  & [OTH]Shape = round", "", ""},
      {"[ENG]Size = 3 & [ASM]Color = red & [OTH]Shape = round",
       "[ENG]Size = 3  & [ASM]Color = red  & [OTH]Shape = round", "", ""},
  };
  for (const ConditionCase &c : cases) check(c);
}

/* A clause or condition that fails is an error of the line and sets no
** condition at all. */
TEST_F(Conditions, FailuresSetNothing) {
  const std::string group_of_151 =
      "[ENG]Size = 3 & ([ASM]Color = v0 | " + repeated("v", 150, " | ") + ")";
  const ConditionCase cases[] = {
      {"[ASM]Color = red)", "", "closes a bracket that was never opened", ""},
      {repeated("(", 50) + "[ASM]Color = red", "",
       "nested deeper than 49 levels or more than 49 bracket groups", ""},
      {repeated("([ASM]Color = red)", 50, " & "), "", "more than 49 bracket groups", ""},
      {group_of_151, "", "holds more than 150 clauses", ""},
      {"red | [ASM]Color = blue", "", "a value with no option and operator before it", ""},
      {"ASM;Color;red", "", "with 3 entries", ""},
      {"ENG;A;Size;=;3;x", "", "with 6 entries", ""},
      {"[ASM]Color=red", "",
       "Ignoring [Item]... loadif clause ([ASM) with 2 parameters: expecting '[ItemID]OptionName "
       "<expr> value'",
       ""},
      {"[NOPE]Color = red", "", "Error finding option item 'NOPE' for clause '[NOPE]Color = red'!",
       "OPTION ITEM NOT FOUND"},
      {"[ENG/B]Size = 3", "", "Error finding option rev 'ENG/B' for clause '[ENG/B]Size = 3'!",
       "OPTION REV NOT FOUND"},
      {"[ASM]Weight = 3", "", "Could not find option 'Weight'.", ""},
      /* the third clause fails: the first two are not set either */
      {"[ASM]Color = red & [ENG]Size = 3 & [ENG]Weight = 1", "", "Could not find option 'Weight'.",
       ""},
      {"[ASM]Color = red & [ENG]Size = 3 & [NOPE]Size = 1", "", "Error finding option item 'NOPE'",
       ""},
      {"[ASM]Color = red & [ENG]Size = 3 & [ENG]Size=1", "", "with 2 parameters", ""},
  };
  for (const ConditionCase &c : cases) check(c);
}

/* The first option not found in the run adds two lines of hint; later
** ones do not. */
TEST_F(Conditions, HintOnceInTheRun) {
  giLegacyOptionHint = 1;
  check(
      {"[ASM]Weight = 3", "", "To create an option for a parent leave ChildID blank and use", ""});
  EXPECT_NE(line_error_text().find("LVarOptName, LVarOptDesc and LVarOptVal to define the option."),
            std::string::npos);
  check({"[ASM]Weight = 3", "", "Could not find option 'Weight'.", ""});
  EXPECT_EQ(line_error_text().find("To create an option"), std::string::npos);
}

/* The condition set through the shared window is stored with the window's
** save, and what an occurrence held is replaced by the next condition. */
TEST_F(Conditions, StoredWithTheWindow) {
  tag_t occ = add_child();
  set_cell(7, "[ASM]Color = red");
  ASSERT_EQ(QOR_UPL_bom_set_legacy_variant_condition(&parent, &child), 0);
  set_cell(7, "[ENG]Size = 4");
  ASSERT_EQ(QOR_UPL_bom_set_legacy_variant_condition(&parent, &child), 0);
  ASSERT_EQ(BOM_save_window(gBomState.sgtBOMWindow), 0);
  qor_upl_bom_close_window();
  ASSERT_EQ(POM_unload_instances(1, &occ), 0);
  EXPECT_EQ(condition_of(occ), "LOAD IF [ENG]Size = 4");
}
