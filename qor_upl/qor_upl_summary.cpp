/*
** The summary report.
*/
#include "qor_upl_summary.h"

#include <cstdio>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qor_trace.h"
#include "qor_upl_batch.h"
#include "qor_upl_data_file.h"
#include "qor_upl_errors.h"
#include "qor_upl_messages.h"
#include "qor_upl_mode.h"
#include "qor_upl_module_calls.h"
#include "qor_upl_options.h"

// Holds the run's counters and prints them as the summary report. Other code raises the counters
// through their global names; here saSummaryRows gives each row its label and counter addresses,
// and reset, roll back and printing work by walking that table. Beside the counters, sCountedLinks
// remembers which links were counted, so that a link that falls through later can be moved from
// done to failed. Steps that may be undone are bracketed by QOR_UPL_keep_summary_counts and
// QOR_UPL_end_summary_counts, which work as a stack of marks. The link functions compare
// giLineCount with the last line they saw, so it must be set to the data line before they are
// called.
int giItemsCreated = 0, giItemsCreatedFailed = 0, giItemsCreatedErrors = 0;
int giItemsUpdated = 0, giItemsUpdatedFailed = 0;
int giItemsNotFound = 0;
// A counter needs a row in saSummaryRows as well as a definition: the table is what gets it
// zeroed, rolled back and printed.
int giRevsCreated = 0, giRevsCreatedFailed = 0, giRevsCreatedErrors = 0;
int giRevsUpdated = 0, giRevsUpdatedFailed = 0;
int giRevsNotFound = 0;

// Holds addresses, not values, in the order done, failed, errors, so code given this bundle works
// on the same integers that the "Items" "CREATED" row prints.
const QOR_UPL_made_counts_t gmcItemsMade = {&giItemsCreated, &giItemsCreatedFailed,
                                            &giItemsCreatedErrors};
const QOR_UPL_made_counts_t gmcRevsMade = {&giRevsCreated, &giRevsCreatedFailed,
                                           &giRevsCreatedErrors};

/* One link a data line made and counted; iLine, the line, once kept. */
typedef struct counted_link_s {
  // The pair is the key for taking a link back. It need not be unique: the same pair noted twice
  // is two entries, and each take back uses up one.
  tag_t tHolder, tObject;
  // Addresses of the counters the link was counted in. piDone must not be null, as take_back
  // writes through it unchecked; piFailed may be null. Both must stay valid as long as the entry
  // does, which for a kept link can be many data lines.
  int *piDone, *piFailed;
  // Stays 0 while the link is in the list of the latest line, whose number counted_links_s holds
  // once for all; filled in when the link moves to the kept ones.
  int iLine;
} counted_link_t;

/* The links counted by the latest data line iLine, and, by their holder,
** those of earlier lines kept for a later line that settles them (a line
** held for a workflow process). */
typedef struct counted_links_s {
  // The highest data line seen since the last reset, 0 before the first. It only grows in between,
  // because forget_earlier_links ignores lower numbers.
  int iLine;
  // New links go at the end. A summary mark relies on this: it stores just the list's size and
  // later cuts the list back to it.
  std::vector<counted_link_t> links;
  // A multimap, since one holder may have several links, from one line or from different ones.
  std::unordered_multimap<tag_t, counted_link_t> kept;
} counted_links_t;

// One instance for the whole program, with no locking; the marks in svKeptCounts refer to its line
// number and list size.
static counted_links_t sCountedLinks;

/* Forgets the links of the line before once a later data line counts or
** takes back; an earlier line settled now (the line number set back to
** it) forgets nothing. */
static void forget_earlier_links(void) {
  if (giLineCount <= sCountedLinks.iLine) return;
  sCountedLinks.links.clear();
  sCountedLinks.iLine = giLineCount;
}

// Moves the current line's links to the kept ones, so that they outlive the next line. The forget
// step comes first: without it, a line that counted no link would keep those of the line before
// under its own name.
void QOR_UPL_keep_counted_links(void) {
  forget_earlier_links();
  // Taken by value, so that the line number goes into the copy that is stored.
  for (counted_link_t link : sCountedLinks.links) {
    link.iLine = sCountedLinks.iLine;
    sCountedLinks.kept.emplace(link.tHolder, link);
  }
  // A link must not stand in both places, or two take backs of the same pair would lower the done
  // count twice for one link.
  sCountedLinks.links.clear();
}

void QOR_UPL_release_kept_links_before(int iLineNumber) {
  // The loop head has no step of its own, because erase already gives the next element; advancing
  // again would skip one.
  for (auto it = sCountedLinks.kept.begin(); it != sCountedLinks.kept.end();)
    it = it->second.iLine < iLineNumber ? sCountedLinks.kept.erase(it) : std::next(it);
}

// Counts links, not holders: one holder with three kept links gives 3.
size_t QOR_UPL_kept_links_count(void) { return sCountedLinks.kept.size(); }

/* The link's count moves from done to failed. */
static void take_back(const counted_link_t &link) {
  (*link.piDone)--;
  // Without a failed counter the link just leaves the done count and shows up nowhere else.
  if (link.piFailed != nullptr) (*link.piFailed)++;
}

// Only remembers the link; raising *piDone is left to the caller. Noting a link that was not
// counted would make a later take back lower the counter by one too many.
void QOR_UPL_note_counted_link(tag_t tHolder, tag_t tObject, int *piDone, int *piFailed) {
  forget_earlier_links();
  // The 0 is the line number, not needed until the link is kept.
  sCountedLinks.links.push_back({tHolder, tObject, piDone, piFailed, 0});
}

// Undoes the count of one link and gives 1, or gives 0 with the counters unchanged when the pair
// is not remembered. The latest line's links are searched before the kept ones, so a pair found in
// both is taken from the latest line first. Because the entry is removed, a second call for the
// same link finds nothing and cannot move the count twice.
int QOR_UPL_take_back_counted_link(tag_t tHolder, tag_t tObject) {
  forget_earlier_links();
  std::vector<counted_link_t> &links = sCountedLinks.links;
  for (size_t i = 0; i < links.size(); i++) {
    // Both tags must match; of equal pairs the one noted first is taken.
    if (links[i].tHolder != tHolder || links[i].tObject != tObject) continue;
    take_back(links[i]);
    // Erasing shifts the later entries down, which does no harm to the index loop since the
    // function returns at once. The order of the rest is kept.
    links.erase(links.begin() + (long)i);
    return 1;
  }
  // Narrows the search to this holder's links. Their order says nothing about their lines, so of
  // equal pairs from two lines either may be taken.
  auto range = sCountedLinks.kept.equal_range(tHolder);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.tObject != tObject) continue;
    // Has to come before the erase, which destroys the entry that it reads.
    take_back(it->second);
    sCountedLinks.kept.erase(it);
    return 1;
  }
  return 0;
}
// These counters follow the same pattern as the ones at the top: the plain name is the done count,
// "Failed" the failures, "Errors" what was made but with errors.
int giItemAttachUpdated = 0, giItemAttachFailed = 0;
int giRevAttachUpdated = 0, giRevAttachFailed = 0;
// This and the two counters below have no done count beside them; their rows show a fixed 0 for
// it.
int giBadParents = 0;
int giBadParentOccs = 0;
int giBadChildren = 0;
int giBvsCreated = 0, giBvsCreatedFailed = 0;
int giBvrsCreated = 0, giBvrsCreatedFailed = 0;
// giBvrsUpdatedErrors stands in the failed position of its row, in spite of its name, so a roll
// back adds to it as it does to a failed count.
int giBvrsUpdated = 0, giBvrsUpdatedErrors = 0;
int giOccsCreated = 0, giOccsCreatedFailed = 0, giOccsCreatedErrors = 0;
int giOccsUpdated = 0, giOccsUpdatedFailed = 0;
int giOccsDeleted = 0, giOccsDeletedFailed = 0;
int giOccsNotFound = 0;
int giAltsAdded = 0, giAltsAddedFailed = 0;
int giAltsRemoved = 0, giAltsRemovedFailed = 0;
int giICxtAbsOccSetData = 0, giICxtAbsOccSetDataFailed = 0;
int giICxtAbsOccNotFound = 0;
int giMfgTargetLinkRoot = 0, giMfgTargetLinkRootFailed = 0;
int giMfgTargetNotFound = 0;
int giLVRulesCreated = 0, giLVRulesCreatedFailed = 0, giLVRulesCreatedErrors = 0;
int giLVRulesUpdated = 0, giLVRulesUpdatedFailed = 0;
int giBomLinksCreated = 0, giBomLinksCreatedFailed = 0, giBomLinksCreatedErrors = 0;
int giBomLinksUpdated = 0, giBomLinksUpdatedFailed = 0;
int giBomLinkParentItemNotFound = 0;
int giBomLinkParentRevNotFound = 0;
int giBomLinkParentBvrNotFound = 0;
int giBomLinkChildBlNotFound = 0;
int giOccEffCreated = 0, giOccEffCreatedFailed = 0, giOccEffCreatedErrors = 0;
int giOccEffUpdated = 0, giOccEffUpdatedFailed = 0;
int giOccEffAttached = 0, giOccEffAttachedFailed = 0;
// Printed as a single count from the failed position of its row. A roll back leaves such counts as
// they are.
int giOccEffAlreadyExisted = 0;
int giOccEffAlreadyAttached = 0;
int giWorkflowCreated = 0, giWorkflowCreatedFailed = 0;
int giWFProcessCreated = 0, giWFProcessCreatedFailed = 0, giWFProcessCreatedErrors = 0;
int giWFProcessUpdated = 0, giWFProcessUpdatedFailed = 0;
int giWFProcessAttachments = 0, giWFProcessAttachmentsFailed = 0;
int giWFProcessNotFound = 0;
int giItemsInserted = 0, giItemsInsertedFailed = 0;
int giFoldersCreated = 0, giFoldersCreatedFailed = 0, giFoldersCreatedErrors = 0;
int giFoldersInserted = 0, giFoldersInsertedFailed = 0;
// This and giAddedToNewstuff are done counts without a failed partner, so a roll back has nowhere
// to move them and leaves them unchanged.
int giAlreadyInserted = 0;
int giAddedToNewstuff = 0;
int giDatasetsCreated = 0, giDatasetsCreatedFailed = 0, giDatasetsCreatedErrors = 0;
int giDatasetsUpdated = 0, giDatasetsUpdatedFailed = 0;
int giDatasetsRevised = 0, giDatasetsRevisedFailed = 0;
int giDatasetsNotFound = 0;
int giFilesImported = 0, giFilesImportedFailed = 0, giFilesImportedErrors = 0;
int giRefsCreated = 0, giRefsCreatedFailed = 0;
int giRefsRemoved = 0, giRefsRemovedFailed = 0;
int giFormsCreated = 0, giFormsCreatedFailed = 0, giFormsCreatedErrors = 0;
int giFormsUpdated = 0, giFormsUpdatedFailed = 0;
int giFormsNotFound = 0;
int giFormsBadType = 0;
int giRelationsCut = 0, giRelationsCutFailed = 0;
int giRelationsPasted = 0, giRelationsPastedFailed = 0;
int giRelationsExisting = 0;
int giParentsNotFound = 0;
int giChildrenNotFound = 0;
int giRelTypesNotFound = 0;
int giProjectsCreated = 0, giProjectsCreatedFailed = 0;
int giProjectsUpdated = 0, giProjectsUpdatedFailed = 0;
int giProjectsNotFound = 0;
int giProjectsObjsAssigned = 0, giProjectsObjsAssignedFailed = 0;
int giProjectsTeamAssigned = 0, giProjectsTeamAssignedFailed = 0;
int giIdentifiersCreated = 0, giIdentifiersCreatedFailed = 0, giIdentifiersCreatedErrors = 0;
int giIdentifierRevsCreated = 0, giIdentifierRevsCreatedFailed = 0,
    giIdentifierRevsCreatedErrors = 0;
int giIdentifiersUpdated = 0, giIdentifiersUpdatedFailed = 0;
int giIdentifierRevsUpdated = 0, giIdentifierRevsUpdatedFailed = 0;
int giIdentifiersRevised = 0, giIdentifiersRevisedFailed = 0, giIdentifiersRevisedErrors = 0;
int giIdentifiersNotFound = 0;
int giProcessesCreated = 0, giProcessesCreatedFailed = 0, giProcessesCreatedErrors = 0;
int giProcessesUpdated = 0, giProcessesUpdatedFailed = 0;
int giProcessesNotFound = 0;
int giProcRevsCreated = 0, giProcRevsCreatedFailed = 0, giProcRevsCreatedErrors = 0;
int giProcRevsUpdated = 0, giProcRevsUpdatedFailed = 0;
int giProcRevsNotFound = 0;
int giMEOPsCreated = 0, giMEOPsCreatedFailed = 0, giMEOPsCreatedErrors = 0;
int giMEOPsUpdated = 0, giMEOPsUpdatedFailed = 0;
int giMEOPsNotFound = 0;
int giMEOPRevsCreated = 0, giMEOPRevsCreatedFailed = 0, giMEOPRevsCreatedErrors = 0;
int giMEOPRevsUpdated = 0, giMEOPRevsUpdatedFailed = 0;
int giMEOPRevsNotFound = 0;
int giWorkAreasCreated = 0, giWorkAreasCreatedFailed = 0, giWorkAreasCreatedErrors = 0;
int giWorkAreasUpdated = 0, giWorkAreasUpdatedFailed = 0;
int giWorkAreasNotFound = 0;
int giWorkAreaRevsCreated = 0, giWorkAreaRevsCreatedFailed = 0, giWorkAreaRevsCreatedErrors = 0;
int giWorkAreaRevsUpdated = 0, giWorkAreaRevsUpdatedFailed = 0;
int giWorkAreaRevsNotFound = 0;
int giActivitiesCreated = 0, giActivitiesCreatedFailed = 0, giActivitiesCreatedErrors = 0;
int giActivitiesUpdated = 0, giActivitiesUpdatedFailed = 0;
int giActivitiesNotFound = 0;
int giActivitiesInserted = 0, giActivitiesInsertedFailed = 0;
int giActFormsAttached = 0, giActFormsAttachedFailed = 0;
int giActDsetsAttached = 0, giActDsetsAttachedFailed = 0;
int giCCCreated = 0, giCCCreatedFailed = 0, giCCCreatedErrors = 0;
int giCCUpdated = 0, giCCUpdatedFailed = 0;
int giCCNotFound = 0;
int giSCCreated = 0, giSCCreatedFailed = 0, giSCCreatedErrors = 0;
int giSCUpdated = 0, giSCUpdatedFailed = 0;
int giSCNotFound = 0;
int giCCToSCAttach = 0, giCCToSCAttachFailed = 0;
int giCfgContextCreated = 0, giCfgContextCreatedFailed = 0, giCfgContextCreatedErrors = 0;
int giCfgContextUpdated = 0, giCfgContextUpdatedFailed = 0;
int giCCToCfgAttach = 0, giCCToCfgAttachFailed = 0;
int giSCToCfgAttach = 0, giSCToCfgAttachFailed = 0;
int giSCToObjAttach = 0, giSCToObjAttachFailed = 0;
int giLogicalAssignCreated = 0, giLogicalAssignCreatedFailed = 0;
int giKivraICOCreated = 0, giKivraICOCreatedFailed = 0, giKivraICOCreatedErrors = 0;
int giKivraICOUpdated = 0, giKivraICOUpdatedFailed = 0;
int giKivraICONotFound = 0;
// Printed under the label "Kivra", not "KivraICO" like its neighbours.
int giKivraClassNotFound = 0;
int giKivraICOObjsClassified = 0, giKivraICOObjsClassifiedFailed = 0;
int giKivraICODeleted = 0, giKivraICODeletedFailed = 0;
int giPomObjsCreated = 0, giPomObjsCreatedFailed = 0, giPomObjsCreatedErrors = 0;
int giPomObjsUpdated = 0, giPomObjsUpdatedFailed = 0;
int giPomObjsNotFound = 0;

/* How a row shows and when it is printed. */
enum summary_row_kind_e {
  ROW_COUNTS,       /* successes and failures (and errors): printed when one is not 0 */
  // Example: with 0 done, 0 failed and 2 errors, a ROW_COUNTS row prints and a row of this kind
  // does not. Once either of the other two counts is not 0, the errors are shown with them.
  ROW_ERRORS_SHOWN, /* as ROW_COUNTS, but the errors alone do not print the row */
  // The count is reached through piFailed, which must not be null for this kind: the report reads
  // it without a check.
  ROW_SINGLE,       /* one count, in the Failed column */
};

/* One row of the report. A null count is a fixed 0 that is shown and never
** prints the row; a null error count means the row shows none. */
typedef struct summary_row_s {
  const char *pszLabel;
  const char *pszAction;
  enum summary_row_kind_e eKind;
  // The count that a roll back lowers. It may be null, as in the "Bad" rows.
  int *piSuccessful;
  // Where a roll back adds what it takes from the done count; when null, the done count is left
  // alone.
  int *piFailed;
  // A count of things made with errors. A roll back sets it back to its kept value instead of
  // moving it to failed.
  int *piErrors;
  // Points to a setting, not a count, hence const: the reset zeroes the other three pointers'
  // targets and must leave this one.
  const int *piItemSwitch; /* items mode: the row prints, zeros included, while it is on */
} summary_row_t;

// The order here is the order of the report, and a row's index is also its place in the lists of
// kept_counts_t. The table is constant, but the counters behind its pointers are written through
// it. A counter named in two rows would be moved by a roll back for each of them, so give each
// counter one row.
static const summary_row_t saSummaryRows[] = {
    {"Items", "CREATED", ROW_COUNTS, &giItemsCreated, &giItemsCreatedFailed, &giItemsCreatedErrors,
     &giCreateItems},
    {"Items", "UPDATED", ROW_COUNTS, &giItemsUpdated, &giItemsUpdatedFailed, nullptr,
     &giUpdateItems},
    {"Items", "NOT FOUND", ROW_SINGLE, nullptr, &giItemsNotFound, nullptr, nullptr},
    {"Revs", "CREATED", ROW_COUNTS, &giRevsCreated, &giRevsCreatedFailed, &giRevsCreatedErrors,
     &giCreateRevs},
    {"Revs", "UPDATED", ROW_COUNTS, &giRevsUpdated, &giRevsUpdatedFailed, nullptr, &giUpdateRevs},
    {"Revs", "NOT FOUND", ROW_SINGLE, nullptr, &giRevsNotFound, nullptr, nullptr},
    {"Item Attach's", "UPDATED", ROW_COUNTS, &giItemAttachUpdated, &giItemAttachFailed, nullptr,
     nullptr},
    {"Rev Attach's", "UPDATED", ROW_COUNTS, &giRevAttachUpdated, &giRevAttachFailed, nullptr,
     nullptr},
    {"Bad", "PARENTS", ROW_COUNTS, nullptr, &giBadParents, nullptr, nullptr},
    {"Bad", "PARENT Occs", ROW_COUNTS, nullptr, &giBadParentOccs, nullptr, nullptr},
    {"Bad", "CHILDREN", ROW_COUNTS, nullptr, &giBadChildren, nullptr, nullptr},
    {"BVs", "CREATED", ROW_COUNTS, &giBvsCreated, &giBvsCreatedFailed, nullptr, nullptr},
    {"BVRs", "CREATED", ROW_COUNTS, &giBvrsCreated, &giBvrsCreatedFailed, nullptr, nullptr},
    {"BVRs", "UPDATED", ROW_COUNTS, &giBvrsUpdated, &giBvrsUpdatedErrors, nullptr, nullptr},
    {"Occs", "CREATED", ROW_ERRORS_SHOWN, &giOccsCreated, &giOccsCreatedFailed,
     &giOccsCreatedErrors, nullptr},
    {"Occs", "UPDATED", ROW_COUNTS, &giOccsUpdated, &giOccsUpdatedFailed, nullptr, nullptr},
    {"Occs", "DELETED", ROW_COUNTS, &giOccsDeleted, &giOccsDeletedFailed, nullptr, nullptr},
    {"Occs", "NOT FOUND", ROW_SINGLE, nullptr, &giOccsNotFound, nullptr, nullptr},
    {"Alts", "ADDED", ROW_COUNTS, &giAltsAdded, &giAltsAddedFailed, nullptr, nullptr},
    {"Alts", "REMOVED", ROW_COUNTS, &giAltsRemoved, &giAltsRemovedFailed, nullptr, nullptr},
    {"ICxtAbsOcc", "SET DATA", ROW_COUNTS, &giICxtAbsOccSetData, &giICxtAbsOccSetDataFailed,
     nullptr, nullptr},
    {"ICxtAbsOcc", "NOT FOUND", ROW_SINGLE, nullptr, &giICxtAbsOccNotFound, nullptr, nullptr},
    {"Mfg Target", "LINK ROOT", ROW_COUNTS, &giMfgTargetLinkRoot, &giMfgTargetLinkRootFailed,
     nullptr, nullptr},
    {"Mfg Target", "NOT FOUND", ROW_SINGLE, nullptr, &giMfgTargetNotFound, nullptr, nullptr},
    {"L VRules", "CREATED", ROW_ERRORS_SHOWN, &giLVRulesCreated, &giLVRulesCreatedFailed,
     &giLVRulesCreatedErrors, nullptr},
    {"L VRules", "UPDATED", ROW_COUNTS, &giLVRulesUpdated, &giLVRulesUpdatedFailed, nullptr,
     nullptr},
    {"BOM Links", "CREATED", ROW_COUNTS, &giBomLinksCreated, &giBomLinksCreatedFailed,
     &giBomLinksCreatedErrors, nullptr},
    {"BOM Links", "UPDATED", ROW_COUNTS, &giBomLinksUpdated, &giBomLinksUpdatedFailed, nullptr,
     nullptr},
    {"BOM Link Parent", "ITEM NOT FOUND", ROW_SINGLE, nullptr, &giBomLinkParentItemNotFound,
     nullptr, nullptr},
    {"BOM Link Parent", "REV NOT FOUND", ROW_SINGLE, nullptr, &giBomLinkParentRevNotFound, nullptr,
     nullptr},
    {"BOM Link Parent", "BVR NOT FOUND", ROW_SINGLE, nullptr, &giBomLinkParentBvrNotFound, nullptr,
     nullptr},
    {"BOM Link Child", "BL NOT FOUND", ROW_SINGLE, nullptr, &giBomLinkChildBlNotFound, nullptr,
     nullptr},
    {"OCC EFF", "CREATED", ROW_COUNTS, &giOccEffCreated, &giOccEffCreatedFailed,
     &giOccEffCreatedErrors, nullptr},
    {"OCC EFF", "UPDATED", ROW_COUNTS, &giOccEffUpdated, &giOccEffUpdatedFailed, nullptr, nullptr},
    {"OCC EFF", "ATTACHED", ROW_COUNTS, &giOccEffAttached, &giOccEffAttachedFailed, nullptr,
     nullptr},
    {"OCC EFF", "ALREADY EXISTED", ROW_SINGLE, nullptr, &giOccEffAlreadyExisted, nullptr, nullptr},
    {"OCC EFF", "ALREADY ATTACHED", ROW_SINGLE, nullptr, &giOccEffAlreadyAttached, nullptr,
     nullptr},
    {"Workflow", "CREATED", ROW_COUNTS, &giWorkflowCreated, &giWorkflowCreatedFailed, nullptr,
     nullptr},
    {"WFProcess", "CREATED", ROW_COUNTS, &giWFProcessCreated, &giWFProcessCreatedFailed,
     &giWFProcessCreatedErrors, nullptr},
    {"WFProcess", "UPDATED", ROW_COUNTS, &giWFProcessUpdated, &giWFProcessUpdatedFailed, nullptr,
     nullptr},
    {"WFProcess", "ATTACHMENTS", ROW_COUNTS, &giWFProcessAttachments, &giWFProcessAttachmentsFailed,
     nullptr, nullptr},
    {"WFProcess", "NOT FOUND", ROW_SINGLE, nullptr, &giWFProcessNotFound, nullptr, nullptr},
    {"Items", "INSERTED", ROW_COUNTS, &giItemsInserted, &giItemsInsertedFailed, nullptr, nullptr},
    {"Folders", "CREATED", ROW_COUNTS, &giFoldersCreated, &giFoldersCreatedFailed,
     &giFoldersCreatedErrors, nullptr},
    {"Folders", "INSERTED", ROW_COUNTS, &giFoldersInserted, &giFoldersInsertedFailed, nullptr,
     nullptr},
    {"Already", "INSERTED", ROW_COUNTS, &giAlreadyInserted, nullptr, nullptr, nullptr},
    {"Added To", "Newstuff", ROW_COUNTS, &giAddedToNewstuff, nullptr, nullptr, nullptr},
    {"Datasets", "CREATED", ROW_COUNTS, &giDatasetsCreated, &giDatasetsCreatedFailed,
     &giDatasetsCreatedErrors, nullptr},
    {"Datasets", "UPDATED", ROW_COUNTS, &giDatasetsUpdated, &giDatasetsUpdatedFailed, nullptr,
     nullptr},
    {"Datasets", "REVISED", ROW_COUNTS, &giDatasetsRevised, &giDatasetsRevisedFailed, nullptr,
     nullptr},
    {"Datasets", "NOT FOUND", ROW_SINGLE, nullptr, &giDatasetsNotFound, nullptr, nullptr},
    {"Files", "IMPORTED", ROW_ERRORS_SHOWN, &giFilesImported, &giFilesImportedFailed,
     &giFilesImportedErrors, nullptr},
    {"Refs", "CREATED", ROW_COUNTS, &giRefsCreated, &giRefsCreatedFailed, nullptr, nullptr},
    {"Refs", "REMOVED", ROW_COUNTS, &giRefsRemoved, &giRefsRemovedFailed, nullptr, nullptr},
    {"Forms", "CREATED", ROW_COUNTS, &giFormsCreated, &giFormsCreatedFailed, &giFormsCreatedErrors,
     nullptr},
    {"Forms", "UPDATED", ROW_COUNTS, &giFormsUpdated, &giFormsUpdatedFailed, nullptr, nullptr},
    {"Forms", "NOT FOUND", ROW_SINGLE, nullptr, &giFormsNotFound, nullptr, nullptr},
    {"Forms", "BAD TYPE", ROW_SINGLE, nullptr, &giFormsBadType, nullptr, nullptr},
    {"Relations", "CUT", ROW_COUNTS, &giRelationsCut, &giRelationsCutFailed, nullptr, nullptr},
    {"Relations", "PASTED", ROW_COUNTS, &giRelationsPasted, &giRelationsPastedFailed, nullptr,
     nullptr},
    {"Relations", "EXISTING", ROW_SINGLE, nullptr, &giRelationsExisting, nullptr, nullptr},
    {"Parents", "NOT FOUND", ROW_SINGLE, nullptr, &giParentsNotFound, nullptr, nullptr},
    {"Children", "NOT FOUND", ROW_SINGLE, nullptr, &giChildrenNotFound, nullptr, nullptr},
    {"Rel Types", "NOT FOUND", ROW_SINGLE, nullptr, &giRelTypesNotFound, nullptr, nullptr},
    {"Projects", "CREATED", ROW_COUNTS, &giProjectsCreated, &giProjectsCreatedFailed, nullptr,
     nullptr},
    {"Projects", "UPDATED", ROW_COUNTS, &giProjectsUpdated, &giProjectsUpdatedFailed, nullptr,
     nullptr},
    {"Projects", "NOT FOUND", ROW_SINGLE, nullptr, &giProjectsNotFound, nullptr, nullptr},
    {"Projects", "OBJS ASSIGNED", ROW_COUNTS, &giProjectsObjsAssigned,
     &giProjectsObjsAssignedFailed, nullptr, nullptr},
    {"Projects", "TEAM ASSIGNED", ROW_COUNTS, &giProjectsTeamAssigned,
     &giProjectsTeamAssignedFailed, nullptr, nullptr},
    {"Identifiers", "CREATED", ROW_ERRORS_SHOWN, &giIdentifiersCreated, &giIdentifiersCreatedFailed,
     &giIdentifiersCreatedErrors, nullptr},
    {"Identifier Revs", "CREATED", ROW_ERRORS_SHOWN, &giIdentifierRevsCreated,
     &giIdentifierRevsCreatedFailed, &giIdentifierRevsCreatedErrors, nullptr},
    {"Identifiers", "UPDATED", ROW_COUNTS, &giIdentifiersUpdated, &giIdentifiersUpdatedFailed,
     nullptr, nullptr},
    {"Identifier Revs", "UPDATED", ROW_COUNTS, &giIdentifierRevsUpdated,
     &giIdentifierRevsUpdatedFailed, nullptr, nullptr},
    {"Identifiers", "REVISED", ROW_ERRORS_SHOWN, &giIdentifiersRevised, &giIdentifiersRevisedFailed,
     &giIdentifiersRevisedErrors, nullptr},
    {"Identifiers", "NOT FOUND", ROW_SINGLE, nullptr, &giIdentifiersNotFound, nullptr, nullptr},
    {"Processes", "CREATED", ROW_COUNTS, &giProcessesCreated, &giProcessesCreatedFailed,
     &giProcessesCreatedErrors, nullptr},
    {"Processes", "UPDATED", ROW_COUNTS, &giProcessesUpdated, &giProcessesUpdatedFailed, nullptr,
     nullptr},
    {"Processes", "NOT FOUND", ROW_SINGLE, nullptr, &giProcessesNotFound, nullptr, nullptr},
    {"Proc.Revs", "CREATED", ROW_COUNTS, &giProcRevsCreated, &giProcRevsCreatedFailed,
     &giProcRevsCreatedErrors, nullptr},
    {"Proc.Revs", "UPDATED", ROW_COUNTS, &giProcRevsUpdated, &giProcRevsUpdatedFailed, nullptr,
     nullptr},
    {"Proc.Revs", "NOT FOUND", ROW_SINGLE, nullptr, &giProcRevsNotFound, nullptr, nullptr},
    {"MEOPs", "CREATED", ROW_COUNTS, &giMEOPsCreated, &giMEOPsCreatedFailed, &giMEOPsCreatedErrors,
     nullptr},
    {"MEOPs", "UPDATED", ROW_COUNTS, &giMEOPsUpdated, &giMEOPsUpdatedFailed, nullptr, nullptr},
    {"MEOPs", "NOT FOUND", ROW_SINGLE, nullptr, &giMEOPsNotFound, nullptr, nullptr},
    {"MEOP Revs", "CREATED", ROW_COUNTS, &giMEOPRevsCreated, &giMEOPRevsCreatedFailed,
     &giMEOPRevsCreatedErrors, nullptr},
    {"MEOP Revs", "UPDATED", ROW_COUNTS, &giMEOPRevsUpdated, &giMEOPRevsUpdatedFailed, nullptr,
     nullptr},
    {"MEOP Revs", "NOT FOUND", ROW_SINGLE, nullptr, &giMEOPRevsNotFound, nullptr, nullptr},
    {"WorkAreas", "CREATED", ROW_COUNTS, &giWorkAreasCreated, &giWorkAreasCreatedFailed,
     &giWorkAreasCreatedErrors, nullptr},
    {"WorkAreas", "UPDATED", ROW_COUNTS, &giWorkAreasUpdated, &giWorkAreasUpdatedFailed, nullptr,
     nullptr},
    {"WorkAreas", "NOT FOUND", ROW_SINGLE, nullptr, &giWorkAreasNotFound, nullptr, nullptr},
    {"WorkArea Revs", "CREATED", ROW_COUNTS, &giWorkAreaRevsCreated, &giWorkAreaRevsCreatedFailed,
     &giWorkAreaRevsCreatedErrors, nullptr},
    {"WorkArea Revs", "UPDATED", ROW_COUNTS, &giWorkAreaRevsUpdated, &giWorkAreaRevsUpdatedFailed,
     nullptr, nullptr},
    {"WorkArea Revs", "NOT FOUND", ROW_SINGLE, nullptr, &giWorkAreaRevsNotFound, nullptr, nullptr},
    {"Activities", "CREATED", ROW_COUNTS, &giActivitiesCreated, &giActivitiesCreatedFailed,
     &giActivitiesCreatedErrors, nullptr},
    {"Activities", "UPDATED", ROW_COUNTS, &giActivitiesUpdated, &giActivitiesUpdatedFailed, nullptr,
     nullptr},
    {"Activities", "NOT FOUND", ROW_SINGLE, nullptr, &giActivitiesNotFound, nullptr, nullptr},
    {"Activities", "INSERTED", ROW_COUNTS, &giActivitiesInserted, &giActivitiesInsertedFailed,
     nullptr, nullptr},
    {"Act Forms", "ATTACHED", ROW_COUNTS, &giActFormsAttached, &giActFormsAttachedFailed, nullptr,
     nullptr},
    {"Act Dsets", "ATTACHED", ROW_COUNTS, &giActDsetsAttached, &giActDsetsAttachedFailed, nullptr,
     nullptr},
    {"CC", "CREATED", ROW_COUNTS, &giCCCreated, &giCCCreatedFailed, &giCCCreatedErrors, nullptr},
    {"CC", "UPDATED", ROW_COUNTS, &giCCUpdated, &giCCUpdatedFailed, nullptr, nullptr},
    {"CC", "NOT FOUND", ROW_SINGLE, nullptr, &giCCNotFound, nullptr, nullptr},
    {"SC", "CREATED", ROW_COUNTS, &giSCCreated, &giSCCreatedFailed, &giSCCreatedErrors, nullptr},
    {"SC", "UPDATED", ROW_COUNTS, &giSCUpdated, &giSCUpdatedFailed, nullptr, nullptr},
    {"SC", "NOT FOUND", ROW_SINGLE, nullptr, &giSCNotFound, nullptr, nullptr},
    {"CC->SC", "ATTACH", ROW_COUNTS, &giCCToSCAttach, &giCCToSCAttachFailed, nullptr, nullptr},
    {"CFG CONTXT", "CREATED", ROW_COUNTS, &giCfgContextCreated, &giCfgContextCreatedFailed,
     &giCfgContextCreatedErrors, nullptr},
    {"CFG CONTXT", "UPDATED", ROW_COUNTS, &giCfgContextUpdated, &giCfgContextUpdatedFailed, nullptr,
     nullptr},
    {"CC->CFG", "ATTACH", ROW_COUNTS, &giCCToCfgAttach, &giCCToCfgAttachFailed, nullptr, nullptr},
    {"SC->CFG", "ATTACH", ROW_COUNTS, &giSCToCfgAttach, &giSCToCfgAttachFailed, nullptr, nullptr},
    {"SC->OBJ", "ATTACH", ROW_COUNTS, &giSCToObjAttach, &giSCToObjAttachFailed, nullptr, nullptr},
    {"Logical Assign", "CREATED", ROW_COUNTS, &giLogicalAssignCreated,
     &giLogicalAssignCreatedFailed, nullptr, nullptr},
    {"KivraICO", "CREATED", ROW_COUNTS, &giKivraICOCreated, &giKivraICOCreatedFailed,
     &giKivraICOCreatedErrors, nullptr},
    {"KivraICO", "UPDATED", ROW_COUNTS, &giKivraICOUpdated, &giKivraICOUpdatedFailed, nullptr,
     nullptr},
    {"KivraICO", "NOT FOUND", ROW_SINGLE, nullptr, &giKivraICONotFound, nullptr, nullptr},
    {"Kivra", "NOT FOUND", ROW_SINGLE, nullptr, &giKivraClassNotFound, nullptr, nullptr},
    {"KivraICO", "OBJS Clsfied", ROW_COUNTS, &giKivraICOObjsClassified,
     &giKivraICOObjsClassifiedFailed, nullptr, nullptr},
    {"KivraICO", "DELETED", ROW_COUNTS, &giKivraICODeleted, &giKivraICODeletedFailed, nullptr,
     nullptr},
    {"PomObjs", "CREATED", ROW_COUNTS, &giPomObjsCreated, &giPomObjsCreatedFailed,
     &giPomObjsCreatedErrors, nullptr},
    {"PomObjs", "UPDATED", ROW_COUNTS, &giPomObjsUpdated, &giPomObjsUpdatedFailed, nullptr,
     nullptr},
    {"PomObjs", "NOT FOUND", ROW_SINGLE, nullptr, &giPomObjsNotFound, nullptr, nullptr},
};

// Lets the callers treat a row's missing counter as 0 without testing each pointer.
static int count_of(const int *piCount) { return piCount != nullptr ? *piCount : 0; }

/* Whether the row is printed: a counter that it shows is not 0 (errors
** alone only for ROW_COUNTS), or, in the items mode, its item switch is on. */
static bool row_is_printed(const summary_row_t *pRow) {
  // In the items mode, a run with giCreateItems on that created nothing still shows its "Items"
  // "CREATED" row with zeros. In other modes the switch is ignored and the counts below decide.
  if (pRow->piItemSwitch != nullptr && geMode == QOR_UPL_MODE_ITEMS && *pRow->piItemSwitch != 0) return true;
  if (count_of(pRow->piSuccessful) != 0 || count_of(pRow->piFailed) != 0) return true;
  // Reached only when done and failed are both 0, so this is the case of errors alone.
  return pRow->eKind == ROW_COUNTS && count_of(pRow->piErrors) != 0;
}

/* Whether a write to the repeat file failed so far (what it holds is
** pushed to the file first): its lines are then not all in it, whatever
** the count says. */
int giRepeatFileFailed = 0;

// Has the side effect of flushing the repeat file, so that a write error still waiting in a buffer
// comes to light before the report states the outcome.
static bool repeat_file_failed(void) {
  // Asked first, because a recorded failure must count even when no stream is open any more.
  if (giRepeatFileFailed != 0) return true;
  if (gfpRepeat == nullptr) return false;
  FILE *fpFile = QOR_UPL_real_output(gfpRepeat);
  // Both tests are needed: a flush can succeed although an earlier write failed, and only the
  // stream's error mark still tells of that one.
  bool bFailed = std::fflush(gfpRepeat) != 0 || std::ferror(gfpRepeat) != 0;
  // When another stream stands behind gfpRepeat, it is flushed second, so that it already has what
  // the first flush passed on. In the next line bFailed comes last in the condition: put first, a
  // failure of the first stream would skip this flush.
  if (fpFile != nullptr && fpFile != gfpRepeat)
    bFailed = std::fflush(fpFile) != 0 || std::ferror(fpFile) != 0 || bFailed;
  return bFailed;
}

/* Writes the heading lines into the output log (when open), then the same
** lines on standard output. */
static void print_heading(void) {
  // A log that is not open becomes a null entry, which the loop skips, so standard output gets the
  // heading either way.
  FILE *apfpOut[] = {giLogOpen == 1 ? gfpLog : nullptr, stdout};
  for (FILE *fp : apfpOut) {
    if (fp == nullptr) continue;
    std::fputs("\nSummary Report\n==============\n", fp);
    // The count runs one ahead of the number reported: 6 prints "[5] lines", and 1 or less prints
    // no repeat line at all.
    if (giRepeatLineCount > 1) {
      // Both texts must take the same arguments in the same order, a number and then a name, since
      // one argument list serves either.
      std::fprintf(fp,
                   repeat_file_failed() ? "\n[%d] lines could NOT be written to repeat file [%s]\n"
                                        : "\n[%d] lines written to repeat file [%s]\n",
                   giRepeatLineCount - 1, gpszRepeatFile != nullptr ? gpszRepeatFile : "");
    }
    std::fputs("\n", fp);
  }
}

/* The done and made-with-errors counts of every row, and the current
** line's counted links, before a group of steps that a roll back may undo. */
typedef struct kept_counts_s {
  // Entry i belongs to row i of saSummaryRows, with 0 for a missing counter. Failed counts are not
  // kept, because a roll back only adds to them.
  std::vector<int> viDone, viErrors;
  // The latest line at the time of the mark; iLinks means something only while sCountedLinks still
  // stands on this line.
  int iLine;
  size_t iLinks;
} kept_counts_t;
// A stack of open marks, the newest last. A mark's number is its position counted from 1.
static std::vector<kept_counts_t> svKeptCounts;

// Zeroes the counters that the table names and drops everything that refers to their old values.
// giRepeatFileFailed and the item switches are not touched.
void QOR_UPL_reset_summary_counts(void) {
  for (const summary_row_t &row : saSummaryRows)
    for (int *piCount : {row.piSuccessful, row.piFailed, row.piErrors})
      if (piCount != nullptr) *piCount = 0;
  // Remembered links must go along with the counts: taking one back after the reset would bring
  // its done count to -1.
  sCountedLinks.links.clear();
  sCountedLinks.kept.clear();
  sCountedLinks.iLine = 0;
  svKeptCounts.clear();
}

// Sets a mark and gives its number, 1 or more, to be handed to QOR_UPL_end_summary_counts. Marks
// may be nested; the counters themselves are not changed.
int QOR_UPL_keep_summary_counts(void) {
  kept_counts_t kept;
  /* a line's mark keeps them on every line of a long file: one allocation each */
  kept.viDone.reserve(std::size(saSummaryRows));
  kept.viErrors.reserve(std::size(saSummaryRows));
  // Pushes one value per row to both lists, even for a null counter, so that the indexes stay in
  // step with the table.
  for (const summary_row_t &row : saSummaryRows) {
    kept.viDone.push_back(count_of(row.piSuccessful));
    kept.viErrors.push_back(count_of(row.piErrors));
  }
  forget_earlier_links();
  kept.iLine = sCountedLinks.iLine;
  kept.iLinks = sCountedLinks.links.size();
  svKeptCounts.push_back(std::move(kept));
  return (int)svKeptCounts.size();
}

// Ends mark iKept and any newer ones still open. When bRolledBack is set, what was counted as done
// since the mark becomes failed, and the result is the number moved; otherwise the counts stand
// and the result is 0. Ending an inner mark without a roll back leaves its work covered by the
// outer mark, which can still undo it.
int QOR_UPL_end_summary_counts(int iKept, int bRolledBack) {
  // A number that is 0, negative or above the open marks changes nothing, so a mark that a reset
  // or an outer end has already dropped is ignored as long as no new mark has taken its number.
  if (iKept < 1 || (size_t)iKept > svKeptCounts.size()) return 0;
  // A reference into the stack, valid until the resize near the end; nothing may use it after
  // that.
  const kept_counts_t &kept = svKeptCounts[(size_t)iKept - 1];
  int iMoved = 0;
  // bRolledBack is part of the loop condition, so without a roll back no row is visited.
  for (size_t i = 0; bRolledBack && i < std::size(saSummaryRows); i++) {
    const summary_row_t &row = saSummaryRows[i];
    // Example: 5 done at the mark and 8 now gives 3, so done returns to 5 and a failed count of 1
    // becomes 4. If links taken back have brought done below the kept value, the difference is
    // negative and the row is left alone.
    int iDoneSince = count_of(row.piSuccessful) - kept.viDone[i];
    if (iDoneSince > 0 && row.piFailed != nullptr) {
      *row.piSuccessful -= iDoneSince;
      *row.piFailed += iDoneSince;
      // Adds up over all rows; errors set back below are not part of the sum.
      iMoved += iDoneSince;
    }
    // Things made with errors that were undone are no longer there to report: 2 at the mark and 4
    // now goes back to 2. A count that has not risen stays as it is.
    if (row.piErrors != nullptr && *row.piErrors > kept.viErrors[i]) *row.piErrors = kept.viErrors[i];
  }
  // Drops the links counted since the mark, whose counts the loop has already moved to failed;
  // left in the list, a take back could move them a second time. On another line the stored size
  // does not fit the list, so it is not used.
  if (bRolledBack && sCountedLinks.iLine == kept.iLine && sCountedLinks.links.size() > kept.iLinks)
    sCountedLinks.links.resize(kept.iLinks);
  // With three marks open, ending mark 2 leaves only mark 1: the newer mark lay inside the steps
  // that have just ended.
  svKeptCounts.resize((size_t)iKept - 1);
  return iMoved;
}

/* The heading, then every row that the run's counters call for, in the
** table's order. */
void QOR_UPL_modules_print_summary(void) {
  QOR_TRACE_ENTER("QOR_UPL_modules_print_summary");
  print_heading();
  for (const summary_row_t &row : saSummaryRows) {
    // Rows with nothing to tell are left out, so the report's length depends on the run.
    if (!row_is_printed(&row)) continue;
    if (row.eKind == ROW_SINGLE) {
      // The single count goes in as the first figure, and -1 fills the two places that this row
      // has no count for.
      print_summary(row.pszLabel, row.pszAction, *row.piFailed, -1, -1);
    } else {
      // Missing done and failed counters are passed as 0 and so are shown, while a missing error
      // counter is passed as -1, which keeps "no such count" apart from a real 0.
      print_summary(row.pszLabel, row.pszAction, count_of(row.piSuccessful), count_of(row.piFailed),
                    row.piErrors != nullptr ? *row.piErrors : -1);
    }
  }
  /* the current module's own end of the run (it gives back what it kept
  ** from line to line) */
  if (gfnPrintSummary != nullptr) gfnPrintSummary();
  // Pairs with the trace entry at the top; a return added in between would have to leave the trace
  // as well.
  QOR_TRACE_LEAVE();
}
