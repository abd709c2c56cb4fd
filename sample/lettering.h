// TrueType text on a canvas.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "qzlib/base/truetype.h"
#include "sample/paint.h"

namespace paint {

enum class Align { kLeft, kCentre, kRight };

// A font at one size, in points. It lives between InitTrueType and ShutdownTrueType.
class Font {
public:
    // Throws when the file does not load.
    Font(const std::filesystem::path& file, int size);
    Font(const Font&) = delete;
    ~Font();

    int Width(std::string_view text) const;

    // `anchor` lies on the baseline.
    void Write(Canvas& canvas, Point anchor, std::string_view text, Colour colour,
               Align align = Align::kLeft) const;

private:
    std::string file_;
    int size_;
    TrueTypeFont font_;
};

} // namespace paint
