// The closing flight: away from the last screen, along three floating terraces, after a craft to
// a ringed planet, and back until that planet is the o of the wordmark.
#pragma once

#include <filesystem>
#include <vector>

#include "sample/authoring/encode.h"

// The scene, the camera's path and the textures. Files come and go in the folder `scratch`.
std::vector<Member> Flight(const std::filesystem::path& scratch);
