/*
 * Checks that a grabbed screen replaces texture 0, shrunk to 512 by 256 by picking single pixels.
 */
#include "app/flight.h"

#include "app/screens.h"
#include "qzlib/3d/textures.h"
#include "tests/support/support.h"

namespace {

TEST(Flight, TheLastScreenBecomesTheStandardTexture) {
    const Picture screen = Noise(_W, _H, 1);
    SetStandardTexture(Block<pixel_t>(1).Release(), 1, 1, kPermanent);
    GrabScreenTexture(Block<pixel_t>(512 * 256).Release(), screen.data());

    const texture_t& texture = textures[0];
    ASSERT_EQ(std::pair(texture.width, texture.height), std::pair(512, 256));
    // Steps of 5/4 and 15/8 round down, so the last texel comes from x = 638, y = 478.
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 512; ++u)
            ASSERT_EQ(texture.pixels()[v * 512 + u], screen.at(u * 5 / 4, v * 15 / 8));
    FreeTextureSlot(0);
}

} // namespace
