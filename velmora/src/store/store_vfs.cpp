/*
** The store's file layer: SQLite's own ("unix"), except for the
** write-ahead log, whose frames are gathered in memory and written to the
** file with a few calls when a commit ends.
**
** SQLite writes each frame of the log with two calls (its header, then the
** page), and a data line's commit writes some sixty frames: most of a
** commit's cost went to those calls. Gathering them keeps what a commit
** promises: the frames of a commit are in the file (the system's, as
** before) before the write of its last frame returns, so before SQLite
** marks the commit done in the shared log index, where other sessions and
** the recovery of a killed process look for it. A commit frame is told by
** its header (bytes 4 to 7, the size of the database after the commit, are
** not zero; see SQLite's file format): the gathered frames and that header
** are written at once, its page right after. Frames that are not followed by a
** commit in time (a large transaction spilling pages) are written once the
** gathered bytes reach STORE_WAL_GATHER_MAX, and whenever the log file is
** read, synced, sized or truncated, so that no other call ever sees the
** file without them. Frames of a transaction that rolls back are never
** written: SQLite has given up its write lock on the log by then, and
** another session may already have written its own frames at their place
** (store_vfs_drop_gathered, from the connection's rollback hook, and the
** closing of the log, which rolls back an open transaction first).
*/
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "store/store_internal.h"

/* Bytes written with one call at most: SQLite's own layer writes less
** than 128 KB per call. */
#define STORE_WAL_WRITE_MAX (64 * 1024)
/* Bytes of log frames gathered at most before they are written. */
#define STORE_WAL_GATHER_MAX (4 * STORE_WAL_WRITE_MAX)
/* Size of a log frame header (SQLite's file format). */
#define STORE_WAL_FRAME_HEADER 24

/* A log file of the store: the file SQLite's own layer opened, placed right
** after this record, and the bytes gathered for it. */
struct GatheredLog {
  sqlite3_file base;     /* methods: kLogMethods */
  sqlite3_file *real;    /* the file of SQLite's own layer */
  std::string *gathered; /* bytes to write at offset gathered_at */
  sqlite3_int64 gathered_at;
  bool commit_page_next; /* the header of a commit frame came last */
};

/* The open log files of this process (the store has one connection). */
static std::vector<GatheredLog *> &open_logs() {
  static std::vector<GatheredLog *> logs;
  return logs;
}

static sqlite3_vfs *real_vfs() { return static_cast<sqlite3_vfs *>(store_vfs()->pAppData); }

static GatheredLog *log_of(sqlite3_file *file) { return reinterpret_cast<GatheredLog *>(file); }

/* Writes what was gathered, STORE_WAL_WRITE_MAX bytes a call; the bytes
** are dropped either way, as a failed write of SQLite's own layer would
** leave them. */
static int write_gathered(GatheredLog *log) {
  const std::string &gathered = *log->gathered;
  int rc = SQLITE_OK;
  for (size_t at = 0; rc == SQLITE_OK && at < gathered.size(); at += STORE_WAL_WRITE_MAX) {
    size_t n = std::min(gathered.size() - at, (size_t)STORE_WAL_WRITE_MAX);
    rc = log->real->pMethods->xWrite(log->real, gathered.data() + at, (int)n, log->gathered_at + (sqlite3_int64)at);
  }
  log->gathered->clear();
  return rc;
}

void store_vfs_drop_gathered() {
  for (GatheredLog *log : open_logs()) {
    log->gathered->clear();
    log->commit_page_next = false;
  }
}

/* What is still gathered when the log closes belongs to a transaction
** that was never committed: it is dropped. */
static int log_close(sqlite3_file *file) {
  GatheredLog *log = log_of(file);
  std::vector<GatheredLog *> &logs = open_logs();
  logs.erase(std::remove(logs.begin(), logs.end(), log), logs.end());
  int closed = log->real->pMethods != nullptr ? log->real->pMethods->xClose(log->real) : SQLITE_OK;
  delete log->gathered;
  log->gathered = nullptr;
  return closed;
}

static int log_read(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset) {
  GatheredLog *log = log_of(file);
  if (int rc = write_gathered(log)) return rc;
  return log->real->pMethods->xRead(log->real, buffer, amount, offset);
}

/* Gathers a write that continues the gathered bytes; any other write first
** writes them. The page that follows a commit frame's header ends the
** commit: everything is written before the call returns. */
static int log_write(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset) {
  GatheredLog *log = log_of(file);
  std::string &gathered = *log->gathered;
  if (!gathered.empty() && offset != log->gathered_at + (sqlite3_int64)gathered.size())
    if (int rc = write_gathered(log)) return rc;
  if (gathered.empty()) log->gathered_at = offset;
  gathered.append(static_cast<const char *>(data), (size_t)amount);
  if (log->commit_page_next) {
    log->commit_page_next = false;
    return write_gathered(log);
  }
  if (amount == STORE_WAL_FRAME_HEADER) {
    const unsigned char *header = static_cast<const unsigned char *>(data);
    if ((header[4] | header[5] | header[6] | header[7]) != 0) {
      /* Written at once: when SQLite rewrites the headers of frames of the
      ** commit it is ending, no page follows the last one. */
      log->commit_page_next = true;
      return write_gathered(log);
    }
  }
  return gathered.size() >= STORE_WAL_GATHER_MAX ? write_gathered(log) : SQLITE_OK;
}

static int log_truncate(sqlite3_file *file, sqlite3_int64 size) {
  GatheredLog *log = log_of(file);
  if (int rc = write_gathered(log)) return rc;
  return log->real->pMethods->xTruncate(log->real, size);
}

static int log_sync(sqlite3_file *file, int flags) {
  GatheredLog *log = log_of(file);
  if (int rc = write_gathered(log)) return rc;
  return log->real->pMethods->xSync(log->real, flags);
}

static int log_file_size(sqlite3_file *file, sqlite3_int64 *size) {
  GatheredLog *log = log_of(file);
  if (int rc = write_gathered(log)) return rc;
  return log->real->pMethods->xFileSize(log->real, size);
}

static int log_lock(sqlite3_file *file, int lock) {
  return log_of(file)->real->pMethods->xLock(log_of(file)->real, lock);
}

static int log_unlock(sqlite3_file *file, int lock) {
  return log_of(file)->real->pMethods->xUnlock(log_of(file)->real, lock);
}

static int log_check_reserved_lock(sqlite3_file *file, int *reserved) {
  return log_of(file)->real->pMethods->xCheckReservedLock(log_of(file)->real, reserved);
}

static int log_file_control(sqlite3_file *file, int op, void *arg) {
  GatheredLog *log = log_of(file);
  if (int rc = write_gathered(log)) return rc;
  return log->real->pMethods->xFileControl(log->real, op, arg);
}

static int log_sector_size(sqlite3_file *file) { return log_of(file)->real->pMethods->xSectorSize(log_of(file)->real); }

static int log_device_characteristics(sqlite3_file *file) {
  return log_of(file)->real->pMethods->xDeviceCharacteristics(log_of(file)->real);
}

/* A log file is never memory-mapped nor shared memory; what SQLite would
** ask of it goes to its own layer all the same. */
static int log_shm_map(sqlite3_file *file, int page, int page_size, int extend, void volatile **mapped) {
  return log_of(file)->real->pMethods->xShmMap(log_of(file)->real, page, page_size, extend, mapped);
}

static int log_shm_lock(sqlite3_file *file, int offset, int n, int flags) {
  return log_of(file)->real->pMethods->xShmLock(log_of(file)->real, offset, n, flags);
}

static void log_shm_barrier(sqlite3_file *file) { log_of(file)->real->pMethods->xShmBarrier(log_of(file)->real); }

static int log_shm_unmap(sqlite3_file *file, int delete_flag) {
  return log_of(file)->real->pMethods->xShmUnmap(log_of(file)->real, delete_flag);
}

static int log_fetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **page) {
  GatheredLog *log = log_of(file);
  if (int rc = write_gathered(log)) return rc;
  return log->real->pMethods->xFetch(log->real, offset, amount, page);
}

static int log_unfetch(sqlite3_file *file, sqlite3_int64 offset, void *page) {
  return log_of(file)->real->pMethods->xUnfetch(log_of(file)->real, offset, page);
}

static const sqlite3_io_methods kLogMethods = {3,
                                               log_close,
                                               log_read,
                                               log_write,
                                               log_truncate,
                                               log_sync,
                                               log_file_size,
                                               log_lock,
                                               log_unlock,
                                               log_check_reserved_lock,
                                               log_file_control,
                                               log_sector_size,
                                               log_device_characteristics,
                                               log_shm_map,
                                               log_shm_lock,
                                               log_shm_barrier,
                                               log_shm_unmap,
                                               log_fetch,
                                               log_unfetch};

/* Opens every file through SQLite's own layer; a log file is wrapped. */
static int store_vfs_open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *out_flags) {
  sqlite3_vfs *real = real_vfs();
  if ((flags & SQLITE_OPEN_WAL) == 0) return real->xOpen(real, name, file, flags, out_flags);
  GatheredLog *log = log_of(file);
  std::memset(log, 0, sizeof *log);
  log->real = reinterpret_cast<sqlite3_file *>(log + 1);
  int rc = real->xOpen(real, name, log->real, flags, out_flags);
  if (rc != SQLITE_OK) {
    log->base.pMethods = nullptr; /* SQLite closes nothing */
    return rc;
  }
  log->gathered = new std::string();
  log->base.pMethods = &kLogMethods;
  open_logs().push_back(log);
  return SQLITE_OK;
}

static int store_vfs_delete(sqlite3_vfs *, const char *name, int sync_dir) {
  return real_vfs()->xDelete(real_vfs(), name, sync_dir);
}

static int store_vfs_access(sqlite3_vfs *, const char *name, int flags, int *result) {
  return real_vfs()->xAccess(real_vfs(), name, flags, result);
}

static int store_vfs_full_pathname(sqlite3_vfs *, const char *name, int size, char *out) {
  return real_vfs()->xFullPathname(real_vfs(), name, size, out);
}

static void *store_vfs_dl_open(sqlite3_vfs *, const char *name) { return real_vfs()->xDlOpen(real_vfs(), name); }

static void store_vfs_dl_error(sqlite3_vfs *, int size, char *out) { real_vfs()->xDlError(real_vfs(), size, out); }

static void (*store_vfs_dl_sym(sqlite3_vfs *, void *handle, const char *symbol))(void) {
  return real_vfs()->xDlSym(real_vfs(), handle, symbol);
}

static void store_vfs_dl_close(sqlite3_vfs *, void *handle) { real_vfs()->xDlClose(real_vfs(), handle); }

static int store_vfs_randomness(sqlite3_vfs *, int size, char *out) {
  return real_vfs()->xRandomness(real_vfs(), size, out);
}

static int store_vfs_sleep(sqlite3_vfs *, int microseconds) { return real_vfs()->xSleep(real_vfs(), microseconds); }

static int store_vfs_current_time(sqlite3_vfs *, double *now) { return real_vfs()->xCurrentTime(real_vfs(), now); }

static int store_vfs_last_error(sqlite3_vfs *, int size, char *out) {
  return real_vfs()->xGetLastError(real_vfs(), size, out);
}

static int store_vfs_current_time_int64(sqlite3_vfs *, sqlite3_int64 *now) {
  return real_vfs()->xCurrentTimeInt64(real_vfs(), now);
}

sqlite3_vfs *store_vfs() {
  static sqlite3_vfs vfs;
  static bool made = false;
  if (!made) {
    sqlite3_vfs *real = sqlite3_vfs_find(nullptr);
    if (real == nullptr || real->iVersion < 2) return nullptr;
    made = true;
    vfs.iVersion = 2;
    vfs.szOsFile = real->szOsFile + (int)sizeof(GatheredLog);
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "velmora-store";
    vfs.pAppData = real;
    vfs.xOpen = store_vfs_open;
    vfs.xDelete = store_vfs_delete;
    vfs.xAccess = store_vfs_access;
    vfs.xFullPathname = store_vfs_full_pathname;
    vfs.xDlOpen = store_vfs_dl_open;
    vfs.xDlError = store_vfs_dl_error;
    vfs.xDlSym = store_vfs_dl_sym;
    vfs.xDlClose = store_vfs_dl_close;
    vfs.xRandomness = store_vfs_randomness;
    vfs.xSleep = store_vfs_sleep;
    vfs.xCurrentTime = store_vfs_current_time;
    vfs.xGetLastError = store_vfs_last_error;
    vfs.xCurrentTimeInt64 = store_vfs_current_time_int64;
    if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK) {
      made = false;
      return nullptr;
    }
  }
  return &vfs;
}
