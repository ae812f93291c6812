/*
** The values of the command line and the start-up files.
*/
#include "qor_upl_arg_values.h"

char *gpszUser = nullptr;
char *gpszPassword = nullptr;
char *gpszGroup = nullptr;
char *gpszInputFile = nullptr;
FILE *gfpInput = nullptr;
char *gpszOutputFile = nullptr;
char *gpszConfigFile = nullptr;
FILE *gfpConfig = nullptr;
char *gpszReportFile = nullptr;
FILE *gfpReport = nullptr;
int giReportMode = 0;
char *gpszNewItemIDsFile = nullptr;
char *gpszNoAutoLogin = nullptr;
