/*
** Object details: one BOM line attribute written from a "BL:" or "BLCTXT:"
** colon column, the writer that the general property setter calls for
** those codes (QOR_UPL_bom_set_occ_gen_prop), and the names of the
** attachment columns of the codes, which it skips: they belong to the BOM
** modes' attach step. Nothing is kept between calls.
*/
#include <cstring>

#include "qor_trace.h"
#include "qor_upl_set_details_props.h"
#include "velmora/bom.h"

const char *const gapszBomAttachColumns[3] = {"AttachRelationName", "AttachItemID",
                                               "AttachRevID"};

int QOR_UPL_bom_set_occ_gen_prop(const char *pszProp, const char *pszValue, tag_t tValue,
                                 tag_t tBomLineOcc) {
  for (const char *pszAttach : gapszBomAttachColumns)
    if (std::strcmp(pszProp, pszAttach) == 0) return 0;
  int iAttr = 0;
  int iStatus = QOR_CALL(BOM_line_look_up_attribute(pszProp, &iAttr));
  if (iStatus != 0) return iStatus;
  if (tValue != NULLTAG) return QOR_CALL(BOM_line_set_attribute_tag(tBomLineOcc, iAttr, tValue));
  return QOR_CALL(BOM_line_set_attribute_string(tBomLineOcc, iAttr, pszValue));
}
