/*
** The file of a dataset line: the volume it is stored in (the line's
** Volume, else the default volume of the dataset's owner, else that of the
** dataset's group, for which the login changes to that group), the import,
** the removal of the dataset's old references and the new reference.
**
** The login's group and current volume are changed only here, and are its
** own again before the references are touched, whatever happened; the
** bypass, when the run had it, is switched on again after the group's
** return.
*/
#include <cstdio>
#include <cstring>
#include <string>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_arg_values.h"
#include "qor_upl_bypass.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_summary.h"
#include "upload_files_internal.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/pom.h"
#include "velmora/sa.h"
#include "velmora/vm.h"

/* The login's own group, looked up at the first need and kept. */
typedef struct login_group_s {
  int iKnown;
  tag_t tGroup;
  char szGroup[SA_group_name_size_c + 1];
} login_group_t;

static login_group_t sLoginGroup;
/* Each help text is written once per run. */
static int siShowGroupHelp = 1;
static int siShowVolumeHelp = 1;
/* The reference name of the last removal by reference name. */
static char sszLastFileRefName[sizeof(((QOR_DS_dataset_data_t *)nullptr)->FileRefName)];

void QOR_UPL_FILES_import_reset(void) {
  std::memset(&sLoginGroup, 0, sizeof sLoginGroup);
  siShowGroupHelp = siShowVolumeHelp = 1;
  sszLastFileRefName[0] = '\0';
}

/* Help lines of a warning, formatted for the line. */
#define QOR_UPL_FILES_HELP_LINES 4
typedef char help_lines_t[QOR_UPL_FILES_HELP_LINES][QOR_UPL_ERROR_TEXT_SIZE];

static int find_login_group(void) {
  if (sLoginGroup.iKnown) return 0;
  tag_t tMember = NULLTAG;
  int iStatus = QOR_CALL(POM_ask_member(&tMember));
  if (iStatus == 0) iStatus = QOR_CALL(SA_ask_groupmember_group(tMember, &sLoginGroup.tGroup));
  if (iStatus == 0) iStatus = QOR_CALL(SA_ask_group_name(sLoginGroup.tGroup, sLoginGroup.szGroup));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Cannot find the login group!", __FILE__, __LINE__);
    return iStatus;
  }
  sLoginGroup.iKnown = 1;
  return 0;
}

/* The login group as the messages name it: -g=, else the group logged in to. */
static const char *login_group_name(void) {
  return !qor_is_empty(gpszGroup) ? gpszGroup : sLoginGroup.szGroup;
}

/* A warning of the line, with its help lines the first time. One that
** fails the line (bFailsLine) is an error of the line, which copies it
** into the repeat file; any other is a warning of the run and never copies
** it: its line is done. Either raises its total by one, help lines and
** all. */
static void store_line_warning(const char *pszWarning, const help_lines_t aszHelp, int iHelpCount,
                               int *piShowHelp, bool bFailsLine) {
  if (bFailsLine) QOR_UPL_store_error(pszWarning);
  else QOR_UPL_record_warning(pszWarning);
  for (int i = 0; *piShowHelp && i < iHelpCount; i++) {
    if (bFailsLine) {
      QOR_UPL_store_error(aszHelp[i]);
      giErrorCount--;
    } else {
      QOR_UPL_record_warning(aszHelp[i]);
      giWarningCount--;
    }
  }
  *piShowHelp = 0;
}

/* What the login changed for one import, given back by restore() and on
** every way out: the current volume, then the group (with the bypass). */
struct login_restore_t {
  int iVolumeSet = 0;
  int iGroupChanged = 0;
  login_restore_t() = default;
  login_restore_t(const login_restore_t &) = delete;
  login_restore_t &operator=(const login_restore_t &) = delete;
  ~login_restore_t() { restore(); }
  void restore();
};

void login_restore_t::restore() {
  if (iVolumeSet) {
    iVolumeSet = 0;
    int iStatus = QOR_CALL(VM_set_current_volume(NULLTAG, ""));
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "Cannot set the login's volume back!", __FILE__, __LINE__);
  }
  if (!iGroupChanged) return;
  iGroupChanged = 0;
  int iStatus = QOR_CALL(SA_change_group(sLoginGroup.tGroup, NULLTAG));
  if (iStatus != 0) {
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "Could not change back to the login group [%s]!", sLoginGroup.szGroup);
    QOR_UPL_store_itk_errors(iStatus, gszErrorText, __FILE__, __LINE__);
  }
  if (giBypassRequired) {
    giSetBypassCfgFlag = 3;
    qor_copy_text(gszBypassReason, sizeof gszBypassReason, "Changed back to login group");
    QOR_UPL_set_bypass();
  }
}

/* ---- the volume ---- */

/* How a volume was chosen. */
static const char kszByDataFile[] = "BY DATA FILE";
static const char kszByUser[] = "BY USER";
static const char kszByGroup[] = "BY GRP";
static const char kszNotSet[] = "NO SET";

typedef struct volume_choice_s {
  char szVol[QOR_UPL_FILES_VOLUME_MAX + 1];
  const char *pszSource;
  char szGroup[SA_group_name_size_c + 1]; /* the dataset's group */
  tag_t tGroup;
} volume_choice_t;

/* A volume the line cannot use: an error of the line, and no volume set. */
static void refuse_volume(volume_choice_t *pvc, const char *pszError) {
  QOR_UPL_store_error(pszError);
  pvc->pszSource = kszNotSet;
}

/* Whether the login's group, else the login user, may write to the volume:
** 0 with *piAllowed, or the failing status (recorded). */
static int login_may_use(tag_t tVol, int *piAllowed) {
  *piAllowed = 0;
  int iStatus = find_login_group();
  if (iStatus == 0) iStatus = QOR_CALL(VM_check_access(tVol, sLoginGroup.tGroup, piAllowed));
  if (iStatus == 0 && !*piAllowed) {
    tag_t tMember = NULLTAG, tUser = NULLTAG;
    iStatus = QOR_CALL(POM_ask_member(&tMember));
    if (iStatus == 0) iStatus = QOR_CALL(SA_ask_groupmember_user(tMember, &tUser));
    if (iStatus == 0) iStatus = QOR_CALL(VM_check_access(tVol, tUser, piAllowed));
  }
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "VM_check_access failed!", __FILE__, __LINE__);
  return iStatus;
}

/* The line's Volume value, when the header has the column. */
static void volume_from_line(volume_choice_t *pvc) {
  if (file_pos.Volume == 0) return;
  pvc->pszSource = kszByDataFile;
  const char *pszVol = gaszFields[file_pos.Volume];
  if (pszVol[0] == '\0') return;
  if (std::strlen(pszVol) > QOR_UPL_FILES_VOLUME_MAX) {
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "WARNING: The volume name [%.32s...] is longer than %d characters\n", pszVol,
                  QOR_UPL_FILES_VOLUME_MAX);
    refuse_volume(pvc, gszErrorText);
    return;
  }
  qor_copy_text(pvc->szVol, sizeof pvc->szVol, pszVol);
  tag_t tVol = NULLTAG;
  int iStatus = QOR_CALL(VM_find(pvc->szVol, &tVol));
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "VM_find failed!", __FILE__, __LINE__);
    pvc->pszSource = kszNotSet;
    return;
  }
  if (tVol == NULLTAG) {
    std::snprintf(gszErrorText, sizeof gszErrorText, "WARNING: The volume [%s] does not exist\n",
                  pvc->szVol);
    refuse_volume(pvc, gszErrorText);
    return;
  }
  int iAllowed = 0;
  if (login_may_use(tVol, &iAllowed) != 0) {
    pvc->pszSource = kszNotSet;
  } else if (!iAllowed) {
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "WARNING: Neither the login user [%s] or group [%s] have access to the volume "
                  "[%s]!\n",
                  qor_text_or_empty(gpszUser), login_group_name(), pvc->szVol);
    refuse_volume(pvc, gszErrorText);
  }
}

/* The owner's default volume, else the dataset group's; for the group's,
** the login changes to that group. */
static void volume_of_owner_or_group(tag_t tDataset, volume_choice_t *pvc,
                                     login_restore_t *pRestore) {
  tag_t tUser = NULLTAG;
  int iStatus = QOR_CALL(AOM_ask_owner(tDataset, &tUser));
  if (iStatus == 0) iStatus = QOR_CALL(SA_ask_user_default_volume(tUser, pvc->szVol));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "Cannot read the owner's volume!", __FILE__, __LINE__);
  iStatus = QOR_CALL(AOM_ask_group(tDataset, &pvc->tGroup));
  if (iStatus == 0) iStatus = QOR_CALL(SA_ask_group_name(pvc->tGroup, pvc->szGroup));
  if (iStatus != 0)
    QOR_UPL_store_itk_errors(iStatus, "Cannot read the dataset's group!", __FILE__, __LINE__);
  if (pvc->szVol[0] != '\0') {
    pvc->pszSource = kszByUser;
    return;
  }
  pvc->pszSource = kszByGroup;
  if (pvc->tGroup != NULLTAG) {
    iStatus = QOR_CALL(SA_ask_group_volume_name(pvc->tGroup, pvc->szVol));
    if (iStatus != 0)
      QOR_UPL_store_itk_errors(iStatus, "SA_ask_group_volume_name failed!", __FILE__, __LINE__);
  }
  if (find_login_group() != 0 || pvc->tGroup == NULLTAG ||
      std::strcmp(sLoginGroup.szGroup, pvc->szGroup) == 0)
    return;
  iStatus = QOR_CALL(SA_change_group(pvc->tGroup, NULLTAG));
  if (iStatus == 0) {
    pRestore->iGroupChanged = 1;
    char szNote[QOR_UPL_COLUMN_SIZE];
    std::snprintf(szNote, sizeof szNote, "SET GRP = %s", pvc->szGroup);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNote, QOR_UPL_STORE_LIST);
    return;
  }
  EMH_clear_last_error(iStatus);
  char szWarning[QOR_UPL_ERROR_TEXT_SIZE];
  std::snprintf(szWarning, sizeof szWarning,
                "WARNING: Could not change group to [%s] for the login user [%s]", pvc->szGroup,
                qor_text_or_empty(gpszUser));
  help_lines_t aszHelp;
  std::snprintf(
      aszHelp[0], sizeof aszHelp[0],
      "         Add the login user [%s] to this group to use the group's volume directory",
      qor_text_or_empty(gpszUser));
  qor_copy_text(aszHelp[1], sizeof aszHelp[1],
                "         A repeat line has not been written for this WARNING.");
  qor_copy_text(aszHelp[2], sizeof aszHelp[2],
                "         These help messages will only appear once.");
  store_line_warning(szWarning, aszHelp, 3, &siShowGroupHelp, false);
}

/* Makes the chosen volume the login's current one, or says why not: 0, or
** -1 when the line's volume cannot be used or set (an error of the line).
** The file of such a line is not imported: stored in another volume, it
** would stay where the line did not ask for it, and the line fed back
** would import it a second time. */
static int set_chosen_volume(volume_choice_t *pvc, login_restore_t *pRestore) {
  char szNote[QOR_UPL_COLUMN_SIZE];
  if (pvc->pszSource == kszNotSet) return -1;
  if (pvc->szVol[0] == '\0') {
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, "VOL NOT SET", QOR_UPL_STORE_LIST);
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "There is no volume set for group [%s].  You must set a volume for this group!\n",
                  pvc->szGroup);
    QOR_UPL_store_error(gszErrorText);
    return -1;
  }
  int iStatus = QOR_CALL(VM_set_current_volume(NULLTAG, pvc->szVol));
  if (iStatus == 0) {
    pRestore->iVolumeSet = 1;
    std::snprintf(szNote, sizeof szNote, "SET VOL (%s) = %s", pvc->pszSource, pvc->szVol);
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNote, QOR_UPL_STORE_LIST);
    return 0;
  }
  EMH_clear_last_error(iStatus);
  std::snprintf(szNote, sizeof szNote, "SET VOL (%s) = %s Failed", pvc->pszSource, pvc->szVol);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNote, QOR_UPL_STORE_LIST);
  char szWarning[QOR_UPL_ERROR_TEXT_SIZE];
  if (pvc->szGroup[0] == '\0')
    std::snprintf(szWarning, sizeof szWarning,
                  "WARNING: Cannot set volume to [%s] for user/group [%s/%s].", pvc->szVol,
                  qor_text_or_empty(gpszUser), login_group_name());
  else
    std::snprintf(szWarning, sizeof szWarning,
                  "WARNING: Cannot set volume to [%s] of group [%s] for user/group [%s/%s].",
                  pvc->szVol, pvc->szGroup, qor_text_or_empty(gpszUser), login_group_name());
  help_lines_t aszHelp;
  std::snprintf(
      aszHelp[0], sizeof aszHelp[0],
      "         Grant access to this volume for user [%s] or add the user to the group [%s]!",
      qor_text_or_empty(gpszUser), login_group_name());
  qor_copy_text(aszHelp[1], sizeof aszHelp[1],
                "         These help messages will only appear once.");
  store_line_warning(szWarning, aszHelp, 2, &siShowVolumeHelp, true);
  return -1;
}

/* ---- the old references ---- */

/* Which old references a replacement removes. */
typedef enum removal_e {
  REMOVE_BY_FILE_NAME,    /* the references of the name holding a file of the line's file name */
  REMOVE_EVERY_REF,       /* every reference of the dataset */
  REMOVE_BY_REF_NAME,     /* every reference of the name */
  REMOVE_BY_NEW_REF_NAME, /* every reference of the name, unless the last removal took that name */
} removal_t;

/* FILE REF REPLACE OPTION and whether the line reuses the previous line's
** dataset give the removal; any other option removes by file name. */
typedef struct removal_rule_s {
  const char *pszOption;
  int iSameDataset;
  removal_t eRemoval;
} removal_rule_t;

static const removal_rule_t saRemovalRules[] = {
    {"ALL REFS", 0, REMOVE_EVERY_REF},
    {"ALL REFS", 1, REMOVE_BY_FILE_NAME},
    {"MATCH REF TYPE", 0, REMOVE_BY_REF_NAME},
    {"MATCH REF TYPE", 1, REMOVE_BY_NEW_REF_NAME},
};

/* What a removal's status means: a note, and whether the references
** removed still count. Statuses not listed are failures. */
typedef struct removal_result_s {
  int iStatus;
  const char *pszNote;
} removal_result_t;

static const removal_result_t saRemovalResults[] = {
    {0, nullptr},
    {VM_file_not_deletable, "Delete old file(s) Failed"},
    {FORM_delete_error, "Delete old form(s) Failed"},
    {POM_inst_referenced, nullptr},
};

static removal_t choose_removal(void) {
  for (const removal_rule_t &rule : saRemovalRules) {
    if (std::strcmp(qor_text_or_empty(gpszFileRefReplaceOption), rule.pszOption) == 0 &&
        rule.iSameDataset == (giSameDataset != 0))
      return rule.eRemoval;
  }
  return REMOVE_BY_FILE_NAME;
}

/* Removes (and deletes) the old references that the replacement takes;
** counts them, or the failure. Non-zero when they could not be removed. */
static int remove_old_refs(QOR_DS_dataset_data_t *pdd) {
  removal_t eRemoval = choose_removal();
  if (eRemoval == REMOVE_BY_REF_NAME) sszLastFileRefName[0] = '\0';
  bool bSkip =
      eRemoval == REMOVE_BY_NEW_REF_NAME && std::strcmp(pdd->FileRefName, sszLastFileRefName) == 0;
  if (eRemoval == REMOVE_BY_REF_NAME || eRemoval == REMOVE_BY_NEW_REF_NAME)
    qor_copy_text(sszLastFileRefName, sizeof sszLastFileRefName, pdd->FileRefName);
  if (bSkip) return 0;
  /* A file is known by its name without folders, whichever separator the
  ** line's path uses. */
  const char *pszRefName = eRemoval == REMOVE_EVERY_REF ? "" : pdd->FileRefName;
  const char *pszKind = eRemoval == REMOVE_BY_FILE_NAME ? "FILE" : "";
  const char *pszInfo = eRemoval == REMOVE_BY_FILE_NAME ? qor_path_file_name(pdd->FileName) : "";
  int iRemoved = 0;
  tag_t tMatched = NULLTAG;
  int iStatus =
      QOR_DS_remove_refs(pdd->DSTag, pszRefName, pszKind, pszInfo, 1, &iRemoved, &tMatched);
  if (iStatus == -1) return 0; /* nothing removed */
  const removal_result_t *pResult = nullptr;
  for (const removal_result_t &result : saRemovalResults)
    if (result.iStatus == iStatus) pResult = &result;
  if (pResult == nullptr) {
    QOR_UPL_store_itk_errors(iStatus, "QOR_DS_remove_ref failed!", __FILE__, __LINE__);
    giRefsRemovedFailed++;
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, ",REM REF Failed", QOR_UPL_STORE_APPEND);
    return iStatus;
  }
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  if (pResult->pszNote != nullptr)
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, pResult->pszNote, QOR_UPL_STORE_LIST);
  giRefsRemoved += iRemoved;
  if (iRemoved == 1) {
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REM REF", QOR_UPL_STORE_LIST);
  } else if (iRemoved > 1) {
    char szStatus[32];
    std::snprintf(szStatus, sizeof szStatus, "REM REFS(%d)", iRemoved);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, szStatus, QOR_UPL_STORE_LIST);
  }
  return 0;
}

/* A file imported for a replacement whose old references could not be
** removed is deleted again: the dataset keeps its old file alone, and the
** line fed back imports the file once. The row keeps the words it had
** before the import, and says why nothing was replaced. */
static int discard_imported_file(QOR_DS_dataset_data_t *pdd, const std::string &sStatusBefore,
                                 int iStatus) {
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, sStatusBefore.c_str(), QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "REM REF Failed", QOR_UPL_STORE_LIST);
  int iDeleted = QOR_CALL(AOM_delete(pdd->FileTag));
  if (iDeleted != 0) {
    QOR_UPL_store_itk_errors(iDeleted, "AOM_delete of the imported file failed!", __FILE__,
                             __LINE__);
    QOR_UPL_unload_object(pdd->FileTag);
  }
  pdd->FileTag = NULLTAG;
  return iStatus;
}

int qor_upl_files_add_ref(tag_t tDataset, const char *pszRefName, tag_t tObject) {
  int iStatus = QOR_DS_add_ref(tDataset, pszRefName, tObject);
  if (iStatus != 0) {
    giRefsCreatedFailed++;
    QOR_UPL_store_itk_errors(iStatus, "QOR_DS_add_ref failed!", __FILE__, __LINE__);
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, " Failed", QOR_UPL_STORE_APPEND);
  } else {
    giRefsCreated++;
    QOR_UPL_note_counted_link(tDataset, NULLTAG, &giRefsCreated, &giRefsCreatedFailed);
  }
  return iStatus;
}

/* ---- the import ---- */

int qor_upl_files_import_file(QOR_DS_dataset_data_t *pdd) {
  QOR_TRACE_ENTER("qor_upl_files_import_file");
  login_restore_t restore;
  volume_choice_t vc;
  std::memset(&vc, 0, sizeof vc);
  vc.pszSource = "";
  volume_from_line(&vc);
  if (vc.szVol[0] == '\0' && vc.pszSource != kszNotSet)
    volume_of_owner_or_group(pdd->DSTag, &vc, &restore);
  int iVolume = set_chosen_volume(&vc, &restore);

  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pdd->FileRefName, QOR_UPL_STORE_REPLACE);
  qor_copy_text(pdd->FileExt, sizeof pdd->FileExt, ".txt");
  char szNote[QOR_UPL_COLUMN_SIZE];
  std::snprintf(szNote, sizeof szNote, "(%s)", pdd->FileName);
  QOR_UPL_store_column(QOR_UPL_COL_NOTES, szNote, QOR_UPL_STORE_LIST);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, "<Import file>", QOR_UPL_STORE_REPLACE);
  if (iVolume != 0) {
    restore.restore();
    QOR_UPL_store_column(QOR_UPL_COL_STATUS, "IMPORT Failed", QOR_UPL_STORE_LIST);
    QOR_TRACE_LEAVE("qor_upl_files_import_file( No volume )");
    return -2;
  }
  int iStatus = QOR_DS_import_file(pdd);
  restore.restore();
  if (iStatus != 0) {
    if (iStatus == -1) {
      std::snprintf(gszErrorText, sizeof gszErrorText,
                    "BAD REF: Ref Type [%s] not found for dataset type [%s]", pdd->FileRefName,
                    pdd->DatasetType);
      QOR_UPL_store_error(gszErrorText);
    }
    QOR_UPL_store_column(QOR_UPL_COL_STATUS,
                         iStatus == -1 ? "IMPORT Failed (BAD REF)" : "IMPORT Failed",
                         QOR_UPL_STORE_LIST);
    QOR_UPL_store_itk_errors(iStatus, "QOR_DS_import_file failed!", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("qor_upl_files_import_file( Import failed )");
    return iStatus;
  }
  std::string sStatusBefore = qor_text_or_empty(gpszOutputColumns[QOR_UPL_COL_STATUS]);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "IMPORTED", QOR_UPL_STORE_LIST);

  if (gdaDSActions.RemoveRef) {
    iStatus = remove_old_refs(pdd);
    if (iStatus != 0) {
      QOR_TRACE_LEAVE("qor_upl_files_import_file( Old references kept )");
      return discard_imported_file(pdd, sStatusBefore, iStatus);
    }
  }

  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ADD REF", QOR_UPL_STORE_LIST);
  iStatus = qor_upl_files_add_ref(pdd->DSTag, pdd->FileRefName, pdd->FileTag);
  QOR_UPL_unload_object(pdd->FileTag);
  QOR_TRACE_LEAVE();
  return iStatus;
}
