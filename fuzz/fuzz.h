// What every fuzz target shares. An input arrives as a loose file in a scratch folder of the
// target's own, which is the current folder; whatever a target loads it frees again, so that the
// next input starts from nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the input as `name` into the scratch folder, making the folder the first time. The folder
// goes again when the program ends.
void Provide(const char* name, const uint8_t* data, size_t size);

// Copies a file of the built sample magazine (a font, say) into the scratch folder.
void ProvideFromSample(const char* name);

// The built sample magazine's archive, by its full name.
const char* SampleArchive();

// Called from RevealConsole, the last step before a program ends with a line: a target that lets
// such an end come back sets it.
inline void (*before_ending)() = nullptr;
