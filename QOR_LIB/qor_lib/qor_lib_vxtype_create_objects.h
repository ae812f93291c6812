/*
** Objects created through the type service's create inputs.
**
** A create input stands for an object still to be created: it holds the
** object's property values and becomes the object in one create call. A
** CREATE_INPUT_object_data_t follows one create input from its type to the
** new object. A QOR_VXO_item_create_data_t holds the four create inputs of
** a new item (the item, its revision and their two master forms): their
** types are worked out from the item type, the inputs are linked, and one
** create call on the item makes all four objects, saved together.
**
** Every operation answers 0, the platform's status of a failed call, or
** for a type name too long for the record QOR_LIB_value_too_long.
*/
#ifndef QOR_LIB_VXTYPE_CREATE_OBJECTS_H
#define QOR_LIB_VXTYPE_CREATE_OBJECTS_H

#include "qor_lib_status.h"
#include "velmora/types.h"

/* One create input. */
typedef struct CREATE_INPUT_object_data_s {
  char szTypeName[VXTYPE_name_size_c + 1];
  tag_t tType;
  tag_t tCreateInput;
  tag_t tNewObject;
} CREATE_INPUT_object_data_t;

/* The create inputs of one new item. */
typedef struct QOR_VXO_item_create_data_s {
  CREATE_INPUT_object_data_t ciodItemData;
  CREATE_INPUT_object_data_t ciodItemMasterData;
  CREATE_INPUT_object_data_t ciodRevData;
  CREATE_INPUT_object_data_t ciodRevMasterData;
  int lMasterForms; /* 1: the master forms are created with the item */
} QOR_VXO_item_create_data_t;

/* Empties the type name and clears the three tags. */
int QOR_VXO_init_co_struct(CREATE_INPUT_object_data_t *pciodCreateData);
/* Keeps the type name (at most 32 characters), finds the type and
** constructs its create input. */
int QOR_VXO_create_input_object(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszType);
/* One text value of a property of the create input. */
int QOR_VXO_add_property_string(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszProp, const char *pszValue);
/* A reference property, given by the text form of the object's tag (the
** tag of another create input included). */
int QOR_VXO_add_property_tag(CREATE_INPUT_object_data_t *pciodCreateData, const char *pszProp, tag_t tObject);
/* Creates the object of the create input into tNewObject and saves it. */
int QOR_VXO_create_object(CREATE_INPUT_object_data_t *pciodCreateData);

/* Resets the four create inputs and works out their types from the item
** type: -1 when there is no item type of that name (the record untouched),
** -2 when neither "<type>Revision" nor "<type> Revision" is a revision
** type. */
int QOR_VXO_create_item_init(QOR_VXO_item_create_data_t *pciidItemData, const char *pszItemType);
/* Constructs the create inputs of the item and the revision, and of the
** master forms when they take part; stops at the first failure. */
int QOR_VXO_create_item_input_objects(QOR_VXO_item_create_data_t *pciidItemData);
/* Links and fills the create inputs (constructing them first when the
** item's is missing): ids, names and descriptions. An empty description
** leaves what the create inputs already hold; a value written into an
** input after this call replaces the one it wrote. */
int QOR_VXO_fill_item_inputs(QOR_VXO_item_create_data_t *pciidItemData, const char *pszItemID,
                             const char *pszRevID, const char *pszName, const char *pszDesc);
/* QOR_VXO_fill_item_inputs, then creates the item with its revision and
** master forms in one call; the new item is ciodItemData.tNewObject. */
int QOR_VXO_create_item(QOR_VXO_item_create_data_t *pciidItemData, const char *pszItemID, const char *pszRevID,
                        const char *pszName, const char *pszDesc);
/* Creates a further revision of an existing item, with its master form when
** they take part; the new revision is ciodRevData.tNewObject. An empty
** description sets none. */
int QOR_VXO_create_rev(QOR_VXO_item_create_data_t *pciidItemData, tag_t tItem, const char *pszRevID,
                       const char *pszName, const char *pszDesc);

#endif
