#include "qzlib/bsp/surface.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "qzlib/base/text.h"
#include "qzlib/bsp/brightmap.h"
#include "qzlib/bsp/map.h"
#include "qzlib/bsp/report.h"

namespace {

// v taken into [0, side) by a multiple of side.
int Reduced(int v, int side) {
    const int rest = v % side;
    return rest < 0 ? rest + side : rest;
}

// `count` pixels of one row from texel column s of a texture row on, wrapping at column texw; the
// light v, in 8.8 fixed point, grows by `step` a pixel. v stays within 0 .. 255 x 256, so its high
// byte is the level and (v & 0xFF00) | texel is level x 256 + texel. Between wraps the loop holds
// no test. Gives the column after the last.
int Span(pixel_t* out, const uint8_t* texture_row, int texw, int s, int count, int v, int step) {
    const pixel_t* const map = brightmap.data();
    while (count > 0) {
        const int run = std::min(count, texw - s);
        const uint8_t* const texels = texture_row + s;
        for (int x = 0; x < run; ++x, v += step)
            out[x] = map[(v & 0xFF00) | texels[x]];
        out += run;
        count -= run;
        s += run;
        if (s == texw) s = 0;
    }
    return s;
}

// The fill for cells of c = 2^k texels on a side. In cell (i, j), with corner samples a (its own),
// b (right), e (below) and f (below right), pixel (p, q) has the light, in 8.8,
//     v = a x 256 + q x (e - a) x 256 / c
//         + p x [(b - a) x 256 / c + q x (f - b - e + a) x 256 / c²]
// = 256 / c² x [a (c - p)(c - q) + b p (c - q) + e (c - p) q + f p q], all exact for c <= 16. Each
// row starts at the bracket's first two terms and steps by the bracket, and both grow by fixed
// amounts from row to row.
template <int k>
void FillSurfaceLit() {
    constexpr int kCell = 1 << k;
    constexpr int kScale = 256 / kCell;
    const surface_fill_t& fill = surface_fill;
    const int lw = fill.w >> k, lh = fill.h >> k;
    const int s_face = Reduced(fill.smin, fill.texw);
    int t_cells = Reduced(fill.tmin, fill.texh);

    for (int j = 0; j < lh; ++j) {
        const uint8_t* const above = fill.samples + j * lw;
        const uint8_t* const below = j + 1 < lh ? above + lw : above;
        pixel_t* const cells = fill.target + j * kCell * fill.stride;
        int s = s_face, t = t_cells;
        for (int i = 0; i < lw; ++i) {
            const int right = i + 1 < lw ? i + 1 : i;
            const int a = above[i], b = above[right], e = below[i], f = below[right];
            int start = a * 256, step = (b - a) * kScale;
            const int start_change = (e - a) * kScale;
            const int step_change = (f - b - e + a) * kScale >> k;
            pixel_t* out = cells + i * kCell;
            int s_next = s;
            t = t_cells;
            for (int q = 0; q < kCell; ++q, out += fill.stride) {
                s_next = Span(out, fill.texture + t * fill.texw, fill.texw, s, kCell, start, step);
                start += start_change;
                step += step_change;
                if (++t == fill.texh) t = 0;
            }
            s = s_next;
        }
        t_cells = t;
    }
}

// Ends the entry's hold on its block, if it has one: the block stays in the ring until evicted,
// and then must neither clear the entry's next surface nor, as the table moves it, renumber the
// entry's element.
void LetGo(texcache_t* entry) {
    if (entry->pixels) {
        cache_el_t& element = block_cache.elements[entry->element];
        if (element.owner == entry) element.owner = nullptr;
    }
    entry->pixels = nullptr;
}

bool Refuse(const char* text) {
    BspException(text);
    return false;
}

// The last row of the block of a surface h texels high, `height` its power of two.
int LastRow(int h, int height) { return std::max(h, height - 1); }

// Pads a filled w x h surface out to its block of width x height, rows -1 .. LastRow: each row
// repeats its first pixel to the right, row -1 is row 0, and every row from h on repeats the nearer
// edge row.
void PadAcrossTheWrap(pixel_t* pixels, int w, int h, int width, int height) {
    const int last = LastRow(h, height);
    const auto row = [&](int r) { return pixels + r * width; };
    for (int y = 0; y < h; ++y)
        std::fill(row(y) + w, row(y) + width, row(y)[0]);
    std::copy_n(row(0), width, row(-1));
    // Row r lies r - (h - 1) rows below the face's last and, across the wrap, height - r above its
    // first. Row h of a face whose height is a power of two lies beyond the wrap.
    for (int r = h; r <= last; ++r)
        std::copy_n(row(r >= height || r - (h - 1) <= height - r ? h - 1 : 0), width, row(r));
}

} // namespace

int TexSizePow2(int n) {
    if (n > kMaxSurfaceSide) {
        BspException(Format<64>("Too big texture: %i", n).c_str());
        return 0;
    }
    if (n <= 1) {
        BspException("Too little texture!");
        return 0;
    }
    return static_cast<int>(std::bit_ceil(static_cast<unsigned>(n)));
}

int64_t SurfaceBytes(int w, int h) {
    const int64_t width = std::bit_ceil(static_cast<unsigned>(w));
    const int last = LastRow(h, static_cast<int>(std::bit_ceil(static_cast<unsigned>(h))));
    return width * (last + 2) * int64_t{sizeof(pixel_t)};
}

void FillSurfaceFlat() {
    const surface_fill_t& fill = surface_fill;
    const int s = Reduced(fill.smin, fill.texw);
    int t = Reduced(fill.tmin, fill.texh);
    pixel_t* out = fill.target;
    for (int y = 0; y < fill.h; ++y, out += fill.stride) {
        Span(out, fill.texture + t * fill.texw, fill.texw, s, fill.w, fill.level << 8, 0);
        if (++t == fill.texh) t = 0;
    }
}

void FillSurfaceMip0() { FillSurfaceLit<4>(); }
void FillSurfaceMip1() { FillSurfaceLit<3>(); }
void FillSurfaceMip2() { FillSurfaceLit<2>(); }
void FillSurfaceMip3() { FillSurfaceLit<1>(); }

bool RenderTexture(int w, int h, const uint8_t* samples, const uint8_t* texture, int texw, int texh,
                   int mip, texcache_t* entry, int smin, int tmin, uint8_t level) {
    LetGo(entry);
    if (texw < kMinTextureSide || texw > kMaxTextureSide || texh < kMinTextureSide ||
        texh > kMaxTextureSide)
        return Refuse(Format<64>("wrong tex-size! %i - %i", texw, texh).c_str());
    if (!texture) return Refuse("tex is null!");
    if (w <= 0 || h <= 0) return Refuse("w/h <= 0 in RenderTexture!");
    const int width = TexSizePow2(w), height = TexSizePow2(h);
    if (!width || !height) return false;
    constexpr void (*kLitFills[kMipLevels])() = {FillSurfaceMip0, FillSurfaceMip1, FillSurfaceMip2,
                                                 FillSurfaceMip3};
    if (samples && (mip < 0 || mip >= kMipLevels)) return Refuse("illegal mip-level!");

    // Sides are at most 4096, so the length fits an int.
    const int length = static_cast<int>(SurfaceBytes(w, h));
    uint8_t* const block = CacheAlloc(&block_cache, length, entry);
    if (!block) return Refuse("Ouf of mem! (RenderTexture)");
    pixel_t* const pixels = reinterpret_cast<pixel_t*>(block) + width;

    surface_fill = {.target = pixels,
                    .stride = width,
                    .w = w,
                    .h = h,
                    .samples = samples,
                    .texture = texture,
                    .texw = texw,
                    .texh = texh,
                    .smin = smin,
                    .tmin = tmin,
                    .level = level};
    if (samples)
        kLitFills[mip]();
    else
        FillSurfaceFlat();
    PadAcrossTheWrap(pixels, w, h, width, height);

    entry->width = width;
    entry->height = height;
    entry->pixels = pixels;
    return true;
}

void DelTex(int n) { DelTexEntry(&block_cache, &bsp.tex_cache[n]); }

void DumpTexCache() {
    for (int n = 0; n < Count(bsp.tex_cache); ++n)
        if (const texcache_t& entry = bsp.tex_cache[n]; entry.pixels)
            std::printf("face %i, mip %i:  w = %i, h = %i\n", n / kMipLevels, n % kMipLevels,
                        entry.width, entry.height);
}
