/*
** The date and time module: the CLOCK_ functions that read, check, convert,
** move and print the platform date record, and the process timers.
**
** A date record is valid when its year is not 0, its month is 0 (January)
** to 11, its day lies within the month (Gregorian leap years), its hour is at
** most 23 and its minute and second at most 59. Second counts are seconds
** since 1 January 1970 00:00:00 of the same clock as the record: no time
** zone is applied either way.
*/
#ifndef QOR_LIB_CLOCK_H
#define QOR_LIB_CLOCK_H

#include <sys/time.h>

#include <cstdint>

#include "velmora/types.h"

/* Bytes of the buffer that CLOCK_get_date_string writes (20 characters). */
#define CLOCK_DATE_STRING_SIZE 21
/* Bytes of the text that CLOCK_format_date hands out. */
#define CLOCK_FORMAT_DATE_SIZE 100

/* Results of CLOCK_string_to_date. */
#define CLOCK_DATE_OK 0
#define CLOCK_DATE_INVALID 1
#define CLOCK_DATE_UNRECOGNISED 2

/* Dates and date texts. */
int CLOCK_string_to_date(const char *pszText, date_t *pdDate);
int CLOCK_get_date_string(const date_t *pdDate, logical lLongForm, char *pszBuffer);
char *CLOCK_format_date(const date_t *pdDate, int iTimeCode, int iDateCode);
logical CLOCK_is_valid_date(const date_t *pdDate);
int CLOCK_expand_year(int iYear);
int CLOCK_date_to_seconds(const date_t *pdDate);
date_t CLOCK_seconds_to_date(uint32_t uiSeconds);
void CLOCK_add_seconds(date_t *pdDate, int32_t iSeconds);
int CLOCK_compare_dates(const date_t *pdA, const date_t *pdB);
void CLOCK_get_current_date(date_t *pdDate);
int CLOCK_get_current_seconds(void);
int CLOCK_get_utc_offset(void);
int CLOCK_strcasecmp(const char *pszA, const char *pszB);

/* Process timers. */

/* One timer value: wall-clock time and the processor time of the process. */
typedef struct CLOCK_timer_value_s {
  int iSeconds;          /* a reading: seconds since 1970; a difference or sum: elapsed */
  int iMicroseconds;     /* 0 to 999,999 */
  double dUserSeconds;   /* processor time in user mode */
  double dKernelSeconds; /* processor time in kernel mode */
  int iFirstCount;       /* reserved; 0 in every reading */
  int iSecondCount;      /* reserved; 0 in every reading */
} CLOCK_timer_value_t;

/* Timer states. */
#define CLOCK_TIMER_STOPPED 0
#define CLOCK_TIMER_RUNNING 1
#define CLOCK_TIMER_FREE 2

/* One slot of the timer table. */
typedef struct CLOCK_timer_slot_s {
  CLOCK_timer_value_t tvStart; /* taken when the timer was last started */
  CLOCK_timer_value_t tvTotal; /* sum of the completed runs */
  int iState;
} CLOCK_timer_slot_t;

/* What CLOCK_timer_read hands back. */
typedef struct CLOCK_timer_reading_s {
  double dProcessSeconds; /* user plus kernel */
  double dUnused;         /* always 0 */
  double dWallSeconds;    /* elapsed wall-clock seconds */
} CLOCK_timer_reading_t;

/* Time of day and time zone of CLOCK_get_time_of_day. */
typedef struct CLOCK_time_of_day_s {
  int iSeconds;      /* seconds since 1970, low 32 bits */
  int iMicroseconds; /* milliseconds x 1,000 */
} CLOCK_time_of_day_t;

typedef struct CLOCK_time_zone_s {
  int iMinutesWest; /* minutes west of UTC */
  int iDstFlag;     /* 1 while daylight-saving time is in force */
} CLOCK_time_zone_t;

/* The operating system's form of a processor time. */
typedef struct timeval CLOCK_os_time_t;

/* Index returned by CLOCK_timer_create when the table cannot grow. */
#define CLOCK_TIMER_NONE ((uint16_t)0xFFFF)
/* Most slots the table holds: every index stays below CLOCK_TIMER_NONE. */
#define CLOCK_TIMER_MAX_SLOTS 65530

/* The timer table. */
extern CLOCK_timer_slot_t *gpsClockTimers;
extern int giClockTimerSlots;
extern int giClockTimersInUse;

int CLOCK_get_time_of_day(CLOCK_time_of_day_t *ptdTime, CLOCK_time_zone_t *ptzZone);
int CLOCK_filetime_to_seconds(const CLOCK_os_time_t *potTime, double *pdSeconds);
int CLOCK_get_process_times(double *pdUserSeconds, double *pdKernelSeconds);
int CLOCK_timer_clear(CLOCK_timer_value_t *ptvValue);
int CLOCK_timer_now(CLOCK_timer_value_t *ptvValue);
int CLOCK_timer_add(CLOCK_timer_value_t *ptvA, const CLOCK_timer_value_t *ptvB);
int CLOCK_timer_subtract(CLOCK_timer_value_t *ptvA, const CLOCK_timer_value_t *ptvB);
void CLOCK_int_add(int *piValue, int iAmount);
void CLOCK_int_subtract(int *piValue, int iAmount);
uint16_t CLOCK_timer_create(logical lStart);
int CLOCK_timer_start(uint16_t usTimer);
int CLOCK_timer_reset(uint16_t usTimer);
int CLOCK_timer_read(uint16_t usTimer, int iMode, CLOCK_timer_reading_t *ptrReading);
int CLOCK_timer_free(uint16_t usTimer);

#endif /* QOR_LIB_CLOCK_H */
