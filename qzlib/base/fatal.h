// Supplied by each program.
#pragma once

// Shows a message that ends the run. vorndos never comes back from it; vornwin does, so every
// caller goes on with its failure result.
void FatalError(const char* text);
