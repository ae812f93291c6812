/*
** The BOM view type of the run.
*/
#include "qor_upl_view_type.h"

#include <cstdio>

#include "qor_trace.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "velmora/ps.h"

tag_t gtViewType = NULLTAG;

/* The name when the default type's name cannot be read: it matches no BOM
** view, where an unset name would count as "no view type given". */
static char sszUnreadableName[] = "";

/* A named view type keeps its name exactly as given, so that later
** comparisons of BOM view types use the user's spelling. The default
** type's name is the platform's text, kept for the run. */
void get_view_type(void) {
  QOR_TRACE_ENTER("get_view_type");
  gtViewType = NULLTAG;
  if (gpszViewType != nullptr && *gpszViewType != '\0') {
    if (QOR_CALL(PS_find_view_type(gpszViewType, &gtViewType)) != 0 || gtViewType == NULLTAG) {
      std::snprintf(gszMsg, sizeof gszMsg, "\nERROR: Cannot find View Type [%s]!\n\n",
                    gpszViewType);
      write_msg();
      QOR_TRACE_LEAVE("get_view_type( View type not found )");
      QOR_UPL_logout_and_exit();
    }
    QOR_TRACE("View Type = [%s]\n", gpszViewType);
    QOR_TRACE_LEAVE();
    return;
  }

  if (QOR_CALL(PS_ask_default_view_type(&gtViewType)) != 0 || gtViewType == NULLTAG) {
    std::snprintf(gszMsg, sizeof gszMsg, "%s", "ERROR: Failed to get default view type!\n");
    write_msg();
    QOR_TRACE_LEAVE("get_view_type( No default view type )");
    QOR_UPL_logout_and_exit();
  }
  char *pszName = nullptr;
  if (QOR_CALL(PS_ask_view_type_name(gtViewType, &pszName)) == 0) {
    gpszViewType = pszName;
  } else {
    gpszViewType = sszUnreadableName;
  }
  QOR_TRACE("Default View Type = [%s]\n", gpszViewType != nullptr ? gpszViewType : "NULL");
  QOR_TRACE_LEAVE();
}
