/*
 * Loads the background pictures, and draws them and the page counter into a caller's screen.
 * LoadBackgrounds fills the shared bitmaps that both background calls copy from, so it has to come
 * before them.
 */
#include "app/screens.h"

#include "app/area.h"
#include "app/eku/write.h"
#include "qzlib/base/bmp.h"
#include "qzlib/base/jpeg.h"
#include "qzlib/base/raster.h"

namespace {
constexpr int kHelpBarY = 400;
} // namespace

bitmap_t LoadBitmap32(const char* file) {
    bitmap_t bmp;
    bmp.pixels = LoadBMP32(file, &bmp.width, &bmp.height);
    // A refused BMP keeps its reason; only what is no BMP at all may be a JPEG.
    if (!bmp.pixels && WasNoBmp()) bmp.pixels = LoadJPG(file, &bmp.width, &bmp.height);
    // A failed load gives an empty record, whatever the loaders left in the width and height.
    return bmp.pixels ? bmp : bitmap_t();
}

void DrawBMP(pixel_t* buffer, int width, int height, int x, int y, bitmap_t bmp) {
    DrawSprite(buffer, width, height, x, y, bmp.pixels, bmp.width, bmp.height);
}

bool LoadBackgrounds() {
    // All four loads run before the check, so after a failure some pictures may still be held, for
    // FreeBackgrounds to release.
    full = LoadBitmap32("_full.jpg");
    help1 = LoadBitmap32("_help1.jpg");
    help2 = LoadBitmap32("_help2.jpg");
    topbar = LoadBitmap32("_topbar.jpg");
    return full.pixels && help1.pixels && help2.pixels && topbar.pixels;
}

void FreeBackgrounds() {
    // Each record is emptied as its pixels are freed, so no stale pointer stays behind.
    for (bitmap_t* bmp : {&full, &help1, &help2, &topbar})
        StackheapFree(std::exchange(*bmp, {}).pixels);
}

void DrawMenuBackground(pixel_t* buffer) {
    DrawBMP(buffer, _W, _H, 0, 0, full);
    DrawBMP(buffer, _W, _H, 0, kHelpBarY, help1);
}

void DrawArticleBackground(pixel_t* buffer) {
    // The full picture goes first, since it would cover the bars. The darkening comes last and
    // reaches over the help bar's top 20 rows, 400 to 419.
    DrawBMP(buffer, _W, _H, 0, 0, full);
    DrawBMP(buffer, _W, _H, 0, kHelpBarY, help2);
    DrawBMP(buffer, _W, _H, 0, 0, topbar);
    DarkArea(buffer, _W, _H, 0, 20, _W, 420, 30, 30, 30);
}

void BeginLabels(pixel_t* buffer) {
    InitFont(buffer, _W, _H);
    SetFont(kLabelFace, false, false);
    SetFontSize(10);
    SetFontColor(255, 255, 255);
}

void DrawPageCounter(pixel_t* buffer, int page, int pages) {
    BeginLabels(buffer);
    Gotoxy(580, 13);
    Write(Format<32>("%i/%i", page, pages));
}
