// The link boxes of the page being rendered, in text-area coordinates: one a word or picture.
#pragma once

#include "app/eku/rect.h"
#include "qzlib/base/text.h"

constexpr int kNoLink = -1;

struct link_t : rect_t {
    bool used;
    Text<256> target;
};

// The last page's boxes in screen coordinates, valid until the next call. Ask right after
// RenderPage, while its text area is still in force.
const link_t* GetLinks(int* count);

// Empties the table for a new page. A link ends with its page; but when an earlier page has
// `left_open` one, a late "</link>" is no mistake.
void ClearLinks(bool left_open = false);
bool LinkLeftOpen();

// The new record's index; or a report, and kNoLink.
int AddLink(int x0, int y0, int x1, int y1, std::string_view target);
int OpenLink(std::string_view target);
void CloseLink();

// Makes a word or a picture part of a link. The first word takes the record that OpenLink made.
void AddLinkWord(int link, rect_t box);
void AddLinkBox(int link, rect_t box);
