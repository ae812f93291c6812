/*
** The summary report: at the end of a run, the number of data lines copied
** into the repeat file and one row per kind of object and action that the
** run touched, with its successes, failures and errors.
**
** The figures are the summary counters below, process-wide and 0 at the
** start of every run (QOR_UPL_reset_summary_counts);
** the modes and the object-details layer raise them while they work, under
** these names everywhere. The report only reads them: a counter that
** nothing raises keeps its row out of the report.
**
** State written here besides the counters: the note of the links the
** current data line counted (QOR_UPL_note_counted_link), written by the
** link steps that count them and read by the removal of new objects;
** emptied with the counters and at each new data line, but for the lines
** kept for a later one (QOR_UPL_keep_counted_links) until it settles them
** (QOR_UPL_release_kept_links_before). The counts kept for a
** roll back (QOR_UPL_keep_summary_counts), emptied with the counters.
*/
#ifndef QOR_UPL_SUMMARY_H
#define QOR_UPL_SUMMARY_H

#include <cstddef>

#include "velmora/types.h"

/* Prints the summary report on standard output and into the output log. */
void QOR_UPL_modules_print_summary(void);
/* Sets every counter of the report's rows to 0: run control's start of a
** run, so that a second run in one process counts only its own lines. */
void QOR_UPL_reset_summary_counts(void);

/* 1 once a write to the repeat file failed (set by whoever closes it): the
** summary then does not report its lines as written. */
extern int giRepeatFileFailed;

/* The summary counts of one kind of object that lines make: made, failed
** to make, and made with errors (null for a kind without that count); the
** removal of an object a failed line made moves it from made to failed. */
typedef struct QOR_UPL_made_counts_s {
  int *piCreated, *piCreatedFailed, *piCreatedErrors;
} QOR_UPL_made_counts_t;
/* Those of items and of revisions (the rows Items and Revs CREATED). */
extern const QOR_UPL_made_counts_t gmcItemsMade;
extern const QOR_UPL_made_counts_t gmcRevsMade;

/* The links the current data line made and counted (a relation pasted, an
** object put into a folder), so that a removal that takes such a link away
** with an object the line made takes its count back too. A relation is
** noted by its own tag (tObject NULLTAG), a folder's content by the folder
** and the object, a file or reference a dataset was given by the dataset
** (tObject NULLTAG; a dataset may hold several such notes), an object put
** into the Newstuff folder by that folder and the object (no failures
** count: piFailed null). The note holds the current line's links only: a
** note of a later line forgets those of the lines before. */
void QOR_UPL_note_counted_link(tag_t tHolder, tag_t tObject, int *piDone, int *piFailed);
/* The link went again: its count moves from done to failed, once. 1 when
** the current line, or a line kept, had counted it, else 0 (nothing
** changes). */
int QOR_UPL_take_back_counted_link(tag_t tHolder, tag_t tObject);
/* The current line's links are kept beyond it: a later line settles it and
** may take its objects away (a line held for a workflow process). */
void QOR_UPL_keep_counted_links(void);
/* The lines numbered before iLineNumber that were kept are settled (their
** objects stay, or went and took their counts back): their links are
** forgotten. */
void QOR_UPL_release_kept_links_before(int iLineNumber);
/* The number of links kept for lines not settled yet. */
size_t QOR_UPL_kept_links_count(void);

/* Keeps the done counts of the report's rows, and the links the current
** line counted, as they stand before a group of steps whose changes a roll
** back of the store to a mark point may take away again; gives the number
** that ends them. Kept counts nest as mark points do. */
int QOR_UPL_keep_summary_counts(void);
/* Ends the counts kept under iKept (and those kept after them). With
** bRolledBack the store holds nothing of the group: what it counted as
** done moves to failed, what it counted as made with errors is taken back,
** and the links it noted are forgotten. Without, the counts stay. The
** number of done counts moved to failed. */
int QOR_UPL_end_summary_counts(int iKept, int bRolledBack);

/* ---- the summary counters, in the order of the report's rows ---- */
extern int giItemsCreated, giItemsCreatedFailed, giItemsCreatedErrors;
extern int giItemsUpdated, giItemsUpdatedFailed;
extern int giItemsNotFound;
extern int giRevsCreated, giRevsCreatedFailed, giRevsCreatedErrors;
extern int giRevsUpdated, giRevsUpdatedFailed;
extern int giRevsNotFound;
extern int giItemAttachUpdated, giItemAttachFailed;
extern int giRevAttachUpdated, giRevAttachFailed;
extern int giBadParents;
extern int giBadParentOccs;
extern int giBadChildren;
extern int giBvsCreated, giBvsCreatedFailed;
extern int giBvrsCreated, giBvrsCreatedFailed;
extern int giBvrsUpdated, giBvrsUpdatedErrors;
extern int giOccsCreated, giOccsCreatedFailed, giOccsCreatedErrors;
extern int giOccsUpdated, giOccsUpdatedFailed;
extern int giOccsDeleted, giOccsDeletedFailed;
extern int giOccsNotFound;
extern int giAltsAdded, giAltsAddedFailed;
extern int giAltsRemoved, giAltsRemovedFailed;
extern int giICxtAbsOccSetData, giICxtAbsOccSetDataFailed;
extern int giICxtAbsOccNotFound;
extern int giMfgTargetLinkRoot, giMfgTargetLinkRootFailed;
extern int giMfgTargetNotFound;
extern int giLVRulesCreated, giLVRulesCreatedFailed, giLVRulesCreatedErrors;
extern int giLVRulesUpdated, giLVRulesUpdatedFailed;
extern int giBomLinksCreated, giBomLinksCreatedFailed, giBomLinksCreatedErrors;
extern int giBomLinksUpdated, giBomLinksUpdatedFailed;
extern int giBomLinkParentItemNotFound;
extern int giBomLinkParentRevNotFound;
extern int giBomLinkParentBvrNotFound;
extern int giBomLinkChildBlNotFound;
extern int giOccEffCreated, giOccEffCreatedFailed, giOccEffCreatedErrors;
extern int giOccEffUpdated, giOccEffUpdatedFailed;
extern int giOccEffAttached, giOccEffAttachedFailed;
extern int giOccEffAlreadyExisted;
extern int giOccEffAlreadyAttached;
extern int giWorkflowCreated, giWorkflowCreatedFailed;
extern int giWFProcessCreated, giWFProcessCreatedFailed, giWFProcessCreatedErrors;
extern int giWFProcessUpdated, giWFProcessUpdatedFailed;
extern int giWFProcessAttachments, giWFProcessAttachmentsFailed;
extern int giWFProcessNotFound;
extern int giItemsInserted, giItemsInsertedFailed;
extern int giFoldersCreated, giFoldersCreatedFailed, giFoldersCreatedErrors;
extern int giFoldersInserted, giFoldersInsertedFailed;
extern int giAlreadyInserted;
extern int giAddedToNewstuff;
extern int giDatasetsCreated, giDatasetsCreatedFailed, giDatasetsCreatedErrors;
extern int giDatasetsUpdated, giDatasetsUpdatedFailed;
extern int giDatasetsRevised, giDatasetsRevisedFailed;
extern int giDatasetsNotFound;
extern int giFilesImported, giFilesImportedFailed, giFilesImportedErrors;
extern int giRefsCreated, giRefsCreatedFailed;
extern int giRefsRemoved, giRefsRemovedFailed;
extern int giFormsCreated, giFormsCreatedFailed, giFormsCreatedErrors;
extern int giFormsUpdated, giFormsUpdatedFailed;
extern int giFormsNotFound;
extern int giFormsBadType;
extern int giRelationsCut, giRelationsCutFailed;
extern int giRelationsPasted, giRelationsPastedFailed;
extern int giRelationsExisting;
extern int giParentsNotFound;
extern int giChildrenNotFound;
extern int giRelTypesNotFound;
extern int giProjectsCreated, giProjectsCreatedFailed;
extern int giProjectsUpdated, giProjectsUpdatedFailed;
extern int giProjectsNotFound;
extern int giProjectsObjsAssigned, giProjectsObjsAssignedFailed;
extern int giProjectsTeamAssigned, giProjectsTeamAssignedFailed;
extern int giIdentifiersCreated, giIdentifiersCreatedFailed, giIdentifiersCreatedErrors;
extern int giIdentifierRevsCreated, giIdentifierRevsCreatedFailed, giIdentifierRevsCreatedErrors;
extern int giIdentifiersUpdated, giIdentifiersUpdatedFailed;
extern int giIdentifierRevsUpdated, giIdentifierRevsUpdatedFailed;
extern int giIdentifiersRevised, giIdentifiersRevisedFailed, giIdentifiersRevisedErrors;
extern int giIdentifiersNotFound;
extern int giProcessesCreated, giProcessesCreatedFailed, giProcessesCreatedErrors;
extern int giProcessesUpdated, giProcessesUpdatedFailed;
extern int giProcessesNotFound;
extern int giProcRevsCreated, giProcRevsCreatedFailed, giProcRevsCreatedErrors;
extern int giProcRevsUpdated, giProcRevsUpdatedFailed;
extern int giProcRevsNotFound;
extern int giMEOPsCreated, giMEOPsCreatedFailed, giMEOPsCreatedErrors;
extern int giMEOPsUpdated, giMEOPsUpdatedFailed;
extern int giMEOPsNotFound;
extern int giMEOPRevsCreated, giMEOPRevsCreatedFailed, giMEOPRevsCreatedErrors;
extern int giMEOPRevsUpdated, giMEOPRevsUpdatedFailed;
extern int giMEOPRevsNotFound;
extern int giWorkAreasCreated, giWorkAreasCreatedFailed, giWorkAreasCreatedErrors;
extern int giWorkAreasUpdated, giWorkAreasUpdatedFailed;
extern int giWorkAreasNotFound;
extern int giWorkAreaRevsCreated, giWorkAreaRevsCreatedFailed, giWorkAreaRevsCreatedErrors;
extern int giWorkAreaRevsUpdated, giWorkAreaRevsUpdatedFailed;
extern int giWorkAreaRevsNotFound;
extern int giActivitiesCreated, giActivitiesCreatedFailed, giActivitiesCreatedErrors;
extern int giActivitiesUpdated, giActivitiesUpdatedFailed;
extern int giActivitiesNotFound;
extern int giActivitiesInserted, giActivitiesInsertedFailed;
extern int giActFormsAttached, giActFormsAttachedFailed;
extern int giActDsetsAttached, giActDsetsAttachedFailed;
extern int giCCCreated, giCCCreatedFailed, giCCCreatedErrors;
extern int giCCUpdated, giCCUpdatedFailed;
extern int giCCNotFound;
extern int giSCCreated, giSCCreatedFailed, giSCCreatedErrors;
extern int giSCUpdated, giSCUpdatedFailed;
extern int giSCNotFound;
extern int giCCToSCAttach, giCCToSCAttachFailed;
extern int giCfgContextCreated, giCfgContextCreatedFailed, giCfgContextCreatedErrors;
extern int giCfgContextUpdated, giCfgContextUpdatedFailed;
extern int giCCToCfgAttach, giCCToCfgAttachFailed;
extern int giSCToCfgAttach, giSCToCfgAttachFailed;
extern int giSCToObjAttach, giSCToObjAttachFailed;
extern int giLogicalAssignCreated, giLogicalAssignCreatedFailed;
extern int giKivraICOCreated, giKivraICOCreatedFailed, giKivraICOCreatedErrors;
extern int giKivraICOUpdated, giKivraICOUpdatedFailed;
extern int giKivraICONotFound;
extern int giKivraClassNotFound;
extern int giKivraICOObjsClassified, giKivraICOObjsClassifiedFailed;
extern int giKivraICODeleted, giKivraICODeletedFailed;
extern int giPomObjsCreated, giPomObjsCreatedFailed, giPomObjsCreatedErrors;
extern int giPomObjsUpdated, giPomObjsUpdatedFailed;
extern int giPomObjsNotFound;

#endif
