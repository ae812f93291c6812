/*
** The engine of the BOM modes: what other modes and run control use. No
** driver header is included here.
**
** Bills of materials: the run state of the BOM modes and the entry points
** of the BOM services.
**
** The BOM run state gBomState is process-wide and lives for the run; the
** BOM line driver and the window helpers read and write it. The shared BOM
** window belongs to it: opened on the current parent by
** qor_upl_bom_create_window_main, kept while lines name the same parent,
** closed at a parent change and after the last line. The parent revision
** and BOM view that the window locks are released when it is closed or
** moves to another parent.
**
** The line driver of the BOM modes (create_bom_parent_child) is in
** upload_boms.cpp, with the help text and the BOM arguments. Companions in
** bom/: upload_boms_view.cpp (the view type, BOM views and BOM view
** revisions),
** upload_boms_bvr.cpp (the parent's BOM view revision of a line),
** upload_boms_window.cpp (BOM windows), upload_boms_lookup.cpp (the parent
** and child of a line), upload_boms_add.cpp (adding the line's child),
** upload_boms_details.cpp (the details of an occurrence and the window
** save), upload_boms_occ.cpp (occurrences, their data and note types),
** upload_boms_alternates.cpp (substitutes of occurrences),
** upload_boms_values.cpp (BOM line values for matching occurrences),
** upload_boms_match.cpp (matching occurrences), upload_boms_update.cpp
** (updating and deleting matched occurrences), upload_boms_predelete.cpp
** (pre-deletion of occurrences), upload_boms_subst.cpp (child
** substitution), upload_boms_line_props.cpp (BL and BLCTXT properties and
** attachments), upload_boms_links.cpp (predecessors and publish links),
** upload_boms_occ_eff.cpp (occurrence effectivity),
** upload_boms_absocc.cpp (absolute occurrence ids),
** upload_boms_modular.cpp (modular variant options and conditions), with
** their private upload_boms_internal.h, which also declares what the BOM
** steps use of the options-and-variants engine.
*/
#ifndef UPLOAD_BOMS_ENGINE_H
#define UPLOAD_BOMS_ENGINE_H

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
} QOR_UPL_bom_state_t;

extern QOR_UPL_bom_state_t gBomState;

extern tag_t gtViewType; /* the view type in force, resolved at set-up */
extern int giParentBvrsCreated, giParentBvrErrors, giParentBvrChanges;
extern int giNewBvr;

/* ---- view type ---- */

/* Resolves VIEW TYPE into gtViewType (the site's default when unset); a
** view type that does not exist ends the run. */
void get_view_type(void);

/* ---- BOM views and BOM view revisions ---- */

int qor_upl_bom_remove_occurrences(QOR_UPL_item_data_t *pidItem);
int create_bv(QOR_UPL_item_data_t *pidItem);
void qor_upl_bom_check_if_bvr_is_precise(QOR_UPL_item_data_t *pidItem);

/* ---- BOM line attributes and occurrence matching ---- */

/* The id of a BOM line attribute, looked up once into *piAttr (0 = not yet);
** a failed lookup leaves it 0 and gives the platform status. */
int qor_upl_bom_line_attr(const char *pszName, int *piAttr);

/* 1 when the line matches every name of the caller's list against the
** cell at its position, else 0. A count of 0 makes the list ChildID
** (written back, with its position); the attribute ids are the caller's
** cache (all 0: looked up afresh). */
int qor_upl_bom_check_occ(tag_t tLine, int *piCount, char ***pppszNames, int *piPositions,
                          int *piAttrIds);

/* ---- BOM windows ---- */

int qor_upl_bom_create_window(QOR_UPL_item_data_t *pidParent, tag_t *ptBOMWindow);
int qor_upl_bom_create_window_main(QOR_UPL_item_data_t *pidParent);
int qor_upl_bom_close_window(void);
/* Closes the window that publish links keep on their target assembly. */
int qor_upl_bom_close_publish_window(void);
int qor_upl_bom_get_children(QOR_UPL_item_data_t *pidParent);

/* ---- parent and child of a line ---- */

/* Resets and fills the parent's record through the item logic, with the
** parent key columns (a count and positions); 0, or the item logic's
** result after recording why the parent is missing. */
int qor_upl_bom_get_parent(QOR_UPL_item_data_t *pidParent, int iKeyFieldsCount, int *piKeyFields);
/* The same for the child; a child that repeats the previous line's is kept
** as it is ("SAME CHILD"), and one that repeats a failed child fails
** again. */
int qor_upl_bom_get_child(QOR_UPL_item_data_t *pidChild);

/* ---- occurrences, their data and note types ---- */

/* Adds the child under the parent's line in the shared window (a revision
** in a precise structure, else an item); *ptOccTag receives its
** occurrence, NULLTAG on failure. */
int create_occurrence_with_bom_window(QOR_UPL_item_data_t *idParent, QOR_UPL_item_data_t *idChild,
                                      tag_t *ptOccTag);
/* Writes the line's quantity, occurrence type, sequence number and notes
** into the occurrence; the number of failed steps. */
int qor_upl_bom_set_occ_data(tag_t tBvrTag, tag_t tOccTag);
/* The note type of an "ON:" header column; 0 when found, 43004 (reported)
** when unknown, another platform status (recorded) on failure. */
int find_occurrence_note(const char *pszField, tag_t *tOccNoteTag);

/* ---- substitutes ---- */

/* Adds the line's Alternates (and AlternateRevIDs) to the occurrence, one
** result row each; always 0. */
int add_alternates(QOR_UPL_item_data_t *idParent, tag_t tOcc);
/* Removes every substitute of the line in the shared window; the number of
** failures (a failed listing is one). */
int remove_alternates(tag_t tBOMLine);

/* ---- the header of the BOM modes ---- */

/* In the update modes, the names the occurrences are matched and
** pre-deleted by must read BOM line attributes: each one that does not is
** reported; gives their number, as header errors. */
int qor_upl_bom_check_match_names(void);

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

#endif
