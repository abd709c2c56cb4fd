// The sample magazine's pictures, all computed.
#pragma once

#include <filesystem>
#include <vector>

#include "sample/authoring/encode.h"

// The screens' backgrounds, the clock's digits and the articles' pictures. Their lettering is set
// in the fonts that already lie in the folder `magazine`; throws when one is missing.
std::vector<Member> Artwork(const std::filesystem::path& magazine);

// Writes the pictures that the Windows program carries inside it: vorn.ico and splash.bmp.
void WriteResources(const std::filesystem::path& folder);
