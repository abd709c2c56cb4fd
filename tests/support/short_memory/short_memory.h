// Tests linked with short_memory have the memory layer's StackheapAlloc wrapped, so that a test can
// make it refuse blocks.
#pragma once

#include <cstddef>
#include <cstdint>

// Blocks of exactly this many bytes are refused; set it for a scope with Scoped.
inline size_t refused_block_size = SIZE_MAX;
