/*
** The field model: the values of the current data line, the field records
** of the header's columns and the position records (see qor_upl_header.h).
** The header reader (qor_upl_header_reader.cpp) writes them once per run;
** the main loop refills gaszFields for every data line.
*/
#include "qor_upl_header.h"

char gaszFields[QOR_UPL_MAX_FIELDS][QOR_UPL_LINE_SIZE];
int iFieldCount = 0;
QOR_UPL_field_data_t gfdFieldData[QOR_UPL_MAX_FIELDS];
char gaszFieldNames[QOR_UPL_MAX_FIELDS][QOR_UPL_FIELD_NAME_SIZE];
QOR_UPL_field_props_t *gapfpFieldProps[QOR_UPL_MAX_FIELDS];
int gaiPropLengths[QOR_UPL_MAX_FIELDS];

QOR_UPL_item_pos_t item_pos;
QOR_UPL_rev_pos_t rev_pos;
QOR_UPL_fld_pos_t fld_pos;
QOR_UPL_folder_pos_t folder_pos;

QOR_UPL_master_attr_field_t gaItemMasterAtt[QOR_UPL_MAX_FIELDS];
int giItemMasterAttCount = 0;
QOR_UPL_master_attr_field_t gaRevMasterAtt[QOR_UPL_MAX_FIELDS];
int giRevMasterAttCount = 0;
QOR_UPL_occ_note_field_t gaOccNotesAtt[QOR_UPL_MAX_OCC_NOTES];
int giOccNotesAttCount = 0;

int gaiBomUpdateFieldIDs[QOR_UPL_MAX_BOM_UPDATE_FIELDS];
char **gaszBomUpdateFieldNames = nullptr;
int giBomUpdateFieldCount = 0;
int gaiBomUpdateAttrIds[QOR_UPL_MAX_BOM_UPDATE_FIELDS];
int gaiPredUpdateFieldIDs[QOR_UPL_MAX_PRED_UPDATE_FIELDS];
char **gaszPredUpdateFieldNames = nullptr;
int giPredUpdateFieldCount = 0;
int gaiPredUpdateAttrIds[QOR_UPL_MAX_PRED_UPDATE_FIELDS];
int giBomUpdateDeleteFieldID = -1;

int gaiItemKeyFields[QOR_UPL_MAX_FIELDS + 1];
char *gpszOccEffMode = nullptr;
