// The screens' furniture: dawn seen from orbit, and the bars that lie over it.

#include <array>

#include "sample/art.h"

namespace art {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kTitleBarHeight = 20;

// The lower bar, in its own rows. Those above its panel belong to the article.
constexpr int kBarHeight = 80;
constexpr float kPanelTop = 20;
constexpr Box kClockPlace = {{606, 24}, {648, 39}};
constexpr std::array<Point, 2> kClockColon = {{{624.5f, 29.5f}, {624.5f, 33.5f}}};
constexpr float kKeySize = 17;

// The horizon stays at the foot of the page, out of the way of the text.
constexpr float kWorldRadius = 1700;
constexpr Point kWorldCentre = {420, 399 + kWorldRadius};
constexpr Point kSun = {520, 402};

Colour Sky(Point p) {
    constexpr Colour kZenith = FromPixel(0x111A3C);
    constexpr Colour kLowSky = FromPixel(0x172B58);
    constexpr Colour kTeal = FromPixel(0x0C3446);
    constexpr Colour kViolet = FromPixel(0x261638);

    // A nebula climbs from left to right; noise that warps noise draws it out into wisps.
    const float warp = FractalNoise(p / 170 + Point{7, 3}, 3);
    const float cloud = FractalNoise(p / 130 + Point{2.2f, 1.3f} * warp, 4);
    const float across = p.y - 290 + 0.42f * p.x + 160 * (warp - 0.5f);
    const float density = Bell(across, 125) * Square(cloud) * 2.1f;
    return Mix(kZenith, kLowSky, p.y / 400) +
           Mix(kTeal, kViolet, SmoothStep(120, 680, p.x)) * density;
}

Colour Dawn(Point p) {
    const float altitude = Length(p - kWorldCentre) - kWorldRadius;
    const Point from_sun = p - kSun;
    const float warmth = Bell(from_sun.x, 120);
    const Colour air = Mix(kCyan * Colour{0.6f, 0.8f, 1}, Mix(kEmber, kAmber, warmth), warmth);

    Colour colour = Sky(p) + air * (0.2f * std::exp(-std::abs(altitude) / 30) +
                                    0.3f * std::exp(-std::abs(altitude) / 4));
    if (altitude < 1) {
        const float clouds = FractalNoise({p.x / 46, altitude / 5}, 3);
        const Colour ground = kNight * 0.9f + air * (0.42f * clouds * std::exp(altitude / 13));
        colour = Mix(colour, ground, Coverage(altitude / 2));
    }
    return colour + kEmber * (0.2f * std::exp(-Length({from_sun.x / 2, from_sun.y}) / 30)) +
           kAmber * (0.4f * std::exp(-Length({from_sun.x / 3, from_sun.y}) / 4));
}

// A line of light, cyan but for where the sun stands.
void PaintRule(Canvas& canvas, float y) {
    Fill(canvas, Rectangle({{0, y}, {kWidth, y + 1}}), [](Point p) {
        const Colour cool = Mix(kSteel, kCyan * 0.8f, Bell(p.x - 130, 220));
        return Mix(cool, kAmber * 0.85f, Bell(p.x - kSun.x, 100));
    });
}

Canvas EmptyBar(const Canvas& background) {
    Canvas bar = Rows(background, kHeight - kBarHeight, kBarHeight);
    Fill(bar, Rectangle({{0, kPanelTop}, {kWidth, kBarHeight}}),
         Gradient(kPanelTop, kNight, kBarHeight, kInk));
    PaintRule(bar, kPanelTop);
    Fill(bar, Rectangle(kClockPlace, 4), kInk);
    for (const Point dot : kClockColon)
        Fill(bar, Disc(dot, 0.6f), kAmber);
    return bar;
}

void PaintDivider(Canvas& bar, float x) {
    Fill(bar, Rectangle({{x, 29}, {x + 1, 73}}), kSteel, 0.7f);
}

// Sets key caps and what they do side by side, from left to right.
struct Legend {
    Canvas& bar;
    const Fonts& fonts;
    Point pen; // the next cap's top left corner

    Legend& Key(std::string_view name) {
        const Box cap = Advance(std::max(kKeySize, fonts.bold.Width(name) + 10.0f));
        PaintKeyCap(bar, cap);
        fonts.bold.Write(bar, {cap.Centre().x, pen.y + 11}, name, kWhite, Align::kCentre);
        return *this;
    }
    Legend& Key(Arrow arrow) {
        PaintArrowKey(bar, Advance(kKeySize), arrow, kWhite);
        return *this;
    }
    Legend& Does(std::string_view action) {
        const Box room = Advance(fonts.label.Width(action) + 16.0f);
        fonts.label.Write(bar, room.min + Point{3, 12}, action, kMist);
        return *this;
    }
    Box Advance(float width) {
        const Box box = {pen, pen + Point{width, kKeySize}};
        pen.x += width + 2;
        return box;
    }
};

} // namespace

Canvas Background() {
    Canvas canvas = Render(kWidth, kHeight, Dawn);
    PaintStars(canvas, {{0, 0}, {kWidth, 370}}, 260, 0.3f);
    return canvas;
}

// The same dawn from twice as far, and brighter, for no text has to be read against it.
Canvas Splash() {
    constexpr Point kCorner = {140, 224};
    constexpr float kNameHeight = 42;
    Canvas canvas = Render(
        240, 107,
        [=](Point p) { return Dawn(kCorner + p * 2) * Mix(0.7f, 1.3f, SmoothStep(0, 90, p.y)); },
        3);
    PaintStars(canvas, {{0, 0}, {240, 80}}, 70, 0.7f);
    PaintWordmark(canvas, {(canvas.width - kWordmarkAspect * kNameHeight) / 2, 22}, kNameHeight);
    return canvas;
}

Canvas MenuBar(const Canvas& background, const Fonts& fonts) {
    Canvas bar = EmptyBar(background);
    PaintWordmark(bar, {22, 33}, 34);
    PaintDivider(bar, 178);
    Legend legend = {bar, fonts, {202, 42}};
    legend.Key(Arrow::kUp).Key(Arrow::kDown).Does("choose").Key("Enter").Does("read");
    legend.Key("F1").Does("music").Key("Esc").Does("leave");
    return bar;
}

Canvas ViewerBar(const Canvas& background, const Fonts& fonts) {
    Canvas bar = EmptyBar(background);
    Legend{bar, fonts, {20, 31}}.Key(Arrow::kLeft).Key(Arrow::kRight).Does("turn the page");
    Legend{bar, fonts, {20, 54}}.Key(Arrow::kUp).Key(Arrow::kDown).Does("change article");
    PaintDivider(bar, 166);
    PaintDivider(bar, 483);
    Legend{bar, fonts, {496, 31}}.Key("Esc").Does("menu");
    Legend{bar, fonts, {496, 54}}.Key("F1").Does("music").Key("X").Does("exit");

    // Marks the middle one of the three titles, which is the open article's.
    const Shape marker = Stroke({{166.5f, 45}, {166.5f, 56}}, 3);
    Glow(bar, marker, kEmber * 0.4f, 7);
    Fill(bar, marker, kAmber);
    return bar;
}

Canvas TitleBar(const Canvas& background) {
    Canvas bar = Rows(background, 0, kTitleBarHeight);
    Fill(bar, Rectangle(bar.Bounds()), Gradient(0, kInk, kTitleBarHeight, kNight * 1.2f), 0.85f);
    PaintRule(bar, kTitleBarHeight - 1);
    PaintWordmark(bar, {6, 3.5f}, 11);
    return bar;
}

Canvas ClockDigits() {
    constexpr int kDigitWidth = 6;
    constexpr int kDigitHeight = 9;

    // Seven segments: clockwise from the top, then the middle. Bit n of a digit lights the n-th.
    constexpr std::array<Box, 7> kSegments = {{{{1, 0}, {4, 1}},
                                               {{4, 0.5f}, {5, 4.5f}},
                                               {{4, 4.5f}, {5, 8.5f}},
                                               {{1, 8}, {4, 9}},
                                               {{0, 4.5f}, {1, 8.5f}},
                                               {{0, 0.5f}, {1, 4.5f}},
                                               {{1, 4}, {4, 5}}}};
    constexpr std::array kDigits = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

    Canvas canvas(kDigits.size() * kDigitWidth, kDigitHeight, kInk);
    for (size_t digit = 0; digit < kDigits.size(); ++digit)
        for (size_t n = 0; n < kSegments.size(); ++n)
            if (kDigits[digit] >> n & 1)
                Fill(canvas, Rectangle(kSegments[n].Moved({float(digit * kDigitWidth), 0})),
                     kAmber);
    return canvas;
}

} // namespace art
