// Scenes: loaded with the sample's textures, then frames rendered along their tracks from the
// sample's camera path, and freed.
#include <cstdlib>
#include <vector>

#include "app/flight.h"
#include "app/screens.h"
#include "fuzz/magazine.h"
#include "qzlib/3d/3dengine.h"
#include "qzlib/3d/animate.h"
#include "qzlib/3d/p3d.h"
#include "qzlib/3d/qzpkf.h"
#include "qzlib/base/block.h"
#include "qzlib/poly/params.h"

namespace {
constexpr int kWidth = 160, kHeight = 120;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<pixel_t> frame(kWidth * kHeight);
    static pkf_t path;
    static const bool ready = [] {
        UseSampleMagazine();
        GrabScreenTexture(Block<pixel_t>(kScreenTextureWidth * kScreenTextureHeight).Release(),
                          std::vector<pixel_t>(_W * _H).data());
        return InitEngine(kWidth, kHeight) && LoadPkf(&path, "vornspac.pkf");
    }();
    if (!ready) std::abort();

    Provide("fuzz.p3d", data, size);
    re3v_t scene{};
    if (LoadScene(&scene, "fuzz.p3d")) {
        float end = 0;
        SetupTracks(&scene, &end);
        for (const float t : {0.0f, path.end_time / 2, path.end_time}) {
            ClearZBuffer();
            Splinedqz3d(frame.data(), &scene, t, CameraAt(&path, t));
        }
    }
    FreeScene(&scene);
    return 0;
}
