/*
** Dataset functions over the toolkit's dataset (AE_) and file (IMF_) calls.
*/
#include "qor_lib_dataset_functions.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "velmora/ae.h"
#include "velmora/aom.h"
#include "velmora/emh.h"
#include "velmora/error_codes.h"
#include "velmora/imf.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/user_exits.h"
#include "velmora/wsom.h"

/* Frees a platform array of texts: each text, then the array (whose
** QOR_FREE line the caller's macro names). */
static void free_text_elements(int iCount, char **ppszTexts) {
  for (int i = 0; i < iCount && ppszTexts != nullptr; i++) MEM_free(ppszTexts[i]);
}

int QOR_DS_find_datasettype(QOR_DS_dataset_data_t *piddDSData) {
  QOR_TRACE_ENTER("QOR_DS_find_datasettype");
  QOR_TRACE("Dataset Type = [%s]\n", piddDSData->DatasetType);
  if (QOR_CALL(AE_find_datasettype ( piddDSData->DatasetType, &piddDSData->DSTypeTag )) != 0) {
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  if (piddDSData->DSTypeTag == NULLTAG) {
    giLastRetCode = AE_unknown_datasettype;
    EMH_store_error_s1(EMH_severity_error, AE_unknown_datasettype, piddDSData->DatasetType);
    QOR_TRACE_LEAVE();
    return AE_unknown_datasettype;
  }
  if (QOR_CALL(AE_ask_datasettype_def_tool ( piddDSData->DSTypeTag, &piddDSData->DSToolTag )) != 0) {
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  int iFormatCount = 0;
  char **pszFormats = nullptr;
  if (QOR_CALL(AE_ask_tool_output_formats ( piddDSData->DSToolTag, &iFormatCount, &pszFormats )) != 0) {
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  /* A tool without output formats leaves the format empty. Formats are at
  ** most 32 characters, the size of ToolFormat. */
  std::snprintf(piddDSData->ToolFormat, sizeof piddDSData->ToolFormat, "%s", iFormatCount > 0 ? pszFormats[0] : "");
  if (iFormatCount != 0) {
    free_text_elements(iFormatCount, pszFormats);
    QOR_FREE(pszFormats);
  }
  QOR_TRACE_LEAVE();
  return giLastRetCode;
}

int QOR_DS_create_dataset(QOR_DS_dataset_data_t *piddDSData) {
  QOR_TRACE_ENTER("QOR_DS_create_dataset");
  if (QOR_CALL(AE_create_dataset_with_id ( piddDSData->DSTypeTag, piddDSData->DatasetName,
                                           piddDSData->DatasetDesc, piddDSData->DatasetID,
                                           piddDSData->DatasetRev, &piddDSData->DSTag )) != 0) {
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  piddDSData->DSCreated = 1;
  if (QOR_CALL(AE_set_dataset_tool ( piddDSData->DSTag, piddDSData->DSToolTag )) == 0 &&
                                     QOR_CALL(AE_set_dataset_format ( piddDSData->DSTag, piddDSData->ToolFormat )) == 0)
    QOR_CALL(AOM_save ( piddDSData->DSTag ));
  QOR_TRACE_LEAVE();
  return giLastRetCode;
}

int QOR_DS_revise_dataset(tag_t tDataset, tag_t *ptDataset) {
  QOR_TRACE_ENTER("QOR_DS_revise_dataset");
  if (QOR_CALL(AOM_refresh ( tDataset, 1 )) != 0) {
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  /* The save of the locked dataset writes its next version. */
  if (QOR_CALL(AOM_save( tDataset )) != 0) {
    int iStatus = giLastRetCode;
    QOR_CALL(AOM_refresh ( tDataset, 0 ));
    giLastRetCode = iStatus;
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  QOR_CALL(AOM_refresh ( tDataset, 0 ));
  *ptDataset = tDataset;
  QOR_TRACE_LEAVE();
  return giLastRetCode;
}

int QOR_DS_get_ref_format(QOR_DS_dataset_data_t *piddDSData) {
  QOR_TRACE_ENTER("QOR_DS_get_ref_format");
  int iRefCount = 0;
  char **ppszRefTemplates = nullptr, **ppszRefFormats = nullptr;
  if (QOR_CALL(AE_ask_datasettype_file_refs ( piddDSData->DSTypeTag, piddDSData->FileRefName, &iRefCount,
                                              &ppszRefTemplates, &ppszRefFormats )) != 0) {
    QOR_TRACE_LEAVE("QOR_DS_get_ref_format (AE_ask_datasettype_file_refs failed)");
    return giLastRetCode;
  }
  if (iRefCount == 0) {
    QOR_TRACE_LEAVE("QOR_DS_get_ref_format (Ref type not found)");
    return -1;
  }
  if (std::strcmp(ppszRefFormats[0], "TEXT") == 0) {
    piddDSData->FileType = IMF_file_kind_text;
  } else if (std::strcmp(ppszRefFormats[0], "BINARY") == 0) {
    piddDSData->FileType = IMF_file_kind_binary;
  } else {
    piddDSData->FileType = IMF_file_kind_other;
  }
  QOR_TRACE("File Type is [%d]\n", piddDSData->FileType);
  free_text_elements(iRefCount, ppszRefTemplates);
  free_text_elements(iRefCount, ppszRefFormats);
  QOR_FREE(ppszRefTemplates);
  QOR_FREE(ppszRefFormats);
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---------- named references ---------- */

/* What the selection made of one reference. */
enum RefMatch {
  REF_NO_MATCH,
  REF_MATCH_EMPTY_SELECTION, /* taken because a selection argument was empty */
  REF_MATCH_INFO,            /* taken by its file name or object type */
  REF_FILE_QUERY_FAILED,
  REF_TYPE_QUERY_FAILED,
};

/* Applies the selection to the reference tRef found under szInstanceRefName.
** bAnyName: a null or empty reference name takes every reference. */
static RefMatch match_ref(tag_t tRef, const char *szInstanceRefName, const char *pszRefName, bool bAnyName,
                          const char *pszRefType, const char *pszObjectInfo) {
  if (pszRefName == nullptr || *pszRefName == '\0') {
    if (bAnyName) return REF_MATCH_EMPTY_SELECTION;
    return REF_NO_MATCH; /* no reference has an empty name */
  }
  if (std::strcmp(szInstanceRefName, pszRefName) != 0) return REF_NO_MATCH;
  if (pszRefType == nullptr || *pszRefType == '\0') return REF_MATCH_EMPTY_SELECTION;
  if (pszObjectInfo == nullptr || *pszObjectInfo == '\0') return REF_MATCH_EMPTY_SELECTION;
  if (std::strcmp(pszRefType, "FILE") == 0) {
    char szFileName[IMF_filename_size_c + 1] = "";
    if (QOR_CALL(IMF_ask_original_file_name (tRef, szFileName)) != 0) return REF_FILE_QUERY_FAILED;
    QOR_TRACE("File name = [%s]\n", szFileName);
    if (std::strcmp(szFileName, pszObjectInfo) != 0) return REF_NO_MATCH;
    QOR_TRACE("Matched!\n");
    return REF_MATCH_INFO;
  }
  if (std::strcmp(pszRefType, "OBJECT") == 0) {
    char szObjectType[WSO_name_size_c + 1] = "";
    if (QOR_CALL(WSOM_ask_object_type( tRef, szObjectType )) != 0) return REF_TYPE_QUERY_FAILED;
    QOR_TRACE("Object Type = [%s]\n", szObjectType);
    if (std::strcmp(szObjectType, pszObjectInfo) != 0) return REF_NO_MATCH;
    QOR_TRACE("Matched!\n");
    return REF_MATCH_INFO;
  }
  return REF_NO_MATCH;
}

int QOR_DS_find_refs(tag_t tDataset, const char *pszRefName, const char *pszRefType, const char *pszObjectInfo,
                     int *piCount, tag_t **pptRefs) {
  QOR_TRACE_ENTER("QOR_DS_find_refs");
  /* A dataset that cannot be read is a failure, not a dataset without
  ** references. */
  if (QOR_CALL(AOM_refresh ( tDataset, 0 )) != 0) {
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  int iRefCount = 0;
  if (QOR_CALL(AE_ask_dataset_ref_count( tDataset, &iRefCount )) != 0) {
    QOR_TRACE_LEAVE("QOR_DS_find_refs (AE_ask_dataset_ref_count failed)");
    return giLastRetCode;
  }
  QOR_TRACE("Found [%d] refs\n", iRefCount);
  if (iRefCount == 0) {
    QOR_TRACE_LEAVE("QOR_DS_find_refs (no refs)");
    return -1;
  }
  int iMark = QOR_error_mark(); /* references that cannot be read are skipped */
  for (int i = 0; i < iRefCount; i++) {
    QOR_TRACE("Ref [%d]...\n", i + 1);
    char szInstanceRefName[AE_reference_size_c + 1] = "";
    int artRefType = 0;
    tag_t tRef = NULLTAG;
    if (QOR_CALL(AE_find_dataset_named_ref ( tDataset, i, szInstanceRefName, &artRefType, &tRef )) != 0) continue;
    RefMatch eMatch = match_ref(tRef, szInstanceRefName, pszRefName, false, pszRefType, pszObjectInfo);
    if (eMatch == REF_FILE_QUERY_FAILED) {
      QOR_TRACE_LEAVE("QOR_DS_find_refs (IMF_ask_original_file_name failed)");
      return giLastRetCode;
    }
    if (eMatch == REF_TYPE_QUERY_FAILED) {
      QOR_TRACE_LEAVE("QOR_DS_find_refs (WSOM_ask_object_type failed)");
      return giLastRetCode;
    }
    if (eMatch == REF_NO_MATCH) continue;
    QOR_TRACE("Ref found!\n");
    QOR_TRACE("Old total = [%d], New total = [%d]\n", *piCount, *piCount + 1);
    *pptRefs = static_cast<tag_t *>(qor_realloc(*pptRefs, (int)((*piCount + 1) * sizeof(tag_t))));
    (*pptRefs)[*piCount] = tRef;
    (*piCount)++;
  }
  QOR_TRACE("[%d] refs found.\n", *piCount);
  if (*piCount == 0) {
    giLastRetCode = -1;
    QOR_TRACE_LEAVE();
    return -1;
  }
  if (giLastRetCode == 0) QOR_drop_errors_since(iMark);
  QOR_TRACE_LEAVE();
  return giLastRetCode;
}

/* Releases the dataset's lock, dropping what was not saved, and keeps the
** status that ends the call in giLastRetCode. */
static int release_dataset(tag_t tDataset, int iStatus) {
  QOR_CALL(AOM_refresh ( tDataset, 0 ));
  giLastRetCode = iStatus;
  return iStatus;
}

int QOR_DS_remove_refs(tag_t tDataset, const char *pszRefName, const char *pszRefType, const char *pszObjectInfo,
                       int iDeleteRefObject, int *piRemovedCount, tag_t *ptMatchedRef) {
  QOR_TRACE_ENTER("QOR_DS_remove_refs");
  *piRemovedCount = 0;
  *ptMatchedRef = NULLTAG;
  /* A dataset that cannot be locked is a failure, not a dataset without
  ** references. */
  if (QOR_CALL(AOM_refresh ( tDataset, 1 )) != 0) {
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  int iRefCount = 0;
  if (QOR_CALL(AE_ask_dataset_ref_count( tDataset, &iRefCount )) != 0) {
    release_dataset(tDataset, giLastRetCode);
    QOR_TRACE_LEAVE("QOR_DS_remove_refs (AE_ask_dataset_ref_count failed)");
    return giLastRetCode;
  }
  QOR_TRACE("Found [%d] refs\n", iRefCount);
  if (iRefCount == 0) {
    QOR_CALL(AOM_refresh ( tDataset, 0 ));
    QOR_TRACE_LEAVE("QOR_DS_remove_refs (no refs)");
    return -1;
  }
  QOR_TRACE("pszRefType    = [%s]\n", pszRefType != nullptr ? pszRefType : "NULL");
  QOR_TRACE("pszObjectInfo = [%s]\n", pszObjectInfo != nullptr ? pszObjectInfo : "NULL");
  /* A file is known by the name it was imported with: the info's directory,
  ** up to its last backslash, is cut off once. */
  std::string sInfo = pszObjectInfo != nullptr ? pszObjectInfo : "";
  if (pszRefType != nullptr && std::strcmp(pszRefType, "FILE") == 0 && !sInfo.empty()) {
    QOR_TRACE("FILE 1: Look for file [%s] with path\n", sInfo.c_str());
    size_t nSeparator = sInfo.rfind('\\');
    if (nSeparator != std::string::npos) sInfo.erase(0, nSeparator + 1);
    QOR_TRACE("FILE 2: Look for file [%s] without path\n", sInfo.c_str());
  }

  int iMark = QOR_error_mark(); /* references that cannot be read are skipped */
  for (int i = iRefCount - 1; i >= 0; i--) {
    QOR_TRACE("Ref [%d]...\n", i + 1);
    char szInstanceRefName[AE_reference_size_c + 1] = "";
    int artRefType = 0;
    tag_t tRef = NULLTAG;
    if (QOR_CALL(AE_find_dataset_named_ref ( tDataset, i, szInstanceRefName, &artRefType, &tRef )) != 0) continue;
    QOR_TRACE("Ref Name = [%s]\n", szInstanceRefName);
    RefMatch eMatch = match_ref(tRef, szInstanceRefName, pszRefName, true, pszRefType, sInfo.c_str());
    if (eMatch == REF_FILE_QUERY_FAILED) {
      release_dataset(tDataset, giLastRetCode);
      QOR_TRACE_LEAVE("QOR_DS_remove_refs (IMF_ask_original_file_name failed)");
      return giLastRetCode;
    }
    if (eMatch == REF_TYPE_QUERY_FAILED) {
      release_dataset(tDataset, giLastRetCode);
      QOR_TRACE_LEAVE("QOR_DS_remove_refs (WSOM_ask_object_type failed)");
      return giLastRetCode;
    }
    if (eMatch == REF_NO_MATCH) continue;

    int iStatus = QOR_CALL(AE_remove_dataset_named_ref_by_tag ( tDataset, szInstanceRefName, tRef));
    if (iStatus == AE_named_ref_not_found) {
      /* Already gone: nothing to remove, and no error to report later. */
      QOR_TRACE("Ref not found!\n");
      EMH_clear_last_error(AE_named_ref_not_found);
      giLastRetCode = 0;
    } else if (iStatus != 0) {
      release_dataset(tDataset, iStatus);
      QOR_TRACE_LEAVE("QOR_DS_remove_refs (AE_remove_dataset_named_ref_by_tag failed)");
      return iStatus;
    } else {
      QOR_TRACE("Ref removed!\n");
      (*piRemovedCount)++;
      if (iDeleteRefObject != 0) {
        QOR_TRACE("Delete X Ref is set, delete refd object!\n");
        if (QOR_CALL(AE_save_myself( tDataset )) != 0) {
          release_dataset(tDataset, giLastRetCode);
          QOR_TRACE_LEAVE("QOR_DS_remove_refs (AE_save_myself failed)");
          return giLastRetCode;
        }
        QOR_CALL(AOM_refresh( tRef, 0 ));
        QOR_CALL(AOM_unload( tRef ));
        QOR_CALL(AOM_refresh ( tDataset, 0 ));
        QOR_CALL(POM_delete_instances ( 1, &tRef ));
        int iDeleteStatus = giLastRetCode;
        AOM_refresh(tDataset, 1); /* locked again for the next references; not checked */
        giLastRetCode = iDeleteStatus;
      }
    }
    if (eMatch == REF_MATCH_INFO) *ptMatchedRef = tRef;
  }
  QOR_TRACE("[%d] refs removed.\n", *piRemovedCount);

  /* The lookup of the first reference, or the delete of its object, failed:
  ** nothing more is saved. */
  if (giLastRetCode != 0) {
    int iStatus = giLastRetCode;
    release_dataset(tDataset, iStatus);
    if (*piRemovedCount == 0) {
      giLastRetCode = -1;
      QOR_TRACE_LEAVE();
      return -1;
    }
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  if (*piRemovedCount != 0 && QOR_CALL(AE_save_myself( tDataset )) != 0) {
    release_dataset(tDataset, giLastRetCode);
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  QOR_CALL(AOM_refresh ( tDataset, 0 ));
  if (*piRemovedCount == 0) {
    giLastRetCode = -1;
    QOR_TRACE_LEAVE();
    return -1;
  }
  if (giLastRetCode == 0) QOR_drop_errors_since(iMark);
  QOR_TRACE_LEAVE();
  return giLastRetCode;
}

int QOR_DS_add_ref(tag_t tDataset, const char *pszRefName, tag_t tRefObject) {
  QOR_TRACE_ENTER("QOR_DS_add_ref");
  if (QOR_CALL(AOM_refresh ( tDataset, 1 )) != 0) {
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  int artRefType = AE_ref_type_object;
  if (QOR_CALL(AE_add_dataset_named_ref ( tDataset, pszRefName, artRefType, tRefObject )) != 0 ||
                                          QOR_CALL(AE_save_myself( tDataset )) != 0) {
    release_dataset(tDataset, giLastRetCode);
    QOR_TRACE_LEAVE();
    return giLastRetCode;
  }
  QOR_CALL(AOM_refresh ( tDataset, 0 ));
  QOR_TRACE_LEAVE();
  return giLastRetCode;
}

int QOR_DS_import_file(QOR_DS_dataset_data_t *piddDSData) {
  QOR_TRACE_ENTER("QOR_DS_import_file");
  /* The extension is the last component's, from its last "."; a "." in a
  ** directory name is no extension of the file. */
  const char *pszBaseName = qor_path_file_name(piddDSData->FileName);
  const char *pszExtension = std::strrchr(pszBaseName, '.');
  if (pszExtension == nullptr) pszExtension = piddDSData->FileExt[0] != '\0' ? piddDSData->FileExt : ".txt";
  QOR_TRACE("File extension = [%s]\n", pszExtension);

  /* The platform's user exit gives a plain name, unique in the volume. */
  char *pszGenFile = USER_new_file_name(piddDSData->DatasetName, piddDSData->FileRefName, pszExtension + 1, 1);
  QOR_TRACE("Generated file name = [%s]\n", pszGenFile);

  int iStatus = QOR_DS_get_ref_format(piddDSData);
  if (iStatus != 0) {
    QOR_FREE(pszGenFile);
    QOR_TRACE_LEAVE("QOR_DS_import_file ( QOR_DS_get_ref_format failed )");
    return iStatus;
  }
  /* A file object whose save fails is discarded, and its copy in the
  ** volume with it: a failed import leaves nothing behind. */
  IMF_file_t ifFileDescriptor = nullptr;
  if (QOR_CALL(IMF_import_file ( piddDSData->FileName, pszGenFile, piddDSData->FileType, &piddDSData->FileTag,
                                 &ifFileDescriptor )) == 0) {
    if (QOR_CALL(AOM_save ( piddDSData->FileTag )) == 0) {
      QOR_CALL(AOM_refresh ( piddDSData->FileTag, 0 ));
    } else {
      int iSaveStatus = giLastRetCode;
      AOM_unload(piddDSData->FileTag);
      piddDSData->FileTag = NULLTAG;
      giLastRetCode = iSaveStatus;
    }
  }
  QOR_FREE(pszGenFile);
  QOR_TRACE_LEAVE();
  return giLastRetCode;
}
