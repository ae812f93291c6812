/*
** The option parser and the settings of the core options.
**
** The settings are defined here with their start values. A text setting
** that starts with a fixed text points at a writable array of its own, so
** that every text setting is a plain "char *"; the parser never frees such
** a start text.
*/
#include "qor_upl_options.h"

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
char *gpszDelimFormatSep = nullptr;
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
QOR_UPL_att_data_t gattItemAttData = {0, nullptr, nullptr};
char *gpszUpdateRevAttachmentRelations = nullptr;
QOR_UPL_att_data_t gattRevAttData = {0, nullptr, nullptr};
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
