/*
 * Saves and restores seven raster globals as one tuple: Raster() ties references, so assigning to
 * it writes the globals themselves. A second save overwrites the first, so pairs must not nest.
 */
#include "qzlib/3d/viewport.h"

#include <tuple>

namespace {

auto Raster() {
    return std::tie(raster_width, raster_height, centre_ofs, clip_xmin, clip_xmax, clip_ymin,
                    clip_ymax);
}

std::tuple<int, int, int, int, int, int, int> saved;

} // namespace

void SetFocal(float length) { focal = length; }

void SaveRaster() { saved = Raster(); }

void RestoreRaster() { Raster() = saved; }

void SetTextureViewport(int width, int height) {
    SaveRaster();
    Raster() = std::tuple(width, height, 0, 0, width - 1, 0, height - 1);
}

void RestoreViewport() { RestoreRaster(); }
