/*
 * Prepares five sprites once and adds them to the frame for a sun in view. InitLensFlares sets the
 * sizes first, since painting and loading depend on them, and must succeed before a sun is drawn.
 * DrawLensFlare projects the sun and rejects it early where it can; DrawFlareSprites then changes
 * the glare and places the sprites. The glare carries over from one sun to the next and is not
 * reset here.
 */
#include "qzlib/3d/flares.h"

#include "qzlib/3d/points.h"
#include "qzlib/base/bmp.h"
#include "qzlib/base/raster.h"

namespace {

constexpr int kFlares = 5;
constexpr std::array<int, kFlares> kSizesAt320{80, 48, 38, 28, 7};

// Multiples of the sun's offset from the centre.
constexpr std::array<float, kFlares> flare_pos{1, -1.1f, -0.3f, 0.6f, -0.8f};

// Sizes, sprites and flare_pos share one index: 0 is the sun's own sprite, 1 to 4 are the ghosts.
std::array<int, kFlares> flare_size;
std::array<Block<pixel_t>, kFlares> flare_sprites;

// colour(distance from the middle) for each pixel of a ghost.
void PaintGhost(int i, auto colour) {
    const int size = flare_size[i];
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int dx = x - size / 2;
            const int dy = y - size / 2;
            flare_sprites[i][y * size + x] =
                colour(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
        }
    }
}

// At a size of 48 the outer radius is 24 and the inner one 24 - 4 = 20. Beyond the ring the pixels
// are 0, which adds nothing to the frame, so the square sprite looks round.
void PaintRing(int i, pixel_t inside, pixel_t ring) {
    const int outer = flare_size[i] / 2;
    const int inner = outer - flare_size[i] / 10;
    PaintGhost(i, [=](float d) { return d < inner ? inside : d > inner && d < outer ? ring : 0; });
}

// At size 7 the middle has k = 7, so red 112 and blue 56; both fade to 0 at a distance of 3.5.
void PaintDot(int i) {
    PaintGhost(i, [=](float d) {
        const float k = std::max(static_cast<float>(flare_size[i]) - 2 * d, 0.0f);
        return Rgb(static_cast<int>(16 * k), 0, static_cast<int>(8 * k));
    });
}

// At 20 pixels from the centre the glare rises by 40000 / 400 - 10 = 90, and at 200 pixels it
// falls by 9. The exact centre would divide by zero, so it adds a fixed 100.
void AddGlare(float dx, float dy) {
    constexpr float kBlinding = 0x1p24f; // far past white, and far from overflowing
    const auto glare = static_cast<float>(flare_glare);
    const float raised =
        dx == 0 && dy == 0 ? glare + 100 : 40000 / (dx * dx + dy * dy) - 10 + glare;
    flare_glare = Truncate(std::min(kBlinding, raised));
}

} // namespace

bool InitLensFlares() {
    for (int i = 0; i < kFlares; ++i) {
        // Multiplying first keeps the fraction: at a width of 400, the 7 becomes 2800 / 320 = 8,
        // while dividing first would leave it at 7.
        flare_size[i] = kSizesAt320[i] * raster_width / 320;
        flare_sprites[i] = Block<pixel_t>(flare_size[i] * flare_size[i]);
        if (!flare_sprites[i]) return false;
    }
    PaintRing(1, Rgb(0, 0, 16), Rgb(8, 0, 32));
    PaintRing(2, 0, Rgb(56, 16, 48));
    PaintRing(3, 0, Rgb(16, 0, 48));
    PaintDot(4);
    return LoadSpriteScaled(flare_sprites[0].data(), "lens.bmp", flare_size[0], flare_size[0]);
}

void FreeLensFlares() { flare_sprites = {}; }

// The destination must have room for w * h pixels. The scaled image belongs to the local block and
// is freed on return.
bool LoadSpriteScaled(pixel_t* destination, const char* name, int w, int h) {
    const auto loaded = Block<pixel_t>::Adopt(LoadBMP32Scaled(name, w, h), w * h);
    std::ranges::copy(loaded, destination);
    return static_cast<bool>(loaded);
}

void DrawLensFlare(pixel_t* frame, sun_t* sun) {
    constexpr int kMargin = 50;
    sun->camera_position = Transformed(sun->world_position);
    // A sun behind the viewer or too near is dropped before it is projected.
    if (sun->camera_position.z < kNearZ) return;
    const screenpoint_t point(sun->camera_position);
    // A sun slightly outside can still reach into the picture with its sprites: at a width of 320,
    // columns -50 to 370 pass.
    if (point.column < -kMargin || point.column > raster_width + kMargin) return;
    if (point.row < -kMargin || point.row > raster_height + kMargin) return;
    if (point.Shows())
        DrawFlareSprites(frame, point.x, point.y, point.z, raster_width, raster_height);
}

void DrawFlareSprites(pixel_t* frame, float x, float y, float z, int width, int height) {
    const float cx = screenpoint_t::Half(width);
    const float cy = screenpoint_t::Half(height);
    AddGlare(x - cx, y - cy);
    AddSpriteAtDepth(frame, width, height, {x, y, z}, flare_sprites[0].data(), flare_size[0],
                     flare_size[0]);

    // The ghosts start at 1 and are added without a depth, so nothing in the scene covers them,
    // unlike the sprite on the sun.
    for (int i = 1; i < kFlares; ++i) {
        const int size = flare_size[i];
        const auto corner = [=](float sun, float centre) {
            // With the sun at x 260 and the centre at 160, ghost 1 has its middle at 100 * -1.1 +
            // 160 = 50, across the centre; half its size then leads to the corner.
            return Truncate((sun - centre) * flare_pos[i] + centre - screenpoint_t::Half(size));
        };
        AddSprite(frame, width, height, corner(x, cx), corner(y, cy), flare_sprites[i].data(), size,
                  size);
    }
}
