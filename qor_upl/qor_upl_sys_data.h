/*
** The system-data record: in which columns of the current data line an
** object's owner, group, dates, last modifier, status, name and
** description stand. Every mode that updates objects fills one for each
** kind of object it handles; the system-data step of the object-details
** layer reads it. A member is a column position from 1, or 0 when the
** header has no such column (StatusFld: -1).
*/
#ifndef QOR_UPL_SYS_DATA_H
#define QOR_UPL_SYS_DATA_H

#include <cstdint>

#include "velmora/types.h"

typedef struct QOR_UPL_sys_data_s {
  int32_t OwnerFld;   /* Owner */
  int32_t GroupFld;   /* Group */
  int32_t CrtDateFld; /* CreateDate */
  int32_t ModDateFld; /* ModifyDate */
  int32_t ModByFld;   /* LastModBy */
  int32_t StatusFld;  /* Status; -1 when none */
  int32_t NameFld;    /* Name */
  int32_t DescFld;    /* Desc */
  int32_t iFieldsSet; /* system fields the system-data step set */
} QOR_UPL_sys_data_t;

/* What the object update sequence applies to one object: the object (its
** description, filled before the call; not owned), the columns of its
** system data, whether the sequence locks, saves and releases it itself,
** the code that selects its general property columns (empty: taken from
** its class), its kind as an attachment ("ITEM" or "REV") and its parent
** (NULLTAG for none). */
struct QOR_UPL_object_data_s;
#define QOR_UPL_OBJ_CODE_SIZE 129
typedef struct QOR_UPL_obj_prop_info_s {
  struct QOR_UPL_object_data_s *podObjData;
  QOR_UPL_sys_data_t sysDetails;
  int32_t lLockAndSave;
  char szObjTypeCode[QOR_UPL_OBJ_CODE_SIZE];
  char szObjKind[QOR_UPL_OBJ_CODE_SIZE];
  tag_t tParent;
} QOR_UPL_obj_prop_info_t;

#endif
