/* Object details as the real program applies them to an updated item and
** revision: their BOM views that the user may not write. The store is built beforehand (an item
** of alice's with a BOM view that admin made), the program runs as alice,
** and the store is read back afterwards. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "test_support.h"
#include "velmora/admin.h"
#include "velmora/velmora.h"
#include "velmora_fixture.h"

namespace {

using namespace qor_test;
using qor_test::attr_of;

class DetailsUpload : public BuilderStoreTest {
 protected:
  ItemSet part;
  BomViewSet view;
  std::string out, err;

  void SetUp() override {
    store.user("alice", "Engineering", "Designer");
    part = store.item("alice", "P-1", "A", "Bracket");
    view = store.bom_view("admin", part, "P-1-view");
    store.logout();
    VELMORA_close_store();
  }
  /* Runs the program as alice with the arguments; its exit code. */
  int run_as_alice(const std::string &arguments) {
    E2eStore files{store.path, StoreBuilder::password("alice")};
    return run_program("qor_upl/qor_data_upload",
                       "-u=alice -p='" + files.password + "' " + arguments, files, dir, &out, &err);
  }
  void write(const std::string &name, const std::string &text) { write_file(dir.file(name), text); }
  std::string read(const std::string &name) { return read_file(dir.file(name)); }
  /* Opens the store the run wrote, as the administrator, to read it. */
  void read_store() { ASSERT_EQ(store.login("admin"), 0); }
  /* How many release statuses the object lists. */
  int status_count(tag_t object) {
    int count = -1;
    EXPECT_EQ(POM_length_of_attr(object, attr_of("release_status_list", "WorkspaceObject"), &count),
              0);
    return count;
  }
};

/* An update line under a check-out policy reaches the item's BOM view and
** the revision's BOM view revision, which alice may not write: both are
** left alone, each denial is reported and the line fails, with and without
** verbose output. */
TEST_F(DetailsUpload, BomViewsWithoutWriteAccessAreReportedAndTheLineFails) {
  const std::string header_and_line = "!~ItemID~RevID\nP-1~A\n";
  const std::string data = "CREATE CICO = ON\n" + header_and_line;
  struct Case {
    const char *arguments;
    std::vector<std::string> reported; /* the views' own reports, once each */
    const char *totals;                /* each denial, and quietly the view step's failure */
  } cases[] = {
      {"",
       {"Error setting Item BV data!", "Error setting Rev BVR data!"},
       "\nFinished with [4] error(s)!\n"},
      {"-v", {"PSBOMView ", "PSBOMViewRevision "}, "\nFinished with [2] error(s)!\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments);
    write("data.txt", data);
    ASSERT_EQ(run_as_alice(std::string("-i=data.txt -m=UPDATE_FULL ") + c.arguments), 0)
        << out << err;
    std::string log = read("data.log");
    EXPECT_EQ(count_of(log, "] ACCESS DENIED on PSBOMView 'P-1-view'!"), 1u) << log;
    EXPECT_EQ(count_of(log, "] ACCESS DENIED on PSBOMViewRevision 'P-1-view/A'!"), 1u) << log;
    for (const std::string &report : c.reported)
      EXPECT_NE(out.find(report), std::string::npos) << report << out;
    EXPECT_EQ(count_of(out, "NO WRITE ACCESS"), c.arguments[0] != '\0' ? 2u : 0u) << out;
    EXPECT_NE(out.find(c.totals), std::string::npos) << out;
    /* Quietly, an item or revision whose view was refused is not reported
    ** updated (verbose output gives each object its row before its views). */
    if (c.arguments[0] == '\0') {
      EXPECT_EQ(out.find("ITEM UPDATED"), std::string::npos) << out;
      EXPECT_EQ(out.find("REV UPDATED"), std::string::npos) << out;
    }
    EXPECT_EQ(read("data.rep"), header_and_line);

    read_store();
    for (tag_t object : {view.view, view.view_rev}) {
      char id[SA_user_size_c + 1] = "";
      ASSERT_EQ(SA_ask_user_identifier(tag_value(object, "owning_user"), id), 0);
      EXPECT_STREQ(id, "admin");
    }
    store.logout();
    VELMORA_close_store();
  }
}

/* With UPDATE STATUS and CREATE STATUS both off, a status column releases
** nothing: the revision keeps no status, so the line is an error naming
** Status and is repeated, as is the next line of the same revision. The
** item keeps no status either. */
TEST_F(DetailsUpload, StatusColumnWithBothStatusOptionsOffChangesNoStatus) {
  const std::string data =
      "UPDATE STATUS = OFF\n"
      "CREATE STATUS = OFF\n"
      "RELEASE ITEM = ON\n"
      "!~ItemID~RevID~Status\n"
      "P-1~A~Released\n"
      "P-1~A~Approved\n";
  write("data.txt", data);
  ASSERT_EQ(run_as_alice("-i=data.txt -m=UPDATE"), 0) << out << err;
  EXPECT_EQ(read("data.rep"), "!~ItemID~RevID~Status\nP-1~A~Released\nP-1~A~Approved\n") << out;
  EXPECT_EQ(count_of(read("data.log"), "The revision [P-1 / A] is not released by the line: the "
                                       "values of Status are ignored!"),
            1u)
      << out;
  read_store();
  EXPECT_EQ(status_count(part.item), 0);
  EXPECT_EQ(status_count(part.rev), 0);
}

}  // namespace
