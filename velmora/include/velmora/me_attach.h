/*
** ME_ attachment windows: a runtime window over a BOM window through which
** objects are attached to what the BOM window's lines stand for. A root
** line stands for the item revision of one line of the BOM window; adding
** an object under it relates the object to that revision. The windows and
** their lines live in the session; what was attached is stored at once.
*/
#ifndef VELMORA_ME_ATTACH_H
#define VELMORA_ME_ATTACH_H

#include "velmora/types.h"

/* A new attachment window over an open BOM window, configured by the rule
** (NULLTAG: the BOM window's own configuration). */
int ME_create_attachment_window(tag_t rule, tag_t bom_window, tag_t *att_window);
/* The root line standing for the revision of a line of the window's BOM
** window; a line of another window is refused (VM_line_not_in_window). */
int ME_window_create_root_line(tag_t att_window, tag_t bom_line, tag_t *root_line);
/* Relates obj to the root line's revision by a relation of the type of
** that name, stored at once (a relation already there is kept), and gives a
** line standing for it. Needs WRITE access to the revision; a name that is
** no relation type is refused (VM_no_such_relation_type) and nothing is
** related. */
int ME_line_add(tag_t root_line, tag_t obj, const char *rel_type_name, tag_t *new_line);
/* Closes the attachment window and drops its lines; what was attached
** stays. */
int ME_close_attachment_window(tag_t att_window);

#endif
