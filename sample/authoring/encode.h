// Writers for the formats that the reader only reads.
#pragma once

#include <array>
#include <string>

#include "qzlib/base/common.h"
#include "sample/authoring/blob.h"

// A frame that owns its pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<pixel_t> pixels;

    Picture() = default;
    Picture(int w, int h, pixel_t fill = 0) : width(w), height(h), pixels(w * h, fill) {}

    pixel_t* data() { return pixels.data(); }
    const pixel_t* data() const { return pixels.data(); }
    pixel_t& at(int x, int y) { return pixels.at(y * width + x); }
    pixel_t at(int x, int y) const { return pixels.at(y * width + x); }
    bool operator==(const Picture&) const = default;
};

Blob EncodeBmp24(const Picture& picture);

using Palette = std::array<pixel_t, 256>;
Palette Greys();

// Each pixel's blue is its index into the palette.
Blob EncodeBmp8(const Picture& picture, const Palette& palette = Greys());

// Each pixel's top byte is its opacity.
constexpr int kOpacityShift = 24;
Blob EncodeIcon(const std::vector<Picture>& sizes);

enum class JpegColours { kFull, kGrey };
Blob EncodeJpeg(const Picture& picture, int quality = 92, JpegColours colours = JpegColours::kFull);

struct Member {
    std::string name;
    Blob contents;
    bool compressed = false;
};

// The members' data, then the directory.
Blob EncodeArchive(const std::vector<Member>& members);

// The archive with one more member, found after the others. Throws when it is no archive.
Blob AddToArchive(const Blob& archive, const Member& member);
