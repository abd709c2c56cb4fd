#include "app/xfade.h"

#include <algorithm>

#include <cpuid.h>

#include "qzlib/base/simd.h"

bool DetectMMX() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // At 32 bits the call first tries the ID flag, to learn whether there is a CPUID instruction.
    mmx = __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & bit_MMX);
    return mmx;
}

namespace {

// Two 8-bit channels of a pixel, each in the low half of a 16-bit lane.
constexpr uint32_t kLanes = 0x00FF00FF;
constexpr uint32_t Lanes(uint32_t low, uint32_t high) { return high << 16 | low; }
constexpr uint32_t Lanes(uint32_t both) { return Lanes(both, both); }

// Each lane: max(0, lane - (256 - keeps)). The sum reaches the lane's bit 8 just when the lane
// holds at least that much, and then its low byte is the difference.
constexpr uint32_t LanesLeft(uint32_t lanes, uint32_t keeps) {
    const uint32_t sum = lanes + keeps;
    return sum & ((sum >> 8 & 0x00010001) * 0xFF);
}

} // namespace

const void* InstructionPointer() { return reinterpret_cast<const void*>(&InstructionPointer); }

void Crossfade(pixel_t* dst, const pixel_t* src, int level, int count) {
    level = std::clamp(level, 0, 255);
    if (mmx) return SimdFade(dst, src, count & ~1, level);

    // Each channel: max(0, old - level) + max(0, new - (256 - level)), which never carries; the top
    // bytes are added. Worked two channels at a time, each in a 16-bit lane, which spares a
    // processor without MMX most of the work of doing all four bytes at once.
    const int new_loses = std::min(256 - level, 255);
    const uint32_t old_low = Lanes(256 - level), old_high = Lanes(256 - level, 256);
    const uint32_t new_low = Lanes(256 - new_loses), new_high = Lanes(256 - new_loses, 256);
    for (int i = 0; i < count; ++i) {
        const pixel_t old = src[i], now = dst[i];
        const uint32_t blue_red =
            LanesLeft(old & kLanes, old_low) + LanesLeft(now & kLanes, new_low);
        const uint32_t green_top =
            LanesLeft(old >> 8 & kLanes, old_high) + LanesLeft(now >> 8 & kLanes, new_high);
        dst[i] = blue_red | green_top << 8;
    }
}
