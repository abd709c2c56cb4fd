/*
 * Turns the text of a tag into an action on the shared text state or the line layout. ParseTag
 * finds the closing bracket, splits the inside into words and hands them to DoTag, which looks the
 * name up in a table without regard to case. The offset it returns lets the caller step past the
 * tag, even when "<char >>" claims a second bracket.
 */
#include "app/eku/tags.h"

#include <cstdlib>

#include "app/eku/image.h"
#include "app/eku/layout.h"
#include "app/eku/report.h"
#include "app/eku/write.h"

namespace {

// A tag split into words. Arguments that were not given are empty, and words after the fourth are
// ignored.
struct tag_t {
    Text<kTagReach> name;
    std::array<Text<kTagReach>, 4> arguments;

    const char* Word() const { return arguments[0].c_str(); }

    // Decimal, 0x hexadecimal or 0 octal; 0 when it is no number.
    int Integer(int i = 0) const { return KeepNear(std::strtol(arguments[i].c_str(), nullptr, 0)); }
};

// Takes the next word off the front of rest. From "size 12" it gives "size", then "12", then empty
// words for as long as it is asked.
Text<kTagReach> TakeWord(std::string_view& rest) {
    const auto* start = std::ranges::find_if_not(rest, IsSpace);
    const auto* end = std::find_if(start, rest.end(), IsSpace);
    rest = {end, rest.end()};
    return std::string_view(start, end);
}

void SelectFace(std::string_view face) { SetFont(face, textstate.bold, textstate.italic); }

void SetStyle(bool style_t::*flag, bool on) {
    // The flag is set first, because SelectFace reads both flags to choose the font file.
    textstate.*flag = on;
    SelectFace(textstate.face);
}

void SetColour(const tag_t& tag) {
    // A second argument means three numbers, as in "color 255 128 0". A lone one, as in "color
    // ff8000", is read as hexadecimal.
    if (!tag.arguments[1].empty())
        return SetFontColor(tag.Integer(0), tag.Integer(1), tag.Integer(2));
    const auto colour = static_cast<pixel_t>(std::strtoull(tag.Word(), nullptr, 16));
    SetFontColor(Red(colour), Green(colour), Blue(colour));
}

void BreakLine(const tag_t& /*tag*/) {
    // The pending words are drawn while the cursor is still on their line. The new segment begins
    // last, since its limit depends on the new line's position.
    EndSegment();
    NewLine();
    BeginSegment();
}

void EndLink(const tag_t& /*tag*/) {
    CloseLink();
    // Words that follow must not join the closed link.
    textstate.curlink = kNoLink;
}

template <Align kAlignment>
void SetAlignment(const tag_t& /*tag*/) {
    // Alignment is looked up when a segment is drawn, not when its words are gathered, so the
    // words before the tag are drawn under the old one.
    EndSegment();
    textstate.alignment = kAlignment;
    BeginSegment();
}

template <bool kTransparent>
void ImageAtCursor(const tag_t& tag) {
    // With the cursor at 40, 100 and size 10, the picture's corner is at 46, 90. Its box must
    // exist before the next call, which ends the segment at that box.
    DrawImage(tag.Word(), textstate.x + 6, textstate.y - textstate.size, kTransparent);
    EndSegmentAtBox();
}

template <bool kTransparent>
void ImageAt(const tag_t& tag) {
    // The segment in progress keeps its old right limit; the new box counts from the next segment
    // on.
    DrawImage(tag.Word(), tag.Integer(1), tag.Integer(2), kTransparent);
}

struct keyword_t {
    std::string_view name;
    void (*act)(const tag_t& tag);
};

using Tag = const tag_t&;
// "char" is not in this table, because it needs the raw text: its argument may be the closing
// bracket itself.
constexpr keyword_t kKeywords[] = {
    {"font", [](Tag tag) { SelectFace(tag.Word()); }},
    {"color", SetColour},
    {"bold", [](Tag tag) { SetStyle(&style_t::bold, EqualsNoCase(tag.Word(), "on")); }},
    {"italic", [](Tag tag) { SetStyle(&style_t::italic, EqualsNoCase(tag.Word(), "on")); }},
    {"b", [](Tag) { SetStyle(&style_t::bold, true); }},
    {"/b", [](Tag) { SetStyle(&style_t::bold, false); }},
    {"i", [](Tag) { SetStyle(&style_t::italic, true); }},
    {"/i", [](Tag) { SetStyle(&style_t::italic, false); }},
    {"ul", [](Tag) { textstate.underline = true; }},
    {"/ul", [](Tag) { textstate.underline = false; }},
    {"size", [](Tag tag) { SetFontSize(tag.Integer()); }},
    {"br", BreakLine},
    {"newpage", [](Tag) { page_done = true; }},
    {"image", ImageAtCursor<false>},
    {"imagetrans", ImageAtCursor<true>},
    {"imagexy", ImageAt<false>},
    {"imagexytrans", ImageAt<true>},
    {"tab", [](Tag tag) { TabTo(tag.Integer()); }},
    {"ctab", [](Tag tag) { TabTo(KeepNear(int64_t{tag.Integer()} * TextWidth("X"))); }},
    {"left", SetAlignment<Align::kLeft>},
    {"right", SetAlignment<Align::kRight>},
    {"center", SetAlignment<Align::kCenter>},
    {"aj", SetAlignment<Align::kJustify>},
    {"rem", [](Tag) {}},
    {"link", [](Tag tag) { textstate.curlink = OpenLink(tag.Word()); }},
    {"/link", EndLink},
};

// "<char c>" writes c. Where c is ">", the tag has a second ">" to be skipped.
int WriteCharacter(const char* text) {
    // In "char c" the blank is byte 4 and the character byte 5. A bare "<char>" writes nothing.
    if (text[4] == '>') return 0;
    const char character[] = {text[5], '\0'};
    AddWord(character, WordKind::kGlued);
    return text[5] == '>';
}

// Gives the number of bytes that the tag claims beyond its first ">".
int DoTag(const tag_t* tag, const char* text) {
    if (EqualsNoCase(tag->name, "char")) return WriteCharacter(text);
    const keyword_t* keyword = std::ranges::find_if(
        kKeywords, [=](const keyword_t& known) { return EqualsNoCase(known.name, tag->name); });
    if (keyword == std::end(kKeywords))
        EkuException(Format("unknown tag '%s'!", tag->name.c_str()).c_str());
    else
        keyword->act(*tag);
    return 0;
}

} // namespace

std::optional<std::string_view> TagText(const char* text) {
    // The search stops after kTagReach bytes, so an unclosed tag cannot run on through the
    // article. The ">" may be at offset 127 at the latest.
    const char* end = std::find(text, text + kTagReach, '>');
    if (end != text + kTagReach) return std::string_view(text, end);
    EkuException("tag not closed!");
    return std::nullopt;
}

int ParseTag(const char* text) {
    const std::optional<std::string_view> inside = TagText(text);
    if (!inside) return 0;
    std::string_view rest = *inside;
    // Braces evaluate from left to right, so the first word becomes the name and the next four the
    // arguments in order.
    const tag_t tag{TakeWord(rest),
                    {TakeWord(rest), TakeWord(rest), TakeWord(rest), TakeWord(rest)}};
    // For "<char >>" the inside is 5 bytes long and WriteCharacter adds 1, which gives 6, the
    // offset of the second ">".
    return static_cast<int>(inside->size()) + DoTag(&tag, text);
}
