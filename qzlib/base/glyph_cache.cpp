#include <cstdlib>
#include <utility>

#include "qzlib/base/glyphs.h"
#include "qzlib/base/text.h"

namespace {

constexpr int kSlots = 256;
constexpr int kVariants = 10; // fonts and sizes of one character
constexpr int kNoSlot = -1;

// A glyph of a font at a size, rendered once for all the characters that draw it: the bytes that
// a font has no glyph for share its missing glyph, say.
struct sharedglyph_t {
    int users = 0; // slots that draw it
    int fontindex = 0;
    int size = 0;
    uint32_t index = 0; // in the font
    glyph_t glyph;
};

struct cachedglyph_t {
    bool in_use = false;
    int fontindex = 0;
    int size = 0;
    uint8_t code = 0;
    int shared = 0; // its glyph in `sharedglyphs`
};

std::array<cachedglyph_t, kSlots> glyphcache;
std::array<std::array<int, kVariants>, 256> glyphindex; // by code: the slots that hold it
std::array<sharedglyph_t, kSlots> sharedglyphs;         // one a slot at most
size_t held_bytes;                                      // of the shared glyphs' images

std::array<Text<128>, 32> fontnames;
size_t n_fontnames;

size_t ImageBytes(const glyph_t& glyph) { return glyph.image.size() * sizeof(pixel_t); }

int FindCachedGlyph(uint8_t code, int size, int fontindex) {
    for (const int slot : glyphindex[code]) {
        if (slot == kNoSlot) continue;
        const cachedglyph_t& cached = glyphcache[slot];
        if (cached.in_use && cached.size == size && cached.fontindex == fontindex) return slot;
    }
    return kNoSlot;
}

// Only a glyph that was drawn is shared: one that failed is tried again for the next character.
int FindSharedGlyph(int fontindex, int size, uint32_t index) {
    const auto found = std::ranges::find_if(sharedglyphs, [&](const sharedglyph_t& shared) {
        return shared.users > 0 && shared.fontindex == fontindex && shared.size == size &&
               shared.index == index && shared.glyph.image;
    });
    return found != sharedglyphs.end() ? static_cast<int>(found - sharedglyphs.begin()) : kNoSlot;
}

void LeaveSharedGlyph(int shared) {
    sharedglyph_t& glyph = sharedglyphs[shared];
    if (--glyph.users > 0) return;
    held_bytes -= ImageBytes(glyph.glyph);
    glyph = {};
}

void FreeCachedGlyph(int slot) {
    std::ranges::replace(glyphindex[glyphcache[slot].code], slot, kNoSlot);
    LeaveSharedGlyph(glyphcache[slot].shared);
    glyphcache[slot] = {};
}

bool FitsBudget(size_t bytes) {
    return bytes <= glyph_cache_budget && held_bytes <= glyph_cache_budget - bytes;
}

// Gives back glyphs, slot by slot from one at random, until `bytes` more fit the budget, or all of
// them when SIZE_MAX is asked for; false when it gave back none.
bool MakeRoom(size_t bytes) {
    bool freed = false;
    const int start = std::rand() % kSlots;
    for (int i = 0; i < kSlots && !FitsBudget(bytes); ++i)
        if (const int slot = (start + i) % kSlots; glyphcache[slot].in_use) {
            FreeCachedGlyph(slot);
            freed = true;
        }
    return freed;
}

// The slot that a new glyph takes: a full cache, or a full row of the code's index, loses a glyph
// at random.
int TakeSlot(uint8_t code) {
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
    return slot;
}

// The glyph is rendered before a slot is taken, so that the whole cache can make room for its
// image, which large sizes need on DOS; a glyph that is shared is held meanwhile, so that the slot
// taken does not give it back.
int CacheGlyph(uint8_t code, int size, const TrueTypeFont& font, int fontindex) {
    const uint32_t index = GlyphIndexOf(code, font);
    int shared = FindSharedGlyph(fontindex, size, index);
    glyph_t rendered;
    if (shared != kNoSlot)
        ++sharedglyphs[shared].users;
    else
        rendered = RenderGlyph(index, size, font, MakeRoom);

    const int slot = TakeSlot(code);
    if (shared == kNoSlot) {
        shared = static_cast<int>(std::ranges::find(sharedglyphs, 0, &sharedglyph_t::users) -
                                  sharedglyphs.begin());
        held_bytes += ImageBytes(rendered);
        sharedglyphs[shared] = {1, fontindex, size, index, std::move(rendered)};
    }
    glyphcache[slot] = {true, fontindex, size, code, shared};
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
    int slot = FindCachedGlyph(code, size, fontindex);
    if (slot == kNoSlot) slot = CacheGlyph(code, size, font, fontindex);
    return sharedglyphs[glyphcache[slot].shared].glyph;
}

void ClearGlyphCache() {
    glyphcache = {};
    sharedglyphs = {};
    held_bytes = 0;
    for (auto& row : glyphindex)
        row.fill(kNoSlot);
    n_fontnames = 0;
}
