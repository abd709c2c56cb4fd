/*
 * Writes small articles of tagged text to a file, loads them, renders a page into a picture and
 * checks the picture, the link boxes or the reported mistakes. Many layouts are read back through
 * a link around the text, since each drawn word then leaves a box to compare with a computed
 * rectangle. Font, text style, links and reports live outside the fixture, so the order of calls
 * counts: a later render replaces the links, and reports have to be taken before the next case
 * adds its own.
 */
#include "app/eku/eku.h"

#include <cfenv>
#include <sstream>

#include "app/eku/boxes.h"
#include "app/eku/layout.h"
#include "qzlib/base/scoped.h"
#include "tests/support/fonts.h"
#include "tests/support/short_memory/short_memory.h"

using testing::ElementsAre;

namespace {

// The area is 400 wide and 200 high inside the 440 x 300 frame that Page makes. Its corner (20,
// 50) is what Links takes off again, and kWidth has to stay x1 - x0.
constexpr rect_t kArea{20, 50, 420, 250};
constexpr int kWidth = 400;
constexpr int kLine = 15; // at size 10

std::string Repeat(const std::string& text, int count) {
    std::string all;
    while (count-- > 0)
        all += text;
    return all;
}

// The one article is reloaded in place: after another Load or Render the pages of the earlier text
// are gone, so a test first keeps the pictures it still wants to compare.
class Eku : public WithFonts {
protected:
    // A failed ASSERT in here leaves this helper but not the test that called it, which then goes
    // on with an article that did not load.
    void Load(const std::string& text) {
        WriteBlob("a.eku", Blob(text));
        ASSERT_TRUE(LoadEku("a.eku", &eku));
        eku.area = kArea;
    }

    // Selects plain verdana before each render, whatever the last page ended in. RenderPage may
    // correct current_page: asked for page 7 of three, it leaves 2 there.
    Picture Page(int number) {
        Picture frame(440, 300);
        eku.current_page = number;
        SetFont("verdana", false, false);
        RenderPage(frame.data(), frame.width, frame.height, &eku);
        return frame;
    }

    Picture Render(const std::string& text) {
        Load(text);
        return Page(0);
    }

    // The last page's link boxes, back in text-area coordinates.
    static std::vector<rect_t> Links() {
        int count = 0;
        const link_t* links = GetLinks(&count);
        std::vector<rect_t> boxes;
        boxes.reserve(count);
        for (int i = 0; i < count; ++i)
            boxes.push_back(links[i].Moved(-kArea.x0, -kArea.y0));
        return boxes;
    }

    // A link around a text tells where each of its words was drawn.
    std::vector<rect_t> Words(const std::string& before, const std::string& text) {
        Render(before + "<link x>" + text + "</link>");
        return Links();
    }

    static int Width(std::string_view text, bool bold = false) {
        SetFont("verdana", bold, false);
        SetFontSize(10);
        return TextWidth(text);
    }

    static rect_t Word(int x, int line, std::string_view text) {
        return {x, line * kLine - 10, x + Width(text), line * kLine + 5};
    }

    // Strips the common prefix and the two characters that close such a message. Messages without
    // the prefix, such as those of the font library, are returned whole.
    static std::vector<std::string> Complaints() {
        std::vector<std::string> messages = TakeReports();
        const std::string prefix = "*** EKU Exception: '";
        for (std::string& m : messages)
            if (m.starts_with(prefix)) m = m.substr(prefix.size(), m.size() - prefix.size() - 2);
        return messages;
    }

    eku_t eku;
};

TEST_F(Eku, PagesSplitAtBareNewpageTagsUpToFifty) {
    // The tag with an argument starts no page: page 1 begins at offset 10, after "a" and the nine
    // characters of the tag, and page 2 at the end of the text. Drawing still stops there, since
    // the second page looks like "b" alone, without the "c".
    Load("a<NEWPAGE>b<newpage x>c<newpage>");
    EXPECT_EQ(eku.page_count, 3);
    EXPECT_EQ(eku.pages[1].start, 10);
    EXPECT_EQ(eku.pages[2].start, eku.length);
    const Picture second = Page(1);
    EXPECT_EQ(FindInk(Page(7)), Ink{}) << "the last page, which holds nothing";
    EXPECT_EQ(eku.current_page, 2);
    EXPECT_TRUE(second == Render("b"));

    // A page beyond either end is the nearest one.
    Load("a<newpage>b");
    // The declarators are evaluated from left to right, so Page(-3) runs last and current_page has
    // to be 0 afterwards.
    const Picture last = Page(7), first = Page(-3);
    EXPECT_EQ(eku.current_page, 0);
    EXPECT_TRUE(last == Render("b"));
    EXPECT_TRUE(first == Render("a"));

    Load(Repeat("a<newpage>", 80));
    EXPECT_EQ(eku.page_count, 50);
    // After a failed load the old 50 pages must not be drawn any more.
    EXPECT_FALSE(LoadEku("none.eku", &eku));
    EXPECT_EQ(FindInk(Page(0)), Ink{});
}

// What a page can leave behind: its styles, its link and its end.
TEST_F(Eku, AnArticleWithoutPagesDrawsNothingAndLeavesNothing) {
    // Leaves bold, italic, a link and a finished page behind, which the empty article below has to
    // clear although it has no page to draw.
    Render("<b><i><link a>a</link><newpage>");
    Load("<" + Repeat("x", 200));
    EXPECT_EQ(eku.page_count, 0);
    EXPECT_THAT(Complaints(), ElementsAre("tag not closed!"));

    EXPECT_EQ(FindInk(Page(0)), Ink{});
    EXPECT_FALSE(textstate.bold || textstate.italic);
    EXPECT_EQ(textstate.curlink, kNoLink);
    EXPECT_FALSE(page_done);
    // Starts at -1 so that a GetLinks that does not write the count is noticed.
    int count = -1;
    GetLinks(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(Eku, DifferentMarkupForTheSamePicture) {
    // Numbers follow C notation: 010 is octal 8 and 0x10 is 16. A single colour value is
    // hexadecimal, so 255 means 0x000255, which is 0, 2, 85. For styles "on" in either case
    // switches on, while "yes" or no argument switches off. CR LF counts as one blank, LF and a
    // tab as nothing.
    const std::pair<const char*, const char*> pairs[] = {
        {"<size 010>a<size 0x10>b", "<size 8>a<size 16>b"},
        {"<color FF8000>a<color 255>b", "<color 255 128 0>a<color 0 2 85>b"},
        {"<B>a<i>b</b>c</i>d", "<bold ON>a<italic on>b<bold yes>c<italic>d"},
        {"<font verdanaZ>a", "<b><i>a"},
        {"a\r\nb\n\tc<rem no more>", "a bc"},
        {"<CHAR a><char>b", "ab"},
        {"a<tab 0>b<ctab 0>c", "abc"},
        {"<size -5>a<br>b", "<size 1>a<br>b"},
    };
    for (const auto& [a, b] : pairs) {
        const Picture picture = Render(a);
        EXPECT_TRUE(picture == Render(b)) << a;
        // Two blank pages would be equal as well, so the picture must also show something.
        EXPECT_NE(FindInk(picture), Ink{}) << a;
    }
    EXPECT_FALSE(Render("<b>a") == Render("a"));
    EXPECT_FALSE(Render("<i>a") == Render("a"));
    // The letter m does not reach below its baseline, so the lowest ink is the underline's.
    EXPECT_EQ(FindInk(Render("<ul>m</ul>m")).y1, kArea.y0 + 3);
    // The character after "<char " is taken as it is, even when it is a bracket, and does not open
    // or close a tag.
    EXPECT_THAT(Words("", "<char <><char >>a"),
                ElementsAre(Word(0, 0, "<"), Word(Width("<"), 0, ">"), Word(Width("<>"), 0, "a")));
}

TEST_F(Eku, AlignmentAndTabs) {
    const int ab = Width("a b");
    // Blanks at the end of a line do not count for the alignment: the line is as wide as "a b",
    // and the box of "b" has no blank.
    EXPECT_THAT(Words("<right>", "a b  "),
                ElementsAre(Word(kWidth - ab, 0, "a "), Word(kWidth - Width("b"), 0, "b")));
    const int start = Width("one");
    // Text is centred in the room that is left after "one", not in the whole line.
    EXPECT_THAT(Words("one<center>", "a"),
                ElementsAre(Word(start + (kWidth - start - Width("a")) / 2, 0, "a")));
    // A tab goes to the next multiple of its number: from 99 to 100, and the second of two from
    // 100 to 200. A ctab counts in widths of "X".
    EXPECT_THAT(Words("<tab 99>", "<tab 100>a<br><tab 100><tab 100>b<ctab 30>c"),
                ElementsAre(Word(100, 0, "a"), Word(200, 1, "b"), Word(30 * Width("X"), 1, "c")));

    // A word as wide as the room that is left does not fit.
    const auto at = [](int x) { return "<tab " + std::to_string(x) + ">"; };
    EXPECT_EQ(Words(at(kWidth - start - 1), "one").at(0).x1, kWidth - 1);
    EXPECT_THAT(Words(at(kWidth - start), "one"), ElementsAre(Word(0, 1, "one")));
}

TEST_F(Eku, JustifiedLinesStretchAtBlanksOnly) {
    const std::string wide(26, 'm');
    // The first line holds "aa", "bbb ", "cccc " and the ten d's. The name slack stands for the
    // room left of the last word, and others for the natural width of all that has to fill it.
    const int first = Width("aa");
    const int others = first + Width("bbb ", true) + Width("cccc ");
    const int slack = kWidth - Width("dddddddddd");
    const auto words = Words("<aj>", "aa<b>bbb </b>cccc dddddddddd " + wide + " e<br>");
    ASSERT_EQ(words.size(), 6U);
    // No blank separates "aa" from "bbb", so the two stay joined although the line is stretched.
    EXPECT_EQ(words[1].x0, first);
    EXPECT_EQ(words[2].x0, (others - Width("cccc ")) * slack / others);
    EXPECT_EQ(words[3].x1, kWidth);
    // The line that ends in a break is not stretched, so "e" follows at its natural distance.
    EXPECT_EQ(words[5], Word(Width(wide + " "), 1, "e"));
}

// Both programs must lay a page out alike, though their floating-point units round differently.
TEST_F(Eku, JustifiedWordsStandWhereTheirShareOfTheSlackPutsThem) {
    // Forty words give forty boxes; one more would be refused as too many links. The changing
    // lengths make the divisions leave different remainders.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += Repeat("i", 1 + i % 7) + (i % 3 ? " " : "m ");
    const std::vector<rect_t> nearest = Words("<aj>", text);
    ASSERT_GT(nearest.size(), 20U);
    for (const int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        EXPECT_EQ(Words("<aj>", text), nearest) << mode;
        // Restores the usual mode before the next round and before the arithmetic below.
        std::fesetround(FE_TONEAREST);
    }

    // On the first line, a word stands at the width of those before it x room / (their width).
    std::vector<std::string> line;
    std::istringstream split(text);
    // The number of words collected so far is also the index of the next box. At the first word of
    // the second line it stops growing, and the rest of the text is read without effect.
    for (std::string word; line.size() < nearest.size() && split >> word;)
        if (nearest[line.size()].y0 == nearest[0].y0) line.push_back(word + " ");
    // The last word is measured without its blank, as it ends flush with the right side.
    const int last = Width(line.back().substr(0, line.back().size() - 1));
    int before = 0, filled = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        filled += Width(line[i]);
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        // The integer division drops the fraction, so a word never stands right of its exact
        // share.
        EXPECT_EQ(nearest[i].x0, before * (kWidth - last) / filled) << i;
        before += Width(line[i]);
    }
}

TEST_F(Eku, TextFlowsAroundPictures) {
    WriteBlob("p.BMP", EncodeBmp24(Picture(90, 20, 0x336699)));
    const std::string box = "<imagexy p.BMP 205 10><br>"; // x 200 to 300, y 5 to 35
    const std::string wide(12, 'm');
    EXPECT_THAT(
        Words(box + "<tab 170>", "a word<br><tab 170>" + wide + "<br><tab 250>b"),
        ElementsAre(Word(170, 1, "a"), Word(300, 1, "word"), Word(0, 3, wide), Word(250, 4, "b")));

    const int a = Width("a");
    // A picture in the text stands 6 after the word before it, and the next word 5 after the
    // picture: a + 6 + 90 + 5. Its own link box comes after that of the word.
    EXPECT_THAT(Words("<br>a", "<image p.BMP>b"),
                ElementsAre(Word(a + 6 + 95, 1, "b"), rect_t{a + 6, 5, a + 96, 25}));
    // A picture beyond the right side takes no room from the line.
    EXPECT_EQ(Words("<imagexy p.BMP 9000 0><br><right>", "a").at(0).x1, kWidth);
    EXPECT_FALSE(SpansOverlap(0, 15, 0, 15));
}

TEST_F(Eku, OnlyTheExactColourKeyIsTransparent) {
    Picture picture(3, 1, 0xFF00FF);
    picture.at(1, 0) = 0xFF00FE;
    UseArchive(EncodeArchive(
        {{"k.bmp", EncodeBmp24(picture)}, {"grey", EncodeJpeg(Picture(8, 8, 0x808080))}}));
    // Key pixels of the trans form let the grey picture below show through, while 0xFF00FE, one
    // step away, is drawn. The plain form draws the key colour like any other. Position 0 0 is
    // frame pixel (20, 50).
    const Picture page = Render("<imagexy grey 0 0><imagexytrans k.bmp 0 0><imagexy k.bmp 0 1>");
    EXPECT_EQ(page.at(20, 50), 0x808080U);
    EXPECT_EQ(page.at(21, 50), 0xFF00FEU);
    EXPECT_EQ(page.at(20, 51), 0xFF00FFU);
}

TEST_F(Eku, APageStartsInTheStyleThatTheLastOneEndedIn) {
    const std::string style = "<b><ul><size 14><color 40C0FF><center>";
    const Picture styled = Render(style + "two");
    const Picture plain = Render("one");
    Load("one" + style + "<newpage>two");
    Page(0);
    EXPECT_FALSE(textstate.underline) << "the page counter is drawn next";
    EXPECT_TRUE(Page(1) == styled);
    // Going back shows that page 0 starts in its own style, not in the one drawn last.
    EXPECT_TRUE(Page(0) == plain);
}

TEST_F(Eku, APageEndsAfterTheFirstWordBelowItsBottom) {
    EXPECT_THAT(Words(Repeat("<br>", 13), "a b<br>c d"),
                ElementsAre(Word(0, 13, "a "), Word(Width("a "), 13, "b"), Word(0, 14, "c")));
}

TEST_F(Eku, ALinkEndsWithItsPage) {
    // The link opened on page 0 is closed on page 2, yet page 1 gets no box. Page 0 is drawn again
    // at the end to show that this does not depend on the page drawn before.
    Load("<link a>one<newpage>two<newpage></link><link b>three<newpage><link c>four</link>");
    for (const auto& [page, boxes] : {std::pair{0, 1U}, {1, 0U}, {2, 1U}, {3, 1U}, {0, 1U}}) {
        Page(page);
        EXPECT_EQ(Links().size(), boxes) << page;
    }
    int count = 0;
    EXPECT_EQ(GetLinks(&count)->target.view(), "a");
    // A link around nothing still counts and gets an empty box just outside the area's corner.
    EXPECT_THAT(Words("", ""), ElementsAre(rect_t{-1, -1, -1, -1}));
}

TEST_F(Eku, MistakesAreReportedOnce) {
    WriteBlob("p.bmp", EncodeBmp24(Picture(1, 1)));
    // Offset 30 of a BMP file holds the compression field, where 1 means run-length encoding.
    WriteBlob("rle.bmp", EncodeBmp24(Picture(1, 1)).SetU32(30, 1));
    WriteBlob("text.jpg", Blob("text"));
    // The two messages about long words differ: the one with a capital is reached by a single huge
    // letter, the other by 128 narrow ones. In the third of these cases a word that fails ends the
    // page, so the unknown tag behind it is not reported. The extreme picture coordinates would
    // overflow if they were added as plain ints.
    const std::pair<std::string, const char*> cases[] = {
        {"a <" + Repeat("b", 128) + ">", "tag not closed!"},
        {"a <", "tag not closed!"},
        {"<blink>", "unknown tag 'blink'!"},
        {"<>", "unknown tag ''!"},
        {"a " + Repeat("m", 5000) + " <nothing after it counts>", "Word too long!"},
        {"<size 99999999999>W", "Word too long!"},
        {"<size 1>" + Repeat("i", 128), "word too long!"},
        {Repeat("<char i>", 129), "too many words in line!"},
        {Repeat("<imagexy p.bmp 2147483647 -2147483648>", 11), "too many boxes (images)!"},
        {"<image no.gif>", "Image: file 'no.gif' not found!"},
        {"<image rle.bmp>", "Image: file 'rle.bmp': BMP compression not supported!"},
        {"<imagexy text.jpg 0 0>",
         "Image: file 'text.jpg': Not a JPEG file: starts with 0x74 0x65!"},
        {"<link a>" + Repeat("a ", 41), "too many links on page!"},
        {"<link a><link b></link>", "Unfinished link!"},
        {"</link>", "</link> without <link>!"},
    };
    for (const auto& [text, message] : cases) {
        Render(text);
        EXPECT_THAT(Complaints(), ElementsAre(message));
    }
    EXPECT_EQ(AddLink(0, 0, 1, 1, Repeat("t", 256)), kNoLink);
    EXPECT_THAT(Complaints(), ElementsAre("link-string too long!"));
}

// On DOS a large picture often finds no memory for its file's bytes: it is there, and says so.
TEST_F(Eku, APictureThatFindsNoMemoryForItsBytesSaysSo) {
    const Blob bmp = EncodeBmp24(Picture(5, 3));
    const Blob jpeg = EncodeJpeg(Picture(8, 8));
    WriteBlob("p.bmp", bmp);
    UseArchive(EncodeArchive({{"m.jpg", jpeg}}));
    // Each case names the exact block size to refuse, so that other requests still succeed. For a
    // picture in the archive that is one byte more than its data.
    const std::pair<std::string, size_t> cases[] = {{"p.bmp", bmp.size()},
                                                    {"m.jpg", jpeg.size() + 1}};
    for (const auto& [picture, bytes] : cases) {
        const Scoped refuse(refused_block_size, bytes);
        Render("<image " + picture + ">");
        EXPECT_THAT(Complaints(),
                    ElementsAre(Format("Image: file '%s': out of memory for %zu bytes!",
                                       picture.c_str(), bytes)
                                    .c_str()));
    }
}

TEST_F(Eku, AFontThatCannotBeHadLeavesTheLastOneOrNone) {
    const Picture plain = Render("a");
    EXPECT_TRUE(Render("<font times>a") == plain);
    EXPECT_THAT(Complaints(),
                ElementsAre("TTF ERROR: Could not load font.\n",
                            "can't load font 'times' (bold=0, italic=0, file='times.TTF')!"));
    // Ten links to the same file count as ten fonts. The upper-case name has to find the verdana
    // already loaded, or it would bring complaints of its own.
    for (int i = 1; i <= 10; ++i) {
        std::filesystem::create_symlink("verdana.TTF", std::to_string(i) + ".TTF");
        SetFont(std::to_string(i), false, false);
        SetFont("VERDANA", false, false);
    }
    EXPECT_THAT(Complaints(), ElementsAre("Too many fonts loaded!", testing::_));

    ForgetFonts();
    Picture frame(40, 20);
    InitFont(frame.data(), 40, 20);
    SetFont(Repeat("long", 100), true, true);
    Gotoxy(0, 15);
    Write("text");
    EXPECT_EQ(TextWidth("text"), 0);
    EXPECT_EQ(FindInk(frame), Ink{});
    // Without a font each word is 0 wide, so the width by which a justified line is divided is 0
    // too.
    Load("<aj>no width at all<br>");
    RenderPage(frame.data(), 40, 20, &eku);
    EXPECT_EQ(Complaints().size(), 2U);
}

TEST_F(Eku, WriteWrapsWholeRuns) {
    Picture frame(100, 100);
    InitFont(frame.data(), 100, 100);
    Write("a  b");
    EXPECT_EQ(textstate.x, Width("a  b"));
    Write(" mmmmmm");
    // The run of m's does not fit behind "a  b" and moves down as a whole, and the blank before it
    // does not indent the new line.
    EXPECT_EQ(std::pair(textstate.x, textstate.y), std::pair(Width("mmmmmm"), kLine));
    // CR and LF each end a line here, so y goes from one line to three.
    Write("\r\n");
    EXPECT_EQ(std::pair(textstate.x, textstate.y), std::pair(0, 3 * kLine));

    // "mm" ends at the edge, its blank past it: the empty run after the blank starts a new line.
    Gotoxy(100 - Width("mm"), 3 * kLine);
    Write("mm ");
    EXPECT_EQ(std::pair(textstate.x, textstate.y), std::pair(0, 4 * kLine));
    Write(" ");
    EXPECT_EQ(std::pair(textstate.x, textstate.y), std::pair(Width(" "), 4 * kLine));
}

} // namespace
