// The level renderer's tests are linked with the memory layer's StackheapAlloc wrapped, so that a
// test can tell how many bytes a call asked for.
#pragma once

#include <cstdint>

// Bytes that StackheapAlloc was asked for since the program started, granted or not.
inline int64_t bytes_requested = 0;
