// The SIMD kernels, each written once over a lane type: 8 bytes of MMX or 16 bytes of SSE2.
// Only a file that is compiled for those instructions may include this; the rest use simd.h.
#pragma once

#include <algorithm>
#include <cstring>

#include <mmintrin.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "qzlib/base/common.h"

// Adds, dims, averages, fades and packs rows of 32-bit pixels in vector registers. The two lane
// structs offer the same operations under the same names, so Kernels can be built over either, and
// WidestLanes picks SSE2 where the compiler targets it. A kernel hands its rule to Combine, or in
// Pack straight to Steps, which runs it over whole steps, then over single leftover pixels, and
// calls Leave last. Leftovers go through the same rule in a zero-padded vector, so a pixel's
// result does not depend on its place in the row.
struct MmxLanes {
    using Vector = __m64;
    static Vector Splat(pixel_t pixel) { return _mm_set1_pi32(static_cast<int>(pixel)); }
    static Vector AddBytes(Vector a, Vector b) { return _mm_adds_pu8(a, b); }
    static Vector SubBytes(Vector a, Vector b) { return _mm_subs_pu8(a, b); }
    static Vector And(Vector a, Vector b) { return _mm_and_si64(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm_or_si64(a, b); }
    static Vector ShiftLeft(Vector a, int bits) { return _mm_slli_pi32(a, bits); }
    static Vector ShiftRightSigned(Vector a, int bits) { return _mm_srai_pi32(a, bits); }
    static Vector MultiplyAddWords(Vector a, Vector b) { return _mm_madd_pi16(a, b); }
    static Vector PackWords(Vector low, Vector high) { return _mm_packs_pi32(low, high); }
    static void Leave() { _mm_empty(); } // the registers are the floating-point unit's
};

#ifdef __SSE2__
struct Sse2Lanes {
    using Vector = __m128i;
    static Vector Splat(pixel_t pixel) { return _mm_set1_epi32(static_cast<int>(pixel)); }
    static Vector AddBytes(Vector a, Vector b) { return _mm_adds_epu8(a, b); }
    static Vector SubBytes(Vector a, Vector b) { return _mm_subs_epu8(a, b); }
    static Vector And(Vector a, Vector b) { return _mm_and_si128(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm_or_si128(a, b); }
    static Vector ShiftLeft(Vector a, int bits) { return _mm_slli_epi32(a, bits); }
    static Vector ShiftRightSigned(Vector a, int bits) { return _mm_srai_epi32(a, bits); }
    static Vector MultiplyAddWords(Vector a, Vector b) { return _mm_madd_epi16(a, b); }
    static Vector PackWords(Vector low, Vector high) { return _mm_packs_epi32(low, high); }
    // SSE2 registers are separate from the floating-point unit's, so there is nothing to hand
    // back.
    static void Leave() {}
};
using WidestLanes = Sse2Lanes;
#else
using WidestLanes = MmxLanes;
#endif

// simd.h tells what each kernel computes.
template <class L>
struct Kernels {
    using Vector = typename L::Vector;

    // Bytes saturate rather than carry into the next channel: 200 + 100 gives 255.
    static void Add(pixel_t* dst, const pixel_t* src, int count) {
        Combine(dst, src, count, [](Vector d, Vector s) { return L::AddBytes(d, s); });
    }

    static void Brighten(pixel_t* dst, int count, uint8_t amount) {
        const Vector k = Repeat(amount);
        Combine(dst, dst, count, [=](Vector d, Vector) { return L::AddBytes(d, k); });
    }

    static void Darken(pixel_t* dst, int count, uint8_t amount) {
        const Vector k = Repeat(amount);
        Combine(dst, dst, count, [=](Vector d, Vector) { return L::SubBytes(d, k); });
    }

    static void Average(pixel_t* dst, const pixel_t* src, int count) {
        // The shift works on whole 32-bit lanes, so each byte's low bit slides into the byte
        // below; the 0x7F mask removes it. Halves round down before they are added: 5 and 7 give 2
        // + 3 = 5.
        const auto half = [](Vector v) { return L::And(L::ShiftRightSigned(v, 1), Repeat(0x7F)); };
        Combine(dst, src, count, [=](Vector d, Vector s) { return L::AddBytes(half(d), half(s)); });
    }

    // Level 0 gives src and 255 leaves dst. At level 100, a src byte of 200 gives 100 and a dst
    // byte of 180 gives 180 - 155 = 25, together 125. The two parts cannot exceed 255 - level and
    // level, so the sum never saturates.
    static void Fade(pixel_t* dst, const pixel_t* src, int count, uint8_t level) {
        const Vector f1_mask = Repeat(level);
        const Vector f2_mask = Repeat(255 - level);
        Combine(dst, src, count, [=](Vector d, Vector s) {
            return L::AddBytes(L::SubBytes(s, f1_mask), L::SubBytes(d, f2_mask));
        });
    }

    static void Pack(uint16_t* dst, const pixel_t* src, int count, int green_bits) {
        // One multiply-add moves red and blue to either side of where green already is.
        const Vector weights = L::Splat(green_bits == 6 ? 0x20000004 : 0x20000008);
        // Brings red's top bit from bit 20 to bit 31 for 5-6-5, or to bit 30 for 5-5-5. The signed
        // shift back then keeps each value within what the signed pack can hold. In 5-6-5, full
        // red goes from 0x1F0000 to 0xF8000000 to 0xFFFFF800, and packs to 0xF800.
        const int to_top = 16 - (11 - green_bits);
        const auto narrow = [=](const pixel_t* from, int n) {
            const Vector v = Load(from, n);
            const Vector red_blue = L::MultiplyAddWords(L::And(v, L::Splat(0xF800F8)), weights);
            const Vector fields = L::Or(red_blue, L::And(v, L::Splat(0xF800)));
            return L::ShiftRightSigned(L::ShiftLeft(fields, to_top), 16);
        };
        // Two vectors of pixels fill one of 16-bit results. For a single leftover pixel the second
        // narrow loads nothing and yields zeros.
        Steps<2 * kPixels>(count, [=](int at, int n) {
            const int low = std::min(n, kPixels);
            Store(dst + at, n,
                  L::PackWords(narrow(src + at, low), narrow(src + at + low, n - low)));
        });
    }

private:
    static constexpr int kPixels = sizeof(Vector) / sizeof(pixel_t);

    static Vector Repeat(uint8_t byte) { return L::Splat(byte * 0x01010101U); }

    static Vector Load(const pixel_t* from, int n) {
        // Lanes beyond n stay zero, and memcpy lets the row start at any address.
        Vector v{};
        std::memcpy(&v, from, n * sizeof *from);
        return v;
    }
    template <class T>
    static void Store(T* to, int n, Vector v) {
        // Writes n elements only, so nothing past the row's end is touched.
        std::memcpy(to, &v, n * sizeof *to);
    }

    // step(at, n) for whole steps and then for each pixel left: n is a constant in both loops.
    template <int kStep, class Step>
    [[gnu::flatten]] static void Steps(int count, Step step) {
        int at = 0;
#pragma GCC unroll 4
        for (; at <= count - kStep; at += kStep)
            step(at, kStep);
        for (; at < count; ++at)
            step(at, 1);
        // Runs even when count is 0, since a kernel may already have filled registers with its
        // constants.
        L::Leave();
    }

    template <class Rule>
    static void Combine(pixel_t* dst, const pixel_t* src, int count, Rule rule) {
        // Both inputs are loaded before the store, so dst and src may be the same row.
        Steps<kPixels>(count, [=](int at, int n) {
            Store(dst + at, n, rule(Load(dst + at, n), Load(src + at, n)));
        });
    }
};
