/*
** Bypass.
*/
#include "qor_upl_bypass.h"

#include <cstdio>
#include <cstring>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_arg_values.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "velmora/itk.h"
#include "velmora/pom.h"

// Gathers requests for the bypass in a flag and a text, then turns them into platform switches. A
// request touches only these two globals, so it has no effect on the platform until
// QOR_UPL_set_bypass runs after it. That function weighs the configured setting against the flag,
// checks the user's rights and then sets the platform's switches. Both globals outlive a run, and
// qor_data_upload_init clears them for the next.
int giBypassRequired = 0;
char gszBypassReason[QOR_UPL_BYPASS_REASON_SIZE] = "";

/* The reasons are only shown, so a reason that no longer fits is cut. */
void QOR_UPL_request_bypass(const char *pszReason) {
  QOR_TRACE_ENTER("QOR_UPL_request_bypass");
  size_t iUsed = std::strlen(gszBypassReason);
  // iUsed is at most 239, so at least one byte is left for the terminator. With 230 characters
  // used, 10 bytes remain and 9 more characters fit.
  std::snprintf(gszBypassReason + iUsed, sizeof gszBypassReason - iUsed, "%s",
                pszReason != nullptr ? pszReason : "");
  giBypassRequired = 1;
  QOR_TRACE("Bypass reasons = [%s]\n", gszBypassReason);
  QOR_TRACE_LEAVE();
}

/* Decides from SET BYPASS and the requests, then checks the user's rights
** before it switches anything: the bypass is never on for a user who is no
** system administrator, and a failed check counts as no rights. */
void QOR_UPL_set_bypass(void) {
  QOR_TRACE_ENTER("QOR_UPL_set_bypass");
  QOR_TRACE("giSetBypassCfgFlag = [%d]\n", giSetBypassCfgFlag);
  if (giSetBypassCfgFlag == 1) {
    write_msgf("Bypass turned ON in config file!\n\n");
    giBypassRequired = 1;
  } else if (giSetBypassCfgFlag == 2) {
    write_msgf("Bypass turned OFF in config file!\n\n");
    // Drops earlier requests as well, so the flag reads 0 afterwards; the reasons text stays.
    giBypassRequired = 0;
    QOR_TRACE_LEAVE("QOR_UPL_set_bypass ( Turned OFF )");
    return;
  } else if (giBypassRequired == 0) {
    QOR_TRACE_LEAVE("QOR_UPL_set_bypass ( Not required )");
    return;
  }

  QOR_TRACE("BYPASS: User   = [%s]\n", qor_text_or_empty(gpszUser));
  QOR_TRACE("BYPASS: Mode   = [%s][%d]\n", qor_text_or_empty(gpszMode), geMode);
  QOR_TRACE("BYPASS: reason = [%s]\n", gszBypassReason);

  logical lIsSystemAdmin = FALSE;
  if (QOR_CALL(POM_is_user_sa(&lIsSystemAdmin)) != 0) lIsSystemAdmin = FALSE;
  if (!lIsSystemAdmin) {
    write_msgf(
        "\n** ERROR: Unable to activate bypass for %s (%s).\n          Run program as "
        "user with SA/DBA privelage - exiting **\n\n",
        qor_text_or_empty(gpszMode), gszBypassReason);
    QOR_TRACE_LEAVE("QOR_UPL_set_bypass ( No SA rights )");
    // Nothing returns here: the switches below are kept from this user because the call ends the
    // run.
    QOR_UPL_logout_and_exit();
  }

  if (giSetBypassCfgFlag != 3) {
    write_log_msgf("Turning on bypass for %s and %s... (for user %s)\n\n",
                   qor_text_or_empty(gpszMode), gszBypassReason, qor_text_or_empty(gpszUser));
  }
  if (giUpdateModifyDates == 0) {
    LOGOUT_ON_ERROR(POM_set_env_info(POM_bypass_attr_update, FALSE, 0, 0.0, NULLTAG, nullptr));
  }
  LOGOUT_ON_ERROR(POM_set_env_info(POM_bypass_access_check, TRUE, 0, 0.0, NULLTAG, nullptr));
  LOGOUT_ON_ERROR(ITK_set_bypass(TRUE));
  // Keeps a later call with giSetBypassCfgFlag at 3 from leaving at the not-required test above.
  giBypassRequired = 1;
  // Any value other than 1 or 0 leaves the platform's callback setting untouched.
  if (giSetPomAttrCallbacks == 1) {
    QOR_TRACE("Set POM_enable_set_attr_callbacks = TRUE\n");
    LOGOUT_ON_ERROR(
        POM_set_env_info(POM_enable_set_attr_callbacks, TRUE, 0, 0.0, NULLTAG, nullptr));
  } else if (giSetPomAttrCallbacks == 0) {
    QOR_TRACE("Set POM_enable_set_attr_callbacks = FALSE\n");
    LOGOUT_ON_ERROR(
        POM_set_env_info(POM_enable_set_attr_callbacks, FALSE, 0, 0.0, NULLTAG, nullptr));
  }
  QOR_TRACE_LEAVE();
}
