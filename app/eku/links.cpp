/*
 * Holds one fixed table of link boxes, which is refilled for each page. OpenLink reserves a record
 * without a box, the first word fills it, and further words and pictures add records with the same
 * target. Two flags track whether a link is open here or came from an earlier page.
 */
#include "app/eku/links.h"

#include "app/eku/report.h"
#include "app/eku/write.h"

namespace {

constexpr int kMaxLinks = 40;
// Marks a record whose link has no word yet.
constexpr rect_t kNoBoxYet{-1, -1, -1, -1};

std::array<link_t, kMaxLinks> links;
// GetLinks fills this copy, so the table keeps its text-area coordinates however often it is
// asked.
std::array<link_t, kMaxLinks> pagelinks;
bool link_open;
bool link_inherited; // opened on an earlier page

int Refuse(const char* message) {
    EkuException(message);
    return kNoLink;
}

} // namespace

const link_t* GetLinks(int* count) {
    *count = 0;
    for (const link_t& link : links)
        if (link.used)
            pagelinks[(*count)++] = {link.Moved(textstate.area.x0, textstate.area.y0), true,
                                     link.target};
    return pagelinks.data();
}

void ClearLinks(bool left_open) {
    for (link_t& link : links)
        link.used = false;
    // A link from an earlier page is not open here, so a new "<link>" is accepted.
    link_open = false;
    link_inherited = left_open;
}

bool LinkLeftOpen() { return link_open || link_inherited; }

int AddLink(int x0, int y0, int x1, int y1, std::string_view target) {
    // Finds the first free record; reaching the end means that all 40 are taken.
    link_t* link = std::ranges::find(links, false, &link_t::used);
    if (link == links.end()) return Refuse("too many links on page!");
    if (target.size() > decltype(link_t::target)::kCapacity) return Refuse("link-string too long!");
    *link = {{x0, y0, x1, y1}, true, target};
    return link - links.begin();
}

int OpenLink(std::string_view target) {
    if (link_open) return Refuse("Unfinished link!");
    // Set before AddLink can refuse, so that the "</link>" of a refused link still finds its
    // partner.
    link_open = true;
    link_inherited = false;
    return AddLink(kNoBoxYet.x0, kNoBoxYet.y0, kNoBoxYet.x1, kNoBoxYet.y1, target);
}

void CloseLink() {
    if (!LinkLeftOpen()) EkuException("</link> without <link>!");
    link_open = link_inherited = false;
}

void AddLinkWord(int link, rect_t box) {
    rect_t& first = links[link];
    if (first == kNoBoxYet)
        first = box;
    else
        AddLinkBox(link, box);
}

void AddLinkBox(int link, rect_t box) {
    AddLink(box.x0, box.y0, box.x1, box.y1, links[link].target);
}
