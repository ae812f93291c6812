/*
** The values of the command line and the start-up files: what check_args
** (qor_upl_args.cpp) reads and opens before the login, and the only writer
** of these values; the rest of the program reads them.
*/
#ifndef QOR_UPL_ARG_VALUES_H
#define QOR_UPL_ARG_VALUES_H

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

#endif
