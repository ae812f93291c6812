/* Release statuses on workspace objects and the effectivities of a status. */
#include <string>
#include <vector>

#include "velmora_fixture.h"

using qor_test::attr_of;
using qor_test::effectivity_ranges;
using qor_test::saved_item;
using qor_test::StoreFixture;

namespace {

/* A new, unsaved release status of that name. */
tag_t new_status(const char *name) {
  // EXPECT is used throughout because googletest's ASSERT macros need a function that returns
  // void.
  tag_t status_class = NULLTAG, status = NULLTAG;
  EXPECT_EQ(POM_class_id_of_class("ReleaseStatus", &status_class), 0);
  EXPECT_EQ(POM_create_instance(status_class, &status), 0);
  EXPECT_EQ(POM_set_attr_string(1, &status, attr_of("name", "ReleaseStatus"), name), 0);
  return status;
}

// Months count from 0, so day(31, 11, 2026) is 31 December 2026. The time fields stay zero.
date_t day(int d, int month, int year) {
  date_t date = {};
  date.day = (uint8_t)d;
  date.month = (uint8_t)month;
  date.year = (int16_t)year;
  return date;
}

}  // namespace

// In the expected strings, 1 before the colon marks unit ranges, and each range reads
// start-end/open end. An open end has 0 as its end: "5" means 5 and up and gives 5-0/UP, while
// "5-10" gives 5-10 with nothing after the slash. Spaces around the numbers are accepted, but a
// lower-case "up", a missing start or end, a descending range and a number too large for a 32-bit
// int are refused.
TEST_F(StoreFixture, UnitTextsBecomeRangesWithOpenEndsAndBadTextsAreRefused) {
  ASSERT_EQ(login(), 0);
  struct Case {
    const char *text;
    int code;
    const char *ranges;
  } cases[] = {
      {"5", 0, "1:5-0/UP;"},
      {"5-10", 0, "1:5-10/;"},
      {" 7 - 7 ", 0, "1:7-7/;"},
      {"0-UP", 0, "1:0-0/UP;"},
      {"12-SO", 0, "1:12-0/SO;"},
      {"", VM_bad_unit_text, ""},
      {"abc", VM_bad_unit_text, ""},
      {"5-", VM_bad_unit_text, ""},
      {"-5", VM_bad_unit_text, ""},
      {"10-5", VM_bad_unit_text, ""},
      {"5-up", VM_bad_unit_text, ""},
      {"5x", VM_bad_unit_text, ""},
      {"99999999999", VM_bad_unit_text, ""},
  };
  for (const Case &c : cases) {
    // A fresh status for each case, so the count below is 1 or 0 whatever the earlier cases did.
    tag_t status = new_status("A");
    tag_t eff = NULLTAG;
    EXPECT_EQ(WSOM_eff_create_with_unit_text(status, NULLTAG, c.text, &eff), c.code) << c.text;
    int n = 0;
    tag_t *effs = nullptr;
    ASSERT_EQ(WSOM_status_ask_effectivities(status, &n, &effs), 0);
    if (c.code == 0) {
      ASSERT_EQ(n, 1) << c.text;
      EXPECT_EQ(effs[0], eff);
      EXPECT_EQ(effectivity_ranges(eff), c.ranges) << c.text;
    } else {
      // A refused text must not leave a half-made effectivity on the status.
      EXPECT_EQ(n, 0) << c.text;
      EXPECT_EQ(eff, NULLTAG);
    }
    MEM_free(effs);
    // Keeps the errors of a refused text from carrying over into the next case.
    EMH_clear_errors();
  }
}

TEST_F(StoreFixture, DateRangesAreOpenOrClosedAndAddedOnlyToRangesOfTheirKind) {
  ASSERT_EQ(login(), 0);
  tag_t status = new_status("B");
  date_t two[] = {day(1, 0, 2026), day(31, 11, 2026)};
  date_t backwards[] = {day(2, 3, 2026), day(1, 3, 2026)};
  tag_t eff = NULLTAG;
  // A closed range takes dates in pairs, so a single date is refused.
  EXPECT_EQ(WSOM_effectivity_create_with_dates(status, NULLTAG, 1, two, EFFECTIVITY_closed, &eff),
            VM_bad_effectivity_range);
  // The end, 1 April, lies before the start, 2 April.
  EXPECT_EQ(
      WSOM_effectivity_create_with_dates(status, NULLTAG, 2, backwards, EFFECTIVITY_closed, &eff),
      VM_bad_effectivity_range);
  // With a count of 1 only two[0] is read; it becomes the start of a range without an end.
  ASSERT_EQ(
      WSOM_effectivity_create_with_dates(status, NULLTAG, 1, two, EFFECTIVITY_open_ended, &eff), 0);
  EXPECT_EQ(effectivity_ranges(eff), "2:1.0.2026-0/UP;");
  // The final TRUE appends, so the open range stays in front of the new one, even though the two
  // overlap.
  ASSERT_EQ(WSOM_eff_set_dates(status, eff, 2, two, EFFECTIVITY_closed, TRUE), 0);
  EXPECT_EQ(effectivity_ranges(eff), "2:1.0.2026-0/UP;1.0.2026-31.11.2026/;");
  int units[] = {3, 4};
  // Units cannot be appended to date ranges, and the refusal leaves both existing ranges as they
  // were.
  EXPECT_EQ(WSOM_eff_set_units(status, eff, 2, units, EFFECTIVITY_closed, TRUE),
            VM_bad_effectivity_range);
  EXPECT_EQ(effectivity_ranges(eff), "2:1.0.2026-0/UP;1.0.2026-31.11.2026/;");
  // FALSE replaces all the ranges, which is how an effectivity can change from dates (2) to units
  // (1).
  ASSERT_EQ(WSOM_eff_set_units(status, eff, 2, units, EFFECTIVITY_closed, FALSE), 0);
  EXPECT_EQ(effectivity_ranges(eff), "1:3-4/;");
  // Only units[0] is used here: 3 and up is added behind 3-4.
  ASSERT_EQ(WSOM_eff_set_units(status, eff, 1, units, EFFECTIVITY_open_ended, TRUE), 0);
  EXPECT_EQ(effectivity_ranges(eff), "1:3-4/;3-0/UP;");
}

TEST_F(StoreFixture, EffectivitiesOfAStatusAreStoredWithItsSaveAndReadInANewSession) {
  ASSERT_EQ(login(), 0);
  tag_t item = saved_item("END-1");
  tag_t status = new_status("C");
  tag_t first = NULLTAG, second = NULLTAG, end_item = NULLTAG;
  // The first effectivity gets its end item at creation, the second only later through
  // WSOM_eff_set_end_item, so both ways are checked after the reload.
  ASSERT_EQ(WSOM_eff_create_with_unit_text(status, item, "5-10", &first), 0);
  date_t start[] = {day(15, 5, 2027)};
  ASSERT_EQ(WSOM_effectivity_create_with_dates(status, NULLTAG, 1, start, EFFECTIVITY_open_ended,
                                               &second),
            0);
  ASSERT_EQ(WSOM_eff_ask_end_item(status, first, &end_item), 0);
  EXPECT_EQ(end_item, item);
  ASSERT_EQ(WSOM_eff_set_end_item(status, second, item), 0);
  // Only the status is saved; its effectivities, their ranges and end items must be stored along
  // with it.
  ASSERT_EQ(AOM_save(status), 0);
  // Makes the reads below come from the store and not from what this session still had in memory.
  // The tags stay valid across sessions.
  new_session();
  int n = 0;
  tag_t *effs = nullptr;
  ASSERT_EQ(WSOM_status_ask_effectivities(status, &n, &effs), 0);
  ASSERT_EQ(n, 2);
  // Effectivities are listed in the order they were created.
  EXPECT_EQ(effs[0], first);
  EXPECT_EQ(effs[1], second);
  MEM_free(effs);
  EXPECT_EQ(effectivity_ranges(first), "1:5-10/;");
  EXPECT_EQ(effectivity_ranges(second), "2:15.5.2027-0/UP;");
  ASSERT_EQ(WSOM_eff_ask_end_item(status, second, &end_item), 0);
  EXPECT_EQ(end_item, item);
}

TEST_F(StoreFixture, AStatusMustBeNewOrLockedAndAnEffectivityOneOfItsOwn) {
  ASSERT_EQ(login(), 0);
  tag_t status = new_status("A"), other = new_status("B");
  tag_t eff = NULLTAG, foreign = NULLTAG;
  // Both statuses are still unsaved here, so no lock is needed to add to them.
  ASSERT_EQ(WSOM_eff_create_with_unit_text(status, NULLTAG, "1", &eff), 0);
  ASSERT_EQ(WSOM_eff_create_with_unit_text(other, NULLTAG, "2", &foreign), 0);
  ASSERT_EQ(AOM_save(status), 0);
  // A refresh with FALSE gives up the right to change the status, which sets up the three refusals
  // below.
  ASSERT_EQ(AOM_refresh(status, FALSE), 0);
  int units[] = {7};
  /* a stored status that the session does not hold locked */
  EXPECT_EQ(WSOM_eff_set_units(status, eff, 1, units, EFFECTIVITY_open_ended, FALSE),
            VM_not_locked);
  EXPECT_EQ(WSOM_status_clear_effectivities(status), VM_not_locked);
  tag_t made = NULLTAG;
  EXPECT_EQ(WSOM_eff_create_with_unit_text(status, NULLTAG, "3", &made), VM_not_locked);
  // Takes the lock, so that the next two refusals come from the arguments and not from a missing
  // lock.
  ASSERT_EQ(AOM_refresh(status, TRUE), 0);
  EXPECT_EQ(WSOM_eff_set_units(status, foreign, 1, units, EFFECTIVITY_open_ended, FALSE),
            VM_effectivity_not_on_status);
  // The end item must be an item; a release status is passed instead.
  EXPECT_EQ(WSOM_eff_set_end_item(status, eff, status), VM_wrong_class);
  // The refused change to 7 has not reached the other status's effectivity.
  EXPECT_EQ(effectivity_ranges(foreign), "1:2-0/UP;");
  EMH_clear_errors();
}

TEST_F(StoreFixture, ClearingTheEffectivitiesIsUndoneByARefreshAndStoredByASave) {
  ASSERT_EQ(login(), 0);
  tag_t status = new_status("A"), eff = NULLTAG;
  ASSERT_EQ(WSOM_eff_create_with_unit_text(status, NULLTAG, "1-2", &eff), 0);
  ASSERT_EQ(AOM_save(status), 0);
  int n = -1;
  tag_t *effs = nullptr;
  // No refresh is needed first: saving the new status did not end the session's right to change
  // it.
  ASSERT_EQ(WSOM_status_clear_effectivities(status), 0);
  ASSERT_EQ(AOM_refresh(status, TRUE), 0); /* drops the unsaved clear */
  ASSERT_EQ(WSOM_status_ask_effectivities(status, &n, &effs), 0);
  EXPECT_EQ(n, 1);
  MEM_free(effs);
  ASSERT_EQ(WSOM_status_clear_effectivities(status), 0);
  ASSERT_EQ(AOM_save(status), 0);
  new_session();
  ASSERT_EQ(WSOM_status_ask_effectivities(status, &n, &effs), 0);
  EXPECT_EQ(n, 0);
  // An empty listing sets the array to null, replacing the pointer freed above, so there is
  // nothing to free.
  EXPECT_EQ(effs, nullptr);
}

TEST_F(StoreFixture, AStatusThatAnObjectStillListsCannotBeDeleted) {
  ASSERT_EQ(login(), 0);
  tag_t item = saved_item("REL-1");
  // The unlisted status is the control: it differs from the other only in that no object refers to
  // it.
  tag_t listed = new_status("A"), unlisted = new_status("B");
  ASSERT_EQ(AOM_save(listed), 0);
  ASSERT_EQ(AOM_save(unlisted), 0);
  ASSERT_EQ(AOM_refresh(item, TRUE), 0);
  // Writes one value at position 0 of the item's status list; the reference counts for the delete
  // check once the item is saved.
  ASSERT_EQ(
      POM_set_attr_tags(1, &item, attr_of("release_status_list", "WorkspaceObject"), 0, 1, &listed),
      0);
  ASSERT_EQ(AOM_save(item), 0);
  EXPECT_EQ(POM_delete_instances(1, &listed), POM_inst_referenced);
  EXPECT_EQ(POM_delete_instances(1, &unlisted), 0);
  EMH_clear_errors();
  // Removes one entry from position 0, after which the same delete must succeed.
  ASSERT_EQ(POM_remove_from_attr(1, &item, attr_of("release_status_list", "WorkspaceObject"), 0, 1),
            0);
  ASSERT_EQ(AOM_save(item), 0);
  EXPECT_EQ(POM_delete_instances(1, &listed), 0);
}

TEST_F(StoreFixture, TheEffectivityModeIsASettingOfTheStore) {
  ASSERT_EQ(login("admin"), 0);
  // Starts as FALSE, so the TRUE expected below can only come from the call.
  logical v7 = FALSE;
  ASSERT_EQ(WSOM_ask_effectivity_mode(&v7), 0);
  EXPECT_TRUE(v7);
  ASSERT_EQ(VELMORA_set_store_setting("v7_effectivity_mode", "false"), 0);
  // The new setting is seen at once, in the same session.
  ASSERT_EQ(WSOM_ask_effectivity_mode(&v7), 0);
  EXPECT_FALSE(v7);
}
