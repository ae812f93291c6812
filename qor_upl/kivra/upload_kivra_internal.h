/*
** The kivra line's private parts, shared by its sources in kivra/:
** upload_kivra_line.cpp (the data line: its class, its item and revision,
** the decision what to do) and upload_kivra_ico.cpp (the steps on ICOs:
** create and classify, set values, update, list, unclassify, delete).
**
** State (process-wide, for the whole run, written here only): the class
** cache (the last class id looked up, its class and whether the lookup
** failed), the classification relation type once found, and the values
** array gppszKivraAttrValues of upload_kivra.h, refilled for every line.
** Everything else lives for one line, in the line record.
*/
#ifndef UPLOAD_KIVRA_INTERNAL_H
#define UPLOAD_KIVRA_INTERNAL_H

#include <string>

#include "items/upload_items_engine.h"
#include "qor_upl_object_helpers.h"
#include "upload_kivra.h"
#include "velmora/types.h"

/* The result of the class lookup when the platform found no class and
** reported nothing. */
#define QOR_UPL_KIVRA_CLASS_NOT_FOUND 71528
/* The class lookup's results for a class id equal to the last one. */
#define QOR_UPL_KIVRA_SAME_CLASS (-1)
#define QOR_UPL_KIVRA_SAME_BAD_CLASS (-2)

/* The two class ids that name no class. */
#define QOR_UPL_KIVRA_UNCLASSIFY "UNCLASSIFY"
#define QOR_UPL_KIVRA_DELETE "DELETE"

/* One data line of the kivra mode. */
typedef struct QOR_UPL_kivra_data_s {
  const char *psz_ics_class_id; /* the IcsClassID value or KIVRA DEFAULT CLASS ID; not owned */
  char *psz_ics_class_name;     /* the class's name (MEM), released when the line is done */
  const char *psz_ico_id;       /* the id of a new ICO: the IcoID value or the line's own id */
  tag_t t_ics_class_tag;        /* the class found; NULLTAG for none */
  tag_t t_ico_tag;              /* the ICO worked on */
  tag_t t_wso_tag;              /* the item or revision classified; NULLTAG for a standalone ICO */
  QOR_UPL_item_data_t *pidItem; /* the line's item and revision */
  QOR_UPL_items_made_t made;    /* what the line's item step made */
  QOR_UPL_line_mark_t mark;     /* placed before the line's ICO work */
  QOR_UPL_line_mark_t itemMark; /* placed before the line's item step */
  bool bFoundUpdated;           /* the item step changed the item or revision it found */
  bool bProcessChanged;         /* the item step changed the workflow process it found */
  bool bProcessMade;            /* the item step made the workflow process */
  tag_t t_made_ico;             /* the ICO the line made and holds; NULLTAG when none */
  bool bIcoChanged;             /* the line removed a classification or an ICO it found */
  std::string sIcoRowType;      /* the type and name of the ICO row, as the row shows them */
  std::string sIcoRowName;
} QOR_UPL_kivra_data_t;

/* ---- the line (upload_kivra_line.cpp) ---- */

/* One data line with a fresh item record: 0. */
int create_kivra2(QOR_UPL_item_data_t *pidItem);
/* The class of the line's class id, with the one-entry cache: 0 found anew
** (or "UNCLASSIFY", "DELETE"), QOR_UPL_KIVRA_SAME_CLASS,
** QOR_UPL_KIVRA_SAME_BAD_CLASS, QOR_UPL_KIVRA_CLASS_NOT_FOUND, or the
** platform's status. */
int QOR_UPL_kivra_get_class(QOR_UPL_kivra_data_t *picsdKivra);
/* The line's work after its class: the outcome of the step taken. */
int QOR_UPL_kivra_get_ico(QOR_UPL_kivra_data_t *picsdKivra);

/* ---- the ICO steps (upload_kivra_ico.cpp) ---- */

/* "ITEM" or "REV", as KIVRA ICO CLASSIFY OBJECT is written. */
const char *QOR_UPL_kivra_object_word(void);
/* A new ICO with the line's values, classifying the line's object when
** there is one: 0, or the status of the step that failed. */
int QOR_UPL_kivra_create_ico(QOR_UPL_kivra_data_t *picsdKivra);
/* The line's values into the ICO t_ico_tag: 0 or the platform's status. */
int QOR_UPL_kivra_set_details(QOR_UPL_kivra_data_t *picsdKivra);
/* The values of the ICO named by IcoPUID, or of the object's ICOs as KIVRA
** UPDATE ICO OPTION says: the status of the last setting or of the
** listing; -1 when the PUID names no ICO. */
int QOR_UPL_kivra_update_ico(QOR_UPL_kivra_data_t *picsdKivra);
/* A line that names its object and an ICO by PUID works on that ICO as
** one of the object's only: the PUID of an ICO that classifies another
** object, or none, is refused before anything changes (the line's error
** naming IcoPUID, note "VALUES IGNORED (NO OBJECT OF THEIR KIND)"); one
** that names no ICO is "ICO NOT FOUND". 0 when the line names no PUID or
** an ICO of t_wso_tag; else -1 or the status of a failed lookup
** (recorded). */
int QOR_UPL_kivra_refuse_ico_of_other_object(const QOR_UPL_kivra_data_t *picsdKivra);
/* Deletes the ICO named by IcoPUID: 0, or -1 on every failure. */
int QOR_UPL_kivra_delete_ico(QOR_UPL_kivra_data_t *picsdKivra);
/* Removes every classification of the object: the listing's status. */
int QOR_UPL_kivra_unclassify_wso(QOR_UPL_kivra_data_t *picsdKivra);
/* The ICOs of t_wso_tag, in the platform's order: a MEM array the caller
** releases. 0, or the status of a failed lookup or listing (recorded as an
** error of the line). */
int QOR_UPL_kivra_get_object_icos(QOR_UPL_kivra_data_t *picsdKivra, int *piIcoCount,
                                  tag_t **pptICOs);
/* An ICO of t_wso_tag of the line's class that holds every value of the
** line (*ptICO, NULLTAG when none): a repeated line then adds no second
** one. 0, or the status of a failed listing or reading (recorded). */
int QOR_UPL_kivra_find_same_ico(QOR_UPL_kivra_data_t *picsdKivra, tag_t *ptICO);

/* A line that leaves its ICO as it is (KIVRA UPDATE ICO off) asks for no
** value the ICO does not hold: the ICO its PUID names, else one of the
** ICOs of t_wso_tag, must hold the line's class and its values (a cell
** left empty asks for nothing), and a delete is never held. 0 when held
** (a standalone ICO's row then reads "ICO FOUND"); -1 when the PUID
** names no ICO ("ICO NOT FOUND") or the values are not held (the line's
** error naming the columns, note "VALUES IGNORED (KIVRA UPDATE ICO is
** OFF)"); or the status of a failed listing or reading (recorded). */
int QOR_UPL_kivra_check_values_held(QOR_UPL_kivra_data_t *picsdKivra);

#endif
