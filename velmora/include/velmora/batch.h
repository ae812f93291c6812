/*
** VELMORA_ data lines of batch programs: one transaction per line of input.
**
** A batch program that opens a line before handling it and ends it after
** gets each line's changes into the store together: every save within the
** line returns as usual, a failed one undoes only itself, and the line's
** changes reach the disk when the line ends. A process killed within a line leaves
** nothing of that line; every line that ended is whole. A logout ends an
** open line and keeps its changes. Without an open line every save commits
** on its own.
**
** A batch groups many lines into one transaction: each line is then a
** savepoint within it (a failed line undoes only itself, never the lines
** before it), and the batch's commit brings all of them to the disk at
** once. A process killed within a batch leaves none of its lines.
**
** A line or batch keeps the store's write lock from its first write, not
** from when it opens: one that only reads never holds up another session's
** writes, and a batch that wrote nothing commits nothing. Opening one
** still waits while another session holds the write lock.
*/
#ifndef VELMORA_BATCH_H
#define VELMORA_BATCH_H

/* Opens the transaction of a data line; fails (and pushes the error) when
** the store is not open or is inside another transaction, with
** VM_store_busy (naming the store and how long it waited) when another
** session held the store's write lock too long, and with VM_store_damaged
** once a damaged page of the store was met in this session. */
int VELMORA_begin_line(void);
/* Commits the line's changes. On failure none of them is kept; a damaged
** page met within the line fails it with VM_store_damaged. */
int VELMORA_end_line(void);
/* Ends the open data line undoing every change made in it since it
** opened (inside a batch, only the line's own: the batch's earlier lines
** keep theirs). 0 when a line was open and is undone; VM_store_error
** (not pushed) when no line was open, so nothing could be undone: the
** saves made meanwhile each committed alone. A program that stops within
** a line uses it, so that the line leaves nothing half made. */
int VELMORA_undo_line(void);
/* Opens a batch; fails (and pushes the error) when the store is not open
** or is inside another transaction. Opening an open batch does nothing. */
int VELMORA_begin_batch(void);
/* Commits the batch's lines (nothing when no batch is open). On failure
** none of them is kept. Never while a line is open. */
int VELMORA_commit_batch(void);

#endif
