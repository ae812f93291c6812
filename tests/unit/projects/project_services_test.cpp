/* The project services on a store: the cache of the last project (one
** entry, remembering a project that was not usable) and the project lists
** of objects (an erroneous list is reported again, never kept). */
#include <cstdio>
#include <string>

#include "item_line_fixture.h"
#include "qor_lib_strings.h"
#include "qor_upl_header.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_summary.h"
#include "upload_projects.h"

namespace {

class ProjectServices : public qor_test::ItemLineFixture {
 protected:
  void SetUp() override {
    ItemLineFixture::SetUp();
    project_pos = QOR_UPL_project_pos_t{};
    project_pos.ProjID = 1;
    project_pos.ProjDesc = 2;
    giCreateProjects = giUpdateProjects = giProjectTeamFields = 0;
    giProjectsCreated = giProjectsCreatedFailed = 0;
  }
  void TearDown() override {
    project_pos = QOR_UPL_project_pos_t{};
    giCreateProjects = 0;
    ItemLineFixture::TearDown();
  }
  /* The project of a line with these cells: the result and the status
  ** column it leaves. */
  int get(const char *id, const char *desc, std::string *status) {
    new_line();
    std::snprintf(gaszFields[1], sizeof gaszFields[1], "%s", id);
    std::snprintf(gaszFields[2], sizeof gaszFields[2], "%s", desc);
    QOR_UPL_project_data_t pd;
    QOR_UPL_project_init(&pd);
    EXPECT_EQ(QOR_UPL_project_fill_from_line(&pd), 0);
    int result = QOR_UPL_project_get(&pd);
    *status = qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_STATUS]);
    return result;
  }
};

TEST_F(ProjectServices, TheLastProjectIsRememberedUsableOrNot) {
  const std::string too_long(241, 'd'); /* the record holds it, the store does not */
  struct Step {
    int create;
    const char *id;
    std::string desc;
    int result;
    const char *status;
  } steps[] = {
      {0, "PA", "", -3, "PROJECT NOT FOUND"},
      {0, "PA", "", -2, "SAME PROJECT"},
      {1, "PA", "", -2, "SAME PROJECT"}, /* not tried again while it is named */
      {1, "PB", "", 0, "PROJ CREATED"},
      {1, "PB", "", -1, "SAME PROJECT"},
      {1, "PA", "", 0, "PROJ CREATED"}, /* named again after another: looked up */
      {1, "PC", too_long, -3, "PROJ CREATE Failed"},
      {1, "PC", "", -2, "SAME PROJECT"}, /* a failed creation is not repeated */
  };
  for (const Step &step : steps) {
    giCreateProjects = step.create;
    std::string status;
    EXPECT_EQ(get(step.id, step.desc.c_str(), &status), step.result) << step.id;
    EXPECT_EQ(status, step.status) << step.id;
  }
  EXPECT_EQ(giProjectsCreated, 2);
  EXPECT_EQ(giProjectsCreatedFailed, 1);
  tag_t found = NULLTAG;
  EXPECT_EQ(PROJ_find("PC", &found), 0);
  EXPECT_EQ(found, NULLTAG);
}

TEST_F(ProjectServices, AListWithAnUnknownIdIsReportedEachTime) {
  giCreateProjects = 1;
  std::string status;
  ASSERT_EQ(get("PA", "", &status), 0);
  ASSERT_EQ(get("PB", "", &status), 0);
  tag_t item = qor_test::saved_item("P-1");
  for (int i = 0; i < 2; i++) {
    new_line();
    EXPECT_EQ(QOR_UPL_project_assign_obj_by_id("PA,,PB", item), 1) << i;
    EXPECT_EQ(*gpiLineErrorCount, 1) << i;
  }
  int n = 0;
  tag_t *projects = nullptr;
  ASSERT_EQ(AOM_ask_value_tags(item, "project_list", &n, &projects), 0);
  EXPECT_EQ(n, 2);
  MEM_free(projects);
  new_line();
  EXPECT_EQ(QOR_UPL_project_assign_obj_by_id("NULL", item), 0);
  EXPECT_EQ(QOR_UPL_project_assign_obj_by_id("NULL", item), 0); /* in no project: nothing to do */
  EXPECT_EQ(*gpiLineErrorCount, 0);
  ASSERT_EQ(AOM_ask_value_tags(item, "project_list", &n, &projects), 0);
  EXPECT_EQ(n, 0);
}

}  // namespace
