/*
** Administration of an object store: creation, organisation objects,
** preferences, password hashes and a plain-text listing of objects.
*/
#include "velmora/admin.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "imf_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"

// Sets up and maintains an object store: it creates, opens and checks it, adds users, groups,
// roles, sites, volumes and units, and writes comparable text listings. The adding calls take
// plain names, turn them into tags through find_by_key and store attribute values by name through
// add_object; changes to existing objects go through store_put_committed. Passwords are stored
// only as salted hashes, and the same parser judges them at login and when a store is opened.
// Apart from the password round counter and the default path text, the state lives in the store
// layer, so a store must be open before objects can be added or listed.
extern const char velmora_default_schema_text[];

/* PBKDF2-HMAC-SHA256 with a random 16-byte salt. A stored hash whose
** iteration count lies outside the bounds is damage, never worked through:
** a count of billions would hold a login for hours. */
#define PASSWORD_ITERATIONS 60000
// Both bounds are inclusive. PASSWORD_ITERATIONS has to stay between them, because
// parse_password_hash would otherwise refuse the hashes that VELMORA_hash_password makes.
#define PASSWORD_ITERATIONS_MIN 1000
#define PASSWORD_ITERATIONS_MAX 1000000
#define PASSWORD_SALT_BYTES 16
// parse_password_hash demands exactly this many bytes, so another value here would make every hash
// already stored unusable. The salt has no such tie: a stored salt of any length but zero is
// accepted.
#define PASSWORD_HASH_BYTES 32

/* Iterations of password hashing done by this process. */
static long long g_password_rounds = 0;

// Writes two lower-case digits per byte, the high half first: the byte 167 (10 * 16 + 7) becomes
// "a7".
static std::string to_hex(const unsigned char *bytes, size_t count) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < count; i++) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// Reads the digits in pairs, so a text of odd length is refused at once. An empty text succeeds
// with no bytes, which is why the parser tests the salt for emptiness itself. After a failure the
// vector may hold the bytes read so far.
static bool from_hex(const std::string &text, std::vector<unsigned char> *bytes) {
  if (text.size() % 2 != 0) return false;
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    char pair[3] = {text[i], text[i + 1], 0};
    char *end = nullptr;
    long value = std::strtol(pair, &end, 16);
    // strtol stops at the first character that is no hex digit, so a pair such as "1g" ends one
    // character early and is refused.
    if (end != pair + 2) return false;
    bytes->push_back((unsigned char)value);
  }
  return true;
}

static bool derive(const char *password, const unsigned char *salt, size_t salt_size, int iterations,
                   unsigned char *out, size_t out_size) {
  // Counted before the work starts, so a derivation that fails in OpenSSL is counted too.
  g_password_rounds += iterations;
  return PKCS5_PBKDF2_HMAC(password, (int)std::strlen(password), salt, (int)salt_size, iterations, EVP_sha256(),
                           (int)out_size, out) == 1;
}

/* The parts of a stored hash "pbkdf2-sha256$<iterations>$<salt>$<hash>";
** false unless every part is well formed and the cost within bounds. */
struct PasswordHash {
  // The parser fills these fields as it goes, so after a refusal some may already be set. They
  // mean something only when parse_password_hash has returned true.
  int iterations = 0;
  std::vector<unsigned char> salt, expected;
};

static bool parse_password_hash(const char *stored_hash, PasswordHash *parsed) {
  if (stored_hash == nullptr) return false;
  std::string stored = stored_hash;
  // Each search starts behind the separator before it and is skipped once one is missing, so
  // testing c alone proves that all three exist. In "pbkdf2-sha256$60000$..." a is 13 and b is 19,
  // which makes the count the 5 characters from position 14. A fourth "$" would fall into the hash
  // part, where from_hex refuses it.
  size_t a = stored.find('$');
  size_t b = a == std::string::npos ? a : stored.find('$', a + 1);
  size_t c = b == std::string::npos ? b : stored.find('$', b + 1);
  if (c == std::string::npos || stored.substr(0, a) != "pbkdf2-sha256") return false;
  std::string count = stored.substr(a + 1, b - a - 1);
  // At most 9 digits keeps the number at 999999999 or less, which fits an int, so atoi cannot
  // overflow before the bounds are tested. The digit test also shuts out signs and spaces.
  if (count.empty() || count.size() > 9 || count.find_first_not_of("0123456789") != std::string::npos) return false;
  parsed->iterations = std::atoi(count.c_str());
  return parsed->iterations >= PASSWORD_ITERATIONS_MIN && parsed->iterations <= PASSWORD_ITERATIONS_MAX &&
         from_hex(stored.substr(b + 1, c - b - 1), &parsed->salt) && !parsed->salt.empty() &&
         from_hex(stored.substr(c + 1), &parsed->expected) && parsed->expected.size() == PASSWORD_HASH_BYTES;
}

/* Gives "pbkdf2-sha256$<iterations>$<salt>$<hash>" in hex. */
int VELMORA_hash_password(const char *password, char *hash, int hash_size) {
  if (password == nullptr || hash == nullptr || hash_size <= 0) return store_fail(VM_invalid_argument);
  unsigned char salt[PASSWORD_SALT_BYTES], derived[PASSWORD_HASH_BYTES];
  // Each call draws a new salt, so hashing the same password twice gives different texts. Stored
  // hashes can therefore not be compared as strings; VELMORA_check_password has to derive again
  // with the stored salt.
  if (RAND_bytes(salt, sizeof salt) != 1 ||
      !derive(password, salt, sizeof salt, PASSWORD_ITERATIONS, derived, sizeof derived))
    return store_fail(VM_store_error);
  std::string text = "pbkdf2-sha256$" + std::to_string(PASSWORD_ITERATIONS) + "$" + to_hex(salt, sizeof salt) + "$" +
                     to_hex(derived, sizeof derived);
  OPENSSL_cleanse(derived, sizeof derived);
  // With the present sizes the text has 14 + 5 + 1 + 32 + 1 + 64 = 117 characters, so the buffer
  // needs at least 118 bytes with the closing null. A smaller one is refused rather than given a
  // cut hash, which could never be verified.
  if ((int)text.size() >= hash_size) return store_fail(VM_value_too_long);
  std::snprintf(hash, (size_t)hash_size, "%s", text.c_str());
  return 0;
}

/* Compares in constant time, so that the time taken tells nothing. A
** missing or unusable stored hash (an unknown user's, say) costs the work
** of a standard one all the same, so that every refusal takes alike. */
logical VELMORA_check_password(const char *password, const char *stored_hash) {
  PasswordHash parsed;
  // A null password skips the parser and counts as unusable, so it is refused whatever is stored.
  bool usable = password != nullptr && parse_password_hash(stored_hash, &parsed);
  if (!usable) {
    // All three fields are set anew, since a failed parse may have left some of them filled, for
    // example a count far above the maximum.
    parsed.iterations = PASSWORD_ITERATIONS;
    parsed.salt.assign(PASSWORD_SALT_BYTES, 0);
    parsed.expected.assign(PASSWORD_HASH_BYTES, 0);
  }
  std::vector<unsigned char> derived(parsed.expected.size());
  bool same = derive(password != nullptr ? password : "", parsed.salt.data(), parsed.salt.size(), parsed.iterations,
                     derived.data(), derived.size()) &&
              CRYPTO_memcmp(derived.data(), parsed.expected.data(), parsed.expected.size()) == 0;
  // The derived bytes are wiped before the vector gives its memory back. OPENSSL_cleanse is used
  // because a plain memset just before release may be optimised away.
  OPENSSL_cleanse(derived.data(), derived.size());
  // The comparison alone does not decide: without a usable stored hash the answer is FALSE even if
  // the derived bytes should match the values filled in above.
  return usable && same ? TRUE : FALSE;
}

// The total for the whole process, from hashing and checking alike. One new hash adds 60000, and
// so does a check against an unusable stored hash; a caller measures one operation by the
// difference between two readings.
long long VELMORA_password_rounds(void) { return g_password_rounds; }

const char *VELMORA_default_store_path(void) {
  // Static so that the returned pointer outlives the call. The next call assigns the text anew, so
  // a caller that needs the earlier path must copy it first.
  static std::string path;
  path = store_default_path();
  return path.c_str();
}

int VELMORA_create_store(const char *path) {
  if (path == nullptr || *path == '\0') return store_fail(VM_invalid_argument);
  return store_create(path, velmora_default_schema_text);
}

/* Every stored password hash must be well formed and of a bounded cost;
** one that is not is damage of the store. */
static int check_password_hashes(const char *path) {
  tag_t user_class = store_find_class("User");
  std::vector<tag_t> users;
  // A schema without a "User" class has no hashes to check and passes.
  if (user_class == NULLTAG) return 0;
  if (int status = store_query(user_class, {}, 0, 0, &users)) return store_fail(status);
  for (tag_t user : users) {
    std::string hash = text_attr(user, "password_hash");
    PasswordHash parsed;
    // A user with an empty hash is passed over here and does not keep the store from opening;
    // VELMORA_check_password refuses such a user at login.
    if (hash.empty() || parse_password_hash(hash.c_str(), &parsed)) continue;
    std::string detail = ": " + std::string(path) + " (the password hash of user \"" + text_attr(user, "user_id") +
                         "\" is of an unknown form or cost)";
    return EMH_store_error_s1(EMH_severity_error, VM_store_damaged, detail.c_str());
  }
  return 0;
}

/* Opens the store, upgrading a store of an older version or not, and
** checks its password hashes. */
static int open_store(const char *path, bool upgrade) {
  if (path == nullptr || *path == '\0') return store_fail(VM_invalid_argument);
  int status = store_open(path, upgrade);
  // The hashes are read through the open store, so this check can only follow a successful
  // store_open.
  if (status == 0) status = check_password_hashes(path);
  // A failure in either step closes the store again, so a caller that gets an error is not left
  // with a store whose check failed.
  if (status != 0) store_close();
  return status;
}

int VELMORA_open_store(const char *path) { return open_store(path, true); }

int VELMORA_open_store_to_check(const char *path) { return open_store(path, false); }

void VELMORA_close_store(void) { store_close(); }

int VELMORA_check_store(void) {
  // The volume files are looked at only when the store itself passed, so the status is that of the
  // first check that fails.
  int status = store_check_integrity();
  if (status == 0) status = imf_check_volume_files();
  return status;
}

int VELMORA_load_schema_text(const char *text) {
  if (text == nullptr) return store_fail(VM_invalid_argument);
  return store_load_schema_text(text);
}

/* The first object of the class whose key attribute has the value. */
static tag_t find_by_key(const char *class_name, const char *attr_name, const std::string &value) {
  tag_t object = NULLTAG;
  // The status is dropped and callers see only the tag. VELMORA_find_object calls
  // find_first_by_text itself because it has to pass the status on.
  find_first_by_text(class_name, attr_name, value.c_str(), &object);
  return object;
}

/* Adds an object of the class with the attribute values by name. */
static int add_object(const char *class_name, const std::map<std::string, StoreValues> &values, tag_t *object) {
  *object = NULLTAG;
  if (int status = need_store()) return status;
  tag_t class_id = store_find_class(class_name);
  // Every name is resolved before the insert, so one unknown attribute name refuses the whole
  // object and nothing is stored.
  std::map<tag_t, StoreValues> by_attr;
  for (const auto &entry : values) {
    tag_t attr = store_find_attr(class_id, entry.first.c_str());
    if (attr == NULLTAG) return store_fail(VM_no_such_attribute);
    by_attr[attr] = entry.second;
  }
  int status = store_insert_object(class_id, by_attr, object);
  return status == 0 ? 0 : store_fail(status);
}

/* Finds or adds the object of a named class whose "name" is the value. */
static int named_object(const char *class_name, const char *name, tag_t *object) {
  *object = NULLTAG;
  if (name == nullptr || *name == '\0') return store_fail(VM_invalid_argument);
  if (int status = need_store()) return status;
  *object = find_by_key(class_name, "name", name);
  // An existing object is a success, not a duplicate error. That lets VELMORA_add_member and
  // VELMORA_add_user name a group or role without knowing whether it exists.
  if (*object != NULLTAG) return 0;
  return add_object(class_name, {{"name", {value_of_text(name)}}}, object);
}

int VELMORA_add_group(const char *name, tag_t *group) {
  // Takes the tag when the caller passes null, since named_object writes through its pointer
  // unconditionally.
  tag_t unused;
  return named_object("Group", name, group != nullptr ? group : &unused);
}

int VELMORA_add_role(const char *name, tag_t *role) {
  tag_t unused;
  return named_object("Role", name, role != nullptr ? role : &unused);
}

int VELMORA_add_member(const char *user_id, const char *group, const char *role) {
  if (int status = need_store()) return status;
  // The user must exist already, while a missing group or role is created below. The user is
  // tested first so that an unknown user id leaves no new group behind.
  tag_t user = user_id != nullptr ? find_by_key("User", "user_id", user_id) : NULLTAG;
  if (user == NULLTAG) return store_fail(VM_invalid_argument);
  tag_t group_tag = NULLTAG, role_tag = NULLTAG, member = NULLTAG;
  if (int status = VELMORA_add_group(group, &group_tag)) return status;
  if (role != nullptr && *role != '\0')
    if (int status = VELMORA_add_role(role, &role_tag)) return status;
  std::map<std::string, StoreValues> values = {{"user", {value_of_number(user)}},
                                               {"group", {value_of_number(group_tag)}}};
  // Without a role the attribute is left out altogether instead of being set to a reference to
  // NULLTAG.
  if (role_tag != NULLTAG) values["role"] = {value_of_number(role_tag)};
  return add_object("GroupMember", values, &member);
}

/* A stored folder of the type "Folder" owned by the user and group, holding
** the given contents. */
static int add_owned_folder(const char *name, tag_t user, tag_t group, const StoreValues &contents, tag_t *folder) {
  return add_object("Folder",
                    {{"object_name", {value_of_text(name)}},
                     {"object_desc", {value_of_text("")}},
                     {"object_type", {value_of_text("Folder")}},
                     {"owning_user", {value_of_number(user)}},
                     {"owning_group", {value_of_number(group)}},
                     {"contents", contents}},
                    folder);
}

/* Every user has a "Home" folder and, inside it, a "Newstuff" folder. */
static int add_user_folders(tag_t user, tag_t group) {
  tag_t newstuff = NULLTAG, home = NULLTAG;
  // "Newstuff" comes first because its tag is the content of "Home".
  if (int status = add_owned_folder("Newstuff", user, group, {}, &newstuff)) return status;
  if (int status = add_owned_folder("Home", user, group, {value_of_number(newstuff)}, &home)) return status;
  // User and folders refer to each other: a folder needs the user's tag as its owner, so the user
  // is stored first and gets its two folder references only now.
  int status = store_put_committed(user, "newstuff_folder", {value_of_number(newstuff)});
  if (status == 0) status = store_put_committed(user, "home_folder", {value_of_number(home)});
  return status == 0 ? 0 : store_fail(status);
}

int VELMORA_add_user(const char *user_id, const char *user_name, const char *password, const char *group,
                     const char *role, logical system_admin, tag_t *user) {
  tag_t unused;
  tag_t *out = user != nullptr ? user : &unused;
  *out = NULLTAG;
  if (int status = need_store()) return status;
  if (user_id == nullptr || *user_id == '\0' || password == nullptr || group == nullptr)
    return store_fail(VM_invalid_argument);
  // Tested before the group is added and the password hashed, so a user id already in use changes
  // nothing and costs no hashing.
  if (find_by_key("User", "user_id", user_id) != NULLTAG) return store_fail(VM_duplicate_name);
  tag_t group_tag = NULLTAG;
  if (int status = VELMORA_add_group(group, &group_tag)) return status;
  char hash[256];
  // Hashing can fail, so it is done before the user object is inserted; no user is stored without
  // its hash.
  if (int status = VELMORA_hash_password(password, hash, sizeof hash)) return status;
  std::map<std::string, StoreValues> values = {
      {"user_id", {value_of_text(user_id)}},
      {"user_name", {value_of_text(user_name != nullptr ? user_name : user_id)}},
      {"password_hash", {value_of_text(hash)}},
      {"default_group", {value_of_number(group_tag)}},
      {"system_admin", {value_of_number(system_admin ? 1 : 0)}}};
  if (int status = add_object("User", values, out)) return status;
  // VELMORA_add_member finds the user by id, so it has to run after the insert above.
  if (int status = VELMORA_add_member(user_id, group, role)) return status;
  return add_user_folders(*out, group_tag);
}

int VELMORA_add_site(const char *name, int site_id) {
  if (name == nullptr || *name == '\0') return store_fail(VM_invalid_argument);
  // The lookup needs an open store. With none open it is skipped, and add_object reports the
  // missing store through need_store.
  if (store_is_open() && find_by_key("Site", "name", name) != NULLTAG) return store_fail(VM_duplicate_name);
  tag_t site;
  return add_object("Site", {{"name", {value_of_text(name)}}, {"site_id", {value_of_number(site_id)}}}, &site);
}

int VELMORA_add_volume(const char *name, const char *path) {
  if (name == nullptr || *name == '\0' || path == nullptr || *path == '\0') return store_fail(VM_invalid_argument);
  if (store_is_open() && find_by_key("Volume", "name", name) != NULLTAG) return store_fail(VM_duplicate_name);
  tag_t volume;
  return add_object("Volume", {{"name", {value_of_text(name)}}, {"path", {value_of_text(path)}}}, &volume);
}

/* The user (kind "user", by id) or group (kind "group", by name); NULLTAG
** for another kind or a name that names none. */
static tag_t user_or_group(const char *kind, const char *name) {
  if (kind == nullptr || name == nullptr) return NULLTAG;
  if (std::strcmp(kind, "user") == 0) return find_by_key("User", "user_id", name);
  if (std::strcmp(kind, "group") == 0) return find_by_key("Group", "name", name);
  return NULLTAG;
}

int VELMORA_grant_volume_access(const char *volume, const char *kind, const char *name) {
  if (int status = need_store()) return status;
  tag_t volume_tag = volume != nullptr ? find_by_key("Volume", "name", volume) : NULLTAG;
  tag_t holder = user_or_group(kind, name);
  if (volume_tag == NULLTAG || holder == NULLTAG) return store_fail(VM_invalid_argument);
  // kind can be compared without a null test here, because user_or_group gives NULLTAG for a null
  // or unknown kind and that was refused above.
  const char *list_name = std::strcmp(kind, "user") == 0 ? "access_users" : "access_groups";
  StoreValues list;
  if (int status = store_get_by_name(volume_tag, list_name, &list)) return store_fail(status);
  // A holder already listed is a success without a write, so granting twice leaves one entry.
  for (const StoreValue &value : list)
    if (!value.is_null && (tag_t)value.number == holder) return 0;
  // The first entry also narrows access: a volume that lists nobody is open to every user, and
  // once one user or group is listed, others need an entry of their own.
  list.push_back(value_of_number(holder));
  int status = store_put_committed(volume_tag, list_name, list);
  return status == 0 ? 0 : store_fail(status);
}

int VELMORA_set_default_volume(const char *kind, const char *name, const char *volume) {
  if (int status = need_store()) return status;
  tag_t holder = user_or_group(kind, name);
  StoreValue value; /* null: no default volume */
  if (volume != nullptr && *volume != '\0') {
    tag_t volume_tag = find_by_key("Volume", "name", volume);
    if (volume_tag == NULLTAG) return store_fail(VM_invalid_argument);
    value = value_of_number(volume_tag);
  }
  // Both names are resolved before the write, so a wrong holder or volume leaves the old default
  // in place.
  if (holder == NULLTAG) return store_fail(VM_invalid_argument);
  int status = store_put_committed(holder, "default_volume", {value});
  return status == 0 ? 0 : store_fail(status);
}

int VELMORA_add_unit(const char *symbol, const char *name) {
  if (symbol == nullptr || *symbol == '\0') return store_fail(VM_invalid_argument);
  if (int status = need_store()) return status;
  if (find_by_key("UnitOfMeasure", "symbol", symbol) != NULLTAG) return store_fail(VM_duplicate_name);
  tag_t unit;
  return add_object("UnitOfMeasure",
                    {{"symbol", {value_of_text(symbol)}}, {"name", {value_of_text(name != nullptr ? name : symbol)}}},
                    &unit);
}

int VELMORA_set_owning_site(tag_t object, const char *site_name) {
  if (int status = need_store()) return status;
  if (!store_tag_exists(object)) return store_fail(VM_invalid_tag);
  StoreValue site;
  // A null or empty name and the word "LOCAL" leave the value null, which clears the owning site.
  // A site that is itself named "LOCAL" can therefore not be set by this call.
  if (site_name != nullptr && *site_name != '\0' && std::strcmp(site_name, "LOCAL") != 0) {
    tag_t site_tag = find_by_key("Site", "name", site_name);
    if (site_tag == NULLTAG) return store_fail(VM_invalid_argument);
    site = value_of_number(site_tag);
  }
  int status = store_put_committed(object, "owning_site", {site});
  return status == 0 ? 0 : store_fail(status);
}

int VELMORA_find_object(const char *class_name, const char *attr_name, const char *value, tag_t *object) {
  if (object == nullptr) return store_fail(VM_invalid_argument);
  *object = NULLTAG;
  if (int status = need_store()) return status;
  if (class_name == nullptr || attr_name == nullptr || value == nullptr) return store_fail(VM_invalid_argument);
  int status = find_first_by_text(class_name, attr_name, value, object);
  return status == 0 ? 0 : store_fail(status);
}

int VELMORA_set_preference(const char *name, int n_values, const char *const *values) {
  // A count of 0 is allowed, even with a null array, and stores a preference with an empty value
  // list.
  if (name == nullptr || *name == '\0' || n_values < 0 || (n_values > 0 && values == nullptr))
    return store_fail(VM_invalid_argument);
  if (int status = need_store()) return status;
  StoreValues list;
  for (int i = 0; i < n_values; i++) list.push_back(value_of_text(values[i] != nullptr ? values[i] : ""));
  // An existing preference has its whole list replaced, not extended: setting "a", "b" and then
  // "c" leaves only "c".
  tag_t preference = find_by_key("Preference", "name", name);
  if (preference == NULLTAG)
    return add_object("Preference", {{"name", {value_of_text(name)}}, {"values", list}}, &preference);
  int status = store_put_committed(preference, "values", list);
  return status == 0 ? 0 : store_fail(status);
}

int VELMORA_set_store_setting(const char *name, const char *value) {
  // An empty value is accepted and stored; only a null one is refused.
  if (name == nullptr || *name == '\0' || value == nullptr) return store_fail(VM_invalid_argument);
  if (int status = need_store()) return status;
  tag_t setting = find_by_key("StoreSetting", "name", name);
  if (setting == NULLTAG)
    return add_object("StoreSetting", {{"name", {value_of_text(name)}}, {"value", {value_of_text(value)}}}, &setting);
  int status = store_put_committed(setting, "value", {value_of_text(value)});
  return status == 0 ? 0 : store_fail(status);
}

/* A referenced object as listing text: its class and key ("User:alice"),
** so that listings of two stores compare; the tag when it has no key. */
static std::string reference_label(tag_t object) {
  tag_t class_id = NULLTAG;
  if (store_class_of(object, &class_id) != 0) return "#" + std::to_string(object);
  // The first key that the class has and the object fills wins, so the order matters: an object
  // with both an item_id and an object_name is labelled by its item_id. A null key falls through
  // to the next.
  for (const char *key : {"user_id", "item_id", "class_id", "name", "object_name"}) {
    StoreValues values;
    if (store_find_attr(class_id, key) != NULLTAG && store_get_by_name(object, key, &values) == 0 && !values.empty() &&
        !values[0].is_null)
      return store_class(class_id)->name + ":" + values[0].text;
  }
  return "#" + std::to_string(object);
}

/* One value as listing text: dates as "YYYY/MM/DD hh:mm:ss" with the month
** counted from 1, references by class and key, null as "-". */
static std::string value_text(const StoreAttr &attr, const StoreValue &value) {
  if (value.is_null) return "-";
  char buffer[64];
  switch (attr.type) {
    case POM_string: return "\"" + value.text + "\"";
    case POM_double: std::snprintf(buffer, sizeof buffer, "%g", value.real); return buffer;
    case POM_date: {
      date_t date = store_unpack_date(value.number);
      // The stored month counts from 0, so 0 is printed as "01" and 11 as "12".
      std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", date.year, date.month + 1, date.day,
                    date.hour, date.minute, date.second);
      return buffer;
    }
    case POM_typed_reference:
    case POM_untyped_reference: return reference_label((tag_t)value.number);
    // Integers and truth values are both kept in number, so a true logical is listed as "1".
    default: return std::to_string(value.number);
  }
}

int VELMORA_print_class(const char *class_name, FILE *out) {
  if (int status = need_store()) return status;
  tag_t class_id = store_find_class(class_name);
  if (class_id == NULLTAG || out == nullptr) return store_fail(VM_no_such_class);
  std::vector<tag_t> objects;
  if (int status = store_query(class_id, {}, 0, 0, &objects)) return store_fail(status);
  std::vector<std::string> lines;
  for (tag_t object : objects) {
    /* another session may delete an object after the query found it */
    tag_t object_class = NULLTAG;
    if (store_class_of(object, &object_class) != 0 || store_class(object_class) == nullptr) continue;
    std::string line = store_class(object_class)->name;
    // The attributes are those of the object's own class, not of the class asked for, so an object
    // of a descendant class shows its additional attributes too.
    for (tag_t attr_id : store_class_all_attrs(object_class)) {
      const StoreAttr &attr = *store_attr(attr_id);
      // Creation and change times differ between stores with the same content, and so do hashes
      // because of their random salt; listing them would spoil a comparison. Leaving the hash out
      // also keeps it from being printed.
      if (attr.name == "password_hash" || attr.name == "creation_date" || attr.name == "last_mod_date") continue;
      StoreValues values;
      if (store_get(object, attr_id, &values) != 0) continue;
      std::string text;
      // A negative length marks an attribute that holds a list. It is printed in brackets, as in
      // ["a","b"], and an empty list appears as [].
      if (attr.length < 0) {
        text = "[";
        for (size_t i = 0; i < values.size(); i++) text += (i ? "," : "") + value_text(attr, values[i]);
        text += "]";
      } else {
        text = value_text(attr, values[0]);
      }
      line += " " + attr.name + "=" + text;
    }
    lines.push_back(line);
  }
  // Sorting by text makes the output independent of the order in which the objects were created,
  // so equal stores give equal listings.
  std::sort(lines.begin(), lines.end());
  for (const std::string &line : lines) std::fprintf(out, "%s\n", line.c_str());
  return 0;
}
