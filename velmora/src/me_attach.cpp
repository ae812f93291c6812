/*
** ME_ attachment windows, runtime objects of the session kept in the two
** tables below by their tags. A window remembers its BOM window and rule;
** a line remembers its window and the object it stands for (a root line:
** the revision of a BOM line; an added line: the attached object). Adding
** a line stores its relation at once, so closing a window loses nothing.
*/
#include "velmora/me_attach.h"

#include <map>
#include <vector>

#include "bom_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/grm.h"

struct AttachWindow {
  tag_t rule = NULLTAG;
  tag_t bom_window = NULLTAG;
  std::vector<tag_t> lines;
};

struct AttachLine {
  tag_t window = NULLTAG;
  tag_t object = NULLTAG;
};

static std::map<tag_t, AttachWindow> g_att_windows;
static std::map<tag_t, AttachLine> g_att_lines;

static AttachWindow *find_att_window(tag_t window) { return find_runtime(g_att_windows, window, "MEAttachmentWindow"); }
static AttachLine *find_att_line(tag_t line) { return find_runtime(g_att_lines, line, "MEAttachmentLine"); }

int ME_create_attachment_window(tag_t rule, tag_t bom_window, tag_t *att_window) {
  if (att_window) *att_window = NULLTAG;
  if (int status = need_store()) return status;
  if (att_window == nullptr) return store_fail(VM_invalid_argument);
  if (!bom_window_exists(bom_window) || (rule != NULLTAG && !object_is_a(rule, "RevisionRule")))
    return store_fail(VM_invalid_tag);
  tag_t tag = NULLTAG;
  if (int status = store_create_runtime("MEAttachmentWindow", &tag)) return store_fail(status);
  g_att_windows[tag] = AttachWindow{rule, bom_window, {}};
  *att_window = tag;
  return 0;
}

/* A new line of the window standing for the object. */
static int add_line(tag_t window, AttachWindow *entry, tag_t object, tag_t *line) {
  tag_t tag = NULLTAG;
  if (int status = store_create_runtime("MEAttachmentLine", &tag)) return store_fail(status);
  g_att_lines[tag] = AttachLine{window, object};
  entry->lines.push_back(tag);
  *line = tag;
  return 0;
}

int ME_window_create_root_line(tag_t att_window, tag_t bom_line, tag_t *root_line) {
  if (root_line) *root_line = NULLTAG;
  if (int status = need_store()) return status;
  if (root_line == nullptr) return store_fail(VM_invalid_argument);
  AttachWindow *entry = find_att_window(att_window);
  if (entry == nullptr || !bom_window_exists(entry->bom_window)) return store_fail(VM_invalid_tag);
  if (bom_line_window(bom_line) != entry->bom_window) return store_fail(VM_line_not_in_window);
  int attr = 0;
  tag_t rev = NULLTAG;
  if (int status = BOM_line_look_up_attribute("bl_revision", &attr)) return status;
  if (int status = BOM_line_ask_attribute_tag(bom_line, attr, &rev)) return status;
  if (rev == NULLTAG) return store_fail(VM_invalid_tag);
  return add_line(att_window, entry, rev, root_line);
}

/* The stored relation of the type between the two, or a new one stored. */
static int relate(tag_t primary, tag_t secondary, tag_t type) {
  tag_t relation = NULLTAG;
  if (int status = GRM_find_relation(primary, secondary, type, &relation)) return status;
  if (relation != NULLTAG) return 0;
  if (int status = GRM_create_relation(primary, secondary, type, NULLTAG, &relation)) return status;
  int status = AOM_save(relation);
  if (status != 0) store_unload(relation); /* discards the unsaved relation */
  return status;
}

int ME_line_add(tag_t root_line, tag_t obj, const char *rel_type_name, tag_t *new_line) {
  if (new_line) *new_line = NULLTAG;
  if (int status = need_store()) return status;
  if (int status = injected_failure("ME_line_add")) return status;
  if (new_line == nullptr || rel_type_name == nullptr) return store_fail(VM_invalid_argument);
  AttachLine *line = find_att_line(root_line);
  AttachWindow *entry = line != nullptr ? find_att_window(line->window) : nullptr;
  if (entry == nullptr || !store_tag_exists(obj) || store_load_state(obj).is_new) return store_fail(VM_invalid_tag);
  tag_t type = NULLTAG;
  if (int status = GRM_find_relation_type(rel_type_name, &type)) return status;
  if (type == NULLTAG) return store_fail(VM_no_such_relation_type);
  tag_t primary = line->object, window = line->window;
  if (!session_may_write(primary)) return store_fail(VM_no_privilege);
  if (int status = relate(primary, obj, type)) return status;
  return add_line(window, entry, obj, new_line);
}

int ME_close_attachment_window(tag_t att_window) {
  if (int status = need_store()) return status;
  AttachWindow *entry = find_att_window(att_window);
  if (entry == nullptr) return store_fail(VM_invalid_tag);
  for (tag_t line : entry->lines) {
    g_att_lines.erase(line);
    store_delete_runtime(line);
  }
  g_att_windows.erase(att_window);
  store_delete_runtime(att_window);
  return 0;
}
