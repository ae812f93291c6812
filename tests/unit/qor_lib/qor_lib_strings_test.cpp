/* String copies over the platform allocator and the plain string functions. */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "qor_lib_strings.h"
#include "velmora/mem.h"

namespace {
/* Takes a copy's text and frees the copy. */
std::string take(char *pszCopy) {
  EXPECT_NE(pszCopy, nullptr);
  std::string text = pszCopy != nullptr ? pszCopy : "<null>";
  MEM_free(pszCopy);
  return text;
}
}  // namespace

TEST(StringCopies, CopiesAreNeverNullAndCutWhereAsked) {
  struct Case {
    const char *text;
    int n;
    const char *expected;
  };
  const Case ndup[] = {{"abcdef", 3, "abc"}, {"ab", 5, "ab"},  {"abc", 0, ""},
                       {"abc", -2, ""},      {nullptr, 4, ""}, {"abc", 3, "abc"}};
  for (const Case &c : ndup) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(take(qor_strndup(c.text, c.n)), c.expected);
  }
  EXPECT_EQ(take(qor_strdup(nullptr)), "");
  EXPECT_EQ(take(qor_strdup("x y")), "x y");
  EXPECT_EQ(take(qor_strcat_new("ab", "cd")), "abcd");
  EXPECT_EQ(take(qor_strcat_new(nullptr, "cd")), "cd");
  EXPECT_EQ(take(qor_strcat_new("ab", nullptr)), "ab");
  EXPECT_EQ(take(qor_strncat_new("ab", "cdef", 2)), "abcd");
  EXPECT_EQ(take(qor_strncat_new("ab", "cd", 9)), "abcd");

  /* The block of qor_strndup holds n characters and the terminator. */
  char *pszRoom = qor_strndup("ab", 6);
  std::strcpy(pszRoom, "abcdef");
  EXPECT_EQ(take(pszRoom), "abcdef");
}

/* A bounded copy into a buffer ends the text where snprintf would: cut to
** the buffer, null as empty, a text that overlaps the buffer kept whole. */
TEST(PlainStrings, BoundedCopyIsCutToTheBufferAndAlwaysEnded) {
  struct Case {
    const char *text;
    size_t size;
    const char *expected;
  };
  const Case cases[] = {{"abcdef", 4, "abc"}, {"abc", 4, "abc"}, {"ab", 8, "ab"},
                        {"abc", 1, ""},       {nullptr, 4, ""},  {"", 4, ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    char szBuffer[16];
    std::memset(szBuffer, 'x', sizeof szBuffer);
    qor_copy_text(szBuffer, c.size, c.text);
    EXPECT_STREQ(szBuffer, c.expected);
    EXPECT_EQ(szBuffer[c.size], 'x'); /* nothing written past the size */
  }
  char szOverlap[16] = "0123456789";
  qor_copy_text(szOverlap, sizeof szOverlap, szOverlap + 4);
  EXPECT_STREQ(szOverlap, "456789");
}

/* Texts joined into a buffer end where snprintf with "%s%s%s" would: cut
** to the buffer in the middle of any text, null texts as empty. */
TEST(PlainStrings, JoinedTextsAreCutToTheBufferAndAlwaysEnded) {
  struct Case {
    const char *a, *b, *c;
    size_t size;
    const char *expected;
  };
  const Case cases[] = {{"P-1", " / ", "A", 16, "P-1 / A"}, {"P-1", " / ", "A", 8, "P-1 / A"},
                        {"P-1", " / ", "A", 7, "P-1 / "},   {"P-1", " / ", "A", 3, "P-"},
                        {nullptr, "x", nullptr, 4, "x"},    {"abc", "", "def", 1, ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    char szBuffer[24];
    std::memset(szBuffer, 'x', sizeof szBuffer);
    qor_join_texts(szBuffer, c.size, {c.a, c.b, c.c});
    EXPECT_STREQ(szBuffer, c.expected);
    EXPECT_EQ(szBuffer[c.size], 'x'); /* nothing written past the size */
  }
}

TEST(PlainStrings, TrimKeepsLeadingNewlineAndCarriageReturn) {
  struct Case {
    const char *text;
    const char *trimmed;
  };
  const Case cases[] = {
      {"  \tabc \t\n", "abc"}, {"\n abc", "\n abc"}, {"abc\r", "abc\r"}, {"   ", ""}, {"", ""},
      {"a b", "a b"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::string buffer = c.text;
    EXPECT_STREQ(QOR_STR_trim(buffer.data()), c.trimmed);
  }
  EXPECT_EQ(QOR_STR_trim(nullptr), nullptr);

  char szBlanks[] = "   ";
  EXPECT_EQ(QOR_STR_trim_right(szBlanks), -1);
  EXPECT_STREQ(szBlanks, "");
  char szText[] = "ab \n";
  EXPECT_EQ(QOR_STR_trim_right(szText), 1);
  EXPECT_STREQ(szText, "ab");
}

TEST(PlainStrings, NextTokenWalksTheTextAndRestsAtTheEnd) {
  char szLine[] = "A~ B ~~C";
  char *pszCursor = szLine;
  EXPECT_STREQ(QOR_STR_next_token(&pszCursor, "~"), "A");
  EXPECT_STREQ(pszCursor, " B ~~C");
  EXPECT_STREQ(QOR_STR_next_token(&pszCursor, "~"), "B");
  EXPECT_STREQ(QOR_STR_next_token(&pszCursor, "~"), "");
  EXPECT_STREQ(QOR_STR_next_token(&pszCursor, "~"), "C");
  EXPECT_STREQ(pszCursor, "");
  EXPECT_STREQ(QOR_STR_next_token(&pszCursor, "~"), "");
  EXPECT_STREQ(QOR_STR_next_token(&pszCursor, "~"), "");

  /* A separator of several characters is skipped whole. */
  char szPair[] = "a::b";
  pszCursor = szPair;
  EXPECT_STREQ(QOR_STR_next_token(&pszCursor, "::"), "a");
  EXPECT_STREQ(QOR_STR_next_token(&pszCursor, "::"), "b");

  /* An empty separator is never found: the rest is one token. */
  char szWhole[] = "a b ";
  pszCursor = szWhole;
  EXPECT_STREQ(QOR_STR_next_token(&pszCursor, ""), "a b");
  EXPECT_STREQ(pszCursor, "");
}

TEST(PlainStrings, CaseAndCharacterReplacement) {
  char szText[] = "Abc-1z";
  QOR_STR_to_upper(szText);
  EXPECT_STREQ(szText, "ABC-1Z");
  QOR_STR_to_lower(szText);
  EXPECT_STREQ(szText, "abc-1z");
  QOR_STR_to_upper(nullptr);

  char szOut[16];
  EXPECT_EQ(QOR_STR_replace_char("a.b.c", ".x", "/y", szOut), 2);
  EXPECT_STREQ(szOut, "a/b/c");
  EXPECT_EQ(QOR_STR_replace_char("abc", "", "/", szOut), 0);
  EXPECT_STREQ(szOut, "abc");
}

/* A number setting or argument is read as atoi reads it, but a figure past
** the int range is held at its end instead of wrapping. */
TEST(PlainStrings, LeadingIntReadsAsAtoiWithinTheIntRange) {
  struct Case {
    const char *text;
    int expected;
  };
  const Case cases[] = {{"42", 42},
                        {"  -7 lines", -7},
                        {"+3", 3},
                        {"12abc", 12},
                        {"abc", 0},
                        {"", 0},
                        {"99999999999", INT_MAX},
                        {"-99999999999", INT_MIN},
                        {"0x10", 0}};
  for (const Case &c : cases) EXPECT_EQ(qor_leading_int(c.text), c.expected) << c.text;
}

TEST(PlainStrings, TextsThatMayBeNullFileNamesAndFreeingAStringArray) {
  EXPECT_STREQ(qor_text_or_empty(nullptr), "");
  EXPECT_STREQ(qor_text_or_null(nullptr), "NULL");
  EXPECT_STREQ(qor_text_or_null("x"), "x");
  EXPECT_TRUE(qor_is_empty(nullptr));
  EXPECT_TRUE(qor_is_empty(""));
  EXPECT_FALSE(qor_is_empty(" "));
  EXPECT_STREQ(qor_path_file_name("src/upl/items.cpp"), "items.cpp");
  EXPECT_STREQ(qor_path_file_name("C:\\data\\parts.txt"), "parts.txt");
  EXPECT_STREQ(qor_path_file_name("folder/"), "");
  EXPECT_STREQ(qor_path_file_name(nullptr), "");

  /* Every string and the block are freed (the sanitizer build sees a leak
  ** otherwise); a null block is nothing to free. */
  char **ppszArray = static_cast<char **>(MEM_alloc(2 * sizeof(char *)));
  ppszArray[0] = qor_strdup("a");
  ppszArray[1] = qor_strdup("b");
  qor_free_string_array(2, ppszArray);
  qor_free_string_array(0, nullptr);
}
