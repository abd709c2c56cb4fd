// The memory layer: every block of the program's own comes from here and goes back here.
#pragma once

#include <cstddef>

// Always succeeds; the size is ignored, as the standard allocator does the work.
bool StackheapInit(int size);

// Says goodbye on standard output.
bool StackheapClose();

// A new block with undefined contents, or null.
void* StackheapAlloc(size_t size);

// Null is allowed.
void StackheapFree(void* block);

// Moves a block that is listed in the element table into one of a new size. StackheapAlloc lists
// none of its blocks: for those this reports and gives null.
void* StackheapRealloc(void* block, size_t new_size);

// The run time's own resize, which does know every block. Null when it fails, and the block stays.
void* DosRealloc(void* block, size_t new_size);

// Takes an element out of the table, not keeping the order. Gives the number left.
int DelEl(int index);

// Reports through FatalError.
void StackheapException(const char* text);

// A place for a breakpoint: gives its argument back.
const char* StackheapTrace(const char* text);
