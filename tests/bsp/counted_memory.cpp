/*
 * The linker's wrapping sends StackheapAlloc calls here to be counted, then on to the real one.
 */
#include "tests/bsp/counted_memory.h"

#include <cstddef>

extern "C" {
void* __real__Z14StackheapAllocm(size_t size);

void* __wrap__Z14StackheapAllocm(size_t size) {
    bytes_requested += static_cast<int64_t>(size);
    return __real__Z14StackheapAllocm(size);
}
}
