/* Process timers of the date and time module. */
#include <gtest/gtest.h>

#include "qor_lib_clock.h"
#include "velmora/mem.h"

namespace {

CLOCK_timer_value_t make_value(int seconds, int microseconds) {
  // The empty initialiser zeroes the fields not set here, so a test can rely on the CPU seconds
  // and counters starting at 0.
  CLOCK_timer_value_t value = {};
  value.iSeconds = seconds;
  value.iMicroseconds = microseconds;
  return value;
}

/* Moves a running timer's start back, as if it had run that long already. */
void pretend_running_for(uint16_t timer, int seconds) {
  // Indexes the table directly, so the timer must be a slot in an allocated table. Call it after
  // the timer has been started, because it shifts the start time already stored there.
  gpsClockTimers[timer].tvStart.iSeconds -= seconds;
}

}  // namespace

TEST(ClockTimer, AddAndSubtractCarryTheMicroseconds) {
  CLOCK_timer_value_t a = make_value(1, 800000);
  a.dUserSeconds = 1.5;
  a.iFirstCount = 3;
  CLOCK_timer_value_t b = make_value(0, 300000);
  b.dUserSeconds = 0.25;
  b.iFirstCount = 4;
  // The sum goes into the first argument and b is left as it was for the subtraction below. 800000
  // + 300000 gives 1100000 microseconds, so one second is carried: 1 + 0 + 1 = 2 seconds and
  // 100000 microseconds.
  EXPECT_EQ(CLOCK_timer_add(&a, &b), 0);
  EXPECT_EQ(a.iSeconds, 2);
  EXPECT_EQ(a.iMicroseconds, 100000);
  EXPECT_DOUBLE_EQ(a.dUserSeconds, 1.75);
  EXPECT_EQ(a.iFirstCount, 7);

  CLOCK_timer_value_t c = make_value(2, 100000);
  // 100000 - 300000 is negative, so a second is borrowed: 2.1 - 0.3 leaves 1 second and 800000
  // microseconds. Counters are not held at zero: 0 - 4 gives -4.
  EXPECT_EQ(CLOCK_timer_subtract(&c, &b), 0);
  EXPECT_EQ(c.iSeconds, 1);
  EXPECT_EQ(c.iMicroseconds, 800000);
  EXPECT_EQ(c.iFirstCount, -4);

  EXPECT_EQ(CLOCK_timer_clear(&c), 0);
  EXPECT_EQ(c.iSeconds, 0);
  EXPECT_EQ(c.iMicroseconds, 0);
  EXPECT_EQ(c.dUserSeconds, 0.0);
  EXPECT_EQ(c.iFirstCount, 0);
}

TEST(ClockTimer, TableGrowsByTenAndReusesFreedSlots) {
  // The table and its counts are globals shared by the tests in this process. The slot numbers
  // expected below hold only from an empty table, so each test has to free the timers it creates.
  ASSERT_EQ(gpsClockTimers, nullptr);
  EXPECT_EQ(CLOCK_timer_create(FALSE), 0);
  EXPECT_EQ(CLOCK_timer_create(FALSE), 1);
  EXPECT_EQ(CLOCK_timer_create(TRUE), 2);
  EXPECT_EQ(giClockTimerSlots, 10);
  EXPECT_EQ(giClockTimersInUse, 3);

  EXPECT_EQ(CLOCK_timer_free(1), 0);
  EXPECT_EQ(CLOCK_timer_create(FALSE), 1);

  for (int i = 3; i < 10; i++) EXPECT_EQ(CLOCK_timer_create(FALSE), i);
  EXPECT_EQ(giClockTimerSlots, 10);
  // Slots 0 to 9 are taken, so the eleventh timer makes the table grow from 10 to 20 and gets the
  // first new slot.
  EXPECT_EQ(CLOCK_timer_create(FALSE), 10);
  EXPECT_EQ(giClockTimerSlots, 20);
  EXPECT_EQ(giClockTimersInUse, 11);

  /* A slot freed twice is refused the second time: the count stays right. */
  EXPECT_EQ(CLOCK_timer_free(4), 0);
  EXPECT_EQ(CLOCK_timer_free(4), -1);
  // Slot 15 lies inside the 20 slots but was not handed out, while 500 lies beyond the table. Both
  // are refused without lowering the count, which goes from 11 to 10 through the one valid free.
  EXPECT_EQ(CLOCK_timer_free(15), -1);
  EXPECT_EQ(CLOCK_timer_free(500), -1);
  EXPECT_EQ(giClockTimersInUse, 10);

  /* Freeing the last timer in use releases the table. */
  for (int i = 0; i <= 10; i++) {
    // Slot 4 is already free, and freeing it again would return -1.
    if (i == 4) continue;
    EXPECT_EQ(CLOCK_timer_free((uint16_t)i), 0);
  }
  EXPECT_EQ(gpsClockTimers, nullptr);
  EXPECT_EQ(giClockTimerSlots, 0);
  EXPECT_EQ(giClockTimersInUse, 0);
  EXPECT_EQ(CLOCK_timer_start(0), -1);
  EXPECT_EQ(CLOCK_timer_create(FALSE), 0);
  EXPECT_EQ(giClockTimerSlots, 10);
  EXPECT_EQ(CLOCK_timer_free(0), 0);
}

TEST(ClockTimer, FullTableGivesNoTimer) {
  /* A table already at its largest, every slot in use. */
  gpsClockTimers = static_cast<CLOCK_timer_slot_t *>(
      MEM_alloc(CLOCK_TIMER_MAX_SLOTS * (int)sizeof(CLOCK_timer_slot_t)));
  for (int i = 0; i < CLOCK_TIMER_MAX_SLOTS; i++) {
    gpsClockTimers[i] = CLOCK_timer_slot_t{};
    // A stopped timer still occupies its slot, so marking each one this way leaves nothing for the
    // create call to hand out.
    gpsClockTimers[i].iState = CLOCK_TIMER_STOPPED;
  }
  // Both counts must match the table built by hand, since the table is released when the frees
  // below bring the number in use to zero.
  giClockTimerSlots = giClockTimersInUse = CLOCK_TIMER_MAX_SLOTS;
  EXPECT_EQ(CLOCK_timer_create(FALSE), CLOCK_TIMER_NONE);
  EXPECT_EQ(giClockTimerSlots, CLOCK_TIMER_MAX_SLOTS);
  EXPECT_EQ(CLOCK_timer_read(CLOCK_TIMER_NONE, 0, nullptr), -1);

  EXPECT_EQ(CLOCK_timer_free(CLOCK_TIMER_MAX_SLOTS - 1), 0);
  EXPECT_EQ(CLOCK_timer_create(FALSE), CLOCK_TIMER_MAX_SLOTS - 1);
  for (int i = 0; i < CLOCK_TIMER_MAX_SLOTS; i++) CLOCK_timer_free((uint16_t)i);
  EXPECT_EQ(gpsClockTimers, nullptr);
}

TEST(ClockTimer, ReadPeeksStopsAndFrees) {
  const uint16_t timer = CLOCK_timer_create(FALSE);
  CLOCK_timer_reading_t reading;
  EXPECT_EQ(CLOCK_timer_read(timer, 0, &reading), 0);
  EXPECT_EQ(reading.dProcessSeconds, 0.0);
  EXPECT_EQ(reading.dUnused, 0.0);
  EXPECT_EQ(reading.dWallSeconds, 0.0);

  /* A peek (mode 0) sees the running time and leaves the timer running. */
  EXPECT_EQ(CLOCK_timer_start(timer), 0);
  // The upper bound of 102 seconds checked below leaves two seconds for the test's own running
  // time.
  pretend_running_for(timer, 100);
  EXPECT_EQ(CLOCK_timer_read(timer, 0, &reading), 0);
  EXPECT_GE(reading.dWallSeconds, 100.0);
  EXPECT_LT(reading.dWallSeconds, 102.0);
  EXPECT_GE(reading.dProcessSeconds, 0.0);
  EXPECT_EQ(gpsClockTimers[timer].iState, CLOCK_TIMER_RUNNING);

  /* Mode 1 stops it; a later peek gives the same total. */
  EXPECT_EQ(CLOCK_timer_read(timer, 1, &reading), 0);
  EXPECT_EQ(gpsClockTimers[timer].iState, CLOCK_TIMER_STOPPED);
  const double first_run = reading.dWallSeconds;
  EXPECT_GE(first_run, 100.0);
  EXPECT_EQ(CLOCK_timer_read(timer, 0, &reading), 0);
  // Exact equality is right here because a stopped timer's total no longer depends on the clock.
  EXPECT_EQ(reading.dWallSeconds, first_run);

  /* A second run adds to the first. */
  EXPECT_EQ(CLOCK_timer_start(timer), 0);
  pretend_running_for(timer, 50);
  EXPECT_EQ(CLOCK_timer_read(timer, 1, &reading), 0);
  EXPECT_GE(reading.dWallSeconds, first_run + 50.0 - 1e-6); /* sums of clock readings round */
  EXPECT_LT(reading.dWallSeconds, first_run + 52.0);

  /* Mode 2 stops and frees: the table goes with the last timer. */
  EXPECT_EQ(CLOCK_timer_start(timer), 0);
  EXPECT_EQ(CLOCK_timer_read(timer, 2, &reading), 0);
  EXPECT_GE(reading.dWallSeconds, first_run + 50.0 - 1e-6); /* sums of clock readings round */
  EXPECT_EQ(gpsClockTimers, nullptr);
  EXPECT_EQ(CLOCK_timer_read(timer, 0, &reading), -1);
  // A refused read also zeroes the reading, so the total from the previous call does not linger in
  // it.
  EXPECT_EQ(reading.dWallSeconds, 0.0);
}

TEST(ClockTimer, ResetStartsTheMeasurementAgain) {
  const uint16_t running = CLOCK_timer_create(TRUE);
  pretend_running_for(running, 100);
  EXPECT_EQ(CLOCK_timer_reset(running), 0);
  CLOCK_timer_reading_t reading;
  EXPECT_EQ(CLOCK_timer_read(running, 0, &reading), 0);
  EXPECT_LT(reading.dWallSeconds, 2.0);
  EXPECT_EQ(gpsClockTimers[running].iState, CLOCK_TIMER_RUNNING);

  const uint16_t stopped = CLOCK_timer_create(TRUE);
  pretend_running_for(stopped, 100);
  EXPECT_EQ(CLOCK_timer_read(stopped, 1, &reading), 0);
  EXPECT_GE(reading.dWallSeconds, 100.0);
  // Resetting a stopped timer drops its accumulated 100 seconds without starting it, so the totals
  // are exactly zero.
  EXPECT_EQ(CLOCK_timer_reset(stopped), 0);
  EXPECT_EQ(CLOCK_timer_read(stopped, 0, &reading), 0);
  EXPECT_EQ(reading.dWallSeconds, 0.0);
  EXPECT_EQ(reading.dProcessSeconds, 0.0);
  EXPECT_EQ(gpsClockTimers[stopped].iState, CLOCK_TIMER_STOPPED);

  CLOCK_timer_free(running);
  CLOCK_timer_free(stopped);
}

TEST(ClockTimer, ProcessTimeGrowsWithWork) {
  const uint16_t timer = CLOCK_timer_create(TRUE);
  double user = 0, kernel = 0, start_user = 0, start_kernel = 0;
  // Taken after the timer starts, so the CPU time measured by the loop falls within the timer's
  // own run.
  CLOCK_get_process_times(&start_user, &start_kernel);
  volatile unsigned long sink = 0;
  do {
    // The volatile sink keeps the compiler from removing the loop, which must use real CPU time to
    // end.
    for (int i = 0; i < 100000; i++) sink = sink + (unsigned long)i;
    CLOCK_get_process_times(&user, &kernel);
  } while (user + kernel < start_user + start_kernel + 0.02);
  CLOCK_timer_reading_t reading;
  EXPECT_EQ(CLOCK_timer_read(timer, 2, &reading), 0);
  // The loop runs for at least 0.02 CPU seconds; the bound is a millisecond lower to allow for
  // rounding.
  EXPECT_GE(reading.dProcessSeconds, 0.019);
}

TEST(ClockTimer, OperatingSystemTimeKeepsWholeDays) {
  CLOCK_os_time_t two_days = {};
  two_days.tv_sec = 2 * 86400 + 3661;
  two_days.tv_usec = 123456;
  double seconds = 0;
  EXPECT_EQ(CLOCK_filetime_to_seconds(&two_days, &seconds), 0);
  // The days stay in the total, 172800 + 3661 = 176461 seconds, and 123456 microseconds are cut to
  // 123 milliseconds.
  EXPECT_DOUBLE_EQ(seconds, 2 * 86400 + 3661.123);

  int value = 5;
  CLOCK_int_add(&value, 7);
  EXPECT_EQ(value, 12);
  CLOCK_int_subtract(&value, 20);
  EXPECT_EQ(value, -8);
}
