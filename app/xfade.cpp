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

[[gnu::noinline]] const void* InstructionPointer() { return __builtin_return_address(0); }

void Crossfade(pixel_t* dst, const pixel_t* src, int level, int count) {
    level = std::clamp(level, 0, 255);
    if (mmx) return SimdFade(dst, src, count & ~1, level);

    // Each channel: max(0, old - level) + max(0, new - (256 - level)), which never carries.
    const pixel_t old_loses = Grey(level);
    const pixel_t new_loses = Grey(std::min(256 - level, 255));
    for (int i = 0; i < count; ++i)
        dst[i] = SubBytes(src[i], old_loses) + SubBytes(dst[i], new_loses);
}
