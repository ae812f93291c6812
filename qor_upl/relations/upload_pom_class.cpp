/*
** The persistent-object class records of the pom engine: a class record's
** reset and release, its attribute lists from the header's columns and the
** option lists, and the values and supplied defaults of its attributes.
** The records belong to their users (the pom engine, the relation paste);
** the stored option lists they read are defined here and filled by the pom
** module's callbacks. Kept in relations/ beside the relation paste: the
** pom engine and the paste call each other (relations/upload_pom_class.h).
*/
#include "relations/upload_pom_class.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qor_lib_strings.h"
#include "qor_lib_strings_itk.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_fields.h"
#include "qor_upl_header.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_module_settings.h"
#include "qor_upl_options.h"
#include "qor_upl_set_details.h"
#include "qor_upl_summary.h"
#include "qor_upl_usage.h"
#include "relations/upload_relations_engine.h"
#include "velmora/mem.h"

/* ---- the option stores (filled by the pom module's callbacks) ---- */

QOR_LST_named_store_t gnsPomKeyFields;
// An entry here, even one holding an empty list, marks the class as met before: take_stored_lists
// looks at this store first and builds nothing when it finds one.
QOR_LST_named_store_t gnsPomStdFields;
QOR_LST_named_store_t gnsPomKeyFieldAttrs;
QOR_LST_named_store_t gnsPomStdFieldAttrs;
// Gets an entry for a class just when that class has default texts, so a missing entry means no
// defaults rather than a class not met yet.
QOR_LST_named_store_t gnsPomDefFieldAttrs;
// Looked up by the upper-case class name, unlike the other five stores, which take the class name
// as the record carries it.
QOR_LST_named_store_t gnsPomDefAttrTexts;

/* ---- the class record ---- */

/* The header's plain system columns, and whether anything of the system
** data is to be set at all. */
static void set_class_system_columns(QOR_UPL_POM_class_data_t *ppomClassData) {
  QOR_UPL_sys_data_t *psd = &ppomClassData->sysDetails;
  init_object_system_data(psd);
  psd->OwnerFld = item_pos.Owner;
  psd->GroupFld = item_pos.Group;
  psd->CrtDateFld = item_pos.CrtDate;
  psd->ModDateFld = item_pos.ModDate;
  psd->ModByFld = item_pos.LastModBy;
  psd->NameFld = item_pos.Name;
  psd->DescFld = item_pos.Desc;
  // Status differs from the other columns: its field counts as absent at -1, not 0, as the test
  // below shows. A header position of 0 is therefore not copied, since it would read there as a
  // status column.
  if (fld_pos.Status != 0) psd->StatusFld = fld_pos.Status;
  bool bNoColumns = psd->OwnerFld == 0 && psd->GroupFld == 0 && psd->CrtDateFld == 0 &&
                    psd->ModDateFld == 0 && psd->ModByFld == 0 && psd->NameFld == 0 &&
                    psd->DescFld == 0 && psd->StatusFld == -1;
  // Settings can call for system data even when the header has no column for it, for example a
  // default owner with no Owner column.
  bool bNoDefaults = gpszDefaultOwningSite == nullptr && gpszDefaultOwner == nullptr &&
                     gpszDefaultGroup == nullptr && gpszDefReleaseStatus == nullptr &&
                     giSetOwnerByParent == 0 && giUpdateCICO == 0 && giCreateCICO == 0;
  // This is the starting value for the record. A system column written as a colon field of the
  // class later raises it to 2.
  ppomClassData->iSetSysDetails = bNoColumns && bNoDefaults ? 0 : 1;
}

void QOR_UPL_POM_init_pom_class_data(QOR_UPL_POM_class_data_t *ppomClassData) {
  QOR_TRACE_ENTER("QOR_UPL_POM_init_pom_class_data");
  ppomClassData->pszClassName = nullptr;
  ppomClassData->iNewObject = -1;
  ppomClassData->iObjectLevel = 0;
  ppomClassData->iSetProperties = 0;
  ppomClassData->lIsWsom = FALSE;
  ppomClassData->tParent = NULLTAG;
  ppomClassData->pgenParentObjects = nullptr;
  ppomClassData->iChildCount = 0;
  ppomClassData->ptChildren = nullptr;
  // This overwrites any positions that the class's own colon columns had put into sysDetails,
  // which is why QOR_UPL_POM_get_class_field_lists applies them again for a class met before.
  set_class_system_columns(ppomClassData);
  QOR_TRACE_LEAVE();
}

void QOR_UPL_POM_free_pom_class_data(QOR_UPL_POM_class_data_t *ppomClassData) {
  // The field and attribute lists are left alone because they are shared with the stores, and
  // later records of the same class still read them.
  QOR_FREE(ppomClassData->edEnqData.ptObjects);
}

/* The next run of characters other than "=" from the cursor, trimmed, as
** a new copy; null when there is none. The cursor moves past it. */
static char *next_attr_text_part(const char **ppszCursor) {
  // Each call yields one part, so two calls split a text into name and value. For "a = 5" the
  // first gives "a" and the second skips the "=" and gives "5". In "a=5=6" the third part is left
  // unread by a caller that stops after two.
  const char *psz = *ppszCursor;
  while (*psz == '=') psz++;
  if (*psz == '\0') {
    *ppszCursor = psz;
    // Null and an empty part differ: after "a=" the next part is null, while after "a= " it is an
    // empty text, because the blank is a part that trims to nothing.
    return nullptr;
  }
  size_t uLength = std::strcspn(psz, "=");
  char *pszPart = qor_strndup(psz, (int)uLength);
  *ppszCursor = psz + uLength;
  char *pszTrimmed = QOR_STR_trim(pszPart);
  // The trimmed text may begin inside the copy. Moving it to the front, with its end mark, keeps
  // the returned pointer the start of the allocation, so that the caller can free it. The two
  // ranges can overlap, hence memmove.
  if (pszTrimmed != pszPart) std::memmove(pszPart, pszTrimmed, std::strlen(pszTrimmed) + 1);
  return pszPart;
}

int QOR_UPL_POM_build_attr_list_from_string_list(QOR_UPL_POM_class_data_t *ppomClassData,
                                                 QOR_LST_ptr_list_t *pplAttrList, int iCount,
                                                 char **ppszTexts) {
  QOR_TRACE_ENTER("QOR_UPL_POM_build_attr_list_from_string_list");
  int iStatus = 0, iFailed = 0;
  for (int i = 0; i < iCount; i++) {
    const char *pszCursor = ppszTexts[i];
    char *pszAttrName = next_attr_text_part(&pszCursor);
    // A text of blanks, or one with nothing but "=" signs, has no name and ends the whole list:
    // texts after it are not read.
    if (pszAttrName == nullptr || pszAttrName[0] == '\0') {
      QOR_FREE(pszAttrName);
      break;
    }
    // Null when the text has no value part. The attribute is still listed and its default is later
    // passed on as null.
    char *pszValue = next_attr_text_part(&pszCursor);
    // The record's address is taken anew after each addition, as the last element of the list,
    // because growing a list can move its elements.
    QOR_LST_ptr_add(pplAttrList);
    QOR_POM_attr_data_t *padAttr =
        &static_cast<QOR_POM_attr_data_t *>(pplAttrList->list)[pplAttrList->count - 1];
    QOR_POM_init_attr_data(padAttr);
    iStatus = QOR_POM_get_attr_data(&ppomClassData->pomPomObjectData, padAttr, pszAttrName);
    if (iStatus != 0) {
      write_msgf("\n** ERROR: Could not get attribute details for attr '%s' in class '%s'!\n\n",
                 pszAttrName, qor_text_or_empty(ppomClassData->pszClassName));
      // The loop goes on after a failed lookup so that one run reports every unknown attribute it
      // reaches; the stop comes after the loop.
      iFailed++;
    }
    padAttr->pszDefValue = pszValue; /* the list keeps the name and the value */
  }
  if (iFailed != 0) QOR_UPL_logout_and_exit();
  // Stored after the loop, so that the entry describes the complete list and the next record of
  // the class can share it.
  QOR_LST_NAMED_store(&gnsPomDefFieldAttrs, ppomClassData->pszClassName, pplAttrList,
                      (int)sizeof(QOR_POM_attr_data_t));
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* A class's default list is built once: the texts never change, so a
** later build would give the same attributes and values. */
int QOR_UPL_POM_get_supplied_class_attr_defaults(QOR_UPL_POM_class_data_t *ppomClassData) {
  QOR_TRACE_ENTER("QOR_UPL_POM_get_supplied_class_attr_defaults");
  const char *pszClass = qor_text_or_empty(ppomClassData->pszClassName);
  QOR_LST_named_list_t *pnlBuilt = nullptr;
  QOR_LST_NAMED_get(&gnsPomDefFieldAttrs, pszClass, &pnlBuilt);
  if (pnlBuilt != nullptr) {
    // This copies the list header, not the elements: the record and the store then refer to the
    // same attribute records.
    ppomClassData->lstDefFieldAttrs = pnlBuilt->ptr_list;
    QOR_TRACE_LEAVE("QOR_UPL_POM_get_supplied_class_attr_defaults( built before )");
    return 0;
  }
  // The texts are kept by upper-case class, which makes the option's letter case irrelevant. A
  // copy is converted because the record does not own its class name and the other stores need it
  // unchanged.
  char *pszUpperClass = qor_strdup(pszClass);
  QOR_STR_to_upper(pszUpperClass);
  // Set up before the texts are looked up, so that a class without any ends with a valid empty
  // list that the setting step can walk.
  QOR_LST_ptr_init(&ppomClassData->lstDefFieldAttrs, (int)sizeof(QOR_POM_attr_data_t));
  QOR_LST_named_list_t *pnlTexts = nullptr;
  QOR_LST_NAMED_get(&gnsPomDefAttrTexts, pszUpperClass, &pnlTexts);
  if (pnlTexts != nullptr) {
    QOR_UPL_POM_build_attr_list_from_string_list(ppomClassData, &ppomClassData->lstDefFieldAttrs,
                                                 pnlTexts->ptr_list.count,
                                                 static_cast<char **>(pnlTexts->ptr_list.list));
  }
  QOR_FREE(pszUpperClass);
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---- field lists ---- */

/* The list header a store holds under the name; false when none. */
static bool stored_list(QOR_LST_named_store_t *pnsStore, const char *pszName,
                        QOR_LST_ptr_list_t *pplList) {
  // When nothing is found the caller's list is left as it was, so a caller that needs an empty
  // list must initialise it itself.
  QOR_LST_named_list_t *pnlFound = nullptr;
  QOR_LST_NAMED_get(pnsStore, pszName, &pnlFound);
  if (pnlFound == nullptr) return false;
  *pplList = pnlFound->ptr_list;
  return true;
}

/* The record's object data and search set up for its class. */
static void init_class_search(QOR_UPL_POM_class_data_t *ppomClassData) {
  QOR_POM_init_object_data(&ppomClassData->pomPomObjectData, ppomClassData->pszClassName, NULLTAG);
  QOR_PSRCH_enq_init_data(&ppomClassData->edEnqData, ppomClassData->pszClassName);
}

/* A class met before shares the stored lists. */
static bool take_stored_lists(QOR_UPL_POM_class_data_t *ppomClassData) {
  const char *pszClass = ppomClassData->pszClassName;
  // A record without a class name cannot be looked up; it goes on to the building step, which
  // picks the class from the header.
  if (pszClass == nullptr || !stored_list(&gnsPomKeyFields, pszClass, &ppomClassData->lstKeyFields))
    return false;
  stored_list(&gnsPomStdFields, pszClass, &ppomClassData->lstStdFields);
  if (stored_list(&gnsPomKeyFieldAttrs, pszClass, &ppomClassData->lstKeyFieldAttrs)) {
    stored_list(&gnsPomStdFieldAttrs, pszClass, &ppomClassData->lstStdFieldAttrs);
    // No stored default list is a normal case, as building stores one just for classes with
    // default texts. The record then needs an empty list in place of whatever it held for an
    // earlier class.
    if (!stored_list(&gnsPomDefFieldAttrs, pszClass, &ppomClassData->lstDefFieldAttrs))
      QOR_LST_ptr_init(&ppomClassData->lstDefFieldAttrs, (int)sizeof(QOR_POM_attr_data_t));
  }
  return true;
}

/* A record that shares a class's stored lists takes from them what their
** first building put into the record itself: the positions of the class's
** own system columns (<Class>:Owner ...), which are then to be set, as on
** the record that built them. */
static void take_system_columns(QOR_UPL_POM_class_data_t *ppomClassData) {
  // Both lists are searched because a system column marked as a key field stands among the key
  // fields.
  for (const QOR_LST_ptr_list_t *ppl : {&ppomClassData->lstKeyFields, &ppomClassData->lstStdFields}) {
    const QOR_UPL_POM_field_t *pfFields = static_cast<const QOR_UPL_POM_field_t *>(ppl->list);
    for (int i = 0; i < ppl->count; i++) {
      if (pfFields[i].iSystemField == 0) continue;
      // Called for its effect on sysDetails, not for its answer: the field was already recognised
      // as a system column when the list was built.
      QOR_UPL_is_system_keyword_field(pfFields[i].prop_name, pfFields[i].pos,
                                      &ppomClassData->sysDetails);
      ppomClassData->iSetSysDetails = 2;
    }
  }
}

int QOR_UPL_POM_get_class_field_lists(QOR_UPL_POM_class_data_t *ppomClassData) {
  QOR_TRACE_ENTER("QOR_UPL_POM_get_class_field_lists");
  if (gplColonFieldsList.count == 0) {
    write_msgf("\n** ERROR: Exiting due to no colon header fields defined!\n\n");
    QOR_UPL_logout_and_exit();
  }
  if (take_stored_lists(ppomClassData)) {
    // The object data survives the reset of the record for a new line, so it is set up here just
    // when the record has none yet.
    if (ppomClassData->pomPomObjectData.pszClassName == nullptr) init_class_search(ppomClassData);
    // Must follow take_stored_lists, since it reads the field lists that were taken there.
    take_system_columns(ppomClassData);
    QOR_TRACE_LEAVE("QOR_UPL_POM_get_class_field_lists( met before )");
    return 0;
  }
  QOR_LST_ptr_init(&ppomClassData->lstKeyFields, (int)sizeof(QOR_UPL_POM_field_t));
  QOR_LST_ptr_init(&ppomClassData->lstStdFields, (int)sizeof(QOR_UPL_POM_field_t));
  QOR_LST_ptr_init(&ppomClassData->lstKeyFieldAttrs, (int)sizeof(QOR_POM_attr_data_t));
  QOR_LST_ptr_init(&ppomClassData->lstStdFieldAttrs, (int)sizeof(QOR_POM_attr_data_t));
  QOR_UPL_colon_field_t *pcfFields = static_cast<QOR_UPL_colon_field_t *>(gplColonFieldsList.list);
  for (int i = 0; i < gplColonFieldsList.count; i++) {
    QOR_UPL_colon_field_t *pcf = &pcfFields[i];
    // Without a given class the first colon column decides. With columns A:x, B:y, A:z the class
    // becomes A, the lists get x and z, and y is skipped by the comparison below. The name is
    // referred to in the header's list, not copied.
    if (ppomClassData->pszClassName == nullptr) {
      ppomClassData->pszClassName = pcf->obj_type_code;
      init_class_search(ppomClassData);
    }
    // Covers the record whose class was named by the caller; for a class chosen just above, the
    // set-up is already done. It must come before the first field is added, because attribute
    // lookups use the object data.
    if (ppomClassData->pomPomObjectData.pszClassName == nullptr) init_class_search(ppomClassData);
    if (std::strcmp(pcf->obj_type_code, ppomClassData->pszClassName) != 0) continue;
    // A column without properties has a null entry and counts as a standard field.
    const QOR_UPL_field_props_t *pfp = gapfpFieldProps[pcf->pos];
    if (pfp != nullptr && pfp->iKeyField != 0) {
      QOR_UPL_POM_add_field_list(ppomClassData, &ppomClassData->lstKeyFields,
                                 &ppomClassData->lstKeyFieldAttrs, pcf);
    } else {
      QOR_UPL_POM_add_field_list(ppomClassData, &ppomClassData->lstStdFields,
                                 &ppomClassData->lstStdFieldAttrs, pcf);
    }
  }
  const char *pszClass = ppomClassData->pszClassName;
  const int iField = (int)sizeof(QOR_UPL_POM_field_t), iAttr = (int)sizeof(QOR_POM_attr_data_t);
  // The lists are stored once all columns are in, and even when empty, so that the next record of
  // the class finds the full set and skips the building.
  QOR_LST_NAMED_store(&gnsPomKeyFields, pszClass, &ppomClassData->lstKeyFields, iField);
  QOR_LST_NAMED_store(&gnsPomStdFields, pszClass, &ppomClassData->lstStdFields, iField);
  QOR_LST_NAMED_store(&gnsPomKeyFieldAttrs, pszClass, &ppomClassData->lstKeyFieldAttrs, iAttr);
  QOR_LST_NAMED_store(&gnsPomStdFieldAttrs, pszClass, &ppomClassData->lstStdFieldAttrs, iAttr);
  QOR_UPL_POM_debug_class_field_list("Key", &ppomClassData->lstKeyFields,
                                     &ppomClassData->lstKeyFieldAttrs);
  QOR_UPL_POM_debug_class_field_list("Std", &ppomClassData->lstStdFields,
                                     &ppomClassData->lstStdFieldAttrs);
  // Needs the class name and the object data set up above, as each default attribute is looked up
  // in the class.
  QOR_UPL_POM_get_supplied_class_attr_defaults(ppomClassData);
  QOR_TRACE_LEAVE();
  return 0;
}

/* The attributes that the header's Name and Desc columns of a class
** stand for. */
static const struct {
  const char *pszColumn, *pszAttr;
} saNamedColumns[] = {{"Name", "object_name"}, {"Desc", "object_desc"}};

int QOR_UPL_POM_add_field_list(QOR_UPL_POM_class_data_t *ppomClassData,
                               QOR_LST_ptr_list_t *pplFieldList, QOR_LST_ptr_list_t *pplAttrList,
                               QOR_UPL_colon_field_t *pcfField) {
  QOR_TRACE_ENTER("QOR_UPL_POM_add_field_list");
  // Each call adds one element to both lists, whatever kind of column it is. This keeps them
  // parallel: element i of the attribute list belongs to field i, and the early returns below
  // leave a freshly initialised attribute record as the partner.
  QOR_LST_ptr_add(pplFieldList);
  QOR_UPL_POM_field_t *pfField =
      &static_cast<QOR_UPL_POM_field_t *>(pplFieldList->list)[pplFieldList->count - 1];
  // Copied before the column is renamed below, so that the field keeps "Name" or "Desc" while the
  // header's column ends up with the attribute name.
  qor_copy_text(pfField->prop_name, sizeof pfField->prop_name, pcfField->prop_name);
  qor_copy_text(pfField->obj_type_code, sizeof pfField->obj_type_code, pcfField->obj_type_code);
  pfField->pos = pcfField->pos;
  pfField->pszEnqValue = nullptr;
  pfField->iSystemField = 0;
  QOR_LST_ptr_add(pplAttrList);
  QOR_POM_attr_data_t *padAttr =
      &static_cast<QOR_POM_attr_data_t *>(pplAttrList->list)[pplAttrList->count - 1];
  QOR_POM_init_attr_data(padAttr);

  const QOR_UPL_field_props_t *pfp = gapfpFieldProps[pcfField->pos];
  // A property column gets no attribute lookup, because its name need not be an attribute of the
  // class. The flag tells the record's user that there are properties to set.
  if (pfp != nullptr && pfp->iPropField == 1) {
    ppomClassData->iSetProperties = 1;
    QOR_TRACE_LEAVE("QOR_UPL_POM_add_field_list( property )");
    return 0;
  }
  bool bNamed = false;
  for (const auto &named : saNamedColumns) {
    if (std::strcmp(pcfField->prop_name, named.pszColumn) != 0) continue;
    // This writes into the header's own column, not a copy: from here on the column reads
    // object_name or object_desc.
    qor_copy_text(pcfField->prop_name, sizeof pcfField->prop_name, named.pszAttr);
    bNamed = true;
  }
  // Name and Desc of a class skip the keyword test, so they are looked up as attributes of the
  // class and do not become system data. For other columns the test also records the position in
  // sysDetails when it succeeds.
  if (!bNamed && QOR_UPL_is_system_keyword_field(pcfField->prop_name, pcfField->pos,
                                                 &ppomClassData->sysDetails)) {
    pfField->iSystemField = 2;
    ppomClassData->iSetSysDetails = 2;
    QOR_TRACE_LEAVE("QOR_UPL_POM_add_field_list( system field )");
    return 0;
  }
  if (QOR_POM_get_attr_data(&ppomClassData->pomPomObjectData, padAttr, pcfField->prop_name) != 0) {
    write_msgf("\n** ERROR: Could not get attribute details for attr '%s' in class '%s'!\n\n",
               pcfField->prop_name, qor_text_or_empty(ppomClassData->pszClassName));
    QOR_UPL_logout_and_exit();
  }
  QOR_TRACE_LEAVE();
  return 0;
}

/* True when the whole text (blanks around it aside) is a number of the
** attribute's kind: a whole number in the int range, or a finite real. */
static bool is_number_text(const char *pszText, int iType) {
  // The conversion functions set errno on failure but do not clear it on success, so an old value
  // would make a good number look wrong.
  errno = 0;
  char *pszEnd = nullptr;
  if (iType == POM_int) {
    long lValue = std::strtol(pszText, &pszEnd, 10);
    // Where long is wider than int, 3000000000 converts without error and is refused by the
    // comparison with INT_MAX; where long has 32 bits, errno reports it instead.
    if (errno != 0 || lValue < INT_MIN || lValue > INT_MAX) return false;
  } else {
    double dValue = std::strtod(pszText, &pszEnd);
    // A value that differs from itself is not-a-number, which strtod accepts as the text "nan".
    if (errno != 0 || dValue != dValue) return false;
  }
  // Nothing was converted, as with "abc" or an empty text; an empty cell is therefore not a
  // number.
  if (pszEnd == pszText) return false;
  while (*pszEnd == ' ' || *pszEnd == '\t') pszEnd++;
  // Leading blanks are skipped by the conversion, trailing ones by the loop above. "12 " passes,
  // "12x" does not, and "12.5" fails for a whole number because reading stops at the point.
  return *pszEnd == '\0';
}

int QOR_UPL_POM_check_attr_value(const QOR_POM_attr_data_t *padAttr, const char *pszValue) {
  bool bNumber = padAttr->iType == POM_int || padAttr->iType == POM_double;
  // A null value passes for every type, and texts for attributes of other types are not examined
  // here.
  if (bNumber && pszValue != nullptr && !is_number_text(pszValue, padAttr->iType))
    return QOR_UPL_POM_NOT_A_NUMBER;
  return 0;
}

int QOR_UPL_POM_set_attr_value(QOR_UPL_POM_class_data_t *ppomClassData,
                               QOR_POM_attr_data_t *padAttr, char *pszValue) {
  // Checked before the object is touched, so a refused text leaves the attribute as it was.
  if (QOR_UPL_POM_check_attr_value(padAttr, pszValue) != 0) return QOR_UPL_POM_NOT_A_NUMBER;
  return QOR_POM_set_attr_value(&ppomClassData->pomPomObjectData, padAttr, pszValue,
                                gpszDateInFormat);
}

int QOR_UPL_POM_set_supplied_class_attr_defaults(QOR_UPL_POM_class_data_t *ppomClassData) {
  QOR_TRACE_ENTER("QOR_UPL_POM_set_supplied_class_attr_defaults");
  int iFailed = 0;
  QOR_LST_ptr_list_t *pplDefaults = &ppomClassData->lstDefFieldAttrs;
  for (int i = 0; i < pplDefaults->count; i++) {
    QOR_POM_attr_data_t *padAttr = &static_cast<QOR_POM_attr_data_t *>(pplDefaults->list)[i];
    // One refused default does not stop the others: the remaining attributes are still set, and
    // each failure is stored as an error of its own and counted.
    if (QOR_UPL_POM_set_attr_value(ppomClassData, padAttr, padAttr->pszDefValue) == 0) continue;
    // The precisions limit how much of the value and the names goes into the message, so that a
    // long default cannot crowd out the attribute and class.
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "Error setting default value '%.200s' for attribute '%.64s' in class '%.64s'!",
                  qor_text_or_null(padAttr->pszDefValue), qor_text_or_empty(padAttr->pszAttrName),
                  qor_text_or_empty(ppomClassData->pszClassName));
    QOR_UPL_store_error(gszErrorText);
    iFailed++;
  }
  QOR_TRACE_LEAVE();
  return iFailed;
}

void QOR_UPL_POM_debug_class_field_list(const char *pszLabel, QOR_LST_ptr_list_t *pplFieldList,
                                        QOR_LST_ptr_list_t *pplAttrList) {
  if (giTraceOn != 1) return;
  QOR_TRACE("%s List...\n", pszLabel);
  const QOR_UPL_POM_field_t *pfFields = static_cast<QOR_UPL_POM_field_t *>(pplFieldList->list);
  const QOR_POM_attr_data_t *padAttrs = static_cast<QOR_POM_attr_data_t *>(pplAttrList->list);
  // One index serves both lists, which relies on QOR_UPL_POM_add_field_list adding to them in
  // pairs.
  for (int i = 0; i < pplFieldList->count; i++) {
    QOR_TRACE("  Field [%d] = [%s][%s] at pos [%d]\n", i + 1, pfFields[i].obj_type_code,
              pfFields[i].prop_name, pfFields[i].pos);
    QOR_TRACE("  Attr  [%d] = [%s][%d] at pos [%d]\n", i + 1,
              qor_text_or_empty(padAttrs[i].pszAttrName), padAttrs[i].iType, pfFields[i].pos);
  }
}
