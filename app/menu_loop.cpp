/*
 * Composes and presents the whole menu on each pass, then waits and acts on at most one key.
 */
#include "app/compose.h"
#include "app/loops.h"
#include "app/menu.h"
#include "app/music.h"
#include "app/shell.h"
#include "app/startup.h"

void MenuLoop() {
    int selected = 0;
    while (!force_exit && !force_outro) {
        ComposeMenu(page0.data(), selected);
        PresentFrame(page0.data(), _W * _H);
        AwaitKey();
        switch (TakeKey()) {
        // The comparison counts as 0 or 1, so the selection stops at either end, and stays 0
        // without topics.
        case Key::kUp: selected -= selected > 0; break;
        case Key::kDown: selected += selected < n_topics - 1; break;
        case Key::kEnter: ArticleViewer(MenuIndex(selected)); break;
        case Key::kEscape: return;
        case Key::kF1: ToggleMusic(); break;
        default: break;
        }
    }
}
