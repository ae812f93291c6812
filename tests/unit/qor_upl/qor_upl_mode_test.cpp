/* Mode selection. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "child_process.h"
#include "qor_register_modules.h"
#include "qor_upl_defaults.h"
#include "qor_upl_mode.h"
#include "qor_upl_options.h"

using qor_test::ChildResult;
using qor_test::run_in_child;

namespace {
char szMode[64];

/* Selects the mode from the text (null: none given), as a new run does. */
void select(const char *pszText) {
  qor_data_upload_init();
  QOR_UPL_register_functions();
  giCreateItems = giCreateRevs = giUpdateItems = giUpdateRevs = 0;
  if (pszText != nullptr) {
    std::snprintf(szMode, sizeof szMode, "%s", pszText);
    gpszMode = szMode;
  }
  QOR_UPL_set_mode();
}

/* mode text, mode number, BOM-like, and the four item switches */
std::string state() {
  return std::string(gpszMode) + " " + std::to_string(geMode) + " " +
         std::to_string(giBomLikeMode) + " " + std::to_string(giCreateItems) +
         std::to_string(giCreateRevs) + std::to_string(giUpdateItems) +
         std::to_string(giUpdateRevs);
}
}  // namespace

TEST(ModeSelection, AliasesAndBuiltInModes) {
  struct Case {
    const char *text;
    const char *expected;
  } cases[] = {
      {nullptr, "ITEMS 0 0 1100"},
      {"", "ITEMS 0 0 1100"},
      {"items", "ITEMS 0 0 1100"},
      {"Create", "ITEMS 0 0 1100"},
      {"Update", "ITEMS 0 0 0001"},
      {"update_full", "ITEMS 0 0 0011"},
      {"UPDATE_CREATE", "ITEMS 0 0 1111"},
      {"bom", "BOM 1 1 0000"},
      {"bom_add", "BOM_ADD 2 1 0000"},
      {"Mfg", "MFG 0 1 0000"}, /* keeps its mode number until its module narrows it */
  };
  for (const Case &c : cases) {
    select(c.text);
    EXPECT_EQ(state(), c.expected) << (c.text != nullptr ? c.text : "(none)");
    /* MFG is also a module's mode: its module is installed */
    bool mfg = c.text != nullptr && std::string(c.text) == "Mfg";
    EXPECT_STREQ(gpszCurrentModule, mfg ? "Mfg" : nullptr);
  }
}

/* The selection after the login changes nothing once -m= has selected. */
TEST(ModeSelection, OnlyTheFirstCallSelects) {
  select("update");
  giCreateRevs = 1; /* as a CREATE REVS option line would */
  QOR_UPL_set_mode();
  EXPECT_EQ(state(), "ITEMS 0 0 0101");
}

TEST(ModeSelection, UnknownModeStopsWithTheUsageHint) {
  ChildResult result = run_in_child([] { select("folders"); });
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(result.out,
            "\nInvalid program mode 'FOLDERS'!\n\n\nUse the '-h' argument to display program "
            "usage.\n\n");
}
