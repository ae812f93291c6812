/*
** Reads of BOM lines that the substitute's tests share: an attribute id,
** an attribute as text, the child lines. A failed read fails the test.
*/
#ifndef QOR_TEST_BOM_LINE_READS_H
#define QOR_TEST_BOM_LINE_READS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/bom.h"
#include "velmora/mem.h"

namespace qor_test {

inline int line_attr_id(const char *name) {
  int id = 0;
  EXPECT_EQ(BOM_line_look_up_attribute(name, &id), 0) << name;
  return id;
}

/* A line attribute as text ("" when the read fails). */
inline std::string line_text(tag_t line, const char *name) {
  char *text = nullptr;
  EXPECT_EQ(BOM_line_ask_attribute_string(line, line_attr_id(name), &text), 0) << name;
  std::string out = text != nullptr ? text : "";
  MEM_free(text);
  return out;
}

inline std::vector<tag_t> child_lines(tag_t line) {
  int n = 0;
  tag_t *lines = nullptr;
  EXPECT_EQ(BOM_line_ask_child_lines(line, &n, &lines), 0);
  std::vector<tag_t> out(lines, lines + n);
  MEM_free(lines);
  return out;
}

}  // namespace qor_test

#endif
