#include "app/startup.h"

#include "app/eku/write.h"
#include "app/flight.h"
#include "app/music.h"
#include "app/screens.h"
#include "qzlib/3d/3dengine.h"

void FreeAll() {
    for (Block<pixel_t>* page : {&page0, &page1, &page2})
        *page = {};
    FreeBackgrounds();
    if (sfx_enabled)
        for (sfx_t* sfx : {&sfx_article, &sfx_page, &sfx_back})
            FreeSfx(sfx);
    FreeScene(&flight_scene);
    ShutdownEngine();
    ForgetFonts();
    ShutdownTrueType();
}
