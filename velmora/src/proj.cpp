/*
** PROJ_: projects over the store's Project objects. A project holds its
** id, name, description and team; the objects assigned to it hold the
** project in their "project_list", so that an object's projects are read
** from the object itself.
*/
#include "velmora/proj.h"

#include <cstring>
#include <vector>

#include "item_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

/* Fails (pushed) unless every tag of the array names an object of one of
** the classes; a negative count or a missing array is refused too. */
static int need_all_of(int n, const tag_t *tags, std::initializer_list<const char *> class_names) {
  if (n < 0 || (n > 0 && tags == nullptr)) return store_fail(VM_invalid_argument);
  for (int i = 0; i < n; i++) {
    bool known = false;
    for (const char *class_name : class_names) known = known || object_is_a(tags[i], class_name);
    if (!known) return store_fail(store_tag_exists(tags[i]) ? VM_wrong_class : VM_invalid_tag);
  }
  return 0;
}

/* A project that the session may change now: one it holds locked. */
static int need_locked_project(tag_t project) {
  if (int status = check_class(project, "Project")) return store_fail(status);
  if (int status = need_changeable(project)) return store_fail(status);
  return 0;
}

/* The list with the tags of the array that it lacks appended, in order. */
static std::vector<tag_t> with_added(std::vector<tag_t> list, int n, const tag_t *tags) {
  for (int i = 0; i < n; i++)
    if (!tag_list_holds(list, tags[i])) list.push_back(tags[i]);
  return list;
}

int PROJ_find(const char *project_id, tag_t *project) {
  if (project) *project = NULLTAG;
  if (int status = need_store()) return status;
  if (project_id == nullptr || project == nullptr) return store_fail(VM_invalid_argument);
  int status = find_first_by_text("Project", "project_id", project_id, project);
  return status == 0 ? 0 : store_fail(status);
}

int PROJ_create_project(const char *project_id, const char *name, const char *desc, tag_t *project) {
  if (project) *project = NULLTAG;
  if (int status = need_store()) return status;
  if (store_session().user == NULLTAG) return store_fail(VM_not_logged_in);
  if (project_id == nullptr || *project_id == '\0' || name == nullptr || *name == '\0' || project == nullptr)
    return store_fail(VM_invalid_argument);
  if (desc == nullptr) desc = "";
  if (std::strlen(project_id) > PROJ_id_size_c || std::strlen(name) > PROJ_name_size_c ||
      std::strlen(desc) > WSO_desc_size_c)
    return store_fail(VM_value_too_long);
  tag_t existing = NULLTAG;
  if (int status = find_first_by_text("Project", "project_id", project_id, &existing)) return store_fail(status);
  if (existing != NULLTAG) return store_fail(VM_project_id_in_use);
  tag_t created = NULLTAG;
  int status = store_create_instance(store_find_class("Project"), &created);
  if (status == 0)
    status = set_values(created, {{"project_id", value_of_text(project_id)},
                                  {"project_name", value_of_text(name)},
                                  {"project_desc", value_of_text(desc)}});
  /* stored and unloaded: the project is nobody's locked object */
  if (status == 0) status = store_save(created, true);
  if (status != 0) {
    if (created != NULLTAG) store_unload(created);
    return store_fail(status);
  }
  *project = created;
  return 0;
}

int PROJ_ask_name(tag_t project, char name[PROJ_name_size_c + 1]) {
  if (name) name[0] = '\0';
  if (int status = need_store()) return status;
  if (name == nullptr) return store_fail(VM_invalid_argument);
  if (int status = check_class(project, "Project")) return store_fail(status);
  if (!copy_to_buffer(text_attr(project, "project_name"), name, PROJ_name_size_c + 1))
    return store_fail(VM_value_too_long);
  return 0;
}

/* ---- teams ---- */

int PROJ_assign_team(tag_t project, int n_members, const tag_t *members, tag_t admin_user, int n_priv,
                     const tag_t *priv_users) {
  if (int status = need_store()) return status;
  if (int status = injected_failure("PROJ_assign_team")) return status;
  if (int status = need_locked_project(project)) return status;
  if (int status = need_all_of(n_members, members, {"Group", "GroupMember"})) return status;
  if (int status = need_all_of(n_priv, priv_users, {"User"})) return status;
  if (admin_user != NULLTAG && !object_is_a(admin_user, "User")) return store_fail(VM_wrong_class);
  StoreValues admin = {admin_user != NULLTAG ? value_of_number(admin_user) : StoreValue()};
  /* the three parts of the team are stored together or not at all */
  StoreTransaction tx;
  if (!tx.ok()) return store_fail(VM_store_error);
  int status = store_put_committed(project, "team_members", values_of_tags(with_added({}, n_members, members)));
  if (status == 0) status = store_put_committed(project, "admin_user", admin);
  if (status == 0)
    status = store_put_committed(project, "privileged_users", values_of_tags(with_added({}, n_priv, priv_users)));
  if (status == 0) status = tx.commit();
  return status == 0 ? 0 : store_fail(status);
}

/* Appends to a team list of a locked project, in its loaded copy. */
static int add_to_team(tag_t project, const char *attr_name, int n, const tag_t *tags,
                       std::initializer_list<const char *> class_names) {
  if (int status = need_store()) return status;
  if (int status = need_locked_project(project)) return status;
  if (int status = need_all_of(n, tags, class_names)) return status;
  std::vector<tag_t> list;
  if (int status = ref_list_of(project, attr_name, &list)) return store_fail(status);
  tag_t class_id = store_find_class("Project");
  int status = store_set(project, store_find_attr(class_id, attr_name), values_of_tags(with_added(list, n, tags)));
  return status == 0 ? 0 : store_fail(status);
}

int PROJ_add_members(tag_t project, int n_members, const tag_t *members) {
  if (int status = injected_failure("PROJ_add_members")) return status;
  return add_to_team(project, "team_members", n_members, members, {"Group", "GroupMember"});
}

int PROJ_add_author_members(tag_t project, int n_users, const tag_t *users) {
  if (int status = injected_failure("PROJ_add_author_members")) return status;
  return add_to_team(project, "privileged_users", n_users, users, {"User"});
}

/* ---- objects of projects ---- */

/* Adds the projects to (add) or takes them out of every object's project
** list, after every check has passed, in one transaction. */
static int change_project_lists(int n_projects, const tag_t *projects, int n_objects, const tag_t *objects, bool add) {
  if (int status = need_store()) return status;
  if (int status = need_all_of(n_projects, projects, {"Project"})) return status;
  if (int status = need_all_of(n_objects, objects, {"WorkspaceObject"})) return status;
  for (int i = 0; i < n_objects; i++) {
    if (tag_attr(objects[i], "owning_site") != NULLTAG) return store_fail(AOM_object_at_other_site);
    if (!session_may_write(objects[i])) return store_fail(VM_no_privilege);
  }
  StoreTransaction tx;
  if (!tx.ok()) return store_fail(VM_store_error);
  for (int i = 0; i < n_objects; i++) {
    std::vector<tag_t> list, changed;
    if (int status = ref_list_of(objects[i], "project_list", &list)) return store_fail(status);
    if (add) {
      changed = with_added(list, n_projects, projects);
    } else {
      std::vector<tag_t> removed(projects, projects + n_projects);
      for (tag_t held : list)
        if (!tag_list_holds(removed, held)) changed.push_back(held);
    }
    if (changed == list) continue;
    /* a new object takes its projects with it when it is saved */
    int status = store_load_state(objects[i]).is_new
                     ? store_set(objects[i], store_find_attr(store_find_class("WorkspaceObject"), "project_list"),
                                 values_of_tags(changed))
                     : store_put_committed(objects[i], "project_list", values_of_tags(changed));
    if (status != 0) return store_fail(status);
  }
  int status = tx.commit();
  return status == 0 ? 0 : store_fail(status);
}

int PROJ_assign_objects(int n_projects, const tag_t *projects, int n_objects, const tag_t *objects) {
  if (int status = injected_failure("PROJ_assign_objects")) return status;
  return change_project_lists(n_projects, projects, n_objects, objects, true);
}

int PROJ_remove_objects(int n_projects, const tag_t *projects, int n_objects, const tag_t *objects) {
  return change_project_lists(n_projects, projects, n_objects, objects, false);
}
