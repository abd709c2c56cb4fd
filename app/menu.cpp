/*
 * Builds the topic menu and the article lists by filtering the flat configuration records on their
 * key. Counting, drawing and lookup all go through ForEachRecord, so a number means the same
 * record in each of them. InitMenu has to run before DrawMenu, because it leaves the measured size
 * of the box in shared variables.
 */
#include "app/menu.h"

#include "app/area.h"
#include "app/eku/write.h"
#include "app/exception.h"
#include "app/screens.h"

namespace {

constexpr std::string_view kTopicKey = "topic";
constexpr int kRowHeight = 14;
constexpr int kBoxMargin = 20;

int menu_maxwidth;
int menu_height;

// visit(number, record index) for each record with this key. Gives their count.
template <class Visit>
int ForEachRecord(std::string_view key, Visit visit) {
    // Numbers run over the matches alone: if only records 0 and 2 have the key, the visits are (0,
    // 0) and (1, 2).
    int count = 0;
    for (int i = 0; i < n_configs; ++i)
        if (EqualsNoCase(configs[i].key, key)) visit(count++, i);
    return count;
}

int FindRecord(int n, std::string_view key, const char* complaint) {
    // Stays -1 when n is negative or past the last match. Should VornException come back, the
    // caller still gets an index that is not negative.
    int found = -1;
    ForEachRecord(key, [&](int number, int record) { found = number == n ? record : found; });
    if (found < 0) VornException(complaint);
    return std::max(found, 0);
}

// Smoked glass in a two-pixel bevel, lit from the upper left.
void DrawBox(pixel_t* buffer, int left, int top, int right, int bottom) {
    // The glass fills the box itself, while the four strips lie outside it and add two pixels on
    // each side.
    MixArea(buffer, _W, _H, left, top, right, bottom, 20, 40, 60);
    BrightArea(buffer, _W, _H, left - 2, top - 2, right, top, 20, 30, 30);
    BrightArea(buffer, _W, _H, left - 2, top, left, bottom, 30, 40, 50);
    DarkArea(buffer, _W, _H, right, top - 2, right + 2, bottom, 20, 20, 30);
    DarkArea(buffer, _W, _H, left - 2, bottom, right + 2, bottom + 2, 30, 30, 40);
}

// The title from `left` on and the subtitle up to `right`.
void WriteTitles(const config_t& article, bool bold, int left, int right, int y) {
    field_t title;
    field_t subtitle;
    SplitTitle(article.text, &title, &subtitle);
    SetFont(kLabelFace, bold, false);
    Gotoxy(left, y);
    Write(title);
    // Measured only now, because the width depends on the font selected above.
    Gotoxy(right - TextWidth(subtitle), y);
    Write(subtitle);
}

} // namespace

void InitMenu(pixel_t* buffer) {
    // Sets the font that DrawMenu writes with, so that the widths measured here fit its titles.
    BeginLabels(buffer);
    menu_maxwidth = 0;
    n_topics = ForEachRecord(kTopicKey, [](int, int record) {
        menu_maxwidth = std::max(menu_maxwidth, TextWidth(configs[record].text));
    });
    menu_height = n_topics * kRowHeight;
}

void DrawMenu(pixel_t* buffer, int selected) {
    // With a widest title of 100 pixels the box runs from 250 to 390. Five topics are 70 high, so
    // the rows start at 205 and the box spans 185 to 295.
    const int left = _W / 2 - menu_maxwidth / 2 - kBoxMargin;
    const int right = _W / 2 + menu_maxwidth / 2 + kBoxMargin;
    const int first_row = _H / 2 - menu_height / 2;
    DrawBox(buffer, left, first_row - kBoxMargin, right, _H / 2 + menu_height / 2 + kBoxMargin);

    BeginLabels(buffer);
    ForEachRecord(kTopicKey, [=](int topic, int record) {
        const field_t& title = configs[record].text;
        const int y = first_row + kRowHeight * topic;
        Gotoxy(_W / 2 - TextWidth(title) / 2, y + 10);
        Write(title);
        if (topic == selected)
            BrightArea(buffer, _W, _H, left, y, right, y + kRowHeight, 60, 70, 80);
    });
}

void DrawArticleList(pixel_t* buffer, int current, std::string_view key) {
    BeginLabels(buffer);
    ForEachRecord(key, [=](int article, int record) {
        const int row = article - current;
        // With article 3 current, articles 2, 3 and 4 get the baselines 440, 455 and 470, and only
        // 3 is bold.
        if (row >= -1 && row <= 1) WriteTitles(configs[record], row == 0, 180, 470, 455 + 15 * row);
        // Besides filling the title bar, this puts the regular font back when the current article
        // is the last.
        if (row == 0) WriteTitles(configs[record], false, 60, 370, 13);
    });
}

void SplitTitle(std::string_view source, field_t* title, field_t* subtitle) {
    // Without a tilde this is the end of the source, which the subtitle must check before it steps
    // past it.
    const auto* tilde = std::ranges::find(source, '~');
    *title = std::string_view(source.begin(), tilde);
    *subtitle =
        tilde == source.end() ? std::string_view() : std::string_view(tilde + 1, source.end());
}

int CountArticles(std::string_view key) {
    return ForEachRecord(key, [](int, int) {});
}

int MenuIndex(int n) { return FindRecord(n, kTopicKey, "menu-index not found!"); }

int ArticleIndex(int n, std::string_view key) {
    return FindRecord(n, key, "Topic index not found!");
}
