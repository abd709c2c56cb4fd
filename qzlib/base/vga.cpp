/*
 * Writes frames through a window that shows only part of the screen at a time. Mode X selects a
 * memory map and fills it before going to the next; the banked converters let ForEachBank move the
 * window, then write from its start again.
 */
#include "qzlib/base/vga.h"

#include <cstring>

#include "qzlib/base/screen.h"
#include "qzlib/base/video_bios.h"

namespace {

// Map p holds every fourth pixel, from pixel p on.
template <class Fetch>
void ToModeX(Fetch fetch) {
    constexpr uint16_t kSequencer = 0x3C4;
    constexpr uint16_t kMapMask = 2;
    constexpr int kMaps = 4;
    for (int map = 0; map < kMaps; ++map) {
        // The low byte selects the register and the high byte holds one bit per map: map 2 sends
        // 0x0402. It must precede the writes, which would otherwise land in the map chosen before.
        VideoPortWord(kSequencer, 0x100 << map | kMapMask);
        for (int i = 0; i < 320 * 240 / kMaps; ++i)
            scr_ptr[i] = To8(fetch(kMaps * i + map));
    }
}

template <auto convert>
void ToBankedWords(const pixel_t* src, int bytes) {
    // Offsets count output bytes, two per pixel, so the second bank, at byte 65536, starts at
    // source pixel 32768.
    ForEachBank(bytes, [=](int first, int n) { convert(scr_ptr, src + first / 2, n / 2); });
}

} // namespace

void Convert32ToModeX(void* /*unused*/, const pixel_t* src, int /*unused_count*/) {
    ToModeX([=](int i) { return src[i]; });
}

void Convert16ToModeX(void* /*unused*/, const uint16_t* src, int /*unused_count*/) {
    ToModeX([=](int i) { return From16(src[i]); });
}

void VesaSetBank(int bank) {
    constexpr uint32_t kWindowControl = 0x4F05;
    for (const uint32_t window : {0, 1}) {
        realregs_t regs{};
        regs.eax = kWindowControl;
        regs.ebx = window;
        // Banks are 64 KB but the card counts in its granularity: bank 3 at 4 KB becomes 48. A
        // granularity of 0 passes the bank unchanged and avoids dividing by zero.
        regs.edx = scr_gran > 0 ? bank * 64 / scr_gran : bank;
        VideoInterrupt(&regs);
    }
}

void Convert32To16Banked(void* /*unused*/, const pixel_t* src, int bytes) {
    ToBankedWords<Convert32To16>(src, bytes);
}

void Convert32To15Banked(void* /*unused*/, const pixel_t* src, int bytes) {
    ToBankedWords<Convert32To15>(src, bytes);
}

void CopyBanked32(void* window, const pixel_t* src, int bytes) {
    ForEachBank(bytes, [=](int first, int n) { std::memcpy(window, src + first / 4, n); });
}
