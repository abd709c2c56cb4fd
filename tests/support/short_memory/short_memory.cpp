#include "tests/support/short_memory/short_memory.h"

extern "C" {
void* __real__Z14StackheapAllocm(size_t size);

void* __wrap__Z14StackheapAllocm(size_t size) {
    return size == refused_block_size ? nullptr : __real__Z14StackheapAllocm(size);
}
}
