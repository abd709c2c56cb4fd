#include "app/eku/layout.h"

#include <span>

#include "app/eku/boxes.h"
#include "app/eku/report.h"
#include "app/eku/write.h"

namespace {

struct word_t {
    style_t style;
    Text<128> text;
    int width;
    WordKind kind;
};
using Words = std::span<const word_t>;

std::array<word_t, 128> words;
size_t n_words;

int line_start;
int line_right;  // words must end before this
int justify_end; // a justified segment is stretched to this

void StartSegment(int limit) {
    line_start = textstate.x;
    line_right = justify_end = limit;
}

void DropTrailingBlanks() {
    for (; n_words > 0; --n_words) {
        word_t& last = words[n_words - 1];
        std::string_view text = last.text;
        if (!text.ends_with(' ')) return;
        while (text.ends_with(' '))
            text.remove_suffix(1);
        last.width = TextWidth(text);
        last.text = Text<128>(text);
        if (last.width != 0) return;
    }
}

constexpr int64_t FloorDivide(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

void DrawWord(const word_t& word, int x) {
    RestoreStyle(&word.style);
    Gotoxy(x, textstate.y);
    Write(word.text);
}

void DrawPacked(Words line, int x) {
    for (const word_t& word : line) {
        DrawWord(word, x);
        x = textstate.x;
    }
}

// Each word earns a share of the slack in proportion to its width, and the shares are paid out at
// the blanks: a word that follows a blank starts at line_start + W x ratio, where W is the width
// of the words before it and ratio = (justify_end - line_start - last) / (sum - last), and a piece
// glued to the word before it starts where that one ends. Exact, and so the same whatever the
// floating-point mode. The last word ends exactly at justify_end.
void DrawJustified(Words line, int sum) {
    const word_t& last = line.back();
    if (sum == last.width) return DrawPacked(line, line_start);

    const int64_t room = justify_end - line_start - last.width, filled = sum - last.width;
    int64_t before = 0;    // the width of the words before this one
    int64_t stretched = 0; // of those up to the last blank
    for (const word_t& word : line.first(line.size() - 1)) {
        const int64_t share = FloorDivide(stretched * room, filled);
        DrawWord(word, KeepNear(line_start + share + before - stretched));
        before += word.width;
        if (word.kind != WordKind::kGlued) stretched = before;
    }
    DrawWord(last, justify_end - last.width);
}

void DrawAligned(Words line) {
    int sum = 0;
    for (const word_t& word : line)
        sum += word.width;
    switch (textstate.alignment) {
    case Align::kLeft: return DrawPacked(line, line_start);
    case Align::kRight: return DrawPacked(line, line_right - sum);
    case Align::kCenter: return DrawPacked(line, line_start + (line_right - line_start - sum) / 2);
    case Align::kJustify: return DrawJustified(line, sum);
    }
}

// Past the box that a word of this width ran into, or else on the next line.
void MoveOn(int width) {
    FlushLine();
    if (line_right < textstate.area.width()) {
        textstate.x = NextFreeX(textstate.x + width);
        StartSegment(LineRightLimit(textstate.x + width));
    } else {
        NewLine();
        BeginSegment();
    }
}

} // namespace

void ResetLayout() {
    n_words = 0;
    page_done = false;
}

bool FitWord(std::string_view text, WordKind kind) {
    const textstate_t& t = textstate;
    const int width = TextWidth(text);
    while (t.x + width >= line_right) {
        if (n_words == 0 && t.x == 0 && line_right == t.area.width()) {
            EkuException("Word too long!");
            return false;
        }
        MoveOn(width);
    }
    AddWord(text, kind);
    if (t.y > t.area.height()) page_done = true;
    return true;
}

void AddWord(std::string_view text, WordKind kind) {
    if (n_words == words.size()) return EkuException("too many words in line!");
    if (text.empty()) return;
    if (text.size() > decltype(word_t::text)::kCapacity) return EkuException("word too long!");

    word_t& word = words[n_words++];
    word = {textstate, text, TextWidth(text), kind};
    Gotoxy(textstate.x + word.width, textstate.y);
}

void FlushLine() {
    DropTrailingBlanks();
    if (n_words == 0) return;
    const style_t before = textstate;
    DrawAligned(std::span(words).first(n_words));
    n_words = 0;
    RestoreStyle(&before);
}

void EndSegment() {
    justify_end = textstate.x;
    FlushLine();
}

void BeginSegment() { StartSegment(LineRightLimit(textstate.x)); }

void EndSegmentAtBox() {
    line_right = justify_end = LineRightLimit(textstate.x);
    FlushLine();
}

void TabTo(int step) {
    if (step == 0) return;
    line_right = textstate.x;
    EndSegment();
    textstate.x = KeepNear((int64_t{textstate.x / step} + 1) * step);
    BeginSegment();
}
