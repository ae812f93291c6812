/*
** The reader of the header line (qor_upl_header_reader.cpp): called by the
** main loop when it meets the "!" line. It fills the field model of
** qor_upl_header.h.
*/
#ifndef QOR_UPL_HEADER_READER_H
#define QOR_UPL_HEADER_READER_H

#include "qor_upl_header.h"

/* Parses the header line in gszLine and gives the number of header errors
** (0 for a good header, and for a second header line, which only draws a
** warning in the output log). */
int process_header(void);

#endif
