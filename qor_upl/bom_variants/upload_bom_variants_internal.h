/*
** Private to the options-and-variants sources: the work record of one
** legacy condition and the operations of the legacy condition parser.
**
** A caller holds a QOR_UPL_legacy_condition_data_t as a local, resets it
** with QOR_UPL_legacy_ov_init, sets what it needs (the condition text or a
** clause text, the parent record, the shared window), runs the parser and
** ends with QOR_UPL_legacy_ov_release, which gives back everything the
** record holds: the clause list, the windows the parser opened (never the
** shared one), the clause copy and the parser's private copies of the
** texts. The parser never cuts the caller's texts: it scans copies of its
** own, into which the clause record's strings point until the release.
*/
#ifndef UPLOAD_BOM_VARIANTS_INTERNAL_H
#define UPLOAD_BOM_VARIANTS_INTERNAL_H

#include <string>

#include "bom_variants/upload_bom_variants_engine.h"
#include "items/upload_items_engine.h"
#include "velmora/types.h"

/* Nesting levels and bracket pairs of one condition: entries 1 to 49 are
** used, 0 never. */
#define QOR_UPL_LEGACY_MAX_LEVELS 50
#define QOR_UPL_LEGACY_MAX_PAIRS 50
/* The most clauses one bracket group may hold. */
#define QOR_UPL_LEGACY_MAX_GROUP_IDS 150

/* Join codes of the clause list and operator codes of a clause. */
#define QOR_UPL_LEGACY_JOIN_AND 10
#define QOR_UPL_LEGACY_JOIN_OR 11

typedef struct QOR_UPL_legacy_bracket_pair_s {
  int iPairID;
  int iLevel;         /* nesting level at which it was recorded */
  int iStartClauseID; /* first clause of the group */
  int iEndClauseID;   /* last clause of the group */
} QOR_UPL_legacy_bracket_pair_t;

typedef struct QOR_UPL_legacy_clause_data_s {
  char *pszItemID; /* the strings point into the record's copies; not owned */
  char *pszRevID;  /* null or "" when the clause names none */
  char *pszOptionName;
  char *pszEval;
  int iEval;
  char *pszValue;
  tag_t tClause; /* the clause list, made with the first clause appended */
  tag_t tOption;
  tag_t tOptionRev;
  tag_t tItem;
  tag_t tRev;
  tag_t tBV;
  tag_t tWindow; /* the window in which the option is looked up */
  tag_t tVarExpr;
  tag_t tVarExprBlock;
} QOR_UPL_legacy_clause_data_t;

typedef struct QOR_UPL_legacy_condition_data_s {
  char *pszCondition;  /* the caller's condition text; never changed */
  char *pszClause;     /* the clause being processed; never changed */
  char *pszClauseCopy; /* MEM copy of the current clause, for messages */
  int aiLevelPairIDs[QOR_UPL_LEGACY_MAX_LEVELS];
  int iBracketLevel;
  int iBracketPairCount;
  int iCurrentClauseID; /* id of the last entry of the clause list; -1 empty */
  int iJoin;            /* join of the next clause appended */
  int iErrorCount;      /* options of this condition not found */
  int iOrValueCount;    /* bare values of the current run */
  int iOrValueStartClause;
  int iOrValueEndClause;
  int iCreateClause; /* 1: clauses are appended; 0: only parsed */
  tag_t tGlobalWindow;
  QOR_UPL_item_data_t *pidParent;
  QOR_UPL_legacy_clause_data_t cdClauseData;
  QOR_UPL_legacy_bracket_pair_t abpBracketPairs[QOR_UPL_LEGACY_MAX_PAIRS];
  /* owned by the record, given back by QOR_UPL_legacy_ov_release */
  int iOwnedTextCount;
  char **ppszOwnedTexts; /* private copies the clause strings point into */
  int iOpenedWindowCount;
  tag_t *ptOpenedWindows;    /* windows the parser opened ... */
  tag_t *ptOpenedWindowRevs; /* ... and the revision each shows */
} QOR_UPL_legacy_condition_data_t;

/* On until the first option not found in the run has shown its hint. */
extern int giLegacyOptionHint;

/* Resets the record to hold nothing; run it before each condition, and
** only on a record that holds nothing (new, or released). */
void QOR_UPL_legacy_ov_init(QOR_UPL_legacy_condition_data_t *pcdConditionData);
/* Gives back everything the record holds (see above); failures of the
** calls are not recorded. */
void QOR_UPL_legacy_ov_release(QOR_UPL_legacy_condition_data_t *pcdConditionData);

/* Scans the condition text clause by clause and records its bracket
** groups; stops at the first clause that fails. 0, or that clause's
** status, or -1 for a condition the record cannot hold (a ")" without "(",
** brackets nested deeper than 49 levels, more than 49 groups). */
int QOR_UPL_legacy_ov_process_condition(QOR_UPL_legacy_condition_data_t *pcdConditionData);
/* Sets the recorded bracket groups on the clause list; a group the
** platform refuses is passed over. -1 (recorded) when a group holds more
** clauses than QOR_UPL_LEGACY_MAX_GROUP_IDS, else 0. */
int QOR_UPL_legacy_ov_toggle_brackets(QOR_UPL_legacy_condition_data_t *pcdConditionData);
/* Parses pszClause into the clause record and, with iCreateClause 1,
** appends it. 0; -1 for a clause of the wrong shape (recorded); else the
** status of QOR_UPL_legacy_ov_create_clause. */
int QOR_UPL_legacy_ov_process_clause(QOR_UPL_legacy_condition_data_t *pcdConditionData);
/* Closes a pending run of bare values into a bracket pair; -1 (recorded)
** when the record holds no further pair, else 0. */
int QOR_UPL_legacy_ov_process_or_clause_values(QOR_UPL_legacy_condition_data_t *pcdConditionData);
/* Sets iEval from pszEval. */
int QOR_UPL_legacy_ov_process_operator(QOR_UPL_legacy_clause_data_t *pcdClauseData);
/* Scans "[<item id>/<rev id>]<option> <operator> <value>" from pszClause
** (a private copy of it) into the clause record; *piParamCount receives
** the number of parts reached, 1 to 4. Always 0. */
int QOR_UPL_legacy_process_id_option_string(QOR_UPL_legacy_condition_data_t *pcdConditionData,
                                            int *piParamCount);
/* Finds the item and revision that own the clause's option and the window
** to look it up in: the shared window for the parent's own item, else a
** window on that revision, opened once per condition. 0, or -1 (recorded). */
int QOR_UPL_legacy_ov_get_item_data(QOR_UPL_legacy_condition_data_t *pcdConditionData);
/* Finds the clause's option and appends the clause to the clause list;
** after an option not found, later clauses are looked up but no longer
** appended. 0, -1 from the owner lookup, or a platform status (recorded). */
int QOR_UPL_legacy_ov_create_clause(QOR_UPL_legacy_condition_data_t *pcdConditionData);
/* Moves every recorded clause id above the base up by one. */
int QOR_UPL_legacy_ov_update_bracket_clause_ids(QOR_UPL_legacy_condition_data_t *pcdConditionData,
                                                int iBaseClauseID);

/* The index of a value among the option revision's values, -1 when it
** holds none: 0; or the status of a read that failed, recorded as an error
** of the line naming the option (the index then says nothing). */
int QOR_UPL_variants_value_index(tag_t tOptionRev, const char *pszValue, const char *pszOption,
                                 int *piIndex);

/* ---- legacy options, their values and rules (upload_bom_variants_options.cpp) ---- */

/* Writes the default, set-if and error-if rules of the line's cells for
** the option in the record (tOption, tOptionRev, tRev, and the block of an
** option the line created) into the revision's expression block. -1 when
** no rule cell is filled; else the status of the block's final save, or
** of a failed attribute lookup or block attachment, or of a rule's failed
** replacement that could not be undone, for which nothing of the line is
** saved (recorded). */
int QOR_UPL_legacy_ov_set_default_and_derived_val(
    QOR_UPL_legacy_condition_data_t *pcdConditionData);
/* Finds the option that "[ItemID]Option" or "[ItemID/RevID]Option" names,
** in a window of its own that is closed again; the option tags stay
** NULLTAG when it is not there. -1 for a blank id or name or no such
** item, a platform status for a failed search or lookup, else 0. */
int QOR_UPL_legacy_ov_find_option(const char *pszOptionText, tag_t *ptItem, tag_t *ptOption,
                                  tag_t *ptOptionRev);
/* Removes the values of the LVarOptVal cell ("*": every value) from the
** option revision and saves it; nothing when the cell is empty. Values
** that cannot be read remove none: the status of that read (recorded). */
int QOR_UPL_delete_legacy_option_values(tag_t tOptionRev, const char *pszValues);

#endif
