/*
 * Keeps a TrueType font loaded for as long as a Font lives, measures text with it, and blends text
 * into a canvas through a mask of coverage.
 */
#include "sample/lettering.h"

#include <stdexcept>

namespace paint {

Font::Font(const std::filesystem::path& file, int size) : file_(file.string()), size_(size) {
    // A throw here skips the destructor, so only a font that loaded is freed.
    if (!LoadTrueTypeFont(file_.c_str(), &font_)) throw std::runtime_error("cannot load " + file_);
}

Font::~Font() { FreeTrueTypeFont(&font_); }

int Font::Width(std::string_view text) const {
    return TrueTypeStringWidth(text, size_, &font_, file_.c_str());
}

void Font::Write(Canvas& canvas, Point anchor, std::string_view text, Colour colour,
                 Align align) const {
    // Whole-number halving: text 81 wide, centred on x = 100, starts at 60.
    if (align == Align::kCentre) anchor.x -= Width(text) / 2;
    if (align == Align::kRight) anchor.x -= Width(text);

    // White on black is the glyphs' coverage.
    Picture mask(canvas.width, canvas.height);
    DrawTrueTypeString(mask.data(), text, int(anchor.x), int(anchor.y), size_, false, mask.width,
                       mask.height, 255, 255, 255, &font_, file_.c_str());
    for (size_t i = 0; i < mask.pixels.size(); ++i)
        if (const int cover = Green(mask.pixels[i]))
            canvas.colours[i] = Mix(canvas.colours[i], colour, cover / 255.0f);
}

} // namespace paint
