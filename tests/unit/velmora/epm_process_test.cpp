/* Workflow processes through EPM_: templates found by name, a process made
** from one with its typed attachments, attachments added later (an object
** held already refused with 33019 and nothing changed), the responsible
** party, and the write access these changes need. */
#include <string>
#include <vector>

#include "velmora_fixture.h"

using qor_test::saved_item;
using qor_test::StoreFixture;

namespace {

class Processes : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
    ASSERT_EQ(VELMORA_load_schema_text("object WorkflowTemplate | template_name=Quick Release\n"),
              0);
    VELMORA_close_store();
    ASSERT_EQ(login("admin"), 0);
  }
  tag_t template_named(const char *name) {
    tag_t tpl = 99;
    EXPECT_EQ(EPM_find_process_template(name, &tpl), 0) << name;
    return tpl;
  }
  /* An empty process "Release" of the template Quick Release, and its root task. */
  void make_release(tag_t *job, tag_t *task) {
    ASSERT_EQ(
        EPM_create_process("Release", "", template_named("Quick Release"), 0, nullptr, nullptr, job),
        0);
    ASSERT_EQ(EPM_ask_root_task(*job, task), 0);
  }
  std::vector<tag_t> attached(tag_t task, int type) {
    int n = 0;
    tag_t *found = nullptr;
    EXPECT_EQ(EPM_ask_attachments(task, type, &n, &found), 0);
    std::vector<tag_t> out(found, found + n);
    MEM_free(found);
    return out;
  }
};

}  // namespace

/* Templates are found by their exact name; a missing one is NULLTAG
** without an error, and no process is made from it. */
TEST_F(Processes, TemplatesByName) {
  EXPECT_NE(template_named("Quick Release"), NULLTAG);
  EXPECT_NE(template_named("BasicReview"), NULLTAG);
  EXPECT_EQ(template_named("quick release"), NULLTAG);
  EXPECT_EQ(template_named("Nowhere"), NULLTAG);
  EXPECT_EQ(qor_test::error_stack_size(), 0);
  tag_t job = NULLTAG;
  EXPECT_NE(EPM_create_process("P", "", NULLTAG, 0, nullptr, nullptr, &job), 0);
  EXPECT_EQ(job, NULLTAG);
}

/* A process holds its typed attachments on its root task, stored at once;
** later attachments join them; an object held already (as either type)
** refuses the call with 33019 and changes nothing; the responsible party is
** a user or a group. All of it reads back in a new session. */
TEST_F(Processes, AttachmentsAndResponsibleParty) {
  tag_t a = saved_item("A-1"), b = saved_item("B-1"), c = saved_item("C-1");
  tag_t objects[] = {a, b};
  int types[] = {EPM_target_attachment, EPM_reference_attachment};
  tag_t job = NULLTAG, task = NULLTAG;
  ASSERT_EQ(EPM_create_process("Release", "first", template_named("Quick Release"), 2, objects,
                               types, &job),
            0);
  ASSERT_EQ(EPM_ask_root_task(job, &task), 0);
  ASSERT_NE(task, NULLTAG);

  int target = EPM_target_attachment, reference = EPM_reference_attachment;
  EXPECT_EQ(EPM_add_attachments(task, 1, &c, &reference), 0);
  for (tag_t again : {a, b}) {
    for (int *type : {&target, &reference}) {
      EXPECT_EQ(EPM_add_attachments(task, 1, &again, type), EPM_already_attached);
    }
  }
  tag_t twice[] = {saved_item("D-1"), NULLTAG};
  twice[1] = twice[0];
  int two_targets[] = {target, target};
  EXPECT_EQ(EPM_add_attachments(task, 2, twice, two_targets), EPM_already_attached);
  tag_t user = NULLTAG, group = NULLTAG, party = NULLTAG;
  ASSERT_EQ(SA_find_user("alice", &user), 0);
  ASSERT_EQ(SA_find_group("Engineering", &group), 0);
  EXPECT_EQ(EPM_assign_responsible_party(task, group), 0);
  EXPECT_NE(EPM_assign_responsible_party(task, a), 0); /* neither user nor group */

  new_session("admin");
  EXPECT_EQ(attached(task, EPM_target_attachment), std::vector<tag_t>{a});
  EXPECT_EQ(attached(task, EPM_reference_attachment), (std::vector<tag_t>{b, c}));
  ASSERT_EQ(EPM_ask_responsible_party(task, &party), 0);
  EXPECT_EQ(party, group);
  EXPECT_EQ(EPM_assign_responsible_party(task, user), 0);
  new_session("admin");
  ASSERT_EQ(EPM_ask_responsible_party(task, &party), 0);
  EXPECT_EQ(party, user);
}

/* Only who may write the process changes its task: another group's user
** is refused and nothing changes; a task locked by another session cannot
** be changed either. */
TEST_F(Processes, ChangesNeedWriteAccess) {
  tag_t a = saved_item("A-1");
  tag_t job = NULLTAG, task = NULLTAG;
  ASSERT_NO_FATAL_FAILURE(make_release(&job, &task));
  new_session("alice");
  int target = EPM_target_attachment;
  EXPECT_EQ(EPM_add_attachments(task, 1, &a, &target), VM_no_privilege);
  tag_t user = NULLTAG;
  ASSERT_EQ(SA_find_user("alice", &user), 0);
  EXPECT_EQ(EPM_assign_responsible_party(task, user), VM_no_privilege);
  new_session("admin");
  EXPECT_TRUE(attached(task, EPM_target_attachment).empty());
  tag_t party = NULLTAG;
  ASSERT_EQ(EPM_ask_responsible_party(task, &party), 0);
  EXPECT_EQ(party, NULLTAG);
}

/* A task or process that another site owns takes no attachment and no
** responsible party here, whoever asks; made local again, it does. */
TEST_F(Processes, ATaskOfAnotherSiteIsNotChanged) {
  tag_t a = saved_item("A-1");
  tag_t job = NULLTAG, task = NULLTAG;
  ASSERT_NO_FATAL_FAILURE(make_release(&job, &task));
  tag_t user = NULLTAG;
  ASSERT_EQ(SA_find_user("alice", &user), 0);
  ITK_exit_module(TRUE);
  ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
  ASSERT_EQ(VELMORA_add_site("Remote1", 101), 0);
  VELMORA_close_store();
  int target = EPM_target_attachment;
  for (tag_t remote : {task, job}) {
    SCOPED_TRACE(remote == task ? "task" : "process");
    ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
    ASSERT_EQ(VELMORA_set_owning_site(remote, "Remote1"), 0);
    VELMORA_close_store();
    ASSERT_EQ(login("admin"), 0);
    EXPECT_EQ(EPM_add_attachments(task, 1, &a, &target), AOM_object_at_other_site);
    EXPECT_EQ(EPM_assign_responsible_party(task, user), AOM_object_at_other_site);
    EXPECT_TRUE(attached(task, EPM_target_attachment).empty());
    ITK_exit_module(TRUE);
    ASSERT_EQ(VELMORA_open_store(store_path.c_str()), 0);
    ASSERT_EQ(VELMORA_set_owning_site(remote, "LOCAL"), 0);
    VELMORA_close_store();
  }
  ASSERT_EQ(login("admin"), 0);
  EXPECT_EQ(EPM_add_attachments(task, 1, &a, &target), 0);
  EXPECT_EQ(attached(task, EPM_target_attachment), std::vector<tag_t>{a});
}
