/*
** EPM_: workflow participants over the store's ParticipantType,
** Participant and ResourcePool objects. Participants and pools are stored
** when they are made; an object refers to its participants through its
** "participants" list (ITEM_rev_set_participants). A process is a Job
** and its root WorkflowTask, stored together when the process starts.
*/
#include "velmora/epm.h"

#include <map>
#include <string>
#include <vector>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

/* One condition "attribute equals value" of a query on the class. */
static StoreCondition condition_on(tag_t class_id, const char *attr_name, const StoreValue &value) {
  // Attribute ids are looked up on the class, so class_id must be the class that the query runs
  // on.
  StoreCondition condition;
  condition.attr = store_find_attr(class_id, attr_name);
  condition.value = value;
  return condition;
}

// A missing tag is written as a value without a number. EPM_get_resource_pool compares such an
// attribute as NULLTAG when it looks for the pool again.
static StoreValue optional_tag(tag_t tag) { return tag == NULLTAG ? StoreValue() : value_of_number(tag); }

// Finds or makes: a pool is reused when group, role and the subgroup flag all agree, and is stored
// as new otherwise. Asking twice for the same three therefore gives the same pool.
int EPM_get_resource_pool(tag_t group, tag_t role, logical allow_subgroups, tag_t *pool) {
  if (pool) *pool = NULLTAG;
  if (int status = need_store()) return status;
  if (pool == nullptr || (group == NULLTAG && role == NULLTAG)) return store_fail(VM_invalid_argument);
  if ((group != NULLTAG && !object_is_a(group, "Group")) || (role != NULLTAG && !object_is_a(role, "Role")))
    return store_fail(VM_invalid_tag);
  tag_t class_id = store_find_class("ResourcePool");
  // Brought to 1 or 0, since a logical may hold any non-zero number for true. The comparison with
  // the candidates goes by truth as well.
  StoreValue allow = value_of_number(allow_subgroups ? 1 : 0);
  /* Pools are few per group or role: found by the one given, then matched
  ** on the rest. */
  std::vector<tag_t> found;
  // The group is used for the query when there is one, the role only without it. A query for a
  // group alone also brings its pools that have a role; the loop drops those because their role is
  // not NULLTAG.
  int status = store_query(class_id,
                           {group != NULLTAG ? condition_on(class_id, "group", value_of_number(group))
                                             : condition_on(class_id, "role", value_of_number(role))},
                           0, 0, &found);
  if (status != 0) return store_fail(status);
  for (tag_t candidate : found) {
    StoreValues sub_groups;
    // A candidate whose flag cannot be read or has no value is passed over and does not fail the
    // call.
    if (store_get_by_name(candidate, "allow_subgroups", &sub_groups) != 0 || sub_groups.empty()) continue;
    if (tag_attr(candidate, "group") == group && tag_attr(candidate, "role") == role &&
        (sub_groups[0].number != 0) == (allow_subgroups != 0)) {
      *pool = candidate;
      return 0;
    }
  }
  // All three attributes are written, the absent one too, because the search above compares all
  // three.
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

// Makes a new participant on every successful call, with no search for an equal one as
// EPM_get_resource_pool does. It is not yet attached to any object.
int EPM_create_participant(tag_t assignee, tag_t participant_type, tag_t *participant) {
  if (participant) *participant = NULLTAG;
  if (int status = need_store()) return status;
  if (participant == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(participant_type, "ParticipantType")) return store_fail(VM_invalid_tag);
  bool assignable = false;
  // One matching class is enough; once it is found, the remaining names are no longer tested.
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
  // A text of blanks only has no first character to keep. Without this return, substr would be
  // called with npos and throw.
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Answers 1 when a name in the comma-separated list fits the object. For "Item, Folder" the first
// comma is at 4 and gives "Item"; the search goes on at 5, finds no further comma, and takes "
// Folder", trimmed to "Folder". No fit is not an error, but leaves 0.
int EPM__obj_check_type(tag_t object, const char *type_list, int *match) {
  if (match) *match = 0;
  if (int status = need_store()) return status;
  if (type_list == nullptr || match == nullptr) return store_fail(VM_invalid_argument);
  tag_t class_id = NULLTAG;
  if (object == NULLTAG || store_class_of(object, &class_id) != 0) return store_fail(VM_invalid_tag);
  std::string object_type = text_attr(object, "object_type");
  std::string list = type_list;
  size_t start = 0;
  // The bound includes the size itself: after a trailing comma start equals the size, where substr
  // still gives an empty text. Empty names are skipped, so an empty list ends after one round
  // without a match.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string name = trimmed(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!name.empty()) {
      tag_t named_class = store_find_class(name.c_str());
      // A name fits either as the exact object_type text or as the object's class or one of its
      // parent classes. A name that is no class can still fit by the text.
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

int EPM_find_process_template(const char *name, tag_t *process_template) {
  if (process_template) *process_template = NULLTAG;
  if (int status = need_store()) return status;
  if (int status = injected_failure("EPM_find_process_template")) return status;
  if (name == nullptr || process_template == nullptr) return store_fail(VM_invalid_argument);
  // An unknown name gives 0 with NULLTAG, which EPM_create_process refuses, so the tag needs a
  // test in between.
  int status = find_first_by_text("WorkflowTemplate", "template_name", name, process_template);
  return status == 0 ? 0 : store_fail(status);
}

/* The attachment type codes a task takes. */
static bool known_attachment_type(int type) {
  return type == EPM_target_attachment || type == EPM_reference_attachment;
}

/* Sets attributes by name on a new object. */
static int set_named(tag_t object, const char *attr_name, const StoreValues &values) {
  // The class is taken from the object itself, so the same helper serves the job and the task. It
  // gives the bare status; the caller passes it through store_fail.
  tag_t class_id = NULLTAG;
  if (int status = store_class_of(object, &class_id)) return status;
  tag_t attr_id = store_find_attr(class_id, attr_name);
  return attr_id == NULLTAG ? VM_no_such_attribute : store_set(object, attr_id, values);
}

// All arguments and attachments are checked before the first instance is made, so a refused call
// leaves nothing to discard. Later steps run only while the status is 0.
int EPM_create_process(const char *name, const char *desc, tag_t process_template, int n, const tag_t *attachments,
                       const int *attachment_types, tag_t *job) {
  if (job) *job = NULLTAG;
  if (int status = need_store()) return status;
  if (int status = injected_failure("EPM_create_process")) return status;
  if (store_session().user == NULLTAG) return store_fail(VM_not_logged_in);
  if (name == nullptr || job == nullptr || n < 0 || (n > 0 && (attachments == nullptr || attachment_types == nullptr)))
    return store_fail(VM_invalid_argument);
  if (process_template == NULLTAG || !object_is_a(process_template, "WorkflowTemplate"))
    return store_fail(VM_invalid_tag);
  StoreValues objects, types;
  for (int i = 0; i < n; i++) {
    // An attachment must already be stored, because the task is saved at once and would otherwise
    // refer to an object the store does not hold.
    if (attachments[i] == NULLTAG || !store_tag_exists(attachments[i]) || store_load_state(attachments[i]).is_new)
      return store_fail(VM_invalid_tag);
    if (!known_attachment_type(attachment_types[i])) return store_fail(VM_invalid_argument);
    // The two lists grow together: entry i of the types belongs to entry i of the objects, and
    // EPM_ask_attachments reads them in that pairing.
    objects.push_back(value_of_number(attachments[i]));
    types.push_back(value_of_number(attachment_types[i]));
  }
  // Job and task point at each other through "root_task" and "job", so both instances must exist
  // before either reference can be set.
  tag_t made_job = NULLTAG, task = NULLTAG;
  int status = store_create_instance(store_find_class("Job"), &made_job);
  if (status == 0) status = store_create_instance(store_find_class("WorkflowTask"), &task);
  if (status == 0) status = set_named(made_job, "object_type", {value_of_text("Job")});
  if (status == 0) status = set_named(made_job, "object_name", {value_of_text(name)});
  if (status == 0) status = set_named(made_job, "object_desc", {value_of_text(desc != nullptr ? desc : "")});
  if (status == 0) status = set_named(made_job, "template", {value_of_number(process_template)});
  if (status == 0) status = set_named(made_job, "root_task", {value_of_number(task)});
  if (status == 0) status = set_named(task, "object_type", {value_of_text("WorkflowTask")});
  if (status == 0) status = set_named(task, "object_name", {value_of_text(name)});
  if (status == 0) status = set_named(task, "job", {value_of_number(made_job)});
  if (status == 0) status = set_named(task, "attachments", objects);
  if (status == 0) status = set_named(task, "attachment_types", types);
  // Saved in one call because each refers to the other; storing them one by one would leave a
  // reference to an unstored object in between.
  if (status == 0) status = store_save_objects({made_job, task}, true);
  if (status != 0) {
    store_unload(task); /* discards the new objects */
    store_unload(made_job);
    return store_fail(status);
  }
  *job = made_job;
  return 0;
}

int EPM_ask_root_task(tag_t job, tag_t *root_task) {
  if (root_task) *root_task = NULLTAG;
  if (int status = need_store()) return status;
  if (root_task == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(job, "Job")) return store_fail(VM_invalid_tag);
  *root_task = tag_attr(job, "root_task");
  return 0;
}

/* A stored task of a process that the session may change: its process.
** A task or process that another site owns is changed only there. */
static int writable_task(tag_t task, tag_t *job) {
  *job = NULLTAG;
  // The right to write is judged on the process, not on the task. An owning_site other than
  // NULLTAG marks an object of another site. The job may already be filled in when an error is
  // returned, so callers use it only after 0.
  if (!object_is_a(task, "WorkflowTask") || store_load_state(task).is_new) return VM_invalid_tag;
  *job = tag_attr(task, "job");
  if (*job == NULLTAG || !session_may_write(*job)) return VM_no_privilege;
  if (tag_attr(task, "owning_site") != NULLTAG || tag_attr(*job, "owning_site") != NULLTAG)
    return AOM_object_at_other_site;
  return 0;
}

/* Changes a stored task and commits: the task's lock is taken for the
** change and given back after it, unless the session held it before (the
** change is then stored, the lock stays). Nothing is stored on a failure. */
static int change_task(tag_t task, const std::map<std::string, StoreValues> &changes) {
  // Must be read before the lock is taken, as it decides at the end whether the lock is given
  // back.
  bool held = store_load_state(task).locked;
  int status = held ? 0 : store_load(task, NULLTAG, POM_modify_lock);
  tag_t class_id = NULLTAG;
  if (status == 0) status = store_class_of(task, &class_id);
  for (const auto &change : changes) {
    // The first attribute that fails stops the rest, and the save below is then skipped.
    if (status != 0) break;
    status = store_set(task, store_find_attr(class_id, change.first.c_str()), change.second);
  }
  if (status == 0) status = store_save(task, false);
  // After success the refresh is needed only to give back a lock taken here. After a failure it
  // also runs for a lock held before, to drop the changed values while keeping that lock.
  if (status != 0 || !held) {
    int release = store_refresh(task, NULLTAG, held ? POM_modify_lock : POM_no_lock);
    // A failed release is reported only when the change itself succeeded; otherwise the first
    // error stays the answer.
    if (status == 0) status = release;
  }
  return status;
}

// Checks the whole batch before anything is locked or written, so one bad entry means that none is
// added.
int EPM_add_attachments(tag_t task, int n, const tag_t *attachments, const int *attachment_types) {
  if (int status = need_store()) return status;
  if (store_session().user == NULLTAG) return store_fail(VM_not_logged_in);
  if (int status = injected_failure("EPM_add_attachments")) return status;
  if (n < 0 || (n > 0 && (attachments == nullptr || attachment_types == nullptr)))
    return store_fail(VM_invalid_argument);
  tag_t job = NULLTAG;
  if (int status = writable_task(task, &job)) return store_fail(status);
  StoreValues objects, types;
  // Setting a list replaces it as a whole. The present entries are therefore read first, extended,
  // and written back together with the new ones.
  if (int status = store_get_by_name(task, "attachments", &objects)) return store_fail(status);
  if (int status = store_get_by_name(task, "attachment_types", &types)) return store_fail(status);
  std::vector<tag_t> held;
  for (const StoreValue &value : objects) {
    // Null entries are left out of the comparison list only; they stay in objects, so that its
    // positions still agree with those of types.
    if (!value.is_null) held.push_back((tag_t)value.number);
  }
  for (int i = 0; i < n; i++) {
    if (attachments[i] == NULLTAG || !store_tag_exists(attachments[i]) || store_load_state(attachments[i]).is_new)
      return store_fail(VM_invalid_tag);
    if (!known_attachment_type(attachment_types[i])) return store_fail(VM_invalid_argument);
    // The list compared with also takes in the entries added by this call: the same object given
    // twice is refused at its second place. The type plays no part, so a target cannot be added
    // again as a reference.
    for (tag_t present : held) {
      if (present == attachments[i]) return store_fail(EPM_already_attached);
    }
    held.push_back(attachments[i]);
    objects.push_back(value_of_number(attachments[i]));
    types.push_back(value_of_number(attachment_types[i]));
  }
  if (n == 0) return 0;
  // Both lists go into one change, as storing only one of them would break their pairing.
  int status = change_task(task, {{"attachments", objects}, {"attachment_types", types}});
  return status == 0 ? 0 : store_fail(status);
}

// Filters the pairs by type. With objects A, B, C typed target, reference, target, asking for
// targets gives A and C and a count of 2. A type code that no entry has gives an empty result, not
// an error.
int EPM_ask_attachments(tag_t task, int attachment_type, int *n, tag_t **attachments) {
  if (n) *n = 0;
  if (attachments) *attachments = nullptr;
  if (int status = need_store()) return status;
  if (n == nullptr || attachments == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(task, "WorkflowTask")) return store_fail(VM_invalid_tag);
  StoreValues objects, types;
  if (int status = store_get_by_name(task, "attachments", &objects)) return store_fail(status);
  if (int status = store_get_by_name(task, "attachment_types", &types)) return store_fail(status);
  std::vector<tag_t> found;
  // Bounded by the shorter list, so an object without a type entry is never reached.
  for (size_t i = 0; i < objects.size() && i < types.size(); i++) {
    if (!objects[i].is_null && types[i].number == attachment_type) found.push_back((tag_t)objects[i].number);
  }
  *n = (int)found.size();
  *attachments = mem_array(found);
  return 0;
}

int EPM_assign_responsible_party(tag_t task, tag_t user_or_group) {
  if (int status = need_store()) return status;
  if (store_session().user == NULLTAG) return store_fail(VM_not_logged_in);
  // Narrower than the assignees of a participant: a GroupMember or ResourcePool is refused here.
  if (!object_is_a(user_or_group, "User") && !object_is_a(user_or_group, "Group"))
    return store_fail(VM_invalid_argument);
  tag_t job = NULLTAG;
  if (int status = writable_task(task, &job)) return store_fail(status);
  // The attribute is set to this one value, so an earlier responsible party is replaced.
  int status = change_task(task, {{"responsible_party", {value_of_number(user_or_group)}}});
  return status == 0 ? 0 : store_fail(status);
}

// Reading does not test for a logged-in user or for the right to write, as assigning does; the
// task only has to be a WorkflowTask.
int EPM_ask_responsible_party(tag_t task, tag_t *user_or_group) {
  if (user_or_group) *user_or_group = NULLTAG;
  if (int status = need_store()) return status;
  if (user_or_group == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(task, "WorkflowTask")) return store_fail(VM_invalid_tag);
  *user_or_group = tag_attr(task, "responsible_party");
  return 0;
}
