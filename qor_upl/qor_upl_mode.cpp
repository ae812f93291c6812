/*
** Mode selection.
*/
#include "qor_upl_mode.h"

#include <cstdio>
#include <cstring>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_module_calls.h"
#include "qor_upl_options.h"
#include "qor_upl_usage.h"

char *gpszMode = nullptr;
int geMode = 0;
int giBomLikeMode = 0;
int giModeSelected = 0;

/* The mode text when none was given, and for the item aliases. */
static char sszItemsMode[] = "ITEMS";

/* One built-in mode word: the mode number and the four item switches it
** sets (-1 leaves a switch or the mode number as it is). */
typedef struct builtin_mode_s {
  const char *pszWord;
  int iMode;
  int iCreateItems, iCreateRevs, iUpdateItems, iUpdateRevs;
  int iBomLike;
  int iBecomesItems; /* 1: the mode text becomes "ITEMS" */
} builtin_mode_t;

static const builtin_mode_t saBuiltinModes[] = {
    {"CREATE", 0, 1, 1, 0, 0, 0, 1},      {"UPDATE", 0, 0, 0, 0, 1, 0, 1},
    {"UPDATE_FULL", 0, 0, 0, 1, 1, 0, 1}, {"UPDATE_CREATE", 0, 1, 1, 1, 1, 0, 1},
    {"BOM", 1, -1, -1, -1, -1, 1, 0},     {"MFG", -1, -1, -1, -1, -1, 1, 0},
    {"BOM_ADD", 2, -1, -1, -1, -1, 1, 0}, {"ITEMS", 0, 1, 1, -1, -1, 0, 0},
};

static void set_unless_kept(int *piSetting, int iValue) {
  if (iValue >= 0) *piSetting = iValue;
}

/* MFG is both BOM-like and a module's mode: it keeps its mode number here
** and its module narrows it later. */
void QOR_UPL_set_mode(void) {
  QOR_TRACE_ENTER("QOR_UPL_set_mode");
  if (giModeSelected != 0) {
    QOR_TRACE_LEAVE("QOR_UPL_set_mode(Mode already selected)");
    return;
  }
  giModeSelected = 1;
  giBomLikeMode = 0;
  if (gpszMode == nullptr || *gpszMode == '\0') {
    gpszMode = sszItemsMode;
    geMode = 0;
    giCreateItems = 1;
    giCreateRevs = 1;
  } else {
    QOR_TRACE("      Mode = [%s]\n", gpszMode);
    QOR_STR_to_upper(gpszMode);
    QOR_TRACE("UPPER MODE = [%s]\n", gpszMode);
    const builtin_mode_t *pMode = nullptr;
    for (const builtin_mode_t &row : saBuiltinModes) {
      if (std::strcmp(gpszMode, row.pszWord) == 0) {
        pMode = &row;
        break;
      }
    }
    if (pMode != nullptr) {
      set_unless_kept(&geMode, pMode->iMode);
      set_unless_kept(&giCreateItems, pMode->iCreateItems);
      set_unless_kept(&giCreateRevs, pMode->iCreateRevs);
      set_unless_kept(&giUpdateItems, pMode->iUpdateItems);
      set_unless_kept(&giUpdateRevs, pMode->iUpdateRevs);
      giBomLikeMode = pMode->iBomLike;
      if (pMode->iBecomesItems) gpszMode = sszItemsMode;
    } else {
      giLastRetCode = QOR_UPL_find_mode(gpszMode);
      if (giLastRetCode != 0) {
        std::printf("\nInvalid program mode '%s'!\n\n", gpszMode);
        QOR_TRACE_LEAVE("QOR_UPL_set_mode(Invalid mode)");
        QOR_UPL_exit_with_usage_hint();
      }
      geMode = 9;
    }
  }
  QOR_UPL_get_functions(gpszMode);
  QOR_TRACE_LEAVE();
}
