/*
** Paths of the run's files: names derived from another file's name, and the
** opening of output files.
**
** A derived name (output log, repeat file, new-item-ids log, result files,
** logout flag file) replaces the extension of the last path component only:
** a "." in a folder name is not an extension. No output file may be the data
** file or the configuration file: opening one for writing would empty it.
*/
#ifndef QOR_UPL_PATHS_H
#define QOR_UPL_PATHS_H

#include <cstddef>
#include <cstdio>

/* Size of the path buffers of the run's files. */
#define QOR_UPL_PATH_SIZE 256

/* Writes the path without the extension of its last component, followed by
** the suffix, into out. 0 when it fits, -1 when it does not (out is then
** empty). */
int QOR_UPL_derive_path(const char *pszPath, const char *pszSuffix, char *pszOut, size_t iOutSize);

/* True when both paths name one existing file (same device and inode),
** whatever their spelling. */
bool QOR_UPL_is_same_file(const char *pszPath, const char *pszOther);

/* True when the path names the same existing file as the data file or the
** configuration file of the run. */
bool QOR_UPL_is_input_file(const char *pszPath);

/* Opens an output file for writing (an existing file is emptied), without
** buffering, so every write reaches the file at once. Null when it cannot
** be opened, and for the data or configuration file, which is never
** opened for writing. */
FILE *QOR_UPL_open_output_file(const char *pszPath);

#endif
