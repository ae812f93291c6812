/*
** qor_data_upload: the entry of the upload program.
**
** Run control is built step by step; until its entry stands, the program
** does nothing and ends with success.
*/
#include "qor_data_upload.h"

#include "velmora/itk.h"

char gszLine[QOR_UPL_LINE_SIZE] = "";
int giLineCount = 0;
int giDataLineCount = 0;
char gszFieldSeparator[2] = "";
char gszValidationHeader[QOR_UPL_LINE_SIZE] = "";

int ITK_user_main(int argc, char **argv) {
  (void)argc;
  (void)argv;
  return 0;
}
