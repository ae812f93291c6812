/*
** qor_data_upload: the entry of the upload program, the main loop over the
** data file and the dispatch of each line.
**
** ITK_user_main runs the start-up steps (defaults, arguments and start-up
** files, login, mode), the main loop and the closing steps (totals, files,
** logout). The main loop reads the data file line by line into gszLine and
** sorts each line by its first character: empty and "#" lines are skipped,
** lines before the header are option lines, the "!" line is the header,
** and every later line is a data line, split into gaszFields and handed to
** the mode. A line that starts with "END-OF-FILE" ends the input.
**
** A line longer than the line buffer is never split into two lines: a data
** line is refused whole, as an error of that line, and copied whole into
** the repeat file; an over-long option or header line stops the run. A
** line that holds a NUL character is handled the same way: its text cannot
** be read as one string, and it is never merged with the next line. A
** data line with a value in a cell beyond the header's columns is refused
** whole too: no column, so no step, would take that value.
*/
#include "qor_data_upload.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <ctime>

#include "folders/upload_folders_engine.h"
#include "projects/upload_projects_engine.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_args.h"
#include "qor_upl_batch.h"
#include "qor_upl_bypass.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_header_checks.h"
#include "qor_upl_header_reader.h"
#include "qor_upl_line_reader.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_calls.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_paths.h"
#include "qor_upl_result_files.h"
#include "qor_upl_set_details.h"
#include "qor_upl_setup.h"
#include "qor_upl_status_words.h"
#include "qor_upl_summary.h"
#include "upload_boms.h"
#include "upload_items.h"
#include "workflow/upload_workflow_engine.h"
#include "velmora/batch.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/itk.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/sa.h"

/* The data file's reader; reset when the main loop starts. */
static QOR_UPL_line_reader_t &srdInput = *QOR_UPL_input_reader();

/* The runtime clock: milliseconds of a steady clock. */
static long clock_ms(void) {
  return (long)std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

/* Seconds between two readings of the clock. */
static double seconds_between(long lStart, long lEnd) { return (double)(lEnd - lStart) / 1000.0; }

/* A stop of the main loop that is the normal end of a validation run: the
** logout, then exit code 0. */
[[noreturn]] static void end_validation_run(void) {
  std::snprintf(gszMsg, sizeof gszMsg, "VALIDATION: See validation file '%s'\n\n",
                gpszValidationFile);
  write_msg();
  if (QOR_UPL_commit_lines() != 0) QOR_UPL_logout_and_exit();
  QOR_UPL_end_held_lines();
  QOR_UPL_FL_end_removals();
  QOR_UPL_close_output_files();
  QOR_UPL_logout();
  std::printf("and Exiting...\n");
  std::exit(giWriteFailed != 0 ? 1 : 0);
}

/* An over-long data line, or one that holds a NUL character: refused as an
** error of the line and copied whole (as read, without its line end) into
** the repeat file, at its place in the input: while an earlier held line
** is not settled, the copy waits with the others (read whole into memory);
** otherwise it goes straight from the data file to the repeat file. */
static void refuse_long_data_line(int iRead) {
  QOR_TRACE_ENTER("refuse_long_data_line");
  *gpiLineErrorCount = 0;
  *gpiLineWarningCount = 0;
  giDataLineCount++;
  QOR_UPL_clear_line();
  giLineRepeated = 0;
  FILE *fpCopy = giRepFile == 1 ? gfpRepeat : nullptr;
  size_t iLength = srdInput.iLength;
  if (iRead == QOR_UPL_LINE_HAS_NUL) {
    if (iLength > 0 && gszLine[iLength - 1] == '\n') iLength--;
    if (iLength > 0 && gszLine[iLength - 1] == '\r') iLength--;
  }
  if (fpCopy != nullptr && QOR_UPL_repeat_copy_waits(giLineCount)) {
    std::string sLine(gszLine, iLength);
    if (iRead == QOR_UPL_LINE_TOO_LONG) QOR_UPL_finish_long_line_into(gfpInput, &sLine, &srdInput);
    giLineRepeated = QOR_UPL_copy_line_in_input_order(giLineCount, sLine) ? 1 : 0;
  } else {
    if (fpCopy != nullptr) QOR_UPL_write_waiting_copies(); /* the copies before it go first */
    if (fpCopy != nullptr) std::fwrite(gszLine, 1, iLength, fpCopy);
    if (iRead == QOR_UPL_LINE_TOO_LONG) QOR_UPL_finish_long_line(gfpInput, fpCopy, &srdInput);
    if (fpCopy != nullptr) {
      std::fputc('\n', fpCopy);
      giRepeatLineCount++;
      giLineRepeated = 1;
    }
  }
  if (iRead == QOR_UPL_LINE_TOO_LONG) {
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "Line longer than %d characters - not processed", QOR_UPL_LINE_SIZE - 1);
  } else {
    std::snprintf(gszErrorText, sizeof gszErrorText, "%s",
                  "Line holds a NUL character - not processed");
  }
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_write_line_errors();
  QOR_TRACE_LEAVE();
}

/* Stops the run when too many lines came before the header. */
[[noreturn]] static void stop_without_header(void) {
  std::snprintf(gszMsg, sizeof gszMsg,
                "\n** ERROR: Read [%d] lines. No header string found, unable to process rest of "
                "file - exiting **\n",
                giLineCount);
  write_msg();
  QOR_UPL_logout_and_exit();
}

/* A line that does not fit the buffer or holds a NUL character: by its
** kind, a refused data line, a skipped comment, an ignored second header,
** or a stop of the run. */
static void handle_long_line(int iRead) {
  QOR_TRACE_ENTER("handle_long_line");
  char cFirst = QOR_UPL_first_character(gszLine);
  char szWhy[64];
  if (iRead == QOR_UPL_LINE_TOO_LONG) {
    std::snprintf(szWhy, sizeof szWhy, "is longer than %d characters", QOR_UPL_LINE_SIZE - 1);
  } else {
    std::snprintf(szWhy, sizeof szWhy, "%s", "holds a NUL character");
  }
  QOR_TRACE("      Line (%d):\t[%.60s...] %s\n", giLineCount, gszLine, szWhy);
  if (cFirst == '#') {
    if (iRead == QOR_UPL_LINE_TOO_LONG) QOR_UPL_finish_long_line(gfpInput, nullptr, &srdInput);
  } else if (cFirst == '!' && giHeaderFound == 1) {
    if (iRead == QOR_UPL_LINE_TOO_LONG) QOR_UPL_finish_long_line(gfpInput, nullptr, &srdInput);
    process_header();
  } else if (cFirst == '!') {
    std::snprintf(gszMsg, sizeof gszMsg, "\n** ERROR: Header line %d %s - exiting **\n\n",
                  giLineCount, szWhy);
    write_msg();
    QOR_TRACE_LEAVE("handle_long_line(Header too long)");
    QOR_UPL_logout_and_exit();
  } else if (giHeaderFound == 1) {
    refuse_long_data_line(iRead);
  } else if (giLineCount > QOR_UPL_MAX_LINES_BEFORE_HEADER) {
    QOR_TRACE_LEAVE("handle_long_line(No header)");
    stop_without_header();
  } else {
    std::snprintf(gszMsg, sizeof gszMsg, "\n** ERROR: Option line %d %s - exiting **\n\n",
                  giLineCount, szWhy);
    write_msg();
    QOR_TRACE_LEAVE("handle_long_line(Option line too long)");
    QOR_UPL_logout_and_exit();
  }
  QOR_TRACE_LEAVE();
}

/* Without a user or group name from the command line, the session's own
** are asked of the platform; a failure is traced and the run goes on. */
static void find_user_and_group(void) {
  if (gpszUser == nullptr || *gpszUser == '\0') {
    char *pszUserID = nullptr;
    tag_t tUser = NULLTAG;
    if (QOR_CALL(POM_get_user(&pszUserID, &tUser)) == 0) {
      gpszUser = pszUserID;
    } else {
      QOR_FREE(pszUserID);
    }
  }
  if (gpszGroup == nullptr || *gpszGroup == '\0') {
    tag_t tMember = NULLTAG, tGroup = NULLTAG;
    char szGroupName[SA_group_name_size_c + 1] = "";
    QOR_CALL(POM_ask_member(&tMember));
    QOR_CALL(SA_ask_groupmember_group(tMember, &tGroup));
    QOR_CALL(SA_ask_group_name(tGroup, szGroupName));
    gpszGroup = qor_strdup(szGroupName);
  }
  EMH_clear_errors();
}

/* The main loop: the configuration file, then every line of the data file
** up to its end or END-OF-FILE, then the timing lines, the repeat file and
** the summary. */
void qor_data_upload(void) {
  QOR_TRACE_ENTER("qor_data_upload");
  find_user_and_group();
  if (giTraceTime != 0) QOR_trace_printf("TIME macro not available on NT.\n");
  std::printf("\n");
  if (giBomLikeMode == 1) {
    giOutputColSizes[1] = 24;
    giOutputColSizes[2] = 30;
  }
  read_config_file();
  QOR_UPL_set_output_line(0);
  QOR_UPL_clear_line();

  srdInput = QOR_UPL_line_reader_t{};
  int iRead;
  while ((iRead = QOR_UPL_read_line(gfpInput, gszLine, sizeof gszLine, &srdInput)) !=
         QOR_UPL_LINE_NONE) {
    giLineCount++;
    if (std::strncmp(gszLine, QOR_UPL_END_OF_FILE_MARKER, sizeof QOR_UPL_END_OF_FILE_MARKER - 1) ==
        0) {
      std::snprintf(gszMsg, sizeof gszMsg,
                    "\nFound 'END-OF-FILE' marker!  Stopping processing on line %d!\n\n",
                    giLineCount);
      write_msg();
      if (giDataValidation > 0 && giDataValidationImport == 0) end_validation_run();
      break;
    }
    if (iRead == QOR_UPL_LINE_TOO_LONG || iRead == QOR_UPL_LINE_HAS_NUL) {
      handle_long_line(iRead);
    } else {
      evaluate_line();
    }
    if (giDataValidation > 0 && giDataLineCount == giDataValidationLineCount) {
      std::snprintf(gszMsg, sizeof gszMsg,
                    "\nVALIDATION: Reached max validation data line %d!  Stopping processing!\n\n",
                    giDataValidationLineCount);
      write_msg();
      if (giDataValidationImport == 0) end_validation_run();
      std::snprintf(gszMsg, sizeof gszMsg, "VALIDATION: See validation file '%s'\n\n",
                    gpszValidationFile);
      write_msg();
      break;
    }
  }
  long lEndClock = clock_ms();

  /* The BOM modes' last parent group ends with the input: its BOM view
  ** revision is counted and the shared window closed. */
  if (giBomLikeMode == 1 && giBomFormat == 0) {
    qor_upl_bom_close_window();
    qor_upl_bom_end_last_parent();
    qor_upl_bom_count_parent_bvr();
    qor_upl_bom_close_publish_window();
    QOR_UPL_end_line_group(0);
  }
  /* Every line read is stored before the run's totals are written; then
  ** the lines a mode held for a later line that never came fail (such as
  ** those that waited for a workflow process no line created). */
  if (QOR_UPL_commit_lines() != 0) QOR_UPL_logout_and_exit();
  QOR_UPL_end_held_lines();
  QOR_UPL_FL_end_removals();

  std::snprintf(gszMsg, sizeof gszMsg, "\n[%d] total lines read\n", giLineCount);
  write_msg();
  double dSeconds = seconds_between(gclkDataStartClock, lEndClock);
  std::snprintf(gszMsg, sizeof gszMsg, "TIMING: Total data lines read     : %d\n", giDataLineCount);
  write_msg();
  std::snprintf(gszMsg, sizeof gszMsg, "TIMING: Total seconds import time : %.2f\n",
                giHeaderFound == 1 ? dSeconds : 0.0);
  write_msg();
  std::snprintf(gszMsg, sizeof gszMsg, "TIMING: Seconds per data line     : %.2f\n",
                giDataLineCount > 0 ? dSeconds / giDataLineCount : 0.0);
  write_msg();

  std::fclose(gfpInput);
  gfpInput = nullptr;
  if (giHeaderFound == 0) {
    std::snprintf(gszMsg, sizeof gszMsg,
                  "\n** ERROR: Read [%d] lines. No header string found  **\n", giLineCount);
    write_msg();
    QOR_TRACE_LEAVE("qor_data_upload(No header)");
    QOR_UPL_logout_and_exit();
  }

  bool bRegular = QOR_UPL_is_regular_stream(gfpRepeat);
  giRepFile = 0;
  if (QOR_UPL_close_output_file(&gfpRepeat, gpszRepeatFile) != 0) giRepeatFileFailed = 1;
  /* A device given as the repeat file (such as /dev/null) is never removed. */
  if (giRepeatLineCount == 1 && gpszRepeatFile != nullptr && bRegular) {
    QOR_TRACE("No repeat lines written.  Removing repeat file [%s]\n", gpszRepeatFile);
    std::remove(gpszRepeatFile);
  }
  QOR_UPL_modules_print_summary();

  char szTime[64];
  QOR_UPL_local_time_text(szTime, sizeof szTime);
  std::snprintf(gszMsg, sizeof gszMsg, "\nLog file for user '%s' finished on %s\n",
                gpszUser != nullptr ? gpszUser : "", szTime);
  write_log_msg();
  QOR_TRACE_LEAVE();
  if (giTraceTime != 0) QOR_trace_printf("TIME macro not available on NT.\n");
}

/* The first header line: the set-up, the field model, the header checks,
** the bypass and the start of the data clock. */
static void handle_header_line(void) {
  QOR_TRACE_ENTER("handle_header_line");
  QOR_UPL_setup();
  if (process_header() != 0) {
    if (giDataValidation <= 0) {
      std::snprintf(gszMsg, sizeof gszMsg, "%s",
                    "\n** ERROR: Exiting due to problems in header line!\n\n");
      write_msg();
      QOR_TRACE_LEAVE("handle_header_line(Header errors)");
      QOR_UPL_logout_and_exit();
    }
    QOR_TRACE("Got header field problems, but not exiting with validation on.");
  }
  giHeaderFound = 1;
  QOR_UPL_check_header();
  QOR_UPL_set_bypass();
  gclkDataStartClock = clock_ms();
  std::snprintf(gszMsg, sizeof gszMsg, "\nTIMING: Seconds to Initialise     : %.2f\n\n",
                seconds_between(gclkProgramStartClock, gclkDataStartClock));
  write_msg();
  QOR_TRACE_LEAVE();
}

/* ---------- line groups ----------
** The BOM modes store a parent's group of lines whole or not at all, as a
** window save would: the line transaction stays open from line to line
** while the parent stays the same, and the line driver ends it when the
** parent changes (QOR_UPL_end_line_group); the main loop ends the last
** group after the input. A run killed within a group leaves nothing of
** that group, so a re-run makes it whole. */

/* Whether the line's transaction carries on: the BOM modes' own line
** driver (not the manufacturing mode's use of it). */
static bool keep_line_group_open(void) {
  bool bOpen = gfnCreate == nullptr && giBomLikeMode == 1 && giBomFormat == 0;
  QOR_UPL_set_line_group_open(bOpen);
  return bOpen;
}

/* A line whose changes could not be committed (the store is full, or
** damaged): what it wrote is dropped with its batch's held output, a row
** of its own says that nothing of it was stored, the error copies it into
** the repeat file with every data line not yet read, and the run stops. */
[[noreturn]] static void stop_on_unstored_line(int iStatus) {
  int iStoppedLine = giLineCount;
  /* what the line wrote is held with its batch: dropped, and the lines
  ** before it stored (or, when that fails too, each reported) first */
  QOR_UPL_batch_drop_line();
  QOR_UPL_commit_lines();
  /* the lines a mode held, stored before this one, end first: the rows and
  ** the repeat file keep the order of the input */
  QOR_UPL_clear_line();
  *gpiLineErrorCount = 0;
  *gpiLineWarningCount = 0;
  QOR_UPL_end_held_lines();
  QOR_UPL_clear_line();
  gpolOutputLine->iIndent = 0;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "(Line)", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOT STORED", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, "Nothing of this line was stored", QOR_UPL_STORE_REPLACE);
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The changes of data line %d could not be stored", iStoppedLine);
  QOR_UPL_store_itk_errors(iStatus, gszErrorText, __FILE__, __LINE__);
  QOR_UPL_write_line();
  QOR_UPL_repeat_unread_lines();
  std::snprintf(gszMsg, sizeof gszMsg,
                "\n** ERROR: The changes of data line %d could not be stored!  Stopping!\n\n",
                iStoppedLine);
  write_msg();
  QOR_UPL_logout_and_exit();
}

/* Every data line gets a result row or an error: a line of empty cells
** that the mode left without either asked for nothing it could do, which
** is its failure. */
static void account_for_line_without_row(void) {
  if (!QOR_UPL_line_unaccounted()) return;
  for (int i = 1; i <= iFieldCount && i < QOR_UPL_MAX_FIELDS; i++)
    if (gaszFields[i][0] != '\0') return;
  QOR_UPL_clear_line();
  gpolOutputLine->iIndent = 0;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "(Line)", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOTHING DONE", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_error("The line's cells are all empty: nothing was done!");
  QOR_UPL_write_line();
}

/* Hands a data line to process_line inside one store transaction: the
** line's saves reach the store together when it ends, so a run killed
** within a line leaves nothing of it half-made. Without the transaction
** (the store refused it) every save commits on its own; a store that is
** busy (another session holds its write lock) or damaged leaves the line
** undone, as an error of the line. A line whose changes cannot be
** committed stops the run: its outcome could not be reported truly. */
static void process_data_line(void) {
  bool bLineOpen = QOR_UPL_line_group_is_open();
  int iBatchStatus = QOR_UPL_batch_begin_line();
  if (!bLineOpen) {
    int iStatus = iBatchStatus != 0 ? iBatchStatus : VELMORA_begin_line();
    bLineOpen = iStatus == 0;
    if (iStatus == VM_store_busy || iStatus == VM_store_damaged) {
      QOR_UPL_clear_line();
      giLineRepeated = 0;
      QOR_UPL_store_itk_errors(iStatus, "The data line was not processed", __FILE__, __LINE__);
      if (iStatus == VM_store_damaged) stop_on_unstored_line(iStatus);
      QOR_UPL_batch_end_line(false);
      return;
    }
    if (!bLineOpen) {
      EMH_clear_last_error(iStatus); /* tolerated: not an error of the line */
      QOR_TRACE("%s\n", "No store transaction for this line: each save commits alone");
    }
  }
  int iErrorsBefore = giErrorCount;
  process_line();
  account_for_line_without_row();
  /* a failed line leaves no project and no empty folder it made behind */
  bool bLineFailed = giLineRepeated != 0 || giErrorCount > iErrorsBefore;
  QOR_UPL_project_end_line(bLineFailed);
  QOR_UPL_FL_end_line(bLineFailed);
  if (bLineOpen && keep_line_group_open()) {
    QOR_UPL_batch_end_line(true);
    return;
  }
  int iStatus = 0;
  if (bLineOpen && (iStatus = VELMORA_end_line()) != 0) stop_on_unstored_line(iStatus);
  QOR_UPL_batch_end_line(false);
}

/* Keeps the line as read for the repeat file, without its line end
** ("\n" or "\r\n"). */
static void keep_line_as_read(void) {
  size_t iLength = std::strlen(gszLine);
  if (iLength > 0 && gszLine[iLength - 1] == '\n') iLength--;
  if (iLength > 0 && gszLine[iLength - 1] == '\r') iLength--;
  std::memcpy(gszDataLineAsRead, gszLine, iLength);
  gszDataLineAsRead[iLength] = '\0';
}

/* Sorts the line in gszLine by its first character, once it is trimmed. */
void evaluate_line(void) {
  QOR_TRACE_ENTER("evaluate_line");
  keep_line_as_read();
  char *pszTrimmed = QOR_STR_trim(gszLine);
  std::memmove(gszLine, pszTrimmed, std::strlen(pszTrimmed) + 1);
  size_t iLength = std::strlen(gszLine);
  if (iLength > 0 && gszLine[iLength - 1] == '\r') gszLine[iLength - 1] = '\0';
  QOR_TRACE("      Line (%d):\t[%s]\n", giLineCount, gszLine);

  if (gszLine[0] == '\0' || gszLine[0] == '#' || gszLine[0] == '!' || giHeaderFound != 1)
    gszDataLineAsRead[0] = '\0'; /* no data line */
  if (gszLine[0] == '\0' || gszLine[0] == '#') {
    QOR_TRACE_LEAVE();
    return;
  }
  if (gszLine[0] == '!') {
    if (giHeaderFound == 0) {
      handle_header_line();
    } else {
      process_header();
    }
  } else if (giHeaderFound == 1) {
    *gpiLineErrorCount = 0;
    *gpiLineWarningCount = 0;
    giDataLineCount++;
    process_data_line();
    QOR_UPL_write_line_errors();
    gszDataLineAsRead[0] = '\0';
  } else if (giLineCount > QOR_UPL_MAX_LINES_BEFORE_HEADER) {
    QOR_TRACE_LEAVE("evaluate_line(No header)");
    stop_without_header();
  } else {
    QOR_TRACE("Check if line is a cfg option...");
    QOR_UPL_set_cfg_option(gszLine, 0);
  }
  QOR_TRACE_LEAVE();
}

/* The rest of a data line after its last column's cell (pszRest): a
** cell there that holds a value belongs to no column, so no step would
** read it; the line is refused whole with its row and error, and repeated.
** Empty cells there (separators the line ends with) hold nothing and are
** let through, as files write them. Gives 1 when the line was refused. */
static int refuse_cells_beyond_header(const char *pszRest) {
  char szNoValue[4] = {gszFieldSeparator[0], ' ', '\t', '\0'};
  size_t iSkipped = std::strspn(pszRest, szNoValue);
  if (pszRest[iSkipped] == '\0') return 0;
  const char *pszValue = pszRest + iSkipped;
  size_t iValueLength = std::strcspn(pszValue, gszFieldSeparator);
  QOR_UPL_clear_line();
  gpolOutputLine->iIndent = 0;
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, "(Line)", QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "NOTHING DONE", QOR_UPL_STORE_REPLACE);
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The line has more cells than the header's %d columns ('%.*s' is in none of "
                "them): nothing of the line was done!",
                iFieldCount, (int)(iValueLength < 64 ? iValueLength : 64), pszValue);
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_write_line();
  return 1;
}

/* Splits the data line into gaszFields, writes the validation listing and
** hands the line to the mode. gszLine keeps the whole line: the error store
** copies it from there into the repeat file. */
void process_line(void) {
  QOR_TRACE_ENTER("process_line");
  static char szLineCopy[QOR_UPL_LINE_SIZE];
  /* the line and its end only: the fields are split up to the end */
  size_t iLength = strnlen(gszLine, sizeof szLineCopy - 1);
  std::memcpy(szLineCopy, gszLine, iLength);
  szLineCopy[iLength] = '\0';
  gaszFields[0][0] = '\0';
  QOR_TRACE("        Line to process: [%s]\n", gszLine);
  QOR_UPL_clear_line();

  char *pszCursor = szLineCopy;
  for (int i = 1; i <= iFieldCount && i < QOR_UPL_MAX_FIELDS; i++) {
    char *pszValue = QOR_STR_next_token(&pszCursor, gszFieldSeparator);
    QOR_UPL_replace_newline_token(pszValue, gpszNewlineTok);
    qor_copy_text(gaszFields[i], sizeof gaszFields[i], pszValue);
    QOR_TRACE("        Array location: [%d] \tValue: [%s]\n", i, gaszFields[i]);
  }

  if (giDataValidation > 0) {
    QOR_UPL_write_validation_report();
    if (giDataValidationImport == 0) {
      if (giDataLineCount == 1) {
        std::snprintf(gszMsg, sizeof gszMsg, "%s",
                      "\nVALIDATION: Validating field values without import!\n\n");
        write_msg();
      }
      QOR_TRACE_LEAVE("process_line(Validation only)");
      return;
    }
    if (giDataLineCount == 1) {
      std::snprintf(gszMsg, sizeof gszMsg,
                    "\nVALIDATION: Validating field values with import of %d lines!\n\n",
                    giDataValidationLineCount);
      write_msg();
      if (gpszDataValidationImportFolder != nullptr && *gpszDataValidationImportFolder != '\0') {
        std::snprintf(gszMsg, sizeof gszMsg, "VALIDATION: Validation folder = '%s'\n\n",
                      gpszDataValidationImportFolder);
        write_msg();
        gpszFolderName = gpszDataValidationImportFolder;
        giFolderName = 1;
      }
    }
  }

  giLineRepeated = 0;
  gpszLineFolderName = nullptr;
  if (refuse_cells_beyond_header(pszCursor) != 0) {
    QOR_TRACE_LEAVE("process_line(More cells than columns)");
    return;
  }
  if (gfnCreate != nullptr) {
    gfnCreate();
  } else if (giBomLikeMode == 1) {
    /* only the parent_child format has a line driver */
    if (giBomFormat == 0) create_bom_parent_child();
    QOR_UPL_get_or_set_site(NULLTAG, 0);
  } else {
    gpolOutputLine->iIndent = 0;
    create_item_no_bom();
  }
  /* a line held for a workflow process still to be made that failed after
  ** its item step, in whichever mode, waits for the process no more: it is
  ** in the repeat file already, and its objects are not the process's */
  if (giLineRepeated) QOR_UPL_WF_release_failed_line();
  QOR_UPL_WF_end_line();
  QOR_TRACE_LEAVE();
}

/* The entry: start-up, the main loop, the totals and the logout. */
int ITK_user_main(int argc, char **argv) {
  (void)argc;
  (void)argv;
  gclkProgramStartClock = clock_ms();
  qor_data_upload_init();
  check_args();
  login();
  std::printf("Logged in.\n");
  QOR_UPL_set_mode();
  QOR_TRACE("Mode = [%s]\n", gpszMode != nullptr ? gpszMode : "");
  qor_data_upload();

  if (giErrorCount == 0 && giWarningCount == 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s", "\nFinished Successfully.\n");
    write_msg();
  } else {
    std::snprintf(gszMsg, sizeof gszMsg, "\nFinished with [%d] error(s)!\n", giErrorCount);
    write_msg();
    std::snprintf(gszMsg, sizeof gszMsg, "Finished with [%d] warnings(s)!\n", giWarningCount);
    write_msg();
  }
  QOR_UPL_close_output_files();
  QOR_UPL_logout();
  /* A file that lost writes fails the run even when every line succeeded. */
  return giWriteFailed != 0 ? 1 : 0;
}
