/*
** The option parser and the settings of the core options.
**
** Options are lines "OPTION = <option_value>" of the configuration file
** (-cfg=), of the files it includes (INCLUDE) and of the top of the data
** file, above the header. QOR_UPL_set_cfg_option takes one such line apart,
** applies it to the setting that the option names and echoes it;
** read_config_file feeds it the lines of the configuration file, and
** QOR_UPL_read_include_config_file those of every file an INCLUDE line
** names. The parser and the readers of option files live together: an
** INCLUDE line reads its file through the parser again, and nothing they
** call calls back into them.
**
** Every core option sets one of the process-wide settings below. They start
** at the values given with them, may be changed by the command line, then by
** the configuration file and the data file's option lines, and are filled
** at the header line when still unset; from then on they are only read.
** Texts are blocks of the platform allocator (or the fixed start texts) and
** live for the whole run; a text setting that starts unset is null.
** Flags are 1 (on) or 0 (off); -1 marks "not given" where noted.
*/
#ifndef QOR_UPL_OPTIONS_H
#define QOR_UPL_OPTIONS_H

#include <cstdio>
#include <string>

#include "qor_upl_on_off.h"
#include "qor_upl_sys_data.h"
#include "velmora/types.h"

/* Longest option line, without its end. */
#define QOR_UPL_CFG_LINE_MAX 19999
/* The deepest nesting of include files. */
#define QOR_UPL_MAX_INCLUDE_DEPTH 16

/* The widths of the six result columns: type, name, status, notes, counter,
** line number (-1 = no limit). */
#define QOR_UPL_OUTPUT_COL_COUNT 6

/* One attachment list: the relation types whose secondary objects are
** updated with an item or a revision. The count and names come from the
** option's comma list; the types are found when the option is read (none
** when the first name is "All", "ALL" or "*": every relation type). Names
** and types are one to one: a name given twice is kept once. The update
** record is what the items mode applies to each attached object; its kind
** label ("ITEM", "REV") picks the summary counters. */
typedef struct QOR_UPL_att_data_s {
  int iRelationTypeCount;
  char **ppszRelationTypeNames;
  tag_t *ptRelationTypesList;
  QOR_UPL_obj_prop_info_t opiObjPropInfo;
} QOR_UPL_att_data_t;

/* ---- run and output ---- */
extern char *gpszUpdateLatestRev;                      /* UPDATE LATEST REV (also -update_latest) */
extern int giUpdateLatestRev;                          /* 1 on, 2 ONLY, 0 off; starts 1 */
extern int giVerboseOutput;                            /* VERBOSE OUTPUT (also -v) */
extern int giOutputColSizes[QOR_UPL_OUTPUT_COL_COUNT]; /* OUTPUT COL SIZE TYPE/NAME/STATUS: 0-2 */
extern char *gpszSetBypass;                            /* SET BYPASS as written */
extern int giSetBypassCfgFlag;                         /* 0 not given, 1 on, 2 any other value */
extern int giTruncateNames;                            /* TRUNCATE NAMES */
extern char *gpszNewlineTok;                           /* NEWLINE TOK (also -nt=) */
extern char *gpszLogFileFormats;                       /* LOG FILE FORMATS */
extern char *gpszDelimFormatSep;             /* DELIM FORMAT SEP; starts as the field separator */
extern char *gpszWildCardCharMulti;          /* WILDCARD CHAR MULTI */
extern char *gpszWildCardCharSingle;         /* WILDCARD CHAR SINGLE */
extern int giUpdateModifyDates;              /* UPDATE MODIFY DATES */
extern int giSetPomAttrCallbacks;            /* SET POM ATTR CALLBACKS; -1 not given */
extern int giDataValidation;                 /* DATA VALIDATION; -1 not given */
extern int giDataValidationImport;           /* DATA VALIDATION IMPORT; -1 not given */
extern char *gpszDataValidationImportFolder; /* DATA VALIDATION IMPORT FOLDER */
extern int giDataValidationLineCount;        /* DATA VALIDATION LINE COUNT; starts 1 */
extern int giBypassLogout;                   /* BYPASS LOGOUT */
extern char *gpszSetColonPropsWithPom;       /* SET COLON PROPS WITH POM; starts "" */
extern int giColonPropsWithPomCount;         /* its names, split at "," */
extern char **gppszColonPropsWithPom;
extern char *gpszFindFieldDataSeparator; /* FIND FIELD DATA SEPARATOR; starts "," */

/* ---- items and revisions ---- */
extern char *gpszDefaultRev;        /* DEFAULT REV (also -d=, a preference) */
extern char *gpszItemType;          /* ITEM TYPE (also -t=, a preference) */
extern int giUpdateItemAttachments; /* UPDATE ITEM ATTACHMENTS; starts 1 */
extern int giUpdateRevAttachments;  /* UPDATE REV ATTACHMENTS; starts 1 */
extern int giAutoGenerateItemId;    /* AUTO GENERATE ITEM ID */
extern FILE *fNewItemIDsFile;       /* the new-item-ids log, opened by that option */
/* The message when the new-item-ids log cannot be created. */
#define QOR_UPL_MSG_CANNOT_WRITE_NEW_IDS \
  "\n** ERROR: Could not open new item IDs file %s for writing - exiting **\n\n"
extern int giAutoGenerateBasicItemId; /* AUTO GENERATE BASIC ITEM ID */
extern char *gpszItemRevRule;         /* ITEM REV RULE */
extern int giCreateItems;             /* CREATE ITEMS (the mode sets it first) */
extern int giCreateParentItems;       /*   ... for the parent of a BOM line */
extern int giCreateChildItems;        /*   ... for the child of a BOM line */
extern int giCreateRevs;              /* CREATE REVS (the mode sets it first) */
extern int giCreateParentRevs;
extern int giCreateChildRevs;
extern int giUpdateItems;                       /* UPDATE ITEMS (the mode sets it first) */
extern int giUpdateRevs;                        /* UPDATE REVS (the mode sets it first) */
extern char *gpszItemRevIdSeparatorList;        /* ITEM REV ID SEPARATOR LIST */
extern char *gpszItemRevIdNewSeparator;         /* ITEM REV ID NEW SEPARATOR */
extern char *gpszUpdateItemAttachmentRelations; /* UPDATE ITEM ATTACHMENT RELATIONS */
extern QOR_UPL_att_data_t gattItemAttData;
extern char *gpszUpdateRevAttachmentRelations; /* UPDATE REV ATTACHMENT RELATIONS */
extern QOR_UPL_att_data_t gattRevAttData;
extern int giUseItemsWithDiffCase;         /* USE ITEMS WITH DIFF CASE; starts 1 */
extern int giAllowRepeatedItemAndRevLines; /* ALLOW REPEAT ITEM AND REV LINES */
extern char *gpszSearchForItemsBy;         /* SEARCH FOR ITEMS BY */
extern int giMatchItemByNameAndId;         /* MATCH ITEM BY NAME AND ID */
extern int giCreateRevSeqs;                /* CREATE REV SEQS */
extern int giUpdateRevSeqs;                /* UPDATE REV SEQS */
extern int giSetPrevRevSeqImmune;          /* SET PREV REV SEQ IMMUNE */

/* ---- object details ---- */
extern char *gpszDateInFormat;                    /* DATE FORMAT (also -df=, a preference) */
extern int giDateInFormat;                        /* 1 once a date format is given */
extern char *gpszVxDateFormat;                    /* VX DATE FORMAT */
extern char *gpszDefaultOwningSite;               /* DEFAULT OWNING SITE */
extern int giUpdateRemoteObjects;                 /* UPDATE REMOTE OBJECTS */
extern char *gpszDefaultOwner;                    /* DEFAULT OWNER */
extern char *gpszDefaultGroup;                    /* DEFAULT GROUP */
extern int giSetOwnerByParent;                    /* SET OWNER BY PARENT */
extern int giCreateCICO;                          /* CREATE CICO */
extern char *gpszUpdateCICO;                      /* UPDATE CICO as written */
extern int giUpdateCICO;                          /* 1 check-in or check-out asked for, 0 off */
extern char *gpszCICOObjectsFilter;               /* CICO OBJECTS FILTER */
extern char *gpszCheckOutReason;                  /* CHECK OUT REASON */
extern char *gpszMultiValueSeparatorString;       /* MULTI VALUE SEPARATOR STRING; starts "," */
extern char *gpszValueFilesRootDir;               /* VALUE FILES ROOT DIR */
extern int giCheckPropLengths;                    /* CHECK PROP LENGTHS; starts 1 */
extern char *gpszGroupMemberMainSeparator;        /* starts "/" */
extern char *gpszGroupMemberMultiValueSeparator;  /* starts "," */
extern char *gpszResourcePoolMainSeparator;       /* starts "/" */
extern char *gpszResourcePoolMultiValueSeparator; /* starts "," */
extern int giResourcePoolAllowSubGroups;          /* RESOURCE POOL ALLOW SUB GROUPS; starts 1 */
extern char *gpszDefaultLanguage;                 /* DEFAULT LANGUAGE */
extern char *gpszDefaultLanguageStatus;           /* DEFAULT LANGUAGE STATUS, upper case */

/* ---- bills of materials and occurrence effectivity ---- */
extern char *gpszBomFormat;  /* BOM FORMAT (also -bf=, a preference) */
extern char *gpszViewType;   /* VIEW TYPE (BOM-like modes; also -vt=) */
extern int giPreciseBomFlag; /* SET BOMS PRECISE; -1 not given */
extern int giCreateBoms;     /* CREATE BOMS; starts 1 */
extern int giUpdateBoms;     /* UPDATE BOMS */
/* The switches of the datasets' and forms' options UPDATE DATASET (starts
** 0) and UPDATE FORMS (starts 1), which those modes set; the check-in and
** check-out class test and the status options read them. */
extern int giUpdateDataset;
extern int giUpdateForms;
extern int geBomUpdateMode;               /* BOM UPDATE OPTION: 0 add, 1 replace all,
                                             2 update, 3 update all occurrences */
extern char *gpszAlternatesListSeparator; /* ALTERNATES LIST SEPARATOR; starts "," */
extern char *gpszBomUpdateIdFields;       /* BOM UPDATE ID FIELDS */
extern int giBomUpdateAddOccurrences;     /* BOM UPDATE ADD OCCURRENCES: 1 on, 2 LATEST REV */
extern char *gpszBomUpdatePreDeleteAttr;
extern char *gpszBomUpdatePreDeleteValue;
extern char *gpszBomUpdateDeleteField;
extern char *gpszBomUpdateDeleteValue;
extern int giBomSet0QtyToAsReq;           /* BOM SET 0 QTY TO AS REQ */
extern char *gpszBomSubstChildOption;     /* BOM SUBST CHILD OPTION; starts "SUBST" */
extern int giReviseChildUseExisting;      /* BOM REVISE CHILD USE EXISTING */
extern int giBomSubstCreateChild;         /* BOM SUBST CREATE CHILD */
extern char *gpszRevRule;                 /* BOM REV RULE */
extern char *gpszPredUpdateIdFields;      /* PRED UPDATE ID FIELDS */
extern int giUsePSCreateOcc;              /* USE PS CREATE OCC */
extern char *gpszPublishLinkType;         /* PUBLISH LINK TYPE; starts "PublishLink" */
extern char *gpszPublishLinkDataFlags;    /* PUBLISH LINK DATA FLAGS, upper case */
extern int giBomFindOccByNameAsId;        /* BOM FIND OCC BY NAME AS ID */
extern int giOccEffCreate;                /* OCC EFF CREATE; starts 1 */
extern int giOccEffUpdate;                /* OCC EFF UPDATE */
extern int giOccEffAllowMultiples;        /* OCC EFF ALLOW MULTIPLES */
extern char *gpszOccEffAttachOption;      /* starts "LEAVE" */
extern char *gpszOccEffUpdateDatesOption; /* starts "REPLACE" */
extern char *gpszOccEffEndDateDefault;    /* starts "OPEN" */
extern char *gpszOccEffUpdateUnitsOption; /* starts "REPLACE" */
extern char *gpszOccEffEndUnitDefault;    /* starts "OPEN" */

/* ---- variants ---- */
extern int giCreateLegacyVariantOption; /* starts 1 */
extern int giUpdateLegacyVariantOption;
extern int giCreateLegacyVrule; /* starts 1 */
extern int giUpdateLegacyVrule;
extern char *gpszUpdateLegacyVruleOption; /* starts "REPLACE" */
extern int giCreateModularVariantOption;  /* starts 1 */
extern int giUpdateModularVariantOption;
extern int giOAndVCheckForRule; /* O&V CHECK FOR EXISTING RULE; starts 1 */

/* ---- engineering changes ---- */
extern int giCreateEcItems;
extern int giUpdateECItems;
extern int giCreateEcRevs;
extern int giUpdateECRevs;
extern char *gpszECType;
extern char *gpszAddChildToEcFolder;
extern int giSetECInBomICContext;
extern char *gpszECFormsList; /* EC FORMS LIST TO ADD */
extern int giEcProcessAutoInit;
extern char *gpszEcProcessTemplate;
extern char *gpszECProcessDesc;

/* ---- folders ---- */
extern char *gpszFolderName;      /* FOLDER NAME (also -folder=, a preference) */
extern int giFolderName;          /* 1 once a folder name is given */
extern char *gpszFolderSeparator; /* starts "/" */
extern char *gpszTopFolder;
extern char *gpszTopFolderDescription;     /* starts "Top Import Folder" */
extern char *gpszDefaultFolderDescription; /* starts "Data Import Folder" */
extern char giPutFailsInNewstuff;          /* PUT FAILS IN NEWSTUFF (one byte) */
extern char giGlobalFolderSearch;          /* GLOBAL FOLDER SEARCH (one byte) */
extern char *gpszFolderType;               /* starts "Folder" */
extern char *gpszTopFolderType;            /* starts "Folder" */

/* ---- release statuses ---- */
extern char *gpszDefReleaseStatus; /* RELEASE STATUS */
extern int giReleaseItem;
extern char *gpszBasedOnStatus;
extern int giReleaseBasedOnItem;
extern int giUpdateRevsAttachsStatus; /* starts 1 */
extern char *gpszReleaseRelations;    /* starts "ZANO_specification" */
extern char *gpszItemReleaseRelations;
extern char *gpszRevReleaseRelations;
extern char *gpszDatasetReleaseRelations;
extern int giCreateStatus;     /* starts 1 */
extern char *gpszUpdateStatus; /* starts "LAST" */
extern char *gpszUpdateStatusName;
extern int giUseParentStatus;
extern char *gpszReleaseObjectsFilter;
extern int giReleaseDatasetRelations;    /* starts 1 */
extern int giUnreleaseDatasetReferences; /* starts 1 */
extern int giPurgeDatasetVersionsOnRelease;
extern int giReleaseNamedRefs; /* RELEASE NAMED REFERENCES; starts 1 */
extern int giUnreleaseItems;
extern int giUnreleaseRevs; /* starts 1 */
extern int giUnreleaseKeepLast;
extern int giUnReleaseNamedRefs;  /* UNRELEASE NAMED REFERENCES; starts 1 */
extern char *gpszEffUpdateOption; /* EFFECTIVITY UPDATE OPTION; starts "REPLACE" */
extern int geuoEffUpdateOption;   /* 1 REPLACE, 0 ADD */

/* Gives every setting of the core options its start value again, as the
** process started with it: the run start, so that a second run in one
** process sees nothing of an earlier one. The texts, lists and relation
** types the parser stored are freed. */
void QOR_UPL_reset_cfg_options(void);

/* Handles one option line of the given source: 0 for the data file, any
** other value for the configuration file and its included files. The line
** is changed in place (the name is cut at the first "=" and both halves are
** trimmed). A line without "=" or with an empty value does nothing; MODE
** does nothing; a name that neither a core option nor a module takes gives
** "[tag] Unknown config option [name]". Some options end the run when their
** value cannot be used. */
void QOR_UPL_set_cfg_option(char *pszLine, int iSource);

/* Whether the core option of that name holds a value that a line of the
** data file set (the last line that set it); false for a value from the
** configuration file or its included files, and for an unknown name. */
bool QOR_UPL_cfg_option_set_by_data_file(const char *pszName);

/* Reads the configuration file named by -cfg=, when one was given, through
** QOR_UPL_set_cfg_option, and closes it. */
void read_config_file(void);

/* Reads the open option file to its end into the line buffer and hands
** every line to QOR_UPL_set_cfg_option with source 1: a line whose first
** character is "#" or that is empty is skipped; blanks and tabs around the
** line and a final carriage return are cut. A line longer than
** QOR_UPL_CFG_LINE_MAX characters, or one that holds a NUL character, ends
** the run. The name is for messages; the caller closes the file. */
void QOR_UPL_read_cfg_lines(FILE *fp, const char *pszFileName);

/* Reads an INCLUDE file line by line into the option parser. A name with a
** path separator is opened as written, a bare name in the folder of the
** -cfg= file. A file that cannot be read, one already being read, or a
** nesting deeper than QOR_UPL_MAX_INCLUDE_DEPTH files ends the run. */
void QOR_UPL_read_include_config_file(const char *pszFileName);

/* Adds every include file the run will read to the files of the run (as
** files it only reads), before any output is opened: the INCLUDE lines of
** the -cfg= file, of the data file's option lines, and of the files these
** include, followed as the run will follow them. 0 when every include
** file can be opened; else -1 with the path of the first that cannot in
** *psUnopened. A cycle or a nesting too deep is left to the reading. */
int QOR_UPL_add_include_run_files(std::string *psUnopened);

/* Turns the names of an option's relation-type list into relation types,
** appended to *pptTypes once each in the order of the names. A list whose
** first name is "All", "ALL" or "*" stands for every relation type and
** leaves the array as it was. A name that is no relation type is reported
** with the option's name; after all names have been looked up, any such
** name ends the run. */
void QOR_UPL_get_relation_types(int iCount, char **ppszNames, const char *pszOptionName,
                                tag_t **pptTypes);
#endif
