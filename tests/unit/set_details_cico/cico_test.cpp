/* Check-in and check-out of one object by the run's policy: the decision
** by the object's state, CREATE CICO, UPDATE CICO and the class switches,
** what the store holds afterwards, the result, the notes word and the
** line's errors. */
#include <string>

#include "../set_details/set_details_fixture.h"
#include "velmora/res.h"

namespace {

using qor_test::SetDetails;

// Bob belongs to alice's group but owns nothing here, so the tests run as an ordinary user on
// another user's objects. A test sets the options, starts a data line, makes the call, then reads
// the holder from the store and the notes and errors from the line.
class CheckInOut : public SetDetails {
 protected:
  tag_t alices_doc = NULLTAG;
  void SetUp() override {
    store.user("bob", "Engineering");
    SetDetails::SetUp();
    // Must follow the base SetUp, which creates the revision this dataset hangs from.
    alices_doc = store.dataset("alice", "spec", "TextDoc", alices.rev);
    giVerboseOutput = 1;
    // All four class switches start on, because an object whose switch is 0 is left alone whatever
    // the check-out options say.
    giUpdateItems = 1;
    giUpdateRevs = 1;
    giUpdateDataset = 1;
    giUpdateForms = 1;
  }
  // These own the text that the global option pointers refer to, so they have to live as long as a
  // test may read the options.
  std::string update_text_, filter_;
  void TearDown() override {
    // Cleared rather than freed: the pointers lead into strings of this fixture, which go away
    // with it.
    gpszUpdateCICO = nullptr;
    gpszCICOObjectsFilter = nullptr;
    SetDetails::TearDown();
  }
  /* The options as the option parser leaves them. */
  void options(int create, const char *update_text, int update_switch,
               const char *filter = nullptr) {
    giCreateCICO = create;
    update_text_ = update_text;
    // Taken after the assignment, since assigning may move the string's buffer.
    gpszUpdateCICO = &update_text_[0];
    giUpdateCICO = update_switch;
    filter_ = filter ? filter : "";
    gpszCICOObjectsFilter = filter ? &filter_[0] : nullptr;
    // The policy is read once and then kept, so without this reset a table row would run under the
    // options of the row before.
    QOR_UPL_CICO_reset();
  }
  // The user id of whoever has the object checked out, or "" when nobody has.
  std::string holder(tag_t object) { return qor_test::reservation_holder(object); }
  // Leaves the given user logged in, so the caller must log in again before acting as bob.
  void check_out_as(const char *user, tag_t object) {
    ASSERT_EQ(store.login(user), 0);
    ASSERT_EQ(RES_checkout(object, "earlier", "", "", RES_EXCLUSIVE_RESERVE), 0);
  }
};

// CHECK IN is decided before CREATE CICO only for an object that is out: with both on, bob's
// dataset is checked in, but one nobody holds is checked out. CANCEL CHECK OUT releases the
// dataset, while the item and the form stay with bob. The mode text is matched by case, so "check
// in" does nothing.
TEST_F(CheckInOut, DecisionByStateOptionsAndClass) {
  enum Kind { ITEM, REV, DATASET, MASTER_FORM };
  struct Case {
    const char *name;
    int create;
    const char *update_text;
    int update_switch;
    Kind kind;
    const char *before; /* who has it checked out, "" nobody */
    bool fails;
    const char *after;
    const char *notes;
    const char *error; /* part of the line's errors, "" none */
  } cases[] = {
      {"both off", 0, "OFF", 0, ITEM, "bob", false, "bob", "", ""},
      {"create checks out", 1, "OFF", 0, ITEM, "", false, "bob", "CHECKED-OUT", ""},
      {"create, already out", 1, "OFF", 0, REV, "bob", false, "bob", "ALREADY CHECKED-OUT", ""},
      {"create, out by another", 1, "OFF", 0, ITEM, "alice", false, "alice", "ALREADY CHECKED-OUT",
       ""},
      {"check in, not out", 0, "CHECK IN", 1, ITEM, "", false, "", "", ""},
      {"check in", 0, "CHECK IN", 1, REV, "bob", false, "", "CHECKED-IN", ""},
      {"check in, out by another", 0, "CHECK IN", 1, ITEM, "alice", true, "alice", "",
       "RES_checkin failed!"},
      {"check in wins over create", 1, "CHECK IN", 1, DATASET, "bob", false, "", "CHECKED-IN", ""},
      {"cancel a dataset", 0, "CANCEL CHECK OUT", 1, DATASET, "bob", false, "", "", ""},
      {"cancel leaves an item", 0, "CANCEL CHECK OUT", 1, ITEM, "bob", false, "bob", "", ""},
      {"cancel leaves a form", 0, "CANCEL CHECK OUT", 1, MASTER_FORM, "bob", false, "bob", "", ""},
      {"check out mode, already out", 0, "CHECK OUT", 1, ITEM, "bob", false, "bob", "", ""},
      {"lower-case text", 0, "check in", 1, ITEM, "bob", false, "bob", "", ""},
      {"create under check in, not out", 1, "CHECK IN", 1, DATASET, "", false, "bob", "CHECKED-OUT",
       ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tag_t object = c.kind == ITEM      ? alices.item
                   : c.kind == REV     ? alices.rev
                   : c.kind == DATASET ? alices_doc
                                       : alices.rev_master;
    if (*c.before) check_out_as(c.before, object);
    // The setup may have left alice logged in, and the outcome depends on whether the holder is
    // the user of the run.
    ASSERT_EQ(store.login("bob"), 0);
    options(c.create, c.update_text, c.update_switch);
    data_line(10);
    int status = QOR_UPL_CICO_set_details(object);
    EXPECT_EQ(status != 0, c.fails) << status;
    EXPECT_EQ(holder(object), c.after);
    EXPECT_EQ(column(QOR_UPL_COL_NOTES), c.notes);
    if (*c.error) EXPECT_NE(errors().find(c.error), std::string::npos) << errors();
    else EXPECT_EQ(errors(), "");
    /* Nobody holds it for the next case. */
    ASSERT_EQ(store.login("admin"), 0);
    // Rows share the same objects, and the holder may be bob or alice, so the administrator clears
    // the check-out.
    if (!holder(object).empty()) {
      ASSERT_EQ(RES_cancel_checkout(object, TRUE), 0);
    }
  }
}

// Only CREATE CICO is on, so an object left unreserved was passed over by its switch or the
// filter, which counts as success without an error. The filter is a comma-separated list matched
// against the object's type and its ancestors: "TextDoc, Item" admits the dataset, and
// "WorkspaceObject" admits an item.
TEST_F(CheckInOut, ClassSwitchesAndFilterLeaveObjectsAlone) {
  ASSERT_EQ(store.login("bob"), 0);
  struct Case {
    const char *name;
    int *off; /* the switch turned off, null none */
    const char *filter;
    tag_t object;
    bool checked_out;
  } cases[] = {
      {"UPDATE ITEMS off", &giUpdateItems, nullptr, alices.item, false},
      {"UPDATE REVS off", &giUpdateRevs, nullptr, alices.rev, false},
      {"UPDATE DATASET off", &giUpdateDataset, nullptr, alices_doc, false},
      {"UPDATE FORMS off", &giUpdateForms, nullptr, alices.item_master, false},
      {"item switch off, revision still", &giUpdateItems, nullptr, alices.rev, true},
      {"filter without the class", nullptr, "Dataset", alices.item, false},
      {"filter by type", nullptr, "TextDoc, Item", alices_doc, true},
      {"filter by ancestor", nullptr, "WorkspaceObject", alices.item, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Turns back on whatever the previous row switched off.
    giUpdateItems = giUpdateRevs = giUpdateDataset = giUpdateForms = 1;
    if (c.off) *c.off = 0;
    options(1, "OFF", 0, c.filter);
    data_line(10);
    EXPECT_EQ(QOR_UPL_CICO_set_details(c.object), 0);
    EXPECT_EQ(holder(c.object), c.checked_out ? "bob" : "");
    EXPECT_EQ(errors(), "");
    if (c.checked_out) {
      ASSERT_EQ(RES_cancel_checkout(c.object, TRUE), 0);
    }
  }
}

// An over-long change id is cut, not refused: the 43 characters of the first row are stored as
// their first 32. An empty reason cell falls back to the option's text just as a missing column
// does.
TEST_F(CheckInOut, ChangeIdAndReasonFromTheLineOrTheOption) {
  ASSERT_EQ(store.login("bob"), 0);
  ASSERT_STREQ(gpszCheckOutReason, "Checked-Out by QOR_DATA_UPLOAD"); /* the start value */
  struct Case {
    // Cell columns count from 1; 0 means the line has no such column.
    int id_pos, reason_pos;
    const char *id_cell, *reason_cell;
    const char *id, *reason;
  } cases[] = {
      {1, 2, "CR-0123456789012345678901234567890123456789", "line reason",
       "CR-01234567890123456789012345678", "line reason"},
      {0, 0, "", "", "", "Checked-Out by QOR_DATA_UPLOAD"},
      {1, 2, "CR-9", "", "CR-9", "Checked-Out by QOR_DATA_UPLOAD"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    options(1, "OFF", 0);
    fld_pos.CheckOutID = c.id_pos;
    fld_pos.CheckOutReason = c.reason_pos;
    data_line(10, {c.id_cell, c.reason_cell});
    ASSERT_EQ(QOR_UPL_CICO_set_details(alices.item), 0);
    // Id and reason are kept on the reservation, not on the item, so they are read back through
    // it.
    tag_t res = NULLTAG;
    ASSERT_EQ(RES_ask_reservation_object(alices.item, &res), 0);
    char id[RES_change_id_size_c + 1], reason[RES_reason_size_c + 1];
    ASSERT_EQ(RES_ask_change_id(res, id), 0);
    ASSERT_EQ(RES_ask_reason(res, reason), 0);
    EXPECT_STREQ(id, c.id);
    EXPECT_STREQ(reason, c.reason);
    // The next row needs a fresh check-out, as an item already out would keep this row's id and
    // reason.
    ASSERT_EQ(RES_cancel_checkout(alices.item, TRUE), 0);
  }
  // The positions are global and would otherwise point later tests at cells meant for something
  // else.
  fld_pos.CheckOutID = fld_pos.CheckOutReason = 0;
}

TEST_F(CheckInOut, OptionsAreReadOnceARun) {
  ASSERT_EQ(store.login("bob"), 0);
  options(0, "OFF", 0);
  // This first call after the reset fixes the policy with both options off. The next one sets the
  // switch directly, not through options(), so no reset comes between and the item stays free.
  EXPECT_EQ(QOR_UPL_CICO_set_details(alices.item), 0);
  giCreateCICO = 1; /* too late: the run's policy is fixed */
  EXPECT_EQ(QOR_UPL_CICO_set_details(alices.item), 0);
  EXPECT_EQ(holder(alices.item), "");
}

}  // namespace
