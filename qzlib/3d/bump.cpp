/*
 * Darkens a copy of a mesh's texture according to its normals, a height map and a moving light.
 * InitBump prepares the buffers, both textures, the offset table and the slopes once; DrawBump
 * then renders the normals, shades them, subtracts the shade and draws the faces. Normals and
 * slopes travel as two signed 16-bit numbers in one word, across in the low half and down in the
 * high half. The normals come from camera-space vertices, so the target must have been transformed
 * before DrawBump.
 */
#include "qzlib/3d/bump.h"

#include <cstdlib>

#include "qzlib/3d/faces.h"
#include "qzlib/3d/viewport.h"
#include "qzlib/base/raster.h"
#include "qzlib/poly/fpu.h"
#include "qzlib/poly/front_ends.h"

namespace {

// Both halves are -32768, far outside the offsets of about -166 to 166, so no drawn normal can be
// mistaken for it.
constexpr uint32_t kEmpty = 0x80008000;
constexpr int kLightReach = 130;

// The light, in texels, and its step.
float lx = 64, ly = 64;
// The two axes move at different speeds, so the light does not just run up and down one diagonal.
float lvx = 2, lvy = 1;

// The mask keeps a negative low half from flooding the high one: Pair(-1, 2) is 0x0002FFFF.
uint32_t Pair(int low, int high) { return (low & 0xFFFF) | static_cast<uint32_t>(high) << 16; }

int HeightAt(const texture_t& map, int i) {
    return map.pixels() ? Blue(map.pixels()[i]) : static_cast<const uint8_t*>(map.texels)[i];
}

// 127 where the bent normal points at the light along one axis, falling to 0.
int Closeness(int from_light, uint32_t normal, uint32_t slope) {
    // The cast keeps only the low 16 bits of the sum, so the other axis in the upper half does no
    // harm. A texel 10 from the light with a bend of 30 is 20 off, and gives 107.
    return 127 - std::min(std::abs(from_light - static_cast<int16_t>(normal + slope)), 127);
}

// Right under the light, with no bend, a and b are 127, light is 127 + 63 = 190, and the result is
// 255 - 2 * 126 = 3. With a and b at 60, light is 90 and the result 203. A light of 64 or less
// leaves full darkness.
uint8_t Darkness(int x, int y, uint32_t normal, uint32_t slope) {
    if (std::abs(x) >= kLightReach || std::abs(y) >= kLightReach) return 255;
    const int a = Closeness(x, normal, slope);
    const int b = Closeness(y, normal >> 16, slope >> 16);
    const int light = std::min(a, b) + std::max(a, b) / 2; // an octagon for a round spot
    return 255 - 2 * std::max(light - 64, 0);
}

// The position may end up one step outside before it turns: with side 128, 127 and a step of 2
// give 129, and the next call leads back to 127.
void Bounce(float& position, float& step, int side) {
    position += step;
    if (position > static_cast<float>(side) || position < 0) step = -step;
}

} // namespace

bool InitBump(bump_t* bump, int height_slot) {
    const int w = bump->width;
    const int h = bump->height;
    for (Block<uint32_t>* buffer : {&bump->bump_offsets, &bump->bump_normals, &bump->bump_gradient})
        if (!(*buffer = Block<uint32_t>(w * h))) return false;
    bump->shade_slot = AddBumpTexture(w, h);
    bump->lit_slot = AddBumpTexture(w, h);
    // Slot 0 stands for failure here, as AddBumpTexture never hands it out for a texture it made.
    if (!bump->shade_slot || !bump->lit_slot) return false;

    InitBumpNormalMap(bump);
    BuildBumpOffsetTable(bump->bump_offsets.data(), w, h);
    const auto height = [&](int i) { return HeightAt(textures[height_slot], i); };
    // The last row and column have no neighbour below or to the right, so they get no slope;
    // BumpShade leaves out the same texels.
    for (int row = 0; row < h - 1; ++row)
        for (int i = row * w; i < row * w + w - 1; ++i)
            bump->bump_gradient[i] = Pair(height(i + 1) - height(i), height(i + w) - height(i));
    return true;
}

// Between the two marked rows the map starts at 0, the pair of a normal without any bend. DrawBump
// does not repeat this, so a texel that no face covers keeps its value from frame to frame.
void InitBumpNormalMap(bump_t* bump) {
    std::ranges::fill(bump->bump_normals, 0);
    std::fill_n(bump->bump_normals.begin(), bump->width, kEmpty);
    std::fill_n(bump->bump_normals.end() - bump->width, bump->width, kEmpty);
}

void BuildBumpOffsetTable(uint32_t* table, int w, int h) {
    const auto offset = [](int i, int size) {
        const auto side = static_cast<float>(size);
        // For a side of 128, index 0 gives about -166, index 64 gives 0 and index 127 about 164.
        // The middle belongs to a normal component of 0, which therefore bends nothing.
        return Truncate((static_cast<float>(i) - side * 0.5f) * 1.3f * 256 / side);
    };
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            *table++ = Pair(offset(column, w), offset(row, h));
}

int AddBumpTexture(int w, int h) { return CreateTexture("$3dbmp$", w, h, kPinned); }

void RenderNormalsToTexture(const re3v_t* scene, int target, uint32_t* normals,
                            const uint32_t* table, int w, int h) {
    auto* mesh = scene->objects[target].As<mesh_t>();
    if (!mesh) return;
    // The pipeline now draws into a map of w x h instead of the screen. RestoreViewport must
    // follow, or later faces would be drawn for the map's size.
    SetTextureViewport(w, h);
    ComputeVertexNormals(mesh);
    for (const face_t& face : mesh->faces) {
        Corners<xy_vtx> texels;
        std::ranges::transform(face.uv, texels.begin(), [](uv_vtx uv) {
            // In a texture pair u picks the row and v the column, so v becomes the x of the map.
            return xy_vtx{uv.v, uv.u};
        });
        RenderPolyScreen(normals, 3, texels.data(), NormalPairs(*mesh, face, w, h).data(), table, w,
                         h);
    }
    RestoreViewport();
}

void BumpShade(uint8_t* shade, int light_x, int light_y, const uint32_t* normals,
               const uint32_t* gradient, int w, int h) {
    for (int row = 0; row < h - 1; ++row)
        for (int column = 0, i = row * w; column < w - 1; ++column, ++i)
            if (normals[i] != kEmpty)
                shade[i] = Darkness(column - light_x, row - light_y, normals[i], gradient[i]);
}

void DrawBump(pixel_t* frame, const re3v_t* scene, bump_t* bump) {
    const int w = bump->width;
    const int h = bump->height;
    const mesh_t* mesh = scene->objects[bump->target].As<mesh_t>();
    if (!mesh) return;
    auto* bump_shade = static_cast<uint8_t*>(textures[bump->shade_slot].texels);
    pixel_t* bump_lit = textures[bump->lit_slot].pixels();

    RenderNormalsToTexture(scene, bump->target, bump->bump_normals.data(),
                           bump->bump_offsets.data(), w, h);
    BumpShade(bump_shade, Truncate(lx), Truncate(ly), bump->bump_normals.data(),
              bump->bump_gradient.data(), w, h);

    // The standard texture may have been replaced by a smaller one since the scene was checked.
    const texture_t& texture = textures[mesh->faces[0].texture];
    // The copy is renewed each time because the subtraction below works on it in place; otherwise
    // the darkness would pile up. The first face's texture serves for the whole mesh.
    std::copy_n(texture.pixels(), std::min(w * h, texture.size()), bump_lit);
    SubMaskSprite(bump_lit, w, h, 0, 0, bump_shade, w, h);

    Bounce(lx, lvx, w);
    Bounce(ly, lvy, h);
    DrawAllFaces(frame, *mesh, bump->lit_slot);
}
