/*
** The engine of persistent objects: what other modes and run control use. No
** driver header is included here.
**
** Pom module: the settings of the mode that finds, creates and updates
** persistent objects of any class, and the per-line engine
** (pom/upload_pom_engine.cpp, the line of create_pom). The class record
** with its field lists and their stores and the default attribute values
** of a class are the persistent-object class records in relations/
** (relations/upload_pom_class.h, included here), kept beside the relation
** paste that also makes relations through them.
**
** init_pom runs at start-up and set_defaults_pom at the header in every
** run; run control offers every option line that nothing before takes to
** read_cfg_pom; record_settings_pom runs in the POM mode only, and
** create_pom for each of its data lines.
**
** State written here (process-wide, for the whole run): the option
** settings below (option lines; CREATE and UPDATE POM OBJECTS cleared by
** report mode), the six stores (emptied by init_pom, then only grown;
** gnsPomDefAttrTexts filled by POM DEFAULT ATTRS FOR CLASS lines, the
** others by the first record of each class), the engine's own record (see
** pom/upload_pom_engine.cpp) and the pom summary counters (zeroed by
** init_pom, counted by the engine). A class record
** (QOR_UPL_POM_class_data_t) belongs to whoever holds it: the pom engine
** for the line's classes, the relation code for the relation class it
** creates relations of.
*/
#ifndef UPLOAD_POM_ENGINE_H
#define UPLOAD_POM_ENGINE_H

#include "relations/upload_pom_class.h"

/* The option that gives a class default attribute values: this text, one
** blank and the class. */
#define QOR_UPL_POM_DEF_ATTRS_OPTION "POM DEFAULT ATTRS FOR CLASS"

extern char *gpszCreatePomObjects;         /* CREATE POM OBJECTS: classes, or "OFF" */
extern char *gpszCreatePomObjectsAlways;   /* CREATE POM OBJECTS ALWAYS */
extern char *gpszUpdatePomObjects;         /* UPDATE POM OBJECTS */
extern char *gpszPomPrimaryClass;          /* POM PRIMARY CLASS */
extern int iFindPomObjsIfNotInParent;      /* FIND POM OBJECTS IF NOT IN PARENT */
extern char *gpszUpdateMultiPomObjsOption; /* UPDATE MULTI POM OBJECTS OPTION as written */
extern int giUpdateMultiPomObjsOption;     /* 0 NONE, 1 FIRST, 2 ALL */

#endif
