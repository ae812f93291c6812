/*
** A test that begins as a run of the program begins: every run setting,
** counter and flag at its start value (qor_data_upload_init), whatever a
** test before it in the same process left.
*/
#ifndef QOR_RUN_START_H
#define QOR_RUN_START_H

#include <gtest/gtest.h>

#include "qor_upl_defaults.h"

namespace qor_test {

class RunStart : public ::testing::Test {
 protected:
  void SetUp() override { qor_data_upload_init(); }
};

}  // namespace qor_test

#endif
