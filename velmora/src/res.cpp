/*
** RES_: reservations over the store's Reservation objects. A checked-out
** object has exactly one Reservation naming it; check-in and cancel delete
** it. Each call commits at once.
*/
#include "velmora/res.h"

#include <cstring>
#include <map>
#include <vector>

#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/error_codes.h"

/* The reservation of the object; NULLTAG and 0 when it has none. */
static int find_reservation(tag_t object, tag_t *reservation) {
  *reservation = NULLTAG;
  // Looks the object up by its tag in the "object" attribute. Taking the first hit is enough
  // because RES_checkout refuses an object that already has a reservation, so more than one is not
  // expected.
  tag_t class_id = store_find_class("Reservation");
  StoreCondition names;
  names.attr = store_find_attr(class_id, "object");
  names.value = value_of_number(object);
  std::vector<tag_t> found;
  // The query's status goes back as it is, without store_fail; each caller passes it through
  // store_fail itself.
  int status = store_query(class_id, {names}, 0, 0, &found);
  if (status == 0 && !found.empty()) *reservation = found[0];
  return status;
}

/* The checks every call on an object makes: a store, a session and a
** stored object. */
static int need_stored_object(tag_t object) {
  if (int status = need_store()) return status;
  if (store_session().user == NULLTAG) return store_fail(VM_not_logged_in);
  // The order matters: the load state is read only once the tag is known to exist. An object that
  // is still new in the session counts as invalid here, so it cannot be reserved before it is
  // stored.
  if (object == NULLTAG || !store_tag_exists(object) || store_load_state(object).is_new)
    return store_fail(VM_invalid_tag);
  return 0;
}

// Guards the RES_ask_ calls that take a reservation's tag rather than the reserved object's. It
// asks for a store and the right class but, unlike need_stored_object, not for a logged-in user.
static int need_reservation(tag_t reservation) {
  if (int status = need_store()) return status;
  if (!object_is_a(reservation, "Reservation")) return store_fail(VM_invalid_tag);
  return 0;
}

int RES_is_checked_out(tag_t object, logical *checked_out) {
  // The answer is preset to FALSE before any check, so a failed call leaves a defined value
  // behind.
  if (checked_out) *checked_out = FALSE;
  if (int status = need_stored_object(object)) return status;
  if (checked_out == nullptr) return store_fail(VM_invalid_argument);
  tag_t reservation = NULLTAG;
  if (int status = find_reservation(object, &reservation)) return store_fail(status);
  *checked_out = reservation != NULLTAG ? TRUE : FALSE;
  return 0;
}

// Goes from the cheap argument checks to ownership, access and the search for an existing
// reservation, and inserts only when all have passed. The new reservation's tag is not handed
// back; RES_ask_reservation_object finds it.
int RES_checkout(tag_t object, const char *reason, const char *change_id, const char *directory, int reservation_type) {
  (void)directory;
  if (int status = need_stored_object(object)) return status;
  if (int status = injected_failure("RES_checkout")) return status;
  if (reservation_type != RES_EXCLUSIVE_RESERVE) return store_fail(VM_invalid_argument);
  // A null reason or change id is stored as empty text. Sizes are in bytes without the terminator:
  // a change id of 32 bytes passes and one of 33 is refused.
  std::string reason_text = reason ? reason : "", id_text = change_id ? change_id : "";
  if (reason_text.size() > RES_reason_size_c || id_text.size() > 32) return store_fail(VM_value_too_long);
  // A set owning_site means that another site owns the object, so it is refused even when the
  // session may write it.
  if (tag_attr(object, "owning_site") != NULLTAG) return store_fail(AOM_object_at_other_site);
  if (!session_may_write(object)) return store_fail(VM_no_privilege);
  tag_t reservation = NULLTAG;
  if (int status = find_reservation(object, &reservation)) return store_fail(status);
  // This holds for the same user too: checking out an object twice fails the second time.
  if (reservation != NULLTAG) return store_fail(VM_already_reserved);
  const StoreSession &session = store_session();
  tag_t class_id = store_find_class("Reservation");
  // A session without a group stores a default StoreValue instead of NULLTAG written as a number.
  StoreValue group = session.group == NULLTAG ? StoreValue() : value_of_number(session.group);
  // The date is stored packed into a number; RES_ask_reservation_date unpacks it, so the two must
  // keep the same form.
  StoreValue when = value_of_number(store_pack_date(store_now_date()));
  std::map<tag_t, StoreValues> values = {{store_find_attr(class_id, "object"), {value_of_number(object)}},
                                         {store_find_attr(class_id, "user"), {value_of_number(session.user)}},
                                         {store_find_attr(class_id, "group"), {group}},
                                         {store_find_attr(class_id, "change_id"), {value_of_text(id_text)}},
                                         {store_find_attr(class_id, "reason"), {value_of_text(reason_text)}},
                                         {store_find_attr(class_id, "reservation_date"), {when}}};
  int status = store_insert_object(class_id, values, &reservation);
  return status == 0 ? 0 : store_fail(status);
}

/* The reservation that the session may release: the object must be checked
** out, by the session's user unless an administrator or the bypass acts. */
static int releasable_reservation(tag_t object, tag_t *reservation) {
  // Shared by check-in and cancel. Failures have already been through store_fail when they leave
  // here, so the callers return them unchanged.
  if (int status = need_stored_object(object)) return status;
  if (int status = find_reservation(object, reservation)) return store_fail(status);
  if (*reservation == NULLTAG) return store_fail(VM_not_reserved);
  const StoreSession &session = store_session();
  // Any one of three things is enough: being the user who checked out, the session's bypass, or
  // being an administrator. Another user with neither gets VM_reserved_by_other.
  if (tag_attr(*reservation, "user") != session.user && !session.bypass && !store_session_is_admin())
    return store_fail(VM_reserved_by_other);
  return 0;
}

/* A revision's check-in keeps the state it had as an older sequence (same
** id, active_seq 0) and raises the held revision's sequence. */
static int keep_older_sequence(tag_t rev) {
  // Makes several separate writes, so it relies on the transaction RES_checkin has open. Its
  // statuses are raw and the caller passes them through store_fail.
  StoreValues sequence;
  if (int status = store_get_by_name(rev, "sequence_id", &sequence)) return status;
  // A missing or null sequence counts as 1, so the first check-in of such a revision raises it to
  // 2.
  int64_t number = sequence.empty() || sequence[0].is_null ? 1 : sequence[0].number;
  tag_t older = NULLTAG;
  // The copy is made before the revision is changed, so it keeps the old number. With sequence 3,
  // the copy stays at 3 with active_seq 0 while the revision becomes 4 with active_seq 1. The
  // revision keeps its tag, so references to it lead to the newest sequence.
  if (int status = store_insert_copy(rev, &older)) return status;
  if (int status = store_put_committed(older, "active_seq", {value_of_number(0)})) return status;
  if (int status = store_put_committed(rev, "sequence_id", {value_of_number(number + 1)})) return status;
  return store_put_committed(rev, "active_seq", {value_of_number(1)});
}

// All checks come before the transaction is opened, so a refused check-in has written nothing.
int RES_checkin(tag_t object) {
  if (int status = injected_failure("RES_checkin")) return status;
  tag_t reservation = NULLTAG;
  if (int status = releasable_reservation(object, &reservation)) return status;
  // The older sequence and the removal of the reservation belong together: commit is reached only
  // when both succeeded. Otherwise a revision could gain a sequence and still be checked out.
  StoreTransaction tx;
  if (!tx.ok()) return store_fail(VM_store_error);
  // Only item revisions have sequences to keep; any other object just loses its reservation.
  if (object_is_a(object, "ItemRevision")) {
    if (int status = keep_older_sequence(object)) return store_fail(status);
  }
  if (int status = store_delete({reservation})) return store_fail(status);
  int status = tx.commit();
  return status == 0 ? 0 : store_fail(status);
}

// Deletes the reservation under the same conditions as a check-in but keeps no older sequence, so
// sequence_id stays as it was. It does not put back earlier data of the object. A single delete
// needs no transaction opened here.
int RES_cancel_checkout(tag_t object, logical flag) {
  (void)flag;
  tag_t reservation = NULLTAG;
  if (int status = releasable_reservation(object, &reservation)) return status;
  int status = store_delete({reservation});
  return status == 0 ? 0 : store_fail(status);
}

int RES_ask_reservation_object(tag_t object, tag_t *reservation) {
  if (reservation) *reservation = NULLTAG;
  if (int status = need_stored_object(object)) return status;
  if (reservation == nullptr) return store_fail(VM_invalid_argument);
  // An object that is not checked out is no error here: the result is 0 with NULLTAG, where
  // check-in and cancel fail with VM_not_reserved.
  int status = find_reservation(object, reservation);
  return status == 0 ? 0 : store_fail(status);
}

int RES_ask_user(tag_t reservation, tag_t *user) {
  if (user) *user = NULLTAG;
  if (int status = need_reservation(reservation)) return status;
  if (user == nullptr) return store_fail(VM_invalid_argument);
  *user = tag_attr(reservation, "user");
  return 0;
}

// Gives the group the session had at checkout, kept in the reservation; a later SA_change_group
// does not alter it.
int RES_ask_group(tag_t reservation, tag_t *group) {
  if (group) *group = NULLTAG;
  if (int status = need_reservation(reservation)) return status;
  if (group == nullptr) return store_fail(VM_invalid_argument);
  *group = tag_attr(reservation, "group");
  return 0;
}

int RES_ask_change_id(tag_t reservation, char change_id[RES_change_id_size_c + 1]) {
  if (int status = need_reservation(reservation)) return status;
  // A refusal by copy_to_buffer is reported as VM_invalid_argument, whereas the SA_ calls answer
  // VM_value_too_long.
  if (!copy_to_buffer(text_attr(reservation, "change_id"), change_id, RES_change_id_size_c + 1))
    return store_fail(VM_invalid_argument);
  return 0;
}

int RES_ask_reason(tag_t reservation, char reason[RES_reason_size_c + 1]) {
  if (int status = need_reservation(reservation)) return status;
  // RES_checkout limits the reason to RES_reason_size_c bytes, so with the terminator it just
  // fills this buffer at most.
  if (!copy_to_buffer(text_attr(reservation, "reason"), reason, RES_reason_size_c + 1))
    return store_fail(VM_invalid_argument);
  return 0;
}

int RES_ask_reservation_date(tag_t reservation, date_t *date) {
  if (date) *date = date_t{};
  if (int status = need_reservation(reservation)) return status;
  if (date == nullptr) return store_fail(VM_invalid_argument);
  StoreValues values;
  if (int status = store_get_by_name(reservation, "reservation_date", &values)) return store_fail(status);
  // A reservation without a date is not a failure: the caller gets the zeroed date set above and
  // status 0.
  if (!values.empty() && !values[0].is_null) *date = store_unpack_date(values[0].number);
  return 0;
}
