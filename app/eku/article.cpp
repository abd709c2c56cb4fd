/*
 * Loads an article into one padded block and records where its pages start, so that a page can be
 * rendered without reading those before it.
 */
#include "app/eku/eku.h"
#include "app/eku/tags.h"
#include "qzlib/base/packfile.h"

bool LoadEku(const char* file, eku_t* eku) {
    FreeEku(eku);
    File source(file);
    const Bytes bytes = source.Contents();
    if (!bytes.data()) return false;
    eku->text = Block<char>(int64_t{std::ssize(bytes)} + int64_t{kTagReach});
    if (!eku->text) return false;
    std::ranges::copy(bytes, eku->text.begin());

    eku->file = file;
    eku->length = static_cast<int>(bytes.size());
    eku->area = {0, 0, textstate.width, textstate.height};
    eku->current_page = 0;
    // Drops the styles that an earlier article's pages handed on.
    eku->pages = {};
    eku->page_count = ScanPages(eku);
    return true;
}

void FreeEku(eku_t* eku) {
    eku->text = {};
    eku->length = eku->page_count = 0;
}

int ScanPages(eku_t* eku) {
    int count = 1;
    eku->pages[0].start = 0;
    for (int at = 0; at < eku->length;) {
        if (eku->text[at++] != '<') continue;
        const std::optional<std::string_view> tag = TagText(&eku->text[at]);
        if (!tag) return 0;
        // Steps over the tag and its bracket: for "<newpage>" at 10, at goes from 11 to 11 + 7 + 1
        // = 19, where the new page starts.
        at += static_cast<int>(tag->size()) + 1;
        if (EqualsNoCase(*tag, "newpage") && count < kMaxPages) eku->pages[count++].start = at;
    }
    return count;
}
