// What happens at one pixel. A Rule is called with the pixel's index and the cursor; a Shader with
// the cursor and the pixel underneath, and gives the new one. Both are made from span_params.
#pragma once

#include "qzlib/poly/rows.h"

// The index of a texel in a map that wraps. Of each 16.16 coordinate, whose whole part has `shift`
// bits, the top `bits` are used: all of them, unless the map is addressed at a fixed size.
class Addressing {
public:
    Addressing(int hshift, int wshift, int hbits, int wbits)
        : row_shift_(16 + hshift - hbits - wbits), column_shift_(16 + wshift - wbits),
          row_mask_(((1 << hbits) - 1) << wbits), column_mask_((1 << wbits) - 1) {}

    uint32_t operator()(uint32_t row, uint32_t column) const {
        return (row >> row_shift_ & row_mask_) | (column >> column_shift_ & column_mask_);
    }

private:
    int row_shift_, column_shift_;
    uint32_t row_mask_, column_mask_;
};

template <class Texel>
struct Texture {
    const span_params_t& p = span_params;
    const Texel* texels = static_cast<const Texel*>(p.texture);
    Addressing index{p.tex_hshift, p.tex_wshift, p.tex_hshift, p.tex_wshift};

    Texel operator()(uint32_t row, uint32_t column) const { return texels[index(row, column)]; }
};

template <class Texel>
struct SecondMap {
    const span_params_t& p = span_params;
    const Texel* texels = static_cast<const Texel*>(p.map2);
    Addressing index{p.map2_hshift, p.map2_wshift, p.map2_hbits, p.map2_wbits};
};

inline int16_t Depth(uint32_t z) { return static_cast<int16_t>(z >> 16); }

// Blends: the texel, and the pixel or second-map value that it meets.

constexpr pixel_t Opaque(pixel_t texel, pixel_t /*under*/) { return texel; }

// Each channel: texel / 2 + pixel / 2.
constexpr pixel_t HalfBlend(pixel_t texel, pixel_t under) {
    return (HalveBytes(texel) + HalveBytes(under)) & kChannelMask;
}

// Shaders.

// blend(texel, pixel)
template <auto blend>
struct Textured {
    Texture<pixel_t> texture;

    pixel_t operator()(const cursor_t& at, pixel_t under) const {
        return blend(texture(at.u, at.v), under);
    }
};

// blend(texel, second map); a map of bytes is grey.
template <auto blend, class MapTexel>
struct TwoMaps {
    Texture<pixel_t> texture;
    SecondMap<MapTexel> map;

    pixel_t operator()(const cursor_t& at, pixel_t /*under*/) const {
        const MapTexel m = map.texels[map.index(at.u2, at.v2)];
        return blend(texture(at.u, at.v), sizeof m == 1 ? m * Grey(1) : m);
    }
};

// Each channel: texel - 102 where the light's depth map holds something nearer, else texel - mask.
struct ShadowMapped {
    Texture<pixel_t> texture;
    SecondMap<int16_t> light;
    const uint8_t* mask = zsmask;

    pixel_t operator()(const cursor_t& at, pixel_t /*under*/) const {
        const uint32_t i = light.index(at.u2, at.v2);
        const pixel_t shade = light.texels[i] > Depth(at.z2) ? 102 : mask[i];
        return SubChannels(texture(at.u, at.v), shade * Grey(1));
    }
};

// Rules.

// The pixel is shaded wherever it lies.
template <class Shader>
struct Painted {
    pixel_t* target = static_cast<pixel_t*>(span_params.target);
    Shader shader;

    void operator()(ptrdiff_t i, const cursor_t& at) const { target[i] = shader(at, target[i]); }
};

// When a pixel that passes stores its depth: a rule that reads the z-buffer wants the old value.
enum class DepthStore { kBeforeRule, kAfterRule };

// Unless the z-buffer holds something nearer, the depth is stored and the rule runs.
template <class Rule, DepthStore kStore = DepthStore::kBeforeRule>
struct DepthTested {
    int16_t* depths = zbuffer;
    Rule rule;

    void operator()(ptrdiff_t i, const cursor_t& at) const {
        const int16_t depth = Depth(at.z);
        if (depths[i] > depth) return;
        if constexpr (kStore == DepthStore::kBeforeRule) depths[i] = depth;
        rule(i, at);
        if constexpr (kStore == DepthStore::kAfterRule) depths[i] = depth;
    }
};

template <class Shader>
using Solid = DepthTested<Painted<Shader>>;

// Deep water: red and green lose an eighth of the depth between the face and what lies behind it.
struct DarkenByDepth {
    pixel_t* target = static_cast<pixel_t*>(span_params.target);
    const int16_t* depths = zbuffer;

    void operator()(ptrdiff_t i, const cursor_t& at) const {
        const int k = std::min((Depth(at.z) - depths[i]) >> 3, 255);
        target[i] = SubChannels(target[i], Rgb(k, k, 0));
    }
};

struct NoPixel {
    void operator()(ptrdiff_t /*i*/, const cursor_t& /*at*/) const {}
};

// Halves a texel and marks it in its top bit, so that overlapping shadows darken it only once.
struct HalveOnce {
    pixel_t operator()(const cursor_t& /*at*/, pixel_t under) const {
        constexpr pixel_t kMark = 0x80000000;
        return under & kMark ? under : kMark | HalveBytes(under & kChannelMask);
    }
};
