#include "app/compose.h"

#include "app/clock.h"
#include "app/menu.h"

namespace {

constexpr int kClockX = 611;
constexpr int kClockY = 427;

} // namespace

void ComposeMenu(pixel_t* buffer, int selected) {
    DrawMenuBackground(buffer);
    DrawMenu(buffer, selected);
    DrawClock(buffer, _W, _H, kClockX, kClockY);
}

void ComposePage(pixel_t* buffer, eku_t* eku, int article, std::string_view key) {
    DrawArticleBackground(buffer);
    DrawClock(buffer, _W, _H, kClockX, kClockY);
    DrawPageCounter(buffer, eku->current_page + 1, eku->page_count);
    DrawArticleList(buffer, article, key);
    RenderPage(buffer, _W, _H, eku);
}
