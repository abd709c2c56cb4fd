// The console, where standard output and standard error go.
#pragma once

#include <string_view>

// Supplied by the program: takes what is written on the console while the screen cannot show it,
// to write it once the screen can, and tells whether it took it.
bool HoldConsoleOutput(std::string_view bytes);
