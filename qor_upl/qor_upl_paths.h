/*
** Paths of the run's files: names derived from another file's name, and the
** opening of output files.
**
** A derived name (output log, repeat file, new-item-ids log, result files,
** logout flag file) replaces the extension of the last path component only:
** a "." in a folder name is not an extension. No output file may be a file
** the run reads or another of its outputs: the list of the run's files
** below is checked once, before anything is written.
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

/* True when both paths name one file, whatever their spelling: the same
** device and inode when both exist, else the same name in the same folder
** (so two files the run has yet to create are told apart before either
** exists). */
bool QOR_UPL_is_same_file(const char *pszPath, const char *pszOther);

/* True when the path names the data file, the configuration file or another
** file the run only reads (the object store and its companions). */
bool QOR_UPL_is_input_file(const char *pszPath);

/* ---- The files of the run ----
** Every file the run reads or writes by name is added here once its name
** is known, the files read first and then the files written, in the order
** in which the run opens them. No written file may be a file added before
** it: writing would destroy a file the run reads, or mix two outputs. */

/* The kind of a file the run only reads; any other kind, chosen by the
** caller, is a file the run writes. */
#define QOR_UPL_READ_ONLY 0

/* Adds a file of the run with its kind. An empty or null path is no file. */
void QOR_UPL_add_run_file(const char *pszPath, int iKind);
/* The first written file that is the same file as one added before it:
** its kind, and its path in *ppszPath; QOR_UPL_READ_ONLY when the files
** are all distinct. */
int QOR_UPL_find_run_file_clash(const char **ppszPath);
/* True when the path names a file the run writes. */
bool QOR_UPL_is_written_run_file(const char *pszPath);
/* Forgets every file added; for a new run in the same process. */
void QOR_UPL_clear_run_files(void);

/* Opens a file of the run for reading. Only a regular file is read: a
** folder, a FIFO or a device is refused (null) like a file that cannot be
** opened, and opening never waits for a writer. */
FILE *QOR_UPL_open_input_file(const char *pszPath);

/* True when an output file could be opened at this path, checked without
** opening, creating or emptying anything: an existing regular file or
** character device the run may write, or a name not yet taken in a folder
** where the run may create it. So every output of a run is checked before
** the first is opened, and a run refused for one harms none. */
bool QOR_UPL_output_can_be_opened(const char *pszPath);

/* Opens an output file for writing (an existing file is emptied), without
** buffering, so every write reaches the file at once. Null when it cannot
** be opened, and for the data or configuration file, which is never
** opened for writing. Only a regular file or a character device (such as
** /dev/null) is written: a folder, a FIFO or a socket is refused, and
** opening never waits for a reader. */
FILE *QOR_UPL_open_output_file(const char *pszPath);

/* 1 once an output file of the run could not be written: the run then
** ends with exit code 1, whatever else happened. */
extern int giWriteFailed;

/* Closes an output file of the run (null is nothing to close) and sets it
** to null. A write into it that failed at any time, or a failure of the
** final flush and close, is reported on standard error with the file's
** name and sets giWriteFailed. Gives 0 when everything reached the file. */
int QOR_UPL_close_output_file(FILE **pfp, const char *pszPath);

/* True when the open stream is a regular file: only such a file is ever
** removed by the run. */
bool QOR_UPL_is_regular_stream(FILE *fp);

#endif
