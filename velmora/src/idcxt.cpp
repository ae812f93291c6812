/*
** IDCXT_: identifier contexts.
*/
#include "velmora/idcxt.h"

#include <cstring>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

int IDCXT_find_idcontext(const char *name, tag_t *context) {
  if (context) *context = NULLTAG;
  if (int status = need_store()) return status;
  if (name == nullptr || context == nullptr) return store_fail(VM_invalid_argument);
  /* a longer name can name no context: nothing is looked up by a cut name */
  if (std::strlen(name) > IDCXT_name_size_c) return 0;
  if (int status = find_first_by_text("IdContext", "name", name, context)) return store_fail(status);
  return 0;
}

int IDCXT_ask_name(tag_t context, char **name) {
  if (name) *name = nullptr;
  if (int status = need_store()) return status;
  if (name == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(context, "IdContext")) return store_fail(VM_invalid_tag);
  *name = mem_text(text_attr(context, "name"));
  return 0;
}
