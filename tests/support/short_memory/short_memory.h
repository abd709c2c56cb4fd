// Tests linked with short_memory have the memory layer's StackheapAlloc, StackheapFree and
// DosRealloc wrapped, so that a test can make it refuse blocks.
#pragma once

#include <cstddef>
#include <cstdint>

// Blocks of exactly this many bytes are refused; set it for a scope with Scoped.
inline size_t refused_block_size = SIZE_MAX;

// A block is refused when the blocks held would then take more than this many bytes, as a machine
// of little memory does; set it for a scope with Scoped, from HeldBytes.
inline int64_t memory_room = INT64_MAX;

// The bytes of the blocks that the memory layer has handed out since the start, less those that it
// had back.
int64_t HeldBytes();

// The most that HeldBytes has been since the start, or since the last ResetPeakHeldBytes.
int64_t PeakHeldBytes();
void ResetPeakHeldBytes();
