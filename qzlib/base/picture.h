// What the BMP and JPEG loaders share: their size limit and the reason for their last refusal.
#pragma once

#include <cstdint>
#include <string_view>

#include "qzlib/base/packfile.h"

// A few bytes of a header, or of RLE data, can promise gigabytes.
constexpr int64_t kMaxPicturePixels = 8192 * 4096;

// Why the last picture load gave null: a short text without a final stop, such as "BMP bit count
// not supported"; empty when it succeeded or when the file is not there. It lasts until the next
// load.
const char* PictureRefusal();

// For the loaders: each starts with "" and names its reason when it refuses a file.
void RefusePicture(std::string_view reason);

// For the loaders: the picture's block of `bytes` could not be had. The file may well be sound.
void RefuseForMemory(int64_t bytes);

// For the loaders: whether the file is open and had every block that it asked for, its bytes
// included. When memory ran out, that is the reason to refuse it.
bool Had(const File& file);
