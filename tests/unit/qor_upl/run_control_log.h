/*
** An output log of run control in a temporary folder, open for a test's
** writes; close() gives what it holds.
*/
#ifndef QOR_RUN_CONTROL_LOG_H
#define QOR_RUN_CONTROL_LOG_H

#include <cstdio>
#include <string>

#include "qor_upl_messages.h"
#include "test_support.h"

struct Log {
  qor_test::TempDir dir;
  std::string path = dir.file("run.log");
  Log() {
    gfpLog = std::fopen(path.c_str(), "w");
    giLogOpen = 1;
  }
  /* Closes the log and gives what it holds. */
  std::string close() {
    std::fclose(gfpLog);
    gfpLog = nullptr;
    giLogOpen = 0;
    return qor_test::read_file(path);
  }
};

#endif
