/*
** The lock scope: gives back an object's owning site and lock.
*/
#include "qor_lib_lock_scope.h"

#include "qor_trace.h"
#include "velmora/aom.h"
#include "velmora/pom.h"

/* A failed step is traced and its entry taken off the platform's error
** stack, so that it does not show up with a later, unrelated error. */
static int traced_step(int iStatus) {
  if (iStatus != 0) EMH_clear_last_error(iStatus);
  return iStatus;
}

/* The site goes back first: the unlock that follows reloads the object as
** stored, site included. Both steps run whatever the first gave, and
** giLastRetCode keeps the caller's value. */
int QOR_lock_scope_t::release() {
  int iSavedRetCode = giLastRetCode;
  int iResult = 0;
  if (tSite != NULLTAG && tObject != NULLTAG) {
    QOR_TRACE("Reset Owning Site on object\n");
    iResult = traced_step(QOR_CALL(POM_set_instance_location(tObject, tSite)));
  }
  tSite = NULLTAG;
  if (lLocked && tObject != NULLTAG) {
    int iStatus = traced_step(QOR_CALL(AOM_refresh(tObject, FALSE)));
    if (iResult == 0) iResult = iStatus;
  }
  lLocked = FALSE;
  giLastRetCode = iSavedRetCode;
  return iResult;
}
