/*
** BOM_: BOM windows and their lines.
**
** A window is a runtime object of the session showing one product
** structure: a top line for a revision and its BOM view, and below each
** line one child line per occurrence of the line's BOM view revision (the
** revision's BOM view revision of the line's BOM view), in the order the
** occurrences were made; substitutes are never child lines. An imprecise
** occurrence shows the revision of its child item that the window's
** revision rule configures, a precise one its own child revision. Windows
** read the store and the session's pending changes as they are, so direct
** changes through PS_ show at once.
**
** Edits through a window (lines added, cut, replaced, attributes written)
** are pending changes of the occurrences (see ps.h): BOM_save_window
** stores them, which needs WRITE access to each BOM view revision changed;
** BOM_close_window drops the unsaved ones. A line added makes its
** occurrence at once, seen by PS_ calls. Windows and lines die with the
** session.
*/
#ifndef VELMORA_BOM_H
#define VELMORA_BOM_H

#include "velmora/types.h"

/* Value types of line attributes (BOM_line_ask_attribute_mode); any other
** value would be read as text. */
#define BOM_attribute_mode_string 1
#define BOM_attribute_mode_logical 2
#define BOM_attribute_mode_int 3
#define BOM_attribute_mode_tag 4
#define BOM_attribute_mode_double 5

/* A new window: no top line, revision rule "Latest Working", lines packed,
** substitutes shown. */
int BOM_create_window(tag_t *window);
/* Destroys the window and its lines, dropping its unsaved edits. */
int BOM_close_window(tag_t window);
int BOM_set_window_pack_all(tag_t window, logical pack);
int BOM_window_hide_substitutes(tag_t window);
/* The top line of the window, replacing any earlier one: a revision (the
** item, when given, must be the revision's) or an item alone, whose
** revision the window's rule picks; the BOM view must be one of the item's
** (NULLTAG: the item's BOM view of the site's default view type, if any). */
int BOM_set_window_top_line(tag_t window, tag_t item, tag_t rev, tag_t bom_view, tag_t *top_line);
int BOM_set_window_config_rule(tag_t window, tag_t rule);
int BOM_ask_window_config_rule(tag_t window, tag_t *rule);
/* Stores the window's pending edits, one BOM view revision at a time; the
** first refusal ends the save. */
int BOM_save_window(tag_t window);
/* Forgets lines whose occurrence no longer exists; edits stay pending. */
int BOM_refresh_window(tag_t window);

/* The child lines of a line (MEM array); the same occurrence gives the
** same line while the window is open. */
int BOM_line_ask_child_lines(tag_t line, int *n, tag_t **children);
/* The lines of a child line's substitutes (MEM array); cutting one removes
** that substitute. */
int BOM_line_list_substitutes(tag_t line, int *n, tag_t **substitute_lines);
/* A new child line, and with it a new occurrence of the parent line's BOM
** view revision: a revision in a precise one, an item in an imprecise one
** (a revision given there stands for its item); the BOM view is the
** child's or NULLTAG. */
int BOM_line_add(tag_t parent, tag_t item, tag_t rev, tag_t bom_view, tag_t *new_line);
/* A consumption: a new child line of a line of a bill-of-process window
** (me.h), and with it a pending occurrence of that line's structure (made,
** with its BOM view of the process structure's view type, when the line's
** revision has none; WRITE access to the revision needed) whose child is
** what the source line shows, of the occurrence type of that name, holding
** the consumed object (the source line's revision) in "consumed_object".
** An unknown type, a parent line of another window, a NULLTAG or
** substitute line is refused. */
int BOM_line_assign_child_line(tag_t parent_line, tag_t source_line, const char *occ_type, tag_t *new_line);
/* Removes a child line's occurrence (a substitute line's substitute). */
int BOM_line_cut(tag_t line);
/* The child line's occurrence names another child, keeping its data. */
int BOM_line_replace(tag_t line, tag_t item, tag_t rev, tag_t bom_view);

/* Line attributes by name; an unknown name is refused. The derived ones
** (bl_occurrence, bl_item, bl_revision, bl_parent, bl_has_children,
** bl_item_item_id, bl_item_object_name, bl_rev_item_revision_id,
** bl_rev_object_type, bl_line_name) are read-only; bl_quantity,
** bl_sequence_no, bl_occ_type and bl_abs_occ_id are the occurrence's data.
** A "bl_occ_" name of lower-case letters, digits and "_" (at most 64
** characters) is a free text property of the line's occurrence ("" unset).
** While the window edits for a context (AOM_set_value_logical
** "absocc_specific_edit_mode" and AOM_set_value_tag "absocc_ctxtline", see
** aom.h), free properties and bl_abs_occ_id written through a line below
** the context line are kept for the occurrence as seen from there, other
** attributes are refused; BOM_save_window stores them (WRITE access to the
** context line's revision), and a window whose top line shows that revision
** reads them back through its lines, other windows the occurrence's own. */
int BOM_line_look_up_attribute(const char *name, int *attr_id);
int BOM_line_ask_attribute_mode(int attr_id, int *mode);
/* Any attribute as text: objects by display name, logicals "1"/"0",
** numbers in their shortest form, "" for no quantity. */
int BOM_line_ask_attribute_string(tag_t line, int attr_id, char **text);
/* The typed reads refuse an attribute of another mode. */
int BOM_line_ask_attribute_int(tag_t line, int attr_id, int *number);
int BOM_line_ask_attribute_double(tag_t line, int attr_id, double *number);
int BOM_line_ask_attribute_logical(tag_t line, int attr_id, logical *flag);
int BOM_line_ask_attribute_tag(tag_t line, int attr_id, tag_t *tag);
/* Pending writes of a child line's occurrence data; a number as a whole
** decimal text ("" no quantity), an occurrence type by its name. */
int BOM_line_set_attribute_string(tag_t line, int attr_id, const char *text);
int BOM_line_set_attribute_tag(tag_t line, int attr_id, tag_t value);

/* ---- predecessors and publish links ---- */
/* The sibling lines whose occurrences the child line's occurrence has as
** predecessors, in the order of the parent's child lines (MEM array). */
int BOM_line_list_predecessors(tag_t line, int *n, tag_t **pred_lines);
/* Makes the sibling's occurrence a predecessor of the successor's (once);
** both must be child lines of one parent line. A pending edit. */
int BOM_line_add_predecessor(tag_t successor, tag_t predecessor);
/* A publish link (stored at once) from the source line's occurrence to the
** occurrences of n target lines, with data flags 0 to 3 (1 transform, 2
** shape), a name of 1 to 128 characters and a publish link type. The
** source's link of that name and type, when it has one, is taken instead
** and gains only the targets it lacks. */
int BOM_publish_data(tag_t source_line, int n, const tag_t *target_lines, int flags, const char *link_name,
                     const char *link_type, tag_t *link);
/* The publish link of that name and type from the source line's
** occurrence; NULLTAG when it has none. */
int BOM_line_find_publish_link(tag_t source_line, const char *link_name, const char *link_type, tag_t *link);

/* Lets open windows catch up with direct changes to the BOM view revision;
** windows here read the store live, so it only checks its argument. */
int BOM_update_pse(tag_t bvr);

/* ---- modular options and conditions ----
** A modular option belongs to an item (its module) by name and is defined
** from a definition text "<visibility> '<name>' <value type> "<description>"
** [= <values>] [default <value>]", read as data only: the name is taken from
** between the single quotes and the text is kept as it was given. Defining,
** redefining and deleting through a line are pending edits of the line's
** window, stored by BOM_save_window (WRITE access to the item) and dropped
** by BOM_close_window. A handle is the option's tag; 0 names none. */
/* The handle of the module's option of that name as the window sees it; 0
** (and status 0) when there is none. The module is the item of that id,
** which the window must show. */
int BOM_module_ask_option_handle(tag_t window, const char *module_item_id, const char *option, int *handle);
/* The handles of the module's options, oldest first (MEM array). */
int BOM_module_list_options(tag_t window, const char *module_item_id, int *n, int **handles);
/* The definition text of an option (MEM). */
int BOM_module_ask_option_text(int handle, char **text);
/* Defines the option named in the definition on the line's item, or
** redefines the one of that name; a text without a quoted name, with an
** unclosed quote or longer than 1,024 characters is refused. */
int BOM_line_define_option(tag_t line, const char *definition);
/* Deletes an option of the line's item. */
int BOM_line_delete_option(tag_t line, int handle);
/* Sets the modular condition text of a child line's occurrence ("" clears
** it); a pending edit of its BOM view revision. */
int BOM_line_set_mvl_condition(tag_t line, const char *condition);

/* ---- legacy options ----
** A legacy option belongs to an item by name; its option revision holds the
** allowed values. */
/* The option of the item by name, looked up in a window that shows the
** item, and its option revision; BOM_variant_cant_find when the item has
** no such option. */
int BOM_window_find_option(tag_t window, tag_t item, const char *name, tag_t *option, tag_t *option_rev);
/* A new option of the revision's item (stored at once; WRITE access to the
** revision), its option revision, a declaring expression (unsaved) and the
** revision's expression block (a new unsaved one when it has none): the
** caller adds the expression to the block, saves both and, for a new block,
** sets it on the revision. mode must be 1. */
int BOM_new_option(tag_t rev, const char *name, const char *desc, int mode, tag_t *option, tag_t *option_rev,
                   tag_t *var_expr, tag_t *expr_block);
/* Appends an allowed value (stored at once); BOM_duplicate_variant_value
** when the option revision has it already. index: its place. */
int BOM_add_option_rev_value(tag_t option_rev, const char *value, int *index);
/* The index of an allowed value; -1 (and status 0) when it has none. */
int BOM_ask_index_of_opt_rev_value(tag_t option_rev, const char *value, int *index);
/* The owner item, name and description of an option (MEM texts). */
int BOM_ask_option_data(tag_t option, tag_t *owner_item, char **name, char **desc);
/* The indexes of the values the option revision holds, in order (MEM
** array). A removed value's index is never given to another value. */
int BOM_list_option_rev_values(tag_t option_rev, int *n, int **indexes);
/* The value at an index (MEM text); VM_no_such_option_value when the
** option revision holds none there. */
int BOM_ask_option_rev_value(tag_t option_rev, int index, char **value);
/* Removes the value at an index (stored at once; WRITE access to the
** option's item); VM_no_such_option_value when none is there. */
int BOM_remove_option_rev_value(tag_t option_rev, int index);
/* The legacy options of the items the window shows, each with its option
** revision, in the order they were made (MEM arrays). */
int BOM_window_ask_options(tag_t window, int *n, tag_t **options, tag_t **option_revs);
/* The window's variant rule: a runtime object that lives with the window
** and holds one value index per option set in it. */
int BOM_window_ask_variant_rule(tag_t window, tag_t *vrule);
/* Sets the option's value (an index its option revision holds) in a
** window's variant rule. */
int BOM_variant_rule_set_option_value(tag_t vrule, tag_t option, int value_index);
/* Clears the option's value in the window's variant rule. */
int BOM_window_unset_option_value(tag_t window, tag_t option);
/* The option's value index in the window's variant rule; -1 when unset. */
int BOM_variant_rule_ask_option_value(tag_t vrule, tag_t option, int *value_index);

/* ---- clause lists and variant expressions ----
** A clause list is a runtime object: clauses "<option> <operator> <value>"
** joined to the one before by BOM_variant_and or BOM_variant_or, and
** bracket groups, each of which adds one entry to the list right after the
** group's last entry (later entries move up by one). Joining it gives a
** condition expression; expressions and blocks are new unsaved objects
** until AOM_save. */
#define BOM_variant_and 10
#define BOM_variant_or 11
#define BOM_variant_equal 5
#define BOM_variant_not_equal 6
#define BOM_variant_greater 13
#define BOM_variant_less 14
#define BOM_variant_greater_equal 15
#define BOM_variant_less_equal 16

/* A new empty clause list for options looked up in the window. */
int BOM_variant_new_clause_list(tag_t window, tag_t *clause_list);
/* Appends a clause; an unknown join or operator, or a value of more than
** 128 characters, is refused. */
int BOM_variant_clause_append(tag_t clause_list, int join, tag_t option, int op, const char *value);
/* Brackets the entries with those ids, which must be consecutive and
** ascending, the first a clause; adds one entry. */
int BOM_variant_clause_toggle_brackets(tag_t clause_list, int n, const int *clause_ids);
/* A condition expression of the list's clauses; an empty or NULLTAG list
** is refused. */
int BOM_variant_join_clause_list(tag_t clause_list, tag_t *condition);
int BOM_variant_delete_clause_list(tag_t clause_list);
/* A load-if expression over a condition. */
int BOM_variant_expr_load_if(tag_t condition, tag_t *expr);
/* The rules of an option: its default value, the value it takes when a
** condition holds (assign is the expression itself), and an error message
** shown when a condition holds. A value index must be one the option's
** revision holds. */
int BOM_variant_expr_default(tag_t option, int value_index, tag_t *expr);
int BOM_variant_expr_set_if(tag_t condition, tag_t option, int value_index, tag_t *expr, tag_t *assign);
int BOM_variant_expr_error_if(tag_t condition, const char *message, tag_t *expr);
/* The text of an expression: a condition in the data file's clause syntax
** ("[<item id>]<option> <operator> <value>", joined by " & " and " | ",
** brackets as "(" and ")"), a load-if as "LOAD IF <condition>", the rules
** as "DEFAULT <option> TO <value>", "SET <option> TO <value> IF
** <condition>" and "ERROR <message> IF <condition>". */
int BOM_variant_expression_as_text(tag_t expr, char **text);
/* A new empty expression block. */
int BOM_new_variant_e_block(tag_t *block);
/* The block's expressions become these. */
int BOM_set_variant_e_block(tag_t block, int n, const tag_t *exprs);
/* The block's expressions (MEM array). */
int BOM_ask_variant_e_block(tag_t block, int *n, tag_t **exprs);
/* Adds an expression at the block's end; one it holds already is refused. */
int BOM_variant_e_block_add(tag_t block, tag_t expr);
/* Takes an expression out of the block (the expression is not deleted);
** one it does not hold is refused. */
int BOM_variant_e_block_remove(tag_t block, tag_t expr);

#endif
