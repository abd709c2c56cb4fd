#include <cstdlib>
#include <utility>

#include "qzlib/base/glyphs.h"
#include "qzlib/base/text.h"

namespace {

constexpr int kSlots = 256;
constexpr int kVariants = 10; // fonts and sizes of one character
constexpr int kNoSlot = -1;

struct cachedglyph_t {
    bool in_use = false;
    int fontindex = 0;
    int size = 0;
    uint8_t code = 0;
    glyph_t glyph;
};

std::array<cachedglyph_t, kSlots> glyphcache;
std::array<std::array<int, kVariants>, 256> glyphindex; // by code: the slots that hold it

std::array<Text<128>, 32> fontnames;
size_t n_fontnames;

int FindCachedGlyph(uint8_t code, int size, int fontindex) {
    for (const int slot : glyphindex[code]) {
        if (slot == kNoSlot) continue;
        const cachedglyph_t& cached = glyphcache[slot];
        if (cached.in_use && cached.size == size && cached.fontindex == fontindex) return slot;
    }
    return kNoSlot;
}

void FreeCachedGlyph(int slot) {
    std::ranges::replace(glyphindex[glyphcache[slot].code], slot, kNoSlot);
    glyphcache[slot] = {};
}

// Gives back every image of the cache; false when it held none.
bool FreeCachedGlyphs() {
    bool freed = false;
    for (int slot = 0; slot < kSlots; ++slot)
        if (glyphcache[slot].in_use) {
            FreeCachedGlyph(slot);
            freed = true;
        }
    return freed;
}

// A full cache, or a full row of its index, loses a glyph at random. The glyph is rendered first,
// so that when its image finds no memory, which large sizes can take on DOS, the cache can give
// back all it holds.
int CacheGlyph(uint8_t code, int size, const TrueTypeFont& font, int fontindex) {
    glyph_t glyph = RenderGlyph(code, size, font, FreeCachedGlyphs);
    int slot = std::ranges::find(glyphcache, false, &cachedglyph_t::in_use) - glyphcache.begin();
    if (slot == kSlots) {
        slot = std::rand() % kSlots;
        FreeCachedGlyph(slot);
    }
    auto& row = glyphindex[code];
    int entry = std::ranges::find(row, kNoSlot) - row.begin();
    if (entry == kVariants) {
        entry = std::rand() % kVariants;
        FreeCachedGlyph(row[entry]);
    }
    row[entry] = slot;
    glyphcache[slot] = {true, fontindex, size, code, std::move(glyph)};
    return slot;
}

} // namespace

int GetFontIndex(const char* file) {
    const Text<128> name(file);
    for (size_t i = 0; i < n_fontnames; ++i)
        if (EqualsNoCase(fontnames[i], name)) return static_cast<int>(i);

    if (n_fontnames == fontnames.size()) {
        TTFontError("too many fonts!");
        return 0;
    }
    fontnames[n_fontnames] = name;
    return static_cast<int>(n_fontnames++);
}

const glyph_t& GetGlyph(uint8_t code, int size, const TrueTypeFont& font, int fontindex) {
    size = std::clamp(size, kMinFontSize, kMaxFontSize);
    const int found = FindCachedGlyph(code, size, fontindex);
    return glyphcache[found != kNoSlot ? found : CacheGlyph(code, size, font, fontindex)].glyph;
}

void ClearGlyphCache() {
    glyphcache = {};
    for (auto& row : glyphindex)
        row.fill(kNoSlot);
    n_fontnames = 0;
}
