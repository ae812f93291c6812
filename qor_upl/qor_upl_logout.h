/*
** Login and logout.
**
** The program logs in once, after its arguments and start-up files are in
** place, and logs out once at the end of the run or on a fatal stop. Around
** the logout it writes a flag file beside the data file (the data file's
** path with ".LOGOUT" for its extension, holding the process id and the
** time the logout started), so that an outside watcher can see which
** process is logging out and since when; the file is removed once the
** logout has succeeded.
**
** Every floor stops the run through QOR_UPL_logout_and_exit, and the stop
** undoes a data line it came in (QOR_UPL_batch_stop_line), commits the
** batch, writes the line's last errors and closes the output
** files: the run-control files (batch, errors, output, result files,
** paths, options, defaults, mode, usage, module calls, data file) reach
** each other through the stop. That circle is the run's own and stays on
** the run-control floor.
*/
#ifndef QOR_UPL_LOGOUT_H
#define QOR_UPL_LOGOUT_H

/* The flag file's name: the data file's path with this for its extension. */
#define QOR_UPL_LOGOUT_FLAG_SUFFIX ".LOGOUT"
/* The message when the flag file cannot be written. */
#define QOR_UPL_MSG_CANNOT_WRITE_LOGOUT_FLAG \
  "\n** ERROR: Could not open LOGOUT flag file '%s' for writing! **\n\n"

/* The flag file's path while the file exists; null when it could not be
** created. */
extern char *gpszLogoutFlagFile;

/* Logs in: automatically, or with -u=, -p= and -g= under -noautologin.
** Returns only on success; a failed login ends the process with exit
** code 1. */
void login(void);
/* Logs out (unless BYPASS LOGOUT is on), with the flag file around the
** logout. */
void QOR_UPL_logout(void);
/* Ends a data line the stop came in as not stored, stores the lines before
** it, copies the lines not yet read into the repeat file after such a
** line, closes the run's output files, logs out, prints "and Exiting..."
** and ends the process with exit code 2 (1 when an output file lost
** writes): the end of every fatal stop after the login. */
[[noreturn]] void QOR_UPL_logout_and_exit(void);
/* Stops the run at the header for a column its mode never reads (the
** column's name and position, the mode): its values would be ignored on
** every line. pszWhy, when not null, says why, in brackets. */
[[noreturn]] void QOR_UPL_stop_at_unused_column(const char *pszColumn, int iPosition,
                                                const char *pszMode, const char *pszWhy);
/* The same stop for a file of the run that cannot be opened once the run
** is logged in (an include file): exit code 1. */
[[noreturn]] void QOR_UPL_logout_and_exit_unopened(void);
/* Writes the flag file and sets gpszLogoutFlagFile. */
void QOR_UPL_create_logout_file(void);

#endif
