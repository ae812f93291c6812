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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <ctime>
#include <iterator>
#include <vector>

#include "folders/upload_folders_engine.h"
#include "forms/upload_forms_engine.h"
#include "items/upload_items_engine.h"
#include "mfg/upload_mfg_engine.h"
#include "projects/upload_projects_engine.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_args.h"
#include "qor_upl_batch.h"
#include "qor_upl_bypass.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_field_props.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_header_reader.h"
#include "qor_upl_line_reader.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_calls.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_paths.h"
#include "qor_upl_result_files.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_setup.h"
#include "qor_upl_status_functions.h"
#include "qor_upl_status_words.h"
#include "qor_upl_summary.h"
#include "relations/upload_relations_engine.h"
#include "upload_boms.h"
#include "upload_items.h"
#include "upload_kivra.h"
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

/* Columns that the header takes in every mode, with the modes that read
** them: in any other mode the column's values would be ignored without a
** word. Some are read by no mode at all: the levels of a BOM (only the
** parent_child format is loaded) and the old variant option columns,
** whose work the LVarOpt and MVarOpt columns do. */
typedef struct mode_read_column_s {
  const char *pszName;
  int *piPosition;
  const char *apszModes[2]; /* the modes that read it; null ends the list */
  const char *pszWhy;       /* why no other mode does; null: none said */
} mode_read_column_t;

static const char kReadByNoMode[] = "no mode reads it";

static const mode_read_column_t saModeReadColumns[] = {
    {"FolderContents", &folder_pos.FolderContents, {"WORKFLOW", nullptr}, nullptr},
    {"Level", &fld_pos.Level, {nullptr}, kReadByNoMode},
    {"VariantOption", &fld_pos.VariantOption, {nullptr}, kReadByNoMode},
    {"OptionDesc", &fld_pos.OptionDesc, {nullptr}, kReadByNoMode},
    {"OptionValues", &fld_pos.OptionValues, {nullptr}, kReadByNoMode},
};

/* Columns that one mode alone leaves unread though others read them: the
** release status, its date and its effectivities name a release, and no
** step of the manufacturing mode releases an object (its contexts take
** their own status columns); the project and workflow columns go to the
** item step, which no manufacturing line runs. */
typedef struct mode_unread_column_s {
  const char *pszName;
  int *piPosition;
  const char *pszMode;
  const char *pszWhy;
} mode_unread_column_t;

static const char kNoReleaseInMfg[] =
    "no object of the mode is released by it: a context takes its CCStatus or SCStatus column";

static const char kNoItemStepInMfg[] =
    "no line of the mode runs the item step, which alone assigns a project or starts a workflow "
    "process";

static const mode_unread_column_t saModeUnreadColumns[] = {
    {"Status", &fld_pos.Status, "MFG", kNoReleaseInMfg},
    {"ReleaseDate", &fld_pos.ReleaseDate, "MFG", kNoReleaseInMfg},
    {"EffStartDate", &fld_pos.EffStartDate, "MFG", kNoReleaseInMfg},
    {"EffEndDate", &fld_pos.EffEndDate, "MFG", kNoReleaseInMfg},
    {"UnitStart", &fld_pos.UnitStart, "MFG", kNoReleaseInMfg},
    {"UnitEnd", &fld_pos.UnitEnd, "MFG", kNoReleaseInMfg},
    {"EffID", &fld_pos.EffID, "MFG", kNoReleaseInMfg},
    {"EffEndItem", &fld_pos.EffEndItem, "MFG", kNoReleaseInMfg},
    {"ProjID", &project_pos.ProjID, "MFG", kNoItemStepInMfg},
    {"ProjName", &project_pos.ProjName, "MFG", kNoItemStepInMfg},
    {"ProjDesc", &project_pos.ProjDesc, "MFG", kNoItemStepInMfg},
    {"ProjMemberUser", &project_pos.ProjMemberUser, "MFG", kNoItemStepInMfg},
    {"ProjMemberGroup", &project_pos.ProjMemberGroup, "MFG", kNoItemStepInMfg},
    {"ProjMemberRole", &project_pos.ProjMemberRole, "MFG", kNoItemStepInMfg},
    {"ProjAdminUser", &project_pos.ProjectAdminUser, "MFG", kNoItemStepInMfg},
    {"ProjPrivUser", &project_pos.ProjPrivUser, "MFG", kNoItemStepInMfg},
    {"WFProcessName", &wf_pos.WFProcessName, "MFG", kNoItemStepInMfg},
    {"WFProcessDesc", &wf_pos.WFProcessDesc, "MFG", kNoItemStepInMfg},
    {"WFProcessTpl", &wf_pos.WFProcessTpl, "MFG", kNoItemStepInMfg},
    {"WFProcessOwner", &wf_pos.WFProcessOwner, "MFG", kNoItemStepInMfg},
    {"WFProcessGroup", &wf_pos.WFProcessGroup, "MFG", kNoItemStepInMfg},
    {"WFAttachType", &wf_pos.WFAttachType, "MFG", kNoItemStepInMfg},
    {"WFAttachObject", &wf_pos.WFAttachObject, "MFG", kNoItemStepInMfg},
    {"WFInitiate", &wf_pos.WFInitiate, "MFG", kNoItemStepInMfg},
};

/* Stops the run at the header when it has a column that the run's mode
** does not read, naming the column and the mode. */
static void stop_at_column_not_read(void) {
  const char *pszMode = gpszMode != nullptr ? gpszMode : "ITEMS";
  for (const mode_unread_column_t &column : saModeUnreadColumns)
    if (*column.piPosition != 0 && std::strcmp(column.pszMode, pszMode) == 0)
      QOR_UPL_stop_at_unused_column(column.pszName, *column.piPosition, pszMode, column.pszWhy);
  for (const mode_read_column_t &column : saModeReadColumns) {
    if (*column.piPosition == 0) continue;
    bool bRead = false;
    for (const char *pszReader : column.apszModes)
      bRead = bRead || (pszReader != nullptr && std::strcmp(pszReader, pszMode) == 0);
    if (bRead) continue;
    QOR_UPL_stop_at_unused_column(column.pszName, *column.piPosition, pszMode, column.pszWhy);
  }
}

/* The effectivity columns that name rather than range: the older
** effectivity form keeps a range in four attributes of the status itself
** and has no place for an id or an end item. The BOM modes read EffID as
** an occurrence's effectivity as well (bOccurrence), which keeps its id in
** either form; an end item only a status takes. */
static const struct {
  const char *pszName;
  int *piPosition;
  bool bOccurrence;
} saEffectivityNameColumns[] = {
    {"EffID", &fld_pos.EffID, true},
    {"EffEndItem", &fld_pos.EffEndItem, false},
};

/* A run that writes its statuses in the older effectivity form would drop
** every EffID and EffEndItem value its statuses take, and the form is
** known before the first line: the header stops the run at the first such
** column. In the BOM modes, whose only status is a line's change's, an
** EffID goes on to the occurrence, and an EffEndItem stops the run. */
static void stop_at_effectivity_names_of_older_form(void) {
  if (QOR_STATUS_writes_v7_effectivity()) return;
  int iFirst = 0;
  const char *pszName = nullptr;
  for (const auto &column : saEffectivityNameColumns)
    if (*column.piPosition > 0 && !(giBomLikeMode == 1 && column.bOccurrence) &&
        (iFirst == 0 || *column.piPosition < iFirst)) {
      iFirst = *column.piPosition;
      pszName = column.pszName;
    }
  if (iFirst == 0) return;
  QOR_UPL_stop_at_unused_column(pszName, iFirst, gpszMode != nullptr ? gpszMode : "ITEMS",
                                "statuses are saved in the older effectivity form, which has "
                                "no place for an effectivity id or end item");
}

/* What the reader of a column makes of its modifiers. */
enum modifier_reading_e {
  MODIFIERS_NONE,         /* the value is taken as written */
  MODIFIERS_ALL,          /* a property writer applies every one */
  MODIFIERS_ON_CLASS,     /* only the ON_CLASS class is taken (its own check weighs it) */
  MODIFIERS_POM_ATTRIBUTE /* the POM mode writes the value as written, and takes CLASS and
                             REPLACE */
};

/* The plain columns whose readers are known, in the mode that reads them
** so (null: every mode that reads the column); the first row of a column
** decides. The name and description columns go through a property writer,
** which applies every modifier (upper or lower case, a value file, a list,
** a date, the objects a value names ...), except where the forms mode
** takes the Name column as the form's name, which finds and makes the form
** by the cell as written. The relations mode's RelationName column takes
** only its ON_CLASS class. Every other plain column is read as written. */
typedef struct modifier_reader_s {
  int *piPosition;
  const char *pszMode;
  int iReading;
} modifier_reader_t;

static const modifier_reader_t saModifierReaders[] = {
    {&form_pos.FormName, nullptr, MODIFIERS_NONE},
    {&item_pos.Name, nullptr, MODIFIERS_ALL},
    {&item_pos.Desc, nullptr, MODIFIERS_ALL},
    {&rev_pos.Name, nullptr, MODIFIERS_ALL},
    {&rev_pos.Desc, nullptr, MODIFIERS_ALL},
    {&form_pos.FormDesc, nullptr, MODIFIERS_ALL},
    {&mfg_pos.SCDesc, "MFG", MODIFIERS_ALL},
    {&mfg_pos.CCDesc, "MFG", MODIFIERS_ALL},
    {&wf_pos.WFProcessName, "WORKFLOW", MODIFIERS_ALL},
    {&wf_pos.WFProcessDesc, "WORKFLOW", MODIFIERS_ALL},
    {&rel_pos.RelationName, "RELATIONS", MODIFIERS_ON_CLASS},
};

typedef int QOR_UPL_field_props_t::*modifier_flag_t;

/* The modifiers a property writer applies to a value; the POM mode's
** attributes take CLASS (the nested object's class) and REPLACE instead. */
static const modifier_flag_t saWriterModifiers[] = {
    &QOR_UPL_field_props_t::iFileField,        &QOR_UPL_field_props_t::iDateField,
    &QOR_UPL_field_props_t::iArrayField,       &QOR_UPL_field_props_t::iUpperField,
    &QOR_UPL_field_props_t::iLowerField,       &QOR_UPL_field_props_t::iTagField,
    &QOR_UPL_field_props_t::iByValField,       &QOR_UPL_field_props_t::iParentField,
    &QOR_UPL_field_props_t::iUserField,        &QOR_UPL_field_props_t::iGroupField,
    &QOR_UPL_field_props_t::iGroupMemberField, &QOR_UPL_field_props_t::iParticipantField,
    &QOR_UPL_field_props_t::iPomField,         &QOR_UPL_field_props_t::iPropField,
    &QOR_UPL_field_props_t::iLangField,        &QOR_UPL_field_props_t::iFindField,
    &QOR_UPL_field_props_t::iOnClassField,     &QOR_UPL_field_props_t::iResourcePoolField,
};
static const modifier_flag_t saPomAttributeModifiers[] = {&QOR_UPL_field_props_t::iClassField,
                                                          &QOR_UPL_field_props_t::iReplaceField};
static const modifier_flag_t saOnClassModifiers[] = {&QOR_UPL_field_props_t::iOnClassField};

/* The value modifiers each reading takes. */
static const struct {
  int iReading;
  const modifier_flag_t *paTaken;
  int iTaken;
} saReadingModifiers[] = {
    {MODIFIERS_NONE, nullptr, 0},
    {MODIFIERS_ALL, saWriterModifiers, (int)std::size(saWriterModifiers)},
    {MODIFIERS_ON_CLASS, saOnClassModifiers, (int)std::size(saOnClassModifiers)},
    {MODIFIERS_POM_ATTRIBUTE, saPomAttributeModifiers, (int)std::size(saPomAttributeModifiers)},
};

/* How the mode's reader of the plain column at the position takes
** modifiers. */
static int modifier_reading(int iPosition, const char *pszMode) {
  for (const modifier_reader_t &reader : saModifierReaders)
    if (*reader.piPosition == iPosition &&
        (reader.pszMode == nullptr || std::strcmp(reader.pszMode, pszMode) == 0))
      return reader.iReading;
  return MODIFIERS_NONE;
}

/* How the mode's reader of the colon column at the position takes
** modifiers. The general colon columns and the master-form attributes go
** through the property writer, but the POM mode writes the attributes of
** its classes itself, as written, and hands only a .PROP column to the
** writer. An occurrence note and a classification attribute are taken as
** written. */
static int colon_modifier_reading(int iPosition, const char *pszMode) {
  const QOR_UPL_field_data_t &field = gfdFieldData[iPosition];
  for (int i = 0; i < giOccNotesAttCount && i < QOR_UPL_MAX_OCC_NOTES; i++)
    if (gaOccNotesAtt[i].pos == iPosition) return MODIFIERS_NONE;
  for (int i = 0; i < giKivraAttrCount && gpiKivraAttrPositions != nullptr; i++)
    if (gpiKivraAttrPositions[i] == iPosition) return MODIFIERS_NONE;
  if (field.patColonField != nullptr && std::strcmp(pszMode, "POM") == 0 &&
      (field.pfpFieldProps == nullptr || field.pfpFieldProps->iPropField != 1))
    return MODIFIERS_POM_ATTRIBUTE;
  return MODIFIERS_ALL;
}

/* The modifiers that pick a column out for a step rather than shape its
** value, each with whether a step of the run takes it on the column, and
** why none does. KEY always is: without CHILD the column is a key of the
** line's item (and with PARENT of a parent too), and a key goes into a
** create input only. CHILD makes a key a child's, which only the BOM modes
** and the relations mode look up; MAND puts a colon column into a create
** input, which no plain column goes into (KEY brings it); BOM_OCC_KEY
** matches a line to an occurrence. APPEND and BOM_OCC_NEW no step reads,
** and CLASS and REPLACE only the POM mode's attributes. */
typedef struct picking_modifier_s {
  const char *pszName;
  modifier_flag_t piFlag;
  bool (*pfnTaken)(const QOR_UPL_field_data_t *pField, const char *pszMode);
  const char *pszWhyNot;
} picking_modifier_t;

static bool key_taken(const QOR_UPL_field_data_t *, const char *) { return true; }
static bool parent_key_taken(const QOR_UPL_field_data_t *pField, const char *) {
  return pField->pfpFieldProps->iKeyField == 1;
}
static bool child_key_taken(const QOR_UPL_field_data_t *pField, const char *pszMode) {
  return pField->pfpFieldProps->iKeyField == 1 &&
         (giBomLikeMode == 1 || std::strcmp(pszMode, "RELATIONS") == 0);
}
static bool create_input_taken(const QOR_UPL_field_data_t *pField, const char *) {
  return pField->pfpFieldProps->iKeyField == 1 || pField->patColonField != nullptr;
}
static bool occurrence_key_taken(const QOR_UPL_field_data_t *, const char *) {
  return qor_upl_bom_run_reads_occurrence_keys();
}
static bool never_taken(const QOR_UPL_field_data_t *, const char *) { return false; }

static const picking_modifier_t saPickingModifiers[] = {
    {"KEY", &QOR_UPL_field_props_t::iKeyField, key_taken, nullptr},
    {"PARENT", &QOR_UPL_field_props_t::iParentField, parent_key_taken, nullptr},
    {"CHILD", &QOR_UPL_field_props_t::iChildField, child_key_taken,
     "only a KEY column of a child takes it, in the BOM and relations modes"},
    {"MAND", &QOR_UPL_field_props_t::iIsMandatory, create_input_taken,
     "only a colon column goes into the create input of a new object"},
    {"BOM_OCC_KEY", &QOR_UPL_field_props_t::iBomOccKeyField, occurrence_key_taken,
     "no step of the run matches a line to an occurrence: only a BOM mode's run with UPDATE "
     "BOMS and UPDATE OCCURRENCES or UPDATE ALL OCCURRENCES does"},
    {"APPEND", &QOR_UPL_field_props_t::iAppendField, never_taken, "no step reads it"},
    {"BOM_OCC_NEW", &QOR_UPL_field_props_t::iBomOccNewField, never_taken, "no step reads it"},
    {"CLASS", &QOR_UPL_field_props_t::iClassField, never_taken,
     "only an attribute column of the POM mode takes it"},
    {"REPLACE", &QOR_UPL_field_props_t::iReplaceField, never_taken,
     "only an attribute column of the POM mode takes it"},
};

/* A modifier that no step of the run applies to the column would be
** ignored on every line (ChildID.UPPER finds the child by the cell as
** written, ON:note.UPPER writes the note as written, SeqNo.BOM_OCC_KEY
** matches nothing in a run that matches no occurrence): the header stops
** the run at the first such column, naming the modifier, the column, the
** mode and why. */
static void stop_at_modifiers_not_applied(void) {
  const char *pszMode = gpszMode != nullptr ? gpszMode : "ITEMS";
  for (int iPosition = 1; iPosition <= iFieldCount && iPosition < QOR_UPL_MAX_FIELDS; iPosition++) {
    const QOR_UPL_field_data_t &field = gfdFieldData[iPosition];
    if (field.iIgnored != 0 || field.pfpFieldProps == nullptr) continue;
    const bool bColon =
        field.patColonField != nullptr || std::strchr(gaszFieldNames[iPosition], ':') != nullptr;
    const int iReading = bColon ? colon_modifier_reading(iPosition, pszMode)
                                : modifier_reading(iPosition, pszMode);
    std::vector<modifier_flag_t> vTaken;
    for (const auto &reading : saReadingModifiers)
      if (reading.iReading == iReading)
        vTaken.assign(reading.paTaken, reading.paTaken + reading.iTaken);
    /* the POM that ON_CLASS brings goes with it */
    if (field.pfpFieldProps->iOnClassField == 1) vTaken.push_back(&QOR_UPL_field_props_t::iPomField);
    for (const picking_modifier_t &picking : saPickingModifiers)
      if (picking.pfnTaken(&field, pszMode)) vTaken.push_back(picking.piFlag);
    const char *pszModifier =
        QOR_UPL_first_modifier_not_taken(field.pfpFieldProps, vTaken.data(), (int)vTaken.size());
    if (pszModifier == nullptr) continue;
    const char *pszWhy = "the column's value is taken as written";
    for (const picking_modifier_t &picking : saPickingModifiers)
      if (std::strcmp(picking.pszName, pszModifier) == 0 && picking.pszWhyNot != nullptr)
        pszWhy = picking.pszWhyNot;
    std::snprintf(gszMsg, sizeof gszMsg,
                  "\n** ERROR: The modifier %s of the column '%.200s' at position %d is not "
                  "applied in the %.64s mode: %.300s, so the modifier would be ignored.  "
                  "Exiting! **\n\n",
                  pszModifier, gaszFieldNames[iPosition], iPosition, pszMode, pszWhy);
    write_msg();
    QOR_UPL_logout_and_exit();
  }
}

/* The CheckOutID and CheckOutReason cells go only into the check-out of an
** object, which only CREATE CICO makes: without it their values would be
** ignored on every line, so the header stops the run at the first. */
static void stop_at_check_out_columns_of_no_check_out(void) {
  if (giCreateCICO != 0) return;
  int iFirst = 0;
  for (int iColumn : {fld_pos.CheckOutID, fld_pos.CheckOutReason})
    if (iColumn > 0 && (iFirst == 0 || iColumn < iFirst)) iFirst = iColumn;
  if (iFirst == 0) return;
  QOR_UPL_stop_at_unused_column(gaszFieldNames[iFirst], iFirst,
                                gpszMode != nullptr ? gpszMode : "ITEMS",
                                "CREATE CICO is OFF: no object of the run is checked out");
}

/* The AutoItemIDMapping cell goes only into the new-item-ids log, beside
** an item id the run generates, which only AUTO GENERATE ITEM ID does:
** without it the values would be ignored on every line, so the header
** stops the run at the column. */
static void stop_at_id_mapping_of_no_generation(void) {
  if (giAutoGenerateItemId != 0 || fld_pos.AutoItemIDMapping <= 0) return;
  QOR_UPL_stop_at_unused_column(
      "AutoItemIDMapping", fld_pos.AutoItemIDMapping, gpszMode != nullptr ? gpszMode : "ITEMS",
      "AUTO GENERATE ITEM ID is OFF: no item id of the run is generated");
}

/* Stops the run at the header when the data file sets SEARCH FOR ITEMS BY
** in a mode whose lines do not search their items: only the items mode (no
** module's line driver, no BOM's) and the datasets mode do; any other finds
** the item its ItemID cell names, and would do the line's work on another
** item than the one the search would find. A value from the configuration
** file is left without effect there, as other options of other modes are:
** one configuration file may serve the runs of every mode. */
static void stop_at_item_search_not_read(void) {
  const char *pszMode = gpszMode != nullptr ? gpszMode : "ITEMS";
  if (qor_is_empty(gpszSearchForItemsBy)) return;
  if (!QOR_UPL_cfg_option_set_by_data_file("SEARCH FOR ITEMS BY")) return;
  if ((gfnCreate == nullptr && giBomLikeMode != 1) || std::strcmp(pszMode, "DATASETS") == 0)
    return;
  std::snprintf(gszMsg, sizeof gszMsg,
                "\n** ERROR: The option 'SEARCH FOR ITEMS BY = %.200s' is not used in the %.64s "
                "mode: its lines find their items by ItemID, not by that search.  Exiting! **\n\n",
                gpszSearchForItemsBy, pszMode);
  write_msg();
  QOR_UPL_logout_and_exit();
}

/* A line's folder is its Folder cell, and only without a Folder column its
** FolderPath cell: a FolderPath column beside a Folder column would be
** ignored on every line, so the header stops the run at it. */
static void stop_at_folder_path_beside_folder(void) {
  if (fld_pos.Folder == 0 || folder_pos.FolderPath == 0) return;
  QOR_UPL_stop_at_unused_column("FolderPath", folder_pos.FolderPath,
                                gpszMode != nullptr ? gpszMode : "ITEMS",
                                "the Folder column names the line's folder");
}

/* Whether any line of the run may name a folder to file into: its Folder
** (else FolderPath) cell, FOLDER NAME, TOP FOLDER, or the folder that a
** validation import makes the run's FOLDER NAME at its first line. */
static bool run_may_name_a_folder(void) {
  return fld_pos.Folder > 0 || folder_pos.FolderPath > 0 || giFolderName == 1 ||
         !qor_is_empty(gpszTopFolder) ||
         (giDataValidation > 0 && !qor_is_empty(gpszDataValidationImportFolder));
}

/* The FolderType and FolderDesc columns shape only the folder a line files
** into (the workflow mode's contents folder is looked up by its type as
** well): when no line can name a folder, their values would be ignored on
** every line, so the header stops the run at the first, naming them all. */
static void stop_at_folder_values_of_no_folder(void) {
  if (run_may_name_a_folder()) return;
  const char *pszMode = gpszMode != nullptr ? gpszMode : "ITEMS";
  const bool bContentsType =
      std::strcmp(pszMode, "WORKFLOW") == 0 && folder_pos.FolderContents > 0;
  std::vector<int> viIgnored;
  for (int iPosition : {bContentsType ? 0 : folder_pos.FolderType, folder_pos.FolderDesc})
    if (iPosition > 0) viIgnored.push_back(iPosition);
  if (viIgnored.empty()) return;
  const int iFirst = *std::min_element(viIgnored.begin(), viIgnored.end());
  const std::string sWhy = "no line names a folder to file into: the header has no Folder or "
                           "FolderPath column and neither FOLDER NAME nor TOP FOLDER is set, so "
                           "the values of " +
                           QOR_UPL_held_column_names(std::move(viIgnored)) +
                           " are never taken";
  QOR_UPL_stop_at_unused_column(gaszFieldNames[iFirst], iFirst, pszMode, sWhy.c_str());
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
  if (gfnCheckFields != nullptr) {
    gfnCheckFields();
  } else if (item_pos.ID == 0) {
    std::printf("\nThe input file must include an 'ItemID' field !\n\n");
    QOR_TRACE_LEAVE("handle_header_line(No ItemID)");
    QOR_UPL_logout_and_exit();
  }
  /* the objects of the items and BOM modes take colon columns by code,
  ** class or type */
  if (gfnCheckFields == nullptr)
    QOR_UPL_stop_at_colon_codes_of_nothing(gpszMode != nullptr ? gpszMode : "ITEMS", nullptr);
  if (giBomLikeMode == 1 && (gpszMode == nullptr || std::strcmp(gpszMode, "MFG") != 0) &&
      fld_pos.ChildID == 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s",
                  "\nThe input file must include a 'ChildID' field for PARENT_CHILD mode!\n\n");
    write_msg();
    QOR_TRACE_LEAVE("handle_header_line(No ChildID)");
    QOR_UPL_logout_and_exit();
  }
  stop_at_column_not_read();
  stop_at_effectivity_names_of_older_form();
  stop_at_modifiers_not_applied();
  stop_at_check_out_columns_of_no_check_out();
  stop_at_id_mapping_of_no_generation();
  QOR_UPL_ITEMS_stop_at_dependants_without_key(gpszMode != nullptr ? gpszMode : "ITEMS");
  qor_upl_bom_stop_at_update_columns_of_add_run();
  stop_at_folder_path_beside_folder();
  stop_at_folder_values_of_no_folder();
  stop_at_item_search_not_read();
  /* the items mode's lines (no module's, no BOM's) may search their items */
  if (gfnCreate == nullptr && giBomLikeMode != 1)
    QOR_UPL_ITEMS_stop_at_columns_search_skips(gpszMode != nullptr ? gpszMode : "ITEMS");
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
