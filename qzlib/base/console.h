// Supplied by each program.
#pragma once

// Makes what is printed next readable: vorndos goes back to text mode, vornwin does nothing.
void RevealConsole();
