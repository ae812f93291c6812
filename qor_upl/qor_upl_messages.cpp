/*
** User messages, the settings echo and the summary rows.
*/
#include "qor_upl_messages.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_batch.h"

char gszMsg[QOR_UPL_MSG_SIZE] = "";
FILE *gfpLog = nullptr;
int giLogOpen = 0;

static bool log_is_open(void) { return giLogOpen == 1 && gfpLog != nullptr; }

/* Nothing is added to the message: it carries its own line ends. */
void write_msg(void) {
  QOR_TRACE_ENTER("write_msg");
  gszMsg[QOR_UPL_MSG_SIZE - 1] = '\0';
  std::fputs(gszMsg, QOR_UPL_console());
  if (log_is_open()) std::fputs(gszMsg, gfpLog);
  QOR_UPL_batch_note_message(gszMsg); /* a stop within the line shows it again */
  QOR_TRACE("[MSG] %s", gszMsg);
  QOR_TRACE_LEAVE();
}

void write_screen_msg(const char *pszText) {
  std::fputs(pszText, QOR_UPL_console());
  QOR_UPL_batch_note_message(pszText);
  QOR_TRACE("[MSG] %s", pszText);
}

void write_log_msg(void) {
  gszMsg[QOR_UPL_MSG_SIZE - 1] = '\0';
  if (log_is_open()) std::fputs(gszMsg, gfpLog);
  QOR_TRACE("[MSG] %s", gszMsg);
}

/* Formats into a buffer of its own first, so that an argument may be the
** text gszMsg holds. */
void vformat_msg(const char *pszFormat, va_list vaArgs) {
  char szText[QOR_UPL_MSG_SIZE];
  if (std::vsnprintf(szText, sizeof szText, pszFormat != nullptr ? pszFormat : "", vaArgs) < 0)
    szText[0] = '\0';
  std::memcpy(gszMsg, szText, std::strlen(szText) + 1);
}

void write_msgf(const char *pszFormat, ...) {
  va_list vaArgs;
  va_start(vaArgs, pszFormat);
  vformat_msg(pszFormat, vaArgs);
  va_end(vaArgs);
  write_msg();
}

void write_log_msgf(const char *pszFormat, ...) {
  va_list vaArgs;
  va_start(vaArgs, pszFormat);
  vformat_msg(pszFormat, vaArgs);
  va_end(vaArgs);
  write_log_msg();
}

/* The runtime's asctime form, in local time. */
void QOR_UPL_local_time_text(char *pszText, size_t iSize) {
  if (pszText == nullptr || iSize == 0) return;
  std::time_t tNow = std::time(nullptr);
  std::tm tmNow = {};
  localtime_r(&tNow, &tmNow);
  if (std::strftime(pszText, iSize, "%a %b %e %H:%M:%S %Y\n", &tmNow) == 0) pszText[0] = '\0';
}

/* With a tag: "[tag] label  =  [value]" on standard output (and in the log
** for "CLA"). Without one: a line of the settings report in the log, a
** label alone for an empty value and a continuation line without "=" for
** an empty label. */
void QOR_UPL_write_cfg_option(const char *pszTag, const char *pszLabel, const char *pszValue) {
  const char *pszShownLabel = qor_text_or_null(pszLabel);
  bool bHasValue = pszValue != nullptr && *pszValue != '\0';

  if (pszTag != nullptr && *pszTag != '\0') {
    if (!bHasValue) {
      QOR_TRACE("QOR_UPL_write_cfg_option: %s is empty.\n", pszShownLabel);
      return;
    }
    std::fprintf(QOR_UPL_console(), "[%s] %-*s  =  [%s]\n", pszTag, QOR_UPL_CFG_LABEL_WIDTH, pszShownLabel, pszValue);
    QOR_TRACE("[MSG][%s] %-*s  =  [%s]\n", pszTag, QOR_UPL_CFG_LABEL_WIDTH, pszShownLabel,
              pszValue);
    if (gfpLog != nullptr && std::strcmp(pszTag, "CLA") == 0) {
      std::fprintf(gfpLog, "[%s] %-*s  =  [%s]\n", pszTag, QOR_UPL_CFG_LABEL_WIDTH, pszShownLabel,
                   pszValue);
    }
    return;
  }

  QOR_TRACE("[MSG]     %-*s  =  [%s]\n", QOR_UPL_CFG_LABEL_WIDTH, pszShownLabel,
            qor_text_or_null(pszValue));
  if (!log_is_open()) return;
  if (!bHasValue) {
    std::fprintf(gfpLog, "     %-*s\n", QOR_UPL_CFG_LABEL_WIDTH, pszShownLabel);
  } else if (pszLabel != nullptr && *pszLabel != '\0') {
    std::fprintf(gfpLog, "     %-*s  =  [%s]\n", QOR_UPL_CFG_LABEL_WIDTH, pszLabel, pszValue);
  } else {
    std::fprintf(gfpLog, "     %-*s     [%s]\n", QOR_UPL_CFG_LABEL_WIDTH, "", pszValue);
  }
}

/* The row goes to the trace, the log and standard output, in that order. */
void print_summary(const char *pszLabel, const char *pszAction, int iFirst, int iSecond,
                   int iThird) {
  char szRow[256];
  pszLabel = qor_text_or_null(pszLabel);
  pszAction = qor_text_or_null(pszAction);
  if (iSecond < 0) {
    std::snprintf(szRow, sizeof szRow, "%-16s %-16s -                    \tFailed: [%d]\n",
                  pszLabel, pszAction, iFirst);
  } else if (iThird < 0) {
    std::snprintf(szRow, sizeof szRow, "%-16s %-16s - Successfully: [%d], \tFailed: [%d]\n",
                  pszLabel, pszAction, iFirst, iSecond);
  } else {
    std::snprintf(szRow, sizeof szRow,
                  "%-16s %-16s - Successfully: [%d], \tFailed: [%d], Errors: [%d]\n", pszLabel,
                  pszAction, iFirst, iSecond, iThird);
  }
  QOR_TRACE("print_summary: %s", szRow);
  if (log_is_open()) std::fputs(szRow, gfpLog);
  std::fputs(szRow, QOR_UPL_console());
}
