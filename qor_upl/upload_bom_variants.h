/*
** Options and variants of the BOM modes. They are no mode of their own:
** what the BOM modes and the manufacturing mode use is in the engine header
** bom_variants/upload_bom_variants_engine.h, which this header includes;
** upload_bom_variants.cpp holds the legacy condition builder
** (QOR_UPL_legacy_ov_build_variants).
*/
#ifndef UPLOAD_BOM_VARIANTS_H
#define UPLOAD_BOM_VARIANTS_H

#include "bom_variants/upload_bom_variants_engine.h"

#endif
