/*
** MEM_: the platform allocator. Every text and array that the toolkit hands
** out, and every one that the program hands back, is a block of this
** allocator.
*/
#ifndef VELMORA_MEM_H
#define VELMORA_MEM_H

#include "velmora/types.h"

void *MEM_alloc(int size);
void *MEM_realloc(void *block, int size);
void MEM_free(void *block);

#endif
