/*
** The form engine's attribute columns: the table of the header's F: and
** FD: columns and the writer that puts a line's values onto a form.
*/
#include <cstdio>
#include <cstring>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_fields.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_set_details_props.h"
#include "upload_forms_internal.h"
#include "velmora/aom.h"
#include "velmora/date.h"
#include "velmora/emh.h"
#include "velmora/mem.h"

QOR_UPL_form_field_t gffFormFields[QOR_UPL_MAX_FIELDS];
int giFormFieldCount = 0;

/* 1 once the table was filled for the run. */
static int siFormFieldsFound = 0;

/* The column's attribute: the name before its modifiers when it has any. */
static const char *form_field_attr_name(int iPosition) {
  const QOR_UPL_field_props_t *pfp = gfdFieldData[iPosition].pfpFieldProps;
  if (pfp != nullptr && pfp->pszAttrName != nullptr) return pfp->pszAttrName;
  return gfdFieldData[iPosition].szPropName;
}

/* A date column: its DATE modifier when it has modifiers, else its code. */
static int form_field_is_date(int iPosition) {
  const QOR_UPL_field_data_t *pfd = &gfdFieldData[iPosition];
  if (pfd->pfpFieldProps != nullptr) return pfd->pfpFieldProps->iDateField;
  return pfd->patColonField != nullptr && std::strcmp(pfd->patColonField->obj_type_code, "FD") == 0;
}

int QOR_UPL_FORM_find_form_fields(void) {
  QOR_TRACE_ENTER("QOR_UPL_FORM_find_form_fields");
  if (siFormFieldsFound) {
    QOR_TRACE_LEAVE("QOR_UPL_FORM_find_form_fields( Already found )");
    return 0;
  }
  siFormFieldsFound = 1;
  int iCount = -1;
  int *piPositions = nullptr;
  QOR_UPL_find_fields("F,FD", nullptr, nullptr, &iCount, &piPositions);
  int iRefused = 0;
  for (int i = 0; i < iCount && giFormFieldCount < QOR_UPL_MAX_FIELDS; i++) {
    int iPosition = piPositions[i];
    const char *pszAttr = form_field_attr_name(iPosition);
    if (std::strlen(pszAttr) >= QOR_UPL_ATTR_NAME_SIZE) {
      write_msgf(
          "\n** ERROR: Form attribute name in header field at position %d is longer than %d "
          "characters **\n\n",
          iPosition, QOR_UPL_ATTR_NAME_SIZE - 1);
      iRefused++;
      continue;
    }
    QOR_UPL_form_field_t *pField = &gffFormFields[giFormFieldCount++];
    std::snprintf(pField->szAttrName, sizeof pField->szAttrName, "%s", pszAttr);
    pField->iPosition = iPosition;
    pField->iDateField = form_field_is_date(iPosition);
    QOR_TRACE("Form attribute [%s] at position [%d], date [%d]\n", pField->szAttrName, iPosition,
              pField->iDateField);
  }
  MEM_free(piPositions);
  QOR_TRACE_LEAVE();
  return iRefused;
}

int qor_upload_form_fill_form(tag_t tForm, char *pszBuffer) {
  QOR_TRACE_ENTER("qor_upload_form_fill_form");
  (void)pszBuffer;
  int iStatus = 0;
  for (int i = 0; i < giFormFieldCount; i++) {
    const QOR_UPL_form_field_t *pField = &gffFormFields[i];
    QOR_UPL_field_props_t *pfp = gapfpFieldProps[pField->iPosition] != nullptr
                                     ? gapfpFieldProps[pField->iPosition]
                                     : gfdFieldData[pField->iPosition].pfpFieldProps;
    if (pField->iDateField && pfp != nullptr) pfp->iDateField = 1;
    /* every column is written; the first failure is the result */
    int iSet =
        QOR_UPL_set_object_property(tForm, NULLTAG, pField->szAttrName, "", pField->iPosition);
    if (iStatus == 0) iStatus = iSet;
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* Whether the form's date attribute holds the cell's date, read in DATE
** FORMAT as the writer reads it; a cell that is no date holds nothing. */
static bool holds_date(tag_t tForm, const char *pszAttr, const char *pszCell) {
  int iMonth = 0, iDay = 0, iYear = 0, iHour = 0, iMinute = 0, iSecond = 0;
  int iRead = QOR_CALL(DATE_string_to_date(pszCell, gpszDateInFormat, &iMonth, &iDay, &iYear,
                                            &iHour, &iMinute, &iSecond));
  if (iRead != 0) {
    EMH_clear_last_error(iRead);
    return false;
  }
  date_t dStored = {};
  int iStatus = QOR_CALL(AOM_ask_value_date(tForm, pszAttr, &dStored));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus == 0 && dStored.year == iYear && dStored.month == iMonth &&
         dStored.day == iDay && dStored.hour == iHour && dStored.minute == iMinute &&
         dStored.second == iSecond;
}

/* Whether the form shows the cell as the text of its attribute. */
static bool holds_text(tag_t tForm, const char *pszAttr, const char *pszCell) {
  char *pszShown = nullptr;
  int iStatus = QOR_CALL(AOM_UIF_ask_value(tForm, pszAttr, &pszShown));
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  bool bHolds = iStatus == 0 && std::strcmp(qor_text_or_empty(pszShown), pszCell) == 0;
  MEM_free(pszShown);
  return bHolds;
}

void qor_upload_form_add_differing(tag_t tForm, std::string *psNames) {
  for (int i = 0; i < giFormFieldCount; i++) {
    const QOR_UPL_form_field_t *pField = &gffFormFields[i];
    const char *pszCell = gaszFields[pField->iPosition];
    if (pszCell[0] == '\0') continue;
    const QOR_UPL_field_props_t *pfp = gfdFieldData[pField->iPosition].pfpFieldProps;
    bool bDate = pField->iDateField && !qor_is_empty(gpszDateInFormat);
    if (pfp != nullptr && !(pfp->iDateField && bDate)) continue;
    bool bHolds = bDate ? holds_date(tForm, pField->szAttrName, pszCell)
                        : holds_text(tForm, pField->szAttrName, pszCell);
    if (bHolds) continue;
    if (!psNames->empty()) *psNames += ", ";
    *psNames += gaszFieldNames[pField->iPosition];
  }
}
