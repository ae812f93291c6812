/*
** The object store: the one home of every persistent thing of the toolkit
** substitute, and of the session's view of it.
**
** Persistent state lives in one SQLite file: the schema (classes with single
** inheritance and typed attributes), the objects (tag and class) and their
** attribute values, and the modify locks that sessions hold. The session
** keeps loaded copies of objects: a setter changes the copy, a save writes
** the changed attributes and commits one transaction, an unload or a refresh
** drops what was not saved. Runtime objects (enquiries, create inputs,
** property handles ...) take their tags from the same tag space and die with
** the session.
**
** The toolkit families call these functions; the program never does. Every
** function returns 0 or an error code of error_codes.h; the families push
** the error on the error stack (store_fail does both).
*/
#ifndef VELMORA_STORE_H
#define VELMORA_STORE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "velmora/types.h"

/* ---------- values ---------- */

/* One value of an attribute. A string is kept in text; int, logical, date
** (packed, see store_pack_date) and references in number; a double in real. */
struct StoreValue {
  bool is_null = true;
  int64_t number = 0;
  double real = 0.0;
  std::string text;
};
typedef std::vector<StoreValue> StoreValues; /* one per position; single = 1 */

int64_t store_pack_date(const date_t &date);
date_t store_unpack_date(int64_t packed);
bool store_is_null_date(const date_t &date);
/* The current time as a date record, local time. */
date_t store_now_date();

/* ---------- the database ---------- */

/* The default store file, used when VELMORA_STORE is not set. */
#define VELMORA_DEFAULT_STORE "velmora_store.db"

/* The store file named by VELMORA_STORE, or the default. */
std::string store_default_path();
/* Creates a new store file with the schema text loaded; fails when the file
** exists. */
int store_create(const std::string &path, const char *schema_text);
/* Opens an existing store for this process; fails cleanly when it is missing
** or is not a store. Opening while another store is open closes that one.
** A store of an older version is upgraded to the current one, unless
** `upgrade` is false: then it is used in its own layout as it is (the full
** check reads a store without changing it). */
int store_open(const std::string &path, bool upgrade = true);
/* The full check of the open store, every page read: SQLite's own
** integrity check, every object of a class and every value of an attribute
** and an object that exist, and, in a store that keeps the stamps in the
** objects' rows, no stamp elsewhere or on an object whose class lacks it.
** 0, or VM_store_damaged pushed with the first problem found. Reads only. */
int store_check_integrity();
/* Closes the store: releases this session's locks and drops every loaded
** copy and runtime object. */
void store_close();
bool store_is_open();
/* Pushes code on the error stack and returns it. */
int store_fail(int code);
/* Loads more schema and data text into the open store (one transaction). */
int store_load_schema_text(const char *schema_text);

/* A fresh tag from the persistent tag space. */
tag_t store_new_tag();

/* A savepoint that rolls back unless committed; the outermost commits the
** transaction. A family that must store several objects as one change opens
** one around the saves, inserts and puts: they join it and reach the store
** together or not at all. A loaded copy that a save inside it wrote keeps
** its saved state even when the transaction rolls back later, so such a
** family saves its loaded object last. */
struct StoreTransaction {
  bool open = false;
  bool outermost = false;
  int64_t changes_at = 0;      /* rows the connection had changed when it opened */
  int64_t data_at = 0;         /* store_data_rows_written() when it opened */
  std::vector<tag_t> locks_at; /* a savepoint's: the line's locks whose rows wait, when it opened */
  StoreTransaction();
  ~StoreTransaction();
  StoreTransaction(const StoreTransaction &) = delete;
  StoreTransaction &operator=(const StoreTransaction &) = delete;
  bool ok() const { return open; }
  int commit();
};

/* Opens the transaction of a data line; every save, insert and put until
** store_end_line joins it (a failed one undoes only itself), and the
** line's changes reach the store together at its end: a process killed within the line leaves none
** of them, a line that ended is whole. Fails inside another transaction.
** Opening an open line does nothing. */
int store_begin_line();
/* Commits the line's transaction (nothing when none is open). On failure,
** or when the line failed (a change that could not be undone on its own),
** the line's changes are rolled back and an error returned. store_close
** ends an open line first. */
int store_end_line();
bool store_line_is_open();
/* store_begin_line gives VM_store_busy when another session held the write
** lock for longer than the store waits, and VM_store_damaged once a damaged
** page was met in the session. These push the error with the store's path
** (and how long it waited) and return the code. */
int store_fail_busy();
/* The hook is called after every end of an outermost transaction, commit
** or rollback (a save outside a line, a line's end, a mark's end outside a
** line), once the store holds the outcome: what must wait until the store
** holds an object (a volume file's final name) is done there. One hook. */
void store_on_transaction_end(void (*hook)());
/* The hook is called before every commit of an outermost transaction: what
** the transaction's records name outside the store (a volume file's data)
** is brought to the disk there, so that no committed record names data a
** crash could lose. A hook that fails (non-zero) stops the commit: the
** transaction is not committed and is rolled back as a failed commit is.
** One hook. */
void store_on_before_commit(int (*hook)());
int store_fail_damaged();
/* True once SQLite met a damaged page of the store in this session. */
bool store_is_damaged();

/* A batch: one write transaction over many data lines, each line a
** savepoint inside it, released at the line's end whatever the line did; a
** failed line goes back to its own savepoint only. The savepoint opens at
** the line's first change beyond added rows: until then a failed line
** deletes the rows it added. store_commit_batch brings the batch's lines to the disk together;
** on failure none of them is kept. A process killed within a batch leaves
** none of its lines. store_close commits an open batch. Beginning an open
** batch does nothing; committing none does nothing; a batch is never
** committed while a line is open in it. */
int store_begin_batch();
int store_commit_batch();
bool store_batch_is_open();

/* Mark points: a savepoint of the session. Every store change made after
** the mark, saves included, is undone by a roll back to it, which also
** drops the objects and runtime objects made since and reloads loaded
** copies without unsaved changes; marks placed after it die with it.
** Forgetting a mark keeps its changes. VM_no_such_markpoint for a mark
** that is not open. */
int store_place_mark(int *mark);
/* *changed (may be null) tells whether the session's data (objects and
** values) was written since the mark, a write a failed call or a roll back
** to a later mark undid not counted; lock rows and the tag counter are no
** such write. */
int store_roll_to_mark(int mark, bool *changed);
int store_forget_mark(int mark);
/* The rows of the session's data written so far, less those undone
** again: a count that moved says the data changed in between. */
int64_t store_data_rows_written();
/* The rows changed since the connection's count stood at changes_at are
** no data of the session (lock rows, the tag counter). */
void store_rows_not_data_since(int64_t changes_at);
/* True while a mark is open: the session's changes are committed later. */
bool store_mark_is_open();

/* ---------- schema ---------- */

struct StoreAttr {
  tag_t id = NULLTAG;
  tag_t class_id = NULLTAG; /* the class that defines it */
  std::string name;
  int type = 0;       /* POM_string ... POM_untyped_reference */
  int max_length = 0; /* strings: most characters; 0 = no limit */
  tag_t ref_class = NULLTAG;
  int length = 1; /* 1 single, -1 variable-length list */
  bool indexed = false;
  /* The column of the object's row that holds its value (a stamp, see
  ** StoreStampAttr in store_internal.h); -1 when its values are value rows. */
  int column = -1;
};

struct StoreClass {
  tag_t id = NULLTAG;
  std::string name;
  tag_t parent = NULLTAG;
  bool runtime = false;     /* instances live in the session only */
  std::vector<tag_t> attrs; /* own attributes, in definition order */
};

/* Class by name, without letter case; NULLTAG when unknown. */
tag_t store_find_class(const char *name);
const StoreClass *store_class(tag_t class_id);
/* True when descendant is ancestor or inherits from it. */
bool store_class_is_a(tag_t descendant, tag_t ancestor);
/* The class and all its descendants (valid until the schema changes). */
const std::vector<tag_t> &store_class_and_descendants(tag_t class_id);
/* Attribute by name on the class or an ancestor; NULLTAG when unknown. */
tag_t store_find_attr(tag_t class_id, const char *attr_name);
const StoreAttr *store_attr(tag_t attr_id);
/* Every attribute of the class, inherited ones first. */
std::vector<tag_t> store_class_all_attrs(tag_t class_id);
/* A number that stays the same while the schema in memory stands (the
** same store open, no schema loaded): what a family worked out of classes
** and attributes may be kept while it stands. */
uint64_t store_schema_version();
/* True when the text lies in the program's read-only memory (a literal in
** the code): what is there never changes, so a name found at such an
** address is the same name at every later call, and a memo under the
** address needs no comparison of the text. */
bool store_text_is_fixed(const char *text);

/* ---------- instances ---------- */

/* The class of any tag: stored object, new object or runtime object. */
int store_class_of(tag_t object, tag_t *class_id);
bool store_tag_exists(tag_t object);

int store_create_instance(tag_t class_id, tag_t *object);
/* A runtime object of a runtime class, gone at store_close. */
int store_create_runtime(const char *class_name, tag_t *object);
void store_delete_runtime(tag_t object);

/* Loads the object (as_class NULLTAG = its own class) and, with lock
** POM_modify_lock, takes the modify lock. Loading a loaded object keeps its
** copy and unsaved changes. */
int store_load(tag_t object, tag_t as_class, int lock);
/* Drops the loaded copy and its unsaved changes, then reloads and takes
** (POM_modify_lock) or releases (other values) the lock. */
int store_refresh(tag_t object, tag_t as_class, int lock);
/* VM_locked_elsewhere while another running session holds the object's
** modify lock, else 0 (or a store failure): a change stored at once, not
** under a lock of its own, checks this first. */
int store_locked_elsewhere(tag_t object);
/* Drops the loaded copy, unsaved changes and lock; a new unsaved object is
** discarded. */
int store_unload(tag_t object);
/* Writes the loaded copy's changes and commits; with discard, unloads. */
int store_save(tag_t object, bool discard);
/* Saves several objects in one transaction: all of them are stored, or
** none is and every loaded copy stays as it was. */
int store_save_objects(const std::vector<tag_t> &objects, bool discard);
/* Deletes stored objects in one transaction. */
int store_delete(const std::vector<tag_t> &objects);

struct StoreLoadState {
  bool loaded = false;
  bool is_new = false;
  bool locked = false;
  bool dirty = false;
  tag_t loaded_as = NULLTAG;
};
StoreLoadState store_load_state(tag_t object);
/* The new, unsaved objects of this session of the class or below it. */
std::vector<tag_t> store_new_objects_of(tag_t class_id);

/* Reads an attribute's values: the loaded copy when loaded, else the store.
** A null single attribute gives one null value. */
int store_get(tag_t object, tag_t attr_id, StoreValues *values);
/* Replaces an attribute's values in the loaded copy; the object must be new
** or locked for modify by this session. Checks type, length and references. */
int store_set(tag_t object, tag_t attr_id, const StoreValues &values);
/* Inserts one value into a list attribute of the loaded copy at position
** (the end when past it), with the checks of store_set: a long list grows
** without being copied. */
int store_insert_value(tag_t object, tag_t attr_id, size_t position, const StoreValue &value);
/* The position of the first value of the attribute equal to value (the
** loaded copy's when loaded, else the store's), -1 when there is none. */
int store_find_value(tag_t object, tag_t attr_id, const StoreValue &value, int *position);
/* Whether a list attribute holds the value (the loaded copy's list when
** loaded, else the store's): for a list of numbers without a scan, by
** counts the loaded copy keeps or by the store's number index. */
int store_list_holds(tag_t object, tag_t attr_id, const StoreValue &value, bool *held);
/* Reads a stored object that is not loaded whole into the session's read
** cache, when it has few rows, for a caller about to ask several of its
** attributes or to load it: those read nothing more while the store holds
** what was read. Reads nothing outside a transaction, whose reads could
** not be kept. */
int store_read_whole(tag_t object);
/* Convenience for reading one attribute by name. */
int store_get_by_name(tag_t object, const char *attr_name, StoreValues *values);
/* The first value of an attribute, read by name as store_get_by_name
** reads it but without copying the others; a null value when it has none. */
int store_get_first_by_name(tag_t object, const char *attr_name, StoreValue *value);
/* The values of several single attributes of one object, as store_get
** gives each (a null value where it has none), for a caller comparing
** them at once: those of a stored object that is not loaded are read with
** one statement (store_singles.cpp). Nothing is kept in the read cache. */
int store_get_singles(tag_t object, const std::vector<tag_t> &attr_ids, StoreValues *values);
/* Writes attribute values by name straight into the store and commits, for
** the administration command and the toolkit's own bookkeeping; the object
** need not be loaded. */
int store_put_committed(tag_t object, const char *attr_name, const StoreValues &values);

/* Appends values to a list attribute by name straight in the store and
** commits, as store_put_committed does, writing only the rows appended;
** the position of the first of them in *first_position (may be null). */
int store_append_committed(tag_t object, const char *attr_name, const StoreValues &values, size_t *first_position);

/* Inserts a stored object with the attribute values and commits, for the
** administration command and the schema loader. */
int store_insert_object(tag_t class_id, const std::map<tag_t, StoreValues> &values, tag_t *object);
/* Inserts a new stored object of the object's class holding the values the
** store has for the object (a loaded copy's unsaved changes left out) and
** commits: the frozen copy of an object's stored state. */
int store_insert_copy(tag_t object, tag_t *copy);

/* ---------- queries ---------- */

/* One condition of a query on attribute values. */
struct StoreCondition {
  enum Kind { ATTR_EQUALS, ATTR_LIKE, ATTR_EQUALS_NOCASE, IN_IDS } kind = ATTR_EQUALS;
  tag_t attr = NULLTAG;
  StoreValue value;       /* ATTR_*: the value to compare */
  std::vector<tag_t> ids; /* IN_IDS */
};

/* Stored objects of the class (or a descendant) meeting every condition, in
** creation order. A like pattern uses any_wildcard for any run of characters
** and one_wildcard (0 = none) for one character; every other character,
** the database's own wildcards included, stands for itself. */
int store_query(tag_t class_id, const std::vector<StoreCondition> &conditions, char any_wildcard, char one_wildcard,
                std::vector<tag_t> *found);

/* True when store_query on the class would find nothing, known without a
** statement of its own: the read cache knows the store holds no object of
** the class or below it, and the open line is not about to begin writing
** (store_query asks again under the write lock then). False when it cannot
** be told, then the query says. */
bool store_query_finds_none(tag_t class_id);

/* A number that stays the same while no stored object of the class or a
** descendant may have changed, by this session or another: a family may
** keep what it read of such objects as long as the number stands. 0 when
** it cannot be told (then nothing may be kept). */
uint64_t store_class_data_version(tag_t class_id);

/* A number that stays the same while nothing the session reads of objects
** may have changed: no loaded copy set, made, refreshed or dropped, nothing
** written, nothing rolled back, no other session's commit. What a family
** worked out from what it read may be kept while the number stands; 0
** when it cannot be told (then nothing may be kept). */
uint64_t store_view_version();

/* ---------- session ---------- */

/* Session switches the toolkit families share. */
struct StoreSession {
  tag_t user = NULLTAG;
  tag_t group = NULLTAG;
  tag_t member = NULLTAG;
  bool bypass = false;
  bool bypass_attr_update = false;
  tag_t volume = NULLTAG; /* the current volume VM_set_current_volume chose; NULLTAG: the user's own */
  char wildcard_any = '*';
  char wildcard_one = 0;
};
StoreSession &store_session();
/* True when the logged-in user is a system administrator. */
bool store_session_is_admin();

#endif
