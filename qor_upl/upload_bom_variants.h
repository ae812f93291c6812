/*
** Options and variants of the BOM modes: the entry points that the BOM line
** driver calls for a data line.
**
** A line without a child may define a modular option of its parent
** (QOR_UPL_bom_set_modular_variant_option); an occurrence that a line adds
** or matches may get a modular condition
** (QOR_UPL_bom_set_modular_variant_condition) or a legacy load-if condition
** (QOR_UPL_bom_set_legacy_variant_condition, which hands the line to
** QOR_UPL_legacy_ov_build_variants). Every failure is recorded for the data
** line; none of them keeps state from one line to the next, and none
** changes the line's cells.
**
** Companions in bom_variants/: upload_bom_variants_parser.cpp (legacy
** condition text to a clause list) and upload_bom_variants_modular.cpp
** (modular options and conditions), with their private
** upload_bom_variants_internal.h.
*/
#ifndef UPLOAD_BOM_VARIANTS_H
#define UPLOAD_BOM_VARIANTS_H

#include "upload_items.h"
#include "velmora/types.h"

/* Parses the line's LVarOptCondition cell into a load-if condition and sets
** it as the variant data of the child's occurrence (tOccTag) in the
** parent's BOM view revision (BvrTag); options of the parent's own item are
** looked up in the window given, those of other items in windows opened on
** their revisions and closed again. 0 when the condition was set and
** saved; when any clause fails nothing is set and the result is non-zero. */
int QOR_UPL_legacy_ov_build_variants(QOR_UPL_item_data_t *pidParent, QOR_UPL_item_data_t *pidChild,
                                     tag_t tWindow);
/* QOR_UPL_legacy_ov_build_variants with the shared BOM window. */
int QOR_UPL_bom_set_legacy_variant_condition(QOR_UPL_item_data_t *pidParent,
                                             QOR_UPL_item_data_t *pidChild);

/* Defines, updates or deletes the modular option of the MVarOpt cells on
** the parent's top line in the shared window, as CREATE and UPDATE MODULAR
** VARIANT OPTION allow; 0 when the option was handled or skipped, else the
** failing step's status. The caller saves the window after 0. */
int QOR_UPL_bom_set_modular_variant_option(QOR_UPL_item_data_t *pidObject);
/* Sets the MVarOptCondition cell as the child line's modular condition; a
** failure is recorded for the line; always 0. The first argument is not
** read. */
int QOR_UPL_bom_set_modular_variant_condition(tag_t tBvrTag, tag_t tChildLine);

#endif
