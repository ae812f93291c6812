/*
** Kivra module: settings, kivra columns, attribute columns and the bypass
** request.
*/
#include "upload_kivra.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "qor_lib_strings.h"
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
#include "velmora/mem.h"

// Shares the header's fixed column positions between the header step that fills them through
// saKivraFields and the line code that reads cells by them. init_kivra zeroes the struct at
// start-up, while set_defaults_kivra leaves it alone and resets only the attribute arrays and
// counters. Since 0 means the header has no such column, a reader tests the position before using
// it as an index into gaszFields.
QOR_UPL_kivra_pos_t kivra_pos;

// Appends in the fixed order class, ICO id, PUID, not in header order, and keeps what the vector
// already holds. With IcsClassID at 4 holding a value, IcoID at 7 empty and no IcoPUID column, it
// adds 4; with bAnyLine it adds 4 and 7. The position test comes first, so an absent column never
// has a cell looked up.
void QOR_UPL_KIVRA_add_classification_columns_given(std::vector<int> *pviGiven, bool bAnyLine) {
  for (int iPosition : {kivra_pos.IcsClassID, kivra_pos.IcoID, kivra_pos.IcoPUID})
    if (iPosition > 0 && (bAnyLine || gaszFields[iPosition][0] != '\0'))
      pviGiven->push_back(iPosition);
}

// These initial values match what init_kivra sets, except that the two word options have their
// texts only once init_kivra has run.
int giKivraCreateICO = 1;
int giKivraUpdateICO = 1;
char *gpszKivraUpdateICOOption = nullptr;
int giuoKivraUpdateICOOption = QOR_UPL_KIVRA_SINGLE_ICO_ONLY;
char *gpszKivraDefaultClassID = nullptr;
char *gpszKivraICOClassifyObject = nullptr;
int gicKivraICOClassifyType = QOR_UPL_KIVRA_CLASSIFY_ITEM;
int giAllowMultiClassification = 1;

// The count covers the names and positions arrays together: entry i of one belongs to entry i of
// the other. add_attribute_column grows both by one and set_defaults_kivra empties both.
int giKivraAttrCount = 0;
char **gppszKivraAttrNames = nullptr;
int *gpiKivraAttrPositions = nullptr;
char **gppszKivraAttrValues = nullptr;

/* The text that makes a header column an attribute column. */
static const char kszAttrMark[] = "IcsAttr";

// An ON row fills the flag pointer and a TEXT row the text pointer, the other staying null.
// read_cfg_kivra relies on that: a flag row's null text pointer can match no word option.
static const QOR_UPL_module_option_t saKivraOptions[] = {
    {"KIVRA CREATE ICO", QOR_MODULE_ON, nullptr, &giKivraCreateICO},
    {"KIVRA UPDATE ICO", QOR_MODULE_ON, nullptr, &giKivraUpdateICO},
    {"KIVRA UPDATE ICO OPTION", QOR_MODULE_TEXT, &gpszKivraUpdateICOOption, nullptr},
    {"KIVRA DEFAULT CLASS ID", QOR_MODULE_TEXT, &gpszKivraDefaultClassID, nullptr},
    {"KIVRA ICO CLASSIFY OBJECT", QOR_MODULE_TEXT, &gpszKivraICOClassifyObject, nullptr},
    {"KIVRA ALLOW MULTIPLE CLASSIFICATION", QOR_MODULE_ON, nullptr, &giAllowMultiClassification},
};

// The words here also appear in the refusal text in saKivraWordOptions and in usage_kivra, so a
// new word has to be added in all three places.
static const QOR_UPL_module_word_t saUpdateIcoWords[] = {
    {"SINGLE ICO ONLY", QOR_UPL_KIVRA_SINGLE_ICO_ONLY},
    {"FIRST ICO", QOR_UPL_KIVRA_FIRST_ICO},
    {"ALL ICOS", QOR_UPL_KIVRA_ALL_ICOS},
};

static const QOR_UPL_module_word_t saClassifyWords[] = {
    {"ITEM", QOR_UPL_KIVRA_CLASSIFY_ITEM},
    {"REV", QOR_UPL_KIVRA_CLASSIFY_REV},
};

/* The options whose value must be one of their words: the text setting,
** the code it sets, the words, and the list of allowed values that the
** refusal prints. */
typedef struct kivra_word_option_s {
  // The address of the setting, not its text, is what ties this entry to its row in
  // saKivraOptions.
  char **ppszText;
  int *piCode;
  const QOR_UPL_module_word_t *paWords;
  int iWordCount;
  // Printed through a %s conversion, so it carries its own tabs and line ends.
  const char *pszAllowed;
} kivra_word_option_t;

// Works on true arrays only; on a pointer, such as paWords, it would divide the pointer's size and
// give a wrong count.
#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

// Each entry must point at the same text variable as its saKivraOptions row, or read_cfg_kivra
// would store the text without ever checking it or setting its code.
static const kivra_word_option_t saKivraWordOptions[] = {
    {&gpszKivraUpdateICOOption, &giuoKivraUpdateICOOption, saUpdateIcoWords,
     COUNT_OF(saUpdateIcoWords),
     "Allowable options are...\n\tSINGLE ICO ONLY\tFIRST ICO\tALL ICOS\n\n"},
    {&gpszKivraICOClassifyObject, &gicKivraICOClassifyType, saClassifyWords,
     COUNT_OF(saClassifyWords), "Allowable options are...\n\tITEM\tREV\n"},
};

static const QOR_UPL_module_field_t saKivraFields[] = {
    {"IcsClassID", &kivra_pos.IcsClassID},
    {"IcoID", &kivra_pos.IcoID},
    {"IcoPUID", &kivra_pos.IcoPUID},
};

// For the two word options the block takes the text as written and not the code, so text and code
// have to be changed together to keep the record true.
static const QOR_UPL_settings_row_t saKivraSettings[] = {
    {QOR_SETTING_FLAG, "Kivra Create ICO", nullptr, &giKivraCreateICO, nullptr},
    {QOR_SETTING_FLAG, "Kivra Update ICO", nullptr, &giKivraUpdateICO, nullptr},
    {QOR_SETTING_TEXT, "Kivra Update ICO Option", &gpszKivraUpdateICOOption, nullptr, nullptr},
    {QOR_SETTING_TEXT, "Kivra Default Class ID", &gpszKivraDefaultClassID, nullptr, nullptr},
    {QOR_SETTING_TEXT, "Kivra ICO Classify Obj", &gpszKivraICOClassifyObject, nullptr, nullptr},
    {QOR_SETTING_FLAG, "Kivra Allow Multi Classification", nullptr, &giAllowMultiClassification,
     nullptr},
};

/* The counters of the kivra summary rows, zeroed at the header. */
static int *const sapiKivraCounters[] = {
    &giKivraICOCreated,    &giKivraICOCreatedFailed,  &giKivraICOCreatedErrors,
    &giKivraICOUpdated,    &giKivraICOUpdatedFailed,  &giKivraICONotFound,
    &giKivraClassNotFound, &giKivraICOObjsClassified, &giKivraICOObjsClassifiedFailed,
    &giKivraICODeleted,    &giKivraICODeletedFailed,
};

int init_kivra(void) {
  QOR_TRACE_ENTER("init_kivra");
  std::memset(&kivra_pos, 0, sizeof kivra_pos);
  giKivraCreateICO = giKivraUpdateICO = giAllowMultiClassification = 1;
  // Text and code are set as a pair here because apply_word runs only when an option line is read;
  // without such a line these defaults stand for the whole run.
  QOR_UPL_set_module_text(&gpszKivraUpdateICOOption, "SINGLE ICO ONLY");
  giuoKivraUpdateICOOption = QOR_UPL_KIVRA_SINGLE_ICO_ONLY;
  QOR_UPL_clear_module_text(&gpszKivraDefaultClassID);
  QOR_UPL_set_module_text(&gpszKivraICOClassifyObject, "ITEM");
  gicKivraICOClassifyType = QOR_UPL_KIVRA_CLASSIFY_ITEM;
  QOR_TRACE_LEAVE();
  return 0;
}

int check_args_kivra(void) { return 0; }
int kivra_read_preferences(void) { return 0; }
int print_summary_kivra(void) { return 0; }

/* A word outside the option's list stops the run, after its echo. */
static void apply_word(const kivra_word_option_t *pOption, const char *pszName) {
  // Reads the value back from the setting, which QOR_UPL_apply_module_option has already filled,
  // so the check must come after that call.
  const char *pszValue = *pOption->ppszText;
  if (QOR_UPL_module_word_code(pOption->paWords, pOption->iWordCount, pszValue, pOption->piCode))
    return;
  write_screen_msg("\nCONFIG ERROR\n\n");
  write_msgf("Unknown option '%s' for '%s'\n", qor_text_or_empty(pszValue), pszName);
  write_msgf("%s", pOption->pszAllowed);
  QOR_UPL_logout_and_exit();
}

// Answers 1 when a row of saKivraOptions took the line and 0 when the name is not one of this
// module's options.
int read_cfg_kivra(const char *pszName, const char *pszValue, const char *pszTag) {
  QOR_TRACE_ENTER("read_cfg_kivra");
  const QOR_UPL_module_option_t *pRow = QOR_UPL_apply_module_option(
      saKivraOptions, COUNT_OF(saKivraOptions), pszName, pszValue, pszTag);
  // Finds the word list by comparing addresses. For KIVRA ICO CLASSIFY OBJECT the row's text
  // pointer equals that of the second entry, so the value is looked up among ITEM (code 0) and REV
  // (code 1); KIVRA DEFAULT CLASS ID matches no entry and keeps any text.
  for (const kivra_word_option_t &option : saKivraWordOptions) {
    if (pRow != nullptr && pRow->ppszText == option.ppszText) apply_word(&option, pRow->pszName);
  }
  QOR_TRACE_LEAVE();
  return pRow != nullptr;
}

/* One more attribute column at the end of the arrays; its id is the
** column's property name (after the first ":"), which must fit the
** platform's attribute ids. */
static void add_attribute_column(int iPosition) {
  // The column's entry in gfdFieldData must have its property name before this runs, since the id
  // is taken from there and not from the field name passed to process_fld_kivra.
  const char *pszId = gfdFieldData[iPosition].szPropName;
  // An id of exactly 32 characters passes and one of 33 stops the run; the message prints only the
  // first 32.
  if (std::strlen(pszId) > QOR_UPL_KIVRA_ATTR_ID_MAX) {
    write_msgf(
        "\n** ERROR: Kivra attribute ID '%.*s...' in header at position %d is longer "
        "than %d characters **\n\n",
        QOR_UPL_KIVRA_ATTR_ID_MAX, pszId, iPosition, QOR_UPL_KIVRA_ATTR_ID_MAX);
    QOR_UPL_logout_and_exit();
  }
  // The new count stays local until both arrays are grown and filled. For the third attribute
  // column iCount is 3, both arrays get room for three entries, and index 2 is written.
  int iCount = giKivraAttrCount + 1;
  gppszKivraAttrNames =
      static_cast<char **>(qor_realloc(gppszKivraAttrNames, iCount * (int)sizeof(char *)));
  gpiKivraAttrPositions =
      static_cast<int *>(qor_realloc(gpiKivraAttrPositions, iCount * (int)sizeof(int)));
  gpiKivraAttrPositions[iCount - 1] = iPosition;
  // An own copy, because set_defaults_kivra frees each name together with the array.
  gppszKivraAttrNames[iCount - 1] = qor_strdup(pszId);
  giKivraAttrCount = iCount;
  QOR_TRACE("Kivra attribute [%s] at position [%d]\n", pszId, iPosition);
}

void process_fld_kivra(const char *pszFieldName, int iPosition, int *piClaimed) {
  QOR_TRACE_ENTER("process_fld_kivra");
  QOR_UPL_take_module_field(saKivraFields, COUNT_OF(saKivraFields), pszFieldName, iPosition,
                            piClaimed);
  // The fixed columns are tried first, and a column already claimed is left alone, so none is
  // recorded twice. The mark is matched with letter case and anywhere in the name, not just at its
  // start.
  if (*piClaimed == 0 && std::strstr(pszFieldName, kszAttrMark) != nullptr) {
    add_attribute_column(iPosition);
    *piClaimed = 1;
  }
  QOR_TRACE_LEAVE();
}

/* Runs before the header is parsed: the header fills the arrays afresh.
** The values array is the kivra line's and is only let go of here. */
int set_defaults_kivra(void) {
  QOR_TRACE_ENTER("set_defaults_kivra");
  for (int *piCounter : sapiKivraCounters) *piCounter = 0;
  // Needs the old count to free every name, so giKivraAttrCount is zeroed only afterwards. The
  // null pointer then lets the next header's first attribute column start from an empty array.
  qor_free_string_array(giKivraAttrCount, gppszKivraAttrNames);
  gppszKivraAttrNames = nullptr;
  QOR_FREE(gpiKivraAttrPositions);
  gppszKivraAttrValues = nullptr;
  giKivraAttrCount = 0;
  QOR_UPL_narrow_mode("KIVRA", QOR_UPL_MODE_KIVRA);
  QOR_TRACE_LEAVE();
  return 0;
}

int record_settings_kivra(void) {
  QOR_TRACE_ENTER("record_settings_kivra");
  QOR_UPL_write_settings_block("  << KIVRA Settings >>\n\n", saKivraSettings,
                               COUNT_OF(saKivraSettings));
  QOR_TRACE_LEAVE();
  return 0;
}

/* Loading classification needs the bypass. The header's columns are
** checked by the kivra line. */
int check_fields_kivra(void) {
  QOR_TRACE_ENTER("check_fields_kivra");
  QOR_UPL_request_bypass("Kivra Load requires bypass.");
  QOR_TRACE_LEAVE();
  return 0;
}

// usage_kivra prints each entry as one line and adds the line end, so the entries hold their own
// indentation and no newline.
static const char *const sapszKivraNotes[] = {
    "       1) Use standard 'items' mode fields to specify item and rev details,",
    "          in particular ItemID and RevID to specify the Item ID and optionally",
    "          the Rev ID of the item or revision to classify.",
    "          All other 'items' fields can be used to create or update items and revs too.",
    "       2) The Class ID can be defaulted in the config file or provided in a field.",
    "       3) If no IcoID or IcoPUID field is specified then the item ID specified will",
    "          be used as the IcoID, or 'ItemID/RevID' if classifying the revision.",
    "       4) To update individual ICOs classifing on an object which has multiple",
    "          classifications then use the IcoPUID.",
    "       5) To add multiple classification objects to one item or rev ensure UPDATE",
    "          is OFF, otherwise only existing ICOs will be updated.",
    "       6) By specifying a Class ID of 'UNCLASSIFY' an item or rev can be unclassified.",
    "          This will remove ALL ICOs classifying the object.",
};

// The option and field names are written out again here rather than read from saKivraOptions and
// saKivraFields, so a renamed or added one must be changed in both places. A null stands for a
// description line that is not used.
void usage_kivra(void) {
  std::printf("\n");
  std::printf("       KIVRA\n");
  std::printf("       =====\n");
  std::printf("\n");
  std::printf("       Used to create/update Kivra ICOs and assign items or revs to ICOs.\n");
  std::printf("\n");
  std::printf("       Configuration Options...\n");
  QOR_UPL_usage_option("KIVRA CREATE ICO", "ON|OFF", "Controls if Kivra ICOs should be created if",
                       "they do not exist.", nullptr);
  QOR_UPL_usage_option("KIVRA UPDATE ICO", "ON|OFF", "Controls if Kivra ICOs should be updated if",
                       "they already exist.", nullptr);
  QOR_UPL_usage_option("KIVRA UPDATE ICO OPTION", "SINGLE ICO ONLY|FIRST ICO|ALL ICOS",
                       "Controls if only singly classified objects can",
                       "be updated.  Or, for multiple ICOs on the object,",
                       "just update the first one or all of its ICOs.");
  QOR_UPL_usage_option("KIVRA DEFAULT CLASS ID", "<ClassID>", "Specifies a default class ID.",
                       nullptr, nullptr);
  QOR_UPL_usage_option("KIVRA ICO CLASSIFY OBJECT", "ITEM|REV",
                       "Controls if the specified ITEM or REVision",
                       "should be classified with the Kivra ICO.", nullptr);
  QOR_UPL_usage_option("KIVRA ALLOW MULTIPLE CLASSIFICATION", "ON|OFF",
                       "Controls if multiple ICOs are allowed to be",
                       "classified on a single item or revision.",
                       "If OFF only one ICO classification is allowed.");
  std::printf("       Field Options...\n");
  QOR_UPL_usage_field("IcsClassID", "Kivra Class ID", nullptr, nullptr);
  QOR_UPL_usage_field("IcoPUID", "Kivra PUID (Tag)", nullptr, nullptr);
  QOR_UPL_usage_field("IcoID", "Kivra ICO ID", nullptr, nullptr);
  QOR_UPL_usage_field("IcsAttr:<kivra_attr_id>", "Kivra Attribute ID",
                      "Use repeatedly to specify as many", "attribute IDs as required.");
  std::printf("\n");
  std::printf("       NOTES...\n");
  for (const char *pszNote : sapszKivraNotes) std::printf("%s\n", pszNote);
  std::printf("\n");
}
