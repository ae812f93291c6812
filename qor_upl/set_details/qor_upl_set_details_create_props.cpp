/*
** Object details: the mandatory and key columns of an object about to be
** created, written into its create input before the platform creates it.
** The general property setter does the writing (and leaves blank cells
** out); here is only which columns apply to which create input. KEY
** implies MAND, so the item's .KEY columns go in with the others.
*/
#include <cstring>

#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_field_props.h"
#include "qor_upl_set_details_props.h"
#include "qor_upl_set_details_update.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/vxtype.h"

/* Whether the new object, named by its class, or by its type when the
** store keeps that type in a class of another name, is of the class or of
** a class below it. */
static bool of_class_or_below(const char *pszClassOrType, const char *pszClass) {
  logical lIsClass = FALSE;
  if (POM_does_class_exist(pszClassOrType, &lIsClass) == 0 && lIsClass)
    return QOR_UPL_is_descended_from_class(pszClassOrType, pszClass) != 0;
  tag_t tType = NULLTAG;
  return VXTYPE_find_type(pszClassOrType, pszClass, &tType) == 0 && tType != NULLTAG;
}

/* The code a mandatory colon column is written with when it applies to the
** object (code, type or class; "(Class)" by descent; the class of the
** code's kind alone for an object below it), else null. */
static const char *mand_column_code(const QOR_UPL_colon_field_t *pcfField,
                                    const char *pszObjTypeCode, const char *pszClassName,
                                    const char *pszTypeName) {
  const char *pszCode = pcfField->obj_type_code;
  if (pszCode[0] == '(') {
    char *pszPrefix = nullptr, *pszClass = nullptr;
    QOR_STR_ITK_extract_bracket_value(pszCode, &pszPrefix, &pszClass);
    bool bMatch = false;
    if (pszClass == nullptr || *pszClass == '\0') {
      QOR_TRACE("Bracket value is blank.\n");
    } else {
      bMatch = of_class_or_below(pszClassName, pszClass);
      if (bMatch) QOR_TRACE("Set prop by Class\n");
    }
    QOR_FREE(pszPrefix);
    QOR_FREE(pszClass);
    return bMatch ? pszClassName : nullptr;
  }
  if (pszObjTypeCode != nullptr && *pszObjTypeCode != '\0' &&
      std::strcmp(pszCode, pszObjTypeCode) == 0) {
    QOR_TRACE("Set prop by Code\n");
    return pszObjTypeCode;
  }
  if (std::strcmp(pszCode, pszTypeName) == 0) {
    QOR_TRACE("Set prop by Type\n");
    return pszTypeName;
  }
  if (std::strcmp(pszCode, pszClassName) == 0) {
    QOR_TRACE("Set prop by Class\n");
    return pszClassName;
  }
  const char *pszKindClass = QOR_UPL_kind_class_of_code(pszObjTypeCode);
  if (pszKindClass != nullptr && std::strcmp(pszCode, pszKindClass) == 0 &&
      of_class_or_below(pszClassName, pszKindClass)) {
    QOR_TRACE("Set prop by the class of the kind\n");
    return pszClassName;
  }
  return nullptr;
}

int QOR_UPL_process_new_obj_mand_properties(const char *pszObjTypeCode, const char *pszClassName,
                                            const char *pszTypeName, tag_t tCreateInput,
                                            tag_t tParent) {
  QOR_TRACE_ENTER("QOR_UPL_process_new_obj_mand_properties");
  if (gplColonFieldsList.count == 0) {
    QOR_TRACE_LEAVE("QOR_UPL_process_new_obj_mand_properties(No colon fields)!");
    return 0;
  }
  giLastRetCode = 0; /* an earlier call's failure is not this one's */
  int iFailures = 0;
  QOR_TRACE("Looking for properties for object type code [%s]\n",
            pszObjTypeCode != nullptr ? pszObjTypeCode : "");
  QOR_TRACE("There are [%d] property fields defined.\n", gplColonFieldsList.count);
  QOR_TRACE("Class = [%s], Type = [%s]\n", pszClassName, pszTypeName);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    const QOR_UPL_colon_field_t cfField =
        static_cast<QOR_UPL_colon_field_t *>(gplColonFieldsList.list)[i];
    const QOR_UPL_field_props_t *pfpProps = gapfpFieldProps[cfField.pos];
    if (pfpProps == nullptr || pfpProps->iIsMandatory != 1) {
      QOR_TRACE("Not a mandatory field!  Next...\n");
      continue;
    }
    const char *pszCode = mand_column_code(&cfField, pszObjTypeCode, pszClassName, pszTypeName);
    if (pszCode == nullptr) continue;
    QOR_UPL_note_colon_column_taken(cfField.pos);
    if (QOR_UPL_set_object_property_inc_create_input(NULLTAG, tCreateInput, tParent,
                                                     cfField.prop_name, pszCode, cfField.pos) != 0)
      iFailures++;
  }
  QOR_TRACE("Failures = [%d]\n", iFailures);
  QOR_TRACE_LEAVE();
  return iFailures;
}
