/*
** Mfg module: the line driver of the MFG mode.
**
** create_mfg runs the steps of a data line in a fixed order on the line's
** record and lays out their rows: a step one level below the process (the
** operation of an obtained process) is written one indent level deeper.
** The driver itself stores no column, records no error and counts
** nothing, except the refusal of an over-long id and of a kind's values
** given without its id (no step takes them); each step writes its own
** rows and tells by its result whether it obtained its object. The
** structure step runs the BOM driver on the line through a mapping that
** is undone as soon as the driver returns (mfg/upload_mfg_links.cpp).
*/
#include "upload_mfg.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "forms/upload_forms_engine.h"
#include "mfg/upload_mfg_cc_internal.h"
#include "mfg/upload_mfg_internal.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "qor_upl_output.h"

/* The tags of a new line: nothing obtained yet. The texts are written by
** each step before it reads them. */
void QOR_UPL_mfg_init_data(QOR_UPL_mfg_data_t *ppdMfg) {
  ppdMfg->tProcessTag = ppdMfg->tProcessRevTag = NULLTAG;
  ppdMfg->tOpTag = ppdMfg->tOpRevTag = NULLTAG;
  ppdMfg->tActivityTag = NULLTAG;
  ppdMfg->tWorkAreaTag = ppdMfg->tWorkAreaRevTag = NULLTAG;
}

/* The step at the place where a process with its revision could be
** checked further: it has nothing to do. */
int QOR_UPL_mfg_ic_get(QOR_UPL_mfg_data_t *ppdMfg) {
  (void)ppdMfg;
  return 0;
}

/* The columns of one kind's id and revision id, the record's texts that
** take them, and the kind's type and column names for a refusal. */
typedef struct mfg_id_step_s {
  int *piIdPos, *piRevIdPos;
  char (QOR_UPL_mfg_data_t::*pId)[QOR_UPL_MFG_TEXT_SIZE];
  char (QOR_UPL_mfg_data_t::*pRevId)[QOR_UPL_MFG_TEXT_SIZE];
  const char *pszClass;
} mfg_id_step_t;

static const mfg_id_step_t skProcessIds = {&mfg_pos.ProcID, &mfg_pos.ProcRevID,
                                           &QOR_UPL_mfg_data_t::sz_process_id,
                                           &QOR_UPL_mfg_data_t::sz_process_rev_id, "MEProcess"};
static const mfg_id_step_t skOperationIds = {&mfg_pos.OpID, &mfg_pos.OpRevID,
                                             &QOR_UPL_mfg_data_t::sz_op_id,
                                             &QOR_UPL_mfg_data_t::sz_op_rev_id, "MEOP"};
static const mfg_id_step_t skWorkAreaIds = {&mfg_pos.WorkID, &mfg_pos.WorkRevID,
                                            &QOR_UPL_mfg_data_t::sz_workarea_id,
                                            &QOR_UPL_mfg_data_t::sz_workarea_rev_id, "MEWorkarea"};

/* One over-long value: an error of the line with its row; never cut. */
static int refuse_long_id(const mfg_id_step_t *pStep, const char *pszValue) {
  std::snprintf(gszErrorText, sizeof gszErrorText,
                "The %s id or revision id [%.40s...] is longer than %d characters!",
                pStep->pszClass, pszValue, QOR_UPL_MFG_TEXT_MAX);
  QOR_UPL_store_error(gszErrorText);
  QOR_UPL_clear_line();
  QOR_UPL_store_column(QOR_UPL_COL_TYPE, pStep->pszClass, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_NAME, pszValue, QOR_UPL_STORE_REPLACE);
  QOR_UPL_store_column(QOR_UPL_COL_STATUS, "ID TOO LONG", QOR_UPL_STORE_REPLACE);
  QOR_UPL_write_line();
  return -1;
}

/* Copies the kind's id and revision id (empty when not given) into the
** record: 0, or -1 when one is too long (the step is then skipped). */
static int take_ids(const mfg_id_step_t *pStep, QOR_UPL_mfg_data_t *ppdMfg) {
  const char *pszId = gaszFields[*pStep->piIdPos];
  const char *pszRevId =
      QOR_UPL_mfg_is_given(*pStep->piRevIdPos) ? gaszFields[*pStep->piRevIdPos] : "";
  for (const char *pszValue : {pszId, pszRevId}) {
    if (std::strlen(pszValue) > QOR_UPL_MFG_TEXT_MAX) return refuse_long_id(pStep, pszValue);
  }
  qor_copy_text(ppdMfg->*pStep->pId, QOR_UPL_MFG_TEXT_SIZE, pszId);
  qor_copy_text(ppdMfg->*pStep->pRevId, QOR_UPL_MFG_TEXT_SIZE, pszRevId);
  return 0;
}

/* Runs the getter one indent level deeper when asked. */
static int run_indented(int (*getter)(QOR_UPL_mfg_data_t *), QOR_UPL_mfg_data_t *ppdMfg,
                        int iDeeper) {
  if (iDeeper) gpolOutputLine->iIndent++;
  int iResult = getter(ppdMfg);
  if (iDeeper) gpolOutputLine->iIndent--;
  return iResult;
}

/* The root links of an obtained process: the product root when LINK
** PRODUCT TO PROCESS is on, then the plant root when LINK PLANT TO PROCESS
** is on, each one level below the process. */
static void link_roots(QOR_UPL_mfg_data_t *ppdMfg, int iGotMEProcess) {
  static const struct {
    int *piSwitch;
    const char *pszNothing;
  } saRoots[] = {
      {&giLinkProductToProcess, "Nothing to do linking Product Root to Process Root.\n"},
      {&giLinkPlantToProcess, "Nothing to do linking Plant Root to Process Root.\n"},
  };
  for (int iRootMode = 0; iRootMode < 2; iRootMode++) {
    if (!*saRoots[iRootMode].piSwitch || !iGotMEProcess) {
      QOR_TRACE("%s", saRoots[iRootMode].pszNothing);
      continue;
    }
    QOR_UPL_clear_line(); /* a row an earlier step left unwritten is dropped */
    gpolOutputLine->iIndent++;
    int iResult = QOR_UPL_mfg_link_structure_roots(ppdMfg, iRootMode);
    gpolOutputLine->iIndent--;
    QOR_TRACE("QOR_UPL_mfg_link_structure_roots returned [%d]\n", iResult);
  }
}

/* The columns of a kind that only its id column puts to use. */
typedef struct mfg_kind_columns_s {
  const char *pszIdColumn;
  int *piIdPos;
  int *apiOthers[4];
} mfg_kind_columns_t;

static const mfg_kind_columns_t saKindColumns[] = {
    {"ProcID",
     &mfg_pos.ProcID,
     {&mfg_pos.ProcRevID, &mfg_pos.ProcType, &mfg_pos.ProcName, &mfg_pos.ProcDesc}},
    {"OpID", &mfg_pos.OpID, {&mfg_pos.OpRevID, &mfg_pos.OpType, &mfg_pos.OpName, &mfg_pos.OpDesc}},
    {"WorkID",
     &mfg_pos.WorkID,
     {&mfg_pos.WorkRevID, &mfg_pos.WorkType, &mfg_pos.WorkName, &mfg_pos.WorkDesc}},
};

/* Values of a kind given on a line without its id: no step takes them, so
** each kind's ignored columns are an error of the line. */
static void refuse_columns_without_id(void) {
  for (const mfg_kind_columns_t &kind : saKindColumns) {
    if (QOR_UPL_mfg_is_given(*kind.piIdPos)) continue;
    std::string ignored;
    for (int *piPos : kind.apiOthers) {
      if (QOR_UPL_mfg_is_given(*piPos))
        ignored += (ignored.empty() ? "" : ", ") + std::string(gaszFieldNames[*piPos]);
    }
    if (ignored.empty()) continue;
    std::snprintf(gszErrorText, sizeof gszErrorText, "No %s given: the values of %s are ignored!",
                  kind.pszIdColumn, ignored.c_str());
    QOR_UPL_store_error(gszErrorText);
  }
}

/* 1 until the first data line reaches the driver. */
static int siFirstLine = 1;

int create_mfg(void) {
  QOR_TRACE_ENTER("create_mfg");
  QOR_UPL_mfg_data_t mfgData;
  std::memset(&mfgData, 0, sizeof mfgData);
  int iGotMEProcess = 0, iGotMEOP = 0, iGotMEWorkArea = 0;
  int iResult = 0;

  /* 1. A new line: its rows start at indent 0 until a process or an
  **    operation step has run. */
  giIndentResetOnNewLine = 1;
  QOR_UPL_mfg_init_data(&mfgData);
  if (siFirstLine) {
    siFirstLine = 0;
    QOR_UPL_FORM_find_form_fields(); /* the form columns of the activities' forms */
  }
  refuse_columns_without_id();

  /* 2. The process. */
  if (QOR_UPL_mfg_is_given(mfg_pos.ProcID)) {
    if (take_ids(&skProcessIds, &mfgData) == 0) {
      iGotMEProcess = QOR_UPL_mfg_process_get(&mfgData) == 0;
      giIndentResetOnNewLine = 0;
    }
  } else {
    QOR_TRACE("No Process Information provided in input file - continuing!\n");
  }

  /* 3. The operation, below an obtained process. */
  if (QOR_UPL_mfg_is_given(mfg_pos.OpID)) {
    if (take_ids(&skOperationIds, &mfgData) == 0) {
      iGotMEOP = run_indented(QOR_UPL_mfg_operation_get, &mfgData, iGotMEProcess) == 0;
      giIndentResetOnNewLine = 0;
    }
  } else {
    QOR_TRACE("No MEOP Info provided in input file!\n");
  }

  /* 4. The activity of an obtained operation, one level deeper. */
  if (iGotMEOP && QOR_UPL_mfg_is_given(mfg_pos.ActName)) {
    QOR_TRACE("Got MEOP, Attempting Activities!\n");
    int iGotActivity = run_indented(QOR_UPL_mfg_activity_get, &mfgData, 1) == 0;
    QOR_TRACE("Activity obtained [%d]\n", iGotActivity);
  }

  /* 5. The work area, at the process's level. */
  if (QOR_UPL_mfg_is_given(mfg_pos.WorkID)) {
    if (take_ids(&skWorkAreaIds, &mfgData) == 0) {
      iGotMEWorkArea = QOR_UPL_mfg_workarea_get(&mfgData) == 0;
    }
  } else {
    QOR_TRACE("No WorkArea Information provided in input file - continuing!\n");
  }
  QOR_TRACE("Process [%d], MEOP [%d], WorkArea [%d]\n", iGotMEProcess, iGotMEOP, iGotMEWorkArea);

  /* 6. The process-to-operation structure. */
  if (!giLinkOpToProcess) {
    QOR_TRACE("LINK OP TO PROCESS = OFF, do not build the MEProcess->MEOP BOM\n");
  } else if (iGotMEProcess && iGotMEOP) {
    QOR_UPL_mfg_build_structure(&mfgData);
  } else {
    QOR_TRACE("LINK OP TO PROCESS = ON, NO %s!\n",
              iGotMEProcess ? "MEOP object"
                            : (iGotMEOP ? "MEProcess object" : "MEProcess and MEOP objects"));
  }

  /* 7. and 8. The product and plant root links, one level deeper. */
  link_roots(&mfgData, iGotMEProcess);

  /* 9. The product and plant consumption, on every line: a call with
  **    nothing to report leaves no row. */
  for (int iSide = 0; iSide < 2; iSide++) {
    iResult = QOR_UPL_mfg_bop_add_occ_types(&mfgData, iSide);
    if (iResult == 99) QOR_UPL_clear_line();
    else QOR_UPL_write_line();
    QOR_TRACE("QOR_UPL_mfg_bop_add_occ_types returned [%d]\n", iResult);
  }

  /* 10. The step of a process given with its revision. */
  if (QOR_UPL_mfg_is_given(mfg_pos.ProcID) && QOR_UPL_mfg_is_given(mfg_pos.ProcRevID)) {
    iResult = QOR_UPL_mfg_ic_get(&mfgData);
  } else {
    QOR_TRACE("No Process Information provided in input file - continuing!\n");
  }

  /* 11. The collaboration contexts, their rows indented as the step
  **     lays them out. */
  int iIndentReset = giIndentResetOnNewLine;
  giIndentResetOnNewLine = 0;
  QOR_UPL_CC_process_cc_data(&mfgData);
  giIndentResetOnNewLine = iIndentReset;

  /* 12. */
  QOR_TRACE_LEAVE();
  return iResult;
}
