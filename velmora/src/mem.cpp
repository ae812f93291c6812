/*
** MEM_: the platform allocator over the C runtime's heap.
*/
#include "velmora/mem.h"

#include <cstdio>
#include <cstdlib>

/* Returns a block of at least size bytes; a size of 0 still gives a block.
** Running out of memory ends the process, as the platform does. */
void *MEM_alloc(int size) {
  if (size < 0) return nullptr;
  void *block = std::malloc(size == 0 ? 1 : (size_t)size);
  if (block == nullptr) {
    std::fputs("MEM_alloc: out of memory\n", stderr);
    std::abort();
  }
  return block;
}

/* Resizes a block, keeping its contents; a null block gives a new one. */
void *MEM_realloc(void *block, int size) {
  if (block == nullptr) return MEM_alloc(size);
  if (size < 0) return nullptr;
  void *moved = std::realloc(block, size == 0 ? 1 : (size_t)size);
  if (moved == nullptr) {
    std::fputs("MEM_realloc: out of memory\n", stderr);
    std::abort();
  }
  return moved;
}

/* Frees a block of this allocator; null is allowed and does nothing. */
void MEM_free(void *block) { std::free(block); }
