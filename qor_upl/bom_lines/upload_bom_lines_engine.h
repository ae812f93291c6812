/*
** The engine of the BOM line primitives: the shared BOM window and its run
** state, BOM line attributes, occurrences and their data, the values read
** from a BOM line and the matching of occurrences. They stand below the
** BOM modes and the manufacturing contexts, which both use them; nothing
** here calls back into bom/ or mfg/. No driver header is included here.
**
** The BOM run state gBomState is process-wide and lives for the run; the
** BOM line driver (upload_boms.cpp), the BOM steps in bom/ and the window
** helpers here read and write it. The shared BOM window belongs to it:
** opened on the current parent by qor_upl_bom_create_window_main, kept
** while lines name the same parent, closed at a parent change and after
** the last line. The parent revision and BOM view that the window locks
** are released when it is closed or moves to another parent.
**
** Files: upload_boms_window.cpp (BOM windows and gBomState),
** upload_boms_occ.cpp (line attribute lookup, occurrences, their data and
** note types), upload_boms_values.cpp (BOM line values for matching
** occurrences), upload_boms_match.cpp (matching occurrences, the match
** columns of the update modes and their check at the header).
*/
#ifndef UPLOAD_BOM_LINES_ENGINE_H
#define UPLOAD_BOM_LINES_ENGINE_H

#include "items/upload_items_engine.h"
#include "qor_upl_output.h"
#include "velmora/types.h"

typedef struct QOR_UPL_bom_state_s {
  tag_t sgtBOMWindow;        /* the shared window; NULLTAG when none is open */
  tag_t sgtParentLine;       /* its top line, as last opened */
  int sgiOccurrenceCount;    /* entries of psgtOccurrenceTags */
  tag_t *psgtOccurrenceTags; /* child lines of the last listing (MEM) */
  tag_t sgtOccTag;
  int sgiSameParentCount;
  int sgiBadParent;
  int iParentKeyFieldsCount; /* -1 until the first line */
  int *piParentKeyFields;
  int sgiLastLineHadChild;
  int sgiFirstParent;
  QOR_UPL_item_data_t idParent;
  QOR_UPL_item_data_t idChild;
  tag_t tLockedRev;      /* the parent revision the shared window holds locked */
  tag_t tLockedBv;       /* and its BOM view */
  int iBlOccurrenceAttr; /* "bl_occurrence"; 0 until looked up */
  int iParentOptionsSet; /* 1 once coParentOptions is filled */
  QOR_UPL_create_options_t coParentOptions;
  int iChildOptionsSet;                        /* 1 once coCreateOptions is filled */
  QOR_UPL_create_options_t coCreateOptions;    /* the child's create options */
  int iLastChildStatus;                        /* the last child lookup's result */
  char szLastChildError[QOR_UPL_MESSAGE_SIZE]; /* and the error it recorded */
  int iInIcContext;                            /* 1 while the session works in a change's context */
  int iSaveFailed;                             /* 1 when the last save of the structure failed */
  int iErrorsAtLineStart;                      /* the run's error count when the line began */
  QOR_UPL_items_made_t madeParent; /* what the current line's parent lookup made */
  QOR_UPL_items_made_t madeChild;  /* what the current line's child lookup made */
  /* the parent's lookup refused the values of its line, which names only
  ** the parent: the group's next line looks the parent up anew */
  int iParentRefused;
  int iBvrMadeByLine;              /* 1 when the current line made the parent's view revision */
  /* null, or the driver's step just before a lookup of the line's parent
  ** or child makes an item or revision (the create options'
  ** pfnBeforeMaking): the mark of the line's work */
  int (*pfnBeforeMakingItem)(void);
} QOR_UPL_bom_state_t;

extern QOR_UPL_bom_state_t gBomState;

/* ---- BOM windows ---- */

int qor_upl_bom_create_window(QOR_UPL_item_data_t *pidParent, tag_t *ptBOMWindow);
int qor_upl_bom_create_window_main(QOR_UPL_item_data_t *pidParent);
int qor_upl_bom_close_window(void);
int qor_upl_bom_get_children(QOR_UPL_item_data_t *pidParent);

/* ---- BOM line attributes and occurrence matching ---- */

/* The id of a BOM line attribute, looked up once into *piAttr (0 = not yet);
** a failed lookup leaves it 0 and gives the platform status. */
int qor_upl_bom_line_attr(const char *pszName, int *piAttr);

/* The answer of a match test whose line value could not be read: the line
** is neither a match nor a miss, and the failed read is recorded as the
** data line's error. Callers stop their search with a failure. */
#define QOR_UPL_BOM_MATCH_UNREAD (-1)

/* 1 when the line matches every name of the caller's list against the
** cell at its position, 0 when not, QOR_UPL_BOM_MATCH_UNREAD. A count of 0 makes the list ChildID
** (written back, with its position); the attribute ids are the caller's
** cache (all 0: looked up afresh). */
int qor_upl_bom_check_occ(tag_t tLine, int *piCount, char ***pppszNames, int *piPositions,
                          int *piAttrIds);

/* ---- occurrence matching ---- */

/* 1 when the line matches the cell of every column of the list (an empty
** list matches every line), 0 when not, QOR_UPL_BOM_MATCH_UNREAD. Fills the columns' iBomAttrID. */
int qor_upl_bom_check_occ_by_fields(tag_t tLine, int iColumnCount, const int *piColumns);
/* The match columns of the update modes, found at the first call of the
** run: the columns BOM UPDATE ID FIELDS names, then the .BOM_OCC_KEY
** columns, else the ChildID column. Gives their number. */
int qor_upl_bom_match_columns(const int **ppiColumns);

/* ---- the header of the BOM modes ---- */

/* In the update modes, the names the occurrences are matched and
** pre-deleted by must read BOM line attributes: each one that does not is
** reported; gives their number, as header errors. */
int qor_upl_bom_check_match_names(void);

/* ---- occurrences, their data and note types ---- */

/* Adds the child under the parent's line in the shared window (a revision
** in a precise structure, else an item); *ptOccTag receives its
** occurrence, NULLTAG on failure. */
int create_occurrence_with_bom_window(QOR_UPL_item_data_t *idParent, QOR_UPL_item_data_t *idChild,
                                      tag_t *ptOccTag);
/* Writes the line's quantity, occurrence type, sequence number and notes
** into the occurrence; the number of failed steps. */
int qor_upl_bom_set_occ_data(tag_t tBvrTag, tag_t tOccTag);
/* Checks the line's Qty, OccType and effectivity cells before an
** occurrence is made for them: a quantity the cell cannot give, an
** occurrence type that is not registered, or an effectivity date or unit
** that cannot be read records the error that setting it would; the number
** of bad cells. */
int qor_upl_bom_check_occ_cells(void);
/* The note type of an "ON:" header column; 0 when found, 43004 (reported)
** when unknown, another platform status (recorded) on failure. */
int find_occurrence_note(const char *pszField, tag_t *tOccNoteTag);

/* Whether the parent's structure takes revisions: SET BOMS PRECISE on, or
** the parent's BOM view revision precise. */
bool qor_upl_bom_is_precise(const QOR_UPL_item_data_t *pidParent);

/* ---- BOM line values for matching occurrences ---- */

/* The value of the BOM line attribute that a column name selects, as a new
** text (MEM); *piBomAttr remembers the attribute (0 = look it up). A failed
** read gives an empty text. An unknown attribute ends the run. */
int qor_upl_bom_get_occ_value(tag_t tOccTag, const char *pszAttr, int *piBomAttr, char **ppszValue);
/* The display value of a property of the line's item (code "I") or
** revision (any other code), as a new text (MEM), "" when unread. */
int qor_upl_bom_get_occ_obj_value(tag_t tOccTag, const char *pszObjType, const char *pszAttr,
                                  int *piBomAttr, char **ppszValue);
/* 1 when a cell matches a value read from a line through the attribute
** (0: a property, read as text): "*" any non-empty value, "NULL" an empty
** one; for a numeric attribute two numbers equal as numbers ("2" matches
** "2.000000"); else equal texts. */
int qor_upl_bom_occ_value_matches(const char *pszCell, const char *pszValue, int iBomAttr);

/* The BOM line attribute a field name reads (ChildID, Qty, SeqNo ...);
** any other name is the attribute's own. */
const char *qor_upl_bom_occ_attr_name(const char *pszField);

#endif
