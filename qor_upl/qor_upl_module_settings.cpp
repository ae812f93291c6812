/*
** The set-up side that the mode modules share.
*/
#include "qor_upl_module_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_on_off.h"
#include "velmora/itk.h"
#include "velmora/mem.h"

/* The copies this file made and that a setting may still hold. */
static std::vector<char *> svOwnCopies;

/* Frees the setting's text when it is one of this file's copies. */
static void release_own_copy(char *pszText) {
  // The search compares addresses, not characters, so a setting that points at a text from
  // elsewhere is left alone even when it reads the same as a copy made here.
  auto it = std::find(svOwnCopies.begin(), svOwnCopies.end(), pszText);
  if (pszText == nullptr || it == svOwnCopies.end()) return;
  // The address leaves the list before the memory is freed; a stale entry would match again if the
  // allocator later gave the same address to someone else's text.
  svOwnCopies.erase(it);
  MEM_free(pszText);
}

void QOR_UPL_set_module_text(char **ppszSetting, const char *pszText) {
  // The new copy is made before the old one is released, because the text passed in may be the
  // very one that the setting holds now.
  char *pszCopy = qor_strdup(pszText);
  release_own_copy(*ppszSetting);
  *ppszSetting = pszCopy;
  svOwnCopies.push_back(pszCopy);
}

void QOR_UPL_clear_module_text(char **ppszSetting) {
  release_own_copy(*ppszSetting);
  *ppszSetting = nullptr;
}

const QOR_UPL_module_option_t *QOR_UPL_apply_module_option(const QOR_UPL_module_option_t *paRows,
                                                           int iCount, const char *pszName,
                                                           const char *pszValue,
                                                           const char *pszTag) {
  const QOR_UPL_module_option_t *pRow = nullptr;
  for (int i = 0; i < iCount && pRow == nullptr; i++) {
    // The loop ends at the first match, so a second row with the same name would never be reached.
    if (std::strcmp(paRows[i].pszName, pszName) == 0) pRow = &paRows[i];
  }
  if (pRow == nullptr) return nullptr;
  // Both answers are asked for whatever the row's kind, since a value that is neither an on word
  // nor an off word has to be told apart for the ON_OFF kind.
  int iOn = 0;
  int iOff = 0;
  QOR_UPL_is_on_value(pszValue, &iOn);
  QOR_UPL_is_off_value(pszValue, &iOff);
  switch (pRow->eKind) {
    case QOR_MODULE_TEXT:
      QOR_UPL_set_module_text(pRow->ppszText, pszValue);
      // Only a TEXT row may leave its flag null; the two switch kinds write through it unchecked.
      if (pRow->piFlag != nullptr) *pRow->piFlag = 1;
      break;
    case QOR_MODULE_ON: *pRow->piFlag = iOn; break;
    // With the switch at 1, a value that is neither an on nor an off word leaves it at 1 here,
    // where the ON kind would set it to 0.
    case QOR_MODULE_ON_OFF:
      if (iOn != 0) {
        *pRow->piFlag = 1;
      } else if (iOff != 0) {
        *pRow->piFlag = 0;
      }
      break;
  }
  QOR_TRACE("Module option [%s] = [%s]\n", pszName, pszValue);
  // The echo shows the value as given, even when an ON_OFF row left its switch unchanged.
  QOR_UPL_write_cfg_option(pszTag, pRow->pszName, pszValue);
  return pRow;
}

void QOR_UPL_take_module_arguments(const QOR_UPL_module_argument_t *paRows, int iCount) {
  for (int i = 0; i < iCount; i++) {
    char *pszValue = ITK_ask_cli_argument(paRows[i].pszArgument);
    if (pszValue == nullptr) continue;
    // The old copy has to go before the pointer is overwritten. The argument's text is not entered
    // in the list of copies, so a later replacement does not free it.
    release_own_copy(*paRows[i].ppszSetting);
    *paRows[i].ppszSetting = pszValue;
    QOR_UPL_write_cfg_option("CLA", paRows[i].pszLabel, pszValue);
  }
}

void QOR_UPL_take_module_field(const QOR_UPL_module_field_t *paRows, int iCount,
                               const char *pszFieldName, int iPosition, int *piClaimed) {
  for (int i = 0; i < iCount; i++) {
    if (std::strcmp(paRows[i].pszName, pszFieldName) != 0) continue;
    *paRows[i].piPosition = iPosition;
    *piClaimed = 1;
    QOR_TRACE("Field [%s] at position [%d]\n", pszFieldName, iPosition);
    return;
  }
}

void QOR_UPL_write_settings_block(const char *pszHeading, const QOR_UPL_settings_row_t *paRows,
                                  int iCount) {
  write_log_msgf("%s", pszHeading);
  for (int i = 0; i < iCount; i++) {
    const QOR_UPL_settings_row_t *pRow = &paRows[i];
    switch (pRow->eKind) {
      case QOR_SETTING_TEXT: QOR_UPL_write_cfg_option("", pRow->pszLabel, *pRow->ppszText); break;
      case QOR_SETTING_SET_TEXT:
        // The pointer is tested before its first character, so an unset text is never read.
        if (*pRow->ppszText != nullptr && **pRow->ppszText != '\0') {
          QOR_UPL_write_cfg_option("", pRow->pszLabel, *pRow->ppszText);
        }
        break;
      case QOR_SETTING_FLAG:
        QOR_UPL_write_cfg_option("", pRow->pszLabel, *pRow->piFlag != 0 ? "ON" : "OFF");
        break;
      case QOR_SETTING_BYTE:
        QOR_UPL_write_cfg_option("", pRow->pszLabel, *pRow->pcFlag != 0 ? "ON" : "OFF");
        break;
      case QOR_SETTING_LABEL: QOR_UPL_write_cfg_option("", pRow->pszLabel, ""); break;
      case QOR_SETTING_NOTE: QOR_UPL_write_cfg_option("", "", pRow->pszLabel); break;
    }
  }
  // This line feed goes straight to the log's stream, so it needs its own test that the log is
  // open.
  if (giLogOpen == 1 && gfpLog != nullptr) std::fputs("\n", gfpLog);
}

void QOR_UPL_run_module_checks(const QOR_UPL_module_check_t *paRows, int iCount) {
  for (int i = 0; i < iCount; i++) {
    if (!paRows[i].stops()) continue;
    write_screen_msg(paRows[i].pszHeading);
    write_screen_msg(paRows[i].pszLine);
    // The message passes through "%s", so a percent sign in it is printed as it stands.
    write_msgf("%s", paRows[i].pszMessage);
    QOR_UPL_logout_and_exit();
  }
}

int QOR_UPL_module_word_code(const QOR_UPL_module_word_t *paRows, int iCount, const char *pszText,
                             int *piCode) {
  // A null text skips the loop and gives 0, like an unknown word.
  for (int i = 0; i < iCount && pszText != nullptr; i++) {
    if (std::strcmp(paRows[i].pszWord, pszText) != 0) continue;
    *piCode = paRows[i].iCode;
    return 1;
  }
  return 0;
}

void QOR_UPL_narrow_mode(const char *pszModeWord, int iModeNumber) {
  if (gpszMode == nullptr || std::strcmp(gpszMode, pszModeWord) != 0) return;
  // The trace comes before the assignment because it also shows the number being replaced.
  QOR_TRACE("Setting geMode to %s [%d] (was [%d])\n", pszModeWord, iModeNumber, geMode);
  geMode = iModeNumber;
}
