/*
** CFM_: revision rules.
**
** A revision rule is a stored object of the class RevisionRule, found by
** its name; the default schema holds "Latest Working".
*/
#include "velmora/cfm.h"

#include <vector>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

int CFM_find(const char *rule_name, tag_t *rule) {
  if (rule) *rule = NULLTAG;
  if (int status = need_store()) return status;
  if (int status = injected_failure("CFM_find")) return status;
  if (rule_name == nullptr || rule == nullptr) return store_fail(VM_invalid_argument);
  if (int status = find_first_by_text("RevisionRule", "name", rule_name, rule)) return store_fail(status);
  return 0;
}

/* A rule of the kind "latest_working" configures the item's latest
** revision that is not released; any other rule its latest revision. Only
** revisions of the current sequence count. */
int CFM_item_ask_configured(tag_t rule, tag_t item, tag_t *rev, char **how) {
  if (rev) *rev = NULLTAG;
  if (how) *how = nullptr;
  if (int status = need_store()) return status;
  if (rev == nullptr || how == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(rule, "RevisionRule") || !object_is_a(item, "Item")) return store_fail(VM_invalid_tag);
  bool working_only = text_attr(rule, "rule_kind") == "latest_working";
  std::vector<tag_t> revs;
  if (int status = find_all_by_ref("ItemRevision", "items_tag", item, &revs)) return store_fail(status);
  tag_t configured = NULLTAG;
  for (tag_t candidate : revs) {
    /* both are single values, asked of every revision of every line's
    ** item: read without a list of their own */
    StoreValue active, released;
    if (store_get_first_by_name(candidate, "active_seq", &active) == 0 && !active.is_null && active.number == 0)
      continue;
    bool is_released = store_get_first_by_name(candidate, "date_released", &released) == 0 && !released.is_null;
    if (working_only && is_released) continue;
    configured = candidate;
  }
  if (configured == NULLTAG) return 0;
  *rev = configured;
  *how = mem_text(working_only ? "Working" : "Latest");
  return 0;
}
