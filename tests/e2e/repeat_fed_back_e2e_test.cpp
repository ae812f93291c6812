/* A repeat file fed back does the work its lines failed to do. A line whose
** value cannot be taken (a name longer than its attribute, a team naming a
** group that is not there, a status name too long) makes nothing: fed back
** as it is, it fails again; corrected, it makes its object with the value,
** instead of finding an object its first run left without it. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_accounting.h"
#include "store_fixture.h"
#include "test_support.h"
#include "upload_run.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/proj.h"

using namespace qor_test;

namespace {

struct FedBackCase {
  const char *name;      /* the test's name */
  const char *arguments; /* the mode */
  std::string options;   /* option lines above the header */
  std::string header;
  std::string bad_line;  /* fails, makes nothing */
  std::string bad_value; /* its value that cannot be taken */
  const char *good_value;
  const char *done_row;    /* a row of the corrected line fed back */
  std::string (*stored)(); /* what the store holds afterwards, read back */
  const char *expected_stored;
};

/* The names of the PomDoc objects of the code D-1. */
std::string pom_document_names() {
  tag_t class_id = NULLTAG, attr_id = NULLTAG, enquiry = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class("PomDoc", &class_id), 0);
  EXPECT_EQ(POM_attr_id_of_attr("doc_code", "PomDoc", &attr_id), 0);
  char code[] = "D-1";
  char *slot = code;
  EXPECT_EQ(POM_create_enquiry_on_string(class_id, attr_id, POM_is_equal_to, &slot, &enquiry), 0);
  int n = 0;
  tag_t *found = nullptr;
  EXPECT_EQ(POM_execute_enquiry(enquiry, &n, &found), 0);
  std::string names;
  for (int i = 0; i < n; i++) names += text_value(found[i], "object_name") + ";";
  MEM_free(found);
  POM_delete_enquiries(1, &enquiry);
  return names;
}

std::string team_of_project() {
  tag_t project = NULLTAG;
  EXPECT_EQ(PROJ_find("PJ-1", &project), 0);
  std::string names;
  if (project != NULLTAG)
    for (tag_t member : tag_values(project, "team_members")) names += text_value(member, "name");
  return names;
}

std::string status_of_revision() {
  tag_t item = item_of_id("T-1");
  return item != NULLTAG ? shown_value(latest_rev_of(item), "release_status_list") : "";
}

const FedBackCase kCases[] = {
    {"PomNameTooLong", "-m=POM", "CREATE POM OBJECTS = PomDoc\n",
     "!~PomDoc:doc_code.KEY~PomDoc:object_name\n", "D-1~" + std::string(129, 'n'),
     std::string(129, 'n'), "good", "PomDoc D-1 CREATED -", pom_document_names, "good;"},
    {"ProjectTeamGroupUnknown", "-m=PROJECTS", "CREATE PROJECTS = ON\n",
     "!~ProjID~ProjMemberGroup\n", "PJ-1~NoSuchGroup", "NoSuchGroup", "dba",
     "Project PJ-1 PROJ CREATED, TEAM ASSIGNED -", team_of_project, "dba"},
    {"ItemStatusTooLong", "-m=ITEMS", "", "!~ItemID~RevID~Name~Status\n",
     "T-1~A~x~" + std::string(40, 'R'), std::string(40, 'R'), "Released",
     "Item T-1 ITEM CREATED - REV 'A'", status_of_revision, "Released"},
};

class RepeatFedBack : public UploadRun, public ::testing::WithParamInterface<FedBackCase> {
 protected:
  void SetUp() override {
    UploadRun::SetUp();
    load_schema(fixture_path("pom/classes.txt"));
  }
  void TearDown() override { ITK_exit_module(TRUE); }
};

TEST_P(RepeatFedBack, FailsAgainAsItIsAndDoesItsWorkCorrected) {
  const FedBackCase &c = GetParam();
  const std::string data = c.options + c.header + c.bad_line + "\n";
  write("data.txt", data);
  ASSERT_EQ(run("-i=data.txt " + std::string(c.arguments)), 0) << out << err;
  std::vector<std::string> broken = line_accounting_faults(c.arguments, data, out, read("data.log"),
                                                           read("data.rep"), {c.bad_line});
  EXPECT_TRUE(broken.empty()) << joined(broken) << out;

  /* fed back as it is: the same line fails again */
  write("again.txt", c.options + read("data.rep"));
  ASSERT_EQ(run("-i=again.txt " + std::string(c.arguments)), 0) << out << err;
  EXPECT_EQ(read("again.rep"), c.header + c.bad_line + "\n") << out;

  /* corrected: the object is made with the value, not found without it */
  std::string corrected = c.header + c.bad_line + "\n";
  corrected.replace(corrected.find(c.bad_value), c.bad_value.size(), c.good_value);
  write("corrected.txt", c.options + corrected);
  ASSERT_EQ(run("-i=corrected.txt " + std::string(c.arguments)), 0) << out << err;
  EXPECT_EQ(read("corrected.rep"), "") << out;
  std::vector<std::string> rows = result_rows(out);
  ASSERT_FALSE(rows.empty()) << out;
  EXPECT_EQ(rows[0], c.done_row) << out;
  read_store();
  EXPECT_EQ(c.stored(), c.expected_stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatFedBack, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FedBackCase> &case_info) {
                           return std::string(case_info.param.name);
                         });

}  // namespace
