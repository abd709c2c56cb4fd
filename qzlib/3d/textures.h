// The texture cache: a hundred slots, handed out in order and never twice.
//
// Slot 0 is the standard texture and also the answer for "none": a call that cannot find or load a
// texture gives 0, and the face draws with that.
#pragma once

#include "qzlib/base/common.h"
#include "qzlib/base/text.h"

constexpr int kMaxTextures = 100;

// Reference counts that no scene's releases bring down to 0.
constexpr int kPermanent = 1'000'000'000;
constexpr int kPinned = 1'000'000;

struct texture_t {
    void* texels = nullptr; // the cache's own; null in a free slot
    Text<32> name;          // without extension; "$" once freed
    int width = 0;
    int height = 0;
    int references = 0;
    int texel_bytes = sizeof(pixel_t); // or 1, in a second map
    int backup = 0;                    // the slot of its pristine copy, which goes with it

    // Null for a map of bytes.
    pixel_t* pixels() const { return texel_bytes == 1 ? nullptr : static_cast<pixel_t*>(texels); }
    int size() const { return width * height; }
};

inline std::array<texture_t, kMaxTextures> textures;
inline int n_textures = 0;

// The name must match exactly.
int FindTexture(std::string_view name);

// The loaders give a slot without references. The first takes a 24-bit BMP or a JPEG, and tries the
// other extension too; the second an 8-bit BMP, or else a 24-bit one; the third only the former.
int LoadTexture(const char* file);
int LoadSecondTexture(const char* file);
int LoadIndexTexture(const char* file);

// The cache takes the pixels over, unless it is full.
int RegisterTexture(pixel_t* pixels, int width, int height);

// A new, black texture.
int CreateTexture(std::string_view name, int width, int height, int references);

// Slot 0 is not counted. A release that leaves no reference frees the slot.
void AddTextureRef(int slot);
void AddTextureRefs(int slot, int n);
void ReleaseTexture(int slot);
void ReleaseTextureRefs(int slot, int n);
void FreeTextureSlot(int slot);

// Slot 0 gives up its pixels and takes these over.
void SetStandardTexture(pixel_t* pixels, int width, int height, int references);

// Fills 256 x 256 entries: an 8-bit BMP's palette in each row, from dark in row 0 to bright.
bool BuildShadeTable(pixel_t* table, const char* file);
