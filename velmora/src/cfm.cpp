/*
** CFM_: revision rules.
**
** A revision rule is a stored object of the class RevisionRule, found by
** its name; the default schema holds "Latest Working".
*/
#include "velmora/cfm.h"

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

int CFM_find(const char *rule_name, tag_t *rule) {
  if (rule) *rule = NULLTAG;
  if (int status = need_store()) return status;
  if (rule_name == nullptr || rule == nullptr) return store_fail(VM_invalid_argument);
  if (int status = find_first_by_text("RevisionRule", "name", rule_name, rule)) return store_fail(status);
  return 0;
}
