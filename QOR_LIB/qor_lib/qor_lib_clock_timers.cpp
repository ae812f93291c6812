/*
** The process timers of the date and time module: stop-watches that measure
** elapsed wall-clock time and the processor time of the process in user and
** kernel mode, named by their index in one process-wide table.
**
** The table grows by ten slots at a time and is released when the last timer
** in use is freed. An index that names no timer in use is refused (-1), so a
** slot freed twice cannot release the table under the timers still in use.
*/
#include "qor_lib_clock.h"

#include <sys/resource.h>
#include <sys/time.h>

#include <chrono>
#include <ctime>

#include "velmora/mem.h"

CLOCK_timer_slot_t *gpsClockTimers = nullptr;
int giClockTimerSlots = 0;
int giClockTimersInUse = 0;

namespace {

const int kClockTimerGrowth = 10;

/* True when the index names a created timer that was not freed. */
bool clock_timer_in_use(uint16_t usTimer) {
  return gpsClockTimers != nullptr && usTimer < giClockTimerSlots && gpsClockTimers[usTimer].iState != CLOCK_TIMER_FREE;
}

}  // namespace

/* Adds to an integer in place, wrapping like the 32-bit counts it keeps. */
void CLOCK_int_add(int *piValue, int iAmount) { *piValue = (int)(int32_t)((uint32_t)*piValue + (uint32_t)iAmount); }

/* Subtracts from an integer in place, wrapping like CLOCK_int_add. */
void CLOCK_int_subtract(int *piValue, int iAmount) {
  *piValue = (int)(int32_t)((uint32_t)*piValue - (uint32_t)iAmount);
}

/*
** The time of day: seconds since 1970 (low 32 bits) and the microseconds of
** a millisecond clock; with a zone record, the minutes west of UTC of the
** local standard time and whether daylight-saving time is in force.
*/
int CLOCK_get_time_of_day(CLOCK_time_of_day_t *ptdTime, CLOCK_time_zone_t *ptzZone) {
  const long long llMilliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const long long llSeconds = llMilliseconds / 1000;
  if (ptdTime != nullptr) {
    ptdTime->iSeconds = (int)(int32_t)(uint32_t)(uint64_t)llSeconds;
    ptdTime->iMicroseconds = (int)(llMilliseconds % 1000) * 1000;
  }
  if (ptzZone != nullptr) {
    tzset();
    time_t tNow = (time_t)llSeconds;
    struct tm tmLocal = {};
    localtime_r(&tNow, &tmLocal);
    ptzZone->iMinutesWest = (int)(timezone / 60);
    ptzZone->iDstFlag = tmLocal.tm_isdst > 0 ? 1 : 0;
  }
  return 0;
}

/*
** Converts a processor time of the operating system to seconds, at the
** millisecond. The whole time counts: it does not start again after a day.
*/
int CLOCK_filetime_to_seconds(const CLOCK_os_time_t *potTime, double *pdSeconds) {
  *pdSeconds = (double)potTime->tv_sec + (double)(potTime->tv_usec / 1000) / 1000.0;
  return 0;
}

/*
** The processor time of the process in user and kernel mode. When the
** operating system cannot give them, the user time is the runtime's
** processor clock and the kernel time 0.
*/
int CLOCK_get_process_times(double *pdUserSeconds, double *pdKernelSeconds) {
  struct rusage ruUsage = {};
  if (getrusage(RUSAGE_SELF, &ruUsage) == 0) {
    CLOCK_filetime_to_seconds(&ruUsage.ru_utime, pdUserSeconds);
    CLOCK_filetime_to_seconds(&ruUsage.ru_stime, pdKernelSeconds);
  } else {
    *pdKernelSeconds = 0.0;
    *pdUserSeconds = (double)std::clock() / CLOCKS_PER_SEC;
  }
  return 0;
}

/* Sets every field of a timer value to 0. */
int CLOCK_timer_clear(CLOCK_timer_value_t *ptvValue) {
  *ptvValue = CLOCK_timer_value_t{};
  return 0;
}

/* A reading taken now: the time of day and the process times. */
int CLOCK_timer_now(CLOCK_timer_value_t *ptvValue) {
  CLOCK_timer_clear(ptvValue);
  CLOCK_get_process_times(&ptvValue->dUserSeconds, &ptvValue->dKernelSeconds);
  CLOCK_time_of_day_t tdNow;
  CLOCK_get_time_of_day(&tdNow, nullptr);
  ptvValue->iSeconds = tdNow.iSeconds;
  ptvValue->iMicroseconds = tdNow.iMicroseconds;
  return 0;
}

/* a += b, field by field, carrying whole seconds out of the microseconds. */
int CLOCK_timer_add(CLOCK_timer_value_t *ptvA, const CLOCK_timer_value_t *ptvB) {
  CLOCK_int_add(&ptvA->iSeconds, ptvB->iSeconds);
  CLOCK_int_add(&ptvA->iMicroseconds, ptvB->iMicroseconds);
  ptvA->dUserSeconds += ptvB->dUserSeconds;
  ptvA->dKernelSeconds += ptvB->dKernelSeconds;
  CLOCK_int_add(&ptvA->iFirstCount, ptvB->iFirstCount);
  CLOCK_int_add(&ptvA->iSecondCount, ptvB->iSecondCount);
  if (ptvA->iMicroseconds > 999999) {
    CLOCK_int_subtract(&ptvA->iMicroseconds, 1000000);
    CLOCK_int_add(&ptvA->iSeconds, 1);
  }
  return 0;
}

/* a -= b, field by field, borrowing a second when the microseconds go below 0. */
int CLOCK_timer_subtract(CLOCK_timer_value_t *ptvA, const CLOCK_timer_value_t *ptvB) {
  CLOCK_int_subtract(&ptvA->iSeconds, ptvB->iSeconds);
  CLOCK_int_subtract(&ptvA->iMicroseconds, ptvB->iMicroseconds);
  ptvA->dUserSeconds -= ptvB->dUserSeconds;
  ptvA->dKernelSeconds -= ptvB->dKernelSeconds;
  CLOCK_int_subtract(&ptvA->iFirstCount, ptvB->iFirstCount);
  CLOCK_int_subtract(&ptvA->iSecondCount, ptvB->iSecondCount);
  if (ptvA->iMicroseconds < 0) {
    CLOCK_int_add(&ptvA->iMicroseconds, 1000000);
    CLOCK_int_subtract(&ptvA->iSeconds, 1);
  }
  return 0;
}

/*
** Creates a timer in the first free slot, growing the table by ten slots
** when none is free, and starts it when asked. Returns its index, or
** CLOCK_TIMER_NONE when the table is full (CLOCK_TIMER_MAX_SLOTS timers).
*/
uint16_t CLOCK_timer_create(logical lStart) {
  int iSlot = 0;
  while (iSlot < giClockTimerSlots && gpsClockTimers[iSlot].iState != CLOCK_TIMER_FREE) iSlot++;
  if (iSlot == giClockTimerSlots) {
    if (giClockTimerSlots + kClockTimerGrowth > CLOCK_TIMER_MAX_SLOTS) return CLOCK_TIMER_NONE;
    const int iSlots = giClockTimerSlots + kClockTimerGrowth;
    gpsClockTimers =
        static_cast<CLOCK_timer_slot_t *>(MEM_realloc(gpsClockTimers, iSlots * (int)sizeof(CLOCK_timer_slot_t)));
    for (int i = giClockTimerSlots; i < iSlots; i++) {
      gpsClockTimers[i] = CLOCK_timer_slot_t{};
      gpsClockTimers[i].iState = CLOCK_TIMER_FREE;
    }
    giClockTimerSlots = iSlots;
  }

  CLOCK_timer_slot_t *psSlot = &gpsClockTimers[iSlot];
  CLOCK_timer_clear(&psSlot->tvTotal);
  CLOCK_timer_clear(&psSlot->tvStart);
  if (lStart) {
    CLOCK_timer_now(&psSlot->tvStart);
    psSlot->iState = CLOCK_TIMER_RUNNING;
  } else {
    psSlot->iState = CLOCK_TIMER_STOPPED;
  }
  giClockTimersInUse++;
  return (uint16_t)iSlot;
}

/* Starts (or restarts) a timer; the total of its earlier runs stays. */
int CLOCK_timer_start(uint16_t usTimer) {
  if (!clock_timer_in_use(usTimer)) return -1;
  CLOCK_timer_now(&gpsClockTimers[usTimer].tvStart);
  gpsClockTimers[usTimer].iState = CLOCK_TIMER_RUNNING;
  return 0;
}

/* Clears a timer's total; a running timer measures again from now. */
int CLOCK_timer_reset(uint16_t usTimer) {
  if (!clock_timer_in_use(usTimer)) return -1;
  CLOCK_timer_slot_t *psSlot = &gpsClockTimers[usTimer];
  CLOCK_timer_clear(&psSlot->tvTotal);
  if (psSlot->iState == CLOCK_TIMER_RUNNING) CLOCK_timer_now(&psSlot->tvStart);
  return 0;
}

/*
** Reads a timer: its total and, while it runs, the time since its start.
** Mode 1 stops it, mode 2 stops and frees it; any other mode leaves it as it
** was. An index that names no timer gives a reading of zeros and -1.
*/
int CLOCK_timer_read(uint16_t usTimer, int iMode, CLOCK_timer_reading_t *ptrReading) {
  if (ptrReading != nullptr) *ptrReading = CLOCK_timer_reading_t{};
  if (!clock_timer_in_use(usTimer)) return -1;
  CLOCK_timer_slot_t *psSlot = &gpsClockTimers[usTimer];

  CLOCK_timer_value_t tvElapsed;
  CLOCK_timer_clear(&tvElapsed);
  if (psSlot->iState != CLOCK_TIMER_STOPPED) {
    CLOCK_timer_now(&tvElapsed);
    CLOCK_timer_subtract(&tvElapsed, &psSlot->tvStart);
  }

  CLOCK_timer_value_t tvTotal;
  if (iMode == 1 || iMode == 2) {
    CLOCK_timer_add(&psSlot->tvTotal, &tvElapsed);
    psSlot->iState = CLOCK_TIMER_STOPPED;
    tvTotal = psSlot->tvTotal;
  } else {
    tvTotal = psSlot->tvTotal;
    CLOCK_timer_add(&tvTotal, &tvElapsed);
  }

  if (ptrReading != nullptr) {
    ptrReading->dProcessSeconds = tvTotal.dUserSeconds + tvTotal.dKernelSeconds;
    ptrReading->dUnused = 0.0;
    ptrReading->dWallSeconds = tvTotal.iSeconds + tvTotal.iMicroseconds / 1000000.0;
  }
  if (iMode == 2) CLOCK_timer_free(usTimer);
  return 0;
}

/* Frees a timer's slot; freeing the last timer in use releases the table. */
int CLOCK_timer_free(uint16_t usTimer) {
  if (!clock_timer_in_use(usTimer)) return -1;
  gpsClockTimers[usTimer].iState = CLOCK_TIMER_FREE;
  giClockTimersInUse--;
  if (giClockTimersInUse == 0) {
    MEM_free(gpsClockTimers);
    gpsClockTimers = nullptr;
    giClockTimerSlots = 0;
  }
  return 0;
}
