/*
** The run's output log in a temporary folder, open for a test's writes;
** close() gives what it holds. For the tests of code that writes messages
** and rows to the log.
*/
#ifndef QOR_TEST_OUTPUT_LOG_H
#define QOR_TEST_OUTPUT_LOG_H

#include <cstdio>
#include <string>

#include "qor_upl_messages.h"
#include "test_support.h"

namespace qor_test {

struct OutputLog {
  TempDir dir;
  std::string path = dir.file("run.log");
  FILE *fp = nullptr;
  OutputLog() {
    fp = std::fopen(path.c_str(), "w");
    gfpLog = fp;
    giLogOpen = 1;
  }
  ~OutputLog() { close(); }
  OutputLog(const OutputLog &) = delete;
  OutputLog &operator=(const OutputLog &) = delete;
  /* Closes the log and gives what it holds. */
  std::string close() {
    if (fp != nullptr) {
      if (gfpLog == fp) {
        gfpLog = nullptr;
        giLogOpen = 0;
      }
      std::fclose(fp);
      fp = nullptr;
    }
    return read_file(path);
  }
};

}  // namespace qor_test

#endif
