/*
 * Draws text at a cursor and keeps the state that goes with it: font, size, colour, frame and text
 * area. Fonts are loaded once into a fixed cache, and the state holds a copy of the selected one.
 * InitFont sets the frame and SetFont the font; both must come before Write. Positions count from
 * the text area, whose offset is added just before drawing.
 */
#include "app/eku/write.h"

#include "app/eku/report.h"

namespace {

struct cachedfont_t {
    TrueTypeFont font;
    Text<128> file;
};

std::array<cachedfont_t, 10> fonts;
// Entries from this index on are free, whatever they hold.
size_t n_fonts;

void DrawRun(std::string_view run) {
    textstate_t& t = textstate;
    const int pen =
        DrawTrueTypeString(t.buffer, run, t.area.x0 + t.x, t.area.y0 + t.y, t.size, t.underline,
                           t.width, t.height, t.r, t.g, t.b, &t.font, t.font_file.c_str());
    // The pen comes back in frame coordinates. With the area at 20, a pen of 90 puts the cursor at
    // 70.
    t.x = KeepNear(pen - t.area.x0);
}

} // namespace

void InitFont(pixel_t* buffer, int width, int height) {
    // The area becomes the whole frame, so a caller with a smaller one must set it afterwards, as
    // RenderPage does.
    textstate.area = {0, 0, width, height};
    Gotoxy(0, 0);
    SetFontSize(10);
    SetFontColor(255, 255, 255);
    SetFontBuffer(buffer, width, height);
}

void SetFontBuffer(pixel_t* buffer, int width, int height) {
    textstate.buffer = buffer;
    textstate.width = width;
    textstate.height = height;
}

void SetFont(std::string_view face, bool bold, bool italic) {
    // face may be a view of textstate.face itself, so a copy is made before the assignment.
    textstate.face = Text<128>(face);
    const char* name = textstate.face.c_str();
    // Face "abc" gives "abc.TTF", "abcB.TTF" when bold, "abcI.TTF" when italic and "abcZ.TTF" when
    // both.
    const char* letter = bold ? (italic ? "Z" : "B") : (italic ? "I" : "");
    textstate.font_file = Format<128>("%s%s.TTF", name, letter);

    const char* file = textstate.font_file.c_str();
    if (GetFont(&textstate.font, file)) return;
    EkuException(
        Format("can't load font '%s' (bold=%i, italic=%i, file='%s')!", name, bold, italic, file)
            .c_str());
}

bool GetFont(TrueTypeFont* out, const char* file) {
    size_t i = 0;
    while (i < n_fonts && !EqualsNoCase(fonts[i].file, file))
        ++i;
    // The search gets this far only when the cache is full and the file is not in it.
    if (i == fonts.size()) {
        EkuException("Too many fonts loaded!");
        return false;
    }
    if (i == n_fonts) {
        // The entry counts only once its font has loaded, so a failure leaves the slot free for
        // the next try.
        if (!LoadTrueTypeFont(file, &fonts[i].font)) return false;
        fonts[n_fonts++].file = file;
    }
    *out = fonts[i].font;
    return true;
}

void ForgetFonts() {
    n_fonts = 0;
    // The state goes as well, since it holds a copy of a font and its file name.
    textstate = {};
}

void SetFontSize(int size) { textstate.size = std::clamp(size, kMinFontSize, kMaxFontSize); }

void SetFontColor(int r, int g, int b) {
    textstate.r = r;
    textstate.g = g;
    textstate.b = b;
}

void Gotoxy(int x, int y) {
    textstate.x = KeepNear(x);
    textstate.y = KeepNear(y);
}

void NewLine() { Gotoxy(0, textstate.y + textstate.size + 5); }

int TextWidth(std::string_view text) {
    const textstate_t& t = textstate;
    return KeepNear(TrueTypeStringWidth(text, t.size, &t.font, t.font_file.c_str()));
}

void Write(std::string_view text) {
    const textstate_t& t = textstate;
    const int start_x = t.x;
    // Runs may be empty: one after a last blank still moves a cursor past the edge to a new line.
    for (;;) {
        // A run reaches to the next blank or line end, or to the end of the text when there is
        // none.
        const std::string_view run(text.data(), std::min(text.find_first_of(" \r\n"), text.size()));
        // A run that ends exactly at the area's edge still fits.
        if (t.x + TextWidth(run) > t.area.width()) NewLine();
        DrawRun(run);
        if (run.size() == text.size()) break;

        if (text[run.size()] == ' ')
            DrawRun(" ");
        else
            NewLine();
        text.remove_prefix(run.size() + 1);
    }
    // The box runs from the line's top to 5 below it, so boxes on successive lines of one size
    // meet: 90 to 105, then 105 to 120.
    if (t.curlink != kNoLink) AddLinkWord(t.curlink, {start_x, t.y - t.size, t.x, t.y + 5});
}

void SaveStyle(style_t* s) { *s = textstate; }

void RestoreStyle(const style_t* s) {
    // A style from before any font was selected has none to ask for.
    if (!s->font_file.empty() && !EqualsNoCase(s->font_file, textstate.font_file))
        SetFont(s->face, s->bold, s->italic);
    // The copy below would bring in the style's own spelling of the name, which may differ in
    // case, so the selected one is kept and put back.
    const Text<128> selected = textstate.font_file; // the name under which its glyphs are cached
    static_cast<style_t&>(textstate) = *s;
    textstate.font_file = selected;
}
