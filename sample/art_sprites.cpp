// The pictures that are cut out by the colour key.
//
// A key has no shades, so each is painted on the page's own darkness and cut afterwards: its soft
// edge then fades into the page and not into pink.

#include "sample/art.h"

namespace art {
namespace {

constexpr pixel_t kColourKey = 0xFF00FF;
constexpr Colour kPage = FromPixel(0x00082C);

// Every pixel that is still the bare page, or all but, becomes the key.
Picture CutOut(const Canvas& canvas) {
    Picture picture(canvas.width, canvas.height);
    std::ranges::transform(canvas.colours, picture.data(), [](Colour colour) {
        const Colour change = colour - kPage;
        const bool bare = std::abs(change.r) + std::abs(change.g) + std::abs(change.b) < 0.04f;
        return bare ? kColourKey : ToPixel(colour);
    });
    return picture;
}

} // namespace

Picture ArrowKeys() {
    constexpr float kPitch = 44;
    Canvas canvas(3 * kPitch, 2 * kPitch, kPage);
    const auto key = [&](Point cell, Arrow arrow, Colour colour) {
        PaintArrowKey(canvas, Box{{1, 1}, {43, 43}}.Moved(cell * kPitch), arrow, colour);
    };
    key({1, 0}, Arrow::kUp, kCyan);
    key({0, 1}, Arrow::kLeft, kAmber);
    key({1, 1}, Arrow::kDown, kCyan);
    key({2, 1}, Arrow::kRight, kAmber);
    return CutOut(canvas);
}

Picture Badge() {
    constexpr Point kCentre = {32, 32};
    constexpr int kStuds = 24;
    Canvas canvas(64, 64, kPage);
    const Shape medal = Disc(kCentre, 31.5f);

    Fill(canvas, medal, Gradient(0, kSteel, 64, kNight * 1.3f));
    Fill(canvas, Outline(medal, 2), Gradient(0, kAmber, 64, kEmber * 0.85f));
    for (int i = 0; i < kStuds; ++i)
        Fill(canvas, Disc(kCentre + Direction(2 * kPi * i / kStuds) * 26.5f, 0.8f), kMist);
    Fill(canvas, Outline(Disc(kCentre, 24), 1), kCyan, 0.4f);
    PaintEmblem(canvas, kCentre, 12);
    return CutOut(canvas);
}

Picture Star() {
    // An astroid, thinned: |x|^k + |y|^k = 1, with k below 1.
    const auto shader = [](Point p) {
        const Point q = (p - Point{7, 7}) / 7.5f;
        const float level = std::pow(std::abs(q.x), 0.62f) + std::pow(std::abs(q.y), 0.62f);
        return level > 1 ? kPage : Mix(kWhite, kAmber, SmoothStep(0.2f, 0.7f, level));
    };
    return CutOut(Render(14, 14, shader, 6));
}

} // namespace art
