// The page engine's error report.
#pragma once

// Ends in FatalError. Where that comes back, the engine goes on without the thing that failed.
void EkuException(const char* message);
