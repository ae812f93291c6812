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

#endif
