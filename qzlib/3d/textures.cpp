/*
 * Fills and empties the slots of the texture cache. The loaders and creators all end in Enter,
 * which appends a slot and never reuses a freed one. Releases count references down and free the
 * slot, with its backup copy, when none is left.
 */
#include "qzlib/3d/textures.h"

#include <cstring>

#include "qzlib/base/bmp.h"
#include "qzlib/base/jpeg.h"

namespace {

bool CacheIsFull() { return n_textures == kMaxTextures; }

// On 0 the texels still belong to the caller. Load and CreateTexture therefore test for a full
// cache before they allocate any.
int Enter(const texture_t& texture) {
    if (!texture.texels || CacheIsFull()) return 0;
    textures[n_textures] = texture;
    return n_textures++;
}

// read(file, texture) gives the texels and fills in their size.
int Load(const char* file, auto read) {
    if (CacheIsFull()) return 0;
    texture_t texture;
    // The name ends at the first dot: "wall.bmp" is entered as "wall".
    texture.name = std::string_view(file, std::strcspn(file, "."));
    texture.texels = read(file, texture);
    return Enter(texture);
}

pixel_t* ReadPicture(const char* file, texture_t& t) {
    const std::string_view extension = Extension(file);
    const bool bmp = EqualsNoCase(extension, "BMP");
    if (!bmp && !EqualsNoCase(extension, "JPG")) return nullptr;

    // Keeps the path up to and including the dot: "wall.jpg" gives "wall.BMP". That file is tried
    // after the given one, and "wall.JPG" last. Another extension fails without reading.
    const auto with = [&](const char* other) {
        return Format<256>("%.*s%s", static_cast<int>(extension.data() - file), file, other);
    };
    pixel_t* pixels = (bmp ? LoadBMP : LoadJPG)(file, &t.width, &t.height);
    if (!pixels) pixels = LoadBMP(with("BMP").c_str(), &t.width, &t.height);
    if (!pixels) pixels = LoadJPG(with("JPG").c_str(), &t.width, &t.height);
    return pixels;
}

} // namespace

int FindTexture(std::string_view name) {
    // Freed slots have no texels and are passed over, so "$" cannot match them. Of equal names the
    // lowest slot wins.
    for (int slot = 0; slot < n_textures; ++slot)
        if (textures[slot].texels && textures[slot].name.view() == name) return slot;
    return 0;
}

int LoadTexture(const char* file) { return Load(file, ReadPicture); }

int LoadSecondTexture(const char* file) {
    return Load(file, [](const char* name, texture_t& t) {
        return Load8BitBMP(name, &t.width, &t.height, &t.texel_bytes);
    });
}

int LoadIndexTexture(const char* file) {
    return Load(file, [](const char* name, texture_t& t) {
        t.texel_bytes = 1;
        return Load8BitRaw(name, &t.width, &t.height);
    });
}

int RegisterTexture(pixel_t* pixels, int width, int height) {
    return Enter({pixels, {}, width, height});
}

int CreateTexture(std::string_view name, int width, int height, int references) {
    if (CacheIsFull()) return 0;
    // The product is taken in 64 bits, so large sides cannot overflow an int.
    return Enter(
        {Block<pixel_t>(int64_t{width} * height).Release(), name, width, height, references});
}

void AddTextureRef(int slot) { AddTextureRefs(slot, 1); }

void AddTextureRefs(int slot, int n) {
    if (slot > 0) textures[slot].references += n;
}

void ReleaseTexture(int slot) { ReleaseTextureRefs(slot, 1); }

void ReleaseTextureRefs(int slot, int n) {
    // A freshly loaded texture has 0 references, so releasing it before adding one frees it.
    if (slot > 0 && (textures[slot].references -= n) <= 0) FreeTextureSlot(slot);
}

void FreeTextureSlot(int slot) {
    // The slot is reset before its old contents are freed; the copy in `freed` still knows the
    // backup's slot.
    const texture_t freed = std::exchange(textures[slot], {.name = "$"});
    StackheapFree(freed.texels);
    if (freed.backup) FreeTextureSlot(freed.backup);
}

void SetStandardTexture(pixel_t* pixels, int width, int height, int references) {
    FreeTextureSlot(0);
    textures[0] = {pixels, {}, width, height, references};
}

bool BuildShadeTable(pixel_t* table, const char* file) {
    File bmp(file);
    Reader in(bmp.Contents());
    // The palette follows a BMP's 14-byte file header and 40-byte info header, as blue, green, red
    // and an unused byte for each colour.
    const Bytes palette = in.Seek(54).Take(256 * 4);
    if (!in.ok()) return false;

    // Each channel: c + 1.2 x row - 105, in fifths so that it is exact.
    for (int row = 0; row < 256; ++row) {
        // For c = 100, row 0 gives -5, held to 0; row 100 gives 115; row 255 gives 301, held to
        // 255.
        const auto shade = [=](int c) { return std::clamp((5 * (c - 105) + 6 * row) / 5, 0, 255); };
        for (size_t i = 0; i < palette.size(); i += 4)
            *table++ = Rgb(shade(palette[i + 2]), shade(palette[i + 1]), shade(palette[i]));
    }
    return true;
}
