/* The summary report at the end of a run. */
#include "qor_upl_summary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"
#include "test_support.h"

using qor_test::read_file;
using qor_test::TempDir;

namespace {
std::string cell(const char *text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%-16s", text);
  return buffer;
}
/* The three row forms of the report. */
std::string counts(const char *label, const char *action, int successful, int failed) {
  return cell(label) + " " + cell(action) + " - Successfully: [" + std::to_string(successful) +
         "], \tFailed: [" + std::to_string(failed) + "]\n";
}
std::string with_errors(const char *label, const char *action, int successful, int failed,
                        int errors) {
  return cell(label) + " " + cell(action) + " - Successfully: [" + std::to_string(successful) +
         "], \tFailed: [" + std::to_string(failed) + "], Errors: [" + std::to_string(errors) +
         "]\n";
}
std::string single(const char *label, const char *action, int count) {
  return cell(label) + " " + cell(action) + " -                    \tFailed: [" +
         std::to_string(count) + "]\n";
}
const std::string kHeading = "\nSummary Report\n==============\n\n";

/* The report of a run in the mode, with the four item switches. */
std::string summary(int mode, int create_items, int create_revs, int update_items,
                    int update_revs) {
  geMode = mode;
  giCreateItems = create_items;
  giCreateRevs = create_revs;
  giUpdateItems = update_items;
  giUpdateRevs = update_revs;
  testing::internal::CaptureStdout();
  QOR_UPL_modules_print_summary();
  return testing::internal::GetCapturedStdout();
}
}  // namespace

/* An items run without data lines shows its create rows with zeros, and
** nothing else. */
TEST(Summary, ItemsModeWithoutDataLines) {
  qor_data_upload_init();
  EXPECT_EQ(summary(0, 1, 1, 0, 0), kHeading + with_errors("Items", "CREATED", 0, 0, 0) +
                                        with_errors("Revs", "CREATED", 0, 0, 0));
  EXPECT_EQ(summary(0, 0, 0, 1, 1),
            kHeading + counts("Items", "UPDATED", 0, 0) + counts("Revs", "UPDATED", 0, 0));
  /* outside the items mode the switches print nothing */
  EXPECT_EQ(summary(1, 1, 1, 1, 1), kHeading);
}

/* The counters of an items run: every row whose counters are not all 0, in
** the table's order, and the lines copied into the repeat file; the output
** log receives the same report. */
TEST(Summary, ItemsRunCounters) {
  qor_data_upload_init();
  TempDir dir;
  std::string log_path = dir.file("parts.log");
  gfpLog = std::fopen(log_path.c_str(), "w");
  ASSERT_NE(gfpLog, nullptr);
  giLogOpen = 1;
  std::string repeat_path = dir.file("parts.rep");
  gpszRepeatFile = repeat_path.data();
  giRepeatLineCount = 4; /* the header and three data lines */

  giItemsCreated = 5;
  giItemsCreatedFailed = 1;
  giItemsCreatedErrors = 2;
  giItemsNotFound = 2;
  giRevsCreated = 5;
  giRevsUpdatedFailed = 3;
  giRevAttachUpdated = 4;
  giFoldersInserted = 1; /* a folder placement of the items mode */

  std::string expected = "\nSummary Report\n==============\n\n[3] lines written to repeat file [" +
                         repeat_path + "]\n\n" + with_errors("Items", "CREATED", 5, 1, 2) +
                         single("Items", "NOT FOUND", 2) + with_errors("Revs", "CREATED", 5, 0, 0) +
                         counts("Revs", "UPDATED", 0, 3) + counts("Rev Attach's", "UPDATED", 4, 0) +
                         counts("Folders", "INSERTED", 1, 0);
  EXPECT_EQ(summary(0, 1, 1, 0, 0), expected);
  std::fclose(gfpLog);
  giLogOpen = 0;
  EXPECT_EQ(read_file(log_path), expected);
}

/* Rows print on their own counters: a fixed 0 and, for some rows, the
** error count do not make a row print; failures alone do. */
TEST(Summary, WhenARowIsPrinted) {
  qor_data_upload_init();
  giOccsCreatedErrors = 3;     /* errors alone: not printed */
  giBomLinksCreatedErrors = 1; /* errors alone: printed */
  giOccEffUpdatedFailed = 1;   /* the updated row only, not the attached row */
  giRelationsPastedFailed = 2; /* failures alone: printed */
  giBadChildren = 1;           /* with its fixed 0 */
  giAlreadyInserted = 2;       /* with its fixed 0 */
  EXPECT_EQ(summary(2, 0, 0, 0, 0),
            kHeading + counts("Bad", "CHILDREN", 0, 1) +
                with_errors("BOM Links", "CREATED", 0, 0, 1) + counts("OCC EFF", "UPDATED", 0, 1) +
                counts("Already", "INSERTED", 2, 0) + counts("Relations", "PASTED", 0, 2));

  giBomLinksCreatedErrors = giOccEffUpdatedFailed = giRelationsPastedFailed = 0;
  giBadChildren = giAlreadyInserted = 0;
  giOccsCreated = 1; /* now the row prints, with its errors */
  giOccEffAttachedFailed = 1;
  giPomObjsNotFound = 4;
  EXPECT_EQ(summary(9, 0, 0, 0, 0), kHeading + with_errors("Occs", "CREATED", 1, 0, 3) +
                                        counts("OCC EFF", "ATTACHED", 0, 1) +
                                        single("PomObjs", "NOT FOUND", 4));
}
