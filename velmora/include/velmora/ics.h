/*
** ICS_: classification. A classification class is found by its class id,
** unique among the classes, and names the attribute ids its objects
** accept. A classification object (ICO) belongs to one class, holds text
** values for some of those attribute ids and classifies at most one
** workspace object: that object has a relation of the type
** "ZANO_classification" to each ICO that classifies it, several at once
** when it is classified several times.
**
** Every write is stored at once, with no save after it. A write that
** concerns a classified object takes that object's modify lock for the
** change (refused at another site, without WRITE access unless bypass is
** on, or while another session holds it) and gives it back after; so it
** does with the ICO itself.
*/
#ifndef VELMORA_ICS_H
#define VELMORA_ICS_H

#include "velmora/types.h"

/* The class of the class id; none: 0 and NULLTAG. A class id that two
** classes hold is refused (VM_ics_class_id_not_unique). */
int ICS_find_class(const char *class_id, tag_t *ics_class);
/* The class id and the class name of a class, MEM copies. */
int ICS_ask_id_name(tag_t ics_class, char **class_id, char **class_name);
/* A new ICO of the class with the ICO id, stored, classifying nothing yet;
** wso is the object it is made for (WRITE access checked) or NULLTAG for a
** standalone ICO. A NULLTAG or unknown class is refused
** (VM_ics_not_a_class), so is an ICO id longer than 128 characters. */
int ICS_create_classification_object(tag_t wso, const char *ico_id, tag_t ics_class, tag_t *ico);
/* Sets the values of n attribute ids of the ICO (n may be 0), stored
** together: all of them or none. An id the ICO's class does not accept is
** refused (VM_ics_unknown_attribute), and nothing is set; so is a value
** longer than 1024 characters. An id given twice takes the later value;
** the values of ids not given stay. */
int ICS_set_values_for_classification_obj(tag_t ico, int n, const char *const *attr_ids, const char *const *values);
/* Classifies the workspace object with the ICO: adds one relation from the
** object to the ICO. An ICO that classifies an object already is refused
** (VM_ics_ico_in_use). */
int ICS_classify_wsobject(tag_t wso, tag_t ico);
/* True when the object is classified by at least one ICO. */
int ICS_is_wsobject_classified(tag_t wso, logical *classified);
/* Removes one classification of the object, its oldest; the ICO stays and
** classifies nothing. VM_ics_not_classified when it has none. */
int ICS_remove_classification(tag_t wso);
/* The ICO's class and the values set on it: the attribute ids and their
** texts, in the order first set (MEM copies: each text and both arrays;
** null arrays when none is set). */
int ICS_ask_classification_obj_values(tag_t ico, tag_t *ics_class, int *n, char ***attr_ids,
                                      char ***values);
/* The object the ICO classifies; NULLTAG when none. */
int ICS_ask_classified_wsobject(tag_t ico, tag_t *wso);
/* Removes the classification of the object the ICO classifies by that ICO;
** nothing to do for an ICO that classifies nothing. */
int ICS_delete_reference_to_ico(tag_t ico);
/* Deletes the ICO (ICOs only, with WRITE access on it); refused while it
** classifies an object (VM_ics_ico_in_use). */
int ICS_delete_classification_object(tag_t ico);

#endif
