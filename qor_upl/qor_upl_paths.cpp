/*
** Paths of the run's files: derived names and output files.
*/
#include "qor_upl_paths.h"

#include <sys/stat.h>

#include <cstring>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_args.h"

/* The extension is everything from the last "." of the last component; a
** component that starts with its only "." (".profile") has none. */
int QOR_UPL_derive_path(const char *pszPath, const char *pszSuffix, char *pszOut,
                        size_t iOutSize) {
  if (iOutSize == 0) return -1;
  pszOut[0] = '\0';
  if (pszPath == nullptr) pszPath = "";
  if (pszSuffix == nullptr) pszSuffix = "";
  const char *pszName = qor_path_file_name(pszPath);
  const char *pszDot = std::strrchr(pszName, '.');
  size_t iKeep = (pszDot != nullptr && pszDot != pszName) ? (size_t)(pszDot - pszPath)
                                                            : std::strlen(pszPath);
  size_t iSuffix = std::strlen(pszSuffix);
  if (iKeep + iSuffix + 1 > iOutSize) return -1;
  std::memcpy(pszOut, pszPath, iKeep);
  std::memcpy(pszOut + iKeep, pszSuffix, iSuffix + 1);
  return 0;
}

bool QOR_UPL_is_same_file(const char *pszPath, const char *pszOther) {
  if (pszPath == nullptr || pszOther == nullptr) return false;
  struct stat stPath, stOther;
  if (stat(pszPath, &stPath) != 0 || stat(pszOther, &stOther) != 0) return false;
  return stPath.st_dev == stOther.st_dev && stPath.st_ino == stOther.st_ino;
}

bool QOR_UPL_is_input_file(const char *pszPath) {
  return QOR_UPL_is_same_file(pszPath, gpszInputFile) || QOR_UPL_is_same_file(pszPath, gpszConfigFile);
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
  FILE *fp = std::fopen(pszPath, "w");
  if (fp != nullptr) std::setvbuf(fp, nullptr, _IONBF, 0);
  QOR_TRACE_LEAVE();
  return fp;
}
