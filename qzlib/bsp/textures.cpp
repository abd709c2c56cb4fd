#include <algorithm>

#include "qzlib/base/console.h"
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

// Reads the directory of `count` texture offsets that `in` has reached, and every texture's
// header. Textures do not share their bytes, so together they must be no larger than the lump.
// Gives their total size, or -1 for a damaged lump.
int64_t FindLevels(Reader& in, int count, Bytes lump, int lump_offset) {
    int64_t total = 0;
    for (texpos_t& texture : std::span(bsp.tex_pos.data(), count)) {
        const int at = in.I32();
        if (at == -1) {
            BspException("No texture!");
            continue;
        }
        if (at < 0 || !ReadHeader(lump, at, lump_offset, &texture)) return -1;
        if (texture.offset[0] != -1)
            for (int mip = 0; mip < kMipLevels; ++mip)
                total += LevelBytes(texture, mip);
    }
    return total <= std::ssize(lump) ? total : -1;
}

// Copies the levels of the first `count` textures out of the file into the texture memory.
void CopyLevels(Bytes file, int count) {
    uint8_t* next = bsp.texture_memory.data();
    for (texpos_t& texture : std::span(bsp.tex_pos.data(), count)) {
        if (texture.offset[0] == -1) continue;
        if (texture.width == 0 || texture.height == 0) {
            BspException("Error in BSP-File! (textures)");
            continue; // without pixels, so that no face draws from it
        }
        for (int mip = 0; mip < kMipLevels; ++mip) {
            const Bytes level = file.subspan(texture.offset[mip], LevelBytes(texture, mip));
            texture.pixels[mip] = next;
            next = std::copy(level.begin(), level.end(), next);
        }
    }
}

} // namespace

bool LoadTextures(const char* name) {
    File file(name);
    const Bytes bytes = file.Contents();
    if (!file) return PrintFailure("Error opening file!\n");
    int length = 0;
    const std::optional<Bytes> lump = LoadLump(bytes, kTexturesLump, &length);
    if (!lump) return false;
    if (lump->empty()) return true; // a map without textures

    Reader in(*lump);
    const int count = in.I32();
    if (count > kMaxTextures) return PrintFailure("Too many textures!\n");
    const int64_t total =
        in.Holds(count, 4)
            ? FindLevels(in, count, *lump, static_cast<int>(lump->data() - bytes.data()))
            : -1;
    if (total < 0) {
        BspException("Error in BSP-File! (textures)");
        return false;
    }
    bsp.texture_memory = Block<uint8_t>(total);
    if (!bsp.texture_memory && total > 0) return PrintFailure("tex-mem error!\n");
    CopyLevels(bytes, count);
    return true;
}
