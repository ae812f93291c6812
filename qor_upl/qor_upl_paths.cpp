/*
** Paths of the run's files: derived names and output files.
*/
#include "qor_upl_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_batch.h"
#include "qor_upl_arg_values.h"

/* The extension is everything from the last "." of the last component; a
** component that starts with its only "." (".profile") has none. */
int QOR_UPL_derive_path(const char *pszPath, const char *pszSuffix, char *pszOut, size_t iOutSize) {
  if (iOutSize == 0) return -1;
  pszOut[0] = '\0';
  if (pszPath == nullptr) pszPath = "";
  if (pszSuffix == nullptr) pszSuffix = "";
  const char *pszName = qor_path_file_name(pszPath);
  const char *pszDot = std::strrchr(pszName, '.');
  size_t iKeep =
      (pszDot != nullptr && pszDot != pszName) ? (size_t)(pszDot - pszPath) : std::strlen(pszPath);
  size_t iSuffix = std::strlen(pszSuffix);
  if (iKeep + iSuffix + 1 > iOutSize) return -1;
  std::memcpy(pszOut, pszPath, iKeep);
  std::memcpy(pszOut + iKeep, pszSuffix, iSuffix + 1);
  return 0;
}

/* The folder part of a path ("." for none) and its last component. */
static std::string folder_of(const char *pszPath) {
  const char *pszName = qor_path_file_name(pszPath);
  if (pszName == pszPath) return ".";
  if (pszName == pszPath + 1) return std::string(pszPath, 1); /* the root folder */
  return std::string(pszPath, (size_t)(pszName - pszPath - 1));
}

bool QOR_UPL_is_same_file(const char *pszPath, const char *pszOther) {
  if (pszPath == nullptr || pszOther == nullptr || *pszPath == '\0' || *pszOther == '\0') {
    return false;
  }
  struct stat stPath, stOther;
  bool bPathExists = stat(pszPath, &stPath) == 0;
  bool bOtherExists = stat(pszOther, &stOther) == 0;
  if (bPathExists && bOtherExists) {
    return stPath.st_dev == stOther.st_dev && stPath.st_ino == stOther.st_ino;
  }
  if (bPathExists || bOtherExists) return false;
  /* Neither exists yet: the same name in the same folder. */
  if (std::strcmp(qor_path_file_name(pszPath), qor_path_file_name(pszOther)) != 0) return false;
  std::string sFolder = folder_of(pszPath), sOtherFolder = folder_of(pszOther);
  struct stat stFolder, stOtherFolder;
  if (stat(sFolder.c_str(), &stFolder) == 0 && stat(sOtherFolder.c_str(), &stOtherFolder) == 0) {
    return stFolder.st_dev == stOtherFolder.st_dev && stFolder.st_ino == stOtherFolder.st_ino;
  }
  return sFolder == sOtherFolder;
}

/* The run's files, in the order they were added. */
typedef struct run_file_s {
  std::string sPath;
  int iKind; /* QOR_UPL_READ_ONLY, or the kind of a file written */
} run_file_t;
static std::vector<run_file_t> svRunFiles;

void QOR_UPL_add_run_file(const char *pszPath, int iKind) {
  if (pszPath == nullptr || *pszPath == '\0') return;
  svRunFiles.push_back({pszPath, iKind});
}

int QOR_UPL_find_run_file_clash(const char **ppszPath) {
  for (size_t i = 0; i < svRunFiles.size(); i++) {
    if (svRunFiles[i].iKind == QOR_UPL_READ_ONLY) continue;
    for (size_t j = 0; j < i; j++) {
      if (!QOR_UPL_is_same_file(svRunFiles[i].sPath.c_str(), svRunFiles[j].sPath.c_str())) continue;
      QOR_TRACE("File [%s] is also [%s] of the run!\n", svRunFiles[i].sPath.c_str(),
                svRunFiles[j].sPath.c_str());
      *ppszPath = svRunFiles[i].sPath.c_str();
      return svRunFiles[i].iKind;
    }
  }
  return QOR_UPL_READ_ONLY;
}

bool QOR_UPL_is_written_run_file(const char *pszPath) {
  for (const run_file_t &rfFile : svRunFiles) {
    if (rfFile.iKind != QOR_UPL_READ_ONLY && QOR_UPL_is_same_file(pszPath, rfFile.sPath.c_str())) {
      return true;
    }
  }
  return false;
}

void QOR_UPL_clear_run_files(void) { svRunFiles.clear(); }

bool QOR_UPL_is_input_file(const char *pszPath) {
  if (QOR_UPL_is_same_file(pszPath, gpszInputFile) ||
      QOR_UPL_is_same_file(pszPath, gpszConfigFile)) {
    return true;
  }
  for (const run_file_t &rfFile : svRunFiles) {
    if (rfFile.iKind == QOR_UPL_READ_ONLY && QOR_UPL_is_same_file(pszPath, rfFile.sPath.c_str())) {
      return true;
    }
  }
  return false;
}

/* Opens the path without waiting (a FIFO without a peer would block the
** run for ever), keeps the descriptor only when its kind is allowed, and
** then makes it an ordinary blocking stream. */
static FILE *open_stream(const char *pszPath, int iFlags, bool bWrite) {
  int fd = open(pszPath, iFlags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat stFile;
  bool bAllowed =
      fstat(fd, &stFile) == 0 && (S_ISREG(stFile.st_mode) || (bWrite && S_ISCHR(stFile.st_mode)));
  if (bAllowed && bWrite && S_ISREG(stFile.st_mode)) bAllowed = ftruncate(fd, 0) == 0;
  if (bAllowed) bAllowed = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
  FILE *fp = bAllowed ? fdopen(fd, bWrite ? "w" : "r") : nullptr;
  if (fp == nullptr) close(fd);
  return fp;
}

FILE *QOR_UPL_open_input_file(const char *pszPath) {
  if (pszPath == nullptr || *pszPath == '\0') return nullptr;
  return open_stream(pszPath, O_RDONLY, false);
}

bool QOR_UPL_output_can_be_opened(const char *pszPath) {
  if (pszPath == nullptr || *pszPath == '\0' || QOR_UPL_is_input_file(pszPath)) return false;
  struct stat stFile;
  if (stat(pszPath, &stFile) == 0) {
    return (S_ISREG(stFile.st_mode) || S_ISCHR(stFile.st_mode)) && access(pszPath, W_OK) == 0;
  }
  if (errno != ENOENT) return false;
  std::string sFolder = folder_of(pszPath);
  return stat(sFolder.c_str(), &stFile) == 0 && S_ISDIR(stFile.st_mode) &&
         access(sFolder.c_str(), W_OK | X_OK) == 0;
}

FILE *QOR_UPL_open_output_file(const char *pszPath) {
  QOR_TRACE_ENTER("QOR_UPL_open_output_file");
  if (pszPath == nullptr || *pszPath == '\0') {
    QOR_TRACE_LEAVE("QOR_UPL_open_output_file(No path)");
    return nullptr;
  }
  if (QOR_UPL_is_input_file(pszPath)) {
    QOR_TRACE("Output file [%s] is an input file of the run!\n", pszPath);
    QOR_TRACE_LEAVE("QOR_UPL_open_output_file(Input file)");
    return nullptr;
  }
  FILE *fp = open_stream(pszPath, O_WRONLY | O_CREAT, true);
  if (fp != nullptr) std::setvbuf(fp, nullptr, _IONBF, 0);
  QOR_TRACE_LEAVE();
  return QOR_UPL_hold_output(fp);
}

int giWriteFailed = 0;

/* The output files are written without checking each write: a stream keeps
** its error once a write failed, and the close adds the final flush. */
int QOR_UPL_close_output_file(FILE **pfp, const char *pszPath) {
  if (pfp == nullptr || *pfp == nullptr) return 0;
  bool bFailed = std::ferror(*pfp) != 0;
  if (std::fclose(*pfp) != 0) bFailed = true;
  *pfp = nullptr;
  if (!bFailed) return 0;
  giWriteFailed = 1;
  std::fprintf(stderr, "\n** ERROR: Could not write to file %s - its content is incomplete **\n\n",
               pszPath != nullptr ? pszPath : "");
  return -1;
}

bool QOR_UPL_is_regular_stream(FILE *fp) {
  struct stat stFile;
  fp = QOR_UPL_real_output(fp);
  return fp != nullptr && fstat(fileno(fp), &stFile) == 0 && S_ISREG(stFile.st_mode);
}
