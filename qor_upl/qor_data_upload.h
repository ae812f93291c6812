/*
** qor_data_upload: the entry of the upload program, the main loop and the
** dispatch of each line. It stands above every mode: it hands each data
** line to the current module's create callback or to the built-in modes'
** line drivers. The state of the data file that the whole run shares
** (gszLine, giLineCount, ...) is in qor_upl_data_file.h, below every mode.
*/
#ifndef QOR_DATA_UPLOAD_H
#define QOR_DATA_UPLOAD_H

#include "qor_upl_data_file.h"

/* The main loop over the data file: the configuration file, every line up
** to the end or END-OF-FILE, the timing lines, the repeat file and the
** summary. Stops of the run end the process from within. */
void qor_data_upload(void);
/* Sorts the line in gszLine (trimmed in place) into a comment, an option
** line, the header or a data line, and handles it. */
void evaluate_line(void);
/* Splits the data line in gszLine into gaszFields and hands it to the mode. */
void process_line(void);
#endif
