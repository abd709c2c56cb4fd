// Perspective spans for 16-bit targets, in the pixel format of To16.
//
// No converter drives them. Their caller fills the edges, rows, buffers and flat depth plane of
// span_params and the texture plane below, and calls a set-up with log2 of the texture's width and
// height, each 0 to 12. Here u runs along a texture's row and v down it.
#pragma once

// u x w, v x w and w over the screen; u and v are texels x 65536.
struct plane16_t {
    float plane_w, plane_uw, plane_vw;          // at column 0 of the current row
    float plane_dwdx, plane_duwdx, plane_dvwdx; // added per column
    float plane_duwdy, plane_dwdy, plane_dvwdy; // subtracted per row
};
inline plane16_t plane16{};

void Span16Copy();         // the texel
void Span16CopyZWrite();   // the texel and the depth, without a depth test
void Span16CopyZ();        // both, where the depth is greater than the stored one
void Span16HalfZ();        // likewise, with texel / 2 + pixel / 2
void Span16AddMapZEqual(); // adds a map of bytes where the depth equals the stored one

void Span16Setup(int a, int b);
inline constexpr auto Span16CopySetup = Span16Setup;
inline constexpr auto Span16CopyZWriteSetup = Span16Setup;
inline constexpr auto Span16CopyZSetup = Span16Setup;
inline constexpr auto Span16HalfZSetup = Span16Setup;
inline constexpr auto Span16AddMapZEqualSetup = Span16Setup;
inline void SpanSetupEmpty(int /*a*/, int /*b*/) {}
