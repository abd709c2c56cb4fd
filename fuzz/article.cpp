// Articles: loaded, and every page composed into a screen as the viewer shows it.
#include <vector>

#include "app/compose.h"
#include "app/config.h"
#include "app/menu.h"
#include "fuzz/magazine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<pixel_t> screen(_W * _H);
    UseSampleMagazine();
    Provide("fuzz.eku", data, size);
    eku_t eku;
    if (LoadEku("fuzz.eku", &eku)) {
        eku.area = kTextArea;
        for (int page = 0; page < std::max(eku.page_count, 1); ++page) {
            eku.current_page = page;
            ComposePage(screen.data(), &eku, 1, configs[MenuIndex(0)].name);
        }
    }
    FreeEku(&eku);
    return 0;
}
