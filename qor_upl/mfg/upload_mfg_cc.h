/*
** Collaboration contexts of the Mfg module: the three nested context
** records (collaboration context, structure context, configuration
** context), their refills from the current data line, and the services
** that other modes use: the workflow mode finds or creates a line's
** collaboration context (QOR_UPL_CC_init_cc_data, QOR_UPL_CC_get_cc), the
** general object finder looks a context and one of its structure contexts
** up (QOR_UPL_CC_find_cc_and_sc).
**
** The text members of the records point at the record's own copies of
** the cells of the line that filled it (so that a record kept for a later
** line never reads that line's cells), at an option's text, or at a name
** that a step sets for its own duration. The tags are objects the record
** keeps loaded until its next refill unloads them. The caller owns the
** record. The steps live in
** qor_upl/mfg/upload_mfg_cc*.cpp, upload_mfg_sc.cpp and upload_mfg_cfg.cpp.
*/
#ifndef UPLOAD_MFG_CC_H
#define UPLOAD_MFG_CC_H

#include <string>

#include "qor_upl_errors.h"
#include "velmora/types.h"

/* The result of a context step whose type names no type of its class. */
#define QOR_UPL_CC_INVALID_TYPE 39014

/* The configuration context of a collaboration or structure context. */
typedef struct QOR_UPL_CC_cfg_data_s {
  const char *pszCfgContextName;    /* the line's value, or the existing one's name */
  const char *pszCfgContextNewName; /* the name it is to bear */
  const char *pszCfgContextType;    /* the type a new one gets */
  const char *pszRevRuleName;       /* null: no revision rule named */
  const char *pszSOSName;           /* null: no saved option set named */
  int iSOSParent;                   /* 1 collaboration, 0 structure context, -1 reset */
  tag_t tCfgContext;
  int iCreated;    /* 1: created on this line */
  int iErrorsMark; /* the count of contexts made with errors when this one was made */
  tag_t tRevRule;
  tag_t tSos;
  /* the copies of the filling line's cells that the texts point at */
  std::string sKeptName, sKeptType, sKeptRevRule, sKeptSOSName;
  /* and of its option set's description and option values, which the
  ** option-set step reads from the line itself */
  std::string sKeptSOSDesc, sKeptSOSOptSet;
  /* the name it bore when its step began: the row of its update taken
  ** back names it so, also after a rename */
  std::string sFoundName;
} QOR_UPL_CC_cfg_data_t;

/* A structure context of the collaboration context. */
typedef struct QOR_UPL_CC_sc_data_s {
  const char *pszSCName; /* null: the line names none */
  const char *pszSCNewName;
  const char *pszSCType; /* the line's SCType, else SC DEFAULT TYPE */
  const char *pszSCDesc;
  int iFound;      /* 1: found among the collaboration context's structure contexts */
  int iCreated;    /* 1: created on this line */
  int iErrorsMark; /* the count of contexts made with errors when this one was made */
  tag_t tSC;
  QOR_UPL_CC_cfg_data_t cfgData;
  std::string sKeptName, sKeptNewName, sKeptType, sKeptDesc; /* as in cfgData */
} QOR_UPL_CC_sc_data_t;

/* A collaboration context with the line's structure context. */
typedef struct QOR_UPL_CC_cc_data_s {
  const char *pszCCName; /* null: the line names none */
  const char *pszCCNewName;
  const char *pszCCType; /* the line's CCType, else CC DEFAULT TYPE */
  const char *pszCCDesc;
  int iCreated; /* 1: created on this line */
  tag_t tCC;
  int iContentsCount; /* the structure contexts last listed */
  tag_t *ptContents;  /* MEM array, owned by the record */
  QOR_UPL_CC_sc_data_t scData;
  QOR_UPL_CC_cfg_data_t cfgData;
  std::string sKeptName, sKeptNewName, sKeptType, sKeptDesc; /* as in cfgData */
  /* 1: while a mark of the line's work is open, a refused delete of the
  ** context made on this line is left to that mark (its owner settles it,
  ** QOR_UPL_CC_settle_left_cc) */
  int iLeaveToMark;
  tag_t atLeft[3]; /* the context so left, its configuration context and option set */
  int iLeftIndent; /* the indent of its row */
} QOR_UPL_CC_cc_data_t;

/* ---- the refills: each unloads what its record held first ---- */

/* No names, the CfgContextType cell (else CFG CONTEXT DEFAULT TYPE), no
** objects, owner kind -1. */
void QOR_UPL_CC_init_cfg_data(QOR_UPL_CC_cfg_data_t *pCfgData);
/* The SCName, NewSCName, SCType (else SC DEFAULT TYPE) and SCDesc cells,
** nothing found or created, and its configuration context from the
** SCCfgContext, SCRevRule and SCSOSName cells. */
void QOR_UPL_CC_init_sc_data(QOR_UPL_CC_sc_data_t *pscData);
/* The CCName, NewCCName, CCType (else CC DEFAULT TYPE) and CCDesc cells,
** no object and no listed structure contexts (the old list freed), the
** structure-context record refilled, and the configuration context from
** the CCCfgContext, CCRevRule and CCSOSName cells. A record never filled
** before must be zeroed by its owner first. */
void QOR_UPL_CC_init_cc_data(QOR_UPL_CC_cc_data_t *pccData);
/* Unloads the record's objects and frees its list, at the end of its
** owner's use; the record is empty afterwards. */
void QOR_UPL_CC_free_cc_data(QOR_UPL_CC_cc_data_t *pccData);

/* ---- the services ---- */

/* Finds the collaboration context of the record's type and name (the
** first of several, with a warning of the line), or creates it under
** CREATE CC (a new one besides a found one under CREATE CC ALWAYS), files
** a new one in the line's folder and sets its details (one whose details
** fail is deleted again, "CC REMOVED", tCC NULLTAG and the count of the
** failed details the result), updates a found one
** under UPDATE CC, then gives it its configuration context (a new one that
** does not get it is deleted again the same way, the result the step's
** failure or -1). Its words go
** into the current output row. 39014 for a type of another class; -1 for a
** name too long to be one; otherwise the status of the last platform call
** (or of the configuration step); tCC set when there is a context. The
** record's pszCCName must be set. */
int QOR_UPL_CC_get_cc(QOR_UPL_CC_cc_data_t *pccData);
/* The collaboration context's configuration values (CCRevRule, CCSOSName,
** CCSOSDesc, CCSOSOptSet) on a line that gives no CCCfgContext: no
** configuration context takes them, an error of the line naming them.
** True when the line gives any. */
bool QOR_UPL_CC_refuse_cc_cfg_values_without_cfg(void);
/* The collaboration context of the record's type and name looked up only
** (the first of several): nothing is made or changed, no column stored,
** no row written and no error recorded. NULLTAG when there is none.
** piCount (may be null): how many were found. piStatus (may be null): the
** search's status; with it a failed search leaves its errors on the stack
** for the caller to record, without it they are cleared. */
tag_t QOR_UPL_CC_look_up_cc(const QOR_UPL_CC_cc_data_t *pccData, int *piCount = nullptr,
                            int *piStatus = nullptr);
/* A context the line asks for that QOR_UPL_CC_get_cc did not find and may
** not create (CREATE CC off): an error of the line naming it. */
void QOR_UPL_CC_not_found_error(const QOR_UPL_CC_cc_data_t *pccData);
/* Deletes the collaboration context made on this line, whose details,
** configuration context or structure context failed, or whose line failed
** later, with its folder entries and then the configuration context made
** with it: "CC REMOVED", counted as a failed creation (iErrors: the errors
** it was counted with as made), its configuration attach taken back; or
** "REMOVE Failed" with the error when it stays. Either way the line goes
** on without it (tCC emptied). */
void QOR_UPL_CC_remove_new_cc(QOR_UPL_CC_cc_data_t *pccData, int iErrors);
/* The same delete, only tried, for a line whose mark goes back with it
** when the store refuses it: 0 as above, or the refusal's status with no
** error, no word, and the context and its record as they were. */
int QOR_UPL_CC_try_remove_new_cc(QOR_UPL_CC_cc_data_t *pccData, int iErrors);
/* After the mark of the line's work ended, the context that
** QOR_UPL_CC_remove_new_cc left to it (iLeaveToMark): gone with the mark,
** a row of its own says so ("CC REMOVED", with "CFG REMOVED" and "VRULE
** REMOVED" for what was made with it), its counts moved with the mark's;
** kept, it goes by its own removal in that row. 1 when one was left. */
int QOR_UPL_CC_settle_left_cc(QOR_UPL_CC_cc_data_t *pccData);
/* The same for the collaboration context (tCC) that an earlier line made,
** found failed only now, with what was made with it: ptWith[0] the
** configuration context and ptWith[1] the saved option set made on that
** (QOR_UPL_CC_made_with; NULLTAG for none). Their words ("CC REMOVED",
** "CFG REMOVED", "VRULE REMOVED" or "REMOVE Failed") in the current row,
** which is that line's; a failed delete is an error of that line
** (pHeldLine), the object then staying counted as made, with what was
** made with it. 0, or the failed delete's status. */
int QOR_UPL_CC_remove_made_earlier(tag_t tCC, const tag_t *ptWith,
                                   const QOR_UPL_held_line_t *pHeldLine);
/* What was made with a new collaboration context, in the order
** QOR_UPL_CC_remove_made_earlier takes it. */
void QOR_UPL_CC_made_with(const QOR_UPL_CC_cc_data_t *pccData, tag_t atWith[2]);

/* Refills the record from the line and finds its collaboration context
** and, when the line names one, its structure context; with iOutput 0 no
** column is stored and no row written (errors are still recorded), and
** both switches are as they were when it returns. -1 when the
** collaboration context lookup failed; the structure context lookup's
** status when that failed or found none; else 0. */
int QOR_UPL_CC_find_cc_and_sc(QOR_UPL_CC_cc_data_t *pccData, int iOutput);

#endif
