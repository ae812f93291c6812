/* Manufacturing items and activities: processes, operations and work areas
** with their revisions, master forms and root activities, found again by
** id and revision after a new session; the refusals that leave
** nothing behind; activity contents, predecessors and who may change
** them. */
#include <string>
#include <vector>

#include "store/store.h"
#include "velmora_fixture.h"

using qor_test::property_text;
using qor_test::StoreFixture;

namespace {

/* The item of the id and its current revision of the revision id (NULLTAG
** when none), as a search by id and revision finds them. */
int find_item(const char *id, tag_t *item) { return ITEM_find_item(id, item); }
int find_rev(const char *id, const char *rev_id, tag_t *rev) {
  *rev = NULLTAG;
  tag_t item = NULLTAG;
  if (int status = ITEM_find_item(id, &item)) return status;
  if (item == NULLTAG) return 0;
  int n = 0;
  tag_t *revs = nullptr;
  if (int status = ITEM_list_all_revs(item, &n, &revs)) return status;
  for (int i = 0; i < n; i++) {
    char found_id[ITEM_id_size_c + 1];
    if (ITEM_ask_rev_id(revs[i], found_id) == 0 && std::string(found_id) == rev_id) *rev = revs[i];
  }
  MEM_free(revs);
  return 0;
}

class MeStore : public StoreFixture {
 protected:
  /* The master forms of an item or a revision. */
  static std::vector<tag_t> master_forms(tag_t object) {
    int n = 0;
    tag_t *forms = nullptr;
    EXPECT_EQ(ITEM_list_attachs_of_type(object, ITEM_item_master_atth, &n, &forms), 0);
    std::vector<tag_t> out(forms, forms + n);
    MEM_free(forms);
    return out;
  }
  static tag_t root_activity(tag_t rev) {
    tag_t root = NULLTAG;
    EXPECT_EQ(AOM_ask_value_tag(rev, "root_activity", &root), 0);
    return root;
  }
  /* The result of one of the activity listings as a vector. */
  static std::vector<tag_t> listed(int (*list)(tag_t, int *, tag_t **), tag_t activity) {
    int n = 0;
    tag_t *tags = nullptr;
    EXPECT_EQ(list(activity, &n, &tags), 0);
    std::vector<tag_t> out(tags, tags + n);
    MEM_free(tags);
    return out;
  }
  static tag_t activity(const char *name) {
    tag_t made = NULLTAG;
    EXPECT_EQ(ME_create_activity(name, "MEActivity", "", 1.5, &made), 0);
    return made;
  }
  /* How many stored objects the class and its descendants have. */
  static int objects_of_class(const char *class_name) {
    std::vector<tag_t> found;
    EXPECT_EQ(store_query(store_find_class(class_name), {}, 0, 0, &found), 0);
    return (int)found.size();
  }
};

}  // namespace

/* A process with revision B is stored by its save with its two master
** forms, and a new session finds it by id and revision, as an item and revision of its own classes.
 */
TEST_F(MeStore, ProcessIsStoredByItsSaveAndFoundAgain) {
  ASSERT_EQ(login("admin"), 0);
  tag_t process = NULLTAG;
  ASSERT_EQ(ME_create_process("PR-1", "B", "MEProcess", "Paint line", "Paints", &process), 0);
  tag_t found = NULLTAG;
  ASSERT_EQ(find_item("PR-1", &found), 0);
  EXPECT_EQ(found, NULLTAG) << "not stored before its save";
  ASSERT_EQ(AOM_save_with_extensions(process), 0);

  new_session("admin");
  tag_t item = NULLTAG, rev = NULLTAG;
  ASSERT_EQ(find_item("PR-1", &item), 0);
  ASSERT_EQ(item, process);
  ASSERT_EQ(find_rev("PR-1", "B", &rev), 0);
  ASSERT_NE(rev, NULLTAG);
  tag_t class_id = NULLTAG;
  char *class_name = nullptr;
  ASSERT_EQ(POM_class_of_instance(rev, &class_id), 0);
  ASSERT_EQ(POM_name_of_class(class_id, &class_name), 0);
  EXPECT_STREQ(class_name, "MEProcessRevision");
  MEM_free(class_name);
  EXPECT_EQ(property_text(item, "object_name"), "Paint line");
  EXPECT_EQ(property_text(item, "object_desc"), "Paints");
  EXPECT_EQ(property_text(item, "object_type"), "MEProcess");
  EXPECT_EQ(property_text(rev, "object_type"), "MEProcessRevision");
  ASSERT_EQ(master_forms(item).size(), 1u);
  EXPECT_EQ(property_text(master_forms(item)[0], "object_type"), "MEProcessMaster");
  ASSERT_EQ(master_forms(rev).size(), 1u);
  EXPECT_EQ(property_text(master_forms(rev)[0], "object_name"), "PR-1/B");
  int n = 0;
  ITEM_attachment_t *attachments = nullptr;
  ASSERT_EQ(ITEM_list_all_rev_attachments(rev, &n, &attachments), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(attachments[0].attachment, master_forms(rev)[0]);
  EXPECT_EQ(attachments[0].attachment_type, ITEM_item_master_atth);
  MEM_free(attachments);
  EXPECT_EQ(ITEM_list_all_rev_attachments(item, &n, &attachments), VM_wrong_class);
}

/* An operation's first revision and a second one made later each carry
** their own root activity; a work area is stored by its creation. */
TEST_F(MeStore, OperationRevisionsHaveTheirOwnRootActivities) {
  ASSERT_EQ(login("admin"), 0);
  tag_t op = NULLTAG, area = NULLTAG, second = NULLTAG;
  ASSERT_EQ(ME_create_operation("OP-1", "A", "MEOP", "Drill", "", &op), 0);
  ASSERT_EQ(AOM_save_with_extensions(op), 0);
  ASSERT_EQ(ME_create_workarea("WA-1", "A", "MEWorkarea", "Bay 1", "", &area), 0);
  new_session("admin");
  ASSERT_EQ(ME_create_operationrevision("OP-1", "B", &second), 0);

  new_session("admin");
  tag_t first = NULLTAG, found_area = NULLTAG, again = NULLTAG;
  ASSERT_EQ(find_rev("OP-1", "A", &first), 0);
  ASSERT_EQ(find_rev("OP-1", "B", &again), 0);
  EXPECT_EQ(again, second);
  tag_t root_a = root_activity(first), root_b = root_activity(second);
  EXPECT_NE(root_a, NULLTAG);
  EXPECT_NE(root_b, NULLTAG);
  EXPECT_NE(root_a, root_b);
  EXPECT_EQ(property_text(root_b, "object_type"), "MEActivity");
  EXPECT_EQ(master_forms(second).size(), 1u);
  ASSERT_EQ(find_rev("WA-1", "A", &found_area), 0);
  EXPECT_NE(found_area, NULLTAG);
}

/* Refusals leave nothing behind: a duplicate id (in another letter case
** too), a type of another class or no type, an over-long name; a revision
** without id, of an unknown item, or one the item has. */
TEST_F(MeStore, RefusedCreationsLeaveNothingBehind) {
  ASSERT_EQ(login("admin"), 0);
  tag_t process = NULLTAG, rev = NULLTAG;
  ASSERT_EQ(ME_create_process("PR-1", "B", "MEProcess", "P", "", &process), 0);
  ASSERT_EQ(AOM_save(process), 0);
  int items = objects_of_class("Item"), revs = objects_of_class("ItemRevision");
  int forms = objects_of_class("Form"), activities = objects_of_class("MEActivity");
  std::string long_name(WSO_name_size_c + 1, 'n');
  const struct {
    const char *id, *type, *name;
    int status;
  } cases[] = {{"PR-1", "MEProcess", "P", ITEM_duplicate_id},
               {"pr-1", "MEProcess", "P", ITEM_duplicate_id},
               {"PR-2", "MEOP", "P", VM_not_a_type_of_class},
               {"PR-2", "Item", "P", VM_not_a_type_of_class},
               {"PR-2", "NoSuchType", "P", VM_not_a_type_of_class},
               {"PR-2", "MEProcess", long_name.c_str(), VM_value_too_long}};
  for (const auto &c : cases) {
    tag_t made = 7;
    EXPECT_EQ(ME_create_process(c.id, "A", c.type, c.name, "", &made), c.status) << c.id << c.type;
    EXPECT_EQ(made, NULLTAG);
  }
  tag_t op = NULLTAG;
  EXPECT_EQ(ME_create_operation("OP-9", "A", "MEProcess", "O", "", &op), VM_not_a_type_of_class);
  const struct {
    const char *item_id, *rev_id;
    int status;
  } rev_cases[] = {{"PR-1", "", VM_invalid_argument},
                   {"PR-1", "B", VM_duplicate_name},
                   {"PR-9", "C", VM_no_such_item},
                   {"PR-%", "C", VM_no_such_item},
                   {"pr-1", "C", VM_no_such_item}};
  for (const auto &c : rev_cases) {
    EXPECT_EQ(ME_create_processrevision(c.item_id, c.rev_id, &rev), c.status)
        << c.item_id << c.rev_id;
    EXPECT_EQ(rev, NULLTAG);
  }
  EXPECT_EQ(ME_create_operationrevision("PR-1", "C", &rev), VM_no_such_item);
  new_session("admin");
  EXPECT_EQ(objects_of_class("Item"), items);
  EXPECT_EQ(objects_of_class("ItemRevision"), revs);
  EXPECT_EQ(objects_of_class("Form"), forms);
  EXPECT_EQ(objects_of_class("MEActivity"), activities);
}

/* An activity inserted into a root activity is listed by both listings, a
** form only by the listing of all contents; a second insert gives 6007 on
** the error stack and changes nothing; the contents are stored by the
** root's save. */
TEST_F(MeStore, ActivityContentsAndListings) {
  ASSERT_EQ(login("admin"), 0);
  tag_t op = NULLTAG, rev = NULLTAG, form = NULLTAG;
  ASSERT_EQ(ME_create_operation("OP-1", "A", "MEOP", "Drill", "", &op), 0);
  ASSERT_EQ(AOM_save(op), 0);
  new_session("admin");
  ASSERT_EQ(find_rev("OP-1", "A", &rev), 0);
  tag_t root = root_activity(rev), child = activity("Step 1");
  ASSERT_EQ(FORM_create("Sheet", "", "ItemMaster", &form), 0);
  ASSERT_EQ(AOM_save(form), 0);
  EXPECT_EQ(FL_insert(root, child, 9999), VM_not_locked) << "the root is not locked";
  ASSERT_EQ(AOM_lock(root), 0);
  ASSERT_EQ(FL_insert(root, child, 9999), 0);
  ASSERT_EQ(FL_insert(root, form, 9999), 0);
  EMH_clear_errors();
  EXPECT_EQ(FL_insert(root, child, 9999), FL_already_in_folder);
  EXPECT_EQ(qor_test::last_error_code(), FL_already_in_folder);
  ASSERT_EQ(AOM_save(root), 0);

  new_session("admin");
  EXPECT_EQ(listed(ME_activity_list_activity_children, root), std::vector<tag_t>{child});
  EXPECT_EQ(listed(ME_activity_list_all_children, root), (std::vector<tag_t>{child, form}));
  double time = 0.0;
  ASSERT_EQ(AOM_ask_value_double(child, "time", &time), 0);
  EXPECT_EQ(time, 1.5);
  ASSERT_EQ(AOM_lock(child), 0);
  ASSERT_EQ(AOM_set_value_double(child, "time", 12.5), 0);
  ASSERT_EQ(AOM_save(child), 0);
  new_session("admin");
  ASSERT_EQ(AOM_ask_value_double(child, "time", &time), 0);
  EXPECT_EQ(time, 12.5);
}

/* Predecessors are stored at once, in order, never twice, and survive a
** new session; an activity type must be one of the activity class. */
TEST_F(MeStore, PredecessorsSurviveANewSession) {
  ASSERT_EQ(login("admin"), 0);
  tag_t first = activity("A1"), second = activity("A2"), third = activity("A3");
  ASSERT_EQ(ME_activity_add_predecessor(third, first), 0);
  ASSERT_EQ(ME_activity_add_predecessor(third, second), 0);
  ASSERT_EQ(ME_activity_add_predecessor(third, first), 0);
  new_session("admin");
  EXPECT_EQ(listed(ME_activity_list_predecessors, third), (std::vector<tag_t>{first, second}));
  EXPECT_TRUE(listed(ME_activity_list_predecessors, first).empty());
  tag_t made = NULLTAG;
  EXPECT_EQ(ME_create_activity("X", "MEProcess", "", 0.0, &made), VM_not_a_type_of_class);
  EXPECT_EQ(made, NULLTAG);
}

/* Another user who is not an administrator may neither lock, fill nor
** give predecessors to the administrator's activity, nor revise the
** administrator's process. */
TEST_F(MeStore, OthersCannotChangeAnActivity) {
  ASSERT_EQ(login("admin"), 0);
  tag_t root = activity("Root"), other = activity("Other"), process = NULLTAG, rev = NULLTAG;
  ASSERT_EQ(ME_create_process("PR-1", "A", "MEProcess", "P", "", &process), 0);
  ASSERT_EQ(AOM_save(process), 0);
  new_session("alice");
  tag_t mine = activity("Mine");
  EXPECT_EQ(AOM_lock(root), VM_no_privilege);
  EXPECT_EQ(FL_insert(root, mine, 9999), VM_not_locked);
  EXPECT_EQ(ME_activity_add_predecessor(root, other), VM_no_privilege);
  EXPECT_EQ(ME_create_processrevision("PR-1", "B", &rev), VM_no_privilege);
  new_session("admin");
  EXPECT_TRUE(listed(ME_activity_list_all_children, root).empty());
  EXPECT_TRUE(listed(ME_activity_list_predecessors, root).empty());
}
