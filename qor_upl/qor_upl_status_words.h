/*
** The status words of result rows, and what each says about the line.
**
** Every word the program writes into a row's status or notes column stands
** in one table (qor_upl_status_words.cpp) with its kind: the work was done,
** it was not done, or it was skipped on purpose in a way the row shows
** ("SAME AS PREVIOUS ..."). The notes beside the words (a value, a count,
** the setting that explains a word: "(Current SeqID 1)", "CREATE SC is
** off") stand in it too, as notes, which say nothing about the line. The
** table is read only; nobody writes it at run time.
**
** QOR_UPL_write_line asks QOR_UPL_row_not_done_word about each row before it
** writes it: a row whose outcome is a "not done" word makes its data line an
** error (naming the word) and a repeat line, once, when the line has no
** error yet. So no mode has to remember to record the error itself.
**
** A column holds its words one after another, separated by commas (a word
** may hold a comma of its own). A word with a value in it ("SEQ ID '7' NOT
** CREATED") is a pattern with "*" in the table. A "not done" word that only
** says a look-up missed ("REV NOT FOUND") is made good by a later "done" word
** of the same row ("REV NOT FOUND, REV CREATED"), or explained by a later
** skip word; every other "not done" word stays. Words the table does not
** hold say nothing either way: the tests hold every row a run writes to
** words of the table and names (QOR_UPL_row_unknown_word).
*/
#ifndef QOR_UPL_STATUS_WORDS_H
#define QOR_UPL_STATUS_WORDS_H

#include <cstddef>

/* The kinds of status words. */
#define QOR_UPL_WORD_UNKNOWN 0  /* not in the table */
#define QOR_UPL_WORD_DONE 1     /* the work the word names was done */
#define QOR_UPL_WORD_NOT_DONE 2 /* it was not done: an error of the line */
#define QOR_UPL_WORD_SKIP 3     /* skipped on purpose, as the row shows */
#define QOR_UPL_WORD_NOTE 4     /* no status: a value, a count or a setting the row shows */

/* Words that their writers join to other text (after a comma, or a word
** with a suffix added at run time): the writers use these names, and the
** table holds the same names, so that what is written is always an entry.
** A word built from pieces that the table does not name says nothing about
** its row; a new composed word gets its name here first. */
#define QOR_UPL_WORD_ITEM_NAME_FAILED "ITEM NAME -> FAILED"
#define QOR_UPL_WORD_REV_NAME_FAILED "REV NAME -> FAILED"
#define QOR_UPL_WORD_NAME_FAILED "NAME -> FAILED"
#define QOR_UPL_WORD_EC_ITEM_CREATED "EC ITEM CREATED"
#define QOR_UPL_WORD_EC_ITEM_CREATE_FAILED "EC ITEM CREATE FAILED"
#define QOR_UPL_WORD_EC_REV_CREATED "EC REV CREATED"
#define QOR_UPL_WORD_EC_REV_CREATE_FAILED "EC REV CREATE REV FAILED"

/* One entry of the table. */
typedef struct QOR_UPL_status_word_s {
  const char *pszWord; /* the word; "*" stands for a value in it */
  int iKind;           /* QOR_UPL_WORD_... */
  int iMissOnly;       /* 1: a "not done" look-up that a later "done" word makes good */
} QOR_UPL_status_word_t;

/* The table, and its number of entries (for the tests that hold every
** "not done" word to a run that shows it). */
extern const QOR_UPL_status_word_t gaStatusWords[];
extern const size_t giStatusWordCount;

/* The entry of one word as it stands in a column (blanks around it cut),
** or nullptr when the table does not hold it. */
const QOR_UPL_status_word_t *QOR_UPL_find_status_word(const char *pszText, size_t iLength);

/* The "not done" word that is the outcome of a row with these status and
** notes columns, copied into pszWord (cut at iSize), or "" when the row's
** outcome is done, skipped or unknown. Gives 1 when the row is not done. */
int QOR_UPL_row_not_done_word(const char *pszStatus, const char *pszNotes, char *pszWord,
                              size_t iSize);

/* The first word of a row's status and notes columns that the table does
** not hold and that is no name the row shows (one run of characters
** without blanks, not in capitals alone, "ZANO_specification", "Item
** (V000009ED16)"), split as QOR_UPL_row_not_done_word splits them, copied into
** pszWord (cut at iSize), or "" when the table holds every word. Gives 1
** when there is one. */
int QOR_UPL_row_unknown_word(const char *pszStatus, const char *pszNotes, char *pszWord,
                             size_t iSize);

/* 1 when a result row was written for the current data line (giLineCount):
** run control asks it at the end of each line, for a line that would
** otherwise end with neither a row nor an error. Kept by the row writer
** (qor_upl_output.cpp). */
int QOR_UPL_line_has_row(void);

#endif
