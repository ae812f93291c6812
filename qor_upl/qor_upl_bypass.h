/*
** Bypass: the platform's privilege to change system data (owners, groups,
** owning sites, creation and modification dates, last modifiers) and to
** load the objects of some modules.
**
** Whoever needs it asks while the header line is processed: the header
** parser for a column that changes system data, a module's check_fields
** callback for its mode (QOR_UPL_request_bypass). Once the header has been
** handled, QOR_UPL_set_bypass switches the bypass on when it was asked for
** or SET BYPASS is ON, and only for a system administrator: any other user
** ends the run. SET BYPASS OFF wins over every request. Once on, the
** platform keeps the bypass until logout; after platform operations that
** may drop it, the callers set giSetBypassCfgFlag to 3 and call
** QOR_UPL_set_bypass again, which then switches it on again quietly.
*/
#ifndef QOR_UPL_BYPASS_H
#define QOR_UPL_BYPASS_H

/* Size of the reasons text: 239 characters. */
#define QOR_UPL_BYPASS_REASON_SIZE 240

/* 1 when the run needs the bypass, and once it is on. */
extern int giBypassRequired;
/* The reasons for the bypass: each requester's sentence ("Set Owner.",
** "Folder Load requires bypass.") appended without a separator. */
extern char gszBypassReason[QOR_UPL_BYPASS_REASON_SIZE];

/* Asks for the bypass: appends the reason to gszBypassReason (as far as it
** fits) and sets giBypassRequired. */
void QOR_UPL_request_bypass(const char *pszReason);
/* Switches the bypass on when it is required or SET BYPASS is ON (not with
** SET BYPASS OFF); a user who is not a system administrator ends the run
** (exit code 2), as does a failing switch. */
void QOR_UPL_set_bypass(void);

#endif
