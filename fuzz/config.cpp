// The configuration: loaded over the sample's, then the menu drawn with each topic chosen, and
// each topic's list of articles.
#include "app/config.h"

#include <vector>

#include "app/compose.h"
#include "app/menu.h"
#include "fuzz/magazine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<pixel_t> screen(_W * _H);
    UseSampleMagazine();
    Provide("vorn.cfg", data, size);
    if (!LoadConfig()) return 0;
    InitMenu(screen.data());
    for (int topic = 0; topic < n_configs; ++topic) {
        ComposeMenu(screen.data(), topic);
        DrawArticleList(screen.data(), 0, configs[topic].name);
    }
    return 0;
}
