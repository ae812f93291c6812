/*
** Item, revision and dataset searches built once per run over enquiries
** that keep the address of their values, and the general enquiry builder.
*/
#include "qor_lib_pom_searches.h"

#include <cstring>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "velmora/aom.h"
#include "velmora/error_codes.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/prop.h"

/* Bytes of the value buffers: ids, names and revision ids of at most
** ITEM_id_size_c characters; the dataset search's buffers hold one less. */
#define QOR_PSRCH_VALUE_SIZE (ITEM_id_size_c + 1)
#define QOR_PSRCH_DS_VALUE_SIZE 128

/* One cached search: its enquiry, the buffer whose address the enquiry
** holds, for a revision search the cell of the item's tag, and for a text
** search the class and attribute it compares. The enquiries live in the
** session that built them: after a logout and a new login the search is
** built again. */
typedef struct {
  tag_t tEnq;
  char *pszValue;
  tag_t tItem;
  const char *pszClassName; /* null: a revision search */
  const char *pszAttrName;
} QOR_PSRCH_cached_t;

static QOR_PSRCH_cached_t gcsFindItem = {NULLTAG, nullptr, NULLTAG, "item", "item_id"};
static QOR_PSRCH_cached_t gcsFindItemsByName = {NULLTAG, nullptr, NULLTAG, "item", "object_name"};
static QOR_PSRCH_cached_t gcsFindRev = {NULLTAG, nullptr, NULLTAG, nullptr, nullptr};
static QOR_PSRCH_cached_t gcsFindRevision = {NULLTAG, nullptr, NULLTAG, nullptr, nullptr};
static QOR_PSRCH_cached_t gcsFindRevisionSequences = {NULLTAG, nullptr, NULLTAG, nullptr, nullptr};
static QOR_PSRCH_cached_t gcsFindRevisionSequence = {NULLTAG, nullptr, NULLTAG, nullptr, nullptr};

/* True when the text fits a buffer of the size with its terminator. */
static bool fits(const char *pszText, size_t uSize) { return std::strlen(qor_text_or_empty(pszText)) < uSize; }

/* The search's value buffer, allocated at its first use. */
static void ensure_buffer(QOR_PSRCH_cached_t *pcsSearch) {
  if (pcsSearch->pszValue != nullptr) return;
  pcsSearch->pszValue = static_cast<char *>(qor_alloc(QOR_PSRCH_VALUE_SIZE));
  pcsSearch->pszValue[0] = '\0';
}

/* Builds "attribute equals the buffer" on the class. The build calls are
** not checked: a build that failed leaves the enquiry NULLTAG, shows as a
** failing execution, and is built again at the next call. */
static void build_text_search(QOR_PSRCH_cached_t *pcsSearch) {
  ensure_buffer(pcsSearch);
  tag_t tClass = NULLTAG, tAttr = NULLTAG;
  POM_class_id_of_class(pcsSearch->pszClassName, &tClass);
  POM_attr_id_of_attr(pcsSearch->pszAttrName, pcsSearch->pszClassName, &tAttr);
  POM_create_enquiry_on_string(tClass, tAttr, POM_is_equal_to, &pcsSearch->pszValue, &pcsSearch->tEnq);
}

/* Builds "items_tag equals the cell and item_revision_id equals the
** buffer" on the revisions. */
static void build_revision_search(QOR_PSRCH_cached_t *pcsSearch) {
  ensure_buffer(pcsSearch);
  QOR_TRACE("ITEM_id_size_c = [%d]\n", ITEM_id_size_c);
  tag_t tClass = NULLTAG, tItemAttr = NULLTAG, tRevAttr = NULLTAG, tItemEnq = NULLTAG, tRevEnq = NULLTAG;
  POM_class_id_of_class("itemrevision", &tClass);
  POM_attr_id_of_attr("items_tag", "itemrevision", &tItemAttr);
  POM_attr_id_of_attr("item_revision_id", "itemrevision", &tRevAttr);
  POM_create_enquiry_on_tag(tClass, tItemAttr, POM_is_equal_to, &pcsSearch->tItem, &tItemEnq);
  POM_create_enquiry_on_string(tClass, tRevAttr, POM_is_equal_to, &pcsSearch->pszValue, &tRevEnq);
  POM_combine_enquiries(tItemEnq, POM_and, tRevEnq, &pcsSearch->tEnq);
}

static void build_search(QOR_PSRCH_cached_t *pcsSearch) {
  if (pcsSearch->pszClassName != nullptr) {
    build_text_search(pcsSearch);
  } else {
    build_revision_search(pcsSearch);
  }
}

/* Copies the value (which fits) into the buffer and executes the search
** as a wrapped call, built first when it is not yet. A search built in an
** earlier session is unknown to this one: it is built again and executed
** once more, and the refusal of the old one leaves the error stack. */
static int run_search(QOR_PSRCH_cached_t *pcsSearch, const char *pszValue, int *piCount, tag_t **pptFound) {
  static const char szCall[] = "POM_execute_enquiry(pcsSearch->tEnq, piCount, pptFound)";
  if (pcsSearch->tEnq == NULLTAG) build_search(pcsSearch);
  std::memcpy(pcsSearch->pszValue, qor_text_or_empty(pszValue), std::strlen(qor_text_or_empty(pszValue)) + 1);
  QOR_TRACE_CALL_ECHO_(szCall);
  int iMark = QOR_error_mark();
  int iStatus = POM_execute_enquiry(pcsSearch->tEnq, piCount, pptFound);
  if (iStatus == VM_unknown_enquiry) {
    QOR_TRACE("%s\n", "The search was built in an earlier session: built again.");
    QOR_drop_errors_since(iMark);
    build_search(pcsSearch);
    iStatus = POM_execute_enquiry(pcsSearch->tEnq, piCount, pptFound);
  }
  return QOR_trace_call_status(iStatus, szCall, __FILE__, __LINE__);
}

/* The revisions of the item with the revision id, through the search. */
static int run_revision_search(QOR_PSRCH_cached_t *pcsSearch, tag_t tItem, const char *pszRevID, int *piCount,
                               tag_t **pptFound) {
  pcsSearch->tItem = tItem;
  int iStatus = run_search(pcsSearch, pszRevID, piCount, pptFound);
  QOR_TRACE("Found [%d] revs for [%s]\n", *piCount, qor_text_or_empty(pszRevID));
  return iStatus;
}

int QOR_PSRCH_find_item(const char *pszItemID, tag_t *ptItem) {
  QOR_TRACE_ENTER("QOR_PSRCH_find_item");
  *ptItem = NULLTAG;
  if (!fits(pszItemID, QOR_PSRCH_VALUE_SIZE)) {
    QOR_TRACE_LEAVE("QOR_PSRCH_find_item ( Item ID too long! )");
    return QOR_LIB_value_too_long;
  }
  if (gcsFindItem.tEnq == NULLTAG) QOR_TRACE("ITEM_id_size_c = [%d]\n", ITEM_id_size_c);
  int iCount = 0;
  tag_t *ptFound = nullptr;
  int iStatus = run_search(&gcsFindItem, pszItemID, &iCount, &ptFound);
  QOR_TRACE("Found [%d] items for [%s]\n", iCount, qor_text_or_empty(pszItemID));
  if (iStatus == 0 && iCount == 1) *ptItem = ptFound[0];
  if (iCount > 1) {
    QOR_TRACE("Find item found more than one (%d) result given \"%s\" as input.\n", iCount, pszItemID);
    iStatus = ITEM_multiple_items;
  }
  QOR_FREE(ptFound);
  if (iStatus == ITEM_multiple_items) QOR_TRACE_LEAVE("QOR_PSRCH_find_item ( Item ID not unique! )");
  if (iStatus == 0 && *ptItem == NULLTAG) QOR_TRACE_LEAVE("QOR_PSRCH_find_item ( Item ID not found! )");
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_PSRCH_find_items_by_name(const char *pszName, int *piItemCount, tag_t **pptItemTags) {
  QOR_TRACE_ENTER("QOR_PSRCH_find_items_by_name");
  *piItemCount = 0;
  *pptItemTags = nullptr;
  if (!fits(pszName, QOR_PSRCH_VALUE_SIZE)) {
    QOR_TRACE_LEAVE("QOR_PSRCH_find_items_by_name ( Name too long! )");
    return QOR_LIB_value_too_long;
  }
  if (gcsFindItemsByName.tEnq == NULLTAG) QOR_TRACE("ITEM_name_size_c = [%d]\n", ITEM_name_size_c);
  int iStatus = run_search(&gcsFindItemsByName, pszName, piItemCount, pptItemTags);
  QOR_TRACE("Found [%d] items with Name = [%s]\n", *piItemCount, qor_text_or_empty(pszName));
  if (*piItemCount > 0) QOR_TRACE("First tag = [%d]\n", (*pptItemTags)[0]);
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_PSRCH_find_rev(const char *pszItemID, const char *pszRevID, tag_t *ptRev) {
  QOR_TRACE_ENTER("QOR_PSRCH_find_rev");
  *ptRev = NULLTAG;
  if (!fits(pszRevID, QOR_PSRCH_VALUE_SIZE)) {
    QOR_TRACE_LEAVE("QOR_PSRCH_find_rev ( Rev ID too long! )");
    return QOR_LIB_value_too_long;
  }
  /* The item found is at once the value of the search's item condition. */
  int iStatus = QOR_PSRCH_find_item(pszItemID, &gcsFindRev.tItem);
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_PSRCH_find_rev (QOR_PSRCH_find_item failed)");
    return iStatus;
  }
  if (gcsFindRev.tItem == NULLTAG) {
    QOR_TRACE_LEAVE("QOR_PSRCH_find_rev (Item not found)");
    return 0;
  }
  int iCount = 0;
  tag_t *ptFound = nullptr;
  iStatus = run_revision_search(&gcsFindRev, gcsFindRev.tItem, pszRevID, &iCount, &ptFound);
  if (iStatus == 0 && iCount == 1) *ptRev = ptFound[0];
  if (iCount > 1) {
    QOR_TRACE("Find item rev found more than one (%d) result given \"%s\" as input.\n", iCount, pszRevID);
    iStatus = ITEM_multiple_revs;
  }
  QOR_FREE(ptFound);
  if (iStatus == ITEM_multiple_revs) QOR_TRACE_LEAVE("QOR_PSRCH_find_rev ( Rev ID not unique! )");
  if (iStatus == 0 && *ptRev == NULLTAG) QOR_TRACE_LEAVE("QOR_PSRCH_find_rev ( Rev ID not found! )");
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The display value of a property of an object; null when the platform
** does not deliver it (the failure is traced). The caller frees it. */
static char *property_display(tag_t tObject, const char *pszProperty) {
  tag_t tProperty = NULLTAG;
  char *pszValue = nullptr;
  if (QOR_CALL(PROP_ask_property_by_name(tObject, pszProperty, &tProperty)) == 0)
    QOR_CALL(PROP_UIF_ask_value(tProperty, &pszValue));
  return pszValue;
}

int QOR_PSRCH_find_revision(tag_t tItem, const char *pszRevID, tag_t *ptRev) {
  QOR_TRACE_ENTER("QOR_PSRCH_find_revision");
  *ptRev = NULLTAG;
  if (!fits(pszRevID, QOR_PSRCH_VALUE_SIZE)) {
    QOR_TRACE_LEAVE("QOR_PSRCH_find_revision ( Rev ID too long! )");
    return QOR_LIB_value_too_long;
  }
  int iCount = 0;
  tag_t *ptFound = nullptr;
  int iMark = QOR_error_mark();
  int iStatus = run_revision_search(&gcsFindRevision, tItem, pszRevID, &iCount, &ptFound);
  if (iCount == 1) *ptRev = ptFound[0];
  if (iCount > 1) {
    /* Several sequences of the revision: the active one, else the last. */
    QOR_TRACE("Find item rev found more than one (%d) result given \"%s\" as input.\n", iCount, pszRevID);
    QOR_TRACE("%s\n", "Taking the last revision of the list unless one is the active sequence.");
    for (int i = 0; i < iCount && *ptRev == NULLTAG; i++) {
      char *pszSeqID = property_display(ptFound[i], "sequence_id");
      QOR_TRACE("SeqID (%d) = %s\n", i, qor_text_or_empty(pszSeqID));
      QOR_FREE(pszSeqID);
      char *pszActive = property_display(ptFound[i], "active_seq");
      QOR_TRACE("Active Seq (%d) = %s\n", i, qor_text_or_empty(pszActive));
      if (pszActive != nullptr && std::strcmp(pszActive, "1") == 0) {
        QOR_TRACE("%s\n", "Found active seq!");
        *ptRev = ptFound[i];
      }
      QOR_FREE(pszActive);
    }
    if (*ptRev == NULLTAG) *ptRev = ptFound[iCount - 1];
  }
  QOR_FREE(ptFound);
  if (iStatus == 0) QOR_drop_errors_since(iMark); /* sequence values it could not read */
  if (iStatus == 0 && *ptRev == NULLTAG) QOR_TRACE_LEAVE("QOR_PSRCH_find_revision ( Rev ID not found! )");
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_PSRCH_find_revision_sequences(tag_t tItem, const char *pszRevID, int *piCount, tag_t **ptRevs) {
  QOR_TRACE_ENTER("QOR_PSRCH_find_revision_sequences");
  *piCount = 0;
  *ptRevs = nullptr;
  if (!fits(pszRevID, QOR_PSRCH_VALUE_SIZE)) {
    QOR_TRACE_LEAVE("QOR_PSRCH_find_revision_sequences ( Rev ID too long! )");
    return QOR_LIB_value_too_long;
  }
  int iStatus = run_revision_search(&gcsFindRevisionSequences, tItem, pszRevID, piCount, ptRevs);
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_PSRCH_find_revision_sequence(tag_t tItem, const char *pszRevID, int iSequence, tag_t *ptRev) {
  QOR_TRACE_ENTER("QOR_PSRCH_find_revision_sequence");
  *ptRev = NULLTAG;
  if (!fits(pszRevID, QOR_PSRCH_VALUE_SIZE)) {
    QOR_TRACE_LEAVE("QOR_PSRCH_find_revision_sequence ( Rev ID too long! )");
    return QOR_LIB_value_too_long;
  }
  int iCount = 0;
  tag_t *ptFound = nullptr;
  int iMark = QOR_error_mark();
  int iStatus = run_revision_search(&gcsFindRevisionSequence, tItem, pszRevID, &iCount, &ptFound);
  if (iCount > 1) QOR_TRACE("Find item rev found more than one (%d) result given \"%s\" as input.\n", iCount, pszRevID);
  for (int i = 0; i < iCount && *ptRev == NULLTAG; i++) {
    int iSeqID = 0;
    if (QOR_CALL(AOM_ask_value_int(ptFound[i], "sequence_id", &iSeqID)) != 0) continue;
    QOR_TRACE("SeqID (%d) = %d\n", i, iSeqID);
    if (iSeqID == iSequence) {
      QOR_TRACE("%s\n", "Found required seq!");
      *ptRev = ptFound[i];
    }
  }
  QOR_FREE(ptFound);
  if (iStatus == 0) QOR_drop_errors_since(iMark); /* sequence ids it could not read */
  if (iStatus == 0 && *ptRev == NULLTAG) QOR_TRACE_LEAVE("QOR_PSRCH_find_revision_sequence ( Rev ID not found! )");
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* A new enquiry at every call, since the relation of the type condition
** depends on the call; it and its buffers are released afterwards. */
int QOR_PSRCH_find_datasets(const char *pszName, const char *pszType, int *piDSsFound, tag_t **ptDSTags) {
  QOR_TRACE_ENTER("QOR_PSRCH_find_datasets");
  *piDSsFound = 0;
  *ptDSTags = nullptr;
  QOR_TRACE("ITEM_id_size_c = [%d]\n", ITEM_id_size_c);
  if (!fits(pszName, QOR_PSRCH_DS_VALUE_SIZE) || !fits(pszType, QOR_PSRCH_DS_VALUE_SIZE)) {
    QOR_TRACE_LEAVE("QOR_PSRCH_find_datasets ( Name or type too long! )");
    return QOR_LIB_value_too_long;
  }
  bool bAnyType = pszType == nullptr || *pszType == '\0';
  char *pszNameBuffer = static_cast<char *>(qor_alloc(QOR_PSRCH_DS_VALUE_SIZE));
  char *pszTypeBuffer = static_cast<char *>(qor_alloc(QOR_PSRCH_DS_VALUE_SIZE));
  tag_t tClass = NULLTAG, tNameAttr = NULLTAG, tTypeAttr = NULLTAG;
  tag_t atEnqs[3] = {NULLTAG, NULLTAG, NULLTAG};
  POM_class_id_of_class("dataset", &tClass);
  POM_attr_id_of_attr("object_name", "dataset", &tNameAttr);
  POM_attr_id_of_attr("object_type", "dataset", &tTypeAttr);
  POM_create_enquiry_on_string(tClass, tNameAttr, POM_is_equal_to, &pszNameBuffer, &atEnqs[0]);
  POM_create_enquiry_on_string(tClass, tTypeAttr, bAnyType ? POM_is_like : POM_is_equal_to, &pszTypeBuffer, &atEnqs[1]);
  POM_combine_enquiries(atEnqs[0], POM_and, atEnqs[1], &atEnqs[2]);

  const char *pszTypeValue = bAnyType ? "*" : pszType;
  std::memcpy(pszNameBuffer, qor_text_or_empty(pszName), std::strlen(qor_text_or_empty(pszName)) + 1);
  std::memcpy(pszTypeBuffer, pszTypeValue, std::strlen(pszTypeValue) + 1);
  QOR_TRACE("Search on DS Name = [%s]\n", pszNameBuffer);
  QOR_TRACE("Search on DS Type = [%s]\n", pszTypeBuffer);
  int iStatus = QOR_CALL(POM_execute_enquiry(atEnqs[2], piDSsFound, ptDSTags));
  QOR_TRACE("Found [%d] datasets with name [%s] and type = [%s]\n", *piDSsFound, pszNameBuffer, pszTypeBuffer);

  for (tag_t tEnq : atEnqs)
    if (tEnq != NULLTAG) POM_delete_enquiries(1, &tEnq);
  QOR_FREE(pszNameBuffer);
  QOR_FREE(pszTypeBuffer);
  if (*piDSsFound == 0) QOR_TRACE_LEAVE("QOR_PSRCH_find_datasets ( No datasets found! )");
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* ---------- enquiry builder ---------- */

int QOR_PSRCH_enq_init_data(QOR_PSRCH_enq_data_t *pedEnqData, const char *pszClassName) {
  QOR_TRACE("%s\n", "QOR_PSRCH_enq_init_data");
  pedEnqData->tEnq = pedEnqData->tClass = pedEnqData->tPreviousEnq = pedEnqData->tLastEnq = NULLTAG;
  pedEnqData->iObjectCount = 0;
  pedEnqData->pszClassName = nullptr;
  pedEnqData->ptObjects = nullptr;
  if (pszClassName == nullptr || *pszClassName == '\0') return 0;
  pedEnqData->pszClassName = pszClassName;
  int iStatus = QOR_CALL(POM_class_id_of_class(pszClassName, &pedEnqData->tClass));
  QOR_TRACE("tClass = [%x]\n", (unsigned)pedEnqData->tClass);
  return iStatus;
}

/* The attribute's id and type, asked when the caller's cells do not hold
** them yet and written back. */
static int find_attr(QOR_PSRCH_enq_data_t *pedEnqData, const char *pszAttrName, int *piAttrType, tag_t *ptAttrID) {
  QOR_TRACE("Class: %s\n", qor_text_or_empty(pedEnqData->pszClassName));
  int iStatus = 0;
  if (*ptAttrID == NULLTAG) iStatus = QOR_CALL(POM_attr_id_of_attr(pszAttrName, pedEnqData->pszClassName, ptAttrID));
  if (iStatus == 0 && *piAttrType == 0) iStatus = QOR_CALL(POM_type_of_att(pedEnqData->tClass, *ptAttrID, piAttrType));
  return iStatus;
}

/* Joins the condition added last to the conditions before it. */
static int chain_condition(QOR_PSRCH_enq_data_t *pedEnqData) {
  tag_t tChain = pedEnqData->tEnq;
  if (pedEnqData->tPreviousEnq != NULLTAG) {
    int iStatus = QOR_CALL(POM_combine_enquiries(pedEnqData->tPreviousEnq, POM_and, pedEnqData->tEnq, &tChain));
    if (iStatus != 0) return iStatus;
  }
  pedEnqData->tPreviousEnq = pedEnqData->tLastEnq = tChain;
  return 0;
}

int QOR_PSRCH_enq_add_attr_string(QOR_PSRCH_enq_data_t *pedEnqData, const char *pszAttrName, char **ppszValue,
                                  int *piAttrType, tag_t *ptAttrID) {
  QOR_TRACE_ENTER("QOR_PSRCH_enq_add_attr_string");
  int iStatus = find_attr(pedEnqData, pszAttrName, piAttrType, ptAttrID);
  if (iStatus == 0) {
    const char *pszValue = *ppszValue;
    QOR_TRACE("Attr '%s', tag [%d], type [%d], value = [%s]\n", qor_text_or_empty(pszAttrName), *ptAttrID, *piAttrType,
              qor_text_or_empty(pszValue));
    int iRelation = pszValue != nullptr && std::strchr(pszValue, '*') != nullptr ? POM_is_like : POM_is_equal_to;
    iStatus =
        QOR_CALL(
        POM_create_enquiry_on_string(pedEnqData->tClass, *ptAttrID, iRelation, ppszValue, &pedEnqData->tEnq));
  }
  if (iStatus == 0) iStatus = chain_condition(pedEnqData);
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_PSRCH_enq_add_attr_tag(QOR_PSRCH_enq_data_t *pedEnqData, const char *pszAttrName, tag_t *ptValue,
                               int *piAttrType, tag_t *ptAttrID) {
  QOR_TRACE_ENTER("QOR_PSRCH_enq_add_attr_tag");
  int iStatus = find_attr(pedEnqData, pszAttrName, piAttrType, ptAttrID);
  if (iStatus == 0) {
    QOR_TRACE("Attr '%s', tag [%d], type [%d], value = [%d]\n", qor_text_or_empty(pszAttrName), *ptAttrID, *piAttrType,
              *ptValue);
    iStatus = QOR_CALL(
        POM_create_enquiry_on_tag(pedEnqData->tClass, *ptAttrID, POM_is_equal_to, ptValue, &pedEnqData->tEnq));
  }
  if (iStatus == 0) iStatus = chain_condition(pedEnqData);
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_PSRCH_enq_add_ids_to_filter(QOR_PSRCH_enq_data_t *pedEnqData, int iIDsCount, const tag_t *ptIDs) {
  QOR_TRACE_ENTER("QOR_PSRCH_enq_add_ids_to_filter");
  QOR_TRACE("IDs count: %d\n", iIDsCount);
  int iStatus = QOR_CALL(POM_create_enquiry_on_ids(iIDsCount, ptIDs, &pedEnqData->tEnq));
  if (iStatus == 0) iStatus = chain_condition(pedEnqData);
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_PSRCH_enq_run(QOR_PSRCH_enq_data_t *pedEnqData) {
  QOR_TRACE_ENTER("QOR_PSRCH_enq_run");
  int iStatus = QOR_CALL(POM_execute_enquiry(pedEnqData->tLastEnq, &pedEnqData->iObjectCount, &pedEnqData->ptObjects));
  QOR_TRACE("Found [%d] objects\n", pedEnqData->iObjectCount);
  QOR_TRACE_LEAVE();
  return iStatus;
}
