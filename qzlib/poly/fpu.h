// The floating-point mode that the pipeline and the engines are written for: single precision,
// rounding down, no traps. In it a conversion to an integer is a floor, and costs one instruction.
#pragma once

#include <bit>
#include <cstdint>
#ifdef __SSE_MATH__
#include <xmmintrin.h>
#endif

// Puts the calling thread into that mode for good. False when no unit answers.
bool SetupFpu();

// What a conversion gives for NaN and for anything beyond 32 bits.
constexpr int32_t kOverflow = INT32_MIN;

// Rounds as the unit does: down, once SetupFpu has run on the calling thread.
inline int32_t FloatToInt(float f) {
#ifdef __SSE_MATH__
    return _mm_cvtss_si32(_mm_set_ss(f));
#else
    int32_t fpu_word;
    asm("fistpl %0" : "=m"(fpu_word) : "t"(f) : "st");
    return fpu_word;
#endif
}

// Rounds towards zero once SetupFpu has run on the calling thread, for it is made of FloatToInt's
// floors; before that, in the default mode, it rounds to nearest. Unlike a cast it is defined for
// every float.
inline int32_t Truncate(float f) {
    if (!(f < 0)) return FloatToInt(f);
    return static_cast<int32_t>(0U - static_cast<uint32_t>(FloatToInt(-f)));
}

// Replace a float by the bits of its floor: as 16.16, or whole.
inline void FixedInPlace(float* f) { *f = std::bit_cast<float>(FloatToInt(*f * 65536)); }
inline void IntInPlace(float* f) { *f = std::bit_cast<float>(FloatToInt(*f)); }

// From the unit itself, so that every build gets the same values whatever its C library.
float Sine(float angle);
float Cosine(float angle);
float ArcTangent(float slope);
