/*
** The identifiers line: private declarations of the companions of the
** identifiers module (the module's settings and header columns are in
** upload_identifiers.h).
**
** upload_identifiers_line.cpp owns the per-line callback create_identifiers
** and the line's state record; upload_identifiers_get.cpp the
** last-identifier cache, the searches and the decision what to do with the
** line's identifiers; upload_identifiers_ops.cpp the create, the revise
** and the two details operations with their system-data records.
**
** State: the last-identifier cache (process-wide, written only by
** QOR_UPL_identifier_get); gIdfrLine (reset first for every data line by
** create_identifiers, written by the decision steps); the cells of the
** last line whose item or revision was taken away again (process-wide,
** written only by create_identifiers); the two system-data
** records (filled on the first call of their details operation, then kept
** for the run).
*/
#ifndef UPLOAD_IDENTIFIERS_INTERNAL_H
#define UPLOAD_IDENTIFIERS_INTERNAL_H

#include <cstddef>
#include <string>
#include <vector>

#include "items/upload_items_engine.h"
#include "velmora/types.h"

/* Ids and context names hold at most 128 characters, type names 32. */
#define QOR_UPL_IDFR_ID_SIZE 129
#define QOR_UPL_IDFR_TYPE_SIZE 33

/* The identifier request of one data line. */
typedef struct QOR_UPL_identifier_data_s {
  tag_t t_altid_tag;       /* alternate identifier found or created */
  tag_t t_suppl_altid_tag; /* supplemental identifier found, created or revised */
  tag_t t_idcontext_tag;   /* the context of sz_alternate_id_context */
  char sz_alternate_id[QOR_UPL_IDFR_ID_SIZE];
  char sz_alternate_rev_id[QOR_UPL_IDFR_ID_SIZE];
  char sz_alternate_id_context[QOR_UPL_IDFR_ID_SIZE];
  char sz_alternate_id_type[QOR_UPL_IDFR_TYPE_SIZE];
} QOR_UPL_identifier_data_t;

/* What the decision steps of one line leave behind. */
typedef struct QOR_UPL_idfr_line_s {
  int iMark;           /* -1 no deciding step ran, 0 the last one succeeded, 1 it failed */
  int iNewSupplResult; /* details result on a supplemental identifier just made; 0 after an update
                        */
  int iSaves;          /* identifier saves the details steps of the line made */
  int bFoundWritten;   /* 1: an update step saved an identifier the line found, whatever its
                       ** outcome */
} QOR_UPL_idfr_line_t;

extern QOR_UPL_idfr_line_t gIdfrLine;

/* Results of QOR_UPL_identifier_get besides 0 and a details result. */
#define QOR_UPL_IDFR_NOTHING_DONE -1 /* same (good) identifier as the last line, or no context */
#define QOR_UPL_IDFR_SAME_BAD -2     /* same identifier as the last line, which ended bad */
#define QOR_UPL_IDFR_ENDED_BAD -3    /* this line's identifier ended bad */

/* The cells of the current data line, by position. */
std::vector<std::string> QOR_UPL_identifier_line_cells(void);

/* The last identifier looked up ended bad after all: its line failed and
** kept nothing of its identifier work. The same line again is a bad one. */
void QOR_UPL_identifier_mark_last_bad(void);
/* Empties the ids and the context and the three tags; the type stays. */
void QOR_UPL_identifier_init_data(QOR_UPL_identifier_data_t *ppdIdentifier);
/* Finds, creates, revises or updates the line's identifiers, writes the
** status column of the identifier row and counts the outcome. */
int QOR_UPL_identifier_get(QOR_UPL_item_data_t idItem, QOR_UPL_identifier_data_t *ppdIdfr);

/* The pair for the item and revision in the context, with its ids, saved:
** 0, else the status of the first step that failed (nothing kept). */
int QOR_UPL_identifier_create(QOR_UPL_item_data_t idItem, QOR_UPL_identifier_data_t *ppdIdentifier);
/* A new supplemental identifier of t_altid_tag for the revision, from the
** last one listed, with its id, saved: 0, else the first failure (nothing
** kept). */
int QOR_UPL_identifier_revise(QOR_UPL_item_data_t idItem, QOR_UPL_identifier_data_t *ppdIdentifier);
/* Whether a name or description the line gives its identifiers is too
** long for them (128 and 240 characters): 1 with the error text naming
** the column, else 0. Checked before anything is made, so that such a
** value is refused, never cut or left for a details step to fail on. */
int QOR_UPL_identifier_overlong_value(char *pszError, size_t iErrorSize);
/* Tells the items layer the plain item columns the line's identifiers
** take for their details (a name or description column read for want of
** the identifier's own, the owner and group likewise, the dates and last
** modifier, and the status under a release switch): the line's other
** plain columns are its item's or revision's, which a found one left as
** it is must hold. Said once the header is read. */
void QOR_UPL_identifier_tell_items_taken_columns(void);
/* Name, description, system data and colon fields of the line onto an
** alternate (supplemental) identifier: 0, 1 for an object that is no
** identifier, the status of a failed lock, else the count of failures. */
int QOR_UPL_identifier_set_details(QOR_UPL_item_data_t idItem, tag_t tIdentifierTag);
int QOR_UPL_identifier_rev_set_details(QOR_UPL_item_data_t idItem, tag_t tIdentifierTag);
/* The columns whose values the alternate (bSuppl 0) or supplemental
** identifier, found and left as it is, does not hold: the names, joined by
** ", ", of the columns its details step would write (name, description,
** owner and group, dates and last modifier, the status under the kind's
** release switch, colon columns of its code) whose cell the line gives;
** "" when it holds them all. */
void QOR_UPL_identifier_values_not_held(int bSuppl, tag_t tIdentifier, std::string *psColumns);

#endif
