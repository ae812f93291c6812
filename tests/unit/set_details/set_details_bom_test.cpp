/* The BOM views of an updated item and the BOM view revisions of an
** updated revision: a view the user may not write is left alone, reported
** and counted whatever VERBOSE OUTPUT says; a writable view gets the line's
** system data and check-out, with a row of its own in verbose output. */
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "output_log.h"
#include "qor_upl_header_reader.h"
#include "set_details_fixture.h"
#include "velmora/res.h"

namespace {

using qor_test::SetDetails;

class BomViews : public SetDetails {
 protected:
  qor_test::BomViewSet admins_view_on_b; /* on alice's B-1, made by admin */
  qor_test::ItemSet remote_item;         /* alice's C-1 ... */
  qor_test::BomViewSet remote_view;      /* ... whose view belongs to Remote1 */
  qor_test::ItemSet own_item;            /* alice's D-1 with her own view */
  qor_test::BomViewSet own_view;

  void SetUp() override {
    store.user("carol", "Engineering");
    SetDetails::SetUp();
    admins_view_on_b = store.bom_view("admin", alices, "B-1-view");
    remote_item = store.item("alice", "C-1", "A", "Remote part");
    remote_view = store.bom_view("alice", remote_item, "C-1-view");
    store.owning_site(remote_view.view, "Remote1");
    store.owning_site(remote_view.view_rev, "Remote1");
    own_item = store.item("alice", "D-1", "A", "Own part");
    own_view = store.bom_view("alice", own_item, "D-1-view");
    login_as("alice");
    giUpdateBoms = 1;
  }
  /* The line's messages: those a verbose row wrote out, then those still
  ** held for the line. */
  std::string messages(const std::string &written) const { return written + errors(); }
  void TearDown() override {
    item_pos = QOR_UPL_item_pos_t{};
    giVerboseOutput = 0;
    giCreateCICO = 0;
    QOR_UPL_CICO_reset();
    SetDetails::TearDown();
  }
};

/* Each case: the object updated, VERBOSE OUTPUT, whether the line gives the
** views anything to do; the result, the line's errors and the row. */
TEST_F(BomViews, ViewWithoutWriteAccessIsReportedAndCounted) {
  struct Case {
    const char *name;
    bool revision, verbose, owner_column;
    int result;
    const char *error; /* the one error of the line; null: none */
    const char *row;   /* in the view's row; null: no row */
  } cases[] = {
      {"item view, quiet", false, false, true, 1, "ACCESS DENIED on PSBOMView 'B-1-view'!",
       nullptr},
      {"item view, verbose", false, true, true, 1, "ACCESS DENIED on PSBOMView 'B-1-view'!",
       "NO WRITE ACCESS"},
      {"view revision, quiet", true, false, true, 1,
       "ACCESS DENIED on PSBOMViewRevision 'B-1-view/A'!", nullptr},
      {"view revision, verbose", true, true, true, 1,
       "ACCESS DENIED on PSBOMViewRevision 'B-1-view/A'!", "NO WRITE ACCESS"},
      {"nothing asked of the views", false, true, false, 0, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    qor_test::OutputLog log;
    giVerboseOutput = c.verbose ? 1 : 0;
    item_pos.Owner = c.owner_column ? 1 : 0;
    data_line(10, {"carol"});
    tag_t object = c.revision ? alices.rev : alices.item;
    int errors_before = giErrorCount;
    EXPECT_EQ(set_bom_data(&object), c.result);
    std::string written = log.close();
    EXPECT_EQ(giErrorCount - errors_before, c.error != nullptr ? 1 : 0);
    if (c.error != nullptr) {
      EXPECT_EQ(count_of(messages(written), c.error), 1u) << messages(written);
    }
    if (c.row == nullptr) {
      EXPECT_EQ(written.find("PSBOMView"), std::string::npos) << written;
    } else {
      EXPECT_NE(written.find(c.row), std::string::npos) << written;
      EXPECT_NE(written.find(c.revision ? "B-1-view/A" : "B-1-view"), std::string::npos) << written;
    }
    tag_t view = c.revision ? admins_view_on_b.view_rev : admins_view_on_b.view;
    EXPECT_EQ(tag_of(view, "owning_user"), user("admin"));
  }
}

/* A view of another site, with UPDATE REMOTE OBJECTS off, also names the
** site: an error, and with verbose output a note. */
TEST_F(BomViews, RemoteViewNamesItsSite) {
  for (int verbose : {0, 1}) {
    SCOPED_TRACE(verbose);
    qor_test::OutputLog log;
    giVerboseOutput = verbose;
    item_pos.Owner = 1;
    data_line(10, {"carol"});
    tag_t item = remote_item.item;
    int errors_before = giErrorCount;
    EXPECT_EQ(set_bom_data(&item), 1);
    std::string written = log.close();
    EXPECT_EQ(giErrorCount - errors_before, 2);
    EXPECT_EQ(count_of(messages(written), "ACCESS DENIED on PSBOMView 'C-1-view'!"), 1u);
    /* the error, and in verbose output the note of the row as well */
    EXPECT_EQ(count_of(messages(written), "OWNING SITE = 'Remote1'"), verbose == 1 ? 2u : 1u)
        << messages(written);
    EXPECT_EQ(tag_of(remote_view.view, "owning_user"), user("alice"));
  }
}

/* A writable view gets the owner of the line and is checked out; an owner
** the platform does not know fails the view. */
TEST_F(BomViews, WritableViewGetsTheLine) {
  giCreateCICO = 1;
  QOR_UPL_CICO_reset();
  item_pos.Owner = 1;
  struct Case {
    const char *owner;
    bool verbose, revision;
    int result;
    const char *word;           /* in the view's row; null: no row */
    const char *view_error;     /* recorded by the view step itself */
    const char *expected_owner; /* of the view afterwards */
  } cases[] = {
      {"nobody", true, false, 1, "UPDATE FAILED", "Error setting Item BV data!", "alice"},
      {"nobody", true, true, 1, "UPDATE FAILED", "Error setting Rev BVR data!", "alice"},
      {"nobody", false, true, 1, nullptr, nullptr, "alice"},
      {"carol", true, false, 0, "UPDATED", nullptr, "carol"},
  };
  int line = 10;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.owner) + (c.revision ? " revision" : " item"));
    qor_test::OutputLog log;
    giVerboseOutput = c.verbose ? 1 : 0;
    data_line(line++, {c.owner});
    tag_t object = c.revision ? own_item.rev : own_item.item;
    int errors_before = giErrorCount;
    EXPECT_EQ(set_bom_data(&object), c.result);
    std::string written = log.close();
    std::string all = messages(written);
    if (c.word != nullptr) {
      EXPECT_NE(written.find(c.word), std::string::npos) << written;
    } else {
      EXPECT_EQ(written.find("D-1-view"), std::string::npos) << written;
    }
    /* the owner step's own error, and in verbose output the view's */
    EXPECT_EQ(giErrorCount - errors_before, c.result == 0 ? 0 : c.view_error != nullptr ? 2 : 1);
    EXPECT_EQ(count_of(all, "Error setting"), c.view_error != nullptr ? 1u : 0u) << all;
    if (c.view_error != nullptr) {
      EXPECT_NE(all.find(c.view_error), std::string::npos) << all;
    }
    EXPECT_EQ(all.find("nobody") != std::string::npos, c.result > 0) << all;
    tag_t view = c.revision ? own_view.view_rev : own_view.view;
    EXPECT_EQ(tag_of(view, "owning_user"), user(c.expected_owner));
    EXPECT_EQ(qor_test::reservation_holder(view), "alice");
  }
}

/* A view that another session holds locked cannot be updated: the lock's
** error, and the view fails like one whose steps failed. */
TEST_F(BomViews, ViewLockedElsewhereFails) {
  store.logout();
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char byte = store.login("alice") == 0 && AOM_refresh(own_view.view, TRUE) == 0 ? 'y' : 'n';
    if (write(ready[1], &byte, 1) != 1) _exit(3);
    if (read(done[0], &byte, 1) != 1) _exit(3);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  login_as("alice");
  giVerboseOutput = 1;
  item_pos.Owner = 1;
  data_line(10, {"carol"});
  qor_test::OutputLog log;
  tag_t item = own_item.item;
  int errors_before = giErrorCount;
  EXPECT_EQ(set_bom_data(&item), 1);
  std::string all = messages(log.close());
  ASSERT_EQ(write(done[1], &byte, 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(giErrorCount - errors_before, 2) << all;
  EXPECT_NE(all.find("UPDATE FAILED"), std::string::npos) << all;
  EXPECT_EQ(count_of(all, "Error setting Item BV data!"), 1u) << all;
  EXPECT_EQ(tag_of(own_view.view, "owning_user"), user("alice"));
}

/* A header whose only concern of the views is a "BV" colon column: the
** item's view gets that property; the revision's view, of the code "BVR",
** is saved unchanged. */
TEST_F(BomViews, ColonColumnsAloneReachOnlyTheirViews) {
  std::snprintf(gszLine, sizeof gszLine, "%s", "!~ItemID~RevID~BV:object_desc");
  ASSERT_EQ(process_header(), 0);
  giUpdateCICO = 0;
  giCreateCICO = 0;
  giVerboseOutput = 1;
  data_line(10, {"D-1", "A", "Welded"});
  qor_test::OutputLog log;
  tag_t item = own_item.item, rev = own_item.rev;
  EXPECT_EQ(set_bom_data(&item), 0);
  EXPECT_EQ(set_bom_data(&rev), 0);
  std::string written = log.close();
  EXPECT_EQ(count_of(written, "UPDATED"), 2u) << written;
  EXPECT_EQ(errors(), "");
  EXPECT_EQ(text_of(own_view.view, "object_desc"), "Welded");
  EXPECT_EQ(text_of(own_view.view_rev, "object_desc"), "");
}

}  // namespace
