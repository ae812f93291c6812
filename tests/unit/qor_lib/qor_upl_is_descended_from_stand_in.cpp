/* Run control's class test for the library's test program, which is linked
** without run control: the same answer from the same toolkit calls, without
** the error record of the current data line for an unknown class. */
#include "qor_lib_relation_functions.h"
#include "velmora/pom.h"

logical QOR_UPL_is_descended_from(tag_t tObject, const char *pszClassName) {
  tag_t tClass = NULLTAG, tParentClass = NULLTAG;
  logical lAnswer = FALSE;
  if (POM_class_of_instance(tObject, &tClass) != 0) return FALSE;
  if (POM_class_id_of_class(pszClassName, &tParentClass) != 0) return FALSE;
  if (POM_is_descendant(tParentClass, tClass, &lAnswer) != 0) return FALSE;
  return lAnswer;
}
