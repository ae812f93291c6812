/*
** The fixture of the options-and-variants tests: the BOM fixture's
** assembly "ASM" with the shared window open on it, a child "C1" to add
** occurrences of, and legacy options: "Color" and "Paint Finish" of ASM,
** "Size" of "ENG", "Shape" of "OTH" (ENG and OTH have revision A).
*/
#ifndef QOR_VARIANTS_FIXTURE_H
#define QOR_VARIANTS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../boms/boms_fixture.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "upload_bom_variants.h"

namespace qor_test {

inline void set_cell(int position, const std::string &text) {
  std::snprintf(gaszFields[position], sizeof gaszFields[position], "%s", text.c_str());
}

/* The error messages of the current line, one a line. */
inline std::string line_error_text() {
  std::string text;
  for (int i = 0; i < *gpiLineErrorCount && i < QOR_UPL_MAX_MESSAGES; i++)
    text += gpaszErrorMessages[i] + std::string("\n");
  return text;
}

class Variants : public Boms {
 protected:
  QOR_UPL_item_data_t child, eng, oth;

  void SetUp() override {
    Boms::SetUp();
    assembly();
    child = item("C1");
    eng = item("ENG");
    oth = item("OTH");
    option(parent.RevTag, "Color", {"red", "blue", "green"});
    option(parent.RevTag, "Paint Finish", {"matt", "gloss"});
    option(eng.RevTag, "Size", {"3", "4"});
    option(oth.RevTag, "Shape", {"round"});
    ASSERT_EQ(qor_upl_bom_create_window_main(&parent), 0);
    new_line();
  }
  void TearDown() override {
    qor_upl_bom_close_window();
    std::memset(&fld_pos, 0, sizeof fld_pos);
    for (auto &field : gaszFields) field[0] = '\0';
    Boms::TearDown();
  }

  /* A legacy option of the revision's item with its allowed values. */
  void option(tag_t rev, const char *name, const std::vector<const char *> &values) {
    tag_t opt = NULLTAG, opt_rev = NULLTAG, expr = NULLTAG, block = NULLTAG;
    ASSERT_EQ(BOM_new_option(rev, name, "", 1, &opt, &opt_rev, &expr, &block), 0) << name;
    for (const char *value : values) {
      int index = -1;
      ASSERT_EQ(BOM_add_option_rev_value(opt_rev, value, &index), 0) << value;
    }
  }

  /* A new occurrence of the child under the parent in the shared window. */
  tag_t add_child() {
    tag_t occ = NULLTAG;
    EXPECT_EQ(create_occurrence_with_bom_window(&parent, &child, &occ), 0);
    return occ;
  }
};

/* The legacy condition an occurrence holds, as text; "" when none. */
inline std::string condition_of(tag_t occ) {
  tag_t block = NULLTAG;
  EXPECT_EQ(AOM_ask_value_tag(occ, "variant_condition", &block), 0);
  if (block == NULLTAG) return "";
  int n = 0;
  tag_t *exprs = nullptr;
  EXPECT_EQ(BOM_ask_variant_e_block(block, &n, &exprs), 0);
  std::string text;
  for (int i = 0; i < n; i++) {
    char *expr_text = nullptr;
    EXPECT_EQ(BOM_variant_expression_as_text(exprs[i], &expr_text), 0);
    text += (i > 0 ? "\n" : "") + std::string(expr_text ? expr_text : "");
    MEM_free(expr_text);
  }
  MEM_free(exprs);
  return text;
}

}  // namespace qor_test

#endif
