/*
 * Runs the 16-bit span fillers on a small frame and checks the pixels, the depths and the state
 * left behind. Aim fills the shared span_params and plane16, a setup call then takes the base-two
 * logarithms of the texture's width and height, and only then does the filler run. A test changes
 * single planes between Aim and the setup.
 */
#include "qzlib/poly/span16.h"

#include <numeric>

#include "tests/support/canvas.h"

namespace {

class Span16Test : public testing::Test {
protected:
    // Rows from the centre one down, each from column x0 to x1, at depth 40000.
    void Aim(const void* texture, float x0, float x1, int rows) {
        span_params_t& p = span_params;
        p.target = frame_.data(), p.texture = texture;
        p.left_x = x0, p.right_x = x1, p.left_dxdy = p.right_dxdy = 0;
        p.row_y = 0, p.row_count = rows;
        // Depths carry four fraction bits, hence the factor of 16.
        p.flat_z0 = 40000 * 16, p.flat_dzdx = p.flat_dzdy = 0;
        plane16 = {};
        plane16.plane_w = 1;
    }
    uint16_t& Pixel(int x, int y) { return frame_[centre_ofs + y * raster_width + x]; }

    Canvas canvas_{64, 8};
    std::vector<uint16_t> frame_ = std::vector<uint16_t>(64 * 8);
};

// 40000 would be negative as a signed 16-bit number and would lose to 100. A greater depth is
// nearer: the Z fillers draw over 100 but not over an equal depth, and the last one draws only
// where the depths are equal.
TEST_F(Span16Test, DepthRulesAreUnsigned) {
    constexpr uint16_t kUnder = 0xF862, kTexel = 0x0904, kHalf = 0x7883, kAdded = 0xF946;
    const struct {
        void (*span)();
        uint16_t pixels[3], depths[3];
    } cases[] = {
        {Span16Copy, {kTexel, kTexel, kTexel}, {100, 40000, 40001}},
        {Span16CopyZWrite, {kTexel, kTexel, kTexel}, {40000, 40000, 40000}},
        {Span16CopyZ, {kTexel, kUnder, kUnder}, {40000, 40000, 40001}},
        {Span16HalfZ, {kHalf, kUnder, kUnder}, {40000, 40000, 40001}},
        {Span16AddMapZEqual, {kUnder, kAdded, kUnder}, {100, 40000, 40001}}, // its texel is 4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        // The first filler leaves depths alone, so its expected depths also serve as the starting
        // depths of every case.
        for (int x = 0; x < 3; ++x)
            Pixel(x, 0) = kUnder, canvas_.Depth(x, 0) = cases[0].depths[x];
        Aim(&kTexel, 0, 2, 1);
        Span16Setup(0, 0);
        c.span();
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(Pixel(x, 0), c.pixels[x]);
            EXPECT_EQ(static_cast<uint16_t>(canvas_.Depth(x, 0)), c.depths[x]);
        }
    }
}

TEST_F(Span16Test, FollowsItsPlanesAndLeavesThemAdvanced) {
    std::vector<uint16_t> texture(8 * 4);
    std::iota(texture.begin(), texture.end(), 1);
    Aim(texture.data(), -20, 16.5f, 3);
    span_params.left_dxdy = 1;
    span_params.flat_z0 = 1600, span_params.flat_dzdx = 16, span_params.flat_dzdy = 160;
    // Dividing by w = 0.5 doubles the steps to 65536, one texel per pixel. The rows of the texture
    // run backwards, so y = 1 reads row 3.
    plane16.plane_w = 0.5f, plane16.plane_duwdx = 32768, plane16.plane_dvwdy = 32768;
    Span16CopyZWriteSetup(3, 2);
    Span16CopyZWrite();

    for (int y = 0; y < 3; ++y)
        for (int x = -32; x < 32; ++x) {
            const bool inside = x >= y - 20 && x <= 16;
            EXPECT_EQ(Pixel(x, y), inside ? texture[(-y & 3) * 8 + (x & 7)] : 0);
            EXPECT_EQ(canvas_.Depth(x, y), inside ? 100 + x + 10 * y : 0);
        }
    EXPECT_EQ(span_params.row_y, 3);
    EXPECT_EQ(plane16.plane_vw, -3 * 32768);
}

// Between exact points u is interpolated linearly. It is 188.7 at x = -30 and 128.3 at x = -14, so
// the pixel halfway shows 158, where a true division would give 152.
TEST_F(Span16Test, IsExactEverySixteenPixelsAndAtTheLast) {
    std::vector<uint16_t> texture(256);
    std::iota(texture.begin(), texture.end(), 0);
    Aim(texture.data(), -30, 10, 1);
    plane16.plane_dwdx = 1.f / 64, plane16.plane_uw = 100.25f * 65536;
    Span16CopySetup(8, 0);
    Span16Copy();
    for (int x : {-30, -14, 2, 10})
        EXPECT_EQ(Pixel(x, 0), static_cast<int>(100.25 / (1 + x / 64.0))) << x;
    EXPECT_EQ(Pixel(-22, 0), (188 + 128 + 1) / 2);
}

} // namespace
