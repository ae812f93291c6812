/*
** IMF_: files imported into a volume.
**
** A volume is a directory. An import copies an operating-system file into the
** session's current volume (the one VM_set_current_volume chose, else the
** user's default volume, else the first volume of the store) under a stored
** name, and makes an unsaved file object that
** keeps the name the file had and the kind of its contents.
*/
#ifndef VELMORA_IMF_H
#define VELMORA_IMF_H

#include "velmora/types.h"

/* Kinds of file contents. */
#define IMF_file_kind_other 0
#define IMF_file_kind_text 4096
#define IMF_file_kind_binary 8192

/* The descriptor an import hands back; the substitute keeps no file open,
** so it is always null. */
typedef void *IMF_file_t;

/* Copies the file at os_path into the current volume under stored_name,
** created there exclusively, and makes an unsaved file object for it (AOM_save
** stores it). The stored name must be a plain file name of at most 128
** characters: no "/" or "\", no "..". Refusals: VM_bad_stored_file_name,
** VM_no_volume, VM_volume_unavailable, VM_file_unreadable (also for a path
** that is not a regular file), VM_stored_file_exists, VM_file_write_failed;
** nothing is left behind after a refusal. */
int IMF_import_file(const char *os_path, const char *stored_name, int kind, tag_t *file, IMF_file_t *fd);
/* The name the file had when it was imported: the last component of its
** path, after the last "/" or "\". */
int IMF_ask_original_file_name(tag_t file, char name[IMF_filename_size_c + 1]);

#endif
