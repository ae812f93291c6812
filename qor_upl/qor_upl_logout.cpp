/*
** Login and logout.
*/
#include "qor_upl_logout.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "qor_trace.h"
#include "qor_upl_arg_values.h"
#include "qor_upl_batch.h"
#include "qor_upl_data_file.h"
#include "qor_upl_defaults.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_options.h"
#include "qor_upl_output.h"
#include "qor_upl_paths.h"
#include "qor_upl_result_files.h"
#include "velmora/itk.h"

char *gpszLogoutFlagFile = nullptr;

/* The flag file's path buffer. */
static char sszLogoutFlagFile[QOR_UPL_PATH_SIZE] = "";

/* Only the status of ITK_init_module or ITK_auto_login decides; the text
** services are prepared first and a failure there is only traced. A failed
** login is recorded like a data line's error, so its platform texts reach
** the log, and ends the run without a logout. */
void login(void) {
  QOR_TRACE_ENTER("login");
  int iStatus;
  std::printf("Logging in ...\n");
  if (gpszNoAutoLogin != nullptr) {
    QOR_TRACE("NOT using auto login!\n");
    iStatus = QOR_CALL(ITK_init_module(gpszUser, gpszPassword, gpszGroup));
  } else {
    QOR_TRACE("Using auto login!\n");
    QOR_CALL(ITK_initialize_text_services(0));
    iStatus = QOR_CALL(ITK_auto_login());
  }
  if (iStatus != 0) {
    QOR_UPL_store_itk_errors(iStatus, "Login failed!", __FILE__, __LINE__);
    std::snprintf(gszMsg, sizeof gszMsg,
                  "\nERROR: Could not login for user '%s' and group '%s'\n\n",
                  gpszUser != nullptr ? gpszUser : "NULL", gpszGroup != nullptr ? gpszGroup : "");
    write_msg();
    /* the platform's texts say why (a store that cannot be written, a
    ** wrong password ...): on standard output as well as in the log */
    int iErrors = *gpiLineErrorCount < QOR_UPL_MAX_MESSAGES ? *gpiLineErrorCount : QOR_UPL_MAX_MESSAGES;
    for (int i = 0; i < iErrors; i++) std::printf("\t%s\n", gpaszErrorMessages[i]);
    QOR_UPL_write_line_errors();
    std::snprintf(gszMsg, sizeof gszMsg, "%s", "Exiting...\n\n");
    write_msg();
    QOR_TRACE_LEAVE("login(Login failed!)");
    std::exit(1);
  }
  QOR_TRACE_LEAVE();
}

/* The flag file is the data file's path with ".LOGOUT" for its extension;
** it is never the data file or the configuration file itself. */
void QOR_UPL_create_logout_file(void) {
  QOR_TRACE_ENTER("QOR_UPL_create_logout_file");
  FILE *fp = nullptr;
  sszLogoutFlagFile[0] = '\0';
  if (gpszInputFile != nullptr && *gpszInputFile != '\0' &&
      QOR_UPL_derive_path(gpszInputFile, QOR_UPL_LOGOUT_FLAG_SUFFIX, sszLogoutFlagFile,
                          sizeof sszLogoutFlagFile) == 0) {
    fp = QOR_UPL_open_output_file(sszLogoutFlagFile);
  }
  gpszLogoutFlagFile = sszLogoutFlagFile;
  if (fp == nullptr) {
    std::printf(QOR_UPL_MSG_CANNOT_WRITE_LOGOUT_FLAG, sszLogoutFlagFile);
    QOR_TRACE(QOR_UPL_MSG_CANNOT_WRITE_LOGOUT_FLAG, sszLogoutFlagFile);
    gpszLogoutFlagFile = nullptr;
    QOR_TRACE_LEAVE();
    return;
  }
  char szTime[64];
  QOR_UPL_local_time_text(szTime, sizeof szTime);
  std::fprintf(fp, "PID=%d\n", giProcessID);
  QOR_TRACE("PID=%d\n", giProcessID);
  std::fprintf(fp, "START LOGOUT=%s\n", szTime);
  QOR_TRACE("START LOGOUT=%s\n", szTime);
  std::fclose(fp);
  QOR_TRACE_LEAVE();
}

/* With BYPASS LOGOUT on, the platform's start-up code logs out after the
** program has returned. A failed logout ends the run at once, leaving the
** flag file in place. */
void QOR_UPL_logout(void) {
  QOR_TRACE_ENTER("QOR_UPL_logout");
  std::printf("Logging out...\n");
  if (giBypassLogout != 0) {
    std::printf("Bypassed ITK_exit_module.\n");
    QOR_TRACE("%s\n", "Bypassed ITK_exit_module!");
    QOR_TRACE_LEAVE();
    return;
  }
  QOR_UPL_create_logout_file();
  EXIT_ON_ERROR(ITK_exit_module(TRUE));
  std::printf("Logged out.\n");
  if (gpszLogoutFlagFile != nullptr) {
    QOR_TRACE("Removing logging flag file [%s]\n", gpszLogoutFlagFile);
    std::remove(gpszLogoutFlagFile);
    gpszLogoutFlagFile = nullptr;
  }
  QOR_TRACE_LEAVE();
}

/* The common end of the fatal stops, with the exit code of the stop: a
** data line the stop came in is undone and reported as not stored, the
** lines read before it are stored (a batch that cannot be stored is
** reported line by line), then the lines a mode held for a later line end
** as failed, and, after a stopped line or a batch that could not be
** stored, every data line not yet read goes to the repeat file: fed back,
** the repeat file does what the run left undone. */
[[noreturn]] static void logout_and_exit_with(int iCode) {
  int iStopped = QOR_UPL_batch_stop_line();
  int iStatus = QOR_UPL_commit_lines();
  QOR_UPL_end_held_lines();
  if (iStatus != 0 || iStopped != 0) QOR_UPL_repeat_unread_lines();
  QOR_UPL_close_output_files();
  QOR_UPL_logout();
  std::printf("and Exiting...\n");
  std::exit(giWriteFailed != 0 ? 1 : iCode);
}

void QOR_UPL_logout_and_exit(void) { logout_and_exit_with(2); }

void QOR_UPL_logout_and_exit_unopened(void) { logout_and_exit_with(1); }

void QOR_UPL_stop_at_unused_column(const char *pszColumn, int iPosition, const char *pszMode,
                                   const char *pszWhy) {
  std::snprintf(gszMsg, sizeof gszMsg,
                "\n** ERROR: The column '%.200s' at position %d is not used in the %.64s mode: its "
                "values would be ignored%s%.300s%s.  Exiting! **\n\n",
                pszColumn, iPosition, pszMode, pszWhy != nullptr ? " (" : "",
                pszWhy != nullptr ? pszWhy : "", pszWhy != nullptr ? ")" : "");
  write_msg();
  QOR_UPL_logout_and_exit();
}
