/*
** What the BOM_ variant calls (bom_variants.cpp) need of the windows and
** lines that bom.cpp keeps; nothing outside velmora/src includes this.
*/
#ifndef VELMORA_BOM_INTERNAL_H
#define VELMORA_BOM_INTERNAL_H

#include <map>
#include <vector>

#include "velmora/types.h"

/* True when the tag is an open window of this session. */
bool bom_window_exists(tag_t window);
/* True when the window shows the item: its top line's item, or the item of
** a line the window has listed. */
bool bom_window_shows_item(tag_t window, tag_t item);
/* The items the window's lines show, each once, the top line's first;
** false for a tag that is no open window. */
bool bom_window_items(tag_t window, std::vector<tag_t> *items);
/* The option values set in the window's variant rule (option -> value
** index); a status for a tag that is no open window. */
int bom_window_rule_values(tag_t window, std::map<tag_t, int> *values);

/* Deleting legacy options and expression blocks (POM_delete_instances,
** AOM_delete): true when the objects hold one. */
bool variant_delete_takes_parts(const std::vector<tag_t> &objects);
/* Deletes the objects in one change with what belongs to them (an option's
** revision, declaration and rules, a block's expressions, each with its
** condition), taking them out of the blocks and revisions that stay (WRITE
** access to those). Refused (store status, not pushed) while anything
** else refers to them, such as a condition that names the option. */
int variant_delete_with_parts(const std::vector<tag_t> &objects);
/* True for an option that this session deleted. */
bool variant_option_deleted(tag_t object);

#endif
