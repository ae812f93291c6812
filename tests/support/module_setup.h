/*
** The registry's start and the option lines of the module tests: a run's
** modules as at start-up, and one option line offered to them.
*/
#ifndef QOR_TEST_MODULE_SETUP_H
#define QOR_TEST_MODULE_SETUP_H

#include <gtest/gtest.h>

#include <string>

#include "output_log.h"
#include "qor_register_modules.h"

namespace qor_test {

/* The registry and every module's start values, as at start-up. */
inline void start_modules() {
  QOR_UPL_register_functions();
  QOR_UPL_modules_init();
}

/* Offers one option line to the modules; gives whether one took it and
** (when asked) what was printed. */
inline int offer_option(const char *name, const char *value, std::string *printed = nullptr,
                        const char *tag = "CFG") {
  int used = 0;
  testing::internal::CaptureStdout();
  QOR_UPL_modules_read_cfg(name, value, tag, &used);
  std::string out = testing::internal::GetCapturedStdout();
  if (printed != nullptr) *printed = out;
  return used;
}

/* A text setting as text; "(null)" for none. */
inline std::string text_or_null(const char *value) { return value != nullptr ? value : "(null)"; }

/* A module's settings block goes to the output log only, exactly as
** expected. */
inline void expect_settings_block(int (*record)(void), const std::string &block) {
  OutputLog log;
  testing::internal::CaptureStdout();
  record();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(log.close(), block);
}

}  // namespace qor_test

#endif
