// A frame of the level renderer's test map that fills the screen, surfaces cached, clears
// included.
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/bench.h"
#include "qzlib/bsp/map.h"
#include "qzlib/bsp/render.h"
#include "qzlib/poly/params.h"
#include "tests/bsp/test_map.h"

namespace {

// The second room toward its ramp: every pixel is some face's.
constexpr vec3_t kEye{320, 100, 200};
constexpr vec3_t kAngles{0.3f, 2.2f, 0};

void LoadTestMap() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vorn-bench-map";
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    WriteBlob("palette.lmp", GetTestMap().palette);
    WriteBlob("map.bsp", GetTestMap().file);
    if (LoadBSP("map.bsp") != 1) std::abort();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

Work ViewTheMap() {
    if (!bsp.loaded) LoadTestMap();
    return [target = Target()]() mutable {
        const OwnRaster raster(target.depths.data());
        std::fill(target.frame.pixels.begin(), target.frame.pixels.end(), 0);
        ClearZBuffer();
        RenderBSP(target.frame.data(), kEye.x, kEye.y, kEye.z, kAngles.x, kAngles.y, kAngles.z);
    };
}

const Case bsp_frame("bsp_frame", ViewTheMap, FrameCopy);

} // namespace
