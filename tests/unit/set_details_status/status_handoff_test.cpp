/* The hand-off of status requests to the release engine: which requests
** reach the engine under UPDATE STATUS and CREATE STATUS and the line's
** columns, and the status message the result row shows. The engine here
** counts the requests it is handed and leaves a message naming them. */
#include <string>
#include <vector>

#include "../set_details/set_details_fixture.h"
#include "velmora/mem.h"

namespace {

using qor_test::SetDetails;

std::vector<std::string> gRequests; /* status names the engine was handed */

int counting_engine(tag_t, const char *pszStatusName, date_t, char **ppszActionMessage) {
  gRequests.push_back(pszStatusName);
  *ppszActionMessage = qor_strdup((std::string("+ ") + pszStatusName).c_str());
  return 0;
}

class StatusHandOff : public SetDetails {
 protected:
  std::string update_status_;
  void SetUp() override {
    SetDetails::SetUp();
    login_as("alice");
    gRequests.clear();
    gfnReleaseStatusEngine = counting_engine;
    QOR_UPL_status_reset();
    fld_pos = QOR_UPL_fld_pos_t{};
  }
  void TearDown() override {
    gfnReleaseStatusEngine = nullptr;
    QOR_UPL_status_reset();
    fld_pos = QOR_UPL_fld_pos_t{};
    gpszUpdateStatus = saved_;
    giCreateStatus = 1;
    SetDetails::TearDown();
  }
  char *saved_ = gpszUpdateStatus;
  void options(const char *update_status, int create_status) {
    update_status_ = update_status;
    gpszUpdateStatus = &update_status_[0];
    giCreateStatus = create_status;
  }
};

/* Each case: the options, whether the header has a Status column, and the
** status names of consecutive requests; the requests the engine gets. */
TEST_F(StatusHandOff, RequestsThatReachTheEngine) {
  struct Case {
    const char *update_status;
    int create_status;
    bool status_column;
    std::vector<std::string> names, handed;
  } cases[] = {
      {"OFF", 0, true, {"Released", "Released", "Approved"}, {}},
      {"OFF", 0, false, {"Released", "", "Released"}, {}},
      {"LAST", 1, true, {"", "Released", ""}, {"", "Released", ""}},
      {"LAST", 1, false, {"", "", "Released", ""}, {"Released", ""}},
      {"ADD UNIQUE", 0, false, {"Released", ""}, {"Released", ""}},
      {"REPLACE ALL", 0, false, {"", "Released"}, {"Released"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.update_status) + (c.status_column ? " with Status" : ""));
    QOR_UPL_status_reset();
    gRequests.clear();
    options(c.update_status, c.create_status);
    fld_pos.Status = c.status_column ? 1 : 0;
    for (const std::string &name : c.names) {
      data_line(10, {name.c_str()});
      EXPECT_EQ(set_object_status(alices.rev, name.c_str(), date_t{}), 0);
    }
    EXPECT_EQ(gRequests, c.handed);
    EXPECT_EQ(errors(), "");
  }
}

TEST_F(StatusHandOff, MessageIsTheEnginesOrEmpty) {
  options("OFF", 0);
  gpszReleaseStatusMsg = qor_strdup("+ Released"); /* an earlier line's */
  EXPECT_EQ(set_object_status(alices.rev, "Released", date_t{}), 0);
  EXPECT_STREQ(gpszReleaseStatusMsg, "");

  QOR_UPL_status_reset();
  options("LAST", 1);
  fld_pos.Status = 1;
  EXPECT_EQ(set_object_status(alices.rev, "Approved", date_t{}), 0);
  EXPECT_STREQ(gpszReleaseStatusMsg, "+ Approved");
}

TEST_F(StatusHandOff, RemovingSwitchesCreateStatusOffOnce) {
  options("REMOVE", 1);
  fld_pos.Status = 1;
  data_line(10, {"Released"});
  set_object_status(alices.rev, "Released", date_t{});
  EXPECT_EQ(giCreateStatus, 0);
  ASSERT_EQ(*gpiLineWarningCount, 1);
  EXPECT_NE(std::string(gpaszWarningMessages[0])
                .find("Turned off CREATE STATUS for Update Option 'REMOVE'"),
            std::string::npos)
      << gpaszWarningMessages[0];
  data_line(11, {"Released"});
  set_object_status(alices.rev, "Released", date_t{});
  EXPECT_EQ(*gpiLineWarningCount, 0);
}

TEST_F(StatusHandOff, EndItemNotFoundIsAnErrorOfTheLine) {
  options("LAST", 1);
  fld_pos.EffEndItem = 1;
  struct Case {
    const char *value;
    bool error;
  } cases[] = {{"B-1", false}, {"NO-SUCH", true}, {"", true}};
  for (const Case &c : cases) {
    data_line(10, {c.value});
    set_object_status(alices.rev, "Released", date_t{});
    std::string expected = "End Item '" + std::string(c.value) + "' not found!";
    EXPECT_EQ(count_of(errors(), expected), c.error ? 1u : 0u) << errors();
    if (!c.error) {
      EXPECT_EQ(errors(), "");
    }
  }
}

}  // namespace
