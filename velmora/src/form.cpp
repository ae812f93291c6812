/*
** FORM_: forms, instances of the storage class of a form type.
*/
#include "velmora/form.h"

#include <string>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

// Creates a new form as an instance of the storage class its form type names, then fills in its
// name, description and type. The output tag stays null until all values are set, and no save call
// is made here.
int FORM_create(const char *name, const char *desc, const char *form_type, tag_t *form) {
  if (form) *form = NULLTAG;
  if (int status = need_store()) return status;
  if (form == nullptr || name == nullptr || *name == '\0' || form_type == nullptr)
    return store_fail(VM_invalid_argument);
  tag_t type = NULLTAG;
  if (int status = find_business_type(form_type, &type)) return store_fail(status);
  // The lookup can succeed and still leave the tag null, so status and tag are tested separately.
  if (type == NULLTAG || text_attr(type, "kind") != "form") return store_fail(ITEM_unknown_type);
  tag_t storage = store_find_class(text_attr(type, "storage_class").c_str());
  if (storage == NULLTAG || !store_class_is_a(storage, store_find_class("Form"))) return store_fail(ITEM_unknown_type);
  tag_t created = NULLTAG;
  int status = store_create_instance(storage, &created);
  if (status == 0)
    status = set_values(created, {{"object_name", value_of_text(name)},
                                  {"object_desc", value_of_text(desc != nullptr ? desc : "")},
                                  {"object_type", value_of_text(form_type)}});
  // If the creation itself failed, created can still be null and there is nothing to unload.
  if (status != 0) {
    if (created != NULLTAG) store_unload(created); /* discards the new object */
    return store_fail(status);
  }
  *form = created;
  return 0;
}
