/*
** The whole toolkit substitute: every family header.
*/
#ifndef VELMORA_VELMORA_H
#define VELMORA_VELMORA_H

#include "velmora/types.h"
#include "velmora/error_codes.h"
#include "velmora/mem.h"
#include "velmora/emh.h"
#include "velmora/itk.h"

#endif
