/*
** The batch of data lines: the store's group commit, and the output files
** held back until the lines that wrote them are stored.
**
** Owns the batch (its open state, its lines, its clock) and the held
** output streams. The main loop's line driver opens each data line in the
** batch (QOR_UPL_batch_begin_line) and ends it (QOR_UPL_batch_end_line);
** the batch commits every QOR_UPL_BATCH_LINES lines or QOR_UPL_BATCH_MS
** milliseconds, whichever comes first, only where no line group is open,
** and at every end of the run (QOR_UPL_commit_lines). Every output file is
** opened through QOR_UPL_hold_output: while a batch is open (without
** one, while a line's own transaction is), what the program writes to it
** is held in memory and reaches the file only once the store holds the
** lines that wrote it; so is standard output, through
** QOR_UPL_console. So a process killed at any
** point leaves no row, log block or repeat line naming work the store
** does not hold, and a run of the same file again finishes the job.
*/
#ifndef QOR_UPL_BATCH_H
#define QOR_UPL_BATCH_H

#include <cstdio>

/* A batch is committed after this many data lines... */
#define QOR_UPL_BATCH_LINES 100
/* ...or once it has been open this many milliseconds, at a line's end. */
#define QOR_UPL_BATCH_MS 100

/* Wraps an output stream so that writes to it are held while a batch is
** open; closing the returned stream writes what is held and closes the
** stream given. The stream given when it cannot be wrapped. */
FILE *QOR_UPL_hold_output(FILE *fp);
/* The file stream under a held output (the stream itself for any other). */
FILE *QOR_UPL_real_output(FILE *fp);
/* Standard output, held like the output files: the result rows and the
** messages of the lines reach it only once the store holds those lines,
** in the same order as in the output log. Made at the first call and
** never closed. A write to stdout itself is not held: what may be written
** while a batch is open goes through this stream. */
FILE *QOR_UPL_console(void);

/* A data line starts: opens a batch when none is open (without one, the
** line commits alone, and its output is held until it has) and notes where
** the line's output starts.
** 0, or VM_store_busy / VM_store_damaged (pushed) when the store could not
** open a batch for that reason: the line cannot be handled. */
int QOR_UPL_batch_begin_line(void);
/* A data line has ended in the store: commits the batch when it is due,
** unless the line's group goes on into the next line. */
void QOR_UPL_batch_end_line(bool bGroupOpen);
/* The current line could not be stored: what it wrote is dropped, as if
** it had not been handled (while a batch holds it; else it is written). */
void QOR_UPL_batch_drop_line(void);
/* A line group has ended in the store within the current line: commits
** the batch when it is due; the current line's output stays held. */
void QOR_UPL_batch_end_group(void);
/* The datasets mode: a line that names another dataset than the line
** before starts a new group, and a dataset's lines are stored together.
** The batch then commits only where a group starts
** (QOR_UPL_batch_group_starts), never at a line's end, unless it grew to
** QOR_UPL_BATCH_GROUP_LINES lines within one group. Set by the mode's line
** driver at every line. */
#define QOR_UPL_BATCH_GROUP_LINES (10 * QOR_UPL_BATCH_LINES)
void QOR_UPL_batch_commit_between_groups(void);
/* A new group starts within the current line, before the line wrote
** anything of the group: when the batch is due, the line's transaction is
** ended there, the batch committed (the current line's output stays held)
** and a new transaction opened for the rest of the line. A killed run then
** leaves whole groups, and its re-run completes them. */
void QOR_UPL_batch_group_starts(void);
/* Whether the current line holds a mark of the store open (set by the
** line marks, cleared at each line's start): no group starts a new
** transaction meanwhile, as that would end the mark. */
void QOR_UPL_batch_line_marked(bool bMarked);
/* Commits the batch now and writes out every held output: the end of the
** input and every stop of the run. A line still open in the store is
** ended first, keeping what it saved. A batch that cannot be committed
** turns each of its lines into an error of its own (a row saying it was
** not stored, the line copied into the repeat file) and gives its status;
** 0 when all is stored. */
int QOR_UPL_commit_lines(void);

/* ---- a stop within a data line ----
** A fatal stop of the run (QOR_UPL_logout_and_exit) may come while a data
** line is half done. The line then leaves nothing half made: its changes,
** and those of the line group it belongs to, are undone; the lines before
** them are stored; each undone line gets a row saying that nothing of it
** was stored, with its error and repeat copy (the stopped line's error
** names what stopped the run), and the messages the stopped line wrote are
** written again after its row. */

/* A message written to standard output and the log (write_msg): kept
** with the data line being handled, if any, until the line ends. */
void QOR_UPL_batch_note_message(const char *pszText);
/* An error recorded for the data line being handled (the caller's text,
** without its number): kept with the line until it ends, so that a stop
** within the line, which drops the line's rows, writes it again in the
** line's row before the error of the stop. */
void QOR_UPL_batch_note_error(const char *pszText);
/* Ends the data line being handled, as above, at a stop of the run; 1
** when there was one (the lines not yet read then belong in the repeat
** file), 0 between lines. */
int QOR_UPL_batch_stop_line(void);

/* ---- lines held by a mode ----
** A mode may keep data lines whose outcome waits on a later line (the
** workflow lines whose objects wait for a process that a later line
** creates). It registers how those lines end, and run control ends them
** once, after the lines read are committed: at the end of the input and
** at every stop, so that no held line is left without its outcome. */

/* How a mode ends its held lines: those numbered iFirstUnstoredLine and
** later were not stored, and their rows say so already (0: every line
** handled was stored). */
typedef void (*QOR_UPL_held_lines_end_t)(int iFirstUnstoredLine);
/* Registers the mode's end of its held lines; registering it again is
** harmless. */
void QOR_UPL_hold_lines_until_end(QOR_UPL_held_lines_end_t pfnEnd);
/* Ends the held lines of every mode that registered, once. */
void QOR_UPL_end_held_lines(void);
/* The first data line whose changes the store does not hold for good yet
** (the first line of the open batch or line group, else the line after
** the last one handled, or the first line a stop left unstored): what a
** mode keeps in case an earlier line is undone can go for every line
** before it. */
int QOR_UPL_first_line_not_stored(void);

/* The data line being handled, 0 between lines. */
int QOR_UPL_batch_line_in_progress(void);

/* The run's start: no line is noted as unstored, no mode's held lines are
** registered and no line group is open. */
void QOR_UPL_batch_reset_run_state(void);

/* ---- the line group ---- */

/* Whether a group of data lines keeps its transaction open (the BOM modes'
** lines of one parent); the main loop sets it after each line. */
bool QOR_UPL_line_group_is_open(void);
void QOR_UPL_set_line_group_open(bool bOpen);
/* Ends the transaction that a group of data lines kept open (the BOM
** modes' lines of one parent), storing the group's changes; with iReopen
** a new one is opened for the line being handled. Nothing without an open
** group. A group that cannot be stored stops the run. */
void QOR_UPL_end_line_group(int iReopen);
#endif
