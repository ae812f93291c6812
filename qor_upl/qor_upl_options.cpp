/*
** The option parser and the settings of the core options.
**
** The settings are defined here with their start values, which every
** run's start (QOR_UPL_reset_cfg_options, from qor_data_upload_init) puts
** back, so that no run sees an earlier run's options. A text setting
** that starts with a fixed text points at a writable array of its own, so
** that every text setting is a plain "char *".
**
** The core options are one table: a row per option with its name, the kind
** of value it takes, the settings it writes and the rules that set it apart
** from the other rows of its kind. QOR_UPL_set_cfg_option finds the row and
** applies the value by the row's kind. A text the parser stores is its own
** copy; the copy it stored before for the same option is freed when a later
** line replaces it (a text set by anything else is left alone).
*/
#include "qor_upl_options.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <strings.h>
#include <sys/stat.h>

#include "qor_upl_data_file.h"
#include "qor_lib_lists.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_arg_values.h"
#include "qor_upl_errors.h"
#include "qor_upl_line_reader.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_calls.h"
#include "qor_upl_paths.h"
#include "velmora/grm.h"
#include "velmora/pom.h"

/* ---- run and output ---- */
char *gpszUpdateLatestRev = nullptr;
int giUpdateLatestRev = 1;
int giVerboseOutput = 0;
int giOutputColSizes[QOR_UPL_OUTPUT_COL_COUNT] = {25, 25, 25, -1, 6, 6};
char *gpszSetBypass = nullptr;
int giSetBypassCfgFlag = 0;
int giTruncateNames = 0;
char *gpszNewlineTok = nullptr;
char *gpszLogFileFormats = nullptr;
/* Follows the header's separator until the option is given. */
char *gpszDelimFormatSep = gszFieldSeparator;
char *gpszWildCardCharMulti = nullptr;
char *gpszWildCardCharSingle = nullptr;
int giUpdateModifyDates = 0;
int giSetPomAttrCallbacks = -1;
int giDataValidation = -1;
int giDataValidationImport = -1;
char *gpszDataValidationImportFolder = nullptr;
int giDataValidationLineCount = 1;
int giBypassLogout = 0;
static char s_szSetColonPropsWithPom[] = "";
char *gpszSetColonPropsWithPom = s_szSetColonPropsWithPom;
int giColonPropsWithPomCount = 0;
char **gppszColonPropsWithPom = nullptr;
static char s_szFindFieldDataSeparator[] = ",";
char *gpszFindFieldDataSeparator = s_szFindFieldDataSeparator;

/* ---- items and revisions ---- */
char *gpszDefaultRev = nullptr;
char *gpszItemType = nullptr;
int giUpdateItemAttachments = 1;
int giUpdateRevAttachments = 1;
int giAutoGenerateItemId = 0;
FILE *fNewItemIDsFile = nullptr;
int giAutoGenerateBasicItemId = 0;
char *gpszItemRevRule = nullptr;
int giCreateItems = 0;
int giCreateParentItems = 0;
int giCreateChildItems = 0;
int giCreateRevs = 0;
int giCreateParentRevs = 0;
int giCreateChildRevs = 0;
int giUpdateItems = 0;
int giUpdateRevs = 0;
char *gpszItemRevIdSeparatorList = nullptr;
char *gpszItemRevIdNewSeparator = nullptr;
char *gpszUpdateItemAttachmentRelations = nullptr;
QOR_UPL_att_data_t gattItemAttData = {
    0, nullptr, nullptr, {nullptr, {0, 0, 0, 0, 0, -1, 0, 0, 0}, 0, "", "ITEM", NULLTAG}};
char *gpszUpdateRevAttachmentRelations = nullptr;
QOR_UPL_att_data_t gattRevAttData = {
    0, nullptr, nullptr, {nullptr, {0, 0, 0, 0, 0, -1, 0, 0, 0}, 0, "", "REV", NULLTAG}};
int giUseItemsWithDiffCase = 1;
int giAllowRepeatedItemAndRevLines = 0;
char *gpszSearchForItemsBy = nullptr;
int giMatchItemByNameAndId = 0;
int giCreateRevSeqs = 0;
int giUpdateRevSeqs = 0;
int giSetPrevRevSeqImmune = 0;

/* ---- object details ---- */
char *gpszDateInFormat = nullptr;
int giDateInFormat = 0;
char *gpszVxDateFormat = nullptr;
char *gpszDefaultOwningSite = nullptr;
int giUpdateRemoteObjects = 0;
char *gpszDefaultOwner = nullptr;
char *gpszDefaultGroup = nullptr;
int giSetOwnerByParent = 0;
int giCreateCICO = 0;
char *gpszUpdateCICO = nullptr;
int giUpdateCICO = 0;
char *gpszCICOObjectsFilter = nullptr;
static char s_szCheckOutReason[] = "Checked-Out by QOR_DATA_UPLOAD";
char *gpszCheckOutReason = s_szCheckOutReason;
static char s_szMultiValueSeparatorString[] = ",";
char *gpszMultiValueSeparatorString = s_szMultiValueSeparatorString;
char *gpszValueFilesRootDir = nullptr;
int giCheckPropLengths = 1;
static char s_szGroupMemberMainSeparator[] = "/";
char *gpszGroupMemberMainSeparator = s_szGroupMemberMainSeparator;
static char s_szGroupMemberMultiValueSeparator[] = ",";
char *gpszGroupMemberMultiValueSeparator = s_szGroupMemberMultiValueSeparator;
static char s_szResourcePoolMainSeparator[] = "/";
char *gpszResourcePoolMainSeparator = s_szResourcePoolMainSeparator;
static char s_szResourcePoolMultiValueSeparator[] = ",";
char *gpszResourcePoolMultiValueSeparator = s_szResourcePoolMultiValueSeparator;
int giResourcePoolAllowSubGroups = 1;
char *gpszDefaultLanguage = nullptr;
static char s_szDefaultLanguageStatus[] = "APPROVED";
char *gpszDefaultLanguageStatus = s_szDefaultLanguageStatus;

/* ---- bills of materials and occurrence effectivity ---- */
char *gpszBomFormat = nullptr;
char *gpszViewType = nullptr;
int giPreciseBomFlag = -1;
int giCreateBoms = 1;
int giUpdateBoms = 0;
int giUpdateDataset = 0;
int giUpdateForms = 1;
int geBomUpdateMode = 0;
static char s_szAlternatesListSeparator[] = ",";
char *gpszAlternatesListSeparator = s_szAlternatesListSeparator;
char *gpszBomUpdateIdFields = nullptr;
int giBomUpdateAddOccurrences = 1;
char *gpszBomUpdatePreDeleteAttr = nullptr;
char *gpszBomUpdatePreDeleteValue = nullptr;
char *gpszBomUpdateDeleteField = nullptr;
char *gpszBomUpdateDeleteValue = nullptr;
int giBomSet0QtyToAsReq = 0;
static char s_szBomSubstChildOption[] = "SUBST";
char *gpszBomSubstChildOption = s_szBomSubstChildOption;
int giReviseChildUseExisting = 0;
int giBomSubstCreateChild = 0;
char *gpszRevRule = nullptr;
char *gpszPredUpdateIdFields = nullptr;
int giUsePSCreateOcc = 0;
static char s_szPublishLinkType[] = "PublishLink";
char *gpszPublishLinkType = s_szPublishLinkType;
char *gpszPublishLinkDataFlags = nullptr;
int giBomFindOccByNameAsId = 0;
int giOccEffCreate = 1;
int giOccEffUpdate = 0;
int giOccEffAllowMultiples = 0;
static char s_szOccEffAttachOption[] = "LEAVE";
char *gpszOccEffAttachOption = s_szOccEffAttachOption;
static char s_szOccEffUpdateDatesOption[] = "REPLACE";
char *gpszOccEffUpdateDatesOption = s_szOccEffUpdateDatesOption;
static char s_szOccEffEndDateDefault[] = "OPEN";
char *gpszOccEffEndDateDefault = s_szOccEffEndDateDefault;
static char s_szOccEffUpdateUnitsOption[] = "REPLACE";
char *gpszOccEffUpdateUnitsOption = s_szOccEffUpdateUnitsOption;
static char s_szOccEffEndUnitDefault[] = "OPEN";
char *gpszOccEffEndUnitDefault = s_szOccEffEndUnitDefault;

/* ---- variants ---- */
int giCreateLegacyVariantOption = 1;
int giUpdateLegacyVariantOption = 0;
int giCreateLegacyVrule = 1;
int giUpdateLegacyVrule = 0;
static char s_szUpdateLegacyVruleOption[] = "REPLACE";
char *gpszUpdateLegacyVruleOption = s_szUpdateLegacyVruleOption;
int giCreateModularVariantOption = 1;
int giUpdateModularVariantOption = 0;
int giOAndVCheckForRule = 1;

/* ---- engineering changes ---- */
int giCreateEcItems = 0;
int giUpdateECItems = 0;
int giCreateEcRevs = 0;
int giUpdateECRevs = 0;
char *gpszECType = nullptr;
char *gpszAddChildToEcFolder = nullptr;
int giSetECInBomICContext = 0;
char *gpszECFormsList = nullptr;
int giEcProcessAutoInit = 0;
char *gpszEcProcessTemplate = nullptr;
char *gpszECProcessDesc = nullptr;

/* ---- folders ---- */
char *gpszFolderName = nullptr;
int giFolderName = 0;
static char s_szFolderSeparator[] = "/";
char *gpszFolderSeparator = s_szFolderSeparator;
char *gpszTopFolder = nullptr;
static char s_szTopFolderDescription[] = "Top Import Folder";
char *gpszTopFolderDescription = s_szTopFolderDescription;
static char s_szDefaultFolderDescription[] = "Data Import Folder";
char *gpszDefaultFolderDescription = s_szDefaultFolderDescription;
char giPutFailsInNewstuff = 0;
char giGlobalFolderSearch = 0;
static char s_szFolderType[] = "Folder";
char *gpszFolderType = s_szFolderType;
static char s_szTopFolderType[] = "Folder";
char *gpszTopFolderType = s_szTopFolderType;

/* ---- release statuses ---- */
char *gpszDefReleaseStatus = nullptr;
int giReleaseItem = 0;
char *gpszBasedOnStatus = nullptr;
int giReleaseBasedOnItem = 0;
int giUpdateRevsAttachsStatus = 1;
static char s_szReleaseRelations[] = "ZANO_specification";
char *gpszReleaseRelations = s_szReleaseRelations;
char *gpszItemReleaseRelations = nullptr;
char *gpszRevReleaseRelations = nullptr;
char *gpszDatasetReleaseRelations = nullptr;
int giCreateStatus = 1;
static char s_szUpdateStatus[] = "LAST";
char *gpszUpdateStatus = s_szUpdateStatus;
char *gpszUpdateStatusName = nullptr;
int giUseParentStatus = 0;
char *gpszReleaseObjectsFilter = nullptr;
int giReleaseDatasetRelations = 1;
int giUnreleaseDatasetReferences = 1;
int giPurgeDatasetVersionsOnRelease = 0;
int giReleaseNamedRefs = 1;
int giUnreleaseItems = 0;
int giUnreleaseRevs = 1;
int giUnreleaseKeepLast = 0;
int giUnReleaseNamedRefs = 1;
static char s_szEffUpdateOption[] = "REPLACE";
char *gpszEffUpdateOption = s_szEffUpdateOption;
int geuoEffUpdateOption = 1;

/* ================= the option table ================= */

/* How a row applies its value. */
typedef enum QOR_UPL_cfg_kind_e {
  QOR_CFG_TEXT,         /* a copy of the value */
  QOR_CFG_NUMBER,       /* the value's leading decimal integer, 0 without one */
  QOR_CFG_ON,           /* 1 for an on word, else 0 */
  QOR_CFG_ON_OFF,       /* 1 for an on word, 0 for an off word, else unchanged */
  QOR_CFG_BYTE_ON,      /* QOR_CFG_ON into a one-byte flag */
  QOR_CFG_WORDS,        /* the number of the row's word that the value is, else 0 */
  QOR_CFG_LIST,         /* a copy, also split at "," into a count and names */
  QOR_CFG_ATTACHMENTS,  /* a relation-type list, resolved at once */
  QOR_CFG_LATEST,       /* a copy; 1 for an on word, 2 for ONLY, else 0 */
  QOR_CFG_BYPASS,       /* a copy; 1 for an on word, else 2 */
  QOR_CFG_WILDCARD,     /* a copy whose first character becomes a platform wildcard */
  QOR_CFG_IDS_LOG,      /* an on word turns the switch on and starts the new-item-ids log */
  QOR_CFG_PARENT_CHILD, /* an on/off switch with parent and child switches */
  QOR_CFG_CHECK_IN      /* a copy; 0 for an off word, 1 for part of a check-in word */
} QOR_UPL_cfg_kind_t;

/* Rules that set a row apart from the others of its kind. */
#define QOR_CFG_BOM_LIKE_ONLY 0x01 /* taken in the BOM-like modes only; else consumed silently */
#define QOR_CFG_STORE_UPPER 0x02   /* the copy is upper-cased */
#define QOR_CFG_ECHO_UPPER 0x04    /* ... and echoed upper-cased */
#define QOR_CFG_WHILE_UNSET                                                                  \
  0x08                             /* taken only while the setting still has its unset value \
                                      iNumber, or was set by an earlier option line: a       \
                                      command-line value wins; else pszNote is traced */
#define QOR_CFG_TRACE_VALUE 0x10   /* the new value is traced */
#define QOR_CFG_ON_WORDS 0x20      /* WORDS: an on word gives 1 */
#define QOR_CFG_STOP_ON_OTHER 0x40 /* WORDS: any other value stops the run */
#define QOR_CFG_WARN_OTHER 0x80    /* ON_OFF: any other value is a warning */

/* One word of a WORDS row and the number it stands for. */
typedef struct QOR_UPL_cfg_word_s {
  const char *pszWord;
  int iNumber;
} QOR_UPL_cfg_word_t;

/* One core option. Only the members that the row's kind uses are set. */
typedef struct QOR_UPL_cfg_option_s {
  const char *pszName = nullptr;
  QOR_UPL_cfg_kind_t eKind = QOR_CFG_TEXT;
  int iRules = 0;
  char **ppszText = nullptr;             /* the text setting; null when the option keeps no text */
  int *piValue = nullptr;                /* the number or switch */
  char *pcValue = nullptr;               /* a one-byte switch */
  int *piFlag = nullptr;                 /* TEXT: set to 1 with the text; PARENT_CHILD: the parent
                                            switch; LIST: the count of names */
  int *piChild = nullptr;                /* PARENT_CHILD: the child switch */
  char ***pppszList = nullptr;           /* LIST: the names */
  QOR_UPL_att_data_t *patData = nullptr; /* ATTACHMENTS: the record; null when nothing keeps it */
  const QOR_UPL_cfg_word_t *pWords = nullptr; /* WORDS: the words, up to a null word */
  int iNumber = 0;               /* WILDCARD: the platform switch; WHILE_UNSET: the unset value */
  const char *pszNote = nullptr; /* ATTACHMENTS and PARENT_CHILD: the word of the trace lines;
                                    WHILE_UNSET: the setting's name in the trace line when
                                    the line is not taken */
} QOR_UPL_cfg_option_t;

static const QOR_UPL_cfg_word_t gaBomUpdateOptionWords[] = {{"REPLACE ALL OCCURRENCES", 1},
                                                            {"UPDATE OCCURRENCES", 2},
                                                            {"UPDATE ALL OCCURRENCES", 3},
                                                            {nullptr, 0}};
static const QOR_UPL_cfg_word_t gaBomUpdateAddOccurrencesWords[] = {{"LATEST REV", 2},
                                                                    {nullptr, 0}};
static const QOR_UPL_cfg_word_t gaEffUpdateOptionWords[] = {
    {"REPLACE", 1}, {"ADD", 0}, {nullptr, 0}};

static const QOR_UPL_cfg_option_t gaCoreOptions[] = {
    /* ---- run and output ---- */
    {.pszName = "UPDATE LATEST REV",
     .eKind = QOR_CFG_LATEST,
     .ppszText = &gpszUpdateLatestRev,
     .piValue = &giUpdateLatestRev},
    {.pszName = "VERBOSE OUTPUT", .eKind = QOR_CFG_ON, .piValue = &giVerboseOutput},
    {.pszName = "OUTPUT COL SIZE TYPE", .eKind = QOR_CFG_NUMBER, .piValue = &giOutputColSizes[0]},
    {.pszName = "OUTPUT COL SIZE NAME", .eKind = QOR_CFG_NUMBER, .piValue = &giOutputColSizes[1]},
    {.pszName = "OUTPUT COL SIZE STATUS", .eKind = QOR_CFG_NUMBER, .piValue = &giOutputColSizes[2]},
    {.pszName = "SET BYPASS",
     .eKind = QOR_CFG_BYPASS,
     .ppszText = &gpszSetBypass,
     .piValue = &giSetBypassCfgFlag},
    {.pszName = "TRUNCATE NAMES", .eKind = QOR_CFG_ON, .piValue = &giTruncateNames},
    {.pszName = "NEWLINE TOK", .eKind = QOR_CFG_TEXT, .ppszText = &gpszNewlineTok},
    {.pszName = "LOG FILE FORMATS", .eKind = QOR_CFG_TEXT, .ppszText = &gpszLogFileFormats},
    {.pszName = "REPORT FILE FORMAT", .eKind = QOR_CFG_TEXT},
    {.pszName = "DELIM FORMAT SEP", .eKind = QOR_CFG_TEXT, .ppszText = &gpszDelimFormatSep},
    {.pszName = "WILDCARD CHAR MULTI",
     .eKind = QOR_CFG_WILDCARD,
     .ppszText = &gpszWildCardCharMulti,
     .iNumber = POM_wildcard_character_any},
    {.pszName = "WILDCARD CHAR SINGLE",
     .eKind = QOR_CFG_WILDCARD,
     .ppszText = &gpszWildCardCharSingle,
     .iNumber = POM_wildcard_character_one},
    {.pszName = "UPDATE MODIFY DATES", .eKind = QOR_CFG_ON_OFF, .piValue = &giUpdateModifyDates},
    {.pszName = "SET POM ATTR CALLBACKS", .eKind = QOR_CFG_ON, .piValue = &giSetPomAttrCallbacks},
    {.pszName = "DATA VALIDATION",
     .eKind = QOR_CFG_ON,
     .iRules = QOR_CFG_WHILE_UNSET,
     .piValue = &giDataValidation,
     .iNumber = -1,
     .pszNote = "Validation"},
    {.pszName = "DATA VALIDATION IMPORT",
     .eKind = QOR_CFG_ON,
     .iRules = QOR_CFG_WHILE_UNSET,
     .piValue = &giDataValidationImport,
     .iNumber = -1,
     .pszNote = "Validation Import"},
    {.pszName = "DATA VALIDATION IMPORT FOLDER",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszDataValidationImportFolder},
    {.pszName = "DATA VALIDATION LINE COUNT",
     .eKind = QOR_CFG_NUMBER,
     .iRules = QOR_CFG_WHILE_UNSET,
     .piValue = &giDataValidationLineCount,
     .iNumber = 0,
     .pszNote = "Validation Line Count"},
    {.pszName = "BYPASS LOGOUT", .eKind = QOR_CFG_ON, .piValue = &giBypassLogout},
    {.pszName = "SET COLON PROPS WITH POM",
     .eKind = QOR_CFG_LIST,
     .ppszText = &gpszSetColonPropsWithPom,
     .piFlag = &giColonPropsWithPomCount,
     .pppszList = &gppszColonPropsWithPom},
    {.pszName = "FIND FIELD DATA SEPARATOR",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszFindFieldDataSeparator},

    /* ---- items and revisions ---- */
    {.pszName = "DEFAULT REV", .eKind = QOR_CFG_TEXT, .ppszText = &gpszDefaultRev},
    {.pszName = "ITEM TYPE", .eKind = QOR_CFG_TEXT, .ppszText = &gpszItemType},
    {.pszName = "UPDATE ITEM ATTACHMENTS",
     .eKind = QOR_CFG_ON,
     .piValue = &giUpdateItemAttachments},
    {.pszName = "UPDATE REV ATTACHMENTS", .eKind = QOR_CFG_ON, .piValue = &giUpdateRevAttachments},
    {.pszName = "AUTO GENERATE ITEM ID",
     .eKind = QOR_CFG_IDS_LOG,
     .piValue = &giAutoGenerateItemId},
    {.pszName = "AUTO GENERATE BASIC ITEM ID",
     .eKind = QOR_CFG_ON,
     .piValue = &giAutoGenerateBasicItemId},
    {.pszName = "ITEM REV RULE", .eKind = QOR_CFG_TEXT, .ppszText = &gpszItemRevRule},
    {.pszName = "CREATE ITEMS",
     .eKind = QOR_CFG_PARENT_CHILD,
     .piValue = &giCreateItems,
     .piFlag = &giCreateParentItems,
     .piChild = &giCreateChildItems,
     .pszNote = "Items"},
    {.pszName = "CREATE REVS",
     .eKind = QOR_CFG_PARENT_CHILD,
     .piValue = &giCreateRevs,
     .piFlag = &giCreateParentRevs,
     .piChild = &giCreateChildRevs,
     .pszNote = "Revs"},
    {.pszName = "UPDATE ITEMS", .eKind = QOR_CFG_ON_OFF, .piValue = &giUpdateItems},
    {.pszName = "UPDATE REVS", .eKind = QOR_CFG_ON_OFF, .piValue = &giUpdateRevs},
    {.pszName = "ITEM REV ID SEPARATOR LIST",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszItemRevIdSeparatorList},
    {.pszName = "ITEM REV ID NEW SEPARATOR",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszItemRevIdNewSeparator},
    {.pszName = "UPDATE ITEM ATTACHMENT RELATIONS",
     .eKind = QOR_CFG_ATTACHMENTS,
     .ppszText = &gpszUpdateItemAttachmentRelations,
     .patData = &gattItemAttData,
     .pszNote = "item"},
    {.pszName = "UPDATE REV ATTACHMENT RELATIONS",
     .eKind = QOR_CFG_ATTACHMENTS,
     .ppszText = &gpszUpdateRevAttachmentRelations,
     .patData = &gattRevAttData,
     .pszNote = "rev"},
    {.pszName = "UPDATE DSET ATTACHMENT RELATIONS",
     .eKind = QOR_CFG_ATTACHMENTS,
     .pszNote = "dataset"},
    {.pszName = "USE ITEMS WITH DIFF CASE",
     .eKind = QOR_CFG_ON_OFF,
     .piValue = &giUseItemsWithDiffCase},
    {.pszName = "ALLOW REPEAT ITEM AND REV LINES",
     .eKind = QOR_CFG_ON,
     .piValue = &giAllowRepeatedItemAndRevLines},
    {.pszName = "SEARCH FOR ITEMS BY", .eKind = QOR_CFG_TEXT, .ppszText = &gpszSearchForItemsBy},
    {.pszName = "MATCH ITEM BY NAME AND ID",
     .eKind = QOR_CFG_ON,
     .piValue = &giMatchItemByNameAndId},
    {.pszName = "CREATE REV SEQS", .eKind = QOR_CFG_ON, .piValue = &giCreateRevSeqs},
    {.pszName = "UPDATE REV SEQS", .eKind = QOR_CFG_ON, .piValue = &giUpdateRevSeqs},
    {.pszName = "SET PREV REV SEQ IMMUNE", .eKind = QOR_CFG_ON, .piValue = &giSetPrevRevSeqImmune},

    /* ---- object details ---- */
    {.pszName = "DATE FORMAT",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszDateInFormat,
     .piFlag = &giDateInFormat},
    {.pszName = "VX DATE FORMAT", .eKind = QOR_CFG_TEXT, .ppszText = &gpszVxDateFormat},
    {.pszName = "DEFAULT OWNING SITE", .eKind = QOR_CFG_TEXT, .ppszText = &gpszDefaultOwningSite},
    {.pszName = "UPDATE REMOTE OBJECTS", .eKind = QOR_CFG_ON, .piValue = &giUpdateRemoteObjects},
    {.pszName = "DEFAULT OWNER", .eKind = QOR_CFG_TEXT, .ppszText = &gpszDefaultOwner},
    {.pszName = "DEFAULT GROUP", .eKind = QOR_CFG_TEXT, .ppszText = &gpszDefaultGroup},
    {.pszName = "SET OWNER BY PARENT", .eKind = QOR_CFG_ON_OFF, .piValue = &giSetOwnerByParent},
    {.pszName = "CREATE CICO", .eKind = QOR_CFG_ON_OFF, .piValue = &giCreateCICO},
    {.pszName = "UPDATE CICO",
     .eKind = QOR_CFG_CHECK_IN,
     .ppszText = &gpszUpdateCICO,
     .piValue = &giUpdateCICO},
    {.pszName = "CICO OBJECTS FILTER", .eKind = QOR_CFG_TEXT, .ppszText = &gpszCICOObjectsFilter},
    {.pszName = "CHECK OUT REASON", .eKind = QOR_CFG_TEXT, .ppszText = &gpszCheckOutReason},
    {.pszName = "MULTI VALUE SEPARATOR STRING",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszMultiValueSeparatorString},
    {.pszName = "VALUE FILES ROOT DIR", .eKind = QOR_CFG_TEXT, .ppszText = &gpszValueFilesRootDir},
    {.pszName = "CHECK PROP LENGTHS", .eKind = QOR_CFG_ON, .piValue = &giCheckPropLengths},
    {.pszName = "GROUP MEMBER MAIN SEPARATOR",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszGroupMemberMainSeparator},
    {.pszName = "GROUP MEMBER MULTI VALUE SEPARATOR",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszGroupMemberMultiValueSeparator},
    {.pszName = "RESOURCE POOL MAIN SEPARATOR",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszResourcePoolMainSeparator},
    {.pszName = "RESOURCE POOL MULTI VALUE SEPARATOR",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszResourcePoolMultiValueSeparator},
    {.pszName = "RESOURCE POOL ALLOW SUB GROUPS",
     .eKind = QOR_CFG_ON,
     .piValue = &giResourcePoolAllowSubGroups},
    {.pszName = "DEFAULT LANGUAGE", .eKind = QOR_CFG_TEXT, .ppszText = &gpszDefaultLanguage},
    {.pszName = "DEFAULT LANGUAGE STATUS",
     .eKind = QOR_CFG_TEXT,
     .iRules = QOR_CFG_STORE_UPPER,
     .ppszText = &gpszDefaultLanguageStatus},

    /* ---- bills of materials and occurrence effectivity ---- */
    {.pszName = "BOM FORMAT", .eKind = QOR_CFG_TEXT, .ppszText = &gpszBomFormat},
    {.pszName = "VIEW TYPE",
     .eKind = QOR_CFG_TEXT,
     .iRules = QOR_CFG_BOM_LIKE_ONLY,
     .ppszText = &gpszViewType},
    {.pszName = "SET BOMS PRECISE",
     .eKind = QOR_CFG_ON_OFF,
     .iRules = QOR_CFG_WARN_OTHER,
     .piValue = &giPreciseBomFlag},
    {.pszName = "CREATE BOMS", .eKind = QOR_CFG_ON, .piValue = &giCreateBoms},
    {.pszName = "UPDATE BOMS", .eKind = QOR_CFG_ON, .piValue = &giUpdateBoms},
    {.pszName = "BOM UPDATE OPTION",
     .eKind = QOR_CFG_WORDS,
     .piValue = &geBomUpdateMode,
     .pWords = gaBomUpdateOptionWords},
    {.pszName = "ALTERNATES LIST SEPARATOR",
     .eKind = QOR_CFG_TEXT,
     .iRules = QOR_CFG_BOM_LIKE_ONLY,
     .ppszText = &gpszAlternatesListSeparator},
    {.pszName = "BOM UPDATE ID FIELDS",
     .eKind = QOR_CFG_TEXT,
     .iRules = QOR_CFG_BOM_LIKE_ONLY,
     .ppszText = &gpszBomUpdateIdFields},
    {.pszName = "BOM UPDATE ADD OCCURRENCES",
     .eKind = QOR_CFG_WORDS,
     .iRules = QOR_CFG_ON_WORDS,
     .piValue = &giBomUpdateAddOccurrences,
     .pWords = gaBomUpdateAddOccurrencesWords},
    {.pszName = "BOM UPDATE PRE DELETE ATTR",
     .eKind = QOR_CFG_TEXT,
     .iRules = QOR_CFG_BOM_LIKE_ONLY,
     .ppszText = &gpszBomUpdatePreDeleteAttr},
    {.pszName = "BOM UPDATE PRE DELETE VALUE",
     .eKind = QOR_CFG_TEXT,
     .iRules = QOR_CFG_BOM_LIKE_ONLY,
     .ppszText = &gpszBomUpdatePreDeleteValue},
    {.pszName = "BOM UPDATE DELETE FIELD",
     .eKind = QOR_CFG_TEXT,
     .iRules = QOR_CFG_BOM_LIKE_ONLY,
     .ppszText = &gpszBomUpdateDeleteField},
    {.pszName = "BOM UPDATE DELETE VALUE",
     .eKind = QOR_CFG_TEXT,
     .iRules = QOR_CFG_BOM_LIKE_ONLY,
     .ppszText = &gpszBomUpdateDeleteValue},
    {.pszName = "BOM SET 0 QTY TO AS REQ", .eKind = QOR_CFG_ON, .piValue = &giBomSet0QtyToAsReq},
    {.pszName = "BOM SUBST CHILD OPTION",
     .eKind = QOR_CFG_TEXT,
     .iRules = QOR_CFG_BOM_LIKE_ONLY,
     .ppszText = &gpszBomSubstChildOption},
    {.pszName = "BOM REVISE CHILD USE EXISTING",
     .eKind = QOR_CFG_ON,
     .iRules = QOR_CFG_TRACE_VALUE,
     .piValue = &giReviseChildUseExisting},
    {.pszName = "BOM SUBST CREATE CHILD", .eKind = QOR_CFG_ON, .piValue = &giBomSubstCreateChild},
    {.pszName = "BOM REV RULE",
     .eKind = QOR_CFG_TEXT,
     .iRules = QOR_CFG_BOM_LIKE_ONLY,
     .ppszText = &gpszRevRule},
    {.pszName = "PRED UPDATE ID FIELDS",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszPredUpdateIdFields},
    {.pszName = "USE PS CREATE OCC",
     .eKind = QOR_CFG_ON,
     .iRules = QOR_CFG_TRACE_VALUE,
     .piValue = &giUsePSCreateOcc},
    {.pszName = "PUBLISH LINK TYPE", .eKind = QOR_CFG_TEXT, .ppszText = &gpszPublishLinkType},
    {.pszName = "PUBLISH LINK DATA FLAGS",
     .eKind = QOR_CFG_TEXT,
     .iRules = QOR_CFG_STORE_UPPER | QOR_CFG_ECHO_UPPER,
     .ppszText = &gpszPublishLinkDataFlags},
    {.pszName = "BOM FIND OCC BY NAME AS ID",
     .eKind = QOR_CFG_ON,
     .piValue = &giBomFindOccByNameAsId},
    {.pszName = "OCC EFF CREATE", .eKind = QOR_CFG_ON, .piValue = &giOccEffCreate},
    {.pszName = "OCC EFF UPDATE", .eKind = QOR_CFG_ON, .piValue = &giOccEffUpdate},
    {.pszName = "OCC EFF ALLOW MULTIPLES", .eKind = QOR_CFG_ON, .piValue = &giOccEffAllowMultiples},
    {.pszName = "OCC EFF ATTACH OPTION",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszOccEffAttachOption},
    {.pszName = "OCC EFF UPDATE DATES OPTION",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszOccEffUpdateDatesOption},
    {.pszName = "OCC EFF END DATE DEFAULT",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszOccEffEndDateDefault},
    {.pszName = "OCC EFF UPDATE UNITS OPTION",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszOccEffUpdateUnitsOption},
    {.pszName = "OCC EFF END UNIT DEFAULT",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszOccEffEndUnitDefault},

    /* ---- variants ---- */
    {.pszName = "CREATE LEGACY VARIANT OPTION",
     .eKind = QOR_CFG_ON,
     .piValue = &giCreateLegacyVariantOption},
    {.pszName = "UPDATE LEGACY VARIANT OPTION",
     .eKind = QOR_CFG_ON,
     .piValue = &giUpdateLegacyVariantOption},
    {.pszName = "CREATE LEGACY VRULE", .eKind = QOR_CFG_ON, .piValue = &giCreateLegacyVrule},
    {.pszName = "UPDATE LEGACY VRULE", .eKind = QOR_CFG_ON, .piValue = &giUpdateLegacyVrule},
    {.pszName = "UPDATE LEGACY VRULE OPTION",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszUpdateLegacyVruleOption},
    {.pszName = "CREATE MODULAR VARIANT OPTION",
     .eKind = QOR_CFG_ON,
     .piValue = &giCreateModularVariantOption},
    {.pszName = "UPDATE MODULAR VARIANT OPTION",
     .eKind = QOR_CFG_ON,
     .piValue = &giUpdateModularVariantOption},
    {.pszName = "O&V CHECK FOR EXISTING RULE",
     .eKind = QOR_CFG_ON,
     .piValue = &giOAndVCheckForRule},

    /* ---- engineering changes ---- */
    {.pszName = "CREATE EC ITEMS", .eKind = QOR_CFG_ON, .piValue = &giCreateEcItems},
    {.pszName = "UPDATE EC ITEMS", .eKind = QOR_CFG_ON, .piValue = &giUpdateECItems},
    {.pszName = "CREATE EC REVS", .eKind = QOR_CFG_ON, .piValue = &giCreateEcRevs},
    {.pszName = "UPDATE EC REVS", .eKind = QOR_CFG_ON, .piValue = &giUpdateECRevs},
    {.pszName = "EC TYPE", .eKind = QOR_CFG_TEXT, .ppszText = &gpszECType},
    {.pszName = "ADD CHILD TO EC FOLDER",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszAddChildToEcFolder},
    {.pszName = "SET EC IN BOM IC CONTEXT", .eKind = QOR_CFG_ON, .piValue = &giSetECInBomICContext},
    {.pszName = "EC FORMS LIST TO ADD", .eKind = QOR_CFG_TEXT, .ppszText = &gpszECFormsList},
    {.pszName = "EC PROCESS AUTO INIT", .eKind = QOR_CFG_ON, .piValue = &giEcProcessAutoInit},
    {.pszName = "EC PROCESS TEMPLATE", .eKind = QOR_CFG_TEXT, .ppszText = &gpszEcProcessTemplate},
    {.pszName = "EC PROCESS DESC", .eKind = QOR_CFG_TEXT, .ppszText = &gpszECProcessDesc},

    /* ---- folders ---- */
    {.pszName = "FOLDER NAME",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszFolderName,
     .piFlag = &giFolderName},
    {.pszName = "FOLDER SEPARATOR", .eKind = QOR_CFG_TEXT, .ppszText = &gpszFolderSeparator},
    {.pszName = "TOP FOLDER", .eKind = QOR_CFG_TEXT, .ppszText = &gpszTopFolder},
    {.pszName = "TOP FOLDER DESCRIPTION",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszTopFolderDescription},
    {.pszName = "DEFAULT FOLDER DESCRIPTION",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszDefaultFolderDescription},
    {.pszName = "PUT FAILS IN NEWSTUFF",
     .eKind = QOR_CFG_BYTE_ON,
     .pcValue = &giPutFailsInNewstuff},
    {.pszName = "GLOBAL FOLDER SEARCH", .eKind = QOR_CFG_BYTE_ON, .pcValue = &giGlobalFolderSearch},
    {.pszName = "FOLDER TYPE", .eKind = QOR_CFG_TEXT, .ppszText = &gpszFolderType},
    {.pszName = "TOP FOLDER TYPE", .eKind = QOR_CFG_TEXT, .ppszText = &gpszTopFolderType},

    /* ---- release statuses ---- */
    {.pszName = "RELEASE STATUS", .eKind = QOR_CFG_TEXT, .ppszText = &gpszDefReleaseStatus},
    {.pszName = "RELEASE ITEM", .eKind = QOR_CFG_ON_OFF, .piValue = &giReleaseItem},
    {.pszName = "BASED ON STATUS", .eKind = QOR_CFG_TEXT, .ppszText = &gpszBasedOnStatus},
    {.pszName = "RELEASE BASED ON ITEM", .eKind = QOR_CFG_ON_OFF, .piValue = &giReleaseBasedOnItem},
    {.pszName = "UPDATE REVS ATTACHS STATUS",
     .eKind = QOR_CFG_ON_OFF,
     .piValue = &giUpdateRevsAttachsStatus},
    {.pszName = "RELEASE RELATIONS", .eKind = QOR_CFG_TEXT, .ppszText = &gpszReleaseRelations},
    {.pszName = "ITEM RELEASE RELATIONS",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszItemReleaseRelations},
    {.pszName = "REV RELEASE RELATIONS",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszRevReleaseRelations},
    {.pszName = "DATASET RELEASE RELATIONS",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszDatasetReleaseRelations},
    {.pszName = "CREATE STATUS", .eKind = QOR_CFG_ON, .piValue = &giCreateStatus},
    {.pszName = "UPDATE STATUS", .eKind = QOR_CFG_TEXT, .ppszText = &gpszUpdateStatus},
    {.pszName = "UPDATE STATUS NAME", .eKind = QOR_CFG_TEXT, .ppszText = &gpszUpdateStatusName},
    {.pszName = "USE PARENT STATUS", .eKind = QOR_CFG_ON, .piValue = &giUseParentStatus},
    {.pszName = "RELEASE OBJECTS FILTER",
     .eKind = QOR_CFG_TEXT,
     .ppszText = &gpszReleaseObjectsFilter},
    {.pszName = "RELEASE DATASET RELATIONS",
     .eKind = QOR_CFG_ON,
     .piValue = &giReleaseDatasetRelations},
    {.pszName = "UNRELEASE DATASET REFERENCES",
     .eKind = QOR_CFG_ON,
     .piValue = &giUnreleaseDatasetReferences},
    {.pszName = "PURGE DATASET VERSIONS ON RELEASE",
     .eKind = QOR_CFG_ON,
     .piValue = &giPurgeDatasetVersionsOnRelease},
    {.pszName = "RELEASE NAMED REFERENCES",
     .eKind = QOR_CFG_ON_OFF,
     .piValue = &giReleaseNamedRefs},
    {.pszName = "UNRELEASE ITEMS", .eKind = QOR_CFG_ON_OFF, .piValue = &giUnreleaseItems},
    {.pszName = "UNRELEASE REVS", .eKind = QOR_CFG_ON_OFF, .piValue = &giUnreleaseRevs},
    {.pszName = "UNRELEASE KEEP LAST", .eKind = QOR_CFG_ON_OFF, .piValue = &giUnreleaseKeepLast},
    {.pszName = "UNRELEASE NAMED REFERENCES",
     .eKind = QOR_CFG_ON_OFF,
     .piValue = &giUnReleaseNamedRefs},
    {.pszName = "EFFECTIVITY UPDATE OPTION",
     .eKind = QOR_CFG_WORDS,
     .iRules = QOR_CFG_STOP_ON_OTHER,
     .ppszText = &gpszEffUpdateOption,
     .piValue = &geuoEffUpdateOption,
     .pWords = gaEffUpdateOptionWords},
};

#define QOR_CFG_OPTION_COUNT ((int)(sizeof gaCoreOptions / sizeof gaCoreOptions[0]))

/* What the parser itself stored for each row, so that a later line frees
** its own earlier copy and nothing else; whether an option line has set
** a row that is taken only while unset; and whether the row's value came
** from a line of the data file (the run's own request) rather than from a
** configuration file that may serve runs of every mode. */
static char *gapszOwnText[QOR_CFG_OPTION_COUNT];
static int gaiSetByOption[QOR_CFG_OPTION_COUNT];
static int gaiSetByDataFile[QOR_CFG_OPTION_COUNT];

/* ================= start values ================= */

/* What a row's settings held when the process started: taken before main
** runs, while every setting still has the value it is defined with. */
typedef struct cfg_start_s {
  char *pszText;
  int iValue, iFlag, iChild;
  char cValue;
  char **ppszList;
  QOR_UPL_att_data_t atData;
} cfg_start_t;

static std::vector<cfg_start_t> take_start_values(void) {
  std::vector<cfg_start_t> vStart(QOR_CFG_OPTION_COUNT);
  for (int i = 0; i < QOR_CFG_OPTION_COUNT; i++) {
    const QOR_UPL_cfg_option_t *pRow = &gaCoreOptions[i];
    cfg_start_t *pStart = &vStart[i];
    if (pRow->ppszText != nullptr) pStart->pszText = *pRow->ppszText;
    if (pRow->piValue != nullptr) pStart->iValue = *pRow->piValue;
    if (pRow->piFlag != nullptr) pStart->iFlag = *pRow->piFlag;
    if (pRow->piChild != nullptr) pStart->iChild = *pRow->piChild;
    if (pRow->pcValue != nullptr) pStart->cValue = *pRow->pcValue;
    if (pRow->pppszList != nullptr) pStart->ppszList = *pRow->pppszList;
    if (pRow->patData != nullptr) pStart->atData = *pRow->patData;
  }
  return vStart;
}
static const std::vector<cfg_start_t> svCfgStart = take_start_values();

static void forget_config_folder(void);

/* Rows that share a setting are restored from the same start value, so
** their order does not matter. The folder of the -cfg= file is found
** again, from the run's own -cfg= path. */
void QOR_UPL_reset_cfg_options(void) {
  QOR_TRACE_ENTER("QOR_UPL_reset_cfg_options");
  forget_config_folder();
  for (int i = 0; i < QOR_CFG_OPTION_COUNT; i++) {
    const QOR_UPL_cfg_option_t *pRow = &gaCoreOptions[i];
    const cfg_start_t *pStart = &svCfgStart[i];
    if (pRow->ppszText != nullptr) {
      if (gapszOwnText[i] != nullptr && *pRow->ppszText == gapszOwnText[i]) {
        MEM_free(gapszOwnText[i]);
      }
      *pRow->ppszText = pStart->pszText;
    }
    gapszOwnText[i] = nullptr;
    gaiSetByOption[i] = 0;
    gaiSetByDataFile[i] = 0;
    if (pRow->pppszList != nullptr && *pRow->pppszList != pStart->ppszList) {
      qor_free_string_array(*pRow->piFlag, *pRow->pppszList);
      *pRow->pppszList = pStart->ppszList;
    }
    if (pRow->patData != nullptr) {
      QOR_UPL_att_data_t *patData = pRow->patData;
      if (patData->ppszRelationTypeNames != pStart->atData.ppszRelationTypeNames) {
        qor_free_string_array(patData->iRelationTypeCount, patData->ppszRelationTypeNames);
      }
      if (patData->ptRelationTypesList != pStart->atData.ptRelationTypesList) {
        MEM_free(patData->ptRelationTypesList);
      }
      *patData = pStart->atData;
    }
    if (pRow->piValue != nullptr) *pRow->piValue = pStart->iValue;
    if (pRow->piFlag != nullptr) *pRow->piFlag = pStart->iFlag;
    if (pRow->piChild != nullptr) *pRow->piChild = pStart->iChild;
    if (pRow->pcValue != nullptr) *pRow->pcValue = pStart->cValue;
  }
  QOR_TRACE_LEAVE();
}

/* ================= applying one option ================= */

/* Stores a new copy of the text in the row's setting, upper-cased when the
** row says so; the copy the parser stored before for the row is freed. */
static void store_text(int iRow, const char *pszValue) {
  const QOR_UPL_cfg_option_t *pRow = &gaCoreOptions[iRow];
  if (pRow->ppszText == nullptr) return;
  char *pszCopy = qor_strdup(pszValue);
  if (pRow->iRules & QOR_CFG_STORE_UPPER) QOR_STR_to_upper(pszCopy);
  if (gapszOwnText[iRow] != nullptr && *pRow->ppszText == gapszOwnText[iRow]) {
    MEM_free(gapszOwnText[iRow]);
  }
  *pRow->ppszText = pszCopy;
  gapszOwnText[iRow] = pszCopy;
}

/* ---- relation-type lists ---- */

/* Every name is looked up before the run is stopped, so that the user sees
** all the bad names of the list at once. */
void QOR_UPL_get_relation_types(int iCount, char **ppszNames, const char *pszOptionName,
                                tag_t **pptTypes) {
  QOR_TRACE_ENTER("QOR_UPL_get_relation_types");
  QOR_TRACE("Got [%d] relations to process.\n", iCount);
  if (iCount <= 0 || ppszNames == nullptr) {
    QOR_TRACE_LEAVE();
    return;
  }
  if (std::strcmp(ppszNames[0], "All") == 0 || std::strcmp(ppszNames[0], "ALL") == 0 ||
      std::strcmp(ppszNames[0], "*") == 0) {
    QOR_TRACE_LEAVE("QOR_UPL_get_relation_types( All types )");
    return;
  }

  int iInvalid = 0;
  int iTagCount = 0;
  for (int i = 0; i < iCount; i++) {
    QOR_TRACE("Relation [%d] = [%s]\n", i + 1, ppszNames[i]);
    tag_t tType = NULLTAG;
    if (QOR_CALL(GRM_find_relation_type(ppszNames[i], &tType)) != 0) tType = NULLTAG;
    if (tType != NULLTAG) {
      QOR_LST_add_unique_tag(&tType, 1, pptTypes, &iTagCount);
    } else {
      std::snprintf(gszMsg, sizeof gszMsg,
                    "\nERROR: Invalid relation type '%s' defined in option '%s'!\n\n", ppszNames[i],
                    pszOptionName);
      write_msg();
      iInvalid++;
    }
  }
  QOR_TRACE("Added [%d] tags.\n", iTagCount);
  if (iInvalid > 0) {
    QOR_TRACE_LEAVE("QOR_UPL_get_relation_types( bad types )");
    QOR_UPL_logout_and_exit();
  }
  QOR_TRACE_LEAVE();
}

/* An attachment list: the names (each kept once), echoed, then turned into
** relation types, which ends the run when a name is none; the record, when
** the row has one, then holds the names and types in place of the old. */
static void apply_attachments(const QOR_UPL_cfg_option_t *pRow, const char *pszValue,
                              const char *pszTag) {
  int iCount = 0;
  char **ppszNames = nullptr;
  QOR_split_string(pszValue, ",", &iCount, &ppszNames);
  int iKept = 0;
  for (int i = 0; i < iCount; i++) {
    bool bRepeated = false;
    for (int j = 0; j < iKept && !bRepeated; j++)
      bRepeated = std::strcmp(ppszNames[j], ppszNames[i]) == 0;
    if (bRepeated) {
      MEM_free(ppszNames[i]);
    } else {
      ppszNames[iKept++] = ppszNames[i];
    }
  }
  iCount = iKept;
  QOR_UPL_write_cfg_option(pszTag, pRow->pszName, pszValue);
  QOR_TRACE("There are [%d] %s relations defined.\n", iCount, pRow->pszNote);

  tag_t *ptTypes = nullptr;
  QOR_UPL_get_relation_types(iCount, ppszNames, pRow->pszName, &ptTypes);

  QOR_UPL_att_data_t *patData = pRow->patData;
  if (patData == nullptr) {
    qor_free_string_array(iCount, ppszNames);
    MEM_free(ptTypes);
    return;
  }
  qor_free_string_array(patData->iRelationTypeCount, patData->ppszRelationTypeNames);
  MEM_free(patData->ptRelationTypesList);
  patData->iRelationTypeCount = iCount;
  patData->ppszRelationTypeNames = ppszNames;
  patData->ptRelationTypesList = ptTypes;
}

/* The new-item-ids log, created afresh (a log opened before is closed) and
** unbuffered; a log that cannot be created ends the run. */
static void start_new_item_ids_log(void) {
  if (fNewItemIDsFile != nullptr) {
    std::fclose(fNewItemIDsFile);
    fNewItemIDsFile = nullptr;
  }
  if (gpszNewItemIDsFile != nullptr) fNewItemIDsFile = QOR_UPL_open_output_file(gpszNewItemIDsFile);
  if (fNewItemIDsFile == nullptr) {
    std::snprintf(gszMsg, sizeof gszMsg, QOR_UPL_MSG_CANNOT_WRITE_NEW_IDS,
                  gpszNewItemIDsFile != nullptr ? gpszNewItemIDsFile : "");
    write_msg();
    std::exit(1);
  }
}

/* Applies the value by the row's kind and echoes it with the tag. */
static void apply_option(int iRow, const char *pszValue, const char *pszTag) {
  const QOR_UPL_cfg_option_t *pRow = &gaCoreOptions[iRow];
  const char *pszEcho = pszValue;
  int iOn = 0;
  int iOff = 0;
  QOR_UPL_is_on_value(pszValue, &iOn);
  QOR_UPL_is_off_value(pszValue, &iOff);
  bool bOn = iOn != 0;
  bool bOff = iOff != 0;

  switch (pRow->eKind) {
    case QOR_CFG_TEXT:
      store_text(iRow, pszValue);
      if (pRow->piFlag != nullptr) *pRow->piFlag = 1;
      if (pRow->iRules & QOR_CFG_ECHO_UPPER) pszEcho = *pRow->ppszText;
      break;
    case QOR_CFG_NUMBER: *pRow->piValue = qor_leading_int(pszValue); break;
    case QOR_CFG_ON: *pRow->piValue = bOn ? 1 : 0; break;
    case QOR_CFG_ON_OFF:
      if (bOn) {
        *pRow->piValue = 1;
      } else if (bOff) {
        *pRow->piValue = 0;
      } else if (pRow->iRules & QOR_CFG_WARN_OTHER) {
        std::snprintf(
            gszMsg, sizeof gszMsg,
            "\n** WARNING: Unknown %s option '%s' - setting left unchanged.  Use ON or OFF  **\n",
            pRow->pszName, pszValue);
        write_msg();
        giWarningCount++;
      }
      break;
    case QOR_CFG_BYTE_ON: *pRow->pcValue = bOn ? 1 : 0; break;
    case QOR_CFG_WORDS: {
      store_text(iRow, pszValue);
      const QOR_UPL_cfg_word_t *pWord = pRow->pWords;
      while (pWord->pszWord != nullptr && std::strcmp(pWord->pszWord, pszValue) != 0) pWord++;
      if ((pRow->iRules & QOR_CFG_ON_WORDS) && bOn) {
        *pRow->piValue = 1;
      } else if (pWord->pszWord != nullptr) {
        *pRow->piValue = pWord->iNumber;
      } else if (pRow->iRules & QOR_CFG_STOP_ON_OTHER) {
        QOR_UPL_write_cfg_option(pszTag, pRow->pszName, pszEcho);
        std::snprintf(gszMsg, sizeof gszMsg,
                      "\n** ERROR: Unknown %s option '%s'.  Use %s or %s  **\n", pRow->pszName,
                      pszValue, pRow->pWords[0].pszWord, pRow->pWords[1].pszWord);
        write_msg();
        QOR_UPL_logout_and_exit();
      } else {
        *pRow->piValue = 0;
      }
      break;
    }
    case QOR_CFG_LIST:
      store_text(iRow, pszValue);
      qor_free_string_array(*pRow->piFlag, *pRow->pppszList);
      *pRow->piFlag = 0;
      *pRow->pppszList = nullptr;
      QOR_split_string(pszValue, ",", pRow->piFlag, pRow->pppszList);
      break;
    case QOR_CFG_ATTACHMENTS:
      store_text(iRow, pszValue);
      apply_attachments(pRow, pszValue, pszTag);
      return; /* echoed before the types are looked up */
    case QOR_CFG_LATEST:
      store_text(iRow, pszValue);
      *pRow->piValue = bOn ? 1 : std::strcmp(pszValue, "ONLY") == 0 ? 2 : 0;
      break;
    case QOR_CFG_BYPASS:
      store_text(iRow, pszValue);
      *pRow->piValue = bOn ? 1 : 2;
      break;
    case QOR_CFG_WILDCARD:
      store_text(iRow, pszValue);
      QOR_UPL_write_cfg_option(pszTag, pRow->pszName, pszEcho);
      LOGOUT_ON_ERROR(POM_set_env_info(pRow->iNumber, FALSE, (unsigned char)pszValue[0], 0.0,
                                       NULLTAG, nullptr));
      return; /* echoed before the platform is asked */
    case QOR_CFG_IDS_LOG:
      if (bOn) {
        *pRow->piValue = 1;
        start_new_item_ids_log();
      } else {
        *pRow->piValue = 0;
      }
      break;
    case QOR_CFG_PARENT_CHILD:
      *pRow->piFlag = 0;
      *pRow->piChild = 0;
      if (bOn) {
        *pRow->piValue = *pRow->piFlag = *pRow->piChild = 1;
      } else if (bOff) {
        *pRow->piValue = 0;
      }
      if (std::strstr(pszValue, "PARENT") != nullptr) *pRow->piFlag = 1;
      if (std::strstr(pszValue, "CHILD") != nullptr) *pRow->piChild = 1;
      QOR_TRACE("Create Parent %s = [%d]\n", pRow->pszNote, *pRow->piFlag);
      QOR_TRACE("Create Child  %s = [%d]\n", pRow->pszNote, *pRow->piChild);
      break;
    case QOR_CFG_CHECK_IN:
      store_text(iRow, pszValue);
      if (bOff) {
        *pRow->piValue = 0;
      } else if (std::strstr("CHECK IN", pszValue) != nullptr ||
                 std::strstr("CHECK OUT", pszValue) != nullptr ||
                 std::strstr("CANCEL CHECK OUT", pszValue) != nullptr) {
        *pRow->piValue = 1;
      }
      break;
  }
  if (pRow->iRules & QOR_CFG_TRACE_VALUE) QOR_TRACE("%s = [%d]\n", pRow->pszName, *pRow->piValue);
  QOR_UPL_write_cfg_option(pszTag, pRow->pszName, pszEcho);
}

/* The row of the core option of exactly that name; -1 when none. */
static int find_core_option(const char *pszName) {
  for (int i = 0; i < QOR_CFG_OPTION_COUNT; i++) {
    if (std::strcmp(gaCoreOptions[i].pszName, pszName) == 0) return i;
  }
  return -1;
}

bool QOR_UPL_cfg_option_set_by_data_file(const char *pszName) {
  int iRow = find_core_option(pszName);
  return iRow >= 0 && gaiSetByDataFile[iRow] != 0;
}

void QOR_UPL_set_cfg_option(char *pszLine, int iSource) {
  QOR_TRACE_ENTER("QOR_UPL_set_cfg_option");
  const char *pszTag = iSource == 0 ? "DAT" : "CFG";
  QOR_TRACE("QOR_UPL_set_cfg_option: [%s] %s\n", pszTag, pszLine);

  char *pszEquals = std::strchr(pszLine, '=');
  if (pszEquals == nullptr) {
    QOR_TRACE("QOR_UPL_set_cfg_option: Not a config option!");
    QOR_TRACE_LEAVE();
    return;
  }
  *pszEquals = '\0';
  char *pszName = QOR_STR_trim(pszLine);
  char *pszValue = QOR_STR_trim(pszEquals + 1);
  QOR_STR_to_upper(pszName);
  QOR_TRACE("QOR_UPL_set_cfg_option(%s, %s, %s)\n", pszTag, pszName, pszValue);

  if (*pszValue == '\0' || std::strcmp(pszName, "MODE") == 0) {
    QOR_TRACE_LEAVE();
    return;
  }

  if (std::strcmp(pszName, "INCLUDE") == 0) {
    /* The include reader reads into the line buffer that holds the name. */
    std::string sFile(pszValue);
    QOR_UPL_write_cfg_option(pszTag, "INCLUDE", sFile.c_str());
    QOR_UPL_read_include_config_file(sFile.c_str());
    QOR_TRACE_LEAVE();
    return;
  }

  int iRow = find_core_option(pszName);
  if (iRow >= 0) {
    const QOR_UPL_cfg_option_t *pRow = &gaCoreOptions[iRow];
    if ((pRow->iRules & QOR_CFG_BOM_LIKE_ONLY) && giBomLikeMode != 1) {
      QOR_TRACE_LEAVE();
      return;
    }
    if ((pRow->iRules & QOR_CFG_WHILE_UNSET) && *pRow->piValue != pRow->iNumber &&
        !gaiSetByOption[iRow]) {
      QOR_TRACE("%s is already defined as %d\n", pRow->pszNote, *pRow->piValue);
      QOR_TRACE_LEAVE();
      return;
    }
    apply_option(iRow, pszValue, pszTag);
    gaiSetByOption[iRow] = 1;
    gaiSetByDataFile[iRow] = iSource == 0;
    QOR_TRACE_LEAVE();
    return;
  }

  int iUsed = 0;
  QOR_UPL_modules_read_cfg(pszName, pszValue, pszTag, &iUsed);
  if (iUsed == 0) {
    std::snprintf(gszMsg, sizeof gszMsg, "[%s] Unknown config option [%s]\n", pszTag, pszName);
    write_msg();
  }
  QOR_TRACE_LEAVE();
}

/* ---- Option files: the configuration file and its include files ---- */

/* The identity of a file: the same file whatever the path's spelling. */
typedef struct file_id_s {
  dev_t dev;
  ino_t ino;
} file_id_t;

/* The include files being read, outermost first. */
static file_id_t saIncludeChain[QOR_UPL_MAX_INCLUDE_DEPTH];
static int siIncludeDepth = 0;

/* The folder of the -cfg= file (without its last separator), found once,
** and the separator that ended it. */
static int siConfigFolderKnown = 0;
static char sszConfigFolder[QOR_UPL_PATH_SIZE] = "";
static char scConfigSeparator = '/';

/* The run start: no include file is being read, the folder not yet known. */
static void forget_config_folder(void) {
  siIncludeDepth = 0;
  siConfigFolderKnown = 0;
  sszConfigFolder[0] = '\0';
  scConfigSeparator = '/';
}

static bool has_separator(const char *pszPath) {
  return std::strchr(pszPath, '/') != nullptr || std::strchr(pszPath, '\\') != nullptr;
}

/* The folder of the configuration file: everything before the last "/" or
** "\" of the -cfg= path; empty when it has none or no -cfg= was given. */
static void find_config_folder(void) {
  const char *pszConfig = gpszConfigFile != nullptr ? gpszConfigFile : "";
  const char *pszLast = nullptr;
  for (const char *p = pszConfig; *p != '\0'; p++) {
    if (*p == '/' || *p == '\\') pszLast = p;
  }
  sszConfigFolder[0] = '\0';
  if (pszLast != nullptr && (size_t)(pszLast - pszConfig) < sizeof sszConfigFolder) {
    std::memcpy(sszConfigFolder, pszConfig, (size_t)(pszLast - pszConfig));
    sszConfigFolder[pszLast - pszConfig] = '\0';
    scConfigSeparator = *pszLast;
  }
  siConfigFolderKnown = 1;
  QOR_TRACE("Global Config Path = '%s'\n", sszConfigFolder);
}

/* The full path of an include file; -1 when it does not fit. */
static int include_path(const char *pszFileName, char *pszPath, size_t iSize) {
  int iWritten;
  if (has_separator(pszFileName)) {
    iWritten = std::snprintf(pszPath, iSize, "%s", pszFileName);
  } else {
    if (siConfigFolderKnown == 0) find_config_folder();
    if (sszConfigFolder[0] == '\0') {
      iWritten = std::snprintf(pszPath, iSize, "%s", pszFileName);
    } else {
      iWritten =
          std::snprintf(pszPath, iSize, "%s%c%s", sszConfigFolder, scConfigSeparator, pszFileName);
    }
  }
  return iWritten >= 0 && (size_t)iWritten < iSize ? 0 : -1;
}

/* True when the file is already being read: an include file of the chain,
** or the configuration file while it is being read. */
static bool in_include_chain(const file_id_t *pId) {
  for (int i = 0; i < siIncludeDepth; i++) {
    if (saIncludeChain[i].dev == pId->dev && saIncludeChain[i].ino == pId->ino) return true;
  }
  struct stat stConfig;
  if (gfpConfig != nullptr && fstat(fileno(gfpConfig), &stConfig) == 0) {
    return stConfig.st_dev == pId->dev && stConfig.st_ino == pId->ino;
  }
  return false;
}

/* Ends the run on an include file that cannot be read: exit code 1 for a
** file that cannot be opened (bUnopened), 2 for a configuration error. */
[[noreturn, gnu::format(printf, 2, 3)]] static void include_failed(bool bUnopened,
                                                                   const char *pszFormat, ...) {
  va_list vaArgs;
  va_start(vaArgs, pszFormat);
  vformat_msg(pszFormat, vaArgs);
  va_end(vaArgs);
  write_msg();
  if (bUnopened) QOR_UPL_logout_and_exit_unopened();
  QOR_UPL_logout_and_exit();
}

/* The file name may stand in the line buffer that the include file is read
** into, so the path is built before the first line is read. */
void QOR_UPL_read_include_config_file(const char *pszFileName) {
  QOR_TRACE_ENTER("QOR_UPL_read_include_config_file");
  QOR_TRACE("Read cfg include file '%s'...\n", pszFileName != nullptr ? pszFileName : "NULL");
  if (pszFileName == nullptr) {
    QOR_TRACE("No include config file specified.");
    QOR_TRACE_LEAVE();
    return;
  }
  char szPath[QOR_UPL_PATH_SIZE];
  int iFits = include_path(pszFileName, szPath, sizeof szPath);
  QOR_TRACE("Include Config Full Path = '%s'\n", szPath);

  /* A file the run writes is never read as options. */
  FILE *fp = iFits == 0 && !QOR_UPL_is_written_run_file(szPath) ? QOR_UPL_open_input_file(szPath)
                                                                : nullptr;
  if (fp == nullptr) {
    QOR_TRACE_LEAVE("QOR_UPL_read_include_config_file(Cannot open)");
    include_failed(true,
                   "\n** ERROR: Cannot open include config file %s for reading - exiting **\n\n",
                   szPath);
  }
  struct stat stFile;
  file_id_t fiFile = {0, 0};
  if (fstat(fileno(fp), &stFile) == 0) fiFile = {stFile.st_dev, stFile.st_ino};
  if (in_include_chain(&fiFile)) {
    std::fclose(fp);
    QOR_TRACE_LEAVE("QOR_UPL_read_include_config_file(Include cycle)");
    include_failed(
        false, "\n** ERROR: Include config file %s is already being read - exiting **\n\n", szPath);
  }
  if (siIncludeDepth >= QOR_UPL_MAX_INCLUDE_DEPTH) {
    std::fclose(fp);
    QOR_TRACE_LEAVE("QOR_UPL_read_include_config_file(Too deep)");
    include_failed(
        false, "\n** ERROR: Include config files nested more than 16 deep at %s - exiting **\n\n",
        szPath);
  }

  saIncludeChain[siIncludeDepth++] = fiFile;
  QOR_UPL_read_cfg_lines(fp, szPath);
  siIncludeDepth--;
  std::fclose(fp);
  QOR_TRACE_LEAVE();
}

/* The file name of an INCLUDE option line (name and value trimmed, the
** name in any letter case); empty for any other line. */
static std::string include_of_line(const char *pszLine) {
  const char *pszEquals = std::strchr(pszLine, '=');
  if (pszEquals == nullptr) return "";
  auto trimmed = [](std::string sText) {
    size_t iStart = sText.find_first_not_of(" \t\r\n");
    if (iStart == std::string::npos) return std::string();
    size_t iEnd = sText.find_last_not_of(" \t\r\n");
    return sText.substr(iStart, iEnd - iStart + 1);
  };
  std::string sName = trimmed(std::string(pszLine, (size_t)(pszEquals - pszLine)));
  if (strcasecmp(sName.c_str(), "INCLUDE") != 0) return "";
  return trimmed(pszEquals + 1);
}

/* What the include scan has met so far: the files it entered, by identity. */
typedef struct include_scan_s {
  std::vector<file_id_t> vEntered;
  std::string *psUnopened;
} include_scan_t;

static int scan_option_file(FILE *fp, bool bDataFile, int iDepth, include_scan_t *pScan);

/* One include file met by the scan: added to the run's files, then read
** for its own INCLUDE lines unless it was entered before or lies too deep. */
static int scan_include(const std::string &sName, int iDepth, include_scan_t *pScan) {
  char szPath[QOR_UPL_PATH_SIZE];
  if (include_path(sName.c_str(), szPath, sizeof szPath) != 0) return 0; /* refused when read */
  QOR_UPL_add_run_file(szPath, QOR_UPL_READ_ONLY);
  FILE *fp = QOR_UPL_open_input_file(szPath);
  if (fp == nullptr) {
    *pScan->psUnopened = szPath;
    return -1;
  }
  struct stat stFile;
  file_id_t fiFile = {0, 0};
  if (fstat(fileno(fp), &stFile) == 0) fiFile = {stFile.st_dev, stFile.st_ino};
  bool bEntered = false;
  for (const file_id_t &fiSeen : pScan->vEntered) {
    if (fiSeen.dev == fiFile.dev && fiSeen.ino == fiFile.ino) bEntered = true;
  }
  int iStatus = 0;
  if (!bEntered && iDepth < QOR_UPL_MAX_INCLUDE_DEPTH) {
    pScan->vEntered.push_back(fiFile);
    iStatus = scan_option_file(fp, false, iDepth + 1, pScan);
  }
  std::fclose(fp);
  return iStatus;
}

/* The INCLUDE lines of one option file, read as the run reads it: every
** line of a configuration or include file; of the data file only the
** option lines above its header (within its first lines, before an
** END-OF-FILE marker). */
static int scan_option_file(FILE *fp, bool bDataFile, int iDepth, include_scan_t *pScan) {
  std::vector<char> vLine(QOR_UPL_LINE_SIZE);
  QOR_UPL_line_reader_t rdFile = {};
  int iLineCount = 0, iRead;
  while ((iRead = QOR_UPL_read_line(fp, vLine.data(), vLine.size(), &rdFile)) !=
         QOR_UPL_LINE_NONE) {
    iLineCount++;
    if (iRead == QOR_UPL_LINE_TOO_LONG) QOR_UPL_finish_long_line(fp, nullptr, &rdFile);
    if (iRead != QOR_UPL_LINE_WHOLE) continue; /* never an option line */
    const char *pszLine = vLine.data();
    if (bDataFile) {
      if (std::strncmp(pszLine, "END-OF-FILE", 11) == 0) break;
      while (*pszLine == ' ' || *pszLine == '\t') pszLine++;
      if (*pszLine == '!' || iLineCount > QOR_UPL_MAX_LINES_BEFORE_HEADER) break;
    }
    if (*pszLine == '#') continue;
    std::string sName = include_of_line(pszLine);
    if (!sName.empty() && scan_include(sName, iDepth, pScan) != 0) return -1;
  }
  return 0;
}

int QOR_UPL_add_include_run_files(std::string *psUnopened) {
  include_scan_t isScan;
  isScan.psUnopened = psUnopened;
  const char *apszFiles[] = {gpszConfigFile, gpszInputFile};
  for (const char *pszFile : apszFiles) {
    FILE *fp = pszFile != nullptr ? QOR_UPL_open_input_file(pszFile) : nullptr;
    if (fp == nullptr) continue; /* refused when it is opened */
    int iStatus = scan_option_file(fp, pszFile == gpszInputFile, 0, &isScan);
    std::fclose(fp);
    if (iStatus != 0) return -1;
  }
  return 0;
}

/* A line that an option file cannot hold ends the run: it is never cut or
** split into two option lines. */
[[noreturn]] static void refuse_cfg_line(const char *pszWhy, const char *pszFileName) {
  std::snprintf(gszMsg, sizeof gszMsg, "\n** ERROR: Line %s in config file %s - exiting **\n\n",
                pszWhy, pszFileName != nullptr ? pszFileName : "");
  write_msg();
  QOR_UPL_logout_and_exit();
}

void QOR_UPL_read_cfg_lines(FILE *fp, const char *pszFileName) {
  QOR_TRACE_ENTER("QOR_UPL_read_cfg_lines");
  QOR_UPL_line_reader_t rdFile = {};
  int iRead;
  while ((iRead = QOR_UPL_read_line(fp, gszLine, sizeof gszLine, &rdFile)) != QOR_UPL_LINE_NONE) {
    if (iRead == QOR_UPL_LINE_TOO_LONG) {
      char szWhy[64];
      std::snprintf(szWhy, sizeof szWhy, "longer than %d characters", QOR_UPL_CFG_LINE_MAX);
      QOR_TRACE_LEAVE("QOR_UPL_read_cfg_lines( Line too long )");
      refuse_cfg_line(szWhy, pszFileName);
    }
    if (iRead == QOR_UPL_LINE_HAS_NUL) {
      QOR_TRACE_LEAVE("QOR_UPL_read_cfg_lines( NUL character )");
      refuse_cfg_line("holds a NUL character", pszFileName);
    }
    if (gszLine[0] == '#' || gszLine[0] == '\n' || gszLine[0] == '\0') continue;

    char *pszTrimmed = QOR_STR_trim(gszLine);
    std::memmove(gszLine, pszTrimmed, std::strlen(pszTrimmed) + 1);
    size_t iLength = std::strlen(gszLine);
    if (iLength > 0 && gszLine[iLength - 1] == '\r') gszLine[iLength - 1] = '\0';

    QOR_TRACE("Cfg Line = [%s]\n", gszLine);
    QOR_UPL_set_cfg_option(gszLine, 1);
  }
  QOR_TRACE_LEAVE();
}

void read_config_file(void) {
  QOR_TRACE_ENTER("read_config_file");
  if (gpszConfigFile == nullptr || gfpConfig == nullptr) {
    QOR_TRACE("No config file specified.");
    QOR_TRACE_LEAVE();
    return;
  }
  QOR_UPL_read_cfg_lines(gfpConfig, gpszConfigFile);
  std::fclose(gfpConfig);
  gfpConfig = nullptr;
  QOR_TRACE_LEAVE();
}
