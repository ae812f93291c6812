/* The workflow engine on a logged-in store: a search that cannot look
** marks nothing and creates nothing; a creation the store refuses is rolled
** back, its attachments counted failed and the record left without a
** process; objects handed twice, or as target and reference, wait once. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "item_line_fixture.h"
#include "qor_register_modules.h"
#include "qor_upl_batch.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_mode.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_workflow.h"
#include "velmora/pom.h"
#include "velmora/velmora.h"
#include "workflow/upload_workflow_engine.h"
#include "workflow/upload_workflow_internal.h"

using qor_test::saved_item;

namespace {

int jobs_named(const char *class_name, const char *name) {
  WSOM_search_criteria_t criteria;
  WSOM_clear_search_criteria(&criteria);
  std::snprintf(criteria.class_name, sizeof criteria.class_name, "%s", class_name);
  std::snprintf(criteria.name, sizeof criteria.name, "%s", name);
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(WSOM_search(criteria, &n, &found), 0);
  MEM_free(found);
  return n;
}

/* A workflow line: WFProcessName in column 1, WFProcessTpl in column 2. */
class WorkflowEngine : public qor_test::ItemLineFixture {
 protected:
  QOR_UPL_WF_data_t wf{};

  void SetUp() override {
    ItemLineFixture::SetUp();
    QOR_UPL_register_functions();
    QOR_UPL_modules_init();
    std::memset(&wf_pos, 0, sizeof wf_pos);
    wf_pos.WFProcessName = 1;
    wf_pos.WFProcessTpl = 2;
    std::snprintf(gaszFields[1], sizeof gaszFields[1], "%s", "Release 9");
    std::snprintf(gaszFields[2], sizeof gaszFields[2], "%s", "BasicReview");
    QOR_UPL_WF_init_workflow_data(&wf);
  }
  void TearDown() override {
    QOR_UPL_WF_forget_process(&wf);
    ItemLineFixture::TearDown();
  }
};

}  // namespace

/* A search that fails is the line's error: nothing is marked pending, so
** neither the engine nor the workflow line goes on to make a process. */
TEST_F(WorkflowEngine, FailingSearchCreatesNothing) {
  int errors = giErrorCount;
  ITK_exit_module(TRUE); /* the store is gone: the search cannot look */
  EXPECT_NE(QOR_UPL_WF_get_wf_process(&wf), 0);
  EXPECT_EQ(wf.iProcessPending, 0);
  EXPECT_EQ(wf.tWFProcess, NULLTAG);
  EXPECT_GT(giErrorCount, errors);
  EXPECT_EQ(giWFProcessNotFound, 0);

  errors = giErrorCount;
  create_workflow(); /* the mode's line over the same failing search */
  EXPECT_GT(giErrorCount, errors);
  ASSERT_EQ(login(), 0);
  EXPECT_EQ(jobs_named("Job", "Release 9"), 0);
  EXPECT_EQ(giWFProcessCreated + giWFProcessCreatedFailed, 0);
}

/* Objects wait once each (a target and a reference of one object as the
** target); the store refuses the creation: no process, no task, the
** attachments counted failed, the record neither pending nor holding a
** process nor the objects that waited (their lines failed); once the store
** takes it again, the record creates the process of the next object only. */
TEST_F(WorkflowEngine, RefusedCreationIsRolledBack) {
  tag_t a = saved_item("A-1"), b = saved_item("B-1");
  ASSERT_EQ(QOR_UPL_WF_get_wf_process(&wf), 0);
  ASSERT_EQ(wf.iProcessPending, 1);
  const struct {
    tag_t object;
    const char *type;
  } hand_overs[] = {{a, "TARGET"}, {a, "TARGET"}, {b, "REFERENCE"}, {a, "REFERENCE"}};
  for (const auto &h : hand_overs) {
    std::snprintf(wf.szWFAttachType, sizeof wf.szWFAttachType, "%s", h.type);
    wf.tAttachObject = h.object;
    EXPECT_EQ(QOR_UPL_WF_attach_object(&wf), 0);
  }
  EXPECT_EQ(wf.iTargetsAdded, 1);
  EXPECT_EQ(wf.iRefsAdded, 2);
  int errors = giErrorCount;
  {
    qor_test::RefusedInserts refuse(store_path, "WorkflowTask");
    EXPECT_NE(QOR_UPL_WF_initiate_wf(&wf), 0);
  }
  EXPECT_EQ(wf.tWFProcess, NULLTAG);
  EXPECT_EQ(wf.iProcessPending, 0);
  EXPECT_EQ(wf.iInitiated, 0);
  EXPECT_EQ(giWFProcessCreatedFailed, 1);
  EXPECT_EQ(giWFProcessAttachmentsFailed, 2); /* a once, as target; b */
  EXPECT_GT(giErrorCount, errors);
  EXPECT_EQ(jobs_named("Job", "Release 9"), 0);
  EXPECT_EQ(jobs_named("WorkflowTask", "Release 9"), 0);
  EXPECT_EQ(wf.iTargetsAdded, 0);
  EXPECT_EQ(wf.iRefsAdded, 0);

  std::snprintf(wf.szWFAttachType, sizeof wf.szWFAttachType, "%s", "TARGET");
  wf.tAttachObject = b;
  EXPECT_EQ(QOR_UPL_WF_initiate_wf(&wf), 0);
  ASSERT_NE(wf.tWFProcess, NULLTAG);
  EXPECT_EQ(giWFProcessCreated, 1);
  EXPECT_EQ(giWFProcessAttachments, 1);
  for (int type : {EPM_target_attachment, EPM_reference_attachment}) {
    int n = 0;
    tag_t *attached = nullptr;
    ASSERT_EQ(EPM_ask_attachments(wf.tRootTask, type, &n, &attached), 0);
    EXPECT_EQ(n, type == EPM_target_attachment ? 1 : 0);
    if (n == 1) {
      EXPECT_EQ(attached[0], b);
    }
    MEM_free(attached);
  }
  EXPECT_EQ(jobs_named("Job", "Release 9"), 1);
}

/* A second run in one process starts clean: the first run made a process
** for an object and left a line waiting for a process it never created;
** the second run's line on the first run's process, whose object that
** process holds already, is done, and the waiting line of the first run
** is neither reported nor repeated by the second. */
TEST_F(WorkflowEngine, SecondRunInOneProcessStartsClean) {
  tag_t a = saved_item("A-1");
  const struct {
    const char *name;
    int initiate;
  } first_run[] = {{"Release 9", 1}, {"Later", 0}};
  for (const auto &line : first_run) {
    new_line();
    std::snprintf(gaszFields[1], sizeof gaszFields[1], "%s", line.name);
    giInitiateWF = line.initiate;
    EXPECT_EQ(QOR_UPL_WF_create_wf_for_object(nullptr, a), 0) << line.name;
  }
  ASSERT_EQ(jobs_named("Job", "Release 9"), 1);
  ASSERT_EQ(jobs_named("Job", "Later"), 0);

  QOR_UPL_modules_init(); /* the second run's start */
  int errors = giErrorCount;
  new_line();
  std::snprintf(gaszFields[1], sizeof gaszFields[1], "%s", "Release 9");
  EXPECT_EQ(QOR_UPL_WF_create_wf_for_object(nullptr, a), 0);
  QOR_UPL_end_held_lines(); /* the second run's end */
  EXPECT_EQ(giErrorCount, errors);
  EXPECT_EQ(*gpiLineErrorCount, 0);
  EXPECT_EQ(giWFProcessCreated, 0);
}

/* What the engine keeps for a line held for a process goes once the line
** is settled, whether the process is created for it or a new name drops
** it: the line's records and the links its line counted. */
TEST_F(WorkflowEngine, HeldLinesLeaveNothingKeptOnceSettled) {
  tag_t a = saved_item("A-1"), b = saved_item("B-1");
  int done = 0, failed = 0;
  const struct {
    const char *name;
    int initiate;
    size_t records, links; /* kept after the line */
  } lines[] = {
      {"Release 9", 0, 1, 1}, /* held */
      {"Release 9", 1, 0, 0}, /* creates the process: the held line is stored with it */
      {"Later", 0, 1, 1},     /* held */
      {"Other", 1, 1, 0},     /* a new name drops it: reported on this line, not yet stored */
      {"Other", 1, 0, 0},     /* the line before is stored */
  };
  int line_number = 1;
  for (const auto &line : lines) {
    SCOPED_TRACE(line.name);
    new_line();
    giLineCount = ++line_number;
    std::snprintf(gaszFields[1], sizeof gaszFields[1], "%s", line.name);
    giInitiateWF = line.initiate;
    QOR_UPL_note_counted_link(b, a, &done, &failed);
    QOR_UPL_WF_create_wf_for_object(nullptr, a);
    QOR_UPL_WF_end_line(); /* the line's end, as run control calls it */
    EXPECT_EQ(QOR_UPL_WF_held_line_records(), line.records);
    EXPECT_EQ(QOR_UPL_kept_links_count(), line.links);
  }
  EXPECT_EQ(jobs_named("Job", "Release 9"), 1);
  EXPECT_EQ(jobs_named("Job", "Later"), 0);

  /* held at the end of the run: settled by it */
  new_line();
  giLineCount = ++line_number;
  std::snprintf(gaszFields[1], sizeof gaszFields[1], "%s", "Last");
  giInitiateWF = 0;
  QOR_UPL_note_counted_link(b, a, &done, &failed);
  QOR_UPL_WF_create_wf_for_object(nullptr, a);
  EXPECT_EQ(QOR_UPL_kept_links_count(), 1u);
  QOR_UPL_end_held_lines();
  EXPECT_EQ(QOR_UPL_WF_held_line_records(), 0u);
  EXPECT_EQ(QOR_UPL_kept_links_count(), 0u);
}

/* An object that a held line made and hands over without a step to take
** it away is not kept for the line: when its process is never made, the
** line fails with its own error and the object stays where it is. */
TEST_F(WorkflowEngine, AHeldLineObjectWithoutARemovalStepIsNotKept) {
  tag_t a = saved_item("A-1"), b = saved_item("B-1");
  new_line();
  giLineCount = 2;
  std::snprintf(gaszFields[1], sizeof gaszFields[1], "%s", "Never");
  giInitiateWF = 0;
  QOR_UPL_WF_create_wf_for_object(nullptr, a);
  QOR_UPL_WF_note_held_line_object(b, nullptr, nullptr);
  QOR_UPL_WF_end_line();
  EXPECT_EQ(QOR_UPL_WF_held_line_records(), 1u);
  QOR_UPL_end_held_lines();
  EXPECT_EQ(QOR_UPL_WF_held_line_records(), 0u);
  EXPECT_EQ(jobs_named("Job", "Never"), 0);
  logical valid = FALSE;
  ASSERT_EQ(POM_is_tag_valid(b, &valid), 0);
  EXPECT_TRUE(valid);
}
