/*
 * Stands between the program and its memory layer by means of the linker's --wrap option: calls
 * arrive at the __wrap_ functions, which refuse or pass them on to the __real_ ones. Hold keeps
 * the running total and its peak in usable bytes, which can exceed the bytes asked for.
 */
#include "tests/support/short_memory/short_memory.h"

#include <algorithm>

#include <malloc.h>

namespace {

int64_t held_bytes;
int64_t peak_held_bytes;

void Hold(int64_t bytes) {
    held_bytes += bytes;
    peak_held_bytes = std::max(peak_held_bytes, held_bytes);
}

} // namespace

int64_t HeldBytes() { return held_bytes; }
int64_t PeakHeldBytes() { return peak_held_bytes; }
void ResetPeakHeldBytes() { peak_held_bytes = held_bytes; }

extern "C" {
void* __real__Z14StackheapAllocm(size_t size);
void __real__Z13StackheapFreePv(void* block);
void* __real__Z10DosReallocPvm(void* block, size_t new_size);

void* __wrap__Z14StackheapAllocm(size_t size) {
    if (size == refused_block_size || held_bytes + static_cast<int64_t>(size) > memory_room)
        return nullptr;
    void* const block = __real__Z14StackheapAllocm(size);
    Hold(static_cast<int64_t>(malloc_usable_size(block)));
    return block;
}

void __wrap__Z13StackheapFreePv(void* block) {
    // Measured before the block is freed, as its size cannot be asked for afterwards.
    Hold(-static_cast<int64_t>(malloc_usable_size(block)));
    __real__Z13StackheapFreePv(block);
}

// A block that grows or shrinks is counted at its new size; one that cannot is kept as it was.
void* __wrap__Z10DosReallocPvm(void* block, size_t new_size) {
    const auto usable = [](void* held) { return static_cast<int64_t>(malloc_usable_size(held)); };
    const int64_t old_bytes = block ? usable(block) : 0;
    // The old block's bytes count as given back: with 80 held, 30 of them in this block, growing
    // it to 50 needs room for 100.
    if (held_bytes - old_bytes + static_cast<int64_t>(new_size) > memory_room) return nullptr;
    void* const moved = __real__Z10DosReallocPvm(block, new_size);
    if (moved) Hold(usable(moved) - old_bytes);
    return moved;
}
}
