// The text state and the calls that draw with it, for the articles and the reader's own labels.
//
// Positions are pixels from the text area's top left corner; a y is a baseline.
#pragma once

#include "app/eku/links.h"
#include "qzlib/base/text.h"
#include "qzlib/base/truetype.h"

// Positions and lengths are held within this, so that sums of them never overflow.
constexpr int kFarthest = 1 << 20;
constexpr int KeepNear(int64_t length) {
    return static_cast<int>(std::clamp<int64_t>(length, -kFarthest, kFarthest));
}

enum class Align { kLeft, kRight, kCenter, kJustify };

// All that decides how and where a word is drawn.
struct style_t {
    Align alignment = Align::kLeft;
    Text<128> face;
    Text<128> font_file;
    int x = 0, y = 0;
    int size = 10; // points
    int r = 255, g = 255, b = 255;
    bool bold = false, italic = false, underline = false;
    int curlink = kNoLink; // the link that written text becomes part of
};

struct textstate_t : style_t {
    pixel_t* buffer = nullptr;
    int width = 0, height = 0;
    rect_t area{}; // in the buffer
    TrueTypeFont font;
};

inline textstate_t textstate;

// Starts a job on a whole frame: cursor at 0, 0, size 10, white. The font and its styles stay.
void InitFont(pixel_t* buffer, int width, int height);
void SetFontBuffer(pixel_t* buffer, int width, int height);

// Selects the file <face>[B|I|Z].TTF. When that fails it reports, and the last font stays.
void SetFont(std::string_view face, bool bold, bool italic);

// A font from the cache of ten, loaded first if need be.
bool GetFont(TrueTypeFont* out, const char* file);

// Empties that cache and the text state, for when the TrueType engine takes its fonts with it.
void ForgetFonts();

// Held within the sizes that the TrueType layer draws, so lines always move down.
void SetFontSize(int size);
void SetFontColor(int r, int g, int b);
void Gotoxy(int x, int y);
void NewLine();

int TextWidth(std::string_view text);

// Draws at the cursor and moves it on. Wraps at blanks; CR and LF each start a new line.
void Write(std::string_view text);

void SaveStyle(style_t* s);
void RestoreStyle(const style_t* s);
