/* Status records and release-status attribute access. */
#include <cstring>
#include <string>

#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "status_fixture.h"

using qor_test::status_names;
using qor_test::StatusStore;

// Checks the reading side of the status engine and its small conversions: how a details record
// starts and is cleared, which statuses an object lists, how names are matched, and how dates,
// units and unit text become a range. The StatusStore tests work on the fixture's item, which
// lists A, B, C and AB, while the plain tests fill records of their own. The later tests run a
// table of cases through one engine call. Outputs are often preset to odd values, so a field the
// engine did not write shows up.
TEST(StatusRecords, StartValuesAndTheCleanUpKeepTheFlags) {
  QOR_STATUS_details_t details;
  // Filling the record with 0x5a first makes a field that the init skips show as garbage, where
  // fresh stack memory might be zero by luck.
  std::memset(&details, 0x5a, sizeof details);
  QOR_STATUS_init_details(&details);
  EXPECT_EQ(details.Name, nullptr);
  EXPECT_EQ(details.UnitStart, -1);
  EXPECT_EQ(details.UnitEnd, -1);
  EXPECT_EQ(details.EffStartDate.day, 0);
  EXPECT_EQ(details.ReleaseDate.year, 0);
  EXPECT_EQ(details.iSetAll, 0);
  EXPECT_EQ(details.iSetEndItem, 0);
  EXPECT_EQ(details.ptEffTags, nullptr);
  EXPECT_EQ(details.pszEffID, nullptr);
  EXPECT_EQ(details.euoEffUpdateOption, QOR_STATUS_EFF_UPDATE_REPLACE);

  // The name, the date text and the tag list come from MEM_alloc because the clean-up frees them.
  details.Name = static_cast<char *>(MEM_alloc(2));
  std::strcpy(details.Name, "A");
  details.EffStartDateStr = static_cast<char *>(MEM_alloc(1));
  details.EffStartDateStr[0] = '\0';
  details.ptEffTags = static_cast<tag_t *>(MEM_alloc(sizeof(tag_t)));
  details.iEffCount = 1;
  details.iSetUnitStart = 1;
  details.UnitStart = 5;
  details.EffStartDate.day = 3;
  // The id is a literal that the record only points at. The clean-up has to leave the pointer
  // alone, as it must not free memory the record does not own.
  const char *eff_id = "E-1";
  details.pszEffID = eff_id;
  QOR_STATUS_clear_details(&details); /* the leak check sees what it misses */
  EXPECT_EQ(details.Name, nullptr);
  EXPECT_EQ(details.EffStartDateStr, nullptr);
  EXPECT_EQ(details.ptEffTags, nullptr);
  // A cleared record is not a fresh one: the unit goes to 0, not to the -1 of the init, and its
  // flag stays 1, which would read as a start at unit 0. Reusing the record takes a new
  // QOR_STATUS_init_details.
  EXPECT_EQ(details.UnitStart, 0);
  EXPECT_EQ(details.EffStartDate.day, 0);
  EXPECT_EQ(details.iSetUnitStart, 1);
  EXPECT_EQ(details.pszEffID, eff_id);

  QOR_STATUS_update_data_t update;
  std::memset(&update, 0x5a, sizeof update);
  EXPECT_EQ(QOR_STATUS_init_update_data(&update), 0);
  EXPECT_EQ(update.ptStatusList, nullptr);
  EXPECT_EQ(update.iStatusCount, 0);
  EXPECT_EQ(update.pszActionMessage, nullptr);
  EXPECT_EQ(update.psdDetails, nullptr);
}

TEST_F(StatusStore, AnObjectsStatusesInListOrderAndNoneForABareObject) {
  int n = -1;
  tag_t *statuses = nullptr;
  ASSERT_EQ(QOR_STATUS_get_object_status(item, &n, &statuses), 0);
  EXPECT_EQ(status_names(n, statuses), "A,B,C,AB");
  // The list belongs to the caller and is freed here, since the next call overwrites the pointer.
  MEM_free(statuses);
  ASSERT_EQ(QOR_STATUS_get_object_status(bare_item, &n, &statuses), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(statuses, nullptr);
  ASSERT_EQ(QOR_STATUS_get_object_status_by_name(bare_item, "*", &n, &statuses), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(statuses, nullptr);
  EXPECT_EQ(qor_test::status_name(status_c), "C");
}

TEST_F(StatusStore, StatusesByNameMatchExactlyOrByTheTextBeforeTheFirstStar) {
  // A is listed twice, at the start and at the end, to show that repeated names are reported once
  // per entry and not merged.
  qor_test::list_statuses(item, {status_a, status_b, status_c, status_ab, status_a});
  const struct {
    const char *pattern;
    const char *found;
  } cases[] = {
      {"A", "A,A"},                          /* exact, both entries of that name, in list order */
      {"a", ""},                             /* letter case counts */
      {"AB", "AB"},        {"A*", "A,AB,A"}, /* contains "A" */
      {"B*", "B,AB"},                        /* anywhere in the name, not only at its start */
      {"C*whatever", "C"},                   /* what follows the first star is ignored */
      {"*", "A,B,C,AB,A"}, {"*zz", "A,B,C,AB,A"}, {"", ""},
      {"D", ""},           {nullptr, ""}, /* no wanted name: nothing matches */
  };
  // With a star, the text before it may stand anywhere in the name: "B*" looks for "B" and finds B
  // and AB. In "*zz" that text is empty, and every name contains it, so the whole list comes back.
  for (const auto &c : cases) {
    int n = -1;
    tag_t *statuses = nullptr;
    EXPECT_EQ(QOR_STATUS_get_object_status_by_name(item, c.pattern, &n, &statuses), 0) << c.pattern;
    EXPECT_EQ(status_names(n, statuses), c.found) << (c.pattern != nullptr ? c.pattern : "null");
    MEM_free(statuses);
  }
}

TEST_F(StatusStore, TheLatestStatusNameIsComparedCharacterForCharacter) {
  int n = 0;
  tag_t *statuses = nullptr;
  ASSERT_EQ(QOR_STATUS_get_object_status(item, &n, &statuses), 0);
  QOR_STATUS_update_data_t update;
  QOR_STATUS_init_update_data(&update);
  // The record only borrows the list, which is freed through the local pointer at the end.
  update.ptStatusList = statuses;
  update.iStatusCount = n;
  const struct {
    const char *name;
    int found;
  } cases[] = {{"AB", 1}, {"A", 0}, {"A*", 0}, {"ab", 0}, {"C", 0}};
  for (const auto &c : cases)
    EXPECT_EQ(QOR_STATUS_check_last_status_name(&update, c.name), c.found) << c.name;
  // The count decides which entry is the latest: with 4 it is AB, with 3 it is C, although AB is
  // still in the array. A star has no special meaning in this check.
  update.iStatusCount = 3; /* C is the latest of a shorter list */
  EXPECT_EQ(QOR_STATUS_check_last_status_name(&update, "C"), 1);
  MEM_free(statuses);
}

TEST(StatusRanges, DatesComeFirstAndAnEndWithoutAStartGivesNoRange) {
  // Months count from 0, so these are 10 January and 30 June.
  const date_t start = {2026, 0, 10, 0, 0, 0}, end = {2026, 5, 30, 0, 0, 0};
  const struct {
    const char *label;
    date_t start, end;
    int set_unit_start, unit_start, set_unit_end, unit_end;
    int range_type, values, open_ended;
    // An expected 77, or a count of 9, is the value preset in the loop and means "not written". A
    // start date alone gives one value, so the first slot becomes 10 and the second keeps 77.
    int first, second; /* units, or the days of the dates */
  } cases[] = {
      {"start date only", start, null_date, 0, -1, 0, -1, EFFECTIVITY_range_date, 1,
       EFFECTIVITY_open_ended, 10, 77},
      {"both dates", start, end, 0, -1, 0, -1, EFFECTIVITY_range_date, 2, EFFECTIVITY_closed, 10,
       30},
      {"dates and units", start, end, 1, 5, 1, 10, EFFECTIVITY_range_date, 2, EFFECTIVITY_closed,
       10, 30},
      {"units 5 to 10", null_date, null_date, 1, 5, 1, 10, EFFECTIVITY_range_units, 2,
       EFFECTIVITY_closed, 5, 10},
      {"start unit only", null_date, null_date, 1, 5, 0, -1, EFFECTIVITY_range_units, 1,
       EFFECTIVITY_open_ended, 5, 77},
      {"start unit 0", null_date, null_date, 1, 0, 0, -1, EFFECTIVITY_range_units, 1,
       EFFECTIVITY_open_ended, 0, 77},
      {"end date only", null_date, end, 0, -1, 0, -1, EFFECTIVITY_range_none, 9, EFFECTIVITY_closed,
       77, 77},
      {"end unit only", null_date, null_date, 0, -1, 1, 10, EFFECTIVITY_range_none, 9,
       EFFECTIVITY_closed, 77, 77},
  };
  for (const auto &c : cases) {
    QOR_STATUS_details_t details;
    QOR_STATUS_init_details(&details);
    /* what an earlier range left behind */
    details.iNoOfValues = 9;
    details.woesOEStatus = EFFECTIVITY_closed;
    details.aiUnits[0] = details.aiUnits[1] = 77;
    details.adDates[0] = details.adDates[1] = {2020, 1, 77, 0, 0, 0};
    details.EffStartDate = c.start;
    details.EffEndDate = c.end;
    // The flag, not the number, says whether a unit was given, because 0 is a valid start unit.
    // Dates are told by their value; the loop sets no flag for them.
    details.iSetUnitStart = c.set_unit_start;
    details.UnitStart = c.unit_start;
    details.iSetUnitEnd = c.set_unit_end;
    details.UnitEnd = c.unit_end;
    QOR_STATUS_EFF_get_field_ranges(&details);
    EXPECT_EQ(details.wrtRangeType, c.range_type) << c.label;
    EXPECT_EQ(details.iNoOfValues, c.values) << c.label;
    EXPECT_EQ((int)details.woesOEStatus, c.open_ended) << c.label;
    bool dates = c.range_type == EFFECTIVITY_range_date;
    EXPECT_EQ(dates ? details.adDates[0].day : details.aiUnits[0], c.first) << c.label;
    EXPECT_EQ(dates ? details.adDates[1].day : details.aiUnits[1], c.second) << c.label;
    if (dates) {
      EXPECT_EQ(details.aiUnits[0], 77) << c.label; /* the unit values stay */
    }
  }
}

TEST(StatusUnits, UnitColumnsAreWholeNumbersAndBlankOrOpenEndsSetNothing) {
  const struct {
    const char *text;
    int unit, set, status;
  } cases[] = {
      {"", -1, 0, 0},
      {"   ", -1, 0, 0},
      {nullptr, -1, 0, 0},
      {"5", 5, 1, 0},
      {" 12 ", 12, 1, 0},
      {"+7", 7, 1, 0},
      {"0", 0, 1, 0},
      {"2147483647", 2147483647, 1, 0},
      {"UP", -1, 0, 0},
      {"SO", -1, 0, 0},
      {"abc", -1, 0, QOR_STATUS_unit_text_invalid},
      {"-3", -1, 0, QOR_STATUS_unit_text_invalid},
      {"5x", -1, 0, QOR_STATUS_unit_text_invalid},
      {"2147483648", -1, 0, QOR_STATUS_unit_text_invalid},
      {"+", -1, 0, QOR_STATUS_unit_text_invalid},
  };
  for (const auto &c : cases) {
    // No case expects 99, so both outputs must be written even when the text is refused.
    // 2147483647 is the largest 32-bit int; one more is an error and does not wrap round.
    int errors = giErrorCount, unit = 99, set = 99;
    EXPECT_EQ(QOR_STATUS_EFF_read_unit(c.text, "UnitStart", &unit, &set), c.status) << c.text;
    EXPECT_EQ(unit, c.unit) << c.text;
    EXPECT_EQ(set, c.set) << c.text;
    // A refused text reports exactly one error; blank text and the open-end words report none.
    EXPECT_EQ(giErrorCount - errors, c.status != 0 ? 1 : 0) << c.text;
  }
}
