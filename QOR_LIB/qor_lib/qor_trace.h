/*
** The trace facility and the wrappers around calls into the toolkit.
**
** Every function of the program traces itself the same way:
**
**     int QOR_XYZ_do_it(const char *pszName) {
**       QOR_TRACE_ENTER("QOR_XYZ_do_it");
**       if (pszName == nullptr) {
**         QOR_TRACE_LEAVE("QOR_XYZ_do_it(No name)");   // early return, with reason
**         return -1;
**       }
**       QOR_TRACE("Name = [%s]\n", pszName);
**       if (QOR_CALL(POM_do_something(pszName)) != 0) return giLastRetCode;
**       QOR_TRACE_LEAVE("QOR_XYZ_do_it");
**       return 0;
**     }
**
** QOR_TRACE_ENTER opens a scope record whose end writes the LEAVE line under
** the entry's name when the function did not write one itself, so a return
** without QOR_TRACE_LEAVE still keeps the depth and the per-level states
** right. QOR_TRACE_LEAVE() without text names the function as it entered;
** with a text, that text stands in the LEAVE line ("login(Login failed!)").
** Only the first LEAVE of a scope counts.
**
** With every trace flag at 0 the macros cost a comparison or two: nothing is
** formatted.
**
** The settings come from -debug=<level> and the DEBUG_ environment
** variables, read by QOR_TRACE_setup (the first step of the argument check).
** Before it runs every flag is 0; platform failures still reach standard
** error.
*/
#ifndef QOR_TRACE_H
#define QOR_TRACE_H

#include <cstdio>

#include "velmora/emh.h"
#include "velmora/mem.h"
#include "velmora/types.h"

/* Levels 0 to 49 keep a state of the function lists; deeper calls inherit
** the state of their caller and the lists are not applied to them. */
#define QOR_TRACE_MAX_LEVELS 50

extern int giTraceFunctions; /* 1: ENTER and LEAVE lines */
extern int giTraceOn;        /* 1: trace lines, QOR_FREE lines, object dumps */
extern int giTraceTime;      /* 1: the main loop's timing note */
extern int giTraceSpy;       /* reported at start-up only */
extern int giTraceITK;       /* 1: each platform call's source text before the call */
extern int giTraceUF;        /* accepted, no effect */
extern int giTraceLists;     /* 1: DEBUG_FUNCTIONS_ON or _OFF set; per-level states kept */
extern int giTraceListsEcho; /* 1: the per-level states are echoed into the trace */
extern char *gpszDebugFunctionsOn;
extern char *gpszDebugFunctionsOff;
extern int giDebugObjectMax;       /* 1: object dumps list every property */
extern char *gpszDebugObjectProps; /* property-name filter of a full dump; null = all */
extern int giTraceDepth;
extern int giTraceStates[QOR_TRACE_MAX_LEVELS];
extern FILE *gfpTrace;    /* null before the set-up: standard error is used */
extern int giLastRetCode; /* status of the last wrapped platform call */

/* Reads -debug= and the DEBUG_ variables and sets the flags and the trace
** stream; the first step of the argument check. Starts from all flags at 0,
** so calling it again applies the new settings alone. */
void QOR_TRACE_setup(void);

/* The stream the trace goes to: the trace file, else standard error. */
FILE *QOR_trace_stream(void);

/* The workers behind the macros; call the macros instead. */
void QOR_trace_enter(const char *pszName, const char *pszFile, int iLine);
void QOR_trace_leave(const char *pszName);
void QOR_trace_printf(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
void QOR_trace_call_echo(const char *pszCallText);
void QOR_trace_report_failure(int iStatus, int iFromErrorString, const char *pszCallText, const char *pszFile,
                              int iLine);
void QOR_trace_call_failed(int iStatus, const char *pszCallText, const char *pszFile, int iLine);
[[noreturn]] void QOR_trace_call_logout_and_exit(int iStatus, const char *pszCallText, const char *pszFile, int iLine);
[[noreturn]] void QOR_trace_call_exit(int iStatus, const char *pszCallText, const char *pszFile, int iLine);
void QOR_trace_object(tag_t tObject);

/* The number of errors on the platform's error stack now: a mark that
** QOR_drop_errors_since goes back to. */
int QOR_error_mark(void);
/* Drops the errors pushed since the mark, newest first. A function that
** tolerates a failure and still succeeds calls it, so that no later
** failure of the line reports an error that did not stop anything. */
void QOR_drop_errors_since(int iMark);

/* The scope of one traced function: ENTER at its start, LEAVE at the first
** QOR_TRACE_LEAVE or, failing that, at the end of the scope. */
struct QOR_trace_scope_t {
  const char *pszName;
  int iLeft;

  QOR_trace_scope_t(const char *name, const char *file, int line) : pszName(name), iLeft(0) {
    if (giTraceFunctions != 0 || giTraceLists != 0) {
      QOR_trace_enter(name, file, line);
    } else {
      giTraceDepth++;
    }
  }
  void leave(const char *pszText = nullptr) {
    if (iLeft) return;
    iLeft = 1;
    if (giTraceFunctions != 0 || giTraceLists != 0) {
      QOR_trace_leave(pszText != nullptr ? pszText : pszName);
    } else {
      giTraceDepth--;
    }
  }
  ~QOR_trace_scope_t() { leave(); }
  QOR_trace_scope_t(const QOR_trace_scope_t &) = delete;
  QOR_trace_scope_t &operator=(const QOR_trace_scope_t &) = delete;
};

/* Status bookkeeping of the call wrappers (inline so that a call that
** succeeds costs one comparison). */
inline int QOR_trace_call_status(int iStatus, const char *pszCallText, const char *pszFile, int iLine) {
  if (iStatus != 0) QOR_trace_call_failed(iStatus, pszCallText, pszFile, iLine);
  giLastRetCode = iStatus;
  return iStatus;
}
inline int QOR_trace_call_status_logout(int iStatus, const char *pszCallText, const char *pszFile, int iLine) {
  giLastRetCode = iStatus;
  if (iStatus != 0) QOR_trace_call_logout_and_exit(iStatus, pszCallText, pszFile, iLine);
  return iStatus;
}
inline int QOR_trace_call_status_exit(int iStatus, const char *pszCallText, const char *pszFile, int iLine) {
  giLastRetCode = iStatus;
  if (iStatus != 0) QOR_trace_call_exit(iStatus, pszCallText, pszFile, iLine);
  return iStatus;
}

/* First statement of every traced function. */
#define QOR_TRACE_ENTER(name) QOR_trace_scope_t qor_trace_scope_((name), __FILE__, __LINE__)

/* Before a return: QOR_TRACE_LEAVE() or QOR_TRACE_LEAVE("name(reason)"). */
#define QOR_TRACE_LEAVE(...) qor_trace_scope_.leave(__VA_ARGS__)

/* One trace line (printf format and arguments) while trace lines are on. */
#define QOR_TRACE(...)                                 \
  do {                                                 \
    if (giTraceOn == 1) QOR_trace_printf(__VA_ARGS__); \
  } while (0)

/* Traces the variable's name, frees it with MEM_free and sets it to null. */
#define QOR_FREE(p)                                               \
  do {                                                            \
    if (giTraceOn == 1) QOR_trace_printf("QOR_FREE: [%s]\n", #p); \
    if ((p) != nullptr) MEM_free((void *)(p));                    \
    (p) = nullptr;                                                \
  } while (0)

/* A dump of the object while trace lines are on. */
#define QOR_TRACE_OBJECT(tag)                  \
  do {                                         \
    if (giTraceOn == 1) QOR_trace_object(tag); \
  } while (0)

/* The echo of a call's source text while giTraceITK is on. */
#define QOR_TRACE_CALL_ECHO_(text) (giTraceITK != 0 ? QOR_trace_call_echo(text) : (void)0)

/* A platform call: echo, call, the two error lines on a failure,
** giLastRetCode. The value is the call's status. */
#define QOR_CALL(...) \
  QOR_trace_call_status((QOR_TRACE_CALL_ECHO_(#__VA_ARGS__), (__VA_ARGS__)), #__VA_ARGS__, __FILE__, __LINE__)

/* As QOR_CALL; a failure logs out and ends the process (exit code 2). */
#define LOGOUT_ON_ERROR(...) \
  QOR_trace_call_status_logout((QOR_TRACE_CALL_ECHO_(#__VA_ARGS__), (__VA_ARGS__)), #__VA_ARGS__, __FILE__, __LINE__)

/* As QOR_CALL; a failure ends the process at once (exit code 2). */
#define EXIT_ON_ERROR(...) \
  QOR_trace_call_status_exit((QOR_TRACE_CALL_ECHO_(#__VA_ARGS__), (__VA_ARGS__)), #__VA_ARGS__, __FILE__, __LINE__)

#endif
