/*
** Basic types and constants of the Velmora toolkit substitute.
**
** Every family header includes this one. Values the program relies on are
** the platform's; the ones marked "substitute" are our own choice.
*/
#ifndef VELMORA_TYPES_H
#define VELMORA_TYPES_H

#include <cstdint>

/* A handle of a persistent object, class, attribute, type or runtime object. */
typedef int tag_t;
#define NULLTAG ((tag_t)0)

/* A one-byte truth value, as the platform passes it. */
typedef unsigned char logical;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* The platform's date record. The month counts from 0 (January) to 11. The
** null date (every field 0) means "no date". */
typedef struct date_s {
  int16_t year;
  uint8_t month;
  uint8_t day;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
} date_t;

/* Size limits of names and ids; buffers are one byte longer. */
#define ITEM_id_size_c 128
#define ITEM_name_size_c 128
#define WSO_name_size_c 128
#define WSO_desc_size_c 240
#define VXTYPE_name_size_c 32
#define SA_user_size_c 32
#define SA_group_name_size_c 32
#define SA_site_name_size_c 131
#define IMF_filename_size_c 132
#define AE_reference_size_c 32
#define RES_change_id_size_c 128
#define RES_reason_size_c 240
#define PROJ_name_size_c 32
#define PROJ_id_size_c 64

/* Attribute value types, as POM_describe_attrs and POM_type_of_att answer. */
#define POM_date 2002
#define POM_double 2003
#define POM_int 2005
#define POM_logical 2006
#define POM_string 2008
#define POM_typed_reference 2009
#define POM_untyped_reference 2010

/* Enquiry relations and operators. */
#define POM_is_equal_to 8
#define POM_is_like 128
#define POM_and 2

/* Lock kinds. POM_read_lock is the substitute's value. */
#define POM_no_lock 0
#define POM_modify_lock 1
#define POM_read_lock 2

/* Instance states answered by POM_ask_instance_state (substitute values
** beside the platform's 7003 to 7005). */
#define POM_inst_not_loaded 7001
#define POM_inst_loaded 7002
#define POM_inst_is_new 7003
#define POM_inst_locked 7004
#define POM_inst_locked_changed 7005

/* Session switches of POM_set_env_info (substitute values). */
#define POM_bypass_attr_update 1
#define POM_bypass_access_check 2
#define POM_enable_set_attr_callbacks 3
#define POM_wildcard_character_any 4
#define POM_wildcard_character_one 5

/* Severity of an error on the error stack. */
#define EMH_severity_information 1
#define EMH_severity_warning 2
#define EMH_severity_error 3

#endif /* VELMORA_TYPES_H */
