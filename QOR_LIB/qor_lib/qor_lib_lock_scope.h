/*
** The lock scope: one object's modify lock, and the owning site taken off
** it for an update, given back on every way out of a block.
**
**     QOR_lock_scope_t lock(tObject);
**     if (QOR_UPL_lock_in_scope(&lock) != 0) return ...;   // a lock, and a site taken off
**     ...change the object...
**     return QOR_UPL_save_in_scope(&lock);                  // the save gives the site back
**
** (the object-details layer's helpers fill tSite and lLocked; a caller that
** locks by other means sets them itself).
**
** At the end of the scope (or at release()) the site still held goes back
** onto the object (POM_set_instance_location), then a lock still held is
** released with an unlocking refresh, which also throws away whatever was
** changed and not saved, so that no later save of the object writes half
** an update. A failed put-back or unlock is traced (and taken off the
** platform's error stack); release() answers its status for a caller that
** records it, the end of the scope cannot. Neither changes giLastRetCode.
**
** The scope owns nothing else: a lock the caller held before it stays the
** caller's (leave lLocked false), and the object itself is not unloaded.
*/
#ifndef QOR_LIB_LOCK_SCOPE_H
#define QOR_LIB_LOCK_SCOPE_H

#include "velmora/types.h"

struct QOR_lock_scope_t {
  tag_t tObject;   /* the object locked for the update */
  logical lLocked; /* TRUE while this scope holds the object's lock */
  tag_t tSite;     /* the owning site to put back; NULLTAG for none */

  explicit QOR_lock_scope_t(tag_t object) : tObject(object), lLocked(FALSE), tSite(NULLTAG) {}
  ~QOR_lock_scope_t() { release(); }
  QOR_lock_scope_t(const QOR_lock_scope_t &) = delete;
  QOR_lock_scope_t &operator=(const QOR_lock_scope_t &) = delete;

  /* Puts the site back and releases the lock now; afterwards the scope
  ** holds neither. The first failure is the result, else 0. */
  int release();
};

#endif
