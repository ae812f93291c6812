/* Writing a release status' details and its effectivity, in both
** effectivity forms. */
#include <cstdlib>
#include <cstring>
#include <string>

#include "qor_upl_errors.h"
#include "status_fixture.h"

using qor_test::attr_of;
using qor_test::effectivity_ranges;
using qor_test::StatusStore;

namespace {

// Writes release statuses through QOR_STATUS_set_status_details and reads them back through the
// platform, to check where the effectivity ends up: in an effectivity object or, in the older
// form, in the status' own start and end attributes. A Line holds what a data line asks for,
// fill_details turns it into a details record, and write_new_status writes that to a new instance.
// Tests that rewrite a stored status fill the record and call the engine themselves, passing TRUE.
// The form follows the store's v7 mode and an environment variable, both of which outlast a single
// call, so tests set them before they write.
const date_t kJan10 = {2026, 0, 10, 0, 0, 0};
// Months count from 0, so 5 is June, and the expected range texts show this date as 30.5.2026.
const date_t kJun30 = {2026, 5, 30, 0, 0, 0};
const date_t kMar01 = {2027, 2, 1, 0, 0, 0};

/* What a data line asks of a status. */
struct Line {
  date_t start = null_date, end = null_date;
  // A missing column and an empty one take different paths: null skips the unit reader and keeps
  // the -1 of the init, while empty text goes through the reader and has to come back as "not
  // set".
  const char *unit_start = nullptr, *unit_end = nullptr; /* null: no column */
  const char *eff_id = nullptr;
  tag_t end_item = NULLTAG;
};

/* A details record as the hand-off fills it from the line. */
void fill_details(QOR_STATUS_details_t *details, const char *name, const Line &line) {
  // The init overwrites pointers without looking at them, so a record that was used before must go
  // through QOR_STATUS_clear_details first, or its name and tag list leak.
  QOR_STATUS_init_details(details);
  details->Name = static_cast<char *>(MEM_alloc((int)std::strlen(name) + 1));
  std::strcpy(details->Name, name);
  details->iSetName = 1;
  details->EffStartDate = line.start;
  // A day of 0 marks "no date", as in null_date, so the flag follows from the date itself.
  details->iSetEffStartDate = line.start.day != 0;
  details->EffEndDate = line.end;
  details->iSetEffEndDate = line.end.day != 0;
  if (line.unit_start != nullptr) {
    EXPECT_EQ(QOR_STATUS_EFF_read_unit(line.unit_start, "UnitStart", &details->UnitStart,
                                       &details->iSetUnitStart),
              0);
  }
  if (line.unit_end != nullptr) {
    EXPECT_EQ(QOR_STATUS_EFF_read_unit(line.unit_end, "UnitEnd", &details->UnitEnd,
                                       &details->iSetUnitEnd),
              0);
  }
  // Only the pointer is stored, so the id text must outlive the record.
  details->pszEffID = line.eff_id;
  details->EffEndItemTag = line.end_item;
  details->iSetEndItem = line.end_item != NULLTAG;
}

/* A new status written as a creation writes it (every attribute). */
int write_new_status(const char *name, const Line &line, tag_t *status) {
  tag_t status_class = NULLTAG;
  // The helpers use EXPECT because a failing ASSERT returns without a value, which only a void
  // function allows.
  EXPECT_EQ(POM_class_id_of_class("ReleaseStatus", &status_class), 0);
  EXPECT_EQ(POM_create_instance(status_class, status), 0);
  QOR_STATUS_details_t details;
  fill_details(&details, name, line);
  // With iSetAll every attribute is written, also those whose own flag is 0. The rewriting tests
  // leave it off, so there only flagged fields change.
  details.iSetAll = 1;
  int result = QOR_STATUS_set_status_details(*status, &details, FALSE);
  // The result is kept first, so the record is cleared after a failed write as well.
  QOR_STATUS_clear_details(&details);
  return result;
}

/* The status' effectivities' ranges, one after the other. */
std::string status_ranges(tag_t status) {
  int n = 0;
  tag_t *effs = nullptr;
  EXPECT_EQ(WSOM_status_ask_effectivities(status, &n, &effs), 0);
  std::string text;
  // Without effectivities the loop does not run and the text stays empty, which is what the tables
  // expect for "none".
  for (int i = 0; i < n; i++) text += (i > 0 ? " " : "") + effectivity_ranges(effs[i]);
  MEM_free(effs);
  return text;
}

int int_attr(tag_t object, const char *attr) {
  int value = 0;
  logical is_null = FALSE, is_empty = FALSE;
  EXPECT_EQ(POM_ask_attr_int(object, attr_of(attr, "ReleaseStatus"), &value, &is_null, &is_empty),
            0);
  return value;
}

date_t date_attr(tag_t object, const char *attr, const char *class_name) {
  date_t value = null_date;
  logical is_null = FALSE, is_empty = FALSE;
  EXPECT_EQ(POM_ask_attr_date(object, attr_of(attr, class_name), &value, &is_null, &is_empty), 0);
  return value;
}

/* The effectivities stored under an id. */
int effectivities_with_id(const char *id) {
  tag_t eff_class = NULLTAG, enquiry = NULLTAG, *found = nullptr;
  // The enquiry takes its values as non-const pointers, hence the cast. It searches the store by
  // id, so it also counts an effectivity that no status refers to.
  char *value = const_cast<char *>(id);
  int n = 0;
  EXPECT_EQ(POM_class_id_of_class("Effectivity", &eff_class), 0);
  EXPECT_EQ(POM_create_enquiry_on_string(eff_class, attr_of("effectivity_id", "Effectivity"),
                                         POM_is_equal_to, &value, &enquiry),
            0);
  EXPECT_EQ(POM_execute_enquiry(enquiry, &n, &found), 0);
  MEM_free(found);
  return n;
}

}  // namespace

TEST_F(StatusStore, ANewStatusGetsItsEffectivityFromTheLinesDatesOrUnits) {
  // In the range texts 2 stands for dates and 1 for units, followed by start, end and, after the
  // slash, UP for an open end. For "start unit, end UP" the reader gives 5 with its flag set and
  // leaves the end at -1 with flag 0, so one open-ended value is written: "1:5-0/UP;". An empty
  // start unit with end 10 gives no range, yet the status is still saved.
  const struct {
    const char *label;
    Line line;
    bool ok;
    const char *ranges;
  } cases[] = {
      {"start date", {kJan10}, true, "2:10.0.2026-0/UP;"},
      {"start and end date", {kJan10, kJun30}, true, "2:10.0.2026-30.5.2026/;"},
      {"dates before units", {kJan10, kJun30, "5", "10"}, true, "2:10.0.2026-30.5.2026/;"},
      {"units", {null_date, null_date, "5", "10"}, true, "1:5-10/;"},
      {"start unit", {null_date, null_date, "5"}, true, "1:5-0/UP;"},
      {"start unit, end UP", {null_date, null_date, "5", "UP"}, true, "1:5-0/UP;"},
      {"start unit 0", {null_date, null_date, "0", ""}, true, "1:0-0/UP;"},
      {"empty start unit", {null_date, null_date, "", "10"}, true, ""},
      {"no effectivity", {}, true, ""},
      {"end date before start", {kJun30, kJan10}, false, ""},
      {"end unit before start", {null_date, null_date, "10", "5"}, false, ""},
  };
  for (const auto &c : cases) {
    tag_t status = NULLTAG;
    int result = write_new_status("A", c.line, &status);
    EXPECT_EQ(result == 0, c.ok) << c.label << ": " << result;
    if (!c.ok) {
      // The refusal was expected; its errors are cleared so that they do not run into the next
      // case.
      EMH_clear_errors();
      continue;
    }
    EXPECT_EQ(status_ranges(status), c.ranges) << c.label;
    /* an effectivity object takes the place of the status' own attributes */
    EXPECT_EQ(int_attr(status, "start_serial_number"), -1) << c.label;
    EXPECT_EQ(date_attr(status, "start_date", "ReleaseStatus").day, 0) << c.label;
    int lock = -1;
    ASSERT_EQ(POM_ask_instance_lock(status, &lock), 0);
    EXPECT_EQ(lock, POM_no_lock) << c.label; /* saved and released */
  }
}

TEST_F(StatusStore, UnderAnEffectivityIdEachLineMakesANewSharedEffectivity) {
  tag_t end_item = qor_test::saved_item("END-9");
  Line line;
  line.start = kJan10;
  line.eff_id = "EFF-1";
  line.end_item = end_item;
  tag_t first = NULLTAG, second = NULLTAG;
  ASSERT_EQ(write_new_status("A", line, &first), 0);
  ASSERT_EQ(write_new_status("B", line, &second), 0);
  // The id does not lead to an effectivity that already exists: two lines with EFF-1 leave two
  // objects.
  EXPECT_EQ(effectivities_with_id("EFF-1"), 2);
  EXPECT_EQ(status_ranges(first), "2:10.0.2026-0/UP;");
  int n = 0;
  tag_t *effs = nullptr, found_end_item = NULLTAG;
  ASSERT_EQ(WSOM_status_ask_effectivities(first, &n, &effs), 0);
  ASSERT_EQ(n, 1);
  ASSERT_EQ(WSOM_eff_ask_end_item(first, effs[0], &found_end_item), 0);
  EXPECT_EQ(found_end_item, end_item);
  MEM_free(effs);

  /* a range the platform refuses: the effectivity made for it is gone */
  line.end = null_date;
  line.start = kJun30;
  line.end = kJan10;
  // A fresh id keeps the count apart from the two objects stored under EFF-1, so 0 means that
  // nothing was left behind.
  line.eff_id = "EFF-2";
  tag_t third = NULLTAG;
  int errors = giErrorCount;
  EXPECT_NE(write_new_status("C", line, &third), 0);
  EXPECT_EQ(effectivities_with_id("EFF-2"), 0);
  EXPECT_GT(giErrorCount, errors);
}

TEST_F(StatusStore, AStatusWithAnEffectivityIsReadBackAfterTheStoreIsReopened) {
  tag_t end_item = qor_test::saved_item("END-1");
  Line line;
  line.unit_start = "5";
  line.unit_end = "10";
  line.end_item = end_item;
  tag_t status = NULLTAG;
  ASSERT_EQ(write_new_status("Released", line, &status), 0);
  // The new session makes the reads below come from the store and not from instances still loaded.
  new_session();
  EXPECT_EQ(qor_test::status_name(status), "Released");
  EXPECT_EQ(status_ranges(status), "1:5-10/;");
  QOR_STATUS_details_t details;
  QOR_STATUS_init_details(&details);
  // This fills the tag list and its count in the record, so the record needs the init before and
  // the clean-up after.
  ASSERT_EQ(QOR_STATUS_EFF_get_effectivities(status, &details), 0);
  ASSERT_EQ(details.iEffCount, 1);
  tag_t found_end_item = NULLTAG;
  ASSERT_EQ(WSOM_eff_ask_end_item(status, details.ptEffTags[0], &found_end_item), 0);
  EXPECT_EQ(found_end_item, end_item);
  QOR_STATUS_clear_details(&details);
}

TEST_F(StatusStore, TheOlderFormIsWrittenWhenThePlatformAsksOrTheEnvironmentSaysSo) {
  const struct {
    bool environment;
    int effectivities;
    int start_unit;
  } cases[] = {{false, 1, -1}, {true, 0, 5}};
  for (const auto &c : cases) {
    if (c.environment) setenv("QOR_UPLOAD_SAVE_PRE_V7_EFF", "", 1); /* defined, also when empty */
    else unsetenv("QOR_UPLOAD_SAVE_PRE_V7_EFF");
    Line line;
    line.unit_start = "5";
    line.unit_end = "10";
    // Units and a start date are given together to show the difference: the older form keeps 5, 10
    // and the year 2027 side by side in the status' attributes, while the other form leaves those
    // attributes unset.
    line.start = kMar01;
    tag_t status = NULLTAG;
    ASSERT_EQ(write_new_status("A", line, &status), 0);
    int n = -1;
    tag_t *effs = nullptr;
    ASSERT_EQ(WSOM_status_ask_effectivities(status, &n, &effs), 0);
    MEM_free(effs);
    EXPECT_EQ(n, c.effectivities) << c.environment;
    EXPECT_EQ(int_attr(status, "start_serial_number"), c.start_unit) << c.environment;
    EXPECT_EQ(int_attr(status, "end_serial_number"), c.effectivities ? -1 : 10) << c.environment;
    EXPECT_EQ(date_attr(status, "start_date", "ReleaseStatus").year, c.effectivities ? 0 : 2027)
        << c.environment;
  }
  // The environment belongs to the whole process and would change the form for tests that run
  // later.
  unsetenv("QOR_UPLOAD_SAVE_PRE_V7_EFF");
}

TEST_F(StatusStore, ARewriteFromALineWithoutEffectivityKeepsTheStatusEffectivity) {
  for (bool older_form : {false, true}) {
    if (older_form) setenv("QOR_UPLOAD_SAVE_PRE_V7_EFF", "1", 1);
    else unsetenv("QOR_UPLOAD_SAVE_PRE_V7_EFF");
    Line with_units;
    with_units.unit_start = "5";
    with_units.unit_end = "10";
    tag_t status = NULLTAG;
    ASSERT_EQ(write_new_status("A", with_units, &status), 0);
    // The text is taken before the rewrite because it differs by form: the older one has no
    // effectivity object and keeps its units in the attributes.
    const std::string ranges = status_ranges(status);
    QOR_STATUS_details_t details;
    // An empty Line flags nothing but the name, so the rewrite may change only that.
    fill_details(&details, "B", Line());
    ASSERT_EQ(QOR_STATUS_set_status_details(status, &details, TRUE), 0);
    QOR_STATUS_clear_details(&details);
    new_session();
    EXPECT_EQ(qor_test::status_name(status), "B");
    EXPECT_EQ(status_ranges(status), ranges) << older_form;
    EXPECT_EQ(int_attr(status, "start_serial_number"), older_form ? 5 : -1);
  }
  unsetenv("QOR_UPLOAD_SAVE_PRE_V7_EFF");
}

TEST_F(StatusStore, ALineAddsItsRangeToTheLastEffectivityWhenTheOptionIsAdd) {
  tag_t end_item = qor_test::saved_item("END-2");
  Line first;
  first.unit_start = "1";
  first.unit_end = "4";
  tag_t status = NULLTAG;
  ASSERT_EQ(write_new_status("A", first, &status), 0);
  Line second;
  second.unit_start = "8";
  second.end_item = end_item;
  QOR_STATUS_details_t details;
  fill_details(&details, "A", second);
  // The status has 1 to 4 and the line brings 8 with an open end. ADD puts the second range into
  // the same effectivity, giving "1:1-4/;8-0/UP;", and that effectivity also takes the line's end
  // item.
  details.euoEffUpdateOption = QOR_STATUS_EFF_UPDATE_ADD;
  ASSERT_EQ(QOR_STATUS_set_status_details(status, &details, TRUE), 0);
  EXPECT_EQ(details.iEffCount, 1); /* read from the status before the range was added */
  QOR_STATUS_clear_details(&details);
  EXPECT_EQ(status_ranges(status), "1:1-4/;8-0/UP;");
  int n = 0;
  tag_t *effs = nullptr, found_end_item = NULLTAG;
  ASSERT_EQ(WSOM_status_ask_effectivities(status, &n, &effs), 0);
  ASSERT_EQ(WSOM_eff_ask_end_item(status, effs[0], &found_end_item), 0);
  EXPECT_EQ(found_end_item, end_item);
  MEM_free(effs);

  /* REPLACE takes the ranges off and makes one new effectivity */
  fill_details(&details, "A", first);
  // No option is set here because fill_details runs the init, which puts it back to REPLACE.
  ASSERT_EQ(QOR_STATUS_set_status_details(status, &details, TRUE), 0);
  QOR_STATUS_clear_details(&details);
  EXPECT_EQ(status_ranges(status), "1:1-4/;");
}

TEST_F(StatusStore, AFailedAttributeWriteLeavesTheStoredStatusUnchanged) {
  QOR_STATUS_details_t details;
  Line line;
  line.unit_start = "3";
  // The name has 39 characters and is refused. The unit and the release date are valid and set
  // along with it, so a write that got only part of the way would show in the checks below.
  fill_details(&details, "A-name-longer-than-a-status-name-may-be", line);
  details.ReleaseDate = kJun30;
  details.iSetReleaseDate = 1;
  EXPECT_NE(QOR_STATUS_set_status_details(status_a, &details, TRUE), 0);
  QOR_STATUS_clear_details(&details);
  EMH_clear_errors();
  int lock = -1;
  ASSERT_EQ(POM_ask_instance_lock(status_a, &lock), 0);
  EXPECT_EQ(lock, POM_no_lock); /* the lock was given back */
  // Values changed only in memory are dropped here, so the checks see what was really stored.
  new_session();
  EXPECT_EQ(qor_test::status_name(status_a), "A");
  EXPECT_EQ(date_attr(status_a, "date_released", "ReleaseStatus").day, 0);
  EXPECT_EQ(status_ranges(status_a), "");
  EXPECT_EQ(int_attr(status_a, "start_serial_number"), -1);
}

TEST_F(StatusStore, NothingToSetMakesNoCallAndALockThatFailsWritesNothing) {
  QOR_STATUS_details_t details;
  QOR_STATUS_init_details(&details);
  giLastRetCode = 4711;
  // With nothing flagged the engine hands back giLastRetCode as it stands; the odd number proves
  // that no platform call replaced it. The global is then set back to 0 for the calls that follow.
  EXPECT_EQ(QOR_STATUS_set_status_details(status_a, &details, TRUE), 4711);
  giLastRetCode = 0;
  /* a status of the administrator, which the user may not write */
  new_session("admin");
  tag_t foreign = qor_test::saved_status("Z");
  // The write has to run as alice, since the status was saved by admin and her lock on it is
  // refused.
  new_session("alice");
  fill_details(&details, "X", Line());
  EXPECT_NE(QOR_STATUS_set_status_details(foreign, &details, TRUE), 0);
  QOR_STATUS_clear_details(&details);
  EMH_clear_errors();
  EXPECT_EQ(qor_test::status_name(foreign), "Z");
}

/* The store's effectivity mode is asked again by the next run. */
TEST_F(StatusStore, EffectivityModeIsAskedAgainInTheNextRun) {
  ASSERT_EQ(VELMORA_set_store_setting("v7_effectivity_mode", "true"), 0);
  EXPECT_TRUE(QOR_STATUS_v7_effectivity_is_set());
  ASSERT_EQ(VELMORA_set_store_setting("v7_effectivity_mode", "false"), 0);
  // The setting alone is not enough within a run; this drops the run's state, so the mode is read
  // from the store again.
  QOR_STATUS_reset_run_state(); /* the next run's start */
  EXPECT_FALSE(QOR_STATUS_v7_effectivity_is_set());
}

TEST_F(StatusStore, AStoreThatIsNotInV7ModeKeepsTheOlderFormWithoutTheEnvironment) {
  unsetenv("QOR_UPLOAD_SAVE_PRE_V7_EFF");
  ASSERT_EQ(VELMORA_set_store_setting("v7_effectivity_mode", "false"), 0);
  // If the mode were still on, the checks below would test the wrong form, so the test stops here.
  ASSERT_FALSE(QOR_STATUS_v7_effectivity_is_set());
  Line line;
  line.unit_start = "7";
  tag_t status = NULLTAG;
  ASSERT_EQ(write_new_status("A", line, &status), 0);
  EXPECT_EQ(status_ranges(status), "");
  EXPECT_EQ(int_attr(status, "start_serial_number"), 7);
  // In the older form an open end is stored as the -1 that the init gave UnitEnd, not as the 0
  // seen in the range texts.
  EXPECT_EQ(int_attr(status, "end_serial_number"), -1);
}
