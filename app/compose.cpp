/*
 * Builds each screen by drawing its layers in a fixed order, background first, so that later
 * layers land on top.
 */
#include "app/compose.h"

#include "app/clock.h"
#include "app/menu.h"

void DrawScreenClock(pixel_t* buffer) { DrawClock(buffer, _W, _H, 611, 427); }

void ComposeMenu(pixel_t* buffer, int selected) {
    DrawMenuBackground(buffer);
    DrawMenu(buffer, selected);
    DrawScreenClock(buffer);
}

void ComposePage(pixel_t* buffer, eku_t* eku, int article, std::string_view key) {
    DrawArticleBackground(buffer);
    DrawScreenClock(buffer);
    // current_page counts from 0, the counter on screen from 1.
    DrawPageCounter(buffer, eku->current_page + 1, eku->page_count);
    DrawArticleList(buffer, article, key);
    RenderPage(buffer, _W, _H, eku);
}
