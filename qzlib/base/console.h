// Standard output, for the libraries that print their messages. What vorndos is given for its
// console while the screen shows graphics waits, in order, for its text screen.
#pragma once

#include <cstdio>
#include <cstdlib>

// Supplied by each program. The last step before the program ends with a line, which it makes
// readable: vorndos gives the machine back (sound card, timer, interrupts) and goes back to text
// mode, vornwin does nothing. A report after which the program goes on only prints its line.
void RevealConsole();

// Supplied by each program. Waits until a key is pressed on the console: vorndos takes one key,
// on its text screen only, for over graphics the line that asks for it is not seen yet; vornwin,
// which has no console, comes straight back.
void AwaitConsoleKey();

// Prints a last line and ends the program with exit code 1.
[[noreturn]] inline void ExitWithLine(const char* line) {
    RevealConsole();
    std::fputs(line, stdout);
    std::exit(1);
}

// Prints the line of a failure and gives false, for the loaders that report that way.
inline bool PrintFailure(const char* line) {
    std::fputs(line, stdout);
    return false;
}
