/* The hand-off of status requests to the release engine: which requests
** reach the engine under UPDATE STATUS and CREATE STATUS and the line's
** columns, and the status message the result row shows. The engine here
** counts the requests it is handed and leaves a message naming them. */
#include <algorithm>
#include <string>
#include <vector>

#include "../set_details/set_details_fixture.h"
#include "velmora/mem.h"

namespace {

using qor_test::SetDetails;

std::vector<std::string> gRequests; /* status names the engine was handed */

// Stands in for the release engine through gfnReleaseStatusEngine. The 0 it returns lets
// set_object_status report success, and the message it leaves is what a test later finds in
// gpszReleaseStatusMsg.
int counting_engine(tag_t, QOR_STATUS_update_data_t *pudData) {
  gRequests.push_back(pudData->pszNewStatusName);
  // Duplicated with qor_strdup because the joined std::string is a temporary that dies at the end
  // of this statement, while the message must outlive the call.
  pudData->pszActionMessage = qor_strdup((std::string("+ ") + pudData->pszNewStatusName).c_str());
  return 0;
}

// Each test sets its options through options() and then sends requests with set_object_status. The
// options, the engine hook and the column positions are globals, so SetUp and TearDown bracket
// each test with a status reset and empty positions.
class StatusHandOff : public SetDetails {
 protected:
  // Owns the characters gpszUpdateStatus points to after options(), so it has to live until
  // TearDown puts the saved pointer back.
  std::string update_status_;
  void SetUp() override {
    SetDetails::SetUp();
    login_as("alice");
    gRequests.clear();
    gfnReleaseStatusEngine = counting_engine;
    QOR_UPL_status_reset();
    fld_pos = QOR_UPL_fld_pos_t{};
  }
  // The base TearDown runs last, after the globals this class changed are put back.
  // gpszUpdateStatus must leave update_status_ here, since that string is destroyed with the test
  // object.
  void TearDown() override {
    gfnReleaseStatusEngine = nullptr;
    QOR_UPL_status_reset();
    fld_pos = QOR_UPL_fld_pos_t{};
    gpszUpdateStatus = saved_;
    giCreateStatus = 1;
    SetDetails::TearDown();
  }
  // Initialised when the test object is constructed, which is before SetUp and before options()
  // can redirect the pointer, so it holds the value from outside the test.
  char *saved_ = gpszUpdateStatus;
  // The text is copied into the member first because the global is a plain char pointer, which a
  // const literal cannot be assigned to. Calling this again replaces the buffer, so the pointer is
  // taken anew after each assignment.
  void options(const char *update_status, int create_status) {
    update_status_ = update_status;
    gpszUpdateStatus = &update_status_[0];
    giCreateStatus = create_status;
  }
};

/* Each case: the options, whether the header has a Status column, and the
** status names of consecutive requests; the requests the engine gets. */
TEST_F(StatusHandOff, RequestsThatReachTheEngine) {
  // With OFF and 0 nothing is handed over. With a Status column even blank names go through.
  // Without one, blanks are held back until a name has been given: "", "", "Released", "" hands
  // over "Released" and then the last "".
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
    // Whether a name was already given carries over between requests. The third row gives
    // "Released" and the fourth starts with blanks that must not reach the engine, so the rows
    // need a clean start.
    QOR_UPL_status_reset();
    gRequests.clear();
    options(c.update_status, c.create_status);
    // Column positions count from 1, so 0 stands for a header without the column.
    fld_pos.Status = c.status_column ? 1 : 0;
    for (const std::string &name : c.names) {
      // The cell and the name argument carry the same text, so the rows differ by whether the
      // column exists and not by conflicting values.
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

  // Without the reset the second half could still run on the OFF options taken by the first
  // request.
  QOR_UPL_status_reset();
  options("LAST", 1);
  fld_pos.Status = 1;
  EXPECT_EQ(set_object_status(alices.rev, "Approved", date_t{}), 0);
  EXPECT_STREQ(gpszReleaseStatusMsg, "+ Approved");
}

// The first line finds CREATE STATUS on together with REMOVE, sets giCreateStatus to 0 and warns.
// The second line finds it already 0, so there is nothing left to switch off and no warning is
// due.
TEST_F(StatusHandOff, RemovingSwitchesCreateStatusOffOnce) {
  options("REMOVE", 1);
  fld_pos.Status = 1;
  data_line(10, {"Released"});
  set_object_status(alices.rev, "Released", date_t{});
  EXPECT_EQ(giCreateStatus, 0);
  // An ASSERT, because the next check reads the first warning message, which is meaningful only if
  // one was recorded.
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
  // Makes the first cell the end item. There is no Status column here, so the status name comes
  // from the argument alone.
  fld_pos.EffEndItem = 1;
  struct Case {
    const char *value;
    // An empty cell counts as an error too once the column exists, reported as "End Item '' not
    // found!".
    bool error;
  } cases[] = {{"B-1", false}, {"NO-SUCH", true}, {"", true}};
  for (const Case &c : cases) {
    data_line(10, {c.value});
    set_object_status(alices.rev, "Released", date_t{});
    std::string expected = "End Item '" + std::string(c.value) + "' not found!";
    // Counts occurrences instead of searching, so a message recorded twice for one line fails as
    // well.
    EXPECT_EQ(count_of(errors(), expected), c.error ? 1u : 0u) << errors();
    if (!c.error) {
      EXPECT_EQ(errors(), "");
    }
  }
}

}  // namespace

namespace {

/* What the engine was handed, copied before the hand-off clears it. */
struct Handed {
  std::string name, old_name, type_list, item_rels, rev_rels, dataset_rels, update_option;
  // The switches start at -1, a value the expected lists do not contain, so a field the engine
  // stub failed to copy cannot pass for a switch that is off.
  int create = -1, use_parent = -1, clear = -1, keep_last = -1, items = -1, items_rels = -1,
      revs = -1, rev_rels_switch = -1, datasets = -1, dataset_refs = -1, dataset_rels_switch = -1,
      forms = -1;
  std::string details_name, eff_start_text, eff_end_text, eff_id;
  date_t eff_start{}, eff_end{}, release{};
  int unit_start = 0, unit_end = 0;
  tag_t end_item = NULLTAG;
  int set_flags[7] = {};
  int update_option_of_eff = -1;
};
std::vector<Handed> gHanded;

// Keeps a null pointer apart from an empty string in the comparisons, and avoids building a
// std::string from null, which is undefined.
std::string text(const char *p) { return p != nullptr ? p : "(null)"; }

// Copies the strings by value and not by pointer, since the record is cleared after the call while
// the tests compare afterwards. One entry is added per request, so the index in gHanded is the
// order of the requests.
int recording_engine(tag_t, QOR_STATUS_update_data_t *ud) {
  Handed h;
  h.name = text(ud->pszNewStatusName);
  h.old_name = text(ud->pszOldStatusName);
  h.type_list = text(ud->pszObjectTypeList);
  h.item_rels = text(ud->pszItemRelationTypeList);
  h.rev_rels = text(ud->pszRevRelationTypeList);
  h.dataset_rels = text(ud->pszDatasetRelationTypeList);
  h.update_option = text(ud->pszUpdateStatusOption);
  h.create = ud->iCreateStatus;
  h.use_parent = ud->iUseParentStatus;
  h.clear = ud->iClearStatus;
  h.keep_last = ud->iKeepLastStatus;
  h.items = ud->iUpdateItems;
  h.items_rels = ud->iUpdateItemsRels;
  h.revs = ud->iUpdateRevs;
  h.rev_rels_switch = ud->iUpdateRevRels;
  h.datasets = ud->iUpdateDatasets;
  h.dataset_refs = ud->iUpdateDatasetsRefs;
  h.dataset_rels_switch = ud->iUpdateDatasetsRels;
  h.forms = ud->iUpdateForms;
  const QOR_STATUS_details_t *d = ud->psdDetails;
  h.details_name = text(d->Name);
  h.eff_start_text = text(d->EffStartDateStr);
  h.eff_end_text = text(d->EffEndDateStr);
  h.eff_id = text(d->pszEffID);
  h.eff_start = d->EffStartDate;
  h.eff_end = d->EffEndDate;
  h.release = d->ReleaseDate;
  h.unit_start = d->UnitStart;
  h.unit_end = d->UnitEnd;
  h.end_item = d->EffEndItemTag;
  // This order is what the expected lists of seven rely on: name, release date, unit start, unit
  // end, effectivity start, effectivity end, end item. Index 6 is therefore the end item flag.
  int flags[7] = {d->iSetName,         d->iSetReleaseDate, d->iSetUnitStart, d->iSetUnitEnd,
                  d->iSetEffStartDate, d->iSetEffEndDate,  d->iSetEndItem};
  std::copy(flags, flags + 7, h.set_flags);
  h.update_option_of_eff = d->euoEffUpdateOption;
  gHanded.push_back(h);
  ud->pszActionMessage = qor_strdup(("+ " + h.name).c_str());
  return 0;
}

// Stricter than a day: hour and minute must match too, while seconds are left out.
bool same_day(const date_t &a, const date_t &b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute;
}

class StatusRecords : public SetDetails {
 protected:
  /* Every option the record copies, as a run may set them. */
  std::string update_status_ = "LAST", old_name_ = "Pending", filter_ = "Document",
              item_rels_ = "ZANO_manifestation", release_rels_ = "ZANO_specification",
              dataset_rels_ = "ZANO_reference";
  // The member initialisers read the globals as the test object is constructed, before SetUp
  // overwrites them. An option added to SetUp needs an entry here and a line in TearDown, or its
  // value leaks into later tests.
  struct Saved {
    char *update_status = gpszUpdateStatus, *old_name = gpszUpdateStatusName,
         *filter = gpszReleaseObjectsFilter, *item_rels = gpszItemReleaseRelations,
         *rev_rels = gpszRevReleaseRelations, *release_rels = gpszReleaseRelations,
         *dataset_rels = gpszDatasetReleaseRelations;
    int create = giCreateStatus, parent = giUseParentStatus, keep = giUnreleaseKeepLast,
        items = giUpdateItems, item_att = giUpdateItemAttachments, revs = giUpdateRevs,
        rev_att = giUpdateRevAttachments, datasets = giUpdateDataset, refs = giReleaseNamedRefs,
        ds_rels = giReleaseDatasetRelations, forms = giUpdateForms, eff = geuoEffUpdateOption;
  } saved_;
  // The options are all in place before a test's first request, because the record takes them once
  // and later changes do not reach the engine. The on and off values are mixed so that most
  // swapped switches show up in the comparison.
  void SetUp() override {
    SetDetails::SetUp();
    login_as("alice");
    gHanded.clear();
    gfnReleaseStatusEngine = recording_engine;
    QOR_UPL_status_reset();
    fld_pos = QOR_UPL_fld_pos_t{};
    // This and the pointers below refer into the fixture's own strings, so those must not be
    // reassigned while the pointers are in use.
    gpszUpdateStatus = &update_status_[0];
    gpszUpdateStatusName = &old_name_[0];
    gpszReleaseObjectsFilter = &filter_[0];
    gpszItemReleaseRelations = &item_rels_[0];
    // Left null so that the revision relations come from gpszReleaseRelations, which is how the
    // first test gets "ZANO_specification,BOMVIEW".
    gpszRevReleaseRelations = nullptr;
    gpszReleaseRelations = &release_rels_[0];
    gpszDatasetReleaseRelations = &dataset_rels_[0];
    giCreateStatus = 1;
    giUseParentStatus = 1;
    giUnreleaseKeepLast = 1;
    giUpdateItems = 0;
    giUpdateItemAttachments = 1;
    giUpdateRevs = 1;
    giUpdateRevAttachments = 0;
    giUpdateDataset = 1;
    giReleaseNamedRefs = 0;
    giReleaseDatasetRelations = 1;
    giUpdateForms = 0;
    geuoEffUpdateOption = 1;
  }
  // Puts the string pointers back before the fixture's strings are destroyed; otherwise the
  // globals would dangle into freed memory in the next test.
  void TearDown() override {
    gfnReleaseStatusEngine = nullptr;
    QOR_UPL_status_reset();
    fld_pos = QOR_UPL_fld_pos_t{};
    gpszUpdateStatus = saved_.update_status;
    gpszUpdateStatusName = saved_.old_name;
    gpszReleaseObjectsFilter = saved_.filter;
    gpszItemReleaseRelations = saved_.item_rels;
    gpszRevReleaseRelations = saved_.rev_rels;
    gpszReleaseRelations = saved_.release_rels;
    gpszDatasetReleaseRelations = saved_.dataset_rels;
    giCreateStatus = saved_.create;
    giUseParentStatus = saved_.parent;
    giUnreleaseKeepLast = saved_.keep;
    giUpdateItems = saved_.items;
    giUpdateItemAttachments = saved_.item_att;
    giUpdateRevs = saved_.revs;
    giUpdateRevAttachments = saved_.rev_att;
    giUpdateDataset = saved_.datasets;
    giReleaseNamedRefs = saved_.refs;
    giReleaseDatasetRelations = saved_.ds_rels;
    giUpdateForms = saved_.forms;
    geuoEffUpdateOption = saved_.eff;
    SetDetails::TearDown();
  }
};

/* The options reach the engine as they were at the first request; the
** details come from the line's columns and the caller's name and date, and
** a second request for the same object adds its effectivity. */
TEST_F(StatusRecords, OptionsOnceAndDetailsFromTheLine) {
  // Positions 1 to 7 follow the order of the cells passed to data_line below.
  fld_pos.Status = 1;
  fld_pos.EffStartDate = 2;
  fld_pos.EffEndDate = 3;
  fld_pos.UnitStart = 4;
  fld_pos.UnitEnd = 5;
  fld_pos.EffEndItem = 6;
  fld_pos.EffID = 7;
  const date_t released = {2026, 2, 15, 9, 45, 0};
  // The units check lenient reading: " 5" with a leading blank gives 5 and "+12" with a sign gives
  // 12.
  data_line(10, {"Released", "10-Jan-2026 08:30", "30-Jun-2026 17:00", " 5", "+12", "B-1", "E1"});
  ASSERT_EQ(set_object_status(alices.rev, "Released", released), 0);
  giUpdateForms = 1; /* too late for this run */
  // The end item is filled again because an empty cell in that column would be an error of the
  // line, and the test expects none.
  data_line(11, {"Approved", "", "", "", "", "B-1", ""});
  ASSERT_EQ(set_object_status(alices.rev, "Approved", released), 0);
  ASSERT_EQ(errors(), "");
  // An ASSERT, because both entries are accessed by index below.
  ASSERT_EQ(gHanded.size(), 2u);

  const Handed &first = gHanded[0];
  EXPECT_EQ(first.name, "Released");
  EXPECT_EQ(first.old_name, "Pending");
  EXPECT_EQ(first.type_list, "Document");
  EXPECT_EQ(first.item_rels, "ZANO_manifestation");
  EXPECT_EQ(first.rev_rels, "ZANO_specification,BOMVIEW");
  EXPECT_EQ(first.dataset_rels, "ZANO_reference");
  EXPECT_EQ(first.update_option, "LAST");
  // Listed in the order of the expected values: items is 0 while its relations are 1, and
  // revisions are 1 while their relations are 0, so a mix-up within either pair fails.
  int switches[] = {first.create,
                    first.use_parent,
                    first.clear,
                    first.keep_last,
                    first.items,
                    first.items_rels,
                    first.revs,
                    first.rev_rels_switch,
                    first.datasets,
                    first.dataset_refs,
                    first.dataset_rels_switch,
                    first.forms};
  EXPECT_EQ(std::vector<int>(switches, switches + 12),
            (std::vector<int>{1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(first.details_name, "Released");
  EXPECT_TRUE(same_day(first.release, released));
  // Months in date_t count from 0, so January is 0 here and June is 5 below.
  EXPECT_TRUE(same_day(first.eff_start, date_t{2026, 0, 10, 8, 30, 0}));
  EXPECT_TRUE(same_day(first.eff_end, date_t{2026, 5, 30, 17, 0, 0}));
  EXPECT_EQ(first.eff_start_text, "10-Jan-2026 08:30");
  EXPECT_EQ(first.eff_end_text, "30-Jun-2026 17:00");
  EXPECT_EQ(first.unit_start, 5);
  EXPECT_EQ(first.unit_end, 12);
  EXPECT_EQ(first.end_item, alices.item);
  EXPECT_EQ(first.eff_id, "E1");
  /* name, release date (no column), units, dates, end item */
  EXPECT_EQ(std::vector<int>(first.set_flags, first.set_flags + 7),
            (std::vector<int>{1, 0, 1, 1, 1, 1, 1}));
  // The first request for the object replaces the effectivity and the next one, checked at the
  // end, adds to it, so two lines can build up one status.
  EXPECT_EQ(first.update_option_of_eff, QOR_STATUS_EFF_UPDATE_REPLACE);

  const Handed &second = gHanded[1];
  EXPECT_EQ(second.name, "Approved");
  EXPECT_EQ(second.forms, 0);
  EXPECT_EQ(second.eff_start_text, "(null)");
  EXPECT_EQ(second.eff_id, "(null)");
  // -1 marks a unit that was not given, and its set flag stays 0 accordingly.
  EXPECT_EQ(second.unit_start, -1);
  /* the empty cells give no unit, but the dates' columns still count */
  EXPECT_EQ(std::vector<int>(second.set_flags, second.set_flags + 7),
            (std::vector<int>{1, 0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(second.update_option_of_eff, QOR_STATUS_EFF_UPDATE_ADD);
}

/* Which revision relations the engine walks, by the two options. */
TEST_F(StatusRecords, RevisionRelationsOfTheRecord) {
  std::string rev_rels = "ZANO_reference";
  struct Case {
    // gpszRevReleaseRelations wins and is used as it stands. Failing that, gpszReleaseRelations is
    // used with BOMVIEW appended, and with both null a built-in list applies.
    char *rev_release_relations, *release_relations;
    const char *expected;
  } cases[] = {
      {&rev_rels[0], &release_rels_[0], "ZANO_reference"},
      {nullptr, &release_rels_[0], "ZANO_specification,BOMVIEW"},
      {nullptr, nullptr, "BOMVIEW,ZANO_specification,Specification"},
  };
  for (const Case &c : cases) {
    gpszRevReleaseRelations = c.rev_release_relations;
    gpszReleaseRelations = c.release_relations;
    QOR_STATUS_update_data_t record;
    get_status_options(&record);
    EXPECT_STREQ(record.pszRevRelationTypeList, c.expected);
    // Comes after the comparison, and lets the next row's options be taken afresh instead of the
    // ones already recorded.
    QOR_UPL_status_reset();
  }
}

/* A value the line gives for a date, a unit or the end item that cannot be
** used is an error of the line; a date or unit that cannot be read leaves
** the object's statuses alone, an end item that is not there is left out. */
TEST_F(StatusRecords, DetailsThatCannotBeRead) {
  fld_pos.Status = 1;
  fld_pos.EffStartDate = 2;
  fld_pos.UnitStart = 3;
  fld_pos.EffEndItem = 4;
  struct Case {
    // The cells are status, start date, start unit and end item. Each row has one unusable value
    // and leaves the others valid or blank, so the error can be tied to it. "-3" is refused
    // although a plus sign is accepted.
    std::vector<const char *> cells;
    const char *error;
    bool handed;
  } cases[] = {
      {{"Released", "31-Foo-2026 00:00", "", "B-1"}, "31-Foo-2026 00:00", false},
      {{"Released", "", "5x", "B-1"}, "5x", false},
      {{"Released", "", "-3", "B-1"}, "-3", false},
      {{"Released", "", "", "NO-SUCH"}, "End Item 'NO-SUCH' not found!", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.error);
    gHanded.clear();
    data_line(10);
    // Cell i goes to field i + 1, because fields are numbered from 1 like the column positions.
    for (size_t i = 0; i < c.cells.size(); i++)
      std::snprintf(gaszFields[i + 1], QOR_UPL_LINE_SIZE, "%s", c.cells[i]);
    int result = set_object_status(alices.rev, "Released", date_t{});
    EXPECT_NE(errors().find(c.error), std::string::npos) << errors();
    EXPECT_EQ(gHanded.size(), c.handed ? 1u : 0u);
    // The call fails exactly when nothing was handed over; a missing end item records an error but
    // still returns 0.
    EXPECT_EQ(result != 0, !c.handed);
    EXPECT_STREQ(gpszReleaseStatusMsg, c.handed ? "+ Released" : "");
    // The missing end item reaches the engine as NULLTAG with its flag at 0, so the engine can
    // tell that no end item was set.
    if (c.handed) {
      EXPECT_EQ(gHanded[0].end_item, NULLTAG);
      EXPECT_EQ(gHanded[0].set_flags[6], 0);
    }
  }
}

}  // namespace
