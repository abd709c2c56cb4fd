/*
 * Tests points against a page's link boxes, to open a clicked link and light the one under the
 * pointer. The lit picture is rebuilt in page0 from the unlit one in page2, and lastlink carries
 * the state from one call to the next.
 */
#include "app/pointer.h"

#include "app/area.h"
#include "app/screens.h"
#include "app/shell.h"
#include "app/startup.h"

namespace {

// Unlike a click, the pointer counts on a box's right and bottom edges.
int LinkUnderPointer(std::span<const link_t> links, int x, int y) {
    const auto found = std::ranges::find_if(links, [=](const link_t& box) {
        return box.used && box.x0 < x && x <= box.x1 && box.y0 < y && y <= box.y1;
    });
    return found == links.end() ? kNoLink : static_cast<int>(found - links.begin());
}

} // namespace

void FollowPointer(const link_t* links, int count) {
    if (click_x != kNoClick) OpenLinkTarget(links, count, click_x, click_y);
    // Dropped even if it hit no link, so that the next pass does not act on it again.
    ForgetClick();
    HighlightLink(links, count, cursor_x, cursor_y);
}

void OpenLinkTarget(const link_t* links, int count, int x, int y) {
    for (const link_t& box : std::span(links, count))
        if (box.used && box.x0 < x && x < box.x1 && box.y0 < y && y < box.y1)
            OpenExternal(box.target.c_str());
}

void HighlightLink(const link_t* links, int count, int x, int y) {
    const std::span boxes(links, count);
    const int link = LinkUnderPointer(boxes, x, y);
    const auto shares_target = [&](const link_t& box) {
        return link != kNoLink && EqualsNoCase(box.target, boxes[link].target);
    };
    // Going from one box to another with the same target changes nothing on screen. lastlink is
    // used as an index here, so it must be kNoLink or belong to the current list.
    if (link == lastlink || (lastlink != kNoLink && shares_target(boxes[lastlink]))) return;

    // Starting from the unlit page puts out the old highlight, also when no new one follows.
    std::ranges::copy(page2, page0.begin());
    for (const link_t& box : boxes)
        if (box.used && shares_target(box))
            BrightArea(page0.data(), _W, _H, box.x0, box.y0, box.x1, box.y1, 40, 50, 70);
    PresentFrame(page0.data(), _W * _H);
    lastlink = link;
}
