/*
** RES_: reservations. A user checks an object out so that nobody else
** changes it, and releases it by checking it in or cancelling the
** check-out. Every call commits at once; no save follows.
*/
#ifndef VELMORA_RES_H
#define VELMORA_RES_H

#include "velmora/types.h"

/* The exclusive reservation type of RES_checkout. */
#define RES_EXCLUSIVE_RESERVE 2

/* Whether the object is checked out (by anyone). */
int RES_is_checked_out(tag_t object, logical *checked_out);
/* Checks the object out for the session's user and group with the reason
** (at most 240 characters) and change id (at most 32). Refused when it is
** checked out already, owned by another site, or not writable by the user;
** the directory argument is ignored and only the exclusive type is known. */
int RES_checkout(tag_t object, const char *reason, const char *change_id, const char *directory, int reservation_type);
/* Releases the check-out; on a revision the state before it stays as an
** older sequence of the revision and the held tag is the next sequence.
** Only the user who checked it out (or an administrator, or the bypass)
** may check it in. */
int RES_checkin(tag_t object);
/* Drops the check-out without a new sequence; the same users as the
** check-in. The flag is accepted and not read. */
int RES_cancel_checkout(tag_t object, logical flag);

/* The reservation record of a checked-out object; NULLTAG when none. */
int RES_ask_reservation_object(tag_t object, tag_t *reservation);
/* The details of a reservation record. */
int RES_ask_user(tag_t reservation, tag_t *user);
int RES_ask_group(tag_t reservation, tag_t *group);
int RES_ask_change_id(tag_t reservation, char change_id[RES_change_id_size_c + 1]);
int RES_ask_reason(tag_t reservation, char reason[RES_reason_size_c + 1]);
int RES_ask_reservation_date(tag_t reservation, date_t *date);

#endif
