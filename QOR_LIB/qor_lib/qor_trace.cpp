/*
** The trace facility: set-up from -debug= and the DEBUG_ variables, the
** ENTER and LEAVE lines with the function lists, trace lines, the reports
** of failed platform calls and the object dump.
**
** Everything written to the trace is flushed at once, so that the trace is
** complete up to its last line when the process ends abruptly.
*/
#include "qor_trace.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "qor_lib_strings.h"
#include "velmora/aom.h"
#include "velmora/itk.h"
#include "velmora/pom.h"
#include "velmora/prop.h"
#include "velmora/wsom.h"

int giTraceFunctions = 0;
int giTraceOn = 0;
int giTraceTime = 0;
int giTraceSpy = 0;
int giTraceITK = 0;
int giTraceUF = 0;
int giTraceLists = 0;
int giTraceListsEcho = 0;
char *gpszDebugFunctionsOn = nullptr;
char *gpszDebugFunctionsOff = nullptr;
int giDebugObjectMax = 0;
char *gpszDebugObjectProps = nullptr;
int giTraceDepth = 0;
int giTraceStates[QOR_TRACE_MAX_LEVELS] = {0};
FILE *gfpTrace = nullptr;
int giLastRetCode = 0;

/* The stream the trace goes to: the trace file, else standard error. */
FILE *QOR_trace_stream(void) { return gfpTrace != nullptr ? gfpTrace : stderr; }

/* Two blanks per unit. */
static void trace_indent(FILE *fp, int iUnits) {
  for (int i = 0; i < iUnits; i++) std::fputs("  ", fp);
}

/* A copy of an environment variable's text, or null when it is unset. */
static char *env_copy(const char *pszName) {
  const char *pszValue = std::getenv(pszName);
  return pszValue != nullptr ? strdup(pszValue) : nullptr;
}

static int env_set(const char *pszName) { return std::getenv(pszName) != nullptr; }

/* Puts every setting back to its start value (closing a trace file). */
static void trace_reset(void) {
  giTraceFunctions = giTraceOn = giTraceTime = giTraceSpy = giTraceITK = giTraceUF = 0;
  giTraceLists = giTraceListsEcho = giDebugObjectMax = 0;
  std::free(gpszDebugFunctionsOn);
  std::free(gpszDebugFunctionsOff);
  std::free(gpszDebugObjectProps);
  gpszDebugFunctionsOn = gpszDebugFunctionsOff = gpszDebugObjectProps = nullptr;
  giTraceDepth = 0;
  std::memset(giTraceStates, 0, sizeof giTraceStates);
  if (gfpTrace != nullptr && gfpTrace != stderr) std::fclose(gfpTrace);
  gfpTrace = nullptr;
}

/* True when the path names the same existing file as the run's data file
** (-i=) or configuration file (-cfg=). */
static bool names_run_input(const char *pszPath) {
  struct stat stPath, stInput;
  if (stat(pszPath, &stPath) != 0) return false;
  for (const char *pszArgument : {"-i=", "-cfg="}) {
    const char *pszInput = ITK_ask_cli_argument(pszArgument);
    if (pszInput != nullptr && stat(pszInput, &stInput) == 0 && stInput.st_dev == stPath.st_dev &&
        stInput.st_ino == stPath.st_ino)
      return true;
  }
  return false;
}

/* Sets up tracing from -debug=<level> and the DEBUG_ environment variables.
** The level is a sum of bits (1 functions, 2 trace lines, 4 time, 8 spy,
** 16 platform calls, 32 accepted) or "MAX"; the variables only switch flags
** on. DEBUG_FUNCTIONS_ON makes tracing start silent and switch on inside
** the listed functions. */
void QOR_TRACE_setup(void) {
  trace_reset();

  const char *pszDebug = ITK_ask_cli_argument("-debug=");
  if (pszDebug != nullptr) {
    int iLevel = std::strcmp(pszDebug, "MAX") == 0 ? 63 : qor_leading_int(pszDebug);
    std::printf("DEBUG is ON (%d)\n", iLevel);
    if (iLevel != 0) std::printf("TRACE_ON(%d)\n", iLevel);
    int *apiFlags[] = {&giTraceUF, &giTraceITK, &giTraceSpy, &giTraceTime, &giTraceOn};
    int aiBits[] = {32, 16, 8, 4, 2};
    int iRest = iLevel;
    for (int i = 0; i < 5; i++) {
      if (iRest >= aiBits[i]) {
        *apiFlags[i] = 1;
        iRest -= aiBits[i];
      }
    }
    if (iRest >= 1) giTraceFunctions = 1;
  }

  if (env_set("DEBUG_FUNCTIONS")) giTraceFunctions = 1;
  if (env_set("DEBUG_TRACE")) giTraceOn = 1;
  if (env_set("DEBUG_TIME")) giTraceTime = 1;
  if (env_set("DEBUG_SPY")) giTraceSpy = 1;
  if (env_set("DEBUG_TRACE_ITK")) giTraceITK = giTraceOn = 1;
  if (env_set("DEBUG_TRACE_UF")) giTraceUF = giTraceOn = 1;
  if (env_set("DEBUG_MAX")) {
    giTraceFunctions = giTraceOn = giTraceTime = giTraceSpy = giTraceITK = giTraceUF = 1;
  }

  const char *pszFileName = std::getenv("DEBUG_FILE_NAME");
  if (pszFileName != nullptr && names_run_input(pszFileName)) {
    /* Tracing into the file the run reads would grow it without end. */
    std::fputs("DEBUG_FILE_NAME names an input file of the run: tracing to standard error.\n", stderr);
    pszFileName = nullptr;
  }
  if (pszFileName != nullptr) {
    gfpTrace = std::fopen(pszFileName, env_set("DEBUG_FILE_REPLACE") ? "w" : "a");
    if (gfpTrace != nullptr) {
      std::fputs("** TRACE_ON() - Log started **\n\n", gfpTrace);
      std::fflush(gfpTrace);
    }
  }
  if (gfpTrace == nullptr) gfpTrace = stderr;

  gpszDebugFunctionsOff = env_copy("DEBUG_FUNCTIONS_OFF");
  gpszDebugFunctionsOn = env_copy("DEBUG_FUNCTIONS_ON");
  giTraceLists = (gpszDebugFunctionsOff != nullptr || gpszDebugFunctionsOn != nullptr) ? 1 : 0;
  if (gpszDebugFunctionsOn != nullptr) giTraceOn = giTraceFunctions = 0;
  giTraceDepth = 0;
  giTraceStates[0] = giTraceOn;

  if (env_set("DEBUG_FUNCTION_LISTS")) giTraceListsEcho = 1;
  if (env_set("DEBUG_OBJECT_MAX")) giDebugObjectMax = 1;
  gpszDebugObjectProps = env_copy("DEBUG_OBJECT_PROPS");

  if (pszDebug != nullptr) {
    std::printf("  Debug Functions(1) = %d\n", giTraceFunctions);
    std::printf("  Debug Trace    (2) = %d\n", giTraceOn);
    std::printf("  Debug Time     (4) = %d\n", giTraceTime);
    std::printf("  Debug Spy      (8) = %d\n", giTraceSpy);
    std::printf("  Debug Trace ITK(16)= %d\n", giTraceITK);
    std::printf("\n");
  }
}

/* One echo line of the function lists, indented by the depth. */
static void list_echo(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
static void list_echo(const char *pszFormat, ...) {
  if (giTraceListsEcho != 1) return;
  FILE *fp = QOR_trace_stream();
  trace_indent(fp, giTraceDepth);
  va_list args;
  va_start(args, pszFormat);
  std::vfprintf(fp, pszFormat, args);
  va_end(args);
}

/* Entry of a traced function: depth + 1, the function lists (each level
** inherits its caller's state, the OFF list wins over the ON list), then
** the ENTER line while function lines are on. */
void QOR_trace_enter(const char *pszName, const char *pszFile, int iLine) {
  int iDepth = ++giTraceDepth;
  int iMark = 0; /* 1 switched on here, -1 switched off here */
  FILE *fp = QOR_trace_stream();

  if (giTraceLists == 1 && iDepth >= 1 && iDepth < QOR_TRACE_MAX_LEVELS) {
    int iPrevious = giTraceStates[iDepth - 1];
    if (iPrevious > 0) {
      list_echo("Previous level [%d] is on [%d]\n", iDepth - 1, iPrevious);
      giTraceOn = giTraceStates[iDepth] = 1;
    } else {
      list_echo("Previous level [%d] is off [%d]\n", iDepth - 1, iPrevious);
      giTraceOn = giTraceStates[iDepth] = 0;
    }
    if (gpszDebugFunctionsOff != nullptr && std::strstr(gpszDebugFunctionsOff, pszName)) {
      list_echo("Found params in OFF list\n");
      giTraceOn = 0;
      giTraceStates[iDepth] = -1;
      iMark = -1;
    } else if (gpszDebugFunctionsOn != nullptr && std::strstr(gpszDebugFunctionsOn, pszName)) {
      list_echo("Found params in ON list\n");
      giTraceOn = 1;
      giTraceStates[iDepth] = 2;
      iMark = 1;
    }
    for (int i = 0; i <= iDepth; i++) {
      list_echo("ENTER (%s) LEVEL (%d): flag[%d] = %d\n", pszName, iDepth, i, giTraceStates[i]);
    }
    if (iMark == 1) giTraceFunctions = 1;
    std::fflush(fp);
  }

  if (giTraceFunctions == 1) {
    std::fputs("\n", fp);
    trace_indent(fp, iDepth);
    const char *pszTail = iMark == -1 ? "  -  TURNED OFF!\n" : iMark == 1 ? "  -  TURNED ON!\n\n" : "\n\n";
    std::fprintf(fp, "--> (%02d) ENTER Function \"%s()\"  { %s [%d]%s", iDepth, pszName, qor_path_file_name(pszFile),
                 iLine, pszTail);
  }
  if (iMark == -1) giTraceFunctions = 0;
  std::fflush(fp);
}

/* Return of a traced function: the function lists give the caller's state
** back, then the LEAVE line while function lines are on, then depth - 1. */
void QOR_trace_leave(const char *pszName) {
  int iDepth = giTraceDepth;
  int iMark = 0; /* 1 back on, -1 back off */
  FILE *fp = QOR_trace_stream();

  if (giTraceLists == 1 && iDepth >= 1 && iDepth < QOR_TRACE_MAX_LEVELS) {
    int iState = giTraceStates[iDepth];
    list_echo("LEAVE (%s) LEVEL (%d): flag[%d] = %d\n", pszName, iDepth, iDepth, iState);
    int iCaller = giTraceStates[iDepth - 1] == 2 ? 1 : giTraceStates[iDepth - 1];
    if (iState < 0) {
      giTraceOn = giTraceFunctions = iCaller;
      iMark = 1;
    } else if (iState > 1) {
      giTraceOn = iCaller;
      iMark = -1;
    } else {
      giTraceOn = iState;
    }
    std::fflush(fp);
  }

  if (giTraceFunctions == 1) {
    if (iMark != 1) std::fputs("\n", fp);
    trace_indent(fp, iDepth);
    const char *pszTail = iMark == 1 ? "  -  TURNED ON!" : iMark == -1 ? "  -  TURNED OFF!" : "";
    std::fprintf(fp, "<-- (%02d) LEAVE Function \"%s()\"  }%s\n\n", iDepth, pszName, pszTail);
  }
  giTraceDepth--;
  if (iMark == -1) giTraceFunctions = giTraceOn;
  std::fflush(fp);
}

/* One trace line, indented one unit deeper than the function's ENTER. */
void QOR_trace_printf(const char *pszFormat, ...) {
  FILE *fp = QOR_trace_stream();
  trace_indent(fp, giTraceDepth + 1);
  va_list args;
  va_start(args, pszFormat);
  std::vfprintf(fp, pszFormat, args);
  va_end(args);
  std::fflush(fp);
}

/* The source text of a platform call, before the call. */
void QOR_trace_call_echo(const char *pszCallText) {
  FILE *fp = QOR_trace_stream();
  trace_indent(fp, giTraceDepth + 1);
  std::fprintf(fp, "  ****  %s\n", pszCallText);
  std::fflush(fp);
}

/* The two error lines of a failed call, written whatever the flags are;
** the error text is fetched for the status and freed again. The exiting
** wrappers ask the error string, the others the code's text. */
void QOR_trace_report_failure(int iStatus, int iFromErrorString, const char *pszCallText, const char *pszFile,
                              int iLine) {
  char *err_str = nullptr;
  if (iFromErrorString) {
    EMH_get_error_string(NULLTAG, iStatus, &err_str);
  } else {
    EMH_ask_error_text(iStatus, &err_str);
  }
  FILE *fp = QOR_trace_stream();
  std::fprintf(fp, "ERROR: %d ERROR MSG:%s.\n", iStatus, qor_text_or_null(err_str));
  std::fprintf(fp, "Function: %s FILE: %s, LINE: %d\n", pszCallText, qor_path_file_name(pszFile), iLine);
  std::fflush(fp);
  QOR_FREE(err_str);
}

/* A failed wrapped call that the caller handles itself. */
void QOR_trace_call_failed(int iStatus, const char *pszCallText, const char *pszFile, int iLine) {
  QOR_trace_report_failure(iStatus, 0, pszCallText, pszFile, iLine);
}

/* A failed call that ends the run at once, without a logout. */
void QOR_trace_call_exit(int iStatus, const char *pszCallText, const char *pszFile, int iLine) {
  QOR_trace_report_failure(iStatus, 1, pszCallText, pszFile, iLine);
  std::printf("EXIT_ON_ERROR: Exiting...\n\n");
  std::exit(2);
}

/* A failed call that ends the run: the error lines, a logout without the
** logout flag file, exit code 2. */
void QOR_trace_call_logout_and_exit(int iStatus, const char *pszCallText, const char *pszFile, int iLine) {
  QOR_trace_report_failure(iStatus, 1, pszCallText, pszFile, iLine);
  std::printf("LOGOUT_ON_ERROR: Logging out...");
  std::fflush(stdout);
  ITK_exit_module(TRUE);
  std::printf(" and Exiting...\n\n");
  std::exit(2);
}

static const char DASHES[] = "--------------------------------------------------";

/* Blanks before each dashed line and each "|" line of a dump. */
static void dump_margin(FILE *fp) {
  for (int i = 0; i < 2 * giTraceDepth + 2; i++) std::fputc(' ', fp);
}

/* The properties of a full dump: every property whose name occurs in
** DEBUG_OBJECT_PROPS (every one when it is unset), with its display value. */
static void dump_properties(FILE *fp, tag_t tObject) {
  int iCount = 0;
  tag_t *ptProps = nullptr;
  if (PROP_list_properties(tObject, &iCount, &ptProps) != 0) iCount = 0;
  for (int i = 0; i < iCount; i++) {
    char *pszName = nullptr;
    if (PROP_ask_name(ptProps[i], &pszName) != 0 || pszName == nullptr) {
      MEM_free(pszName);
      continue;
    }
    if (gpszDebugObjectProps == nullptr || std::strstr(gpszDebugObjectProps, pszName) != nullptr) {
      char *pszValue = nullptr;
      if (PROP_UIF_ask_value(ptProps[i], &pszValue) != 0) pszValue = nullptr;
      dump_margin(fp);
      std::fprintf(fp, "| %-24s [%s]\n", pszName, qor_text_or_null(pszValue));
      MEM_free(pszValue);
    }
    MEM_free(pszName);
  }
  MEM_free(ptProps);
}

/* The object's description, as the short dump shows it. */
static void dump_description(FILE *fp, tag_t tObject) {
  WSOM_description_t dDesc;
  std::memset(&dDesc, 0, sizeof dDesc);
  WSOM_describe(tObject, &dDesc);
  const char *apszLabels[] = {"object_name", "object_type",       "id_string",  "revision_id",
                              "owners_name", "owning_group_name", "description"};
  const char *apszValues[] = {dDesc.object_name, dDesc.object_type,       dDesc.id_string,  dDesc.revision_id,
                              dDesc.owners_name, dDesc.owning_group_name, dDesc.description};
  for (int i = 0; i < 7; i++) {
    dump_margin(fp);
    std::fprintf(fp, "| %-24s [%s]\n", apszLabels[i], apszValues[i]);
  }
}

/* Dumps one object into the trace: its tag and id string, then its
** description, or with DEBUG_OBJECT_MAX its properties. An object that was
** not loaded is loaded for the dump and unloaded afterwards. */
void QOR_trace_object(tag_t tObject) {
  FILE *fp = QOR_trace_stream();
  if (tObject == NULLTAG) {
    dump_margin(fp);
    std::fprintf(fp, "%s\n", DASHES);
    dump_margin(fp);
    std::fputs("| DEBUG OBJECT [NULLTAG]\n", fp);
    dump_margin(fp);
    std::fprintf(fp, "%s\n", DASHES);
    std::fflush(fp);
    return;
  }
  int iMark = QOR_error_mark(); /* what the dump fails at is only traced */

  logical lLoaded = FALSE;
  if (POM_is_loaded(tObject, &lLoaded) != 0) lLoaded = FALSE;
  std::fputs("\n", fp);
  dump_margin(fp);
  std::fprintf(fp, "%s(%d)\n", DASHES, giDebugObjectMax);
  if (!lLoaded) {
    QOR_CALL(AOM_load(tObject));
    std::fputs("\n", fp);
  }

  dump_margin(fp);
  if (giDebugObjectMax == 1) {
    std::fprintf(fp, "| DEBUG OBJECT [%d] MAX\n", tObject);
  } else {
    std::fprintf(fp, "| DEBUG OBJECT [%d]\n", tObject);
  }
  char *pszIdString = nullptr;
  if (WSOM_ask_object_id_string(tObject, &pszIdString) != 0) pszIdString = nullptr;
  dump_margin(fp);
  std::fprintf(fp, "| object_id_string         [%s]\n", qor_text_or_null(pszIdString));

  if (giDebugObjectMax == 1) {
    dump_properties(fp, tObject);
  } else {
    dump_description(fp, tObject);
  }

  if (!lLoaded) {
    std::fputs("\n", fp);
    QOR_CALL(AOM_unload(tObject));
  }
  dump_margin(fp);
  std::fprintf(fp, "%s\n\n", DASHES);
  std::fflush(fp);
  QOR_FREE(pszIdString);
  QOR_drop_errors_since(iMark);
}

int QOR_error_mark(void) {
  int iCount = 0;
  EMH_ask_errors(&iCount, nullptr, nullptr, nullptr);
  return iCount;
}

void QOR_drop_errors_since(int iMark) {
  int iCount = 0, *piCodes = nullptr;
  EMH_ask_errors(&iCount, nullptr, &piCodes, nullptr);
  std::vector<int> aiCodes(piCodes, piCodes + iCount); /* the arrays change as entries go */
  for (int i = iCount - 1; i >= iMark && i >= 0; i--) EMH_clear_last_error(aiCodes[(size_t)i]);
}
