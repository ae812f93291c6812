/*
** Identifiers module: settings, identifier columns and the header check.
*/
#include "upload_identifiers.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "identifiers/upload_identifiers_internal.h"
#include "qor_trace.h"
#include "qor_upl_bypass.h"
#include "qor_upl_data_file.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_settings.h"
#include "qor_upl_summary.h"
#include "qor_upl_usage.h"
#include "velmora/idcxt.h"
#include "velmora/vxtype.h"

// Holds the options and header columns for loading alternate identifiers and checks them ahead of
// the data lines. init_identifiers sets the start values; option lines then go through
// read_cfg_identifiers, which stores a value by way of a table and asks the platform at once
// whether a named context or type exists. Header names go through process_fld_identifiers into
// idfr_pos, whose positions check_fields_identifiers tests later. All of this state is
// process-wide, and init clears both options and positions, so it must run before either is read.
// Options, columns, settings and checks are static tables handed to shared helpers.
QOR_UPL_idfr_pos_t idfr_pos;

// Appends to the caller's list without clearing it, in the fixed order of the positions below, not
// in header order. With AlternateID in column 1 and AltIDName in column 4, a line whose cell 4 is
// empty adds just 1; with bAnyLine it adds 1 and 4.
void QOR_UPL_IDFR_add_identifier_columns_given(std::vector<int> *pviGiven, bool bAnyLine) {
  for (int iPosition : {idfr_pos.AlternateID, idfr_pos.AlternateRevID, idfr_pos.AlternateIDContext,
                        idfr_pos.AltIDName, idfr_pos.AltIDDesc, idfr_pos.AltRevIDName,
                        idfr_pos.AltRevIDDesc, idfr_pos.AltIDOwner, idfr_pos.AltIDGroup,
                        idfr_pos.AltIDType})
    if (iPosition > 0 && (bAnyLine || gaszFields[iPosition][0] != '\0'))
      pviGiven->push_back(iPosition);
}

// The initial values from here down are the same ones init_identifiers sets again; a changed
// default has to be changed in both places.
char *gpszAltIDContext = nullptr;
int giAltIDContextSet = 0;
int giCreateIdentifiers = 1;
int giUpdateIdentifiers = 0;
int giCreateIdfrRevs = 1;
int giUpdateIdfrRevs = 0;
char *gpszAltIDType = nullptr;
int giReleaseIdentifiers = 0;
int giReleaseIdentifierRevs = 1;

/* The platform's class of identifiers, and the start type of new ones. */
static const char kszIdentifierClass[] = "Identifier";
// A writable array, because gpszAltIDType is a plain char pointer and cannot point at a string
// constant.
static char sszIdentifierType[] = "Identifier";

// A text row names the variable for its text third, and an on/off row leaves that null and names
// its flag fourth. The context row fills both, so its flag can tell that the option was given.
// read_cfg_identifiers recognises the context and type rows by the address in the third place, so
// these two must keep pointing at the same variables.
static const QOR_UPL_module_option_t saIdfrOptions[] = {
    {"ALTERNATE ID CONTEXT", QOR_MODULE_TEXT, &gpszAltIDContext, &giAltIDContextSet},
    {"CREATE IDENTIFIERS", QOR_MODULE_ON, nullptr, &giCreateIdentifiers},
    {"UPDATE IDENTIFIERS", QOR_MODULE_ON, nullptr, &giUpdateIdentifiers},
    {"CREATE IDFR REVS", QOR_MODULE_ON, nullptr, &giCreateIdfrRevs},
    {"UPDATE IDFR REVS", QOR_MODULE_ON, nullptr, &giUpdateIdfrRevs},
    {"IDENTIFIER TYPE", QOR_MODULE_TEXT, &gpszAltIDType, nullptr},
    {"RELEASE IDENTIFIERS", QOR_MODULE_ON, nullptr, &giReleaseIdentifiers},
    {"RELEASE IDENTIFIER REVS", QOR_MODULE_ON, nullptr, &giReleaseIdentifierRevs},
};

// Ties each header name to its slot in idfr_pos. A new identifier column needs a row here, a
// member in the struct and, if it counts as a value of the line, a place in the list of
// QOR_UPL_IDFR_add_identifier_columns_given.
static const QOR_UPL_module_field_t saIdfrFields[] = {
    {"AlternateID", &idfr_pos.AlternateID},
    {"AlternateRevID", &idfr_pos.AlternateRevID},
    {"AlternateIDContext", &idfr_pos.AlternateIDContext},
    {"AltIDName", &idfr_pos.AltIDName},
    {"AltIDDesc", &idfr_pos.AltIDDesc},
    {"AltRevIDName", &idfr_pos.AltRevIDName},
    {"AltRevIDDesc", &idfr_pos.AltRevIDDesc},
    {"AltIDOwner", &idfr_pos.AltIDOwner},
    {"AltIDGroup", &idfr_pos.AltIDGroup},
    {"AltIDType", &idfr_pos.AltIDType},
};

static const QOR_UPL_settings_row_t saIdfrSettings[] = {
    {QOR_SETTING_FLAG, "Create Identifier", nullptr, &giCreateIdentifiers, nullptr},
    {QOR_SETTING_FLAG, "Update Identifier", nullptr, &giUpdateIdentifiers, nullptr},
    {QOR_SETTING_FLAG, "Create Identifier Revs", nullptr, &giCreateIdfrRevs, nullptr},
    {QOR_SETTING_FLAG, "Update Identifier Revs", nullptr, &giUpdateIdfrRevs, nullptr},
    {QOR_SETTING_TEXT, "Alternate ID Context", &gpszAltIDContext, nullptr, nullptr},
};

/* The counters of the identifier summary rows, zeroed at the header. */
static int *const sapiIdfrCounters[] = {
    &giIdentifiersCreated,       &giIdentifiersCreatedFailed,    &giIdentifiersCreatedErrors,
    &giIdentifiersUpdated,       &giIdentifiersUpdatedFailed,    &giIdentifiersNotFound,
    &giIdentifierRevsCreated,    &giIdentifierRevsCreatedFailed, &giIdentifierRevsCreatedErrors,
    &giIdentifierRevsUpdated,    &giIdentifierRevsUpdatedFailed, &giIdentifiersRevised,
    &giIdentifiersRevisedFailed, &giIdentifiersRevisedErrors,
};

// Plain functions, so that the check table can hold their addresses; they read the positions when
// called, not when the table is built, and so give a true answer only after the header columns
// were taken.
static bool no_alternate_id(void) { return idfr_pos.AlternateID == 0; }
static bool no_alternate_rev_id(void) { return idfr_pos.AlternateRevID == 0; }
static bool no_item_id(void) { return item_pos.ID == 0; }

/* The header checks, in order. */
static const QOR_UPL_module_check_t saIdfrChecks[] = {
    {no_alternate_id, "\nHEADER ERROR\n\n", "No Alternate ID field defined\n",
     "\nThe input file must include a 'AlternateID' field!\n\n"},
    {no_alternate_rev_id, "\nHEADER ERROR\n\n", "No Alternate Rev ID field defined\n",
     "\nThe input file must include a 'AlternateRevID' field!\n\n"},
    {no_item_id, "\nHEADER ERROR\n\n", "No Item ID field defined\n",
     "\nThe input file must include a 'ItemID' field!\n\n"},
};

// Works on true arrays only: on a pointer, such as a table passed as a parameter, it would divide
// the pointer's size and give a wrong count.
#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

int init_identifiers(void) {
  QOR_TRACE_ENTER("init_identifiers");
  // Zero is the mark for an absent column, so clearing the whole record makes every identifier
  // column absent until the header names it.
  std::memset(&idfr_pos, 0, sizeof idfr_pos);
  gpszAltIDType = sszIdentifierType;
  giCreateIdentifiers = 1;
  giUpdateIdentifiers = 0;
  giAltIDContextSet = 0;
  gpszAltIDContext = nullptr;
  giCreateIdfrRevs = 1;
  giUpdateIdfrRevs = 0;
  giReleaseIdentifiers = 0;
  giReleaseIdentifierRevs = 1;
  QOR_TRACE_LEAVE();
  return 0;
}

// This callback and the next two have nothing to do for this module and report 0.
int check_args_identifiers(void) { return 0; }
int identifiers_read_preferences(void) { return 0; }
int print_summary_identifiers(void) { return 0; }

/* A name the platform's lookup cannot hold is refused, never cut. */
[[noreturn]] static void stop_for_long_name(const char *pszWhat, const char *pszName, int iMax) {
  // iMax goes in twice, first as the precision that limits how much of the name is printed, then
  // as the number shown. The name itself may be of any length.
  write_msgf("\n\nERROR: The %s [%.*s...] is longer than %d characters!\n\n", pszWhat, iMax,
             pszName, iMax);
  QOR_UPL_logout_and_exit();
}

/* The context of ALTERNATE ID CONTEXT must exist; it is not kept, the
** identifiers line looks it up again. */
static void check_context(void) {
  // Needs a non-null name. A name of exactly IDCXT_name_size_c characters still passes; one
  // character more ends the run before the lookup.
  if (std::strlen(gpszAltIDContext) > IDCXT_name_size_c)
    stop_for_long_name("Identifier Context", gpszAltIDContext, IDCXT_name_size_c);
  tag_t tContext = NULLTAG;
  int iStatus = QOR_CALL(IDCXT_find_idcontext(gpszAltIDContext, &tContext));
  // A lookup can report no error and still find nothing, so the tag is tested beside the status.
  // It starts as NULLTAG for that reason.
  if (iStatus != 0 || tContext == NULLTAG) {
    write_msgf("\n\nERROR: The Identifier Context [%s] does not exist!\n\n", gpszAltIDContext);
    QOR_UPL_logout_and_exit();
  }
}

/* IDENTIFIER TYPE must be a type of the identifier class or below it. */
static void check_type(void) {
  // The same length rule as for the context, with the type's own limit.
  if (std::strlen(gpszAltIDType) > VXTYPE_name_size_c)
    stop_for_long_name("Alternate Identifier Type", gpszAltIDType, VXTYPE_name_size_c);
  tag_t tType = NULLTAG;
  // The search is bounded by the identifier class, so a type of that name elsewhere is no match.
  // The start type set by init is not looked up here, as this runs only for an option line.
  int iStatus = QOR_CALL(VXTYPE_find_type(gpszAltIDType, kszIdentifierClass, &tType));
  if (iStatus != 0 || tType == NULLTAG) {
    write_msgf("\n\nERROR: The Alternate Identifier Type [%s] does not exist!\n\n", gpszAltIDType);
    QOR_UPL_logout_and_exit();
  }
}

/* Each option is echoed before it is checked, so that a bad context or
** type shows just above its error. */
int read_cfg_identifiers(const char *pszName, const char *pszValue, const char *pszTag) {
  QOR_TRACE_ENTER("read_cfg_identifiers");
  const QOR_UPL_module_option_t *pRow = QOR_UPL_apply_module_option(
      saIdfrOptions, COUNT_OF(saIdfrOptions), pszName, pszValue, pszTag);
  // Compares the address of the variable, not the text in it. On/off rows hold null there and so
  // match neither test, and a null row means the option is not one of this module's.
  if (pRow != nullptr && pRow->ppszText == &gpszAltIDContext) check_context();
  if (pRow != nullptr && pRow->ppszText == &gpszAltIDType) check_type();
  QOR_TRACE_LEAVE();
  // 1 tells the caller that the option was taken here, 0 that its name is not in the table.
  return pRow != nullptr;
}

void process_fld_identifiers(const char *pszFieldName, int iPosition, int *piClaimed) {
  QOR_TRACE_ENTER("process_fld_identifiers");
  QOR_UPL_take_module_field(saIdfrFields, COUNT_OF(saIdfrFields), pszFieldName, iPosition,
                            piClaimed);
  QOR_TRACE_LEAVE();
}

int set_defaults_identifiers(void) {
  QOR_TRACE_ENTER("set_defaults_identifiers");
  // Goes through pointers, so a new summary counter is reset here once it is added to
  // sapiIdfrCounters.
  for (int *piCounter : sapiIdfrCounters) *piCounter = 0;
  QOR_UPL_narrow_mode("IDENTIFIERS", QOR_UPL_MODE_IDENTIFIERS);
  QOR_TRACE_LEAVE();
  return 0;
}

int record_settings_identifiers(void) {
  QOR_TRACE_ENTER("record_settings_identifiers");
  QOR_UPL_write_settings_block("  << IDENTIFIER Settings >>\n\n", saIdfrSettings,
                               COUNT_OF(saIdfrSettings));
  QOR_TRACE_LEAVE();
  return 0;
}

/* Loading identifiers needs the bypass; a header without the alternate
** ids or the item id stops the run here. */
int check_fields_identifiers(void) {
  QOR_TRACE_ENTER("check_fields_identifiers");
  // The bypass is requested before the columns are checked, so the request is made even for a
  // header that then fails.
  QOR_UPL_request_bypass("Alternate ID Load requires bypass.");
  QOR_UPL_run_module_checks(saIdfrChecks, COUNT_OF(saIdfrChecks));
  QOR_UPL_identifier_tell_items_taken_columns();
  QOR_TRACE_LEAVE();
  return 0;
}

void usage_identifiers(void) {
  std::printf("\n");
  std::printf("       IDENTIFIERS\n");
  std::printf("       ===========\n");
  std::printf("\n");
  std::printf("       Used to create/update V9+ Identifiers.\n");
  std::printf("\n");
  std::printf("       Configuration Options...\n");
  // The description is split by hand over up to three arguments, with null for a part not used.
  QOR_UPL_usage_option("CREATE IDENTIFIERS", "ON|OFF",
                       "Controls if Identifiers should be created if", "they do not exist.",
                       nullptr);
  QOR_UPL_usage_option("UPDATE IDENTIFIERS", "ON|OFF",
                       "Controls if Identifiers should be updated if", "they already exist.",
                       nullptr);
  QOR_UPL_usage_option(
      "CREATE IDFR REVS", "ON|OFF", "Controls if Identifier Revision should be created",
      "if a supplemental identifier does not exist at the", "supplied ItemRevision.");
  QOR_UPL_usage_option(
      "UPDATE IDFR REVS", "ON|OFF", "Controls if Identifier Revision should be updated",
      "if a specified supplemental identifier already exists", "at the supplied ItemRevision.");
  QOR_UPL_usage_option("ALTERNATE ID CONTEXT", "Alternate ID Context", "Name of IdContext to use.",
                       nullptr, nullptr);
  std::printf("       Field Options...\n");
  QOR_UPL_usage_field("AlternateID", "Alternate ID", nullptr, nullptr);
  QOR_UPL_usage_field("AlternateRevID", "Alternate Rev ID", nullptr, nullptr);
  QOR_UPL_usage_field("AlternateIDContext", "Alternate ID Context", nullptr, nullptr);
  QOR_UPL_usage_field("AltIDName", "Alternate ID Name", nullptr, nullptr);
  QOR_UPL_usage_field("AltRevIDName", "Alternate Rev ID Name", nullptr, nullptr);
  QOR_UPL_usage_field("AltIDDesc", "Alternate ID Description", nullptr, nullptr);
  QOR_UPL_usage_field("AltRevIDDesc", "Alternate Rev ID Description", nullptr, nullptr);
  QOR_UPL_usage_field("AltIDOwner", "Alternate ID Owner", nullptr, nullptr);
  QOR_UPL_usage_field("AltIDGroup", "Alternate ID Group", nullptr, nullptr);
  QOR_UPL_usage_field("AltIDType", "Alternate ID Type", nullptr, nullptr);
}
