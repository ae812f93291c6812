/*
** Run defaults.
*/
#include "qor_upl_defaults.h"

int giProcessID = 0;
