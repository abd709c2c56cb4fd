// The application's error report.
#pragma once

// Ends in FatalError, which may or may not come back.
void VornException(const char* message);
