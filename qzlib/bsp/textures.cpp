#include <algorithm>
#include <cstdio>

#include "qzlib/base/packfile.h"
#include "qzlib/bsp/map.h"
#include "qzlib/bsp/report.h"

namespace {

constexpr int kNameBytes = 16;

int64_t LevelBytes(const texpos_t& texture, int mip) {
    return int64_t{texture.width >> mip} * (texture.height >> mip);
}

// Reads a texture's header at `at` in the lump: its sides and its levels, each of which must lie
// inside the lump. Offsets become offsets into the file.
bool ReadHeader(Bytes lump, int64_t at, int lump_offset, texpos_t* texture) {
    Reader in(lump);
    in.Seek(at);
    if (in.Chars(kNameBytes).starts_with('+')) {
        *texture = {.width = 0, .height = 0};
        return in.ok();
    }
    const uint32_t width = in.U32(), height = in.U32();
    if (!in.ok() || width > INT32_MAX || height > INT32_MAX) return false;
    texture->width = static_cast<int>(width);
    texture->height = static_cast<int>(height);
    for (int mip = 0; mip < kMipLevels; ++mip) {
        const int64_t level = at + in.U32();
        if (!in.ok() || !Reader(lump).Seek(level).Holds(LevelBytes(*texture, mip), 1)) return false;
        texture->offset[mip] = static_cast<int>(lump_offset + level);
    }
    return true;
}

} // namespace

bool LoadTextures(const char* name) {
    File file(name);
    const Bytes bytes = file.Contents();
    if (!file) {
        std::fputs("Error opening file!\n", stdout);
        return false;
    }
    int length = 0;
    const std::optional<Bytes> lump = LoadLump(bytes, kTexturesLump, &length);
    if (!lump) return false;
    const int lump_offset = static_cast<int>(lump->data() - bytes.data());

    if (lump->empty()) return true; // a map without textures
    Reader in(*lump);
    const int count = in.I32();
    if (count > kMaxTextures) {
        std::fputs("Too many textures!\n", stdout);
        return false;
    }
    if (!in.Holds(count, 4)) {
        BspException("Error in BSP-File! (textures)");
        return false;
    }

    // The first pass finds every level and sums their sizes. Textures do not share their bytes,
    // so together they are no larger than the lump.
    int64_t total = 0;
    for (int i = 0; i < count; ++i) {
        texpos_t& texture = bsp.tex_pos[i];
        const int at = in.I32();
        if (at == -1) {
            BspException("No texture!");
            continue;
        }
        if (at < 0 || !ReadHeader(*lump, at, lump_offset, &texture)) {
            BspException("Error in BSP-File! (textures)");
            return false;
        }
        if (texture.offset[0] != -1)
            for (int mip = 0; mip < kMipLevels; ++mip)
                total += LevelBytes(texture, mip);
    }
    if (total > length) {
        BspException("Error in BSP-File! (textures)");
        return false;
    }

    bsp.texture_memory = Block<uint8_t>(total);
    if (!bsp.texture_memory && total > 0) {
        std::fputs("tex-mem error!\n", stdout);
        return false;
    }
    uint8_t* next = bsp.texture_memory.data();
    for (texpos_t& texture : std::span(bsp.tex_pos.data(), count)) {
        if (texture.offset[0] == -1) continue;
        if (texture.width == 0 || texture.height == 0) {
            BspException("Error in BSP-File! (textures)");
            continue; // without pixels, so that no face draws from it
        }
        for (int mip = 0; mip < kMipLevels; ++mip) {
            const Bytes level = bytes.subspan(texture.offset[mip], LevelBytes(texture, mip));
            texture.pixels[mip] = next;
            next = std::copy(level.begin(), level.end(), next);
        }
    }
    return true;
}
