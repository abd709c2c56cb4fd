/*
 * Fills the table that turns a light level and palette index into a pixel, from a palette of 768
 * bytes.
 */
#include "qzlib/bsp/brightmap.h"

#include <algorithm>
#include <array>

#include "qzlib/base/packfile.h"
#include "qzlib/bsp/report.h"

namespace {

constexpr int kNeutralLevel = 195;

// channel + (195 - level) x 1.93, toward zero, in hundredths: exact, whatever the rounding mode.
constexpr int Channel(int channel, int level) {
    // Channel 100 gives 90 at level 200, as 9035 / 100 drops the fraction; at level 0 it gives
    // 476, which clamps to 255.
    return std::clamp((100 * channel + 193 * (kNeutralLevel - level)) / 100, 0, 255);
}

} // namespace

bool CreateBrightmap(const char* name) {
    std::array<uint8_t, 3 * kPaletteColours> palette{};
    {
        File file(name);
        if (!file || pfread(palette.data(), 1, palette.size(), file) != palette.size()) {
            BspException("Error creating brightmap! Pal-file not found.");
            return false;
        }
    }
    Block<pixel_t> table(kLightLevels * kPaletteColours);
    if (!table) return false;
    for (int level = 0; level < kLightLevels; ++level)
        for (int colour = 0; colour < kPaletteColours; ++colour) {
            const uint8_t* const rgb = &palette[3 * colour];
            table[level * kPaletteColours + colour] =
                Rgb(Channel(rgb[0], level), Channel(rgb[1], level), Channel(rgb[2], level));
        }
    // Moved in only once complete, so a failed call leaves the earlier table as it was.
    brightmap = std::move(table);
    return true;
}
