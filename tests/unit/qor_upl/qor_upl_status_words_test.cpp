/* The outcome of a row read from its status and notes columns: the words
** in the order they were stored, a missed look-up made good by a later done
** word, words that hold commas or values, and words the table does not
** know. */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "qor_upl_status_words.h"

namespace {

struct RowCase {
  const char *status;
  const char *notes;
  const char *not_done; /* the word named, "" for a row that is done */
};

const RowCase kRows[] = {
    {"ITEM CREATED", "", ""},
    {"NO ITEMS FOUND", "CREATE ITEMS is OFF", "NO ITEMS FOUND"},
    {"NOT CLASSIFIED", "Can't classify as class UNCLASSIFY!", ""},
    {"RULE NOT FOUND, VRULE CREATED", "", ""},
    {"IDENTIFIER REV NOT FOUND, UPDATED IDENTIFIER", "", ""},
    {"CC FOUND, CFG CREATED, CC CFG ATTACH FAILED", "", "CC CFG ATTACH FAILED"},
    {"ITEM UPDATE FAILED, REV UPDATED", "", "ITEM UPDATE FAILED"},
    {"OCC NOT FOUND", "Could not delete", "Could not delete"},
    {"OCC NOT FOUND, NOT ADDING", "(Add Occ is OFF)", "NOT ADDING"},
    {"REV FOUND", "SEQ ID '7' NOT CREATED (Create Seq ID id off)",
     "SEQ ID '7' NOT CREATED (Create Seq ID id off)"},
    {"EC REV FOUND", "NO EC REV - FORMS, RELEASE AND WORKFLOW SKIPPED",
     "NO EC REV - FORMS, RELEASE AND WORKFLOW SKIPPED"},
    {"BVR FOUND", "L Option 'Size' not found", "L Option 'Size' not found"},
    {"REM REF(3),, FORM CREATED,ADD REF", "", ""},
    {"SOMETHING NEW", "whatever it says", ""},
    {"", "", ""},
    {"  ITEM NOT FOUND  ", "", "ITEM NOT FOUND"},
    {"ITEM FOUND, ITEM UPDATED", "(Current SeqID 1)", ""},
    {"REV FOUND", "REV SEQ -> 3 FAILED", "REV SEQ -> 3 FAILED"},
    {"REV FOUND", "REV SEQ ->  FAILED", "REV SEQ ->  FAILED"}, /* "*" stands for no characters too */
    {"Part CLASS ICOs UPDATED", "P ATTACH TO SC FAILED", "P ATTACH TO SC FAILED"},
    {"ATTACH TO SC FAILED", "", ""}, /* the text around "*" alone is no match */
    /* a note says nothing: a missed look-up it follows stays missed */
    {"SC NOT FOUND", "CREATE SC is off", "SC NOT FOUND"},
    {"PARENT ITEM NOT FOUND", "(ItemID=X-1)", "PARENT ITEM NOT FOUND"},
};

TEST(StatusWords, RowOutcomeFollowsTheWordsInOrder) {
  /* each row twice, from copies of its texts: a run asks the same texts
  ** row after row, and the second answer is the first */
  for (int pass = 0; pass < 2; pass++)
    for (const RowCase &row : kRows) {
      std::string status = row.status, notes = row.notes;
      char word[256] = "x";
      int not_done = QOR_UPL_row_not_done_word(status.c_str(), notes.c_str(), word, sizeof word);
      EXPECT_EQ(not_done, row.not_done[0] != '\0') << row.status << " | " << row.notes;
      EXPECT_STREQ(word, row.not_done) << row.status << " | " << row.notes;
    }
  /* rows that all differ, more than are kept: each still gets its own word */
  for (int n = 0; n < 1000; n++) {
    std::string failed = "REV SEQ -> " + std::to_string(n) + " FAILED";
    char word[64] = "x";
    EXPECT_EQ(QOR_UPL_row_not_done_word("REV FOUND", failed.c_str(), word, sizeof word), 1);
    EXPECT_EQ(word, failed);
  }
  /* a word longer than the caller's buffer is cut, never written past it */
  char small[8];
  EXPECT_EQ(QOR_UPL_row_not_done_word("NO ITEMS FOUND", "", small, sizeof small), 1);
  EXPECT_STREQ(small, "NO ITEM");
}

/* The words of a row that the table does not hold, found as the row's
** outcome is read; names the row shows are no words. */
TEST(StatusWords, UnknownWordsOfARowAreNamed) {
  const RowCase kUnknown[] = {
      {"ITEM CREATED", "(Current SeqID 1)", ""},
      {"EC ITEM CREATED,EC RELEASE ERROR", "", ""},
      {"REM REF(3),, FORM CREATED,ADD REF", "ZANO_specification(Rev), (f.txt)", ""},
      {"RELATION PASTED", "ZANO_specification, Item (V000009ED16)", ""},
      {"L Option 'A, B' not found", "", ""},
      {"DUPLICATE ITEM FOUNDITEM CREATE FAILED", "", "DUPLICATE ITEM FOUNDITEM CREATE FAILED"},
      {"ITEM FOUND", "SOMETHING NEW", "SOMETHING NEW"},
      {"ITEM FOUND", "Item (two words)", "Item (two words)"},
      {"SOME WORD, ITEM FOUND", "", "SOME WORD"},
  };
  for (const RowCase &row : kUnknown) {
    char word[256] = "x";
    EXPECT_EQ(QOR_UPL_row_unknown_word(row.status, row.notes, word, sizeof word),
              row.not_done[0] != '\0')
        << row.status << " | " << row.notes;
    EXPECT_STREQ(word, row.not_done) << row.status << " | " << row.notes;
  }
}

/* Every word stands once, with a kind, and a missed look-up is a "not
** done" word. */
TEST(StatusWords, TableHoldsEachWordOnceWithAKind) {
  std::set<std::string> seen;
  for (size_t i = 0; i < giStatusWordCount; i++) {
    const QOR_UPL_status_word_t &word = gaStatusWords[i];
    EXPECT_TRUE(seen.insert(word.pszWord).second) << "twice: " << word.pszWord;
    EXPECT_TRUE(word.iKind == QOR_UPL_WORD_DONE || word.iKind == QOR_UPL_WORD_NOT_DONE ||
                word.iKind == QOR_UPL_WORD_SKIP || word.iKind == QOR_UPL_WORD_NOTE)
        << word.pszWord;
    if (word.iMissOnly) {
      EXPECT_EQ(word.iKind, QOR_UPL_WORD_NOT_DONE) << word.pszWord;
    }
    if (std::strchr(word.pszWord, '*') == nullptr) {
      EXPECT_EQ(QOR_UPL_find_status_word(word.pszWord, std::strlen(word.pszWord)), &word);
    }
  }
}

}  // namespace
