/*
** The engine of options and variants: what the BOM modes and the
** manufacturing mode use. No driver header is included here, and nothing
** of the BOM modes' run state is read: the BOM side hands in the window to
** work in.
**
** A BOM line that adds or matches an occurrence may carry a legacy load-if
** condition (QOR_UPL_legacy_ov_build_variants, in upload_bom_variants.cpp);
** a line without a child may define a legacy option of its parent with its
** values and rules (QOR_UPL_bom_set_legacy_variant_option) or a saved
** variant rule (QOR_UPL_bom_set_legacy_vrule and the QOR_UPL_legacy_vrule_
** steps). Every failure is recorded for the data line; none of them keeps
** state from one line to the next, and none changes the line's cells.
**
** Companions in bom_variants/: upload_bom_variants_parser.cpp (legacy
** condition text to a clause list), upload_bom_variants_options.cpp
** (legacy options, their values and rules, the notes helpers) and
** upload_bom_variants_vrules.cpp (saved variant rules), with their private
** upload_bom_variants_internal.h. The modular options and conditions and
** the hand-over of a legacy condition with the shared window are the BOM
** modes' own (bom/upload_boms_modular.cpp, bom/upload_boms_details.cpp).
*/
#ifndef UPLOAD_BOM_VARIANTS_ENGINE_H
#define UPLOAD_BOM_VARIANTS_ENGINE_H

#include <string>

#include "items/upload_items_engine.h"
#include "qor_upl_errors.h"
#include "velmora/types.h"

/* Appends a note (formatted, cut at the message buffer) to the row's notes
** column. */
void QOR_UPL_variants_note(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
/* A lower-cased copy of a cell, so that the cell itself stays as read. */
std::string QOR_UPL_variants_lower_copy(const char *pszCell);

/* What an option line did to its option and kept in the store: the row
** says so when a later step of the line fails and the store goes back to
** before the line (QOR_UPL_variants_note_undone). */
typedef enum {
  QOR_UPL_OPTION_UNCHANGED = 0,
  QOR_UPL_OPTION_CREATED,
  QOR_UPL_OPTION_UPDATED,
  QOR_UPL_OPTION_DELETED,
} QOR_UPL_option_change_t;
/* The note of a change taken back, "<kind> Option '<name>' removed",
** "... update undone" or "... delete undone" (pszKind "M" or "L");
** nothing for an option left unchanged. */
void QOR_UPL_variants_note_undone(const char *pszKind, const char *pszName,
                                  QOR_UPL_option_change_t eChange);

/* Parses the line's LVarOptCondition cell into a load-if condition and sets
** it as the variant data of the child's occurrence (tOccTag) in the
** parent's BOM view revision (BvrTag); options of the parent's own item are
** looked up in the window given, those of other items in windows opened on
** their revisions and closed again. 0 when the condition was set and
** saved; when any clause fails nothing is set and the result is non-zero. */
int QOR_UPL_legacy_ov_build_variants(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild,
                                     tag_t tWindow);
/* A new line, or one whose conditions are stored with its occurrences'
** update for good: no condition is the line's to take back. */
void QOR_UPL_legacy_ov_forget_line_conditions(void);
/* After the line failed, once its occurrences are gone or their changes
** dropped: the conditions it saved are deleted again (a failure recorded
** for the line). Nothing when it saved none. */
void QOR_UPL_legacy_ov_remove_line_conditions(void);
/* Creates, updates or deletes the legacy option that the line's LVarOpt
** cells name on the parent revision, its values and its rules, as CREATE
** and UPDATE LEGACY VARIANT OPTION allow; outcomes are notes of the row.
** 0, or the status of the last platform call that failed; the caller
** saves the window after 0. */
int QOR_UPL_bom_set_legacy_variant_option(QOR_UPL_item_data_t *pidObject, tag_t tBOMWindow);
/* A new line: no change of an option is the line's. */
void QOR_UPL_legacy_ov_forget_line_option(void);
/* After the store went back to before the line's option step (a later
** step of the line failed): the row notes what the step had kept of its
** option and the store no longer holds, so that the line fed back does it
** once ("L Option '<name>' removed", "... update undone", "... delete
** undone"). Nothing when the step kept no change. */
void QOR_UPL_legacy_ov_line_option_rolled_back(void);

/* The work record of one saved variant rule: reset by
** QOR_UPL_legacy_vrule_init, filled by the caller (name, description,
** option set, parent, window, and the rule it found or NULLTAG), then
** handed to QOR_UPL_legacy_vrule_get_vrule. The strings are the caller's. */
typedef struct QOR_UPL_legacy_vrule_data_s {
  tag_t tVRule;
  tag_t tBOMVRule;
  tag_t tBOMWindow;
  int iCreateVRule;
  int iUpdateVRule;
  int iReplaceVRule;
  int iVRuleCreated;
  const char *pszVRuleName;
  const char *pszVRuleDesc;
  const char *pszVRuleOptSet;
  QOR_UPL_item_data_t *pidParent;
} QOR_UPL_legacy_vrule_data_t;

void QOR_UPL_legacy_vrule_init(QOR_UPL_legacy_vrule_data_t *pcdVRData);
/* Creates the rule when it is missing, or updates the one found, as the
** record's switches allow; status words, notes and counters of the row.
** The details step's result when it ran, else 0. */
int QOR_UPL_legacy_vrule_get_vrule(QOR_UPL_legacy_vrule_data_t *pcdVRData);
/* Deletes a rule the line created and could not keep (not related, not
** attached, or made with errors), so that the line's repeat makes no second
** one. The counts follow the store: a rule deleted moves from created to
** failed, and the iErrors errors it was counted with as created with
** errors are taken back; one that stays keeps its counts. 0, or the status
** of the failed delete (recorded). */
int QOR_UPL_legacy_vrule_remove_new(tag_t tVRule, int iErrors);
/* The same delete, only tried while a mark of the line's work is open
** (QOR_UPL_try_remove_new_object): a refusal is no error and leaves the
** rule and its counts to that mark. 0, or the refusal's status. */
int QOR_UPL_legacy_vrule_try_remove_new(tag_t tVRule, int iErrors);
/* The same for a rule that an earlier line a mode held made, found failed
** only now: a failed delete is an error of that line (pHeldLine). */
int QOR_UPL_legacy_vrule_remove_made_earlier(tag_t tVRule, const QOR_UPL_held_line_t *pHeldLine);
/* The number of failed steps among lock, description, option values,
** properties and save. */
int QOR_UPL_legacy_vrule_set_details(QOR_UPL_legacy_vrule_data_t *pcdVRData);
/* Sets the option set's values in the window's variant rule and copies
** them into the saved rule; 0, or the status that ended it early. */
int QOR_UPL_legacy_vrule_set_option_values(QOR_UPL_legacy_vrule_data_t *pcdVRData);
/* The saved variant rule of a line's LVarRule cells, found among the
** parent revision's related objects, created and related when missing;
** fills the row, which the caller writes. Always 0. */
int QOR_UPL_bom_set_legacy_vrule(QOR_UPL_item_data_t *pidParent, tag_t tBOMWindow);

#endif
