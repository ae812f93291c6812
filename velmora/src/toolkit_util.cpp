/*
** Display texts of property values, shared by the families that answer
** them (PROP_, AOM_, WSOM_).
*/
#include "toolkit_util.h"

#include <cstdio>

#include "velmora/date.h"
#include "velmora/pref.h"

/* The first stored text of the named attribute, "" when there is none. */
static std::string text_attr(tag_t object, const char *attr_name) {
  StoreValues values;
  if (store_get_by_name(object, attr_name, &values) != 0 || values.empty() || values[0].is_null) return "";
  return values[0].text;
}

std::string display_name(tag_t object) {
  tag_t class_id = NULLTAG;
  if (store_class_of(object, &class_id) != 0) return "";
  if (store_find_attr(class_id, "user_id") != NULLTAG) return text_attr(object, "user_id");
  if (store_find_attr(class_id, "item_revision_id") != NULLTAG) {
    StoreValues item;
    std::string item_id;
    if (store_get_by_name(object, "items_tag", &item) == 0 && !item.empty() && !item[0].is_null)
      item_id = text_attr((tag_t)item[0].number, "item_id");
    return item_id + "/" + text_attr(object, "item_revision_id");
  }
  if (store_find_attr(class_id, "item_id") != NULLTAG) return text_attr(object, "item_id");
  if (store_find_attr(class_id, "object_name") != NULLTAG) return text_attr(object, "object_name");
  if (store_find_attr(class_id, "name") != NULLTAG) return text_attr(object, "name");
  return "";
}

static std::string value_display(const StoreAttr &attr, const StoreValue &value) {
  if (value.is_null) return "";
  char buffer[64];
  switch (attr.type) {
    case POM_string:
      return value.text;
    case POM_logical:
      return value.number != 0 ? "True" : "False";
    case POM_double:
      std::snprintf(buffer, sizeof buffer, "%g", value.real);
      return buffer;
    case POM_date: {
      const char *format = VX_text("DefaultDateFormat");
      char *text = nullptr;
      if (DATE_date_to_string(store_unpack_date(value.number), format != nullptr ? format : "%d-%b-%Y %H:%M",
                              &text) != 0)
        return "";
      std::string out = text != nullptr ? text : "";
      MEM_free(text);
      return out;
    }
    case POM_typed_reference:
    case POM_untyped_reference:
      return display_name((tag_t)value.number);
    default:
      return std::to_string(value.number);
  }
}

std::string display_text(tag_t object, tag_t attr_id) {
  const StoreAttr *attr = store_attr(attr_id);
  StoreValues values;
  if (attr == nullptr || store_get(object, attr_id, &values) != 0) return "";
  std::string out;
  for (size_t i = 0; i < values.size(); i++) out += (i ? "," : "") + value_display(*attr, values[i]);
  return out;
}
