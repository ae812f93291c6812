/*
** Object details: the objects attached to an item or a revision (datasets,
** forms and other workspace objects it holds as secondary objects), each
** run through the object update sequence with the attachment record the
** items mode filled. Items and revisions among them, and objects that are
** not workspace objects, are passed over; objects the user may not write
** are counted as failed. The summary counters follow the record's kind;
** each attachment counted as updated is noted for the line
** (QOR_UPL_note_counted_link), so that its count goes with it when the
** line's removal of a new object deletes it.
*/
#include <cstring>

#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_field_props.h"
#include "qor_upl_header.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_set_details.h"
#include "qor_upl_set_details_update.h"
#include "qor_upl_summary.h"
#include "velmora/emh.h"
#include "velmora/grm.h"
#include "velmora/mem.h"
#include "velmora/vxtype.h"

/* The summary counters of a kind label. */
static const struct {
  const char *pszKind;
  int *piUpdated;
  int *piFailed;
} saAttachCounters[] = {
    {"ITEM", &giItemAttachUpdated, &giItemAttachFailed},
    {"REV", &giRevAttachUpdated, &giRevAttachFailed},
};

/* Counts one attachment updated or failed. An update is noted for the
** line, so that the removal of the attachment with a new object the line
** made takes its count back. */
static void count_attachment(const char *pszKind, bool bUpdated, tag_t tObject) {
  for (const auto &row : saAttachCounters) {
    if (std::strcmp(row.pszKind, pszKind) != 0) continue;
    (*(bUpdated ? row.piUpdated : row.piFailed))++;
    if (bUpdated) QOR_UPL_note_counted_link(tObject, NULLTAG, row.piUpdated, row.piFailed);
  }
}

/* Whether the line gives the column a cell: an empty one changes nothing. */
static bool cell_given(int iPosition) {
  return iPosition > 0 && iPosition < QOR_UPL_MAX_FIELDS && gaszFields[iPosition][0] != '\0';
}

/* True when nothing of the line could change an attachment: no cell of
** its columns given, and no option that changes objects by itself. */
static bool nothing_to_apply(const QOR_UPL_sys_data_t *psd) {
  auto set = [](const char *pszText) { return pszText != nullptr && *pszText != '\0'; };
  for (int i = 0; i < gplColonFieldsList.count; i++)
    if (cell_given(static_cast<QOR_UPL_colon_field_t *>(gplColonFieldsList.list)[i].pos))
      return false;
  return !cell_given(psd->OwnerFld) && !cell_given(psd->GroupFld) &&
         !cell_given(psd->CrtDateFld) && !cell_given(psd->ModDateFld) &&
         !cell_given(psd->ModByFld) && !cell_given(psd->NameFld) && !cell_given(psd->DescFld) &&
         psd->StatusFld == -1 && !set(gpszDefaultOwningSite) && !set(gpszDefaultOwner) &&
         !set(gpszDefaultGroup) && !set(gpszDefReleaseStatus) && giUseParentStatus == 0 &&
         giSetOwnerByParent == 0 && giUpdateCICO == 0 && giCreateCICO == 0;
}

/* One attached object; its failure status (update result, or no write
** access), 0 when updated or passed over. */
static int update_one_attachment(QOR_UPL_att_data_t *pattData, tag_t tObject,
                                 const char *pszRelation) {
  QOR_UPL_object_data_t *pod = pattData->opiObjPropInfo.podObjData;
  pod->tObject = tObject;
  QOR_UPL_init_object_data(pod);
  QOR_UPL_get_object_data(pod, giVerboseOutput);
  if (pszRelation != nullptr && giVerboseOutput)
    QOR_UPL_store_column(QOR_UPL_COL_NOTES, pszRelation, QOR_UPL_STORE_LIST);
  const char *pszKind = pattData->opiObjPropInfo.szObjKind;
  int iResult = 0;
  switch (QOR_UPL_check_object(pod, 1)) {
    case 0:
      iResult = QOR_UPL_update_object_data(&pattData->opiObjPropInfo);
      if (giVerboseOutput)
        QOR_UPL_store_column(QOR_UPL_COL_STATUS,
                             iResult == 0 ? "ATTACHMENT UPDATED" : "ATTACHMENT UPDATE FAILED",
                             QOR_UPL_STORE_LIST);
      count_attachment(pszKind, iResult == 0, tObject);
      break;
    case 3:
      count_attachment(pszKind, false, tObject);
      iResult = QOR_UPL_NO_WRITE_ACCESS;
      break;
    case 2: return 0; /* the check wrote its row */
    default: break;
  }
  if (giVerboseOutput) QOR_UPL_write_line();
  return iResult;
}

int QOR_UPL_update_attachments(QOR_UPL_att_data_t *pattData) {
  QOR_TRACE_ENTER("QOR_UPL_update_attachments");
  if (nothing_to_apply(&pattData->opiObjPropInfo.sysDetails)) {
    QOR_TRACE_LEAVE("QOR_UPL_update_attachments(Nothing to do)");
    return 0;
  }
  QOR_UPL_object_data_t odData;
  std::memset(&odData, 0, sizeof odData);
  pattData->opiObjPropInfo.podObjData = &odData;
  const tag_t tParent = pattData->opiObjPropInfo.tParent;
  const char *pszFirst = pattData->iRelationTypeCount > 0 ? pattData->ppszRelationTypeNames[0] : "";
  const bool bAll = pattData->iRelationTypeCount == 0 || std::strcmp(pszFirst, "All") == 0 ||
                    std::strcmp(pszFirst, "ALL") == 0 || std::strcmp(pszFirst, "*") == 0;

  int iFirstFailure = 0;
  auto keep_first = [&iFirstFailure](int iResult) {
    if (iFirstFailure == 0) iFirstFailure = iResult;
  };
  if (!bAll) {
    for (int i = 0; i < pattData->iRelationTypeCount; i++) {
      const char *pszName = pattData->ppszRelationTypeNames[i];
      QOR_TRACE("\n%s...\n", pszName);
      int iCount = 0;
      tag_t *ptObjects = nullptr;
      int iStatus = QOR_CALL_STORE(GRM_list_secondary_objects_only(tParent, pattData->ptRelationTypesList[i],
                                                         &iCount, &ptObjects),
                         "GRM_list_secondary_objects_only failed!");
      if (iStatus != 0) {
        keep_first(iStatus);
        continue;
      }
      for (int j = 0; j < iCount; j++)
        keep_first(update_one_attachment(pattData, ptObjects[j], pszName));
      MEM_free(ptObjects);
    }
  } else {
    int iCount = 0;
    GRM_relation_t *pRelations = nullptr;
    keep_first(QOR_CALL_STORE(GRM_list_secondary_objects(tParent, NULLTAG, &iCount, &pRelations),
                              "GRM_list_secondary_objects failed!"));
    for (int j = 0; j < iCount; j++) {
      if (giVerboseOutput) {
        char szType[VXTYPE_name_size_c + 1] = "";
        if (QOR_CALL(VXTYPE_ask_name(pRelations[j].relation_type, szType)) != 0) {
          EMH_clear_last_error(giLastRetCode);
        } else if (std::strcmp(szType, "ZANO_master_form") != 0) {
          QOR_UPL_store_column(QOR_UPL_COL_NOTES, szType, QOR_UPL_STORE_LIST);
        }
      }
      pattData->opiObjPropInfo.lLockAndSave = 1;
      keep_first(update_one_attachment(pattData, pRelations[j].secondary, nullptr));
    }
    MEM_free(pRelations);
  }
  pattData->opiObjPropInfo.podObjData = nullptr;
  QOR_TRACE("Result = [%d]\n", iFirstFailure);
  QOR_TRACE_LEAVE();
  return iFirstFailure;
}
