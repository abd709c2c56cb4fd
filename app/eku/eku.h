// EKU, the page engine: loads an article, splits it into pages and draws any one of them.
//
// Mistakes in an article are reported through EkuException. After rendering, GetLinks has the
// page's links.
#pragma once

#include "app/eku/write.h"
#include "qzlib/base/block.h"

// Pages beyond these are not shown.
constexpr int kMaxPages = 50;

struct page_t {
    int start = 0; // offset in the text

    // How the page before it ended, known once that one has been rendered.
    bool saved = false;
    style_t style;
    bool link_left_open = false;
};

struct eku_t {
    Text<64> file;
    Block<char> text; // `length` bytes, and zeros for the reach of a last tag
    int length = 0;
    int page_count = 0;
    int current_page = 0; // the one to render
    std::array<page_t, kMaxPages> pages;
    rect_t area{}; // the text area in the frame; after loading, the text state's whole frame
};

// False when the file cannot be read. The record then holds no text.
bool LoadEku(const char* file, eku_t* eku);

// Harmless on a record without text.
void FreeEku(eku_t* eku);

// Finds where the pages start and gives their count: 0 when a tag is not closed.
int ScanPages(eku_t* eku);

// Draws the current page, after bringing its number into range. The font that was selected last
// is the one in which an article begins.
void RenderPage(pixel_t* buffer, int width, int height, eku_t* eku);
