// The sample flight's slowest frame, clears included.
#include <cfenv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/flight.h"
#include "bench/bench.h"
#include "qzlib/3d/3dengine.h"
#include "qzlib/3d/animate.h"
#include "qzlib/3d/p3d.h"
#include "qzlib/poly/fpu.h"
#include "qzlib/poly/params.h"
#include "sample/authoring/blob.h"
#include "sample/authoring/modelling.h"

namespace {

constexpr int kSamples = 200;

// Gives the time at which the flight ends.
float LoadFlight() {
    UseSample();
    if (!InitEngine(kWidth, kHeight) || !LoadScene(&flight_scene, "vornspac.p3d") ||
        !LoadPkf(&flight_path, "vornspac.pkf"))
        std::abort();
    GrabScreenTexture(Block<pixel_t>(kScreenTextureWidth * kScreenTextureHeight).Release(),
                      NoisyFrame(1).data());
    float end = 0;
    SetupTracks(&flight_scene, &end);
    std::fesetenv(FE_DFL_ENV);
    return end;
}

// The other cases expect to round to nearest.
void Draw(Target& target, float t) {
    const OwnRaster raster(target.depths.data());
    SetupFpu();
    DrawFlight(target.frame.data(), t);
    AdvanceParticles(t);
    std::fesetenv(FE_DFL_ENV);
}

// Each moment counts with the best of a few tries, so that no interruption picks it.
float SlowestMoment(float end) {
    using Clock = std::chrono::steady_clock;
    Target target;
    std::pair<Clock::duration, float> slowest{};
    for (int i = 0; i < kSamples; ++i) {
        const float t = end * i / kSamples;
        auto best = Clock::duration::max();
        for (int tries = 0; tries < 3; ++tries) {
            const auto start = Clock::now();
            Draw(target, t);
            best = std::min(best, Clock::now() - start);
        }
        slowest = std::max(slowest, {best, t});
    }
    return slowest.second;
}

float FlightEnd() {
    static const float end = LoadFlight();
    return end;
}

Work SlowestFrame() {
    static const float t = SlowestMoment(FlightEnd());
    return [target = Target()]() mutable { Draw(target, t); };
}

const Case flythrough("flythrough", SlowestFrame, FrameCopy);

constexpr int kChainedObjects = 1000;

// Empty meshes that each move and turn, hung in one chain or side by side: a frame of the chain
// should cost what one of the row does.
Setup Objects(bool chained) {
    return [chained] {
        FlightEnd();
        SceneBuilder builder;
        for (int i = 0; i < kChainedObjects; ++i) {
            const int object = builder.Add(Model{});
            builder.Animate(object, {{0, {1, 0, 0}}, {10, {2, 1, 0}, {0.01f, 0.02f, 0.03f}}});
            if (chained && i > 0) builder.Hang(object, object - 1);
        }
        const InFolder scratch(std::filesystem::temp_directory_path());
        constexpr const char* kFile = "vorn-bench.p3d";
        builder.Save(kFile);
        const std::shared_ptr<re3v_t> scene(new re3v_t, [](re3v_t* s) {
            FreeScene(s);
            delete s;
        });
        if (!LoadScene(scene.get(), kFile)) std::abort();
        std::filesystem::remove(kFile);
        float end = 0;
        SetupTracks(scene.get(), &end);
        return [scene, target = Target()]() mutable {
            const OwnRaster raster(target.depths.data());
            SetupFpu();
            Splinedqz3d(target.frame.data(), scene.get(), 5, {});
            std::fesetenv(FE_DFL_ENV);
        };
    };
}

const Case hierarchy("scene_chain_1000", Objects(true), Objects(false));

} // namespace
