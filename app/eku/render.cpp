#include "app/eku/boxes.h"
#include "app/eku/eku.h"
#include "app/eku/layout.h"
#include "app/eku/tags.h"

namespace {

// Cuts the word at `at` and lays it out. It ends after a blank, or before a tag. A carriage return
// is a blank; the other control bytes are nothing.
bool LayOutWord(const eku_t& eku, int& at) {
    Text<1024> word;
    size_t length = 0;
    bool spaced = false;
    while (!spaced && at < eku.length && eku.text[at] != '<') {
        const uint8_t byte = eku.text[at++];
        spaced = byte == ' ' || byte == '\r';
        if ((spaced || byte > ' ') && length < word.kCapacity)
            word.chars[length++] = static_cast<char>(spaced ? ' ' : byte);
    }
    return FitWord(word, spaced ? WordKind::kSpaced : WordKind::kGlued);
}

// False when a word was too long for any line.
bool LayOutPage(const eku_t& eku, int at) {
    BeginSegment();
    while (at < eku.length && !page_done) {
        if (eku.text[at] == '<')
            at += 1 + ParseTag(&eku.text[at + 1]) + 1;
        else if (!LayOutWord(eku, at))
            return false;
    }
    FlushLine();
    return true;
}

// Whatever the last rendering left: plain text outside any link, no words, a page not done.
void ResetTextState() {
    ResetLayout();
    textstate.bold = textstate.italic = textstate.underline = false;
    textstate.curlink = kNoLink;
}

void BeginPage(const page_t& page) {
    textstate.alignment = Align::kLeft;
    if (page.saved) RestoreStyle(&page.style);
    textstate.curlink = kNoLink;
    ClearLinks(page.link_left_open);
    ClearBoxes();
    Gotoxy(0, 0);
}

// The first rendering of a page decides how the next one starts.
void HandOverStyle(page_t& next) {
    if (next.saved) return;
    SaveStyle(&next.style);
    next.link_left_open = LinkLeftOpen();
    next.saved = true;
}

// The reader's labels are drawn with this state too, and must not inherit from an article.
void EndPage() {
    ClearBoxes();
    textstate.curlink = kNoLink;
    textstate.underline = false;
}

} // namespace

void RenderPage(pixel_t* buffer, int width, int height, eku_t* eku) {
    ResetTextState();
    if (eku->page_count <= 0) return ClearLinks();
    const int last = eku->page_count - 1;
    const int number = eku->current_page = std::clamp(eku->current_page, 0, last);

    InitFont(buffer, width, height);
    textstate.area = eku->area;
    BeginPage(eku->pages[number]);
    if (LayOutPage(*eku, eku->pages[number].start) && number < last)
        HandOverStyle(eku->pages[number + 1]);
    EndPage();
}
