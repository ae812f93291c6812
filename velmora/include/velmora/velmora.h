/*
** The whole toolkit substitute: every family header.
*/
#ifndef VELMORA_VELMORA_H
#define VELMORA_VELMORA_H

#include "velmora/ae.h"
#include "velmora/am.h"
#include "velmora/aom.h"
#include "velmora/bom.h"
#include "velmora/cfm.h"
#include "velmora/date.h"
#include "velmora/ecm.h"
#include "velmora/emh.h"
#include "velmora/epm.h"
#include "velmora/error_codes.h"
#include "velmora/fl.h"
#include "velmora/form.h"
#include "velmora/grm.h"
#include "velmora/ics.h"
#include "velmora/idfr.h"
#include "velmora/imf.h"
#include "velmora/item.h"
#include "velmora/itk.h"
#include "velmora/lov.h"
#include "velmora/me_attach.h"
#include "velmora/mem.h"
#include "velmora/nr.h"
#include "velmora/pom.h"
#include "velmora/pref.h"
#include "velmora/proj.h"
#include "velmora/prop.h"
#include "velmora/ps.h"
#include "velmora/res.h"
#include "velmora/sa.h"
#include "velmora/types.h"
#include "velmora/uom.h"
#include "velmora/user_exits.h"
#include "velmora/vm.h"
#include "velmora/vrule.h"
#include "velmora/vxtype.h"
#include "velmora/wsom.h"

#endif
