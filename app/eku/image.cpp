/*
 * Loads a picture, copies its visible rows into the frame, then records the space it takes for the
 * text layout and for the open link. The pixels live only during the call.
 */
#include "app/eku/image.h"

#include "app/eku/boxes.h"
#include "app/eku/report.h"
#include "app/eku/write.h"
#include "qzlib/base/bmp.h"
#include "qzlib/base/clip.h"
#include "qzlib/base/jpeg.h"

namespace {

constexpr pixel_t kColourKey = 0xFF00FF;
constexpr int kMargin = 5;

// A file that is there but refused says why, so that whoever made the magazine can put it right.
void ReportMissingPicture(const char* file) {
    const char* refusal = PictureRefusal();
    EkuException((*refusal ? Format("Image: file '%s': %s!", file, refusal)
                           : Format("Image: file '%s' not found!", file))
                     .c_str());
}

} // namespace

void DrawImage(const char* file, int x, int y, bool transparent) {
    int w = 0;
    int h = 0;
    // Whatever does not end in "bmp", in any case, goes to the JPEG loader.
    pixel_t* pixels = (EqualsNoCase(Extension(file), "bmp") ? LoadBMP32 : LoadJPG)(file, &w, &h);
    if (!pixels) return ReportMissingPicture(file);

    // x and y count from the text area, while the rows are clipped against the whole frame, hence
    // the added offsets.
    const textstate_t& t = textstate;
    ForVisibleRows(t.buffer, t.width, t.height, t.area.x0 + x, t.area.y0 + y, pixels, w, h,
                   [=](pixel_t* to, const pixel_t* from, int n) {
                       for (int i = 0; i < n; ++i)
                           if (!transparent || from[i] != kColourKey) to[i] = from[i];
                   });
    StackheapFree(pixels);

    // The margin keeps text off the picture: x = 20 and w = 100 give a box from 15 to 125. The
    // link box below has no margin.
    AddBox(std::max(x - kMargin, 1), std::max(y - kMargin, 1),
           std::min(x + w + kMargin, t.area.width() - 1),
           std::min(y + h + kMargin, t.area.height() - 1));
    if (t.curlink != kNoLink) AddLinkBox(t.curlink, {x, y, x + w, y + h});
}
