/*
** WSOM_: workspace objects.
*/
#ifndef VELMORA_WSOM_H
#define VELMORA_WSOM_H

#include "velmora/types.h"

/* What WSOM_describe answers; every text is at most its buffer less one. */
typedef struct WSOM_description_s {
  char object_name[WSO_name_size_c + 1];
  char object_type[VXTYPE_name_size_c + 1];
  char id_string[WSO_name_size_c * 2 + 2];
  char revision_id[ITEM_id_size_c + 1];
  char owners_name[SA_user_size_c + 1];
  char owning_group_name[SA_group_name_size_c + 1];
  char description[WSO_desc_size_c + 1];
} WSOM_description_t;

int WSOM_ask_name(tag_t object, char name[WSO_name_size_c + 1]);
int WSOM_ask_object_type(tag_t object, char type[WSO_name_size_c + 1]);
int WSOM_ask_object_id_string(tag_t object, char **text);
int WSOM_describe(tag_t object, WSOM_description_t *description);

#endif
