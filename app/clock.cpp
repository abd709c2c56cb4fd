/*
 * Cuts a picture strip into ten digit sprites once, then draws the local time from them.
 * LoadClockFont fills the sprites and the digit size that DrawClock relies on. Without sprites
 * DrawClock draws nothing.
 */
#include "app/clock.h"

#include <array>
#include <ctime>

#include "qzlib/base/block.h"
#include "qzlib/base/bmp.h"
#include "qzlib/base/raster.h"

namespace {

constexpr int kDigits = 10;

std::array<Block<pixel_t>, kDigits> clockdigits;
int clockdigit_w;
int clockdigit_h;

void DrawDigit(pixel_t* buffer, int width, int height, int x, int y, int digit) {
    if (const Block<pixel_t>& pixels = clockdigits[digit])
        DrawSprite(buffer, width, height, x, y, pixels.data(), clockdigit_w, clockdigit_h);
}

} // namespace

bool LoadClockFont() {
    // Old digits go first, so a missing picture leaves none behind.
    FreeClockFont();
    int width = 0;
    pixel_t* pixels = LoadBMP32("_clkfont.bmp", &width, &clockdigit_h);
    if (!pixels) return false;
    const auto strip = Block<pixel_t>::Adopt(pixels, width * clockdigit_h);

    // The strip holds 0 to 9 side by side. A width of 105 gives digits 10 wide, and the last 5
    // columns go unused.
    clockdigit_w = width / kDigits;
    for (int i = 0; i < kDigits; ++i) {
        Block<pixel_t>& digit = clockdigits[i] = Block<pixel_t>(clockdigit_w * clockdigit_h);
        if (!digit) return false;
        // The strip, slid along under a frame the size of one digit.
        DrawSprite(digit.data(), clockdigit_w, clockdigit_h, -i * clockdigit_w, 0, strip.data(),
                   width, clockdigit_h);
    }
    return true;
}

void FreeClockFont() { clockdigits = {}; }

void GetTime(int* hour, int* minute) {
    const std::time_t now = std::time(nullptr);
    // localtime can return null, and the time is then given as 0:00.
    const std::tm* local = std::localtime(&now);
    *hour = local ? local->tm_hour : 0;
    *minute = local ? local->tm_min : 0;
}

void DrawClock(pixel_t* buffer, int width, int height, int x, int y) {
    int hour = 0;
    int minute = 0;
    GetTime(&hour, &minute);
    // The gap is 1 pixel within a pair and 2 between hours and minutes: with w = 10 the digits
    // start at x, x + 11, x + 23 and x + 34.
    const int w = clockdigit_w;
    DrawDigit(buffer, width, height, x, y, hour / 10);
    DrawDigit(buffer, width, height, x + w + 1, y, hour % 10);
    DrawDigit(buffer, width, height, x + 2 * w + 3, y, minute / 10);
    DrawDigit(buffer, width, height, x + 3 * w + 4, y, minute % 10);
}
