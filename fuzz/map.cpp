// Level maps: loaded, then frames rendered from inside them under each kind of light, and a line
// traced through them.
#include "qzlib/bsp/map.h"

#include <vector>

#include "fuzz/fuzz.h"
#include "qzlib/bsp/light.h"
#include "qzlib/bsp/query.h"
#include "qzlib/bsp/render.h"
#include "qzlib/poly/params.h"
#include "tests/bsp/test_map.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

// A place near the map's first vertex, so that most maps are seen from inside.
vec3_t Eye() { return bsp.vtx.size() > 0 ? bsp.vtx[0] + vec3_t{8, 8, 8} : vec3_t{}; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<pixel_t> frame(kWidth * kHeight);
    static std::vector<int16_t> depths(kWidth * kHeight);
    static const bool ready = [] {
        const Blob& palette = GetTestMap().palette;
        Provide("palette.lmp", palette.data(), palette.size());
        SetViewport(kWidth, kHeight);
        return true;
    }();
    (void)ready;
    zbuffer = depths.data();

    Provide("fuzz.bsp", data, size);
    if (LoadBSP("fuzz.bsp") == 1) {
        const vec3_t eye = Eye();
        for (int kind = 0; kind < 3; ++kind) {
            if (kind == 1) SetDynLight(1, eye.x, eye.y, eye.z);
            if (kind == 2) SetShadowLight(200, eye.x, eye.y, eye.z);
            ClearZBuffer();
            RenderBSP(frame.data(), eye.x, eye.y, eye.z, 0.3f, 0.5f * kind, 0);
        }
        vec3_t point, direction;
        TraceBounce({eye, eye + vec3_t{300, -50, 200}}, &point, &direction);
    }
    FreeBSP();
    return 0;
}
