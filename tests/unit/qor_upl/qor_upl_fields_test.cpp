/* Field lookups, previous values, lists of columns, system keywords, the
** POM decision of colon columns and the newline token. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "qor_data_upload.h"
#include "run_start.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_header_reader.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "velmora/mem.h"

using qor_test::ChildResult;
using qor_test::run_in_child;

namespace {

// Each suite takes its own name from an empty class over the same fixture, so failures are
// reported by topic while the start of the run stays in one place.
class FieldLookups : public qor_test::RunStart {};
class PreviousValues : public qor_test::RunStart {};
class SystemKeywords : public qor_test::RunStart {};
class ColonColumns : public qor_test::RunStart {};
class NewlineToken : public qor_test::RunStart {};
/* Parses the header of the test (once per run: each test starts one). */
void parse_header(const char *line) {
  // process_header() takes its input from gszLine, so the text has to be there before the call.
  std::snprintf(gszLine, sizeof gszLine, "%s", line);
  // A failed ASSERT in a void helper leaves the helper only. The calling test goes on, so its
  // later checks may fail as a result of this one.
  ASSERT_EQ(process_header(), 0);
}

/* The positions of a find, as a vector; the list is freed. */
std::vector<int> positions(int count, int *list) {
  // The values are copied before the list is freed. A count of zero or below gives an empty
  // vector, also when the list is null.
  std::vector<int> found(list, list + (count > 0 ? count : 0));
  if (list != nullptr) MEM_free(list);
  return found;
}

// Runs one search on a new list. The return value is what this call found and count is the length
// of the whole list, so the two are equal only because the list starts empty.
std::vector<int> find(const char *codes, const char *props, const char *mods) {
  int count = -1;
  int *list = nullptr;
  int found = QOR_UPL_find_fields(codes, props, mods, &count, &list);
  EXPECT_EQ(found, count);
  return positions(count, list);
}

// Fills the cell of the current row directly, as if a data line had been read. A value longer than
// the cell is cut.
void set_value(int position, const char *value) {
  std::snprintf(gaszFields[position], sizeof gaszFields[position], "%s", value);
}

}  // namespace

TEST_F(FieldLookups, ByHeadingCodeAndFilters) {
  // Positions count from 1: ItemID is 1, the three ChildID columns are 2, 3 and 6, F:a is 4, FD:b
  // is 5 and the ignored IgnoreMe.KEY is 7.
  parse_header("!~ItemID~ChildID.KEY.CHILD~ChildID.KEY~F:a~FD:b~ChildID.key.child~IgnoreMe.KEY");
  EXPECT_EQ(QOR_UPL_find_field("ItemID"), 1);
  // The whole heading is compared, modifiers and letter case included. No column is headed plain
  // ChildID, so the answer is 0, which no column can have as its position.
  EXPECT_EQ(QOR_UPL_find_field("ChildID"), 0);
  EXPECT_EQ(QOR_UPL_find_field("ChildID.KEY"), 3);
  EXPECT_EQ(QOR_UPL_find_field("itemid"), 0);

  // All listed modifiers must be present, as written here. Column 6 has the same two in lower case
  // and is not found.
  EXPECT_EQ(find(nullptr, nullptr, "KEY,CHILD"), (std::vector<int>{2}));
  // Further modifiers do not exclude a column, so 2 matches in spite of CHILD. The ignored column
  // 7 is left out although it has KEY.
  EXPECT_EQ(find(nullptr, nullptr, "KEY"), (std::vector<int>{2, 3}));
  EXPECT_EQ(find(nullptr, "ChildID", nullptr), (std::vector<int>{2, 3, 6}));
  // Codes are compared whole: F does not match the FD of column 5.
  EXPECT_EQ(find("F", nullptr, nullptr), (std::vector<int>{4}));
  EXPECT_EQ(find("F,FD", "b", nullptr), (std::vector<int>{5}));
  // With no filter at all the result is empty, not every column.
  EXPECT_EQ(find(nullptr, nullptr, nullptr), (std::vector<int>{}));

  /* Two calls on one list. */
  int count = -1;
  int *list = nullptr;
  EXPECT_EQ(QOR_UPL_find_fields(nullptr, "ChildID", nullptr, &count, &list), 3);
  // The second call appends to the list and returns only its own 2 hits, while count grows to 5.
  // The start value of -1 does not enter the total.
  EXPECT_EQ(QOR_UPL_find_fields("F,FD", nullptr, nullptr, &count, &list), 2);
  EXPECT_EQ(positions(count, list), (std::vector<int>{2, 3, 6, 4, 5}));

  EXPECT_EQ(QOR_UPL_general_prop_code_exists("FD"), 1);
  EXPECT_EQ(QOR_UPL_general_prop_code_exists("I"), 0);
  EXPECT_EQ(QOR_UPL_find_general_property_field("FD", "b"), 5);
  // Code and property must belong to one column. F exists with a and b exists under FD, but F:b
  // does not.
  EXPECT_EQ(QOR_UPL_find_general_property_field("F", "b"), 0);

  /* The item's .KEY columns: KEY without CHILD, in header order. */
  EXPECT_EQ(gaiItemKeyFields[0], 1);
  // Slot 0 is the number of entries and the positions follow it. Columns 2 and 6 carry CHILD and
  // column 7 is ignored, so 3 is the one entry.
  EXPECT_EQ(gaiItemKeyFields[1], 3);
}

TEST_F(FieldLookups, NoColonColumns) {
  parse_header("!~ItemID");
  EXPECT_EQ(QOR_UPL_general_prop_code_exists("I"), 0);
  EXPECT_EQ(QOR_UPL_find_general_property_field("I", "object_desc"), 0);
}

TEST_F(PreviousValues, StoreCompareAndWrite) {
  parse_header("!~ItemID~I:item_id~I:revision_code");
  const int key[] = {2, 3};

  /* Before any store, an empty value is the same and a value is not. */
  set_value(2, "");
  // Previous values start out empty, which is why an empty cell already counts as repeated on the
  // first row.
  EXPECT_EQ(QOR_UPL_is_same_field_value(2), 1);
  set_value(2, "A100");
  EXPECT_EQ(QOR_UPL_is_same_field_value(2), 0);

  set_value(3, "B");
  QOR_UPL_store_field_values(2, key);
  EXPECT_EQ(QOR_UPL_are_same_field_values(2, key), 1);
  // An empty column list is never reported as the same, so a caller without key columns does not
  // take each row for a repeat.
  EXPECT_EQ(QOR_UPL_are_same_field_values(0, key), 0);
  // The comparison is exact: letter case and blanks at either end make a value different.
  for (const char *other : {"b", "B ", " B", "C"}) {
    set_value(3, other);
    EXPECT_EQ(QOR_UPL_are_same_field_values(2, key), 0) << other;
  }
  /* One previous value per column, whatever the list. */
  set_value(3, "B");
  const int item_only[] = {2};
  EXPECT_EQ(QOR_UPL_are_same_field_values(1, item_only), 1);
  // Storing with a count of 0 must leave the earlier A100 and B in place, as the next check shows.
  QOR_UPL_store_field_values(0, key);
  EXPECT_EQ(QOR_UPL_are_same_field_values(2, key), 1);

  QOR_UPL_set_output_line(0);
  QOR_UPL_clear_line();
  QOR_UPL_write_fields_to_output(2, key);
  // The notes show the property name without its code: item_id, not I:item_id.
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_NOTES], "(item_id=A100, revision_code=B)");
  QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "SAME CHILD", QOR_UPL_STORE_REPLACE);
  QOR_UPL_write_fields_to_output(2, key);
  // Text already in the notes column is kept, and the field list is joined to it with a comma and
  // a blank.
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_NOTES], "SAME CHILD, (item_id=A100, revision_code=B)");
  QOR_UPL_clear_line();
  QOR_UPL_write_fields_to_output(0, key);
  EXPECT_STREQ(gpszOutputColumns[QOR_UPL_COL_NOTES], "()");

  /* A value as long as a cell can be is cut in the notes, not overrun. */
  std::string huge(19999, 'x');
  set_value(2, huge.c_str());
  QOR_UPL_clear_line();
  QOR_UPL_write_fields_to_output(1, item_only);
  // The last byte of the column is needed for the terminator, so one character less than its size
  // remains.
  EXPECT_EQ(std::strlen(gpszOutputColumns[QOR_UPL_COL_NOTES]), (size_t)QOR_UPL_COLUMN_SIZE - 1);
}

TEST_F(SystemKeywords, ExactNamesSetTheirMember) {
  QOR_UPL_sys_data_t data = {0, 0, 0, 0, 0, -1, 0, 0, 0};
  // A name in the wrong letter case is refused and must also leave the member untouched.
  EXPECT_EQ(QOR_UPL_is_system_keyword_field("name", 4, &data), 0);
  EXPECT_EQ(data.NameFld, 0);
  EXPECT_EQ(QOR_UPL_is_system_keyword_field("Name", 4, &data), 1);
  EXPECT_EQ(QOR_UPL_is_system_keyword_field("Status", 7, &data), 1);
  EXPECT_EQ(QOR_UPL_is_system_keyword_field("LastModBy", 2, &data), 1);
  // A null record is allowed when only the yes or no answer is wanted. CrtDateFld therefore stays
  // 0 below.
  EXPECT_EQ(QOR_UPL_is_system_keyword_field("CreateDate", 3, nullptr), 1);
  EXPECT_EQ(data.NameFld, 4);
  EXPECT_EQ(data.StatusFld, 7);
  EXPECT_EQ(data.ModByFld, 2);
  EXPECT_EQ(data.CrtDateFld, 0);
}

TEST_F(ColonColumns, SetColonPropsWithPom) {
  struct Case {
    const char *option;
    const char *expected; /* POM flag of I:object_desc, R:object_desc, I:object_name */
  } cases[] = {
      {"", "000"},
      {"ALL", "111"},
      {"all", "000"},
      {"I:object_desc", "100"},
      {"object_desc", "110"},
      {"object_name,R:object_desc", "011"},
  };
  // The header can be parsed once per process, so each option value needs a child of its own.
  for (const Case &c : cases) {
    ChildResult r = run_in_child([&] {
      char szOption[64];
      std::snprintf(szOption, sizeof szOption, "SET COLON PROPS WITH POM = %s", c.option);
      // The option has to be set before the parse, because the POM flags are settled while the
      // header is read.
      QOR_UPL_set_cfg_option(szOption, 1);
      std::snprintf(gszLine, sizeof gszLine, "!~ItemID~I:object_desc~R:object_desc~I:object_name");
      int iErrors = process_header();
      std::printf("errors=%d pom=", iErrors);
      for (int p = 2; p <= 4; p++) {
        const QOR_UPL_field_props_t *props = gapfpFieldProps[p];
        // 9 stands for a missing record, so that it cannot pass for a flag of 0 or 1.
        std::printf("%d", props != nullptr ? props->iPomField : 9);
      }
      std::printf(" prop=%d\n", gapfpFieldProps[2] != nullptr ? gapfpFieldProps[2]->iPropField : 9);
    });
    // A bare property name matches under every code, so object_desc gives 110, while I:object_desc
    // gives 100. ALL counts only in capitals: all is taken as a property name and matches none.
    EXPECT_NE(r.out.find("errors=0 pom=" + std::string(c.expected) + " prop=-1\n"),
              std::string::npos)
        << c.option << "\n"
        << r.out;
  }
}

// A .POM written in the heading together with .MAND gives a warning. Here POM comes from the
// option, so both flags are set and the output must stay free of it.
TEST_F(ColonColumns, PomFromTheOptionGivesNoMandWarning) {
  ChildResult r = run_in_child([] {
    char szOption[] = "SET COLON PROPS WITH POM = ALL";
    QOR_UPL_set_cfg_option(szOption, 1);
    std::snprintf(gszLine, sizeof gszLine, "!~ItemID~I:object_desc.MAND~I:object_name.UPPER");
    int iErrors = process_header();
    std::printf("errors=%d pom=%d%d mand=%d\n", iErrors, gapfpFieldProps[2]->iPomField,
                gapfpFieldProps[3]->iPomField, gapfpFieldProps[2]->iIsMandatory);
  });
  EXPECT_NE(r.out.find("errors=0 pom=11 mand=1\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
}

// Only a complete token is replaced. In %%#10; the first percent sign stays and the match begins
// at the second, and %#10 without its semicolon is plain text. An empty token changes nothing.
TEST_F(NewlineToken, ReplacedInPlace) {
  struct Case {
    const char *text;
    const char *token;
    const char *expected;
  } cases[] = {
      {"a%#10;b", "%#10;", "a\nb"},
      {"%#10;x%#10;", "%#10;", "\nx\n"},
      {"50% off %#10", "%#10;", "50% off %#10"},
      {"%%#10;", "%#10;", "%\n"},
      {"keep", "", "keep"},
      {"a<br>b", "<br>", "a\nb"},
  };
  for (const Case &c : cases) {
    // The replacement writes into the text it is given, so each case needs a writable copy of its
    // literal.
    char text[64];
    std::snprintf(text, sizeof text, "%s", c.text);
    EXPECT_STREQ(QOR_UPL_replace_newline_token(text, c.token), c.expected) << c.text;
  }
}
