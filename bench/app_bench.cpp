/*
 * Times a crossfade and the composing of a text page, each beside a yardstick. Setups build frames
 * and text untimed, and the closures they return own that data, so the timed part only draws. The
 * page setup goes through the shared sample loading first, since it needs the menu's configs.
 */
#include <memory>

#include "app/clock.h"
#include "app/compose.h"
#include "app/menu.h"
#include "app/xfade.h"
#include "bench/bench.h"
#include "qzlib/base/packfile.h"

namespace {

constexpr int kBandRows = 400;

Work FadeBand() {
    return [old_page = NoisyFrame(1), new_page = NoisyFrame(2)]() mutable {
        // 640 * 400 = 256000 pixels, an even count as the `mmx` path demands.
        Crossfade(new_page.data(), old_page.data(), 100, kWidth * kBandRows);
    };
}

// More justified text than the page holds.
Work ComposeFullPage() {
    std::string text = "<aj>";
    for (int i = 0; i < 60; ++i)
        text += "Sphinx of black quartz, judge my vow while the lazy dog naps. ";
    UseSample();
    const auto eku = std::make_shared<eku_t>();
    {
        const InFolder scratch(std::filesystem::temp_directory_path());
        WriteBlob("vorn-bench.eku", Blob(text));
        if (!LoadEku("vorn-bench.eku", eku.get())) std::abort();
        std::filesystem::remove("vorn-bench.eku");
    }
    eku->area = kTextArea;
    return [eku, frame = NoisyFrame(1)]() mutable {
        ComposePage(frame.data(), eku.get(), 1, configs[MenuIndex(0)].name);
    };
}

const Case crossfade("crossfade", FadeBand, PixmanAdd(kBandRows));
const Case page_compose("page_compose", ComposeFullPage, FrameCopy);

} // namespace

void UseSample() {
    // Loaded configs mark the work as done, so several setups may call this.
    if (n_configs > 0) return;
    std::filesystem::current_path(VORN_SAMPLE_DIR);
    pfarchive("vorn.dat");
    InitTrueType();
    if (!LoadConfig() || !LoadBackgrounds() || !LoadClockFont()) std::abort();
}
