/* Occurrences added through the shared window, their data from the data
** line (quantity, type, sequence number, notes), substitutes, and the BOM
** line values that matching compares, on a fresh store. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "boms_fixture.h"
#include "output_log.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "store_fixture.h"
#include "upload_boms.h"

using qor_test::Boms;
using qor_test::column;

namespace {

void cell(int position, const char *text) {
  std::snprintf(gaszFields[position], sizeof gaszFields[position], "%s", text);
}

/* The error messages of the current line, one a line. */
std::string line_errors() {
  std::string text;
  for (int i = 0; i < *gpiLineErrorCount && i < QOR_UPL_MAX_MESSAGES; i++)
    text += gpaszErrorMessages[i] + std::string("\n");
  return text;
}

double qty_of(tag_t occ) {
  double qty = 0;
  EXPECT_EQ(AOM_ask_value_double(occ, "qty", &qty), 0);
  return qty;
}

bool as_required(tag_t occ) {
  logical flag = FALSE;
  EXPECT_EQ(AOM_ask_value_logical(occ, "qty_as_required", &flag), 0);
  return flag != 0;
}

/* An assembly with a shared window open on it and children to add. */
class Occurrences : public Boms {
 protected:
  QOR_UPL_item_data_t child;

  void SetUp() override {
    Boms::SetUp();
    assembly();
    child = item("C1");
    open_window();
  }
  void TearDown() override {
    qor_upl_bom_close_window();
    std::memset(&fld_pos, 0, sizeof fld_pos);
    giOccNotesAttCount = 0;
    for (auto &field : gaszFields) field[0] = '\0';
    Boms::TearDown();
  }
  void open_window() {
    ASSERT_EQ(qor_upl_bom_create_window_main(&parent), 0);
    new_line();
  }
  /* Makes the parent's structure precise and opens the window anew. */
  void make_precise() {
    qor_upl_bom_close_window();
    ASSERT_EQ(AOM_refresh(parent.BvrTag, TRUE), 0);
    ASSERT_EQ(PS_set_bvr_precise(parent.BvrTag), 0);
    ASSERT_EQ(AOM_save(parent.BvrTag), 0);
    ASSERT_EQ(AOM_refresh(parent.BvrTag, FALSE), 0);
    parent.BvrIsPrecise = TRUE;
    open_window();
  }
  /* Adds the child and gives its occurrence. */
  tag_t add(QOR_UPL_item_data_t *pidChild) {
    tag_t occ = NULLTAG;
    EXPECT_EQ(create_occurrence_with_bom_window(&parent, pidChild, &occ), 0);
    EXPECT_NE(occ, NULLTAG);
    return occ;
  }
};

}  // namespace

/* The added line's occurrence is the parent's at once and names the child
** item in an imprecise structure; a failed add is the line's error and
** leaves the child record alone. */
TEST_F(Occurrences, ChildAddedThroughTheWindow) {
  tag_t occ = add(&child);
  EXPECT_EQ(child.tOccTag, occ);
  EXPECT_NE(child.tBomLineOccTag, NULLTAG);
  int n = 0;
  tag_t *occs = nullptr;
  ASSERT_EQ(PS_list_occurrences_of_bvr(parent.BvrTag, &n, &occs), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(occs[0], occ);
  MEM_free(occs);
  EXPECT_EQ(qor_test::tag_value(occ, "child_item"), child.ItemTag);
  EXPECT_EQ(qor_test::tag_value(occ, "child_rev"), NULLTAG);

  QOR_UPL_item_data_t nothing;
  init_item_data(&nothing);
  tag_t none = 42;
  EXPECT_NE(create_occurrence_with_bom_window(&parent, &nothing, &none), 0);
  EXPECT_EQ(none, NULLTAG);
  EXPECT_EQ(nothing.tBomLineOccTag, NULLTAG);
  EXPECT_NE(line_errors().find("BOM_line_add failed!"), std::string::npos) << line_errors();
}

/* A parent whose BOM view revision is precise gets the child revision,
** whatever SET BOMS PRECISE says. */
TEST_F(Occurrences, PreciseParentGetsTheRevision) {
  giPreciseBomFlag = -1;
  make_precise();
  tag_t occ = add(&child);
  EXPECT_EQ(qor_test::tag_value(occ, "child_rev"), child.RevTag);
}

/* The Qty cell by its rules: a capital A is As Required, "0" only with BOM
** SET 0 QTY TO AS REQ, a number at the start is the quantity, "NULL"
** clears it, empty keeps it, and text that does not start with a number
** is an invalid quantity that keeps it. */
TEST_F(Occurrences, QuantityRules) {
  tag_t occ = add(&child);
  fld_pos.Qty = 1;
  struct {
    const char *cell;
    int zero_as_required;
    bool as_required;
    double qty;
    int failed;
    const char *error;
  } cases[] = {
      {"A", 0, true, 7.0, 0, ""},
      {"AR", 0, true, 7.0, 0, ""},
      {"As Required", 0, true, 7.0, 0, ""},
      {"0", 1, true, 7.0, 0, ""},
      {"0", 0, false, 0.0, 0, ""},
      {"2.5", 0, false, 2.5, 0, ""},
      {"3 EA", 0, false, 3.0, 0, ""},
      {" 4", 0, false, 4.0, 0, ""},
      {"as req", 0, false, 7.0, 1, "invalid quantity 'as req'"},
      {"EA", 0, false, 7.0, 1, "invalid quantity 'EA'"},
      {"", 0, false, 7.0, 0, ""},
      {"NULL", 0, false, PS_no_quantity, 0, ""},
      {"-2", 0, false, 7.0, 1, "PS_set_occurrence_qty failed!"},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(PS_set_occurrence_qty(parent.BvrTag, occ, 7.0), 0);
    new_line();
    giBomSet0QtyToAsReq = c.zero_as_required;
    cell(1, c.cell);
    EXPECT_EQ(qor_upl_bom_set_occ_data(parent.BvrTag, occ), c.failed) << c.cell;
    EXPECT_EQ(as_required(occ), c.as_required) << c.cell;
    if (!c.as_required) {
      EXPECT_EQ(qty_of(occ), c.qty) << c.cell;
    }
    EXPECT_EQ(*gpiLineErrorCount > 0, c.failed > 0) << c.cell;
    EXPECT_NE(line_errors().find(c.error), std::string::npos) << c.cell << ": " << line_errors();
  }
}

/* Type, sequence number and notes; each failed step counts once, the notes
** together once, and the steps after a failure still run. */
TEST_F(Occurrences, TypeSequenceNumberAndNotes) {
  tag_t occ = add(&child);
  fld_pos.OccType = 1;
  fld_pos.SeqNo = 2;
  gaOccNotesAtt[0] = {"Comment", 3, NULLTAG};
  gaOccNotesAtt[1] = {"Position", 4, NULLTAG};
  ASSERT_EQ(find_occurrence_note("Comment", &gaOccNotesAtt[0].attr_tag), 0);
  ASSERT_EQ(find_occurrence_note("Position", &gaOccNotesAtt[1].attr_tag), 0);
  giOccNotesAttCount = 2;

  cell(1, "Consumed");
  cell(2, "10");
  cell(3, "fits left");
  cell(4, "NULL"); /* no such note yet: removed silently */
  EXPECT_EQ(qor_upl_bom_set_occ_data(parent.BvrTag, occ), 0);
  EXPECT_EQ(*gpiLineErrorCount, 0) << line_errors();
  EXPECT_EQ(qor_test::text_value(occ, "occ_type"), "Consumed");
  EXPECT_EQ(qor_test::text_value(occ, "seq_no"), "10");

  cell(1, "Nonesuch");
  cell(2, "NULL");
  cell(3, "");
  cell(4, "P7");
  gaOccNotesAtt[0].attr_tag = NULLTAG; /* a note that cannot be set */
  cell(3, "x");
  EXPECT_EQ(qor_upl_bom_set_occ_data(parent.BvrTag, occ), 2);
  EXPECT_EQ(qor_test::text_value(occ, "occ_type"), "Consumed");
  EXPECT_EQ(qor_test::text_value(occ, "seq_no"), "");
  int n = 0;
  char **texts = nullptr;
  ASSERT_EQ(AOM_ask_value_strings(occ, "note_texts", &n, &texts), 0);
  std::vector<std::string> notes(texts, texts + n);
  for (int i = 0; i < n; i++) MEM_free(texts[i]);
  MEM_free(texts);
  EXPECT_EQ(notes, (std::vector<std::string>{"fits left", "P7"}));
  std::string errors = line_errors();
  EXPECT_NE(errors.find("Occurrence type 'Nonesuch' not found!"), std::string::npos) << errors;
  EXPECT_NE(errors.find("PS_set_occurrence_note_text failed!"), std::string::npos) << errors;

  cell(1, "NULL");
  cell(3, "");
  cell(4, "");
  EXPECT_EQ(qor_upl_bom_set_occ_data(parent.BvrTag, occ), 0);
  EXPECT_EQ(qor_test::text_value(occ, "occ_type"), "");
}

/* A note type the platform does not know is reported on the output and
** gives 43004; it is no error of a line. */
TEST_F(Occurrences, UnknownNoteType) {
  tag_t note_type = 42;
  testing::internal::CaptureStdout();
  EXPECT_EQ(find_occurrence_note("Remark", &note_type), PS_note_type_not_found);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\n** ERROR: Note type 'Remark' not found.  Use ORVEN to create it.\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(note_type, NULLTAG);
  EXPECT_EQ(*gpiLineErrorCount, 0);
}

/* Alternates: one row each, found items become substitutes, a missing one
** is the line's error; the same list added twice leaves one set, and the
** removal takes every substitute off. */
TEST_F(Occurrences, AlternatesAddedTwiceStayOneSet) {
  item("C2");
  item("C3");
  tag_t occ = add(&child);
  giAltsAdded = giAltsAddedFailed = giAltsRemoved = giAltsRemovedFailed = 0;
  fld_pos.Alternates = 1;
  cell(1, "C2,NOPE,C3");
  qor_test::OutputLog log;
  testing::internal::CaptureStdout();
  EXPECT_EQ(add_alternates(&parent, occ), 0);
  EXPECT_EQ(add_alternates(&parent, occ), 0);
  std::string out = testing::internal::GetCapturedStdout();
  std::string logged = log.close();
  EXPECT_NE(out.find("    C2"), std::string::npos) << out;
  EXPECT_NE(out.find("ADD ALTERNATE - ITEM NOT FOUND"), std::string::npos) << out;
  EXPECT_NE(logged.find("Could not find alternate item [NOPE]!"), std::string::npos) << logged;
  EXPECT_EQ(giAltsAdded, 4);
  EXPECT_EQ(giAltsAddedFailed, 2);
  int n = 0;
  tag_t *subs = nullptr;
  ASSERT_EQ(AOM_ask_value_tags(occ, "substitutes", &n, &subs), 0);
  EXPECT_EQ(n, 2);
  MEM_free(subs);

  ASSERT_EQ(AOM_save(parent.BvrTag), 0);
  ASSERT_EQ(qor_upl_bom_get_children(&parent), 0);
  ASSERT_EQ(gBomState.sgiOccurrenceCount, 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(remove_alternates(gBomState.psgtOccurrenceTags[0]), 0);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("    C2/A"), std::string::npos) << out;
  EXPECT_NE(out.find("ALT REMOVED"), std::string::npos) << out;
  EXPECT_EQ(giAltsRemoved, 2);
  ASSERT_EQ(AOM_ask_value_tags(occ, "substitutes", &n, &subs), 0);
  EXPECT_EQ(n, 0);
  MEM_free(subs);
}

/* In a precise structure the n-th revision id goes with the n-th item; an
** empty or missing one takes the item's latest revision. */
TEST_F(Occurrences, PreciseAlternatesPairRevisionIds) {
  QOR_UPL_item_data_t c2 = item("C2"), c3 = item("C3");
  make_precise();
  tag_t occ = add(&child);
  fld_pos.Alternates = 1;
  fld_pos.AlternateRevIDs = 2;
  cell(1, "C2,C3");
  cell(2, "A");
  testing::internal::CaptureStdout();
  EXPECT_EQ(add_alternates(&parent, occ), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("    C2 / A"), std::string::npos) << out;
  EXPECT_NE(out.find("LATEST ALT REV"), std::string::npos) << out;
  int n = 0;
  tag_t *subs = nullptr;
  ASSERT_EQ(AOM_ask_value_tags(occ, "substitutes", &n, &subs), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(subs[0], c2.RevTag);
  EXPECT_EQ(subs[1], c3.RevTag);
  MEM_free(subs);
}

/* Values for matching: a quantity reads with six decimals and matches a
** cell holding the same number; ids compare as text; a failed read is an
** empty text. */
TEST_F(Occurrences, ValuesForMatching) {
  QOR_UPL_item_data_t dotted = item("2.0");
  tag_t occ = add(&child);
  ASSERT_EQ(PS_set_occurrence_qty(parent.BvrTag, occ, 2.0), 0);
  tag_t other = add(&dotted);
  (void)other;
  ASSERT_EQ(qor_upl_bom_get_children(&parent), 0);
  ASSERT_EQ(gBomState.sgiOccurrenceCount, 2);
  tag_t first = gBomState.psgtOccurrenceTags[0], second = gBomState.psgtOccurrenceTags[1];

  int qty_attr = 0, id_attr = 0;
  char *value = nullptr;
  ASSERT_EQ(qor_upl_bom_get_occ_value(first, "Qty", &qty_attr, &value), 0);
  EXPECT_STREQ(value, "2.000000");
  struct {
    const char *cell;
    int matches;
  } qty_cases[] = {{"2", 1}, {"2.0", 1},  {"2.000000", 1}, {"*", 1},
                   {"3", 0}, {"NULL", 0}, {"two", 0}};
  for (const auto &c : qty_cases)
    EXPECT_EQ(qor_upl_bom_occ_value_matches(c.cell, value, qty_attr), c.matches) << c.cell;
  MEM_free(value);

  ASSERT_EQ(qor_upl_bom_get_occ_value(second, "ChildID", &id_attr, &value), 0);
  EXPECT_STREQ(value, "2.0");
  EXPECT_EQ(qor_upl_bom_occ_value_matches("2.0", value, id_attr), 1);
  EXPECT_EQ(qor_upl_bom_occ_value_matches("2", value, id_attr), 0); /* an id is text */
  MEM_free(value);

  int item_attr = 0;
  EXPECT_NE(qor_upl_bom_get_occ_obj_value(first, "I", "no_such_property", &item_attr, &value), 0);
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value, "");
  MEM_free(value);
  int rev_attr = 0;
  ASSERT_EQ(qor_upl_bom_get_occ_obj_value(first, "R", "item_revision_id", &rev_attr, &value), 0);
  EXPECT_STREQ(value, "A");
  MEM_free(value);
}

/* With BOM FIND OCC BY NAME AS ID the id columns read the item's name, and
** only the read that looked the attribute up notes it. */
TEST_F(Occurrences, ItemNameAsId) {
  add(&child);
  ASSERT_EQ(qor_upl_bom_get_children(&parent), 0);
  giBomFindOccByNameAsId = 1;
  int attr = 0;
  char *value = nullptr;
  ASSERT_EQ(qor_upl_bom_get_occ_value(gBomState.psgtOccurrenceTags[0], "ChildID", &attr, &value),
            0);
  EXPECT_STREQ(value, "C1");
  MEM_free(value);
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "ITEM NAME = 'C1'");
  ASSERT_EQ(qor_upl_bom_get_occ_value(gBomState.psgtOccurrenceTags[0], "ChildID", &attr, &value),
            0);
  MEM_free(value);
  EXPECT_EQ(column(QOR_UPL_COL_NOTES), "ITEM NAME = 'C1'");
  giBomFindOccByNameAsId = 0;
}
