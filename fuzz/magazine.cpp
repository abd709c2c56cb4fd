/*
 * Prepares the sample data in a static's initialiser, so that later calls only test the stored
 * result.
 */
#include "fuzz/magazine.h"

#include <cstdlib>

#include "app/clock.h"
#include "app/config.h"
#include "app/screens.h"
#include "qzlib/base/packfile.h"
#include "qzlib/base/truetype.h"

void UseSampleMagazine() {
    static const bool ready = [] {
        for (const char* font : {"verdana.TTF", "verdanaB.TTF", "verdanaI.TTF", "verdanaZ.TTF"})
            ProvideFromSample(font);
        // The archive must be open before the loaders below run.
        pfarchive(SampleArchive());
        InitTrueType();
        return LoadConfig() && LoadBackgrounds() && LoadClockFont();
    }();
    if (!ready) std::abort();
}
