/*
** IMF_: files imported into volumes.
**
** A volume is a directory named by the Volume object's path. An import opens
** that directory once and creates the new file inside it by a plain name
** (openat with O_CREAT | O_EXCL | O_NOFOLLOW), so that the name given can
** neither leave the directory nor overwrite a file, even one put there
** meanwhile by another process.
**
** The file is written under a temporary name that holds the importing
** process's id (".~import.<pid>.<stored name>") and gets its stored name
** only once the store holds its file object: when the transaction that
** saved it has committed. A process killed in between leaves a temporary
** file only; the next import into the volume removes the temporary files
** of processes that are gone, or gives one its stored name when the store
** holds its object after all.
**
** A file whose object is deleted is removed from its volume only once the
** store holds the deletion: before the delete the file gets a second name
** (".~remove.<pid>.<stored name>"); when the transaction commits, both
** names go; when it is rolled back, the second name goes and the file
** stays. A file the store names is never missing from its volume. The
** leftover names of processes that are gone are put right when the store
** is next opened for writing (at login) as well as at the next import.
**
** A file is written without waiting for the disk. Before the store commits
** a transaction, every file imported since the last commit is brought to
** the disk at once, with its temporary name in the volume directory (one
** sync of the volume's file system): files first, then the store, so that after a
** crash at any point no committed object names a file whose data is lost,
** and a run pays one wait for the disk per commit, not one per file.
*/
#include "velmora/imf.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "imf_internal.h"
#include "store/store.h"
#include "toolkit_util.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"

/* Most characters of a stored file name. */
#define IMF_STORED_NAME_MAX 128

/* A file descriptor that closes itself. */
struct OpenFile {
  int fd = -1;
  explicit OpenFile(int opened) : fd(opened) {}
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
  OpenFile(const OpenFile &) = delete;
  OpenFile &operator=(const OpenFile &) = delete;
};

/* A stored name is one plain file name: not empty, not too long, no
** separator of either kind and no "..". */
static bool is_plain_file_name(const char *name) {
  if (name == nullptr) return false;
  std::string text = name;
  return !text.empty() && text.size() <= IMF_STORED_NAME_MAX && text != "." &&
         text.find_first_of("/\\") == std::string::npos && text.find("..") == std::string::npos;
}

/* The last component of a path, after its last "/" or "\". */
static std::string base_name(const std::string &path) {
  size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

/* The session's current volume: the one VM_set_current_volume chose, else
** the user's default volume, else the first volume of the store; NULLTAG
** when the store has none. */
static int current_volume(tag_t *volume) {
  *volume = store_session().volume;
  if (*volume != NULLTAG) return 0;
  *volume = tag_attr(store_session().user, "default_volume");
  if (*volume != NULLTAG) return 0;
  std::vector<tag_t> volumes;
  int status = store_query(store_find_class("Volume"), {}, 0, 0, &volumes);
  if (status == 0 && !volumes.empty()) *volume = volumes[0];
  return status;
}

/* Copies everything from one open file to another. */
static int copy_contents(int from, int to) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    ssize_t got = read(from, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return VM_file_unreadable;
    }
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(to, buffer.data() + done, (size_t)(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        return VM_file_write_failed;
      }
      done += put;
    }
  }
  return 0;
}

/* The start of every temporary name of an import. */
#define IMF_TEMP_PREFIX ".~import."

/* The temporary name of an import of this process. */
static std::string temp_name(pid_t pid, const std::string &stored_name) {
  return IMF_TEMP_PREFIX + std::to_string((long)pid) + "." + stored_name;
}

/* The volume files of imported files whose objects the store does not hold
** yet, under their temporary names: an object that is discarded, or that
** the session ends without saving, takes its volume file with it, so that
** no file is left in a volume that no object names. */
struct PendingFile {
  tag_t file = NULLTAG;
  std::string directory, name; /* name: the temporary name */
  std::string stored_name;
  bool synced = false; /* its data and its name in the directory are on the disk */
};
static std::vector<PendingFile> g_pending_files;
/* The list is pruned of saved files when it reaches this size. */
static size_t g_pending_prune_at = 64;

/* Removes a file from a volume directory; a file already gone, or a
** volume directory gone with it, is no failure. True when it is gone. */
static bool remove_volume_file(const std::string &directory, const std::string &name) {
  OpenFile folder(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.fd < 0) return errno == ENOENT;
  return unlinkat(folder.fd, name.c_str(), 0) == 0 || errno == ENOENT;
}

/* Forgets the files whose objects were discarded; with discard_unsaved,
** also removes the volume files of those still unsaved (or, for only_file,
** of that one file). A saved file waits for its transaction's end. */
static void settle_pending_files(bool discard_unsaved, tag_t only_file) {
  std::vector<PendingFile> kept;
  for (const PendingFile &pending : g_pending_files) {
    StoreLoadState state = store_load_state(pending.file);
    if (!state.loaded) {
      if (!store_tag_exists(pending.file)) remove_volume_file(pending.directory, pending.name); /* discarded */
      else kept.push_back(pending);
      continue;
    }
    if (!state.is_new) {
      kept.push_back(pending);
      continue;
    }
    if (discard_unsaved && (only_file == NULLTAG || pending.file == only_file)) {
      remove_volume_file(pending.directory, pending.name);
      continue;
    }
    kept.push_back(pending);
  }
  g_pending_files.swap(kept);
}

/* Gives a temporary file its stored name, never over another file. */
static void publish_file(const std::string &directory, const std::string &temp, const std::string &stored_name) {
  OpenFile folder(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.fd < 0) return;
  if (linkat(folder.fd, temp.c_str(), folder.fd, stored_name.c_str(), 0) == 0 || errno == EEXIST)
    unlinkat(folder.fd, temp.c_str(), 0);
}

/* The start of every second name of a file whose object is deleted. */
#define IMF_REMOVE_PREFIX ".~remove."

/* A volume file whose object a transaction still open has deleted: it
** keeps its stored name, and its second name, until the transaction ends. */
struct RemovedFile {
  tag_t file = NULLTAG;
  std::string directory, stored_name, second_name;
};
static std::vector<RemovedFile> g_removed_files;

/* Ends the removal of a file: deleted in the store, its stored name goes
** (false when it could not be removed); else only its second name. */
static bool finish_removal(const RemovedFile &removed, bool deleted) {
  bool gone = !deleted || remove_volume_file(removed.directory, removed.stored_name);
  if (!removed.second_name.empty()) remove_volume_file(removed.directory, removed.second_name);
  return gone;
}

/* The stored file objects among the tags: those the store holds committed.
** Fails when the store cannot be asked. */
static int stored_files_among(const std::vector<tag_t> &files, std::vector<tag_t> *found) {
  StoreCondition among;
  among.kind = StoreCondition::IN_IDS;
  among.ids = files;
  return store_query(store_find_class("StoredFile"), {among}, 0, 0, found);
}

/* After a transaction ended: the pending files whose objects the store now
** holds get their stored names (the hook runs before the saving session
** marks the object saved, so the store is asked, not the loaded copy);
** those saved and rolled back, or dropped, go; unsaved ones wait. When the
** store cannot be asked, everything waits for the next end. */
static void settle_removed_files();

static void settle_after_transaction() {
  settle_removed_files();
  if (g_pending_files.empty() || store_line_is_open()) return;
  std::vector<tag_t> files, stored;
  for (const PendingFile &pending : g_pending_files) files.push_back(pending.file);
  if (stored_files_among(files, &stored) != 0) return;
  std::vector<PendingFile> kept;
  for (const PendingFile &pending : g_pending_files) {
    StoreLoadState state = store_load_state(pending.file);
    if (std::find(stored.begin(), stored.end(), pending.file) != stored.end()) {
      publish_file(pending.directory, pending.name, pending.stored_name);
    } else if (state.loaded && state.is_new) {
      kept.push_back(pending);
    } else {
      remove_volume_file(pending.directory, pending.name);
    }
  }
  g_pending_files.swap(kept);
}

/* After a transaction ended: the files whose deletion the store now holds
** are removed from their volumes; those whose objects it still holds (the
** deletion was rolled back) keep their files. When the store cannot be
** asked, everything waits for the next end. */
static void settle_removed_files() {
  if (g_removed_files.empty() || store_line_is_open()) return;
  std::vector<tag_t> files, stored;
  for (const RemovedFile &removed : g_removed_files) files.push_back(removed.file);
  if (stored_files_among(files, &stored) != 0) return;
  for (const RemovedFile &removed : g_removed_files)
    finish_removal(removed, std::find(stored.begin(), stored.end(), removed.file) == stored.end());
  g_removed_files.clear();
}

/* Brings to the disk the files of one volume directory and their names in
** it. Where the system can, the directory's whole file system is synced at
** once (one wait for the disk, however many files); else each file and then
** the directory. */
static bool sync_volume_files(int directory_fd, const std::string &directory) {
#ifdef __linux__
  (void)directory;
  return syncfs(directory_fd) == 0;
#else
  for (const PendingFile &pending : g_pending_files) {
    if (pending.synced || pending.directory != directory) continue;
    OpenFile file(openat(directory_fd, pending.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.fd < 0 || fsync(file.fd) != 0) return false;
  }
  return fsync(directory_fd) == 0;
#endif
}

/* Called before the store commits: the files imported since the last
** commit, whose objects the transaction may hold, are brought to the disk
** with their names in their volume directories, so that a committed record
** never names a file a crash could lose. Files first, then the store: a
** failure here stops the commit. */
static int sync_imported_files() {
  std::vector<std::string> directories;
  for (const PendingFile &pending : g_pending_files)
    if (!pending.synced && std::find(directories.begin(), directories.end(), pending.directory) == directories.end())
      directories.push_back(pending.directory);
  for (const std::string &directory : directories) {
    OpenFile folder(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0 || !sync_volume_files(folder.fd, directory)) return VM_file_write_failed;
    for (PendingFile &pending : g_pending_files)
      if (pending.directory == directory) pending.synced = true;
  }
  return 0;
}

/* True when the process of that id is gone. */
static bool process_gone(long pid) { return pid > 0 && kill((pid_t)pid, 0) != 0 && errno == ESRCH; }

/* The volumes whose leftover files this session has cleared: each is
** cleared once, at the session's first import into it. */
static std::set<tag_t> g_cleared_volumes;

/* The names that processes now gone left in the volume. An import's
** temporary file gets its stored name when the store holds a file object
** of that name in the volume (the process was killed after the commit),
** else it is removed. A deleted file's second name goes; its stored name
** too when the store holds no file object of that name (the process was
** killed after the deletion's commit). */
static void clear_leftover_files(int directory_fd, const std::string &directory, tag_t volume) {
  if (!g_cleared_volumes.insert(volume).second) return;
  int listing_fd = openat(directory_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR *listing = listing_fd >= 0 ? fdopendir(listing_fd) : nullptr;
  if (listing == nullptr) {
    if (listing_fd >= 0) close(listing_fd);
    return;
  }
  struct Leftover {
    std::string name, stored_name;
    bool removal = false; /* the second name of a deleted file */
  };
  std::vector<Leftover> leftovers;
  while (struct dirent *entry = readdir(listing)) {
    std::string name = entry->d_name;
    bool removal = name.rfind(IMF_REMOVE_PREFIX, 0) == 0;
    if (!removal && name.rfind(IMF_TEMP_PREFIX, 0) != 0) continue;
    size_t prefix = removal ? sizeof IMF_REMOVE_PREFIX - 1 : sizeof IMF_TEMP_PREFIX - 1;
    size_t pid_end = name.find('.', prefix);
    if (pid_end == std::string::npos) continue;
    long pid = std::strtol(name.c_str() + prefix, nullptr, 10);
    if (process_gone(pid)) leftovers.push_back({name, name.substr(pid_end + 1), removal});
  }
  closedir(listing);
  tag_t class_id = store_find_class("StoredFile");
  for (const Leftover &leftover : leftovers) {
    StoreCondition named, in_volume;
    named.attr = store_find_attr(class_id, "stored_name");
    named.value = value_of_text(leftover.stored_name);
    in_volume.attr = store_find_attr(class_id, "volume");
    in_volume.value = value_of_number(volume);
    std::vector<tag_t> found;
    if (store_query(class_id, {named, in_volume}, 0, 0, &found) != 0) continue; /* decided next time */
    if (leftover.removal) {
      if (found.empty() && is_plain_file_name(leftover.stored_name.c_str()))
        unlinkat(directory_fd, leftover.stored_name.c_str(), 0);
      unlinkat(directory_fd, leftover.name.c_str(), 0);
    } else if (found.empty()) {
      unlinkat(directory_fd, leftover.name.c_str(), 0);
    } else {
      publish_file(directory, leftover.name, leftover.stored_name);
    }
  }
}

/* The volumes of the store and their directories' paths. */
static std::vector<std::pair<tag_t, std::string>> store_volumes() {
  std::vector<tag_t> volumes;
  std::vector<std::pair<tag_t, std::string>> found;
  if (store_query(store_find_class("Volume"), {}, 0, 0, &volumes) != 0) return found;
  for (tag_t volume : volumes) found.emplace_back(volume, text_attr(volume, "path"));
  return found;
}

void imf_begin_session() {
  for (const auto &volume : store_volumes()) {
    OpenFile directory(open(volume.second.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.fd >= 0) clear_leftover_files(directory.fd, volume.second, volume.first);
  }
}

int imf_check_volume_files() {
  tag_t class_id = store_find_class("StoredFile");
  if (class_id == NULLTAG) return 0;
  std::vector<tag_t> files;
  if (int status = store_query(class_id, {}, 0, 0, &files)) return store_fail(status);
  for (tag_t file : files) {
    std::string name = text_attr(file, "stored_name"), volume_path = text_attr(tag_attr(file, "volume"), "path");
    struct stat info;
    if (is_plain_file_name(name.c_str()) && stat((volume_path + "/" + name).c_str(), &info) == 0 &&
        S_ISREG(info.st_mode))
      continue;
    std::string detail = ": the stored file \"" + name + "\" is missing from its volume " + volume_path;
    return EMH_store_error_s1(EMH_severity_error, VM_store_damaged, detail.c_str());
  }
  return 0;
}

void imf_discard_file(tag_t object) {
  for (const PendingFile &pending : g_pending_files) {
    if (pending.file != object) continue;
    settle_pending_files(true, object);
    return;
  }
}

void imf_end_session() {
  if (store_is_open()) {
    settle_pending_files(true, NULLTAG);
    settle_after_transaction();
  }
  g_pending_files.clear();
  g_removed_files.clear(); /* a deletion still open: its names are put right at the next login */
  g_cleared_volumes.clear();
}

/* Makes the unsaved file object of an imported file. */
static int make_file_object(const std::string &original, const char *stored_name, tag_t volume, int kind, tag_t *file) {
  tag_t class_id = store_find_class("StoredFile");
  int status = store_create_instance(class_id, file);
  if (status != 0) return status;
  std::vector<std::pair<const char *, StoreValue>> values = {{"original_file_name", value_of_text(original)},
                                                             {"stored_name", value_of_text(stored_name)},
                                                             {"volume", value_of_number(volume)},
                                                             {"file_format", value_of_number(kind)}};
  for (const auto &value : values) {
    if (status == 0) status = store_set(*file, store_find_attr(class_id, value.first), {value.second});
  }
  if (status != 0) {
    store_unload(*file); /* discards the new object */
    *file = NULLTAG;
  }
  return status;
}

int IMF_import_file(const char *os_path, const char *stored_name, int kind, tag_t *file, IMF_file_t *fd) {
  if (file) *file = NULLTAG;
  if (fd) *fd = nullptr;
  if (int status = need_store()) return status;
  if (int status = injected_failure("IMF_import_file")) return status;
  if (os_path == nullptr || *os_path == '\0' || file == nullptr ||
      (kind != IMF_file_kind_other && kind != IMF_file_kind_text && kind != IMF_file_kind_binary))
    return store_fail(VM_invalid_argument);
  if (!is_plain_file_name(stored_name)) return store_fail(VM_bad_stored_file_name);
  std::string original = base_name(os_path);
  if (original.empty()) return store_fail(VM_file_unreadable);
  if (original.size() > IMF_filename_size_c) return store_fail(VM_value_too_long);

  tag_t volume = NULLTAG;
  if (int status = current_volume(&volume)) return store_fail(status);
  if (volume == NULLTAG) return store_fail(VM_no_volume);
  OpenFile directory(open(text_attr(volume, "path").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.fd < 0) return store_fail(VM_volume_unavailable);

  /* Only a regular file is opened: opening a pipe would wait for a writer.
  ** The open file is checked again, in case the path changed meanwhile. */
  struct stat info;
  if (stat(os_path, &info) != 0 || !S_ISREG(info.st_mode)) return store_fail(VM_file_unreadable);
  OpenFile source(open(os_path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (source.fd < 0 || fstat(source.fd, &info) != 0 || !S_ISREG(info.st_mode)) return store_fail(VM_file_unreadable);

  std::string volume_path = text_attr(volume, "path");
  clear_leftover_files(directory.fd, volume_path, volume);
  struct stat existing;
  if (fstatat(directory.fd, stored_name, &existing, AT_SYMLINK_NOFOLLOW) == 0) return store_fail(VM_stored_file_exists);
  std::string temp = temp_name(getpid(), stored_name);
  int created = openat(directory.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (created < 0) return store_fail(errno == EEXIST ? VM_stored_file_exists : VM_volume_unavailable);
  int status = 0;
  {
    OpenFile target(created);
    status = copy_contents(source.fd, target.fd);
  }
  if (status == 0) status = make_file_object(original, stored_name, volume, kind, file);
  if (status != 0) {
    unlinkat(directory.fd, temp.c_str(), 0);
    return store_fail(status);
  }
  store_on_transaction_end(settle_after_transaction);
  store_on_before_commit(sync_imported_files);
  if (g_pending_files.size() >= g_pending_prune_at) {
    settle_pending_files(false, NULLTAG);
    g_pending_prune_at = std::max<size_t>(64, 2 * g_pending_files.size());
  }
  g_pending_files.push_back({*file, volume_path, temp, stored_name});
  return 0;
}

int IMF_ask_original_file_name(tag_t file, char name[IMF_filename_size_c + 1]) {
  if (name != nullptr) name[0] = '\0';
  if (int status = need_store()) return status;
  if (name == nullptr) return store_fail(VM_invalid_argument);
  if (!object_is_a(file, "StoredFile")) return store_fail(store_tag_exists(file) ? VM_wrong_class : VM_invalid_tag);
  std::string original = text_attr(file, "original_file_name");
  return copy_to_buffer(original, name, IMF_filename_size_c + 1) ? 0 : store_fail(VM_value_too_long);
}

/* Whether a change made now is committed later, by a line, a batch or a
** mark that holds the transaction open. */
static bool transaction_goes_on() { return store_line_is_open() || store_batch_is_open() || store_mark_is_open(); }

int imf_delete_objects(const std::vector<tag_t> &objects) {
  /* Each file gets its second name first: a process killed after the
  ** commit leaves it, and the next login removes the file. */
  std::vector<RemovedFile> removing;
  for (tag_t object : objects) {
    if (!object_is_a(object, "StoredFile")) continue;
    RemovedFile removed;
    removed.file = object;
    removed.stored_name = text_attr(object, "stored_name");
    if (!is_plain_file_name(removed.stored_name.c_str())) continue;
    removed.directory = text_attr(tag_attr(object, "volume"), "path");
    OpenFile directory(open(removed.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string second_name = IMF_REMOVE_PREFIX + std::to_string((long)getpid()) + "." + removed.stored_name;
    if (directory.fd >= 0) {
      unlinkat(directory.fd, second_name.c_str(), 0); /* one this process left */
      if (linkat(directory.fd, removed.stored_name.c_str(), directory.fd, second_name.c_str(), 0) == 0)
        removed.second_name = second_name;
    }
    removing.push_back(removed);
  }
  bool deferred = transaction_goes_on();
  int status = store_delete(objects);
  if (deferred) {
    /* removed once the transaction that holds the deletion has committed */
    g_removed_files.insert(g_removed_files.end(), removing.begin(), removing.end());
    store_on_transaction_end(settle_after_transaction);
    return status;
  }
  /* The deletion committed on its own (or failed): a file already gone, or
  ** a volume directory gone with it, is removed. */
  for (const RemovedFile &removed : removing)
    if (!finish_removal(removed, status == 0) && status == 0) status = VM_file_not_deletable;
  return status;
}
