/*
** The run's set-up when the data file's header line is met.
*/
#include "qor_upl_setup.h"

#include <cstdio>

#include "bom/upload_boms_engine.h"
#include "qor_trace.h"
#include "qor_upl_args.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_calls.h"
#include "qor_upl_options.h"
#include "qor_upl_prefs.h"
#include "qor_upl_result_files.h"
#include "qor_upl_status_functions.h"

/* The order matters: preferences fill only what the configuration left
** empty, the late arguments override both, the defaults fill the rest, and
** the report mode switches every create and update off after all of them.
** The report then shows the settings with which the data lines start. */
void QOR_UPL_setup(void) {
  // The trace calls are paired by hand: a return added between this line and QOR_TRACE_LEAVE would
  // skip the leave call, so any new early way out has to make it too.
  QOR_TRACE_ENTER("QOR_UPL_setup");
  read_preferences();
  QOR_UPL_check_optional_args();
  QOR_UPL_set_defaults();
  get_view_type();
  QOR_UPL_open_extra_output_files();
  QOR_UPL_report_mode_setup();
  // More than output: the item section also hands gpszReleaseRelations to
  // QOR_STATUS_revision_relations. Leaving the report out, or moving it before the steps that
  // settle the relation list, would change what the un-release of revisions is given.
  QOR_UPL_write_settings_report();
  // Runs after the report mode step, so any create or update switch read here is as that step left
  // it.
  QOR_UPL_modules_record_settings();
  // This blank line goes to standard output, while the report's own closing blank line goes to
  // gfpLog.
  std::printf("\n");
  QOR_TRACE_LEAVE();
}

/* ---- the rows of the configuration report ---- */

/* A setting with its text; an unset or empty text shows the label alone. */
static void report_text(const char *pszLabel, const char *pszValue) {
  // Each of the four row helpers ends in this call with an empty first argument; they differ only
  // in what they pass as label and value.
  QOR_UPL_write_cfg_option("", pszLabel, pszValue);
}

/* An on/off setting: ON when it is not 0. */
static void report_flag(const char *pszLabel, int iValue) {
  // Any value but 0 reads as ON, so 2 and -1 do as well. A setting with a third state therefore
  // needs a branch of its own, as UPDATE LATEST REV and BOM UPDATE ADD OCCURRENCES have for 2.
  QOR_UPL_write_cfg_option("", pszLabel, iValue != 0 ? "ON" : "OFF");
}

/* A line of its own, such as the "New in ..." lines. */
static void report_label(const char *pszLabel) { QOR_UPL_write_cfg_option("", pszLabel, ""); }

/* A continuation line: the text in brackets under the values. */
static void report_continuation(const char *pszText) { QOR_UPL_write_cfg_option("", "", pszText); }

/* A heading of the report, into the log. */
static void report_heading(const char *pszHeading) {
  // write_log_msg takes no argument, so the heading has to be in the shared buffer gszMsg first,
  // and whatever stood there is lost. Copying through "%s" keeps a percent sign in a heading from
  // being read as a format, and the size cuts an overlong heading instead of overrunning the
  // buffer.
  std::snprintf(gszMsg, sizeof gszMsg, "%s", pszHeading);
  write_log_msg();
}

// Reads the globals as they stand at the call and assigns none of them. Texts go through
// report_text and numbers through report_flag, except the line count, which is a number shown as
// digits.
static void report_general_settings(void) {
  report_text("Program Mode   (-m=)", gpszMode);
  report_text("Config File    (-cfg=)", gpszConfigFile);
  report_text("Input File     (-i=)", gpszInputFile);
  report_text("Output File    (-o=)", gpszOutputFile);
  report_text("Repeat File    (-r=)", gpszRepeatFile);
  report_text("Report File    (-report_file=)", gpszReportFile);
  report_text("Auto Login     (-noautologin)", gpszNoAutoLogin);
  report_flag("Verbose Output (-v)", giVerboseOutput);

  report_text("LOG FILE FORMATS (CSV[,DELIM])", gpszLogFileFormats);
  // The setting is kept as a text, not as a number, so it is passed on as stored: a word other
  // than the two in the label is not turned into ON or OFF here.
  report_text("SET BYPASS (ON|OFF)", gpszSetBypass);

  report_text("ITEM TYPE", gpszItemType);
  report_text("DEFAULT REV", gpszDefaultRev);
  report_text("FOLDER NAME", gpszFolderName);
  report_flag("GLOBAL FOLDER SEARCH", giGlobalFolderSearch);
  report_text("DEFAULT OWNER", gpszDefaultOwner);
  report_text("DEFAULT GROUP", gpszDefaultGroup);
  report_flag("SET OWNER BY PARENT", giSetOwnerByParent);
  report_text("DATE FORMAT", gpszDateInFormat);
  report_text("NEWLINE TOK", gpszNewlineTok);
  report_text("WILDCARD CHAR MULTI", gpszWildCardCharMulti);
  report_text("WILDCARD CHAR SINGLE", gpszWildCardCharSingle);
  report_flag("UPDATE MODIFY DATES", giUpdateModifyDates);
  report_text("DEFAULT OWNING SITE", gpszDefaultOwningSite);
  report_flag("UPDATE REMOTE OBJECTS", giUpdateRemoteObjects);
  report_flag("TRUNCATE NAMES", giTruncateNames);
  report_flag("CREATE CICO", giCreateCICO);

  report_text("UPDATE CICO (CHECK IN|CHECK OUT|CANCEL CHECK OUT|OFF)", gpszUpdateCICO);
  report_text("CICO OBJECTS FILTER", gpszCICOObjectsFilter);
  report_text("CHECK OUT REASON", gpszCheckOutReason);
  report_text("MULTI VALUE SEPARATOR STRING", gpszMultiValueSeparatorString);
  report_text("VALUE FILES ROOT DIR", gpszValueFilesRootDir);

  // The version lines are fixed headings for the rows that follow them. They test nothing, so the
  // rows below are written whatever version is running.
  report_label("New in 8.0.1...");
  report_flag("CHECK PROP LENGTHS", giCheckPropLengths);

  // report_text takes only text, so the count is formatted first. The longest 32-bit value,
  // -2147483648, needs 11 characters and the closing null, which fits in the 16.
  char szLineCount[16];
  std::snprintf(szLineCount, sizeof szLineCount, "%d", giDataValidationLineCount);
  report_label("New in 8.1.0... (VALIDATION)");
  report_flag("DATA VALIDATION", giDataValidation);
  report_flag("DATA VALIDATION IMPORT", giDataValidationImport); /* never set (-1) counts as on */
  report_text("DATA VALIDATION IMPORT FOLDER", gpszDataValidationImportFolder);
  report_text("DATA VALIDATION LINE COUNT", szLineCount);
  report_text("Field validation report file", gpszValidationFile);

  report_label("New in 8.2.0...");
  report_text("GROUP MEMBER MAIN SEPARATOR", gpszGroupMemberMainSeparator);
  report_text("GROUP MEMBER MULTI VALUE SEPARATOR", gpszGroupMemberMultiValueSeparator);

  report_label("New in 8.2.0...");
  report_flag("BYPASS LOGOUT", giBypassLogout);

  report_label("New in 9.2.0...");
  report_text("SET COLON PROPS WITH POM", gpszSetColonPropsWithPom);

  report_label("New in 10.0.1...");
  report_text("VX DATE FORMAT", gpszVxDateFormat);

  report_label("New in 10.5.0...");
  report_text("DEFAULT LANGUAGE", gpszDefaultLanguage);
  report_text("DEFAULT LANGUAGE STATUS", gpszDefaultLanguageStatus);

  report_label("New in 10.11.0...");
  report_text("FIND FIELD DATA SEPARATOR", gpszFindFieldDataSeparator);

  report_label("New in 11.2.0...");
  report_text("RESOURCE POOL MAIN SEPARATOR", gpszResourcePoolMainSeparator);
  report_text("RESOURCE POOL MULTI VALUE SEPARATOR", gpszResourcePoolMultiValueSeparator);
  report_flag("RESOURCE POOL ALLOW SUB GROUPS", giResourcePoolAllowSubGroups);
}

// Written in every mode, BOM-like or not. One statement among the rows is not output but passes
// the release relations on, so it must stay when rows are moved or removed.
static void report_item_settings(void) {
  report_flag("CREATE ITEMS", giCreateItems);
  report_flag("CREATE REVS", giCreateRevs);
  report_flag("UPDATE ITEMS", giUpdateItems);
  report_flag("UPDATE REVS", giUpdateRevs);

  // The setting has three states: 2 is ONLY, 0 is OFF and any other value is ON. Through
  // report_flag alone a 2 would show as ON and could not be told from a 1.
  if (giUpdateLatestRev == 2) {
    report_text("UPDATE LATEST REV", "ONLY");
  } else {
    report_flag("UPDATE LATEST REV", giUpdateLatestRev);
  }
  // Written after either branch: it lists the words the setting can take, not the one in force.
  report_continuation("= ON | OFF | ONLY");

  report_text("ITEM REV RULE", gpszItemRevRule);
  report_flag("AUTO GENERATE ITEM ID", giAutoGenerateItemId);
  report_flag("AUTO GENERATE BASIC ITEM ID", giAutoGenerateBasicItemId);
  report_flag("USE ITEMS WITH DIFF CASE", giUseItemsWithDiffCase);
  report_flag("UPDATE ITEM ATTACHMENTS", giUpdateItemAttachments);
  report_flag("UPDATE REV ATTACHMENTS", giUpdateRevAttachments);
  // The two relation lists are shown even when the attachment flags above are OFF, so a list in
  // the report does not mean that attachments are updated.
  report_text("UPDATE ITEM ATTACHMENT RELATIONS", gpszUpdateItemAttachmentRelations);
  report_text("UPDATE REV ATTACHMENT RELATIONS", gpszUpdateRevAttachmentRelations);

  report_flag("CREATE STATUS", giCreateStatus);
  report_text("UPDATE STATUS", gpszUpdateStatus);
  report_text("RELEASE STATUS", gpszDefReleaseStatus);
  report_text("UPDATE STATUS NAME", gpszUpdateStatusName);
  report_flag("USE PARENT STATUS", giUseParentStatus);
  report_text("RELEASE OBJECTS FILTER", gpszReleaseObjectsFilter);
  report_flag("RELEASE ITEM", giReleaseItem);
  report_text("BASED ON STATUS", gpszBasedOnStatus);
  report_flag("RELEASE BASED ON ITEM", giReleaseBasedOnItem);
  report_flag("UPDATE REVS ATTACHS STATUS", giUpdateRevsAttachsStatus);
  // This is the same text that goes to QOR_STATUS_revision_relations after the last of the release
  // rows, so the log shows the list that call receives.
  report_text("RELEASE RELATIONS", gpszReleaseRelations);
  report_flag("RELEASE DATASET RELATIONS", giReleaseDatasetRelations);
  report_flag("RELEASE NAMED REFERENCES", giReleaseNamedRefs);
  report_text("ITEM RELEASE RELATIONS", gpszItemReleaseRelations);
  report_text("REV RELEASE RELATIONS", gpszRevReleaseRelations);
  report_text("DATASET RELEASE RELATIONS", gpszDatasetReleaseRelations);
  report_flag("PURGE DATASET VERSIONS ON RELEASE", giPurgeDatasetVersionsOnRelease);
  /* The un-release of revisions keeps the relation list from here on. */
  QOR_STATUS_revision_relations(gpszReleaseRelations);

  report_flag("UNRELEASE ITEMS", giUnreleaseItems);
  report_flag("UNRELEASE REVS", giUnreleaseRevs);
  report_flag("UNRELEASE DATASET REFERENCES", giUnreleaseDatasetReferences);
  report_flag("UNRELEASE NAMED REFERENCES", giUnReleaseNamedRefs);
  report_flag("UNRELEASE KEEP LAST", giUnreleaseKeepLast);

  report_label("New in 8.2.0...");
  report_text("EFFECTIVITY UPDATE OPTION", gpszEffUpdateOption);

  report_label("New in 9.1.0...");
  report_flag("ALLOW REPEAT ITEM AND REV LINES", giAllowRepeatedItemAndRevLines);

  report_label("New in 10.0.0...");
  report_text("SEARCH FOR ITEMS BY", gpszSearchForItemsBy);
  report_flag("MATCH ITEM BY NAME AND ID", giMatchItemByNameAndId);

  report_label("New in 10.10.0...");
  report_flag("CREATE REV SEQS", giCreateRevSeqs);
  report_flag("UPDATE REV SEQS", giUpdateRevSeqs);
  report_flag("SET PREV REV SEQ IMMUNE", giSetPrevRevSeqImmune);
}

/* The word of a BOM update mode; null for a mode without one. */
static const char *bom_update_option_word(int iMode) {
  // The position of a word is the number of its mode: 0 gives "ADD OCCURRENCES" and 3 gives
  // "UPDATE ALL OCCURRENCES". A word put in the middle would shift the names of the modes after
  // it. The table is static, so the returned pointer stays valid after the call.
  static const char *const apszWords[] = {"ADD OCCURRENCES", "REPLACE ALL OCCURRENCES",
                                          "UPDATE OCCURRENCES", "UPDATE ALL OCCURRENCES"};
  // The range is tested before the table is read, so -1 or 4 gives null instead of reading outside
  // it. The 4 is the number of words and has to grow with the table.
  return iMode >= 0 && iMode < 4 ? apszWords[iMode] : nullptr;
}

// Unlike the item section, this one only writes rows, so leaving it out in the other modes changes
// nothing but the log.
static void report_bom_settings(void) {
  report_text("BOM FORMAT", gpszBomFormat);
  report_text("VIEW TYPE", gpszViewType);
  report_text("BOM REV RULE", gpszRevRule);
  report_continuation("Revision Rule used for Absolute Occ Id only, unless explicitly set.");

  report_flag("Create Parent Items", giCreateParentItems);
  report_flag("Create Parent Revs", giCreateParentRevs);
  report_flag("Create Child Items", giCreateChildItems);
  report_flag("Create Child Revs", giCreateChildRevs);
  // The value is a fixed list of option names, not a setting: it tells the reader of the log which
  // options decide the four flags above.
  report_text("The above 4 settings are set by",
              "CREATE ITEMS, CREATE REVS, UPDATE ITEMS, UPDATE REVS");
  report_continuation("= ON | OFF | PARENT | CHILD | PARENT,CHILD");
  // The four flags are shown as they stand when the report is written. A change during processing,
  // such as the one this text announces, does not appear in the rows above.
  report_continuation(
      "However, they default to 1, but are turned off for MFG mode during processing.");

  report_flag("CREATE BOMS", giCreateBoms);
  report_flag("UPDATE BOMS", giUpdateBoms);
  report_text("BOM UPDATE ID FIELDS", gpszBomUpdateIdFields);

  // Here too 2 is a state of its own, LATEST REV, which report_flag would show as a plain ON; 0
  // still gives OFF and other values ON.
  if (giBomUpdateAddOccurrences == 2) {
    report_text("BOM UPDATE ADD OCCURRENCES", "LATEST REV");
  } else {
    report_flag("BOM UPDATE ADD OCCURRENCES", giBomUpdateAddOccurrences);
  }
  report_continuation("= ON | OFF | LATEST REV");

  report_text("BOM UPDATE PRE DELETE ATTR", gpszBomUpdatePreDeleteAttr);
  report_text("BOM UPDATE PRE DELETE VALUE", gpszBomUpdatePreDeleteValue);
  report_text("BOM UPDATE DELETE FIELD", gpszBomUpdateDeleteField);
  report_text("BOM UPDATE DELETE VALUE", gpszBomUpdateDeleteValue);

  report_flag("CREATE LEGACY VARIANT OPTION", giCreateLegacyVariantOption);
  report_flag("UPDATE LEGACY VARIANT OPTION", giUpdateLegacyVariantOption);
  report_flag("CREATE MODULAR VARIANT OPTION", giCreateModularVariantOption);
  report_flag("UPDATE MODULAR VARIANT OPTION", giUpdateModularVariantOption);
  report_flag("CREATE LEGACY VRULE", giCreateLegacyVrule);
  report_flag("UPDATE LEGACY VRULE", giUpdateLegacyVrule);
  report_text("UPDATE LEGACY VRULE OPTION", gpszUpdateLegacyVruleOption);
  report_continuation("= UPDATE (default) | REPLACE");

  report_text("PRED UPDATE ID FIELDS", gpszPredUpdateIdFields);

  const char *pszUpdateOption = bom_update_option_word(geBomUpdateMode);
  // A mode without a word gets no row at all. Passing the null on would still write the label,
  // with nothing after it.
  if (pszUpdateOption != nullptr) report_text("BOM UPDATE OPTION", pszUpdateOption);

  report_text("BOM SUBST CHILD OPTION", gpszBomSubstChildOption);
  report_flag("BOM REVISE CHILD USE EXISTING", giReviseChildUseExisting);
  report_flag("BOM SUBST CREATE CHILD", giBomSubstCreateChild);
  report_text("ALTERNATES LIST SEPARATOR", gpszAlternatesListSeparator);
  report_flag("BOM SET 0 QTY TO AS REQ", giBomSet0QtyToAsReq);
  report_flag("USE PS CREATE OCC", giUsePSCreateOcc);
  report_text("PUBLISH LINK TYPE", gpszPublishLinkType);
  report_text("PUBLISH LINK DATA FLAGS", gpszPublishLinkDataFlags);
  report_continuation("= TRANSFORM | SHAPE | TRANSFORM,SHAPE");

  report_label("New in 10.0.0...");
  // The same global and label as in the item section, so the report of a BOM-like mode shows this
  // row twice. A change to one row has to be made to the other to keep them alike.
  report_text("SEARCH FOR ITEMS BY", gpszSearchForItemsBy);
  report_flag("BOM FIND OCC BY NAME AS ID", giBomFindOccByNameAsId);

  report_label("New in 10.4.0...");
  report_flag("OCC EFF CREATE", giOccEffCreate);
  report_flag("OCC EFF ALLOW MULTIPLES", giOccEffAllowMultiples);
  report_text("OCC EFF ATTACH OPTION", gpszOccEffAttachOption);
  report_continuation("= LEAVE (default) | REPLACE | ADD");

  report_label("New in 10.13.0...");
  report_flag("O&V CHECK FOR EXISTING RULE", giOAndVCheckForRule);
}

/* The sections go to the output log only; the BOM section only in the
** BOM-like modes. */
void QOR_UPL_write_settings_report(void) {
  QOR_TRACE_ENTER("QOR_UPL_write_settings_report");
  // The headings carry their own line breaks, since report_heading copies the text as it is and
  // adds none.
  report_heading("\nConfiguration settings:\n");
  report_heading("\n  << GENERAL Settings >>\n\n");
  report_general_settings();
  report_heading("\n  << ITEM Settings >>\n\n");
  report_item_settings();
  // Only exactly 1 brings the BOM section; another value that is not 0 leaves it out, although
  // report_flag would call such a value ON.
  if (giBomLikeMode == 1) {
    report_heading("\n  << BOM Settings >>\n\n");
    report_bom_settings();
  }
  // Written straight to the file, not through gszMsg, so both the open flag and the pointer are
  // tested here: fputs needs a valid stream.
  if (giLogOpen == 1 && gfpLog != nullptr) std::fputs("\n", gfpLog);
  QOR_TRACE_LEAVE();
}
