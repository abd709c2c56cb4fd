// The level renderer's one way of telling what went wrong.
#pragma once

// Formats the text and hands it to FatalError, which may come back: the caller then fails cleanly.
void BspException(const char* text);
