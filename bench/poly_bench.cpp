// One slanted, textured plane that fills the screen, against Mesa's llvmpipe on one thread.
#include <cfenv>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string_view>

#include <GL/osmesa.h>

#include "bench/bench.h"
#include "qzlib/base/fatal.h"
#include "qzlib/poly/fpu.h"
#include "qzlib/poly/front_ends.h"
#include "qzlib/poly/params.h"

namespace {

constexpr int kTextureSide = 256;
constexpr float kFocal = kWidth / 2.0f;

// Each texel tells where it lies: red is its row and green its column.
Picture MapTexture() {
    Picture texture(kTextureSide, kTextureSide);
    for (int row = 0; row < kTextureSide; ++row)
        for (int column = 0; column < kTextureSide; ++column)
            texture.at(column, row) = Rgb(row, column, 255);
    return texture;
}

// The plane as a grid of cells x cells, two triangles each, that overhangs the screen a little.
struct Scene {
    Picture texture = MapTexture();
    std::vector<vec3_t> xyz;
    std::vector<uv_vtx> uv;

    explicit Scene(int cells) {
        const auto corner = [&](int column, int row) {
            const float x = (kWidth + 4) * (static_cast<float>(column) / cells - 0.5f) / kFocal;
            const float y = (kHeight + 4) * (0.5f - static_cast<float>(row) / cells) / kFocal;
            const vec3_t point = vec3_t{x, y, 1} * 200 / (1 - 0.2f * x - 0.4f * y);
            xyz.push_back(point);
            uv.push_back({point.y, point.x});
        };
        for (int row = 0; row < cells; ++row)
            for (int column = 0; column < cells; ++column)
                for (auto [right, down] : {std::pair{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}})
                    corner(column + right, row + down);
    }
};

struct Ours {
    Scene scene;
    Target target;

    explicit Ours(int cells) : scene(cells) {}

    void Draw() {
        const OwnRaster raster(target.depths.data());
        SetupFpu();
        std::ranges::fill(target.frame.pixels, 0);
        ClearZBuffer();
        for (size_t i = 0; i < scene.xyz.size(); i += 3)
            RenderPolyTextured(target.frame.data(), 3, &scene.xyz[i], &scene.uv[i],
                               scene.texture.data(), kTextureSide, kTextureSide, 0);
        std::fesetenv(FE_DFL_ENV); // everything else expects to round to nearest
    }
};

using Context = std::shared_ptr<osmesa_context>;

Context OpenLlvmpipe(Picture& frame) {
    setenv("LP_NUM_THREADS", "0", 1);
    Context context(OSMesaCreateContextExt(OSMESA_BGRA, 16, 0, 0, nullptr), OSMesaDestroyContext);
    if (!context ||
        !OSMesaMakeCurrent(context.get(), frame.data(), GL_UNSIGNED_BYTE, kWidth, kHeight))
        FatalError("OSMesa gives no context");
    const std::string_view renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer.starts_with("llvmpipe")) FatalError("OSMesa's renderer is not llvmpipe");
    OSMesaPixelStore(OSMESA_Y_UP, 0);
    return context;
}

struct Peer {
    Scene scene;
    Picture frame{kWidth, kHeight};
    Context context = OpenLlvmpipe(frame);

    explicit Peer(int cells) : scene(cells) {
        // Our camera looks along +z, and samples half a pixel up and to the left of OpenGL's.
        constexpr double kPixel = 1.0 / kFocal;
        glMatrixMode(GL_PROJECTION);
        glFrustum((-kWidth - 1) * kPixel / 2, (kWidth - 1) * kPixel / 2, (1 - kHeight) * kPixel / 2,
                  (1 + kHeight) * kPixel / 2, 1, 1000);
        glScalef(1, 1, -1);

        // Our pairs are in texels, row first.
        constexpr float kTexel = 1.0f / kTextureSide;
        for (uv_vtx& pair : scene.uv)
            pair = {pair.v * kTexel, pair.u * kTexel};

        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSide, kTextureSide, 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, scene.texture.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDisable(GL_DITHER);

        glVertexPointer(3, GL_FLOAT, 0, scene.xyz.data());
        glTexCoordPointer(2, GL_FLOAT, 0, scene.uv.data());
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    void Draw() const {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<int>(scene.xyz.size()));
        glFinish();
    }
};

// Whether both pixels are drawn, from the same texel or from neighbours: between its divisions our
// perspective strays by a fraction of a texel.
bool Agree(pixel_t a, pixel_t b) {
    const auto near = [=](int shift) { return (((a >> shift) - (b >> shift) + 1) & 255) <= 2; };
    return (a & b & 255) == 255 && near(8) && near(16);
}

Setup OurPlane(int cells) {
    return [=] { return [ours = Ours(cells)]() mutable { ours.Draw(); }; };
}

Setup PeerPlane(int cells) {
    return [=] {
        Ours ours(cells);
        const auto peer = std::make_shared<Peer>(cells);
        ours.Draw();
        peer->Draw();
        const int agreeing =
            std::inner_product(ours.target.frame.data(), ours.target.frame.data() + kPixels,
                               peer->frame.data(), 0, std::plus(), Agree);
        if (agreeing < kPixels - kPixels / 1000) FatalError("llvmpipe draws another picture");
        return [peer] { peer->Draw(); };
    };
}

const Case poly_large("poly_large", OurPlane(1), PeerPlane(1));
const Case poly_small("poly_small", OurPlane(32), PeerPlane(32));

} // namespace
