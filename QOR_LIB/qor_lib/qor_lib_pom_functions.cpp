/*
** The persistent-object layer: object and attribute records, the object
** operations and the load check, the start values of new workspace
** objects, the typed attribute setters with the conversion of value texts,
** and relations made directly as instances of a relation class.
*/
#include "qor_lib_pom_functions.h"

#include <strings.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "qor_lib_strings.h"
#include "qor_trace.h"
#include "velmora/date.h"
#include "velmora/mem.h"
#include "velmora/pom.h"
#include "velmora/pref.h"

// Stays nullptr until date_format_to_use first runs, so a lookup that gives no text is tried again
// on the next call. It is not static, so another unit can see and set it, and a value set there is
// used instead of the platform's.
char *pszDefaultDateFormat = nullptr;

/* ---------- records and object operations ---------- */

int QOR_POM_init_object_data(QOR_POM_object_data_t *ppodData, const char *pszClassName, tag_t tObject) {
  QOR_TRACE("%s\n", "QOR_POM_init_object_data");
  // The result is giLastRetCode itself, not a local status, so a failure left over from an earlier
  // call has to be cleared before anything is looked up.
  giLastRetCode = 0;
  if (ppodData == nullptr) return 0;
  ppodData->pszClassName = nullptr;
  ppodData->tClass = NULLTAG;
  ppodData->tObject = tObject;
  // QOR_POM_check_if_loaded acts on these flags: lLoadedHere marks an object it loaded itself and
  // must give back, and lNewObject one it must leave alone. A record therefore starts with
  // neither, and whoever creates an instance sets lNewObject afterwards.
  ppodData->lLoaded = ppodData->lLocked = ppodData->lLoadedHere = ppodData->lNewObject = FALSE;

  // A class name wins over the object: when both are given, tClass comes from the name and the
  // object's own class is never asked. The two may differ, and the load check later reloads the
  // object as tClass when they do.
  if (pszClassName != nullptr && *pszClassName != '\0') {
    // Only the pointer is kept, so the caller's text must live as long as the record uses it.
    ppodData->pszClassName = pszClassName;
    QOR_CALL(POM_class_id_of_class(pszClassName, &ppodData->tClass));
    QOR_TRACE("tClass = [%x]\n", (unsigned)ppodData->tClass);
  } else if (tObject != NULLTAG) {
    if (QOR_CALL(POM_class_of_instance(tObject, &ppodData->tClass)) == 0) {
      char *pszObjectClass = nullptr;
      QOR_CALL(POM_name_of_class(ppodData->tClass, &pszObjectClass));
      // On this branch the name is the text POM_name_of_class handed out, not one of the caller's.
      // Who owns pszClassName therefore depends on how the record was initialised, and it must not
      // be freed without knowing that.
      ppodData->pszClassName = pszObjectClass;
    }
  }
  // Serves the trace only. With tClass still NULLTAG it returns at once and leaves giLastRetCode
  // as the lookups above set it.
  QOR_POM_debug_class_attrs(ppodData);
  return giLastRetCode;
}

// Puts the record into the "not described yet" state that QOR_POM_get_attr_data expects: a NULLTAG
// id makes it look the attribute up by name. A record left like this must not go to a setter,
// because iLength -1 is also how a variable-length attribute is recognised, so a single-valued one
// would be written as a list.
void QOR_POM_init_attr_data(QOR_POM_attr_data_t *ppadAttrData) {
  QOR_TRACE("%s\n", "QOR_POM_init_attr_data");
  if (ppadAttrData == nullptr) return;
  ppadAttrData->pszAttrName = nullptr;
  ppadAttrData->tAttrID = NULLTAG;
  ppadAttrData->iType = -1;
  ppadAttrData->iMaxLength = -1;
  ppadAttrData->tRefdClass = NULLTAG;
  ppadAttrData->iLength = -1;
  ppadAttrData->iDescriptor = -1;
  ppadAttrData->pszDefValue = nullptr;
}

// Fills the record from either end: with a name and no id it looks the id up, and with an id and
// no name it reads the name back. An id already in the record is kept even when another name is
// passed, so initialise the record again before using it for a different attribute. Without a
// class name the answer is -1 and the platform is not called.
int QOR_POM_get_attr_data(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, const char *pszAttrName) {
  QOR_TRACE_ENTER("QOR_POM_get_attr_data");
  giLastRetCode = 0;
  if (ppodData == nullptr || ppadAttrData == nullptr || ppodData->pszClassName == nullptr ||
      *ppodData->pszClassName == '\0') {
    QOR_TRACE_LEAVE("QOR_POM_get_attr_data(no class name)");
    return -1;
  }
  if (pszAttrName != nullptr && *pszAttrName != '\0') {
    ppadAttrData->pszAttrName = pszAttrName;
    QOR_TRACE("Supplied class.attr name = '%s'.'%s'\n", ppodData->pszClassName, pszAttrName);
  }
  // The tag is stored in the object record, so describing further attributes through the same
  // record skips this lookup.
  if (ppodData->tClass == NULLTAG) {
    QOR_CALL(POM_class_id_of_class(ppodData->pszClassName, &ppodData->tClass));
    QOR_TRACE("tClass = [%x]\n", (unsigned)ppodData->tClass);
  }
  QOR_TRACE("ppadAttrData->tAttrID = [%d]\n", ppadAttrData->tAttrID);

  char **ppszAttrNames = nullptr;
  int *piAttrTypes = nullptr, *piAttrMaxLengths = nullptr, *piAttrLengths = nullptr, *piAttrDescriptors = nullptr,
      *piAttrErrors = nullptr;
  tag_t *ptAttrRefdClasses = nullptr;
  // The tests of giLastRetCode chain the steps: after a failed class lookup neither the attribute
  // lookup nor the describe call runs, and the arrays freed at the end are still null.
  if (giLastRetCode == 0 && ppadAttrData->tAttrID == NULLTAG) {
    QOR_CALL(POM_attr_id_of_attr(ppadAttrData->pszAttrName, ppodData->pszClassName, &ppadAttrData->tAttrID));
    QOR_TRACE("tAttrID      = [%x]\n", (unsigned)ppadAttrData->tAttrID);
  }
  // One attribute is asked for, so each of the parallel arrays is read at index 0 only.
  if (giLastRetCode == 0 && QOR_CALL(POM_describe_attrs(ppodData->tClass, 1, &ppadAttrData->tAttrID, &ppszAttrNames, &piAttrTypes,
                                  &piAttrMaxLengths, &ptAttrRefdClasses, &piAttrLengths, &piAttrDescriptors,
                                  &piAttrErrors)) == 0) {
    if (ppadAttrData->pszAttrName == nullptr || *ppadAttrData->pszAttrName == '\0') {
      // The name has to be copied because the platform's array is freed below. The copy then
      // belongs to the caller, as QOR_POM_debug_class_attrs shows by freeing it, whereas a name
      // the caller supplied is only pointed to.
      ppadAttrData->pszAttrName = qor_strdup(ppszAttrNames[0]);
      QOR_TRACE("Attr Name    = [%s]\n", ppadAttrData->pszAttrName);
    }
    ppadAttrData->iType = piAttrTypes[0];
    ppadAttrData->iMaxLength = piAttrMaxLengths[0];
    ppadAttrData->tRefdClass = ptAttrRefdClasses[0];
    ppadAttrData->iLength = piAttrLengths[0];
    ppadAttrData->iDescriptor = piAttrDescriptors[0];
    QOR_TRACE("iType        = [%d]\n", ppadAttrData->iType);
    QOR_TRACE("iMaxLength   = [%d]\n", ppadAttrData->iMaxLength);
    QOR_TRACE("tRefdClass   = [%x]\n", (unsigned)ppadAttrData->tRefdClass);
    QOR_TRACE("iLength      = [%d]\n", ppadAttrData->iLength);
    QOR_TRACE("iDescriptor  = [%d]\n", ppadAttrData->iDescriptor);
    QOR_TRACE("* Error code = [%d]\n", piAttrErrors[0]);
  }
  // The element goes before the array that holds its pointer. The test is needed because the array
  // is still null when the describe call was skipped.
  if (ppszAttrNames != nullptr) QOR_FREE(ppszAttrNames[0]);
  QOR_FREE(ppszAttrNames);
  QOR_FREE(piAttrTypes);
  QOR_FREE(piAttrMaxLengths);
  QOR_FREE(ptAttrRefdClasses);
  QOR_FREE(piAttrLengths);
  QOR_FREE(piAttrDescriptors);
  QOR_FREE(piAttrErrors);
  QOR_TRACE_LEAVE();
  return giLastRetCode;
}

// Creates the instance and puts its tag into the record, replacing the tag that was there. Nothing
// is saved here, so QOR_POM_save or an equivalent must follow, and lNewObject is left for the
// caller to set. A class tag already in the record is used without checking it against the name.
int QOR_POM_create_object(QOR_POM_object_data_t *ppodData) {
  QOR_TRACE_ENTER("QOR_POM_create_object");
  if (ppodData == nullptr || ppodData->pszClassName == nullptr || *ppodData->pszClassName == '\0') {
    QOR_TRACE_LEAVE("QOR_POM_create_object(no class name)");
    return -1;
  }
  QOR_TRACE("Class name = [%s]\n", ppodData->pszClassName);
  if (ppodData->tClass == NULLTAG) {
    int iStatus = QOR_CALL(POM_class_id_of_class(ppodData->pszClassName, &ppodData->tClass));
    if (iStatus != 0) {
      QOR_TRACE_LEAVE();
      return iStatus;
    }
  }
  QOR_TRACE("tClass = [%x]\n", (unsigned)ppodData->tClass);
  int iStatus = QOR_CALL(POM_create_instance(ppodData->tClass, &ppodData->tObject));
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The class and class-name reads serve the trace only and are not
** checked: an object without class answers false. */
logical QOR_POM_is_descended_from(tag_t tObject, const char *pszClassName) {
  tag_t tChildClass = NULLTAG, tParentClass = NULLTAG;
  char *pszChildClass = nullptr;
  logical lAnswer = FALSE;
  POM_class_of_instance(tObject, &tChildClass);
  POM_name_of_class(tChildClass, &pszChildClass);
  QOR_TRACE("QOR_POM_is_descended_from: Child class = [%s]\n", qor_text_or_empty(pszChildClass));
  QOR_FREE(pszChildClass);
  // The parent goes first, then the child. A class name that cannot be resolved leaves lAnswer at
  // FALSE, so callers cannot tell an unknown class from one the object does not descend from.
  if (QOR_CALL(POM_class_id_of_class(pszClassName, &tParentClass)) == 0)
    POM_is_descendant(tParentClass, tChildClass, &lAnswer);
  QOR_TRACE("QOR_POM_is_descended_from: Is Descended from [%s] = [%d]\n", qor_text_or_empty(pszClassName), lAnswer);
  return lAnswer;
}

/* A single reference gives a one-element array, or nothing when it is
** null; a list gives every value it holds. */
int QOR_POM_ask_attr_tags(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int *piCount,
                          tag_t **pptTags) {
  QOR_TRACE_ENTER("QOR_POM_ask_attr_tags");
  QOR_TRACE("Class Name = [%s]\n", qor_text_or_empty(ppodData->pszClassName));
  QOR_TRACE("Attr  Name = [%s]\n", qor_text_or_empty(ppadAttrData->pszAttrName));
  // Counted locally and written to *piCount at the end, so the count is set on success and failure
  // alike. *pptTags is written only when there are values, so a caller must test the count before
  // it touches the array.
  int iCount = 0;
  giLastRetCode = 0;
  if (ppadAttrData->iLength == 1) {
    tag_t tValue = NULLTAG;
    logical lNull = FALSE, lEmpty = FALSE;
    QOR_CALL(POM_ask_attr_tag(ppodData->tObject, ppadAttrData->tAttrID, &tValue, &lNull, &lEmpty));
    QOR_TRACE("tObject = [%d], lNull = [%d], lEmpty = [%d]\n", tValue, lNull, lEmpty);
    if (tValue != NULLTAG) {
      // The single reference is wrapped in an allocated array, so the caller receives and owns an
      // array just as in the list case.
      tag_t *ptOne = static_cast<tag_t *>(MEM_alloc((int)sizeof(tag_t)));
      if (ptOne != nullptr) {
        ptOne[0] = tValue;
        *pptTags = ptOne;
        iCount = 1;
      }
    }
  } else {
    int iAsked = ppadAttrData->iLength;
    // A fixed length is used as it stands, while a negative one means the object itself must be
    // asked. With iLength -1 and three stored values iAsked becomes 3 and positions 0 to 2 are
    // read; with iLength 5 five are read without asking. A failed length call gives 0, so nothing
    // is read and the failure shows in the returned code.
    if (iAsked < 0 && QOR_CALL(POM_length_of_attr(ppodData->tObject, ppadAttrData->tAttrID, &iAsked)) != 0) iAsked = 0;
    if (iAsked > 0) {
      tag_t *ptValues = nullptr;
      logical *plNull = nullptr, *plEmpty = nullptr;
      if (QOR_CALL(POM_ask_attr_tags(ppodData->tObject, ppadAttrData->tAttrID, 0, iAsked, &ptValues, &plNull,
                                     &plEmpty)) == 0) {
        *pptTags = ptValues;
        iCount = iAsked;
      }
      // Only the two flag arrays are released; the values have passed to the caller.
      QOR_FREE(plNull);
      QOR_FREE(plEmpty);
    }
  }
  *piCount = iCount;
  QOR_TRACE_LEAVE();
  return giLastRetCode;
}

// Adds behind the values already stored, where the typed setters write from position 0. Unlike
// them it makes no load check and saves nothing: the object must already be loaded for modify, and
// the caller saves it afterwards.
int QOR_POM_append_attr_tags(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                             const tag_t *ptTags) {
  QOR_TRACE("QOR_POM_append_attr_tags( Attr Name = [%s], Tag 1 = [%x])\n", qor_text_or_empty(ppadAttrData->pszAttrName),
            (unsigned)(iValCount > 0 && ptTags != nullptr ? ptTags[0] : NULLTAG));
  return QOR_CALL(POM_append_attr_tags(1, &ppodData->tObject, ppadAttrData->tAttrID, iValCount, ptTags));
}

// Saves with FALSE as the last argument, so the object can go on being used. The load check passes
// TRUE instead and then marks the object as no longer loaded.
int QOR_POM_save(QOR_POM_object_data_t *ppodData) {
  QOR_TRACE("%s\n", "QOR_POM_save");
  return QOR_CALL(POM_save_instances(1, &ppodData->tObject, FALSE));
}

// Rereads the object as the record's class, so tClass must be filled first. With lLock false this
// is an unlocking refresh, and changes not saved before it are lost. The record's lLocked flag is
// not touched, so a caller that relies on it updates it itself.
int QOR_POM_refresh(QOR_POM_object_data_t *ppodData, logical lLock) {
  QOR_TRACE("%s\n", "QOR_POM_refresh");
  return QOR_CALL(
      POM_refresh_instances(1, &ppodData->tObject, ppodData->tClass, lLock ? POM_modify_lock : POM_no_lock));
}

// Judge the outcome by *ptObject: a text that names no object can convert with status 0 and still
// give NULLTAG. *ppszClassName is written only together with a found object, so set it to null
// before the call if it is read or freed afterwards.
int QOR_POM_get_object_from_puid(const char *pszPUID, tag_t *ptObject, char **ppszClassName) {
  QOR_TRACE_ENTER("QOR_POM_get_object_from_puid");
  QOR_TRACE("PUID = [%s]\n", qor_text_or_empty(pszPUID));
  *ptObject = NULLTAG;
  tag_t tTag = NULLTAG;
  QOR_CALL(POM_string_to_tag(pszPUID, &tTag));
  if (tTag != NULLTAG) {
    // Converting the text is not enough: the tag must also pass the validity check before it is
    // handed out, otherwise *ptObject stays NULLTAG.
    logical lValid = FALSE;
    QOR_CALL(POM_is_tag_valid(tTag, &lValid));
    if (lValid) {
      tag_t tClass = NULLTAG;
      char *pszClass = nullptr;
      // These two reads are not checked, so an object may come back with a null class name; that
      // is why the trace goes through qor_text_or_empty.
      POM_class_of_instance(tTag, &tClass);
      POM_name_of_class(tClass, &pszClass);
      QOR_TRACE("CLASS = [%s]\n", qor_text_or_empty(pszClass));
      *ptObject = tTag;
      *ppszClassName = pszClass;
    }
  }
  QOR_TRACE_LEAVE();
  return giLastRetCode;
}

/* The object is loaded, not by the load check: when it is loaded as
** another class than the record's, it is stored (when a save is due) or
** unloaded, then loaded for modify as the record's class. The first failure
** ends it: after a failed save the unsaved changes stay in memory instead of
** being dropped by the reload. */
static int reload_as_record_class(QOR_POM_object_data_t *ppodData) {
  tag_t tLoadedClass = NULLTAG;
  char *pszLoadedClass = nullptr, *pszStoredClass = nullptr;
  // Each step runs only while iStatus is 0, so the first failure is the one returned and the
  // reload below is never started on a class that could not be read.
  int iStatus = QOR_CALL(POM_loaded_class_of_instance(ppodData->tObject, &tLoadedClass));
  if (iStatus == 0) iStatus = QOR_CALL(POM_name_of_class(tLoadedClass, &pszLoadedClass));
  if (iStatus == 0) iStatus = QOR_CALL(POM_name_of_class(ppodData->tClass, &pszStoredClass));
  if (iStatus == 0) {
    QOR_TRACE("Loaded class = [%s]\n", pszLoadedClass);
    QOR_TRACE("Stored class = [%s]\n", pszStoredClass);
  }
  int iState = 0;
  // The instance state is asked only when the classes differ. A new object must not reach the
  // branch below, since unloading it would lose it and saving it here would pre-empt its creator.
  if (iStatus == 0 && tLoadedClass != ppodData->tClass &&
      QOR_CALL(POM_ask_instance_state(ppodData->tObject, &iState)) == 0 && iState == POM_inst_is_new) {
    /* Nothing of it is stored to reload, and only its creator saves it. */
    QOR_TRACE("%s\n", "Not loaded as required class, but a new object: left as it is");
  } else if (iStatus == 0 && tLoadedClass != ppodData->tClass) {
    QOR_TRACE("%s\n", "Not loaded as required class!  Re-loading!");
    logical lSaveRequired = FALSE;
    iStatus = QOR_CALL(POM_save_required(ppodData->tObject, &lSaveRequired));
    // Either way the instance has to leave memory before it can be loaded under another class.
    // Pending changes are stored first by a save with TRUE; without changes a plain unload is
    // enough.
    if (iStatus == 0 && lSaveRequired) iStatus = QOR_CALL(POM_save_instances(1, &ppodData->tObject, TRUE));
    else if (iStatus == 0) iStatus = QOR_CALL(POM_unload_instances(1, &ppodData->tObject));
    // The record's flags stay as they were. With lLoadedHere still FALSE, the check that follows a
    // set neither saves nor unloads this object, because it was loaded before the record came to
    // it.
    if (iStatus == 0) iStatus = QOR_CALL(POM_load_instances(1, &ppodData->tObject, ppodData->tClass, POM_modify_lock));
    if (iStatus == 0) {
      // The first name is released before the pointer is filled again. The new reads serve the
      // trace, and a failure in them does not change iStatus.
      QOR_FREE(pszLoadedClass);
      if (QOR_CALL(POM_loaded_class_of_instance(ppodData->tObject, &tLoadedClass)) == 0 &&
                                                QOR_CALL(POM_name_of_class(tLoadedClass, &pszLoadedClass)) == 0)
        QOR_TRACE("Loaded class now = [%s]\n", pszLoadedClass);
    }
  }
  QOR_FREE(pszLoadedClass);
  QOR_FREE(pszStoredClass);
  return iStatus;
}

// Works as a pair of calls around a change. For an object not in memory the first call loads it
// with a modify lock and sets the three flags; the second finds lLoadedHere and saves it when
// lSave is true, or discards the change when it is false, then clears them. An object loaded by
// somebody else is only brought to the record's class, in either call. lSave has no effect on the
// call that loads.
int QOR_POM_check_if_loaded(QOR_POM_object_data_t *ppodData, logical lSave) {
  QOR_TRACE_ENTER("QOR_POM_check_if_loaded");
  QOR_TRACE("Class name = [%s]\n", qor_text_or_empty(ppodData->pszClassName));
  // A new instance exists only in memory, so there is nothing to load, and saving or unloading it
  // is left to its creator. This test comes before the class name test, so a new object needs no
  // class name in the record.
  if (ppodData->lNewObject) {
    QOR_TRACE_LEAVE("QOR_POM_check_if_loaded(Got a new object!)");
    return 0;
  }
  if (ppodData->pszClassName == nullptr || *ppodData->pszClassName == '\0') {
    QOR_TRACE_LEAVE("QOR_POM_check_if_loaded(no class name)");
    return -1;
  }
  logical lIsLoaded = FALSE;
  // A failed query counts as not loaded, so the load below is attempted and its status becomes the
  // result.
  if (QOR_CALL(POM_is_loaded(ppodData->tObject, &lIsLoaded)) != 0) lIsLoaded = FALSE;
  QOR_TRACE("lIsLoaded = [%d]\n", lIsLoaded);

  int iStatus = giLastRetCode;
  if (!lIsLoaded) {
    // When the flag is still set but the object is gone from memory, something else unloaded it
    // between the two calls. It is not loaded again, and the record keeps its flags.
    if (!ppodData->lLoadedHere) {
      iStatus = QOR_CALL(POM_load_instances(1, &ppodData->tObject, ppodData->tClass, POM_modify_lock));
      if (iStatus == 0) ppodData->lLoaded = ppodData->lLocked = ppodData->lLoadedHere = TRUE;
    }
  } else if (ppodData->lLoadedHere) {
    if (lSave) iStatus = QOR_CALL(POM_save_instances(1, &ppodData->tObject, TRUE));
    else iStatus = QOR_CALL(POM_unload_instances(1, &ppodData->tObject));
    // The flags are cleared only on success. After a failed save lLoadedHere stays TRUE, so a
    // further call with lSave false can still discard the change.
    if (iStatus == 0) ppodData->lLoaded = ppodData->lLocked = ppodData->lLoadedHere = FALSE;
  } else {
    iStatus = reload_as_record_class(ppodData);
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

// Writes the class, its attributes and its superclasses to the trace. It keeps no result, but its
// platform calls go through QOR_CALL and QOR_POM_get_attr_data resets giLastRetCode, so a status
// needed later should be taken before calling it.
void QOR_POM_debug_class_attrs(QOR_POM_object_data_t *ppodData) {
  if (ppodData->tClass == NULLTAG) {
    QOR_TRACE("%s\n", "QOR_POM_debug_class_attrs(no class tag!)");
    return;
  }
  QOR_TRACE_ENTER("QOR_POM_debug_class_attrs");
  char *pszApplicationName = nullptr;
  int iDescriptor = 0, iAttrCount = 0;
  tag_t *ptAttrIDs = nullptr;
  QOR_CALL(POM_describe_class(ppodData->tClass, &pszApplicationName, &iDescriptor, &iAttrCount, &ptAttrIDs));
  QOR_TRACE("class name       = [%s]\n", qor_text_or_empty(ppodData->pszClassName));
  QOR_TRACE("application_name = [%s]\n", qor_text_or_empty(pszApplicationName));
  QOR_TRACE("n_attrs          = [%d]\n", iAttrCount);
  for (int i = 0; i < iAttrCount; i++) {
    QOR_POM_attr_data_t adAttrData;
    QOR_POM_init_attr_data(&adAttrData);
    // The id is given and the name left null, which makes QOR_POM_get_attr_data skip the lookup
    // and read the name back. The record has to be fresh on each turn, since a name left from the
    // previous attribute would be kept.
    adAttrData.tAttrID = ptAttrIDs[i];
    QOR_POM_get_attr_data(ppodData, &adAttrData, nullptr);
    // Frees the copy QOR_POM_get_attr_data made; if describing failed, the name is still the null
    // set by the initialisation.
    QOR_FREE(adAttrData.pszAttrName);
  }
  QOR_FREE(pszApplicationName);
  QOR_FREE(ptAttrIDs);

  int iSuperCount = 0;
  tag_t *ptSuperClasses = nullptr;
  QOR_CALL(POM_superclasses_of_class(ppodData->tClass, &iSuperCount, &ptSuperClasses));
  QOR_TRACE("Found [%d] superclasses.\n", iSuperCount);
  for (int i = 0; i < iSuperCount; i++) {
    char *pszSuperName = nullptr;
    QOR_CALL(POM_name_of_class(ptSuperClasses[i], &pszSuperName));
    QOR_TRACE("%d : %s\n", i + 1, qor_text_or_empty(pszSuperName));
    QOR_FREE(pszSuperName);
  }
  QOR_FREE(ptSuperClasses);
  QOR_TRACE_LEAVE();
}

/* ---------- defaults of new workspace objects ---------- */

/* Attribute ids of the start values, looked up on first use; one that
** could not be found stays NULLTAG and is looked up again next time. */
static tag_t tObjAppAttrID = NULLTAG;
static tag_t tGovClassAttrID = NULLTAG;
static tag_t tIPClassAttrID = NULLTAG;
static tag_t tWsoThreadAttrID = NULLTAG;
static tag_t tRevLimitAttrID = NULLTAG;
static tag_t tRevNumberAttrID = NULLTAG;
static tag_t tDateReleasedAttrID = NULLTAG;
static tag_t tFormFileAttrID = NULLTAG;
static tag_t tDataFileAttrID = NULLTAG;

// A failed lookup is not reported here; the caller still tries the set with the NULLTAG id and
// counts its result. Once an id is found it serves the rest of the process, so the class name
// matters only up to that point.
static void find_attr_id(tag_t *ptAttrID, const char *pszAttrName, const char *pszClassName) {
  if (*ptAttrID == NULLTAG) QOR_CALL(POM_attr_id_of_attr(pszAttrName, pszClassName, ptAttrID));
}

/* Counts a failed set. */
static int failed(int iStatus) { return iStatus != 0 ? 1 : 0; }

// The result is the number of failed sets, 0 to 6, not a status code. The sets go straight to the
// platform without the load check, so the object must already be loaded and modifiable, and saving
// it is left to the caller.
int QOR_POM_set_known_default_attrs_wso(QOR_POM_object_data_t *ppodData) {
  QOR_TRACE_ENTER("QOR_POM_set_known_default_attrs_wso");
  find_attr_id(&tGovClassAttrID, "gov_classification", "Workspaceobject");
  find_attr_id(&tIPClassAttrID, "ip_classification", "Workspaceobject");
  find_attr_id(&tWsoThreadAttrID, "wso_thread", "Workspaceobject");
  find_attr_id(&tRevLimitAttrID, "revision_limit", "Workspaceobject");
  find_attr_id(&tRevNumberAttrID, "revision_number", "Workspaceobject");
  find_attr_id(&tDateReleasedAttrID, "date_released", "Workspaceobject");
  tag_t *ptObject = &ppodData->tObject;
  int iFailed = 0;
  iFailed += failed(QOR_CALL(POM_set_attr_string(1, ptObject, tGovClassAttrID, "")));
  iFailed += failed(QOR_CALL(POM_set_attr_string(1, ptObject, tIPClassAttrID, "")));
  iFailed += failed(QOR_CALL(POM_set_attr_tag(1, ptObject, tWsoThreadAttrID, NULLTAG)));
  iFailed += failed(QOR_CALL(POM_set_attr_int(1, ptObject, tRevLimitAttrID, 1)));
  iFailed += failed(QOR_CALL(POM_set_attr_int(1, ptObject, tRevNumberAttrID, 0)));
  iFailed += failed(QOR_CALL(POM_set_attr_date(1, ptObject, tDateReleasedAttrID, POM_null_date())));
  QOR_TRACE_LEAVE();
  return iFailed;
}

// Adds the two values that only a Form has; the caller has to make sure the object is one. The
// result counts failed sets, 0 to 2.
int QOR_POM_set_known_default_attrs_form(QOR_POM_object_data_t *ppodData) {
  QOR_TRACE_ENTER("QOR_POM_set_known_default_attrs_form");
  find_attr_id(&tFormFileAttrID, "form_file", "Form");
  find_attr_id(&tDataFileAttrID, "data_file", "Form");
  int iFailed = 0;
  iFailed += failed(QOR_CALL(POM_set_attr_string(1, &ppodData->tObject, tFormFileAttrID, "n/a")));
  iFailed += failed(QOR_CALL(POM_set_attr_tag(1, &ppodData->tObject, tDataFileAttrID, NULLTAG)));
  QOR_TRACE_LEAVE();
  return iFailed;
}

/* Every set is tried; each one that fails is counted. */
int QOR_POM_set_known_default_attrs(QOR_POM_object_data_t *ppodData) {
  QOR_TRACE_ENTER("QOR_POM_set_known_default_attrs");
  // Objects of other classes are left untouched and answer 0, the same as when each set succeeded.
  if (!QOR_POM_is_descended_from(ppodData->tObject, "Workspaceobject")) {
    QOR_TRACE_LEAVE();
    return 0;
  }
  QOR_TRACE("Got a Workspaceobject...\n");
  find_attr_id(&tObjAppAttrID, "object_application", ppodData->pszClassName);
  int iFailed = QOR_POM_set_known_default_attrs_wso(ppodData);
  const char *pszApplication = "Velmora";
  // Kept in a variable because it decides twice: which application text is set, and whether the
  // form attributes follow. The Dataset test runs only for objects that are not a Form.
  bool bIsForm = QOR_POM_is_descended_from(ppodData->tObject, "Form");
  if (bIsForm) pszApplication = "Form";
  else if (QOR_POM_is_descended_from(ppodData->tObject, "Dataset")) pszApplication = "ApplicationEncapsulation";
  iFailed += failed(QOR_CALL(POM_set_attr_string(1, &ppodData->tObject, tObjAppAttrID, pszApplication)));
  // The counts add up over the groups: at most 6 + 1 + 2 = 9 failures for a Form, and at most 6 +
  // 1 = 7 for other workspace objects.
  if (bIsForm) iFailed += QOR_POM_set_known_default_attrs_form(ppodData);
  QOR_TRACE_LEAVE();
  return iFailed;
}

/* ---------- typed setters ---------- */

/* The steps every typed setter shares: the load check, the set (all values
** on a variable-length attribute, the first one otherwise), then storing
** what the check loaded, or discarding it after a failed set. The set is
** handed whether to write all values. *pbCheckFailed tells a failed load
** check (before or after the set) from a failed set. */
static int set_with_load_check(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData,
                               const std::function<int(bool)> &set, bool *pbCheckFailed) {
  *pbCheckFailed = false;
  // The check alternates between loading and giving back, so the record must not arrive with an
  // object that an earlier check loaded and still holds: this call would then unload it instead of
  // preparing it.
  int iStatus = QOR_POM_check_if_loaded(ppodData, FALSE);
  if (iStatus != 0) {
    *pbCheckFailed = true;
    return iStatus;
  }
  iStatus = set(ppadAttrData->iLength < 0);
  if (iStatus != 0) {
    // The status of this call is dropped on purpose of the result: the caller gets the failure of
    // the set, not that of the clean-up.
    QOR_POM_check_if_loaded(ppodData, FALSE); /* discards the change of an object loaded here */
    return iStatus;
  }
  // Only an object the first check loaded is saved here. One that was already in memory, or is
  // new, keeps the change unsaved, and the caller must save it.
  iStatus = QOR_POM_check_if_loaded(ppodData, TRUE);
  *pbCheckFailed = iStatus != 0;
  return iStatus;
}

// Sets text values through set_with_load_check. A count below 1 or a null array answers -1 before
// the object is touched, so this call cannot be used to empty an attribute.
int QOR_POM_set_attr_strings(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                             const char *const *ppszValues) {
  QOR_TRACE_ENTER("QOR_POM_set_attr_strings");
  if (iValCount < 1 || ppszValues == nullptr) {
    QOR_TRACE_LEAVE("QOR_POM_set_attr_strings(no values)");
    return -1;
  }
  QOR_TRACE("Attr Name = [%s]\n", qor_text_or_empty(ppadAttrData->pszAttrName));
  QOR_TRACE("Value 1   = [%s]\n", qor_text_or_empty(ppszValues[0]));
  bool bCheckFailed = false;
  // The lambda captures by reference, which holds because set_with_load_check runs it before
  // returning and does not keep it.
  int iStatus = set_with_load_check(
      ppodData, ppadAttrData,
      [&](bool bAll) {
        // With iLength -1 and three values the plural call writes three from position 0. With
        // iLength 1 only ppszValues[0] is written and the other two are ignored without an error.
        // The const_cast merely fits the platform's parameter type.
        return bAll
            ? QOR_CALL(POM_set_attr_strings(1, &ppodData->tObject, ppadAttrData->tAttrID, 0, iValCount,
                                                const_cast<char *const *>(ppszValues)))
                  : QOR_CALL(POM_set_attr_string(1, &ppodData->tObject, ppadAttrData->tAttrID, ppszValues[0]));
      },
      &bCheckFailed);
  if (bCheckFailed) QOR_TRACE_LEAVE("QOR_POM_set_attr_strings( QOR_POM_check_if_loaded failed )");
  QOR_TRACE_LEAVE();
  return iStatus;
}

// Takes dates already converted; QOR_POM_set_attr_dates_by_string ends here after reading its
// texts. A null date is passed on like any other value.
int QOR_POM_set_attr_dates(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                           const date_t *pdDates) {
  QOR_TRACE_ENTER("QOR_POM_set_attr_dates");
  if (iValCount < 1 || pdDates == nullptr) {
    QOR_TRACE_LEAVE("QOR_POM_set_attr_dates(no values)");
    return -1;
  }
  QOR_TRACE("Attr Name = [%s]\n", qor_text_or_empty(ppadAttrData->pszAttrName));
  QOR_TRACE("Val Count = [%d]\n", iValCount);
  bool bCheckFailed = false;
  int iStatus = set_with_load_check(
      ppodData, ppadAttrData,
      [&](bool bAll) {
        return bAll ? QOR_CALL(POM_set_attr_dates(1, &ppodData->tObject, ppadAttrData->tAttrID, 0, iValCount, pdDates))
                               : QOR_CALL(POM_set_attr_date(1, &ppodData->tObject, ppadAttrData->tAttrID, pdDates[0]));
      },
      &bCheckFailed);
  if (bCheckFailed) QOR_TRACE_LEAVE("QOR_POM_set_attr_dates( QOR_POM_check_if_loaded failed )");
  QOR_TRACE_LEAVE();
  return iStatus;
}

// Sets integers under the same rules as the other typed setters: -1 without values, and otherwise
// the first failure of check, set or save. The numbers are passed on as they are, with no range
// check here.
int QOR_POM_set_attr_ints(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                          const int *piInts) {
  QOR_TRACE_ENTER("QOR_POM_set_attr_ints");
  if (iValCount < 1 || piInts == nullptr) {
    QOR_TRACE_LEAVE("QOR_POM_set_attr_ints(no values)");
    return -1;
  }
  QOR_TRACE("Attr Name = [%s]\n", qor_text_or_empty(ppadAttrData->pszAttrName));
  QOR_TRACE("Val Count = [%d]\n", iValCount);
  bool bCheckFailed = false;
  int iStatus = set_with_load_check(
      ppodData, ppadAttrData,
      [&](bool bAll) {
        return bAll ? QOR_CALL(POM_set_attr_ints(1, &ppodData->tObject, ppadAttrData->tAttrID, 0, iValCount, piInts))
                               : QOR_CALL(POM_set_attr_int(1, &ppodData->tObject, ppadAttrData->tAttrID, piInts[0]));
      },
      &bCheckFailed);
  if (bCheckFailed) QOR_TRACE_LEAVE("QOR_POM_set_attr_ints( QOR_POM_check_if_loaded failed )");
  QOR_TRACE_LEAVE();
  return iStatus;
}

// The tags are not tested for NULLTAG. QOR_POM_set_attr_value relies on this, since it passes a
// single NULLTAG to clear a reference when it has no text.
int QOR_POM_set_attr_tags(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                          const tag_t *ptTags) {
  QOR_TRACE_ENTER("QOR_POM_set_attr_tags");
  if (iValCount < 1 || ptTags == nullptr) {
    QOR_TRACE_LEAVE("QOR_POM_set_attr_tags(no values)");
    return -1;
  }
  QOR_TRACE("Attr Name = [%s]\n", qor_text_or_empty(ppadAttrData->pszAttrName));
  QOR_TRACE("Tag 1     = [%x]\n", (unsigned)ptTags[0]);
  bool bCheckFailed = false;
  int iStatus = set_with_load_check(
      ppodData, ppadAttrData,
      [&](bool bAll) {
        return bAll ? QOR_CALL(POM_set_attr_tags(1, &ppodData->tObject, ppadAttrData->tAttrID, 0, iValCount, ptTags))
                               : QOR_CALL(POM_set_attr_tag(1, &ppodData->tObject, ppadAttrData->tAttrID, ptTags[0]));
      },
      &bCheckFailed);
  if (bCheckFailed) QOR_TRACE_LEAVE("QOR_POM_set_attr_tags( QOR_POM_check_if_loaded failed )");
  QOR_TRACE_LEAVE();
  return iStatus;
}

// The values go to the platform as given; turning texts into logicals happens earlier, in
// logical_of_text.
int QOR_POM_set_attr_logicals(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                              const logical *plValues) {
  QOR_TRACE_ENTER("QOR_POM_set_attr_logicals");
  if (iValCount < 1 || plValues == nullptr) {
    QOR_TRACE_LEAVE("QOR_POM_set_attr_logicals(no values)");
    return -1;
  }
  QOR_TRACE("Attr Name = [%s]\n", qor_text_or_empty(ppadAttrData->pszAttrName));
  QOR_TRACE("Value 1   = [%d]\n", plValues[0] ? 1 : 0);
  bool bCheckFailed = false;
  int iStatus = set_with_load_check(
      ppodData, ppadAttrData,
      [&](bool bAll) {
        return bAll
            ? QOR_CALL(POM_set_attr_logicals(1, &ppodData->tObject, ppadAttrData->tAttrID, 0, iValCount,
                                                 plValues))
                       : QOR_CALL(POM_set_attr_logical(1, &ppodData->tObject, ppadAttrData->tAttrID, plValues[0]));
      },
      &bCheckFailed);
  if (bCheckFailed) QOR_TRACE_LEAVE("QOR_POM_set_attr_logicals( QOR_POM_check_if_loaded failed )");
  QOR_TRACE_LEAVE();
  return iStatus;
}

// The array must hold at least iValCount doubles, because a variable-length attribute takes them
// all; otherwise only the first is written.
int QOR_POM_set_attr_doubles(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                             const double *pdValues) {
  QOR_TRACE_ENTER("QOR_POM_set_attr_doubles");
  if (iValCount < 1 || pdValues == nullptr) {
    QOR_TRACE_LEAVE("QOR_POM_set_attr_doubles(no values)");
    return -1;
  }
  QOR_TRACE("Attr Name = [%s]\n", qor_text_or_empty(ppadAttrData->pszAttrName));
  QOR_TRACE("Value 1   = [%f]\n", pdValues[0]);
  bool bCheckFailed = false;
  int iStatus = set_with_load_check(
      ppodData, ppadAttrData,
      [&](bool bAll) {
        return bAll
            ? QOR_CALL(POM_set_attr_doubles(1, &ppodData->tObject, ppadAttrData->tAttrID, 0, iValCount,
                                                pdValues))
                       : QOR_CALL(POM_set_attr_double(1, &ppodData->tObject, ppadAttrData->tAttrID, pdValues[0]));
      },
      &bCheckFailed);
  if (bCheckFailed) QOR_TRACE_LEAVE("QOR_POM_set_attr_doubles( QOR_POM_check_if_loaded failed )");
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* The date format a value text is read in: the caller's, else the
** platform's default (read once). */
static const char *date_format_to_use(const char *pszDateFormat) {
  // The default is read even when the caller brings a format of its own, so the first call always
  // makes this lookup unless the variable was filled before.
  if (pszDefaultDateFormat == nullptr) {
    pszDefaultDateFormat = VX_text("DefaultDateFormat");
    QOR_TRACE("VX Default Date Format = [%s]\n", qor_text_or_empty(pszDefaultDateFormat));
  }
  // An empty format counts as none. The result is null when the caller gives no format and the
  // platform has no default either.
  return pszDateFormat != nullptr && *pszDateFormat != '\0' ? pszDateFormat : pszDefaultDateFormat;
}

/* One date text as the setters read it: an empty text is the null date.
** 0, or the status of a text the platform cannot read. */
static int date_of_text(const char *pszText, const char *pszFormat, date_t *pdDate) {
  // Tested before the platform is asked, so an empty text gives the null date whatever the format
  // is, even a null one.
  if (pszText == nullptr || *pszText == '\0') {
    *pdDate = POM_null_date();
    return 0;
  }
  // The platform answers month, day, year, while date_t is filled year first, so the order changes
  // between the call and the assignment. *pdDate is written only after a successful conversion.
  int iMonth = 0, iDay = 0, iYear = 0, iHour = 0, iMinute = 0, iSecond = 0;
  int iStatus =
      QOR_CALL(DATE_string_to_date(pszText, pszFormat, &iMonth, &iDay, &iYear, &iHour, &iMinute, &iSecond));
  if (iStatus != 0) return iStatus;
  QOR_TRACE("Month = [%d], Day = [%d], Year = [%d]\n", iMonth, iDay, iYear);
  QOR_TRACE("Hour = [%d], Minute = [%d], Second = [%d]\n", iHour, iMinute, iSecond);
  *pdDate = date_t{(int16_t)iYear, (uint8_t)iMonth, (uint8_t)iDay, (uint8_t)iHour, (uint8_t)iMinute,
                   (uint8_t)iSecond};
  return 0;
}

// Converts the whole list before the object is touched: if the third of five texts cannot be read,
// its status is returned and none of the five is set.
int QOR_POM_set_attr_dates_by_string(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, int iValCount,
                                     const char *const *ppszDates, const char *pszDateFormat) {
  QOR_TRACE_ENTER("QOR_POM_set_attr_dates_by_string");
  const char *pszDateFormatToUse = date_format_to_use(pszDateFormat);
  // The upper bound keeps the size calculation below within an int. With a date_t of 8 bytes, for
  // example, 268435455 values still pass, as they need 2147483640 bytes, and one more would
  // overflow.
  if (iValCount < 1 || iValCount > INT_MAX / (int)sizeof(date_t) || ppszDates == nullptr) {
    QOR_TRACE_LEAVE("QOR_POM_set_attr_dates_by_string(no values)");
    return -1;
  }
  QOR_TRACE("Using date format [%s]\n", qor_text_or_empty(pszDateFormatToUse));

  date_t *pdDates = static_cast<date_t *>(qor_alloc(iValCount * (int)sizeof(date_t)));
  for (int i = 0; i < iValCount; i++) {
    int iStatus = date_of_text(ppszDates[i], pszDateFormatToUse, &pdDates[i]);
    if (iStatus != 0) {
      QOR_FREE(pdDates);
      QOR_TRACE_LEAVE("QOR_POM_set_attr_dates_by_string( error converting date string");
      return iStatus;
    }
  }
  int iStatus = QOR_POM_set_attr_dates(ppodData, ppadAttrData, iValCount, pdDates);
  QOR_FREE(pdDates);
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* A logical value text as the setter reads it: "TRUE" or "1" in any
** letter case is true, anything else false. */
static logical logical_of_text(const char *pszText) {
  // The whole text must match: "true" and "1" give TRUE, while "yes", "01" and " 1" give FALSE.
  // The text must not be null, so both callers make sure of that first.
  return strcasecmp(pszText, "TRUE") == 0 || std::strcmp(pszText, "1") == 0 ? TRUE : FALSE;
}

// Chooses the conversion by iType, so the record must have been described first, and writes
// exactly one value. On a variable-length attribute that value goes to position 0. pszValue is not
// const because the logical case changes it in place.
int QOR_POM_set_attr_value(QOR_POM_object_data_t *ppodData, QOR_POM_attr_data_t *ppadAttrData, char *pszValue,
                           const char *pszDateFormat) {
  QOR_TRACE_ENTER("QOR_POM_set_attr_value");
  QOR_TRACE("Class name = [%s]\n", qor_text_or_empty(ppodData->pszClassName));
  QOR_TRACE("Attr name  = [%s]\n", qor_text_or_empty(ppadAttrData->pszAttrName));
  QOR_TRACE("Attr type  = [%d]\n", ppadAttrData->iType);
  QOR_TRACE("Attr value = [%s]\n", qor_text_or_null(pszValue));
  int iStatus = 0;
  switch (ppadAttrData->iType) {
    case POM_date: {
      // A null value becomes an empty text, which date_of_text reads as the null date, so a
      // missing value clears the date.
      const char *apszDates[1] = {qor_text_or_empty(pszValue)};
      iStatus = QOR_POM_set_attr_dates_by_string(ppodData, ppadAttrData, 1, apszDates, pszDateFormat);
      break;
    }
    case POM_double: {
      // strtod reads as far as the text is a number: "12.5abc" gives 12.5 and "abc" gives 0.0,
      // neither reported as an error.
      double dValue = pszValue != nullptr ? std::strtod(pszValue, nullptr) : 0.0;
      iStatus = QOR_POM_set_attr_doubles(ppodData, ppadAttrData, 1, &dValue);
      break;
    }
    case POM_int: {
      int iValue = pszValue != nullptr ? qor_leading_int(pszValue) : 0;
      iStatus = QOR_POM_set_attr_ints(ppodData, ppadAttrData, 1, &iValue);
      break;
    }
    case POM_logical: {
      logical lValue = FALSE;
      if (pszValue != nullptr) {
        // Rewrites the caller's buffer, which must therefore be writable. When the call comes from
        // QOR_POM_set_class_attr_values this is the attribute's own pszDefValue, so "true" stands
        // there as "TRUE" afterwards.
        QOR_STR_to_upper(pszValue);
        lValue = logical_of_text(pszValue);
      }
      iStatus = QOR_POM_set_attr_logicals(ppodData, ppadAttrData, 1, &lValue);
      break;
    }
    case POM_string: {
      const char *apszValues[1] = {qor_text_or_empty(pszValue)};
      iStatus = QOR_POM_set_attr_strings(ppodData, ppadAttrData, 1, apszValues);
      break;
    }
    case POM_typed_reference:
    case POM_untyped_reference: {
      /* A text that names no object leaves the reference as it was. */
      tag_t tTag = NULLTAG;
      // A null text skips the conversion and leaves tTag at NULLTAG, so the set below clears the
      // reference. An empty text is not treated as null: it goes through the conversion like any
      // other.
      if (pszValue != nullptr) {
        iStatus = QOR_CALL(POM_string_to_tag(pszValue, &tTag));
        // A conversion can succeed without naming an object. Without this test the NULLTAG would
        // be written and the existing reference lost.
        if (iStatus == 0 && tTag == NULLTAG) {
          QOR_TRACE("No object for [%s]\n", pszValue);
          iStatus = QOR_LIB_object_not_found;
        }
      }
      if (iStatus != 0) {
        QOR_TRACE_LEAVE("QOR_POM_set_attr_value(reference not found)");
        return iStatus;
      }
      iStatus = QOR_POM_set_attr_tags(ppodData, ppadAttrData, 1, &tTag);
      break;
    }
    default: QOR_TRACE_LEAVE("QOR_POM_set_attr_value(type code not converted)"); return QOR_LIB_attr_type_unknown;
  }
  QOR_TRACE_LEAVE();
  return iStatus;
}

/* Whether two dates are the same to the second. */
static bool same_date(const date_t &dOne, const date_t &dOther) {
  return dOne.year == dOther.year && dOne.month == dOther.month && dOne.day == dOther.day &&
         dOne.hour == dOther.hour && dOne.minute == dOther.minute && dOne.second == dOther.second;
}

/* Whether the single value the attribute holds is the text read as the
** setter reads it (the switch of QOR_POM_set_attr_value). */
static bool holds_converted(tag_t tObject, const QOR_POM_attr_data_t *ppadAttrData, const char *pszText,
                            const char *pszDateFormat) {
  tag_t tAttr = ppadAttrData->tAttrID;
  logical lNull = FALSE, lEmpty = FALSE;
  switch (ppadAttrData->iType) {
    case POM_date: {
      // lNull is not consulted for dates: an empty text becomes the null date, and a stored null
      // date then counts as the same value.
      date_t dCell = POM_null_date(), dStored = POM_null_date();
      return date_of_text(pszText, date_format_to_use(pszDateFormat), &dCell) == 0 &&
             QOR_CALL(POM_ask_attr_date(tObject, tAttr, &dStored, &lNull, &lEmpty)) == 0 &&
             same_date(dCell, dStored);
    }
    case POM_double: {
      // Exact comparison works because the setter reads the text with the same strtod. An
      // attribute that is null does not match, even though an empty text reads as 0.0.
      double dStored = 0.0;
      return QOR_CALL(POM_ask_attr_double(tObject, tAttr, &dStored, &lNull, &lEmpty)) == 0 && !lNull &&
             dStored == std::strtod(pszText, nullptr);
    }
    case POM_int: {
      // The null flag separates an unset attribute from a stored 0, so a text read as 0 does not
      // match an unset one.
      int iStored = 0;
      return QOR_CALL(POM_ask_attr_int(tObject, tAttr, &iStored, &lNull, &lEmpty)) == 0 && !lNull &&
             iStored == qor_leading_int(pszText);
    }
    case POM_logical: {
      logical lStored = FALSE;
      // Both sides are reduced to true or false first, so two different non-zero values still
      // compare as equal.
      return QOR_CALL(POM_ask_attr_logical(tObject, tAttr, &lStored, &lNull, &lEmpty)) == 0 && !lNull &&
             (lStored != FALSE) == (logical_of_text(pszText) != FALSE);
    }
    case POM_string: {
      char *pszStored = nullptr;
      // A stored null is read as an empty text, so an empty value matches an unset string. The
      // answer is kept in bHolds because the stored text must be freed before returning.
      bool bHolds = QOR_CALL(POM_ask_attr_string(tObject, tAttr, &pszStored, &lNull, &lEmpty)) == 0 &&
                    std::strcmp(qor_text_or_empty(pszStored), pszText) == 0;
      MEM_free(pszStored);
      return bHolds;
    }
    case POM_typed_reference:
    case POM_untyped_reference: {
      // A text that names no object never matches, not even an empty reference, in line with the
      // setter, which refuses such a text.
      tag_t tCell = NULLTAG, tStored = NULLTAG;
      return QOR_CALL(POM_string_to_tag(pszText, &tCell)) == 0 && tCell != NULLTAG &&
             QOR_CALL(POM_ask_attr_tag(tObject, tAttr, &tStored, &lNull, &lEmpty)) == 0 && tStored == tCell;
    }
    // Types the setter does not convert answer false, so a caller that goes on to set the value
    // gets the setter's own error.
    default: return false;
  }
}

// A pure question with no status: a failed read or an unreadable text simply answers false. It
// makes no load check and changes nothing on the object. A null value is compared as an empty
// text.
logical QOR_POM_attr_holds_value(tag_t tObject, const QOR_POM_attr_data_t *ppadAttrData, const char *pszValue,
                                 const char *pszDateFormat) {
  QOR_TRACE_ENTER("QOR_POM_attr_holds_value");
  // The error mark and the last return code are taken before the comparison and put back after it,
  // so failures inside it do not appear to the caller as errors of its own work.
  int iMark = QOR_error_mark();
  int iLastRetCode = giLastRetCode;
  bool bHolds = holds_converted(tObject, ppadAttrData, qor_text_or_empty(pszValue), pszDateFormat);
  QOR_drop_errors_since(iMark);
  giLastRetCode = iLastRetCode;
  QOR_TRACE("Attr [%s] holds [%s]: [%d]\n", qor_text_or_empty(ppadAttrData->pszAttrName),
            qor_text_or_empty(pszValue), bHolds ? 1 : 0);
  QOR_TRACE_LEAVE();
  return bHolds ? TRUE : FALSE;
}

int QOR_POM_set_class_attr_values(QOR_POM_object_data_t *ppodData, QOR_POM_attr_list_t *ppomAttrList) {
  QOR_TRACE_ENTER("QOR_POM_set_class_attr_values");
  // A missing list means there is nothing to set and counts as success, so callers may pass null.
  if (ppomAttrList == nullptr) {
    QOR_TRACE_LEAVE();
    return 0;
  }
  QOR_TRACE("ppomAttrList->iAttrCount = [%d]\n", ppomAttrList->iAttrCount);
  for (int i = 0; i < ppomAttrList->iAttrCount; i++) {
    QOR_POM_attr_data_t *padAttr = &ppomAttrList->padAttrs[i];
    QOR_TRACE("  Attr  [%d] = [%s][%d], def val [%s]\n", i + 1, qor_text_or_empty(padAttr->pszAttrName), padAttr->iType,
              qor_text_or_null(padAttr->pszDefValue));
    // Each attribute goes through its own load check. For an object not in memory it is loaded,
    // set and saved once per attribute, so a failure at the third leaves the first two stored. For
    // a new or already loaded object the earlier values stay in memory, and the caller decides
    // whether to save or discard them.
    int iStatus = QOR_POM_set_attr_value(ppodData, padAttr, padAttr->pszDefValue, ppomAttrList->pszDateFormat);
    if (iStatus != 0) {
      QOR_TRACE("Error setting default value '%s' for attribute '%s' in class '%s'!\n",
                qor_text_or_null(padAttr->pszDefValue), qor_text_or_empty(padAttr->pszAttrName),
                qor_text_or_empty(ppodData->pszClassName));
      QOR_TRACE_LEAVE("QOR_POM_set_class_attr_values(Error setting attr)");
      return iStatus;
    }
  }
  QOR_TRACE_LEAVE();
  return 0;
}

/* ---------- relations through the persistent-object layer ---------- */

/* The class and attribute ids of the last relation class for which all of
** them were found. */
static std::string gsRelClassName;
// NULLTAG means that nothing is cached yet; the name alone is not enough to tell.
static tag_t tClassID = NULLTAG;
static tag_t tPrimaryAttrID = NULLTAG;
static tag_t tSecondaryAttrID = NULLTAG;
static tag_t tRelTypeAttrID = NULLTAG;
static tag_t tUserDataAttrID = NULLTAG;

/* Looks up the ids of a relation class; they replace the cached ones only
** when all of them were found. */
static int find_relation_class_ids(const char *pszRelClassName) {
  // The cache holds one class and compares names exactly, including letter case. Switching between
  // two relation classes repeats the five lookups, one class and four attributes, each time.
  if (tClassID != NULLTAG && gsRelClassName == pszRelClassName) return 0;
  tag_t tClass = NULLTAG, atAttrs[4] = {NULLTAG, NULLTAG, NULLTAG, NULLTAG};
  // The order is tied to the assignments from atAttrs below: a name moved here must be moved there
  // too, or values would be written to the wrong attribute.
  static const char *const apszAttrNames[4] = {"primary_object", "secondary_object", "relation_type", "user_data"};
  int iStatus = QOR_CALL(POM_class_id_of_class(pszRelClassName, &tClass));
  for (int i = 0; iStatus == 0 && i < 4; i++)
    iStatus = QOR_CALL(POM_attr_id_of_attr(apszAttrNames[i], pszRelClassName, &atAttrs[i]));
  if (iStatus != 0) return iStatus;
  // The name and the five ids are replaced together, after the last lookup succeeded. A partial
  // change would let the next call with this name use ids of another class.
  gsRelClassName = pszRelClassName;
  tClassID = tClass;
  tPrimaryAttrID = atAttrs[0];
  tSecondaryAttrID = atAttrs[1];
  tRelTypeAttrID = atAttrs[2];
  tUserDataAttrID = atAttrs[3];
  return 0;
}

// Creates, fills and saves one relation, or leaves nothing stored. Go by the returned status and
// not by *ptRelation, which can still hold the tag of a discarded instance after a failure. The
// attribute list is used only when ppodData is given as well.
int QOR_POM_create_grm_relation_with_class(tag_t tPrimary, tag_t tSecondary, const char *pszRelClassName,
                                           tag_t tRelType, QOR_POM_object_data_t *ppodData,
                                           QOR_POM_attr_list_t *ppomAttrList, tag_t *ptRelation) {
  QOR_TRACE_ENTER("QOR_POM_create_grm_relation_with_class");
  QOR_TRACE("pszRelClassName = [%s]\n", qor_text_or_empty(pszRelClassName));
  *ptRelation = NULLTAG;
  int iStatus = find_relation_class_ids(qor_text_or_empty(pszRelClassName));
  if (iStatus != 0) {
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  iStatus = QOR_CALL(POM_create_instance(tClassID, ptRelation));
  if (iStatus != 0) {
    QOR_TRACE_LEAVE("QOR_POM_create_grm_relation_with_class( create failed )");
    return iStatus;
  }
  // These sets go straight to the platform, because the instance was just created in memory and
  // needs no load check. Each one runs only if those before it succeeded.
  iStatus = QOR_CALL(POM_set_attr_tag(1, ptRelation, tPrimaryAttrID, tPrimary));
  if (iStatus == 0) iStatus = QOR_CALL(POM_set_attr_tag(1, ptRelation, tSecondaryAttrID, tSecondary));
  if (iStatus == 0) iStatus = QOR_CALL(POM_set_attr_tag(1, ptRelation, tRelTypeAttrID, tRelType));
  if (iStatus == 0) iStatus = QOR_CALL(POM_set_attr_tag(1, ptRelation, tUserDataAttrID, NULLTAG));
  if (iStatus == 0 && ppodData != nullptr) {
    // Must be set before the attribute values: it makes the load check in the setters return at
    // once, so the unfinished relation is neither saved nor unloaded between two attributes. The
    // caller's record keeps this flag and the new tag after the call.
    ppodData->lNewObject = TRUE;
    ppodData->tObject = *ptRelation;
    iStatus = QOR_POM_set_class_attr_values(ppodData, ppomAttrList);
  }
  // The one save comes last, so the relation is stored with its ends, type and extra attributes
  // together.
  if (iStatus == 0) iStatus = QOR_CALL(POM_save_instances(1, ptRelation, FALSE));
  if (iStatus != 0) {
    // The status of this unload is not looked at, so the caller receives the failure that led
    // here.
    POM_unload_instances(1, ptRelation); /* discards the unsaved relation */
    QOR_TRACE_LEAVE();
    return iStatus;
  }
  QOR_TRACE_LEAVE();
  return 0;
}

// The short form for the plain relation class: no extra attributes are set, and the result and
// *ptRelation follow the rules of QOR_POM_create_grm_relation_with_class.
int QOR_POM_create_grm_relation(tag_t tPrimary, tag_t tSecondary, tag_t tRelType, tag_t *ptRelation) {
  QOR_TRACE_ENTER("QOR_POM_create_grm_relation");
  int iStatus = QOR_POM_create_grm_relation_with_class(tPrimary, tSecondary, "ZanoRelation", tRelType, nullptr, nullptr,
                                                       ptRelation);
  QOR_TRACE("retcode = [%d]\n", iStatus);
  QOR_TRACE_LEAVE();
  return iStatus;
}
