/*
** EPM_: workflow participants over the store's ParticipantType,
** Participant and ResourcePool objects. Participants and pools are stored
** when they are made; an object refers to its participants through its
** "participants" list (ITEM_rev_set_participants).
*/
#include "velmora/epm.h"

#include <map>
#include <vector>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

/* One condition "attribute equals value" of a query on the class. */
static StoreCondition condition_on(tag_t class_id, const char *attr_name, const StoreValue &value) {
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, attr_name);
  condition.value = value;
  return condition;
}

static StoreValue optional_tag(tag_t tag) { return tag == NULLTAG ? StoreValue() : value_of_number(tag); }

int EPM_get_resource_pool(tag_t group, tag_t role, logical allow_subgroups, tag_t *pool) {
  if (pool) *pool = NULLTAG;
  if (int status = need_store()) return status;
  if (pool == nullptr || (group == NULLTAG && role == NULLTAG)) return store_fail(VM_invalid_argument);
  if ((group != NULLTAG && !object_is_a(group, "Group")) || (role != NULLTAG && !object_is_a(role, "Role")))
    return store_fail(VM_invalid_tag);
  tag_t class_id = store_find_class("ResourcePool");
  StoreValue allow = value_of_number(allow_subgroups ? 1 : 0);
  /* Pools are few per group or role: found by the one given, then matched
  ** on the rest. */
  std::vector<tag_t> found;
  int status = store_query(class_id,
                           {group != NULLTAG ? condition_on(class_id, "group", value_of_number(group))
                                             : condition_on(class_id, "role", value_of_number(role))},
                           0, 0, &found);
  if (status != 0) return store_fail(status);
  for (tag_t candidate : found) {
    StoreValues sub_groups;
    if (store_get_by_name(candidate, "allow_subgroups", &sub_groups) != 0 || sub_groups.empty()) continue;
    if (tag_attr(candidate, "group") == group && tag_attr(candidate, "role") == role &&
        (sub_groups[0].number != 0) == (allow_subgroups != 0)) {
      *pool = candidate;
      return 0;
    }
  }
  std::map<tag_t, StoreValues> values = {{store_find_attr(class_id, "group"), {optional_tag(group)}},
                                         {store_find_attr(class_id, "role"), {optional_tag(role)}},
                                         {store_find_attr(class_id, "allow_subgroups"), {allow}}};
  status = store_insert_object(class_id, values, pool);
  return status == 0 ? 0 : store_fail(status);
}

int EPM_get_participanttype(const char *name, tag_t *participant_type) {
  if (participant_type) *participant_type = NULLTAG;
  if (int status = need_store()) return status;
  if (name == nullptr || participant_type == nullptr) return store_fail(VM_invalid_argument);
  int status = find_first_by_text("ParticipantType", "name", name, participant_type);
  return status == 0 ? 0 : store_fail(status);
}

int EPM_create_participant(tag_t assignee, tag_t participant_type, tag_t *participant) {
  if (participant) *participant = NULLTAG;
  if (int status = need_store()) return status;
  if (participant == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(participant_type, "ParticipantType")) return store_fail(VM_invalid_tag);
  bool assignable = false;
  for (const char *kind : {"User", "Group", "GroupMember", "ResourcePool"})
    assignable = assignable || object_is_a(assignee, kind);
  if (!assignable) return store_fail(VM_invalid_tag);
  tag_t class_id = store_find_class("Participant");
  std::map<tag_t, StoreValues> values = {
      {store_find_attr(class_id, "participant_type"), {value_of_number(participant_type)}},
      {store_find_attr(class_id, "assignee"), {value_of_number(assignee)}}};
  int status = store_insert_object(class_id, values, participant);
  return status == 0 ? 0 : store_fail(status);
}

/* Trims blanks from both ends of a text. */
static std::string trimmed(const std::string &text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

int EPM__obj_check_type(tag_t object, const char *type_list, int *match) {
  if (match) *match = 0;
  if (int status = need_store()) return status;
  if (type_list == nullptr || match == nullptr) return store_fail(VM_invalid_argument);
  tag_t class_id = NULLTAG;
  if (object == NULLTAG || store_class_of(object, &class_id) != 0) return store_fail(VM_invalid_tag);
  std::string object_type = text_attr(object, "object_type");
  std::string list = type_list;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string name = trimmed(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!name.empty()) {
      tag_t named_class = store_find_class(name.c_str());
      if (name == object_type || (named_class != NULLTAG && store_class_is_a(class_id, named_class))) {
        *match = 1;
        return 0;
      }
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return 0;
}
