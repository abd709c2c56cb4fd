// Fonts: loaded, every byte drawn at a small size, a title's and the largest, and measured.
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "qzlib/base/truetype.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kTitleSize = 16; // the sample's articles' titles

std::string EveryByte() {
    std::string text;
    for (int c = 1; c < 256; ++c)
        text += static_cast<char>(c);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<pixel_t> frame(kWidth * kHeight);
    static const std::string text = EveryByte();
    Provide("fuzz.ttf", data, size);
    InitTrueType();
    TrueTypeFont font;
    if (LoadTrueTypeFont("fuzz.ttf", &font)) {
        // The pen starts left of the frame. The small size is underlined; the title's is drawn in
        // white, which is added to the frame, and the others in a colour, which is blended.
        for (const int points : {8, kTitleSize, kMaxFontSize})
            DrawTrueTypeString(frame.data(), text, -points, kHeight / 2, points, points == 8,
                               kWidth, kHeight, 255, points == kTitleSize ? 255 : 160, 255, &font,
                               "fuzz.ttf");
        TrueTypeStringWidth(text, kMinFontSize, &font, "fuzz.ttf");
        FreeTrueTypeFont(&font);
    }
    ShutdownTrueType();
    return 0;
}
