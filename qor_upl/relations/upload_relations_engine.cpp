/*
** The relation settings and the relation type of a name: what every mode
** that links two objects reads, and the lowest part of the relations
** engine (relations/upload_relations_engine.h).
**
** State written here (process-wide, for the whole run): the settings and
** rel_pos are defined here and written by the relations module's callbacks
** (upload_relations.cpp: option lines, arguments, header columns, the
** relation types resolved at the header); the one-name memory of
** get_rel_type is written by get_rel_type and forgotten by
** QOR_UPL_REL_forget_rel_type (init_relations).
*/
#include <cstdio>
#include <cstring>

#include "qor_lib_relation_functions.h"
#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "qor_upl_errors.h"
#include "qor_upl_header.h"
#include "relations/upload_relations_engine.h"
#include "upload_relations_internal.h"

QOR_UPL_rel_pos_t rel_pos;

char *gpszRelName = nullptr;
char *gpszNewRelName = nullptr;
int giNewRelation = 0;
char *gpszRelParentType = nullptr;
char *gpszRelChildType = nullptr;
int giCutRelations = 0;
int giPasteRelations = 1;
char *gpszRelParentWsomType = nullptr;
char *gpszRelChildWsomType = nullptr;
char *gpszParentRelationName = nullptr;
char *gpszChildRelationName = nullptr;
char *gpszRelMultiParentOption = nullptr;
int giRelMultiParentOption = 1;
char *gpszRelMultiChildOption = nullptr;
int giRelMultiChildOption = 1;
int giRelOrvenOverride = 0;
tag_t gtRelType = NULLTAG, gtNewRelType = NULLTAG, gtParentRelType = NULLTAG,
      gtChildRelType = NULLTAG;

/* The relation that a line uses when nothing names one. */
static const char kszDefaultRelation[] = QOR_UPL_REL_DEFAULT_NAME;

/* The last name get_rel_type was asked for and its type. */
static char sszLastRelName[QOR_UPL_REL_NAME_MAX + 1] = "";
static tag_t stLastRelType = NULLTAG;

void QOR_UPL_REL_forget_rel_type(void) {
  sszLastRelName[0] = '\0';
  stLastRelType = NULLTAG;
}

/* The name a call without one uses: the line's RelationName cell, else
** RELATION NAME, else the default relation. */
static const char *implied_relation_name(void) {
  if (rel_pos.RelationName != 0 && gaszFields[rel_pos.RelationName][0] != '\0') {
    return gaszFields[rel_pos.RelationName];
  }
  if (!qor_is_empty(gpszRelName)) return gpszRelName;
  return kszDefaultRelation;
}

/* A lookup whose call failed is not remembered: the next call asks again
** rather than report a name as missing that was never truly looked up. */
int get_rel_type(const char *pszRelName, tag_t *ptRelType) {
  QOR_TRACE_ENTER("get_rel_type");
  const char *pszName = qor_is_empty(pszRelName) ? implied_relation_name() : pszRelName;
  if (std::strlen(pszName) > QOR_UPL_REL_NAME_MAX) {
    *ptRelType = NULLTAG;
    std::snprintf(gszErrorText, sizeof gszErrorText,
                  "Relation Type name '%.128s...' is longer than %d characters. ", pszName,
                  QOR_UPL_REL_NAME_MAX);
    QOR_UPL_store_error(gszErrorText);
    QOR_TRACE_LEAVE("get_rel_type( Name too long )");
    return -1;
  }

  int iStatus = 0;
  if (std::strcmp(pszName, sszLastRelName) == 0) {
    QOR_TRACE("Same relation [%s]\n", pszName);
    *ptRelType = stLastRelType;
  } else {
    std::snprintf(sszLastRelName, sizeof sszLastRelName, "%s", pszName);
    *ptRelType = NULLTAG;
    iStatus = QOR_REL_find_relation_type(pszName, ptRelType);
    stLastRelType = *ptRelType;
    if (iStatus != 0) {
      QOR_UPL_store_itk_errors(iStatus, "GRM_find_relation_type failed!", __FILE__, __LINE__);
      if (*ptRelType == NULLTAG) sszLastRelName[0] = '\0';
    }
  }

  if (*ptRelType == NULLTAG) {
    std::snprintf(gszErrorText, sizeof gszErrorText, "Relation Type '%s' does not exist. ",
                  pszName);
    QOR_UPL_store_error(gszErrorText);
    QOR_TRACE_LEAVE("get_rel_type( Not found )");
    return -1;
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The words of the multi options, compared with case. */
typedef struct multi_option_word_s {
  const char *pszWord;
  int iNumber;
} multi_option_word_t;

static const multi_option_word_t saMultiOptionWords[] = {{"NONE", 0}, {"FIRST", 1}, {"ALL", 2}};

void QOR_UPL_multi_option_number(const char *pszText, int *piNumber) {
  for (const multi_option_word_t &word : saMultiOptionWords) {
    if (pszText != nullptr && std::strcmp(pszText, word.pszWord) == 0) *piNumber = word.iNumber;
  }
}
