/*
** The state of a data line for the tests of code that handles one: its
** number, its cells, an empty output row without messages, and the error
** messages the line has recorded.
*/
#ifndef QOR_TEST_DATA_LINE_H
#define QOR_TEST_DATA_LINE_H

#include <cstdio>
#include <initializer_list>
#include <string>

#include "qor_data_upload.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_output.h"

namespace qor_test {

/* The next data line with the cells given from column 1 on, the others
** empty. */
inline void start_data_line(int line_number, std::initializer_list<const char *> cells = {}) {
  giLineCount = line_number;
  giLineRepeated = 0;
  *gpiLineErrorCount = 0;
  *gpiLineWarningCount = 0;
  QOR_UPL_clear_line();
  for (int i = 1; i < QOR_UPL_MAX_FIELDS; i++) gaszFields[i][0] = '\0';
  int column = 1;
  for (const char *cell : cells) std::snprintf(gaszFields[column++], QOR_UPL_LINE_SIZE, "%s", cell);
}

/* The error messages of the current output line, one a line. */
inline std::string line_error_messages() {
  std::string text;
  for (int i = 0; i < *gpiLineErrorCount; i++) text += std::string(gpaszErrorMessages[i]) + "\n";
  return text;
}

}  // namespace qor_test

#endif
