/*
** The header line and the field model.
**
** The data file has one header line, "!" followed by the field separator
** and the column names ("!~ItemID~RevID~Name"). process_header
** (qor_upl_header_reader.h) reads it
** once and builds the field model that every mode reads its values from:
** a field record per column, the position records that say in which
** column each known field stands, the field properties of dotted and colon
** columns, the master-form attribute and occurrence-note columns, the
** columns that identify BOM occurrences and predecessors for update, the
** item's .KEY columns, and whether the run needs bypass and why.
**
** Columns are numbered from 1 in header order; that number is the column's
** position, and every per-column table is indexed by it. Position 0 belongs
** to no column: a position record member of 0 means the header lacks the
** field, and gaszFields[0] is always "", so reading an absent field gives
** the empty text. A header holds at most 199 columns of at most 199
** characters; a longer header or column is a header error, never cut.
**
** The model is filled once, from the first header line, and is read-only
** afterwards except for the previous values (qor_upl_fields), iBomAttrID
** and gaiPropLengths, which their users fill while data lines are read.
*/
#ifndef QOR_UPL_HEADER_H
#define QOR_UPL_HEADER_H

#include "qor_upl_data_file.h"
#include "qor_upl_field_props.h"
#include "velmora/types.h"

/* Entries of every per-column table: positions 1 .. 199. */
#define QOR_UPL_MAX_FIELDS 200
/* Size of a column's text: at most 199 characters. */
#define QOR_UPL_FIELD_NAME_SIZE 200
/* Size of the name of a master-form attribute or occurrence-note column. */
#define QOR_UPL_ATTR_NAME_SIZE 80
/* The tables of the header's special columns. */
#define QOR_UPL_MAX_OCC_NOTES 20
#define QOR_UPL_MAX_BOM_UPDATE_FIELDS 16
#define QOR_UPL_MAX_PRED_UPDATE_FIELDS 10

/* One header column. */
typedef struct QOR_UPL_field_data_s {
  int iPosition;                             /* the column's own position */
  int iIgnored;                              /* 1: its text contains "Ignore" */
  char szFieldName[QOR_UPL_FIELD_NAME_SIZE]; /* the text as written, modifiers included */
  char szPropName[QOR_UPL_FIELD_NAME_SIZE];  /* the property name */
  char *pszPreviousValue;                    /* the value last stored; null until then */
  QOR_UPL_colon_field_t *patColonField;      /* general colon columns only */
  QOR_UPL_field_props_t *pfpFieldProps;      /* dotted columns only */
  int iBomAttrID;                            /* filled by the BOM occurrence matching */
} QOR_UPL_field_data_t;

/* The values of the current data line, by position. */
extern char gaszFields[QOR_UPL_MAX_FIELDS][QOR_UPL_LINE_SIZE];
/* The number of header columns: the last position. */
extern int iFieldCount;
extern QOR_UPL_field_data_t gfdFieldData[QOR_UPL_MAX_FIELDS];
/* The trimmed column texts, modifiers included. */
extern char gaszFieldNames[QOR_UPL_MAX_FIELDS][QOR_UPL_FIELD_NAME_SIZE];
/* The field properties of dotted and general colon columns; null otherwise. */
extern QOR_UPL_field_props_t *gapfpFieldProps[QOR_UPL_MAX_FIELDS];
/* The maximum value length of each column's property, 0 until asked. */
extern int gaiPropLengths[QOR_UPL_MAX_FIELDS];

/* ---- position records ---- */

typedef struct QOR_UPL_item_pos_s {
  int ID, Name, Desc, Uom, Owner, Group, CrtDate, ModDate, LastModBy, Type, NewID, Site, OldID;
} QOR_UPL_item_pos_t;

typedef struct QOR_UPL_rev_pos_s {
  int ID, Name, Desc, NewID, RevSeqID;
} QOR_UPL_rev_pos_t;

/* The general, BOM, change, variant, status and effectivity columns. */
typedef struct QOR_UPL_fld_pos_s {
  int Folder, Level, ChildID, ChildRev, Qty, SeqNo, OccQty, Alternates, AlternateRevIDs,
      VariantOption, OptionDesc, OptionValues, Predecessor, Status, ReleaseDate, EffStartDate,
      EffEndDate, UnitStart, UnitEnd, EffID, SubstChildID, SubstChildRev, OccType, AbsOccID,
      ContextItemID, ContextItemRevID, ContextAbsOccID, ContextParentAbsOccID, ECID, ECRev, ECName,
      ECDesc, ECType, EffEndItem, CheckOutID, CheckOutReason, LVarOptName, LVarOptDesc, LVarOptVal,
      LVarOptDefVal, LVarOptSetIfVal, LVarOptSetIfCond, LVarOptErrorIfMsg, LVarOptErrorIfCond,
      LVarOptCondition, LVarOptAction, LVarOptValAction, LVarRuleName, LVarRuleDesc, LVarRuleOptSet,
      MVarOptName, MVarOptDesc, MVarOptVis, MVarOptValType, MVarOptVal, MVarOptDefVal, MVarOptCond,
      MVarOptAction, PredSeqNo, TargetParentID, TargetParentRev, TargetChildID, PublishLinkType,
      PublishLinkName, AutoItemIDMapping;
} QOR_UPL_fld_pos_t;

/* The folders' columns: the header parser fills the first three, the
** folder modes' header-field callback FolderContents. */
typedef struct QOR_UPL_folder_pos_s {
  int FolderPath, FolderDesc, FolderType, FolderContents;
} QOR_UPL_folder_pos_t;

extern QOR_UPL_item_pos_t item_pos;
extern QOR_UPL_rev_pos_t rev_pos;
extern QOR_UPL_fld_pos_t fld_pos;
extern QOR_UPL_folder_pos_t folder_pos;

/* ---- special columns ---- */

/* A column of the item's or revision's master form (codes IM, IMD, RM,
** RMD). */
typedef struct QOR_UPL_master_attr_field_s {
  char name[QOR_UPL_ATTR_NAME_SIZE]; /* the attribute: the column's property name */
  int pos;
  int is_date; /* 1 for IMD and RMD */
} QOR_UPL_master_attr_field_t;

extern QOR_UPL_master_attr_field_t gaItemMasterAtt[QOR_UPL_MAX_FIELDS];
extern int giItemMasterAttCount;
extern QOR_UPL_master_attr_field_t gaRevMasterAtt[QOR_UPL_MAX_FIELDS];
extern int giRevMasterAttCount;

/* An occurrence-note column (code ON). */
typedef struct QOR_UPL_occ_note_field_s {
  char name[QOR_UPL_ATTR_NAME_SIZE]; /* the note type */
  int pos;
  tag_t attr_tag; /* the note type; NULLTAG until found */
} QOR_UPL_occ_note_field_t;

extern QOR_UPL_occ_note_field_t gaOccNotesAtt[QOR_UPL_MAX_OCC_NOTES];
extern int giOccNotesAttCount;

/* BOM UPDATE ID FIELDS: the matching columns in header order, their names
** and number, and the BOM line attribute of each (0 until the BOM code
** asks). */
extern int gaiBomUpdateFieldIDs[QOR_UPL_MAX_BOM_UPDATE_FIELDS];
extern char **gaszBomUpdateFieldNames;
extern int giBomUpdateFieldCount;
extern int gaiBomUpdateAttrIds[QOR_UPL_MAX_BOM_UPDATE_FIELDS];
/* PRED UPDATE ID FIELDS: the same for predecessors. */
extern int gaiPredUpdateFieldIDs[QOR_UPL_MAX_PRED_UPDATE_FIELDS];
extern char **gaszPredUpdateFieldNames;
extern int giPredUpdateFieldCount;
extern int gaiPredUpdateAttrIds[QOR_UPL_MAX_PRED_UPDATE_FIELDS];
/* BOM UPDATE DELETE FIELD: its column, -1 when none. */
extern int giBomUpdateDeleteFieldID;

/* The item's .KEY columns: element 0 the count, then the positions of the
** columns written with KEY and without CHILD, in header order. */
extern int gaiItemKeyFields[QOR_UPL_MAX_FIELDS + 1];

/* The preference CFMOccEffMode, read when the header has an EffID column. */
extern char *gpszOccEffMode;

#endif
