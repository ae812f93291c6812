/*
** ME_: manufacturing items (processes, operations, work areas) with their
** revisions, and activities.
**
** A process, operation or work area is an item of its class (MEProcess,
** MEOP, MEWorkarea) with revisions of the matching revision class and a
** master form on the item and on each revision, like any item. Each
** operation revision has its own root activity ("root_activity"). An
** activity (MEActivity) holds its child activities and attached objects
** in one ordered list, put in with FL_insert, and its flow predecessors.
*/
#ifndef VELMORA_ME_H
#define VELMORA_ME_H

#include "velmora/types.h"

/* A new item of a type of the class, named name (at most 128 characters),
** with its first revision rev_id ("A" when empty) and the master forms of
** both; an operation revision also gets its root activity. The id must be
** free, without regard to letter case. A process or an operation stays
** unsaved until AOM_save_with_extensions (or AOM_save) of the item stores
** the whole set in one transaction; a work area is stored at once. A type
** that is no type of the class, an id in use or an over-long text is
** refused and nothing is made. */
int ME_create_process(const char *id, const char *rev_id, const char *type, const char *name, const char *desc,
                      tag_t *item);
int ME_create_operation(const char *id, const char *rev_id, const char *type, const char *name, const char *desc,
                        tag_t *item);
int ME_create_workarea(const char *id, const char *rev_id, const char *type, const char *name, const char *desc,
                       tag_t *item);

/* A new revision, stored at once, of the item of the class that has
** exactly the id: with its master form (and, for an operation, its root
** activity). An empty rev id, an id no such item has, a rev id the item
** has already, or an item the session may not write is refused. */
int ME_create_processrevision(const char *item_id, const char *rev_id, tag_t *rev);
int ME_create_operationrevision(const char *item_id, const char *rev_id, tag_t *rev);
int ME_create_workarearevision(const char *item_id, const char *rev_id, tag_t *rev);

/* A new activity of an activity type, stored at once and placed nowhere
** (FL_insert puts it into another activity). */
int ME_create_activity(const char *name, const char *type, const char *desc, double time, tag_t *activity);

/* The activity's child activities, in order (MEM array, null for none). */
int ME_activity_list_activity_children(tag_t activity, int *n, tag_t **children);
/* Everything the activity holds, in order (MEM array, null for none). */
int ME_activity_list_all_children(tag_t activity, int *n, tag_t **contents);
/* The activity's flow predecessors, in the order they were added. */
int ME_activity_list_predecessors(tag_t activity, int *n, tag_t **predecessors);
/* Adds the predecessor to the activity and stores it at once; a
** predecessor already there is not added again. Needs WRITE access to the
** activity. */
int ME_activity_add_predecessor(tag_t activity, tag_t predecessor);

/* ---- bill-of-process windows ---- */

/* A bill-of-process window: a BOM window (bom.h) whose top line, set by
** BOM_set_window_top_line with a revision, is a process, operation or work
** area revision (NULLTAG or any other revision is refused), and whose child
** lines are the occurrences of the process structure. Its rule, packing
** and substitutes act as in a BOM window. BOM_line_assign_child_line makes
** consumptions under its lines; BOM_save_window stores all of its edits in
** one transaction. */
int ME_create_bop_window(tag_t *window);
/* Closes a bill-of-process window (another window is refused); its unsaved
** edits are dropped. */
int ME_close_bop_window(tag_t window);
/* The appearance path node of a line: the object that names the line's
** window's top revision and the occurrences from it down to the line. One
** node per path: asking again, in any window, gives the same node; a new
** one is made on the first ask and stored with the first bill-of-process
** save that links a consumption to it, after which every session finds it.
** A substitute line is refused. */
int ME_get_meapprpathnode_from_bomline(tag_t line, tag_t *apn);

#endif
