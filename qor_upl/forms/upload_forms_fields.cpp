/*
** The form engine's attribute columns: the table of the header's F: and
** FD: columns and the writer that puts a line's values onto a form.
*/
#include <cstdio>
#include <cstring>
#include <string>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_data_file.h"
#include "qor_upl_fields.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_set_details_held.h"
#include "qor_upl_set_details_props.h"
#include "upload_forms_internal.h"
#include "velmora/aom.h"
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

int QOR_UPL_FORM_given_form_fields(int *piPositions, int iMax) {
  int iCount = 0;
  for (int i = 0; i < giFormFieldCount && iCount < iMax; i++)
    if (gaszFields[gffFormFields[i].iPosition][0] != '\0')
      piPositions[iCount++] = gffFormFields[i].iPosition;
  return iCount;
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

/* Whether the column's modifiers leave its value a text this check can
** read back: none, or only those that shape the text (DATE, UPPER, LOWER)
** or that say nothing about the value. A value read from a file, split
** into a list, or naming other objects (TAG, BY_VAL, USER, GROUP, FIND,
** PARENT, a language ...) is not compared: such a cell asks for what the
** form left as it is cannot be shown to hold. */
static bool value_is_comparable(const QOR_UPL_field_props_t *pfp) {
  if (pfp == nullptr) return true;
  const int QOR_UPL_field_props_t::*apiUncomparable[] = {
      &QOR_UPL_field_props_t::iFileField,         &QOR_UPL_field_props_t::iArrayField,
      &QOR_UPL_field_props_t::iTagField,          &QOR_UPL_field_props_t::iByValField,
      &QOR_UPL_field_props_t::iParentField,       &QOR_UPL_field_props_t::iUserField,
      &QOR_UPL_field_props_t::iGroupField,        &QOR_UPL_field_props_t::iGroupMemberField,
      &QOR_UPL_field_props_t::iParticipantField,  &QOR_UPL_field_props_t::iLangField,
      &QOR_UPL_field_props_t::iFindField,         &QOR_UPL_field_props_t::iResourcePoolField,
  };
  for (const int QOR_UPL_field_props_t::*piFlag : apiUncomparable)
    if (pfp->*piFlag == 1) return false;
  return true;
}

/* Whether the form holds the column's cell as its writer would write it. */
static bool holds_cell(tag_t tForm, const QOR_UPL_form_field_t *pField) {
  const QOR_UPL_field_props_t *pfp = gfdFieldData[pField->iPosition].pfpFieldProps;
  if (!value_is_comparable(pfp)) return false;
  if (pField->iDateField && !qor_is_empty(gpszDateInFormat))
    return QOR_UPL_holds_column_date(tForm, pField->szAttrName, pField->iPosition);
  std::string sValue = gaszFields[pField->iPosition];
  if (pfp != nullptr && pfp->iUpperField == 1) QOR_STR_to_upper(sValue.data());
  else if (pfp != nullptr && pfp->iLowerField == 1) QOR_STR_to_lower(sValue.data());
  return QOR_UPL_holds_text_as(AOM_UIF_ask_value, tForm, pField->szAttrName, sValue.c_str());
}

void qor_upload_form_add_not_held(tag_t tForm, std::vector<int> *pvPositions) {
  for (int i = 0; i < giFormFieldCount; i++) {
    const QOR_UPL_form_field_t *pField = &gffFormFields[i];
    if (gaszFields[pField->iPosition][0] == '\0' || holds_cell(tForm, pField)) continue;
    pvPositions->push_back(pField->iPosition);
  }
}
