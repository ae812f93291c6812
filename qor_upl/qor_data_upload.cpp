/*
** qor_data_upload: the entry of the upload program.
**
** Run control is built step by step; until its entry stands, the program
** does nothing and ends with success.
*/
#include "velmora/itk.h"

int ITK_user_main(int argc, char **argv) {
  (void)argc;
  (void)argv;
  return 0;
}
