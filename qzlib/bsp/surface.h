// The lit surfaces of faces: a face's texture at one mip level, each texel coloured through the
// brightmap by the light of the face's samples, kept in a block of the block cache.
//
// A surface is W x H pixels, W and H the face's width w and height h in texels raised to powers of
// two, with a row stride of W. The converters that map it wrap columns modulo W and rows modulo H,
// so every one of them shows the edge of the face nearest across the wrap: columns w .. W - 1
// repeat column 0, row -1 (just before the entry's pixel pointer) repeats row 0, and rows h and up
// repeat row h - 1 or row 0, whichever lies nearer counted with the wrap (a tie goes to h - 1). The
// block holds rows -1 .. max(h, H - 1).
#pragma once

#include <cstdint>

#include "qzlib/base/common.h"
#include "qzlib/bsp/cache.h"

constexpr int kMaxSurfaceSide = 4096;
constexpr int kMinTextureSide = 2, kMaxTextureSide = 512;

// The smallest power of two not below n, for 2 <= n <= kMaxSurfaceSide; 0 after a report.
int TexSizePow2(int n);

// Bytes of the cache block that holds the surface of a face of w x h texels, w and h from 2 to
// kMaxSurfaceSide: rows -1 .. max(h, H - 1) of W pixels.
int64_t SurfaceBytes(int w, int h);

// Builds the surface of a face at mip level `mip` (0 .. 3) into a new block for `entry`, and sets
// the entry's width W, height H and pixel pointer (row 0). A face of w x h texels at that level
// whose texel (0, 0) has texture coordinates (smin, tmin), which wrap modulo texw and texh; any
// side from kMinTextureSide to kMaxTextureSide works. w and h are whole cells of the level
// (CellOf(mip) texels on a side), as a face's extents are, and `samples` holds the face's
// (w / cell) x (h / cell) light samples row by row; null samples light the whole face at `level`.
//
// An entry that held a surface lets go of its block, which the ring then evicts in its time
// without touching the entry again. False after a report, and then the entry has no pixels and
// nothing is written. Needs the brightmap.
bool RenderTexture(int w, int h, const uint8_t* samples, const uint8_t* texture, int texw, int texh,
                   int mip, texcache_t* entry, int smin, int tmin, uint8_t level);

// What the fills read, set by RenderTexture. The fills trust it: texw and texh in
// kMinTextureSide .. kMaxTextureSide, w and h whole cells, the target w x h pixels.
struct surface_fill_t {
    pixel_t* target = nullptr; // texel (0, 0) of the face
    int stride = 0;            // pixels from one row to the next
    int w = 0, h = 0;          // texels of the face
    const uint8_t* samples = nullptr;
    const uint8_t* texture = nullptr;
    int texw = 0, texh = 0;
    int smin = 0, tmin = 0; // texture coordinates of texel (0, 0), of any sign
    uint8_t level = 0;      // the light of a face without samples
};
inline surface_fill_t surface_fill;

// pixel = brightmap[level x 256 + texel] everywhere.
void FillSurfaceFlat();

// The light of each texel is the bilinear blend of the samples at the four corners of its cell,
// truncated to a whole level; the last column and the last row of samples stand in for the ones
// beyond the face. One per mip level, the cell 16, 8, 4 and 2 texels on a side.
void FillSurfaceMip0();
void FillSurfaceMip1();
void FillSurfaceMip2();
void FillSurfaceMip3();

// Frees the surface of bsp.tex_cache[n], which must have been the last one built.
void DelTex(int n);

// Prints the size of every built surface of the map, a line each, on standard output.
void DumpTexCache();
