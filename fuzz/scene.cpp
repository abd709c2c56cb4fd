// Scenes: loaded with the sample's textures, then frames rendered along their tracks from the
// sample's camera path, and freed.
#include <csetjmp>
#include <cstdlib>
#include <vector>

#include "app/flight.h"
#include "app/screens.h"
#include "fuzz/magazine.h"
#include "qzlib/3d/3dengine.h"
#include "qzlib/3d/animate.h"
#include "qzlib/3d/p3d.h"
#include "qzlib/3d/qzpkf.h"
#include "qzlib/3d/textures.h"
#include "qzlib/base/block.h"
#include "qzlib/poly/params.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

// A scene whose shadows find no texture slot for their working copy ends the programs with a
// line; here it ends the input. Nothing on the way out of a frame holds a block or a file.
std::jmp_buf next_input;
bool rendering = false;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<pixel_t> frame(kWidth * kHeight);
    static pkf_t path;
    static const bool ready = [] {
        before_ending = [] {
            if (rendering) std::longjmp(next_input, 1);
        };
        UseSampleMagazine();
        GrabScreenTexture(Block<pixel_t>(kScreenTextureWidth * kScreenTextureHeight).Release(),
                          std::vector<pixel_t>(_W * _H).data());
        return InitEngine(kWidth, kHeight) && LoadPkf(&path, "vornspac.pkf");
    }();
    if (!ready) std::abort();
    // The cache hands out each texture slot once, as a run of the reader, which loads one scene,
    // needs: the engine starts afresh before the inputs' scenes have used up its slots.
    if (n_textures > kMaxTextures / 2) {
        ShutdownEngine();
        if (!InitEngine(kWidth, kHeight)) std::abort();
    }

    Provide("fuzz.p3d", data, size);
    static re3v_t scene; // static, for it is still read after a jump back
    if (LoadScene(&scene, "fuzz.p3d") && setjmp(next_input) == 0) {
        float end = 0;
        SetupTracks(&scene, &end);
        rendering = true;
        for (const float t : {0.0f, path.end_time / 2, path.end_time}) {
            ClearZBuffer();
            Splinedqz3d(frame.data(), &scene, t, CameraAt(&path, t));
        }
    }
    rendering = false;
    FreeScene(&scene);
    return 0;
}
