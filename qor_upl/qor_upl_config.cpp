/*
** The reader of the configuration file.
**
** Option files (the configuration file and the files it includes) are read
** line by line into the run's one line buffer, gszLine, and every line is
** handed to the option parser.
*/
#include <cstdio>
#include <cstring>

#include "qor_data_upload.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_args.h"
#include "qor_upl_logout.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"

/* True when the line just read into gszLine is whole: it ends with its line
** end, or the file ends after it. A line end that did not fit the buffer is
** read here; anything else means the line is too long. */
static bool line_is_whole(FILE *fp) {
  size_t iLength = std::strlen(gszLine);
  if (iLength > 0 && gszLine[iLength - 1] == '\n') return true;
  int c = std::fgetc(fp);
  if (c == '\r') c = std::fgetc(fp);
  return c == EOF || c == '\n';
}

void QOR_UPL_read_cfg_lines(FILE *fp, const char *pszFileName) {
  QOR_TRACE_ENTER("QOR_UPL_read_cfg_lines");
  while (std::fgets(gszLine, QOR_UPL_LINE_SIZE, fp) != nullptr) {
    if (!line_is_whole(fp)) {
      std::snprintf(gszMsg, sizeof gszMsg,
                    "\n** ERROR: Line longer than %d characters in config file %s - exiting **\n\n",
                    QOR_UPL_CFG_LINE_MAX, pszFileName != nullptr ? pszFileName : "");
      write_msg();
      QOR_TRACE_LEAVE("QOR_UPL_read_cfg_lines( Line too long )");
      QOR_UPL_logout_and_exit();
    }
    if (gszLine[0] == '#' || gszLine[0] == '\n' || gszLine[0] == '\0') continue;

    char *pszTrimmed = QOR_STR_trim(gszLine);
    std::memmove(gszLine, pszTrimmed, std::strlen(pszTrimmed) + 1);
    size_t iLength = std::strlen(gszLine);
    if (iLength > 0 && gszLine[iLength - 1] == '\r') gszLine[iLength - 1] = '\0';

    QOR_TRACE("Cfg Line = [%s]\n", gszLine);
    QOR_UPL_set_cfg_option(gszLine, 1);
  }
  QOR_TRACE_LEAVE();
}

void read_config_file(void) {
  QOR_TRACE_ENTER("read_config_file");
  if (gpszConfigFile == nullptr || gfpConfig == nullptr) {
    QOR_TRACE("No config file specified.");
    QOR_TRACE_LEAVE();
    return;
  }
  QOR_UPL_read_cfg_lines(gfpConfig, gpszConfigFile);
  std::fclose(gfpConfig);
  gfpConfig = nullptr;
  QOR_TRACE_LEAVE();
}
