/*
** Object helpers shared by the modes and the object-details layer.
*/
#include "qor_upl_object_helpers.h"

#include <cstring>

#include "qor_lib_lists.h"
#include "qor_trace.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "velmora/grm.h"

/* Every name is looked up before the run is stopped, so that the user sees
** all the bad names of the list at once. */
void QOR_UPL_get_relation_types(int iCount, char **ppszNames, const char *pszOptionName,
                                tag_t **pptTypes) {
  QOR_TRACE_ENTER("QOR_UPL_get_relation_types");
  QOR_TRACE("Got [%d] relations to process.\n", iCount);
  if (iCount <= 0 || ppszNames == nullptr) {
    QOR_TRACE_LEAVE();
    return;
  }
  if (std::strcmp(ppszNames[0], "All") == 0 || std::strcmp(ppszNames[0], "ALL") == 0 ||
      std::strcmp(ppszNames[0], "*") == 0) {
    QOR_TRACE_LEAVE("QOR_UPL_get_relation_types( All types )");
    return;
  }

  int iInvalid = 0;
  int iTagCount = 0;
  for (int i = 0; i < iCount; i++) {
    QOR_TRACE("Relation [%d] = [%s]\n", i + 1, ppszNames[i]);
    tag_t tType = NULLTAG;
    if (QOR_CALL(GRM_find_relation_type(ppszNames[i], &tType)) != 0) tType = NULLTAG;
    if (tType != NULLTAG) {
      QOR_LST_add_unique_tag(&tType, 1, pptTypes, &iTagCount);
    } else {
      std::snprintf(gszMsg, sizeof gszMsg,
                    "\nERROR: Invalid relation type '%s' defined in option '%s'!\n\n",
                    ppszNames[i], pszOptionName);
      write_msg();
      iInvalid++;
    }
  }
  QOR_TRACE("Added [%d] tags.\n", iTagCount);
  if (iInvalid > 0) {
    QOR_TRACE_LEAVE("QOR_UPL_get_relation_types( bad types )");
    QOR_UPL_logout_and_exit();
  }
  QOR_TRACE_LEAVE();
}
