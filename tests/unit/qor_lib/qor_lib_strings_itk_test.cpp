/* String arrays and the text utilities on them. */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "velmora/mem.h"

namespace {
using Strings = std::vector<std::string>;

/* The elements of an array; frees the array. */
Strings take_array(int count, char **array) {
  // The array comes from the platform allocator, so each element and then the block go back
  // through MEM_free. With a count of 0 the loop is skipped and the array pointer goes straight to
  // the last free.
  Strings out;
  for (int i = 0; i < count; i++) {
    // The text is copied into a std::string before its block is freed on the next line; swapping
    // the two would read freed memory. An element must not be null, because std::string cannot be
    // built from a null pointer.
    out.push_back(array[i]);
    MEM_free(array[i]);
  }
  MEM_free(array);
  return out;
}

/* A text out-value: its text ("<null>" for none); frees it. */
std::string take(char *text) {
  // The marker lets the tables tell a missing text from an empty one: in the bracket test "abc("
  // gives the value "" while "abc" gives "<null>".
  std::string out = text != nullptr ? text : "<null>";
  MEM_free(text);
  return out;
}

/* A platform-allocated array of copies. */
char **make_array(const Strings &elements) {
  char **array = nullptr;
  int count = 0;
  // The count stays local and is not handed back, so a caller has to keep the number of elements
  // itself, as the ident test does with full_count = 3.
  for (const std::string &element : elements) {
    QOR_STR_ITK_array_add_string(&array, &count, element.c_str(), nullptr);
  }
  return array;
}
}  // namespace

TEST(SplitString, FieldsKeepEmptyMiddlesAndDropAnEmptyLast) {
  struct Case {
    const char *text;
    const char *separator;
    Strings fields;
  };
  // A separator ends a field, and an empty field after the last one is dropped. "a,,b," gives "a",
  // "" and "b", and "," alone gives one empty field, the one before it. With an empty separator
  // the whole text is a single field.
  const Case cases[] = {
      {"a,b", ",", {"a", "b"}}, {"a,,b", ",", {"a", "", "b"}},
      {",a", ",", {"", "a"}},   {"a,", ",", {"a"}},
      {",", ",", {""}},         {"a,,b,", ",", {"a", "", "b"}},
      {"abc", ",", {"abc"}},    {"a::b::", "::", {"a", "b"}},
      {"a~b", "", {"a~b"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // Starting at -1 shows that the call sets the count: left as it is, take_array would return no
    // elements and the comparison would fail.
    int count = -1;
    char **array = nullptr;
    QOR_split_string(c.text, c.separator, &count, &array);
    EXPECT_EQ(take_array(count, array), c.fields);
  }

  /* Nothing to split: count 0, the array argument untouched. */
  char *sentinel[1];
  // The cast gives both list entries the type const char *; a bare nullptr next to "" would leave
  // the loop without one common element type. The sentinel is a stack address used for comparison
  // alone and must not reach take_array.
  for (const char *text : {(const char *)nullptr, ""}) {
    int count = 5;
    char **array = sentinel;
    QOR_split_string(text, ",", &count, &array);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(array, sentinel);
  }
}

TEST(SplitString, TraceShowsEachPass) {
  giTraceOn = 1;
  testing::internal::CaptureStderr();
  int count = 0;
  char **array = nullptr;
  // Two passes are expected: the first finds the separator after one character and copies "a", the
  // second finds none in "b" and copies the rest. The empty text of the next call stops before any
  // pass.
  QOR_split_string("a,b", ",", &count, &array);
  QOR_split_string("", ",", &count, &array);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "    InString = [a,b], Seperator = [,]\n"
            "    Count = [1]: String being searched = [a,b]\n"
            "    Found seperator. Substring length = [1]\n"
            "    Copied string = [a]\n"
            "    Count = [2]: String being searched = [b]\n"
            "    Copied string = [b]\n"
            "    InString = [], Seperator = [,]\n"
            "    NULL input string - skipping\n");
  // The second call set the count to 0 but left the array of the first call in place, so that
  // array is still owned here and is freed with the literal count 2.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(take_array(2, array), (Strings{"a", "b"}));
}

TEST(ArrayAddString, AppendsCopiesOfSpansAndSkipsNothing) {
  const char *text = "abcdef";
  char **array = nullptr;
  int count = 0;
  // The end pointer is inclusive: start and end both at text + 2 give "c", and text to text + 2
  // gives "abc". A null end takes the text up to its terminator.
  QOR_STR_ITK_array_add_string(&array, &count, text + 2, text + 2); /* one character */
  QOR_STR_ITK_array_add_string(&array, &count, text + 2, text + 1); /* end before start */
  QOR_STR_ITK_array_add_string(&array, &count, "", nullptr);        /* empty text */
  QOR_STR_ITK_array_add_string(&array, &count, nullptr, nullptr);   /* no text */
  QOR_STR_ITK_array_add_string(&array, &count, text, text + 2);
  QOR_STR_ITK_array_add_string(&array, &count, text + 4, nullptr);
  // Six calls leave three elements. The reversed span, the empty text and the null text add
  // nothing and do not advance the count.
  EXPECT_EQ(take_array(count, array), (Strings{"c", "abc", "ef"}));
}

TEST(BracketValue, PrefixAndValueAroundTheFirstBracket) {
  struct Case {
    const char *text;
    int found;
    const char *prefix, *value;
  };
  // The value is what follows the first bracket less its last character, whatever that character
  // is. "kg)" becomes "kg", but "b)c" becomes "b)", so a closing bracket in the middle stays in
  // the value.
  const Case cases[] = {{"Weight(kg)", 1, "Weight", "kg"},
                        {"a(b)c", 1, "a", "b)"},
                        {"abc(", 1, "abc", ""},
                        {"(x)", 1, "", "x"},
                        {"abc", 0, "<null>", "<null>"},
                        {"", 0, "<null>", "<null>"},
                        {nullptr, 0, "<null>", "<null>"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "null");
    // Both pointers start at an address that cannot be read, so the call has to overwrite them in
    // the rows without a bracket too; otherwise take would read from address 1.
    char *prefix = reinterpret_cast<char *>(1), *value = reinterpret_cast<char *>(1);
    EXPECT_EQ(QOR_STR_ITK_extract_bracket_value(c.text, &prefix, &value), c.found);
    EXPECT_EQ(take(prefix), c.prefix);
    EXPECT_EQ(take(value), c.value);
  }
}

TEST(JoinArray, JoinsWithSeparatorAndSkipsNullElements) {
  char a[] = "a", c[] = "c";
  char *elements[] = {a, nullptr, c};
  struct Case {
    int n;
    const char *separator, *joined;
  };
  // A null element adds no text but keeps its place between separators: "a", null, "c" joined with
  // "|" gives "a||c". A null separator acts as an empty one, and a count of 0 or below yields an
  // empty text, not a null one.
  const Case cases[] = {{3, "|", "a||c"}, {3, "", "ac"}, {3, nullptr, "ac"},
                        {1, "|", "a"},    {0, "|", ""},  {-1, "|", ""}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.n);
    char *out = nullptr;
    QOR_STR_ITK_join_array(k.n, elements, k.separator, &out);
    EXPECT_EQ(take(out), k.joined);
  }
}

TEST(PatternCompare, StarMatchesSubstringElseByteOrder) {
  struct Case {
    const char *text, *pattern;
    int result;
  };
  // With a star in the pattern, the part before it is searched anywhere in the text and the part
  // after it is ignored: "ZANO*xyz" matches "MyZANOType", and "*abc" matches anything because its
  // first part is empty. Without a star the result is -1, 0 or 1 by byte order. As an unsigned
  // byte 0xe9 is 233 and sorts after "a" (97); as a signed one it would sort before it.
  const Case cases[] = {
      {"ABC", "*", 0},
      {"ABC", "B*", 0},
      {"ABC", "D*", 1},
      {"ABC", "ABD", -1},
      {"ABC", "AB", 1},
      {"AB", "ABC", -1},
      {"ABC", "ABC", 0},
      {"ZANO_drawing", "ZANO*", 0},
      {"MyZANOType", "ZANO*xyz", 0},
      {"x", "*abc", 0},
      {"abc", "ABC", 1},
      {"\xe9", "a", 1}, /* bytes compare unsigned */
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
    EXPECT_EQ(QOR_STR_ITK_strcmp(c.text, c.pattern), c.result);
  }
}

TEST(FindValuesByIdent, CopiesMatchesAndOptionallyReducesTheFullArray) {
  char **full = make_array({"COLOR=red", "SIZE=2", "XCOLOR=blue"});
  int full_count = 3;
  int sub_count = 0;
  char **sub = nullptr;
  // "XCOLOR=blue" is a match because the identifier is looked for inside the text and not compared
  // as a whole. The matches are copies: freeing them leaves the full array usable for the next
  // call.
  QOR_STR_ITK_find_values_by_ident(&full_count, &full, "COLOR", "=", 0, &sub_count, &sub);
  EXPECT_EQ(take_array(sub_count, sub), (Strings{"COLOR=red", "XCOLOR=blue"}));
  EXPECT_EQ(full_count, 3);

  // take_array has freed the block that sub points to, so count and pointer go back to an empty
  // array before they are passed on again.
  sub_count = 0;
  sub = nullptr;
  // The flag 1 also takes the matches out of the full array and lowers its count, here from 3 to
  // 1.
  QOR_STR_ITK_find_values_by_ident(&full_count, &full, "COLOR", "=", 1, &sub_count, &sub);
  EXPECT_EQ(take_array(sub_count, sub), (Strings{"COLOR=red", "XCOLOR=blue"}));
  EXPECT_EQ(take_array(full_count, full), (Strings{"SIZE=2"}));

  /* An empty identifier changes nothing. */
  full = make_array({"A=1"});
  full_count = 1;
  sub_count = 0;
  sub = nullptr;
  QOR_STR_ITK_find_values_by_ident(&full_count, &full, "", "=", 1, &sub_count, &sub);
  EXPECT_EQ(sub_count, 0);
  EXPECT_EQ(take_array(full_count, full), (Strings{"A=1"}));
}

TEST(Substr, FieldFromStartOfLength) {
  struct Case {
    const char *text, *start, *length;
    int result;
    const char *field;
  };
  // Positions are texts and count from 1, while the result is the offset from 0: start "2" gives 1
  // and start "6" gives 5. A length past the end is cut, and an empty or null start means the
  // beginning. A result of 0 stands for a hit at the start as well as for a refusal, so the field
  // has to be looked at to tell them apart.
  const Case cases[] = {
      {"abcdef", "2", "3", 1, "bcd"},    {"abcdef", "2", "", 1, "bcdef"},
      {"abcdef", "7", "1", 0, "<null>"}, {"abcdef", "6", "9", 5, "f"},
      {"abcdef", "", "2", 0, "ab"},      {"abcdef", nullptr, nullptr, 0, "abcdef"},
      {"abcdef", "0", "2", 0, "<null>"}, {"abcdef", "2", "-1", 0, "<null>"},
      {"", "1", "1", 0, "<null>"},       {nullptr, "1", "1", 0, "<null>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.start != nullptr ? c.start : "null") + "/" +
                 (c.length != nullptr ? c.length : "null"));
    char *field = nullptr;
    EXPECT_EQ(QOR_STR_ITK_substr(c.text, c.start, c.length, &field), c.result);
    EXPECT_EQ(take(field), c.field);
  }
}

TEST(SplitField, NthFieldAndItsPosition) {
  struct Case {
    const char *text, *separator, *number;
    int result;
    const char *field;
  };
  // The result is the offset of the separator before the field: in "a,,c" field 3 starts at 3, so
  // the result is 2. The first field has none before it and gives -1, or 0 if the text holds no
  // separator at all. A number past the last field gives the text length, 4. Since -1 also marks
  // refused arguments, the field decides.
  const Case cases[] = {
      {"a,,c", ",", "3", 2, "c"},       {"a,,c", ",", "4", 4, "<null>"},
      {"a,,c", ",", "0", -1, "<null>"}, {"ab,cd", ",", "2", 2, "cd"},
      {"ab,cd", ",", "1", -1, "ab"},    {"abc", ",", "1", 0, "abc"},
      {"", ",", "1", -1, "<null>"},     {"abc", "", "1", -1, "<null>"},
      {"abc", ",", "", -1, "<null>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " #" + c.number);
    char *field = nullptr;
    EXPECT_EQ(QOR_STR_ITK_split(c.text, c.separator, c.number, &field), c.result);
    EXPECT_EQ(take(field), c.field);
  }
}

TEST(IncrementString, CountsUpLikeAnOdometer) {
  struct Case {
    const char *text;
    int changed;
    const char *out;
  };
  // Counting starts at the last character; 9 wraps to 0 and Z to A, carrying to the left, so "A9"
  // becomes "B0". If every position wraps, the text grows by one, as "99" to "100". Punctuation
  // stops a carry, so "-Z" is refused, yet "a-1" works because its carry never reaches the dash.
  const Case cases[] = {{"A9", 1, "B0"},   {"AZ", 1, "BA"},     {"az", 1, "ba"},
                        {"99", 1, "100"},  {"ZZ", 1, "AAA"},    {"Z9", 1, "A00"},
                        {"9Z", 1, "1A0"},  {"A-", 0, "<null>"}, {"-Z", 0, "<null>"},
                        {"a-1", 1, "a-2"}, {"", 0, "<null>"},   {nullptr, 0, "<null>"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "null");
    char *out = nullptr;
    EXPECT_EQ(QOR_STR_ITK_increment_string(c.text, &out), c.changed);
    EXPECT_EQ(take(out), c.out);
  }
}

TEST(SplitByMask, RunsOfLettersDigitsAndPunctuation) {
  struct Case {
    const char *text, *mask;
    int error;
    Strings runs;
  };
  // Each mask letter takes one run. Text left after the last mask letter is dropped, and a mask
  // letter with no text left gives an empty run, so "ABC" with "AN" has two runs. Error 2 means
  // the text does not fit the letter, error 1 an unknown letter, and then no runs are returned
  // even if an earlier letter fitted.
  const Case cases[] = {
      {"ABC123", "AN", 0, {"ABC", "123"}},
      {"ABC123", "A", 0, {"ABC"}},
      {"ABC", "AN", 0, {"ABC", ""}},
      {"123", "A", 2, {}},
      {"AB", "X", 1, {}},
      {"AB-C", "P", 0, {"AB-C"}},
      {"AB12", "AX", 1, {}},
      {"", "A", 0, {}},
      {"AB", "", 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.mask);
    int count = -1;
    char **runs = reinterpret_cast<char **>(1);
    EXPECT_EQ(QOR_STR_ITK_split_by_mask(c.text, c.mask, &count, &runs), c.error);
    if (c.runs.empty()) {
      EXPECT_EQ(runs, nullptr);
    }
    EXPECT_EQ(take_array(count, runs), c.runs);
  }
}

TEST(FindErrorMessage, SecondFieldOfCaretText) {
  struct Case {
    const char *text;
    int found;
    const char *error;
  };
  // The message may end at a second caret or at the end of the text. An empty second field, as in
  // "E1^^x", counts as not found.
  const Case cases[] = {{"E1^Item not found^x", 1, "Item not found"},
                        {"E1^Item", 1, "Item"},
                        {"E1^^x", 0, "<null>"},
                        {"no caret", 0, "<null>"},
                        {nullptr, 0, "<null>"}};
  for (const Case &c : cases) {
    char *error = nullptr;
    EXPECT_EQ(QOR_find_error_message(c.text, &error), c.found);
    EXPECT_EQ(take(error), c.error);
  }
}

TEST(Substitute, ReplacesEveryOccurrenceAndRefusesAnEmptySearch) {
  struct Case {
    const char *text, *search, *replace, *result;
  };
  // The search goes from left to right without overlap: in "aaa" the first "aa" becomes "b" and
  // the last "a" stays, giving "ba". A null replacement deletes the matches, and an empty or null
  // search returns a copy of the text.
  const Case cases[] = {
      {"a.b.c", ".", "-", "a-b-c"}, {"a..b", "..", "+", "a+b"}, {"abc", "x", "-", "abc"},
      {"a.b", ".", nullptr, "ab"},  {"aaa", "aa", "b", "ba"},   {"a.b", "", "-", "a.b"},
      {"a.b", nullptr, "-", "a.b"}, {"", ".", "-", "<null>"},   {nullptr, ".", "-", "<null>"},
  };
  for (const Case &c : cases) {
    char *result = nullptr;
    // The return value is -1 in every row, with or without a replacement, so the outcome can be
    // read from the result text alone.
    EXPECT_EQ(QOR_STR_ITK_strsubst(c.text, c.search, c.replace, &result), -1);
    EXPECT_EQ(take(result), c.result);
  }
}

TEST(StringSum, ArithmeticOnNumberTexts) {
  struct Case {
    const char *a, *b, *op;
    double result;
  };
  // An empty operand counts as 0, so "" minus "3" is -3, but a null operand or operator gives 0
  // for the whole sum. The operator has to be exactly one known character: "x" and "++" give 0.
  const Case cases[] = {
      {"2.5", "4", "*", 10.0}, {"2.5", "4", "x", 0},   {"", "3", "-", -3},
      {"7", "2", "/", 3.5},    {"1", "2", "+", 3},     {"1", "2", nullptr, 0},
      {nullptr, "2", "+", 0},  {"1", nullptr, "+", 0}, {"1", "2", "++", 0},
  };
  for (const Case &c : cases) {
    // The start value 99 appears in no row, so a row that expects 0 proves that the call wrote it.
    double result = 99;
    QOR_STR_ITK_strsum(c.a, c.b, c.op, &result);
    EXPECT_DOUBLE_EQ(result, c.result);
  }
  double result = 0;
  QOR_STR_ITK_strsum("1", "0", "/", &result);
  EXPECT_TRUE(std::isinf(result));
}
