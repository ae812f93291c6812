/*
** The command line and the start-up files.
**
** check_args reads the arguments before the login and opens the data file,
** the output log, the configuration file, the repeat file and the report
** file; the late arguments are read when the data file's header line is met
** (QOR_UPL_check_optional_args). Every argument is fetched with
** ITK_ask_cli_argument. The password of -p= is kept for the login and is
** never echoed, traced or written anywhere.
*/
#ifndef QOR_UPL_ARGS_H
#define QOR_UPL_ARGS_H

#include <cstdio>

extern char *gpszUser;           /* -u=; may stay null */
extern char *gpszPassword;       /* -p=; used by the login only */
extern char *gpszGroup;          /* -g=; an empty text when absent */
extern char *gpszInputFile;      /* -i=, the data file */
extern FILE *gfpInput;           /* the data file, open for reading */
extern char *gpszOutputFile;     /* the output log's path */
extern char *gpszConfigFile;     /* -cfg=; null when none was given */
extern FILE *gfpConfig;          /* the configuration file, read by the main loop */
extern char *gpszReportFile;     /* -report_file= */
extern FILE *gfpReport;          /* the report file (nothing is written into it) */
extern int giReportMode;         /* 1 with -report_file= */
extern char *gpszNewItemIDsFile; /* path of the new-item-ids log */
extern char *gpszNoAutoLogin;    /* -noautologin: non-null logs in with -u=, -p=, -g= */

/* Reads the arguments and opens the start-up files; returns with all of
** them open or ends the process (exit code 1 for a file that cannot be
** opened, 2 without -i=, 0 after -h). */
void check_args(void);
/* The late arguments at the header line (-t=, -d=, -df=, -folder=,
** -update_latest, -nt=), the BOM arguments in the BOM-like modes and the
** current module's own arguments. */
void QOR_UPL_check_optional_args(void);
/* With -report_file=, switches every create and update setting off. */
void QOR_UPL_report_mode_setup(void);

#endif
