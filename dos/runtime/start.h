// What the start-up leaves for the rest of the program.
#pragma once

#include <span>

// The memory that malloc has not asked for yet.
inline std::span<char> free_memory;

// Whether DOS has seen Ctrl-C. It then goes on as if it had not: ending is up to the program.
bool BreakRequested();

// The bytes left on the main stack.
int StackFree();
