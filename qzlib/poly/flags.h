// The flag word of a mesh's face. "First face" marks the bits by which face 0 decides for its mesh.
#pragma once

#include <cstdint>

namespace face {

constexpr uint32_t kPlain = 0x1;           // no effect
constexpr uint32_t kHidden = 0x2;          // first face: drawn only as another object's target
constexpr uint32_t kEnvMapped = 0x4;       // texture pairs come from the vertex normals
constexpr uint32_t kHalf = 0x8;            // affine, blended half and half
constexpr uint32_t kReceivesShadow = 0x10; // in its texture, from the last sun
constexpr uint32_t kCastsShadow = 0x20;    // onto those
constexpr uint32_t kMirror = 0x40;
constexpr uint32_t kEnvPass = 0x80;      // first face: reflects the frame drawn so far
constexpr uint32_t kTwoMaps = 0x200;     // the second map is 8-bit and added, unless one below
constexpr uint32_t kKeepNormals = 0x800; // first face: they are not recomputed
constexpr uint32_t kAffine = 0x1000;     // opaque, without perspective
constexpr uint32_t kGlowEdges = 0x2000;  // alone, or after an affine face
constexpr uint32_t kSubMap8 = 0x4000;
constexpr uint32_t kUntextured = 0x8000;
constexpr uint32_t kTargetOnly = 0x10000; // first face: as kHidden
constexpr uint32_t kAddMap32 = 0x20000;
constexpr uint32_t kAdditive = 0x40000; // affine, added to the frame
constexpr uint32_t kSubMap32 = 0x80000;
constexpr uint32_t kZShadow = 0x100000; // first face: casts and takes depth-map shadows
constexpr uint32_t kSprites = 0x200000; // first face: a sprite at each vertex, and no faces
constexpr uint32_t kDarken = 0x400000;  // untextured: tints what lies behind it by its depth

// Whether a two-map face reads its second map as pixels rather than as bytes.
constexpr bool WantsMap32(uint32_t flags) {
    return !(flags & kSubMap8) && (flags & (kAddMap32 | kSubMap32));
}

// Whether it takes its second map from the texel rather than adding it.
constexpr bool SubtractsMap(uint32_t flags) {
    return (flags & kSubMap8) || ((flags & kSubMap32) && !(flags & kAddMap32));
}

} // namespace face
