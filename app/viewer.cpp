/*
 * Shows the articles of one topic until the reader leaves or a global flag ends the loop. The
 * arrow keys just move `article` and `current_page`; the loop compares these with `loaded_article`
 * and `shown_page`, and loads or draws what differs. A new page is composed in `page1` and faded
 * in through `page2` over the old one in `page0`.
 */
#include "app/compose.h"
#include "app/exception.h"
#include "app/loops.h"
#include "app/menu.h"
#include "app/music.h"
#include "app/pointer.h"
#include "app/shell.h"
#include "app/sound/kit.h"
#include "app/startup.h"
#include "app/xfade.h"

namespace {

// No index is -1, so the first round of the loop finds both the article and the page out of date.
constexpr int kNone = -1;

struct Viewer {
    field_t key; // of the topic
    int article_count = 0;
    int article = 0;
    int loaded_article = kNone;
    int shown_page = kNone;
    eku_t eku{};
    std::span<const link_t> links{};
    bool leaving = false;
};

bool LoadArticle(Viewer& viewer) {
    FreeEku(&viewer.eku);
    if (!LoadEku(configs[ArticleIndex(viewer.article, viewer.key)].name.c_str(), &viewer.eku)) {
        VornException("Can't load EKU!");
        return false;
    }
    viewer.eku.area = kTextArea;
    viewer.loaded_article = viewer.article;
    // Otherwise page 0 of the new article would pass for the page 0 already on screen.
    viewer.shown_page = kNone;
    return true;
}

// From `page0` to `page1`, by way of `page2`. The bars above and below change at once.
void FadeToNewPage() {
    constexpr int kBandStart = 20 * _W, kBandPixels = (_H - 80) * _W;
    constexpr int kFadeTicks = 25, kLevels = 256;
    pixel_t* const band = &page2[kBandStart];

    std::ranges::copy(page1, page2.begin());
    const int start = ticks;
    for (int level = 0; level < kLevels;) {
        // Crossfade works in place, so each frame has to start again from the new page's own
        // pixels.
        std::copy_n(&page1[kBandStart], kBandPixels, band);
        Crossfade(band, &page0[kBandStart], level, kBandPixels);
        PresentFrame(page2.data(), _W * _H);
        if (AwaitKey() || force_exit) return;
        // Paced by ticks, not by frames, so a slow machine skips levels: after 10 ticks the level
        // is 10 * 256 / 25 = 102, and from 25 on it is 256, which ends the loop.
        level = std::min(ticks - start, kFadeTicks) * kLevels / kFadeTicks;
    }
}

void ShowPage(Viewer& viewer) {
    ComposePage(page1.data(), &viewer.eku, viewer.article, viewer.key);
    viewer.shown_page = viewer.eku.current_page;
    int link_count = 0;
    const link_t* links = GetLinks(&link_count);
    viewer.links = std::span(links, link_count);
    lastlink = kNoLink;

    FadeToNewPage();
    // Needed because a key can cut the fade short, and because even its last frame is below the
    // full level.
    PresentFrame(page1.data(), _W * _H);
    // The next fade starts from `page0`, so it has to hold what is now on screen.
    std::ranges::copy(page1, page0.begin());
    std::ranges::copy(page1, page2.begin());
}

// Moves an index on, with its sound, unless that would take it out of 0..count-1.
void Step(int& index, int by, int count, const sfx_t& sound) {
    if (index + by < 0 || index + by >= count) return;
    DoSfx(&sound);
    index += by;
}

void HandleKey(Viewer& viewer, Key key) {
    switch (key) {
    case Key::kLeft: return Step(viewer.eku.current_page, -1, viewer.eku.page_count, sfx_page);
    case Key::kRight: return Step(viewer.eku.current_page, +1, viewer.eku.page_count, sfx_page);
    case Key::kUp: return Step(viewer.article, -1, viewer.article_count, sfx_article);
    case Key::kDown: return Step(viewer.article, +1, viewer.article_count, sfx_article);
    case Key::kF1: return ToggleMusic();
    case Key::kX: force_outro = true; return;
    case Key::kEscape:
        DoSfx(&sfx_back);
        viewer.leaving = true;
        return;
    default: return;
    }
}

} // namespace

void ArticleViewer(int topic) {
    Viewer viewer{.key = configs[topic].name};
    viewer.article_count = CountArticles(viewer.key);
    ForgetClick(); // it was aimed at the menu

    while (!force_exit && !force_outro && !viewer.leaving) {
        if (viewer.article != viewer.loaded_article && !LoadArticle(viewer)) return;
        if (viewer.eku.current_page != viewer.shown_page)
            ShowPage(viewer);
        else if (ShowsFramesAgain())
            DrawScreenClock(page1.data());
        AwaitKey();
        ServeLinks(viewer.links);
        HandleKey(viewer, TakeKey());
    }
}
