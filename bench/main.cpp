// Prints `name ours_us peer_us ratio` for each case: medians of interleaved repetitions.
#include <cstring>
#include <map>
#include <random>

#include <benchmark/benchmark.h>

#include "bench/bench.h"
#include "qzlib/base/console.h"
#include "qzlib/base/fatal.h"
#include "qzlib/base/simd.h"
#include "qzlib/poly/params.h"

namespace {

// A static inside the function is built on first call, so cases in other files can register before
// main, whatever order their globals are constructed in.
std::vector<std::string>& CaseNames() {
    static std::vector<std::string> names;
    return names;
}

void Register(const std::string& name, const Setup& setup) {
    const auto run = [setup](benchmark::State& state) {
        // Runs again for every repetition, outside the timed loop, so each starts from fresh data.
        const Work work = setup();
        work(); // fills the caches
        for (auto _ : state) {
            work();
            // Makes the compiler treat the written pixels as read, so it cannot drop the work.
            benchmark::ClobberMemory();
        }
    };
    benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMicrosecond)->MinTime(0.05);
}

auto RasterSettings() {
    // A tuple of references: copying it into `found_` takes the values, and assigning to it writes
    // the globals.
    return std::tie(raster_width, raster_height, centre_ofs, clip_xmin, clip_xmax, clip_ymin,
                    clip_ymax, focal, zbuffer);
}

// Prints nothing itself and keeps only the median aggregates, keyed by the registered name without
// the suffixes the library adds.
struct Medians : benchmark::BenchmarkReporter {
    std::map<std::string, double> microseconds;

    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                microseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
};

} // namespace

Case::Case(const char* name, const Setup& ours, const Setup& peer) {
    CaseNames().emplace_back(name);
    Register(name, ours);
    Register(name + std::string("/peer"), peer);
}

// The initializer saves the settings before the body overwrites them.
OwnRaster::OwnRaster(int16_t* depths) : found_(RasterSettings()) {
    SetViewport(kWidth, kHeight);
    zbuffer = depths;
}

OwnRaster::~OwnRaster() { RasterSettings() = found_; }

Picture NoisyFrame(unsigned seed) {
    Picture frame(kWidth, kHeight);
    // The same seed gives the same noise, so runs are comparable.
    std::ranges::generate(frame.pixels, std::mt19937(seed));
    return frame;
}

Work FrameCopy() {
    return [from = NoisyFrame(1), to = NoisyFrame(2)]() mutable {
        std::memcpy(to.data(), from.data(), kPixels * sizeof(pixel_t));
    };
}

void RevealConsole() {}
void AwaitConsoleKey() {}

void FatalError(const char* text) {
    std::fprintf(stderr, "%s\n", text);
    std::exit(1);
}

int main(int argc, char** argv) {
    // Writable arrays, since Initialize takes char**. They precede the user's arguments, so a
    // repeated flag on the command line wins.
    char repeat[] = "--benchmark_repetitions=11";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments{argv[0], repeat, interleave};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());

    // Set by hand, without DetectMMX, before any case runs.
    mmx = true;
    Medians medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    for (const std::string& name : CaseNames()) {
        if (!medians.microseconds.contains(name)) continue; // filtered out
        const double ours = medians.microseconds[name];
        const double peer = medians.microseconds[name + "/peer"];
        // A ratio below 1 means ours is faster: 50 us against 100 prints 0.50.
        std::printf("%-14s %9.1f %9.1f %7.2f\n", name.c_str(), ours, peer, ours / peer);
    }
}
