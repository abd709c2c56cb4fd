// What several pictures have in common: key caps, stars and the frame.

#include "sample/art.h"

namespace art {

Box PaintKeyCap(Canvas& canvas, Box box) {
    const float size = box.max.y - box.min.y;
    // All proportions follow the height. A cap 42 high has a skirt of 3, so its face is inset by 3
    // at the sides, 1.5 above and 6 below, which makes the front edge look deep.
    const float skirt = std::round(size / 14);
    const Box face = {box.min + Point{skirt, skirt / 2}, box.max - Point{skirt, 2 * skirt}};
    const Shape top = Rectangle(face, size / 7);

    Fill(canvas, Rectangle(box, size / 5), Gradient(box.min.y, kSteel, box.max.y, kSteel * 0.55f));
    Fill(canvas, top, Gradient(face.min.y, kSteel * 1.2f, face.max.y, kSteel * 0.8f));
    Fill(canvas, Outline(top, 1), Gradient(face.min.y, kMist, face.max.y, kSteel * 1.3f), 0.6f);
    return face;
}

void PaintArrowKey(Canvas& canvas, Box box, Arrow arrow, Colour colour) {
    const Point centre = PaintKeyCap(canvas, box).Centre();
    const float size = (box.max.y - box.min.y) / 5;
    // Relies on the order of Arrow: kDown is 1, a quarter turn, which points down because y grows
    // downwards.
    const Point forward = Direction(int(arrow) * kPi / 2);
    const auto place = [&](float x, float y) { return centre + Turn({x, y}, forward) * size; };

    const float width = 0.6f + size / 4;
    const Shape shaft = Stroke({place(-1, 0), place(1, 0)}, width);
    const Shape head = Stroke({place(0.2f, -0.8f), place(1, 0), place(0.2f, 0.8f)}, width);
    const Shape legend = Union(shaft, head);
    Glow(canvas, legend, colour * 0.2f, size);
    Fill(canvas, legend, colour);
}

// Each star's place, size and tint come from its index alone, with a different second number for
// each use so that they don't follow one another.
void PaintStars(Canvas& canvas, Box box, int count, float brightness) {
    for (int i = 0; i < count; ++i) {
        const Point at = {Mix(box.min.x, box.max.x, Hash(i, 1)),
                          Mix(box.min.y, box.max.y, Hash(i, 2))};
        // The fourth power favours faint stars: a hash of 0.5 gives a magnitude of only 0.25.
        const float magnitude = Mix(0.2f, 1.0f, std::pow(Hash(i, 3), 4.0f));
        const Colour tint = Mix(kWhite, Hash(i, 4) < 0.25f ? kAmber : kCyan, 0.5f);
        Glow(canvas, Disc(at, 0.4f), tint * (brightness * magnitude), 1.5f + 1.5f * magnitude);
    }
}

void PaintFrame(Canvas& canvas) {
    Fill(canvas, Outline(Rectangle(canvas.Bounds()), 1), kSteel * 1.25f);
}

} // namespace art
