/*
** The object dump of QOR_TRACE_OBJECT: the part of the trace facility that
** reads objects through the toolkit's object families.
*/
#include <cstdlib>
#include <cstring>

#include "qor_trace.h"
#include "velmora/aom.h"
#include "velmora/pom.h"
#include "velmora/prop.h"
#include "velmora/wsom.h"

static const char DASHES[] = "--------------------------------------------------";

/* Blanks before each dashed line and each "|" line of a dump. */
static void dump_margin(FILE *fp) {
  for (int i = 0; i < 2 * giTraceDepth + 2; i++) std::fputc(' ', fp);
}

static const char *text_or_null(const char *pszText) {
  return pszText != nullptr ? pszText : "NULL";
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
      std::fprintf(fp, "| %-24s [%s]\n", pszName, text_or_null(pszValue));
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
  const char *apszLabels[] = {"object_name", "object_type", "id_string", "revision_id",
                              "owners_name", "owning_group_name", "description"};
  const char *apszValues[] = {dDesc.object_name, dDesc.object_type, dDesc.id_string,
                              dDesc.revision_id, dDesc.owners_name, dDesc.owning_group_name,
                              dDesc.description};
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
  std::fprintf(fp, "| object_id_string         [%s]\n", text_or_null(pszIdString));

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
}
