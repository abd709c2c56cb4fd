// The sample flight's slowest frame, clears included.
#include <cfenv>
#include <chrono>
#include <cstdlib>

#include "app/flight.h"
#include "bench/bench.h"
#include "qzlib/3d/3dengine.h"
#include "qzlib/3d/animate.h"
#include "qzlib/3d/p3d.h"
#include "qzlib/poly/fpu.h"
#include "qzlib/poly/params.h"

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

// The other cases have their own z-buffer, and expect to round to nearest.
void Draw(Picture& frame, float t) {
    static int16_t* const depths = zbuffer;
    zbuffer = depths;
    SetupFpu();
    DrawFlight(frame.data(), t);
    AdvanceParticles(t);
    std::fesetenv(FE_DFL_ENV);
}

// Each moment counts with the best of a few tries, so that no interruption picks it.
float SlowestMoment(float end) {
    using Clock = std::chrono::steady_clock;
    Picture frame(kWidth, kHeight);
    std::pair<Clock::duration, float> slowest{};
    for (int i = 0; i < kSamples; ++i) {
        const float t = end * i / kSamples;
        auto best = Clock::duration::max();
        for (int tries = 0; tries < 3; ++tries) {
            const auto start = Clock::now();
            Draw(frame, t);
            best = std::min(best, Clock::now() - start);
        }
        slowest = std::max(slowest, {best, t});
    }
    return slowest.second;
}

Work SlowestFrame() {
    static const float t = SlowestMoment(LoadFlight());
    return [frame = Picture(kWidth, kHeight)]() mutable { Draw(frame, t); };
}

const Case flythrough("flythrough", SlowestFrame, FrameCopy);

} // namespace
