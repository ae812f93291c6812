/*
** The operations on the line's identifiers: the create of an alternate
** identifier with its supplemental identifier, the revise that adds a
** supplemental identifier for another revision, and the details of either
** (name, description, system data, colon fields) under a lock that is
** released on every way out.
**
** State written here: the two system-data records, filled on the first call
** of their details operation and then kept for the run (the header and the
** options no longer change once data lines are read), and the line's count
** of identifier saves in gIdfrLine.
*/
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qor_lib_lock_scope.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_messages.h"
#include "qor_upl_object_helpers.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_set_details_update.h"
#include "upload_identifiers.h"
#include "upload_identifiers_internal.h"
#include "velmora/aom.h"
#include "velmora/idfr.h"
#include "velmora/mem.h"
#include "velmora/wsom.h"

/* ---- create and revise ---- */

/* Throws away identifiers made on this line and not (all) stored, so that
** no later save stores them. */
static void discard_new(tag_t tFirst, tag_t tSecond) {
  QOR_UPL_unload_object(tFirst);
  QOR_UPL_unload_object(tSecond);
}

/* A supplemental identifier needs the line's revision; without one the
** operation fails before the platform is asked. */
static int need_revision(const QOR_UPL_item_data_t *pidItem) {
  if (pidItem->RevTag != NULLTAG) return 0;
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "Item '%s' has no revision for a supplemental identifier!", pidItem->ItemID);
  QOR_UPL_store_error(gszErrorText);
  return -1;
}

int QOR_UPL_identifier_create(QOR_UPL_item_data_t idItem,
                              QOR_UPL_identifier_data_t *ppdIdentifier) {
  QOR_TRACE_ENTER("QOR_UPL_identifier_create");
  ppdIdentifier->t_altid_tag = NULLTAG;
  ppdIdentifier->t_suppl_altid_tag = NULLTAG;
  if (need_revision(&idItem) != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_identifier_create(no revision)");
    return -1;
  }
  tag_t tAltID = NULLTAG, tSuppl = NULLTAG;
  int iStatus = QOR_CALL_STORE(
      IDFR_create_altid(ppdIdentifier->sz_alternate_id_type, idItem.ItemTag, idItem.RevTag,
                        ppdIdentifier->t_idcontext_tag, &tAltID, &tSuppl),
      "IDFR_create_altid failed!");
  if (iStatus == 0)
    iStatus = QOR_CALL_STORE(IDFR_set_id(tAltID, ppdIdentifier->sz_alternate_id),
                             "IDFR_set_id failed! (Identifier)");
  if (iStatus == 0)
    iStatus = QOR_CALL_STORE(IDFR_set_id(tSuppl, ppdIdentifier->sz_alternate_rev_id),
                             "IDFR_set_id failed! (IdentifierRev)");
  if (iStatus == 0) {
    /* the supplemental identifier first; a failed save is the result */
    iStatus = QOR_CALL_STORE(AOM_save(tSuppl), "AOM_Save failed! (IdentifierRev)");
    int iAltSave = QOR_CALL_STORE(AOM_save(tAltID), "AOM_Save failed! (Identifier)");
    if (iStatus == 0) iStatus = iAltSave;
  }
  if (iStatus != 0) {
    discard_new(tAltID, tSuppl);
    QOR_TRACE_LEAVE("QOR_UPL_identifier_create(failed)");
    return iStatus;
  }
  ppdIdentifier->t_altid_tag = tAltID;
  ppdIdentifier->t_suppl_altid_tag = tSuppl;
  QOR_TRACE_LEAVE();
  return 0;
}

/* The base of a revise: the last supplemental identifier of the alternate
** identifier. A failed listing, or none to start from, is an error of the
** line. */
static int revise_base(tag_t tAltID, tag_t *ptBase) {
  *ptBase = NULLTAG;
  int iCount = 0;
  tag_t *ptSuppl = nullptr;
  int iStatus = QOR_CALL_STORE(IDFR_list_suppl_identifiers(tAltID, &iCount, &ptSuppl),
                               "IDFR_list_suppl_identifiers failed!");
  if (iStatus == 0 && iCount == 0) {
    QOR_UPL_store_error("No supplemental identifier to revise from!");
    iStatus = -1;
  }
  if (iStatus == 0) *ptBase = ptSuppl[iCount - 1];
  MEM_free(ptSuppl);
  return iStatus;
}

int QOR_UPL_identifier_revise(QOR_UPL_item_data_t idItem,
                              QOR_UPL_identifier_data_t *ppdIdentifier) {
  QOR_TRACE_ENTER("QOR_UPL_identifier_revise");
  ppdIdentifier->t_suppl_altid_tag = NULLTAG;
  if (need_revision(&idItem) != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_identifier_revise(no revision)");
    return -1;
  }
  tag_t tBase = NULLTAG, tSuppl = NULLTAG;
  int iStatus = revise_base(ppdIdentifier->t_altid_tag, &tBase);
  if (iStatus == 0)
    iStatus = QOR_CALL_STORE(IDFR_revise_altid(tBase, idItem.RevTag, &tSuppl),
                             "IDFR_revise_altid failed!");
  if (iStatus == 0)
    iStatus = QOR_CALL_STORE(IDFR_set_id(tSuppl, ppdIdentifier->sz_alternate_rev_id),
                             "IDFR_set_id failed!");
  if (iStatus == 0) iStatus = QOR_CALL_STORE(AOM_save(tSuppl), "AOM_Save failed!");
  if (iStatus != 0) {
    discard_new(tSuppl, NULLTAG);
    QOR_TRACE_LEAVE("QOR_UPL_identifier_revise(failed)");
    return iStatus;
  }
  ppdIdentifier->t_suppl_altid_tag = tSuppl;
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---- details ---- */

/* What the details of an alternate and of a supplemental identifier take
** from the line: name and description columns (the first the header has
** wins, its value taken even when empty), the release switch, whose owner
** an identifier without owner columns gets, and the colon code. */
typedef struct idfr_details_kind_s {
  const char *pszWhat;
  const int *apiNameCols[4];
  const int *apiDescCols[4];
  const int *piReleaseOption;
  int bOwnerIsRevision;
  const char *pszColonCode;
  QOR_UPL_sys_data_t *psdSysData;
  int *pbSysDataFilled;
} idfr_details_kind_t;

static QOR_UPL_sys_data_t ssdAltIDSysData, ssdSupplSysData;
static int sbAltIDSysDataFilled = 0, sbSupplSysDataFilled = 0;

static const idfr_details_kind_t skAltIDDetails = {
    "QOR_UPL_identifier_set_details",
    {&idfr_pos.AltIDName, &item_pos.Name, nullptr, nullptr},
    {&idfr_pos.AltIDDesc, &item_pos.Desc, nullptr, nullptr},
    &giReleaseIdentifiers,
    0,
    "IDENTIFIER",
    &ssdAltIDSysData,
    &sbAltIDSysDataFilled};

static const idfr_details_kind_t skSupplDetails = {
    "QOR_UPL_identifier_rev_set_details",
    {&idfr_pos.AltRevIDName, &rev_pos.Name, &idfr_pos.AltIDName, &item_pos.Name},
    {&idfr_pos.AltRevIDDesc, &rev_pos.Desc, &idfr_pos.AltIDDesc, &item_pos.Desc},
    &giReleaseIdentifierRevs,
    1,
    "IDENTIFIER_REV",
    &ssdSupplSysData,
    &sbSupplSysDataFilled};

/* The first of the columns that the header has; 0 when it has none. */
static int first_column(const int *const apiCols[4]) {
  for (int i = 0; i < 4 && apiCols[i] != nullptr; i++)
    if (*apiCols[i] > 0) return *apiCols[i];
  return 0;
}

/* The line's value of the first of the columns that the header has; ""
** when it has none. */
static const char *first_column_value(const int *const apiCols[4]) {
  int iColumn = first_column(apiCols);
  return iColumn > 0 ? gaszFields[iColumn] : "";
}

/* The longest name and description an identifier holds. */
#define QOR_UPL_IDFR_NAME_MAX 128
#define QOR_UPL_IDFR_DESC_MAX 240

int QOR_UPL_identifier_overlong_value(char *pszError, size_t iErrorSize) {
  static const struct {
    const int *const *apiCols;
    size_t iMax;
  } kValues[] = {{skAltIDDetails.apiNameCols, QOR_UPL_IDFR_NAME_MAX},
                 {skAltIDDetails.apiDescCols, QOR_UPL_IDFR_DESC_MAX},
                 {skSupplDetails.apiNameCols, QOR_UPL_IDFR_NAME_MAX},
                 {skSupplDetails.apiDescCols, QOR_UPL_IDFR_DESC_MAX}};
  for (const auto &value : kValues) {
    int iColumn = first_column(value.apiCols);
    if (iColumn <= 0 || std::strlen(gaszFields[iColumn]) <= value.iMax) continue;
    std::snprintf(pszError, iErrorSize, "The %s value is longer than %d characters!",
                  gaszFieldNames[iColumn], (int)value.iMax);
    return 1;
  }
  return 0;
}

/* The system-data record of a kind, filled once: the AltIDOwner and
** AltIDGroup columns before the item's, the item's dates and last
** modifier, and the status column only under the kind's release switch. */
static QOR_UPL_sys_data_t *sys_data_of(const idfr_details_kind_t *pKind) {
  QOR_UPL_sys_data_t *psd = pKind->psdSysData;
  if (*pKind->pbSysDataFilled) return psd;
  init_object_system_data(psd);
  psd->OwnerFld = idfr_pos.AltIDOwner > 0 ? idfr_pos.AltIDOwner : item_pos.Owner;
  psd->GroupFld = idfr_pos.AltIDGroup > 0 ? idfr_pos.AltIDGroup : item_pos.Group;
  psd->CrtDateFld = item_pos.CrtDate;
  psd->ModDateFld = item_pos.ModDate;
  psd->ModByFld = item_pos.LastModBy;
  psd->StatusFld = *pKind->piReleaseOption ? fld_pos.Status : -1;
  *pKind->pbSysDataFilled = 1;
  return psd;
}

void QOR_UPL_identifier_tell_items_taken_columns(void) {
  std::vector<int> viTaken = {
      first_column(skAltIDDetails.apiNameCols),
      first_column(skAltIDDetails.apiDescCols),
      first_column(skSupplDetails.apiNameCols),
      first_column(skSupplDetails.apiDescCols),
      idfr_pos.AltIDOwner > 0 ? idfr_pos.AltIDOwner : item_pos.Owner,
      idfr_pos.AltIDGroup > 0 ? idfr_pos.AltIDGroup : item_pos.Group,
      item_pos.CrtDate,
      item_pos.ModDate,
      item_pos.LastModBy,
  };
  if (*skAltIDDetails.piReleaseOption || *skSupplDetails.piReleaseOption)
    viTaken.push_back(fld_pos.Status);
  QOR_UPL_ITEMS_plain_columns_taken_by_mode(viTaken.data(), (int)viTaken.size());
}

/* A failed platform step of the details: recorded with its text, counted. */
static int count_failure(int iStatus, const char *pszText, int *piFailures) {
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, pszText, __FILE__, __LINE__);
    (*piFailures)++;
  }
  return iStatus;
}

/* Saves the identifier: a failure is recorded and counted, a save kept
** in the line's count of identifier saves. */
static void save_counted(tag_t tIdentifier, const char *pszText, int *piFailures) {
  if (count_failure(QOR_UPL_save(tIdentifier), pszText, piFailures) == 0) gIdfrLine.iSaves++;
}

/* Description, then name, each only when the line gives one, and a save
** when either was set. */
static void set_name_and_desc(const idfr_details_kind_t *pKind, tag_t tIdentifier,
                              int *piFailures) {
  const char *pszDesc = first_column_value(pKind->apiDescCols);
  const char *pszName = first_column_value(pKind->apiNameCols);
  int iSet = 0;
  if (*pszDesc != '\0' && count_failure(QOR_CALL(WSOM_set_description(tIdentifier, pszDesc)),
                                                 "WSOM_set_description failed!", piFailures) == 0)
    iSet++;
  if (*pszName != '\0' && count_failure(QOR_CALL(WSOM_set_name(tIdentifier, pszName)),
                                                 "WSOM_set_name failed!", piFailures) == 0)
    iSet++;
  if (iSet > 0)
    save_counted(tIdentifier, "QOR_UPL_save failed after name and desc!", piFailures);
}

/* The details of one identifier of the kind: 0, 1 when it is no
** identifier, the status of a failed lock, else the count of failures. */
static int set_identifier_details(const idfr_details_kind_t *pKind,
                                  const QOR_UPL_item_data_t *pidItem, tag_t tIdentifier) {
  QOR_TRACE_ENTER(pKind->pszWhat);
  if (!QOR_UPL_is_descended_from(tIdentifier, "Identifier")) {
    QOR_UPL_object_data_t odData;
    QOR_UPL_init_object_data(&odData);
    odData.tObject = tIdentifier;
    QOR_UPL_get_object_data(&odData, 0);
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "Object Class [%s] is not expected [%s] Class.\n", odData.szClassName,
                  "Identifier");
    QOR_UPL_store_error(gszErrorText);
    QOR_TRACE_LEAVE("set_identifier_details(not an identifier)");
    return 1;
  }
  QOR_lock_scope_t lock(tIdentifier);
  int iStatus = QOR_CALL(AOM_refresh(tIdentifier, TRUE));
  lock.lLocked = iStatus == 0 ? TRUE : FALSE;
  if (iStatus != 0) {
    QOR_UPL_store_error("Could not get a write lock on the Indentifier!\n");
    QOR_UPL_store_itk_errors(iStatus, "AOM_refresh failed", __FILE__, __LINE__);
    QOR_TRACE_LEAVE("set_identifier_details(no lock)");
    return iStatus;
  }

  int iFailures = 0;
  set_name_and_desc(pKind, tIdentifier, &iFailures);

  QOR_UPL_sys_data_t *psd = sys_data_of(pKind);
  int iFieldsSet = 0;
  if (set_object_system_data(tIdentifier, psd, &iFieldsSet) != 0) iFailures++;
  tag_t tOwnerSource = pKind->bOwnerIsRevision ? pidItem->RevTag : pidItem->ItemTag;
  if (psd->OwnerFld == 0 && psd->GroupFld == 0 && tOwnerSource != NULLTAG)
    set_owner_by_object(tOwnerSource, tIdentifier);
  if (iFieldsSet > 0)
    save_counted(tIdentifier, "QOR_UPL_save failed on other sys props!", &iFailures);

  iFailures +=
      QOR_UPL_process_general_properties(pKind->pszColonCode, tIdentifier, tOwnerSource, 0);
  save_counted(tIdentifier, "QOR_UPL_save failed on general props!", &iFailures);
  QOR_TRACE("Failures = [%d]\n", iFailures);
  QOR_TRACE_LEAVE();
  return iFailures; /* the lock goes with the scope */
}

int QOR_UPL_identifier_set_details(QOR_UPL_item_data_t idItem, tag_t tIdentifierTag) {
  return set_identifier_details(&skAltIDDetails, &idItem, tIdentifierTag);
}

int QOR_UPL_identifier_rev_set_details(QOR_UPL_item_data_t idItem, tag_t tIdentifierTag) {
  return set_identifier_details(&skSupplDetails, &idItem, tIdentifierTag);
}

/* ---- identifiers left as they are ---- */

void QOR_UPL_identifier_values_not_held(int bSuppl, tag_t tIdentifier, std::string *psColumns) {
  QOR_TRACE_ENTER("QOR_UPL_identifier_values_not_held");
  const idfr_details_kind_t *pKind = bSuppl ? &skSupplDetails : &skAltIDDetails;
  /* the columns the details step writes, each with how its value is held */
  const QOR_UPL_held_column_t aColumns[] = {
      {first_column(pKind->apiNameCols), AOM_ask_value_string, "object_name"},
      {first_column(pKind->apiDescCols), AOM_ask_value_string, "object_desc"},
      {idfr_pos.AltIDOwner > 0 ? idfr_pos.AltIDOwner : item_pos.Owner, AOM_UIF_ask_value,
       "owning_user"},
      {idfr_pos.AltIDGroup > 0 ? idfr_pos.AltIDGroup : item_pos.Group, AOM_UIF_ask_value,
       "owning_group"},
      {item_pos.CrtDate, nullptr, "creation_date"},
      {item_pos.ModDate, nullptr, "last_mod_date"},
      {item_pos.LastModBy, AOM_UIF_ask_value, "last_mod_user"},
  };
  std::vector<int> viNotHeld;
  QOR_UPL_add_columns_not_held(tIdentifier, aColumns, (int)(sizeof aColumns / sizeof aColumns[0]),
                               &viNotHeld);
  /* the status goes to the kind only under its release switch */
  const char *pszStatus = fld_pos.Status > 0 ? gaszFields[fld_pos.Status] : "";
  if (*pKind->piReleaseOption && pszStatus[0] != '\0' &&
      !QOR_UPL_holds_status(tIdentifier, pszStatus))
    viNotHeld.push_back(fld_pos.Status);
  int aiProps[QOR_UPL_MAX_FIELDS];
  int iProps = QOR_UPL_differing_general_properties(pKind->pszColonCode, tIdentifier, aiProps,
                                                    QOR_UPL_MAX_FIELDS);
  viNotHeld.insert(viNotHeld.end(), aiProps, aiProps + iProps);
  psColumns->clear();
  for (int iPosition : viNotHeld)
    *psColumns += (psColumns->empty() ? "" : ", ") + std::string(gaszFieldNames[iPosition]);
  QOR_TRACE_LEAVE();
}
