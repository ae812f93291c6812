/*
** Create inputs of the type service, and the compound creation of an item
** with its revision and master forms through them.
*/
#include "qor_lib_vxtype_create_objects.h"

#include <cstring>
#include <string>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "velmora/aom.h"
#include "velmora/item.h"
#include "velmora/mem.h"
#include "velmora/vxtype.h"

/* Copies a type name into a record's name buffer; a name that does not fit
** is refused and the buffer left as it was. Source and target may be the
** same text. */
static bool copy_type_name(char *pszTarget, const char *pszName) {
  // The name may be the target buffer itself: QOR_VXO_create_item_input_objects and
  // QOR_VXO_create_rev pass a record's own szTypeName back in as the type to look up. The length
  // is taken before anything is written.
  size_t uLength = std::strlen(qor_text_or_empty(pszName));
  // The buffers have VXTYPE_name_size_c + 1 bytes, so a name of exactly VXTYPE_name_size_c bytes
  // still fits with its terminator.
  if (uLength > VXTYPE_name_size_c) return false;
  // memmove, since memcpy is undefined for overlapping memory; the extra byte carries the
  // terminator.
  std::memmove(pszTarget, qor_text_or_empty(pszName), uLength + 1);
  return true;
}

// Only forgets the tags: a create input or object they referred to is neither deleted nor unloaded
// here.
int QOR_VXO_init_co_struct(CREATE_INPUT_object_data_t *pciodCreateData) {
  QOR_TRACE("%s\n", "QOR_VXO_init_co_struct( CREATE_INPUT_object_data_t *pciodCreateData )");
  pciodCreateData->szTypeName[0] = '\0';
  pciodCreateData->tType = NULLTAG;
  pciodCreateData->tCreateInput = NULLTAG;
  pciodCreateData->tNewObject = NULLTAG;
  return 0;
}

int QOR_VXO_create_input_object(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszType) {
  QOR_TRACE("QOR_VXO_create_input_object( Type = '%s' )\n", qor_text_or_empty(pszType));
  // A refused name returns before any tag is touched, so the record still holds its earlier type
  // and create input.
  if (!copy_type_name(pciodCreateData->szTypeName, pszType)) return QOR_LIB_value_too_long;
  // Searches without a class name, whereas QOR_VXO_create_item_init asks for "Item" or "Revision".
  // The tag found replaces whatever tType an earlier lookup left.
  int iStatus = QOR_CALL(VXTYPE_find_type(pciodCreateData->szTypeName, nullptr, &pciodCreateData->tType));
  if (iStatus != 0) return iStatus;
  return QOR_CALL(VXTYPE_construct_create_input(pciodCreateData->tType, &pciodCreateData->tCreateInput));
}

int QOR_VXO_add_property_string(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszProp,
                                const char *pszValue) {
  QOR_TRACE("QOR_VXO_add_property_string( '%s' = '%s' )\n", qor_text_or_empty(pszProp), qor_text_or_empty(pszValue));
  // The setter takes an array of texts with its count; the address of this one pointer serves as
  // an array of length 1.
  const char *pszText = qor_text_or_empty(pszValue);
  return QOR_CALL(VXTYPE_set_create_display_value(pciodCreateData->tCreateInput, pszProp, 1, &pszText));
}

// The setter accepts display texts only, so the tag goes through its text form first. A conversion
// that fails leaves the property unset.
int QOR_VXO_add_property_tag(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszProp, tag_t tObject) {
  QOR_TRACE("QOR_VXO_add_property_tag( '%s' = '%d' )\n", qor_text_or_empty(pszProp), tObject);
  char *pszTagText = nullptr;
  int iStatus = QOR_CALL(AOM_tag_to_string(tObject, &pszTagText));
  if (iStatus != 0) return iStatus;
  // A char ** does not convert to const char ** in C++, hence the second pointer to the same text.
  const char *pszText = pszTagText;
  iStatus = QOR_CALL(VXTYPE_set_create_display_value(pciodCreateData->tCreateInput, pszProp, 1, &pszText));
  // The text has to live until the setter has returned, and is released whether or not the setter
  // succeeded; iStatus already holds the setter's result.
  QOR_FREE(pszTagText);
  return iStatus;
}

int QOR_VXO_create_object(CREATE_INPUT_object_data_t *pciodCreateData) {
  QOR_TRACE("%s\n", "QOR_VXO_create_object( CREATE_INPUT_object_data_t *pciodCreateData )");
  int iStatus = QOR_CALL(VXTYPE_create_object(pciodCreateData->tCreateInput, &pciodCreateData->tNewObject));
  if (iStatus != 0) return iStatus;
  // When the save fails, tNewObject still holds the tag of the object just created, so callers
  // must judge by the status and not by the tag.
  return QOR_CALL(AOM_save(pciodCreateData->tNewObject));
}

/* The name of a revision's master form, "<item id>/<rev id>": a name the
** revision's own ids give its companion, cut to what a name may hold (at
** a character's start), so that no valid id is refused for it. */
static std::string rev_master_name(const char *pszItemID, const char *pszRevID) {
  // Item id "000123" and revision id "A" give "000123/A".
  std::string sName = std::string(pszItemID) + "/" + qor_text_or_empty(pszRevID);
  if (sName.size() <= WSO_name_size_c) return sName;
  // sName[uCut] is the first byte to be dropped, and it exists because the name is longer than the
  // limit. While it is a UTF-8 continuation byte (binary 10xxxxxx), the cut would split a
  // character, so it moves back. If a two-byte character 0xC3 0xA4 straddles the limit, 0xA4 &
  // 0xC0 is 0x80 and the cut steps back once; 0xC3 & 0xC0 is 0xC0 and it stops, leaving the name
  // one byte short of the limit.
  size_t uCut = WSO_name_size_c;
  while (uCut > 0 && (static_cast<unsigned char>(sName[uCut]) & 0xC0) == 0x80) uCut--;
  return sName.substr(0, uCut);
}

/* Looks the revision type of the name up; true when it exists. */
static bool find_revision_type(const std::string &sName, tag_t *ptType) {
  QOR_TRACE("Looking for revision type [%s]\n", sName.c_str());
  *ptType = NULLTAG;
  // A status of 0 alone does not count as found: the tag must have been set too, which is why it
  // is cleared before the lookup.
  return QOR_CALL(VXTYPE_find_type(sName.c_str(), "Revision", ptType)) == 0 && *ptType != NULLTAG;
}

int QOR_VXO_create_item_init(QOR_VXO_item_create_data_t *pciidItemData, const char *pszItemType) {
  QOR_TRACE_ENTER("QOR_VXO_create_item_init");
  tag_t tItemType = NULLTAG;
  // The order of the tests matters: strlen and the std::string constructions below use the raw
  // pszItemType, and are reached only once the lookup has found an item type. A name too long for
  // the record also ends in -1.
  if (QOR_CALL(VXTYPE_find_type(qor_text_or_empty(pszItemType), "Item", &tItemType)) != 0 || tItemType == NULLTAG ||
                                std::strlen(pszItemType) > VXTYPE_name_size_c) {
    QOR_TRACE_LEAVE("QOR_VXO_create_item_init( Item type not find! )");
    return -1;
  }
  // The resets wait until the item type is known, so that -1 leaves the record alone. A return of
  // -2 comes later, with the record already reset and the item type filled in. Clearing the item's
  // tCreateInput also makes QOR_VXO_fill_item_inputs construct new inputs.
  QOR_VXO_init_co_struct(&pciidItemData->ciodItemData);
  QOR_VXO_init_co_struct(&pciidItemData->ciodItemMasterData);
  QOR_VXO_init_co_struct(&pciidItemData->ciodRevData);
  QOR_VXO_init_co_struct(&pciidItemData->ciodRevMasterData);
  // The result needs no check, as the length was tested above.
  copy_type_name(pciidItemData->ciodItemData.szTypeName, pszItemType);
  pciidItemData->ciodItemData.tType = tItemType;

  /* The revision type: "<type>Revision", else "<type> Revision". */
  std::string sRevType = std::string(pszItemType) + "Revision";
  tag_t tRevType = NULLTAG;
  // For item type "Part" this tries "PartRevision" first and "Part Revision" only when that is no
  // revision type.
  if (!find_revision_type(sRevType, &tRevType)) {
    QOR_TRACE("Could not find Revision type [%s]\n", sRevType.c_str());
    sRevType = std::string(pszItemType) + " Revision";
    if (!find_revision_type(sRevType, &tRevType)) {
      QOR_TRACE_LEAVE("QOR_VXO_create_item_init( Could not find a revision type! )");
      return -2;
    }
  }
  copy_type_name(pciidItemData->ciodRevData.szTypeName, sRevType.c_str());
  pciidItemData->ciodRevData.tType = tRevType;
  // Set on each successful initialisation, so a caller that wants only the item and its revision
  // must clear the flag after this call, before inputs are constructed.
  pciidItemData->lMasterForms = 1;

  /* The master form types the platform names for the item type; their
  ** lookups are only traced, and what they fail at leaves the stack. */
  int iMark = QOR_error_mark();
  // The fallback, "PartMaster" for "Part", stays in place when the platform reports a failure or
  // gives no name.
  std::string sItemMasterType = std::string(pszItemType) + "Master";
  char *pszFormType = nullptr;
  if (QOR_CALL(ITEM_ask_master_form_type(pszItemType, &pszFormType)) == 0 && pszFormType != nullptr)
    sItemMasterType = pszFormType;
  QOR_FREE(pszFormType);
  QOR_TRACE("Looking for item master type [%s]\n", sItemMasterType.c_str());
  tag_t tTypeTag = NULLTAG;
  // tTypeTag goes no further than the trace; the tType of the item master is filled when its
  // create input is constructed.
  int iStatus = QOR_CALL(VXTYPE_find_type(sItemMasterType.c_str(), sItemMasterType.c_str(), &tTypeTag));
  QOR_TRACE("retcode = [%d]\n", iStatus);
  QOR_TRACE("tTypeTag = [%d]\n", tTypeTag);

  // Unlike the item master, this has no fallback: without an answer from the platform the name
  // stays empty.
  std::string sRevMasterType;
  if (QOR_CALL(ITEM_ask_rev_master_form_type(pszItemType, &pszFormType)) == 0 && pszFormType != nullptr)
    sRevMasterType = pszFormType;
  QOR_FREE(pszFormType);

  if (pciidItemData->lMasterForms) {
    // A name that does not fit is only traced and does not fail the initialisation; szTypeName
    // then stays empty from the reset.
    if (!copy_type_name(pciidItemData->ciodItemMasterData.szTypeName, sItemMasterType.c_str()))
      QOR_TRACE("Master form type name too long [%s]\n", sItemMasterType.c_str());
    if (!copy_type_name(pciidItemData->ciodRevMasterData.szTypeName, sRevMasterType.c_str()))
      QOR_TRACE("Master form type name too long [%s]\n", sRevMasterType.c_str());
    // The status is not needed, because QOR_VXO_create_input_object looks the type up again and
    // reports its own failure.
    QOR_CALL(VXTYPE_find_type(sRevMasterType.c_str(), sRevMasterType.c_str(),
                              &pciidItemData->ciodRevMasterData.tType));
  }
  // Removes entries from the newest down to the mark. With 2 errors at the mark and 4 now, those
  // at index 3 and 2 go and the older two remain for the caller.
  QOR_drop_errors_since(iMark);
  QOR_TRACE_LEAVE();
  return 0;
}

static void trace_type_names(const QOR_VXO_item_create_data_t *pciidItemData) {
  QOR_TRACE("Item Type        = [%s]\n", pciidItemData->ciodItemData.szTypeName);
  QOR_TRACE("Rev  Type        = [%s]\n", pciidItemData->ciodRevData.szTypeName);
  QOR_TRACE("Item Master Type = [%s]\n", pciidItemData->ciodItemMasterData.szTypeName);
  QOR_TRACE("Rev  Master Type = [%s]\n", pciidItemData->ciodRevMasterData.szTypeName);
}

int QOR_VXO_create_item_input_objects(QOR_VXO_item_create_data_t *pciidItemData) {
  QOR_TRACE_ENTER("QOR_VXO_create_item_input_objects");
  trace_type_names(pciidItemData);
  // The item and revision come first, unlike in the struct, so that a count of 2 leaves out
  // exactly the two master forms.
  CREATE_INPUT_object_data_t *apciodInputs[4] = {&pciidItemData->ciodItemData, &pciidItemData->ciodRevData,
                                                 &pciidItemData->ciodItemMasterData, &pciidItemData->ciodRevMasterData};
  int iInputs = pciidItemData->lMasterForms ? 4 : 2;
  int iStatus = 0;
  for (int i = 0; i < iInputs && iStatus == 0; i++)
    iStatus = QOR_VXO_create_input_object(apciodInputs[i], apciodInputs[i]->szTypeName);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The description of a create input. An empty one sets nothing, so that a
** description the caller already wrote into the input (a mandatory property
** column) is kept. */
static int add_description(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszDesc) {
  if (qor_is_empty(pszDesc)) return 0;
  return QOR_VXO_add_property_string(pciodCreateData, "object_desc", pszDesc);
}

// Works in two stages, linking the inputs and then writing their values. Each step runs only while
// iStatus is 0, so the first failure skips the rest and is returned. Nothing is created in the
// database type's sense yet: the inputs only gather values for QOR_VXO_create_object.
int QOR_VXO_fill_item_inputs(QOR_VXO_item_create_data_t *pciidItemData, const char *pszItemID,
                             const char *pszRevID, const char *pszName, const char *pszDesc) {
  QOR_TRACE_ENTER("QOR_VXO_fill_item_inputs");
  QOR_TRACE("Item ID = [%s]\n", qor_text_or_empty(pszItemID));
  QOR_TRACE("Rev ID  = [%s]\n", qor_text_or_empty(pszRevID));
  QOR_TRACE("Name    = [%s]\n", qor_text_or_empty(pszName));
  QOR_TRACE("Desc    = [%s]\n", qor_text_or_empty(pszDesc));
  trace_type_names(pciidItemData);
  CREATE_INPUT_object_data_t *pciodItem = &pciidItemData->ciodItemData;
  CREATE_INPUT_object_data_t *pciodRev = &pciidItemData->ciodRevData;
  CREATE_INPUT_object_data_t *pciodItemMaster = &pciidItemData->ciodItemMasterData;
  CREATE_INPUT_object_data_t *pciodRevMaster = &pciidItemData->ciodRevMasterData;

  int iStatus = 0;
  // The item's input stands for the whole set: if it is there, the revision's and any master
  // forms' inputs must have been constructed as well. This lets a caller construct them early and
  // write further properties first.
  if (pciodItem->tCreateInput != NULLTAG) QOR_TRACE("%s\n", "Using existing input object!");
  else iStatus = QOR_VXO_create_item_input_objects(pciidItemData);

  if (iStatus == 0) {
    QOR_TRACE("%s\n", "Attach rev to item");
    // The tag is that of the revision's create input, not of an existing object; through this link
    // the one create call on the item reaches the revision.
    iStatus = QOR_VXO_add_property_tag(pciodItem, "revision", pciodRev->tCreateInput);
  }
  if (iStatus == 0 && pciidItemData->lMasterForms) {
    QOR_TRACE("%s\n", "Attach master to item");
    iStatus = QOR_VXO_add_property_tag(pciodItem, "ZANO_master_form", pciodItemMaster->tCreateInput);
    if (iStatus == 0) {
      QOR_TRACE("%s\n", "Attach master to rev");
      iStatus = QOR_VXO_add_property_tag(pciodRev, "ZANO_master_form_rev", pciodRevMaster->tCreateInput);
    }
  }
  // Ids and names are written unconditionally and so replace what a caller put there earlier; only
  // the description is spared when empty.
  if (iStatus == 0) iStatus = QOR_VXO_add_property_string(pciodItem, "item_id", pszItemID);
  if (iStatus == 0) iStatus = QOR_VXO_add_property_string(pciodItem, "object_name", pszName);
  if (iStatus == 0) iStatus = add_description(pciodItem, pszDesc);
  if (iStatus == 0) iStatus = QOR_VXO_add_property_string(pciodRev, "item_revision_id", pszRevID);
  if (iStatus == 0) iStatus = QOR_VXO_add_property_string(pciodRev, "object_name", pszName);
  if (iStatus == 0) iStatus = add_description(pciodRev, pszDesc);
  if (iStatus == 0 && pciidItemData->lMasterForms) {
    iStatus = QOR_VXO_add_property_string(pciodItemMaster, "object_name", pszName);
    // rev_master_name guards only the revision id against null, and a std::string must not be
    // built from a null pointer, so the item id is guarded here.
    std::string sRevMasterName = rev_master_name(qor_text_or_empty(pszItemID), pszRevID);
    if (iStatus == 0) iStatus = QOR_VXO_add_property_string(pciodRevMaster, "object_name", sRevMasterName.c_str());
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

int QOR_VXO_create_item(QOR_VXO_item_create_data_t *pciidItemData, const char *pszItemID, const char *pszRevID,
                        const char *pszName, const char *pszDesc) {
  QOR_TRACE_ENTER("QOR_VXO_create_item");
  int iStatus = QOR_VXO_fill_item_inputs(pciidItemData, pszItemID, pszRevID, pszName, pszDesc);
  // Only the item's record receives a tNewObject; the records of the revision and the master forms
  // are not updated by this call.
  if (iStatus == 0) iStatus = QOR_VXO_create_object(&pciidItemData->ciodItemData);
  QOR_TRACE_LEAVE();
  return iStatus;
}

// Relies on the type names and lMasterForms left by QOR_VXO_create_item_init, and leaves the
// item's and item master's records unused.
int QOR_VXO_create_rev(QOR_VXO_item_create_data_t *pciidItemData, tag_t tItem, const char *pszRevID,
                       const char *pszName, const char *pszDesc) {
  QOR_TRACE_ENTER("QOR_VXO_create_rev");
  char szItemID[ITEM_id_size_c + 1] = "";
  // The id is needed for the master form's name; a failure here returns before any input is
  // constructed.
  int iStatus = QOR_CALL(ITEM_ask_id(tItem, szItemID));
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_VXO_create_rev( ITEM_ask_id failed )");
    return iStatus;
  }
  QOR_TRACE("Item ID = [%s]\n", szItemID);
  QOR_TRACE("Rev ID  = [%s]\n", qor_text_or_empty(pszRevID));
  QOR_TRACE("Name    = [%s]\n", qor_text_or_empty(pszName));
  QOR_TRACE("Desc    = [%s]\n", qor_text_or_empty(pszDesc));
  CREATE_INPUT_object_data_t *pciodRev = &pciidItemData->ciodRevData;
  CREATE_INPUT_object_data_t *pciodRevMaster = &pciidItemData->ciodRevMasterData;

  // Always constructs new inputs, unlike QOR_VXO_fill_item_inputs, so properties written into
  // earlier ones do not reach this revision.
  iStatus = QOR_VXO_create_input_object(pciodRev, pciodRev->szTypeName);
  if (iStatus == 0 && pciidItemData->lMasterForms)
    iStatus = QOR_VXO_create_input_object(pciodRevMaster, pciodRevMaster->szTypeName);
  if (iStatus == 0) {
    QOR_TRACE("%s\n", "Attach rev to item");
    // The link runs the other way from a new item's: the item already exists, so the revision
    // refers to it by its real tag.
    iStatus = QOR_VXO_add_property_tag(pciodRev, "items_tag", tItem);
  }
  if (iStatus == 0 && pciidItemData->lMasterForms) {
    QOR_TRACE("%s\n", "Attach master to rev");
    iStatus = QOR_VXO_add_property_tag(pciodRev, "ZANO_master_form_rev", pciodRevMaster->tCreateInput);
  }
  if (iStatus == 0) iStatus = QOR_VXO_add_property_string(pciodRev, "item_revision_id", pszRevID);
  if (iStatus == 0) iStatus = QOR_VXO_add_property_string(pciodRev, "object_name", pszName);
  if (iStatus == 0) iStatus = add_description(pciodRev, pszDesc);
  if (iStatus == 0 && pciidItemData->lMasterForms) {
    std::string sRevMasterName = rev_master_name(szItemID, pszRevID);
    iStatus = QOR_VXO_add_property_string(pciodRevMaster, "object_name", sRevMasterName.c_str());
  }
  // The master form is reached through its link on the revision; the save is asked for the new
  // revision, not for tItem.
  if (iStatus == 0) iStatus = QOR_VXO_create_object(pciodRev);
  QOR_TRACE_LEAVE();
  return iStatus;
}
