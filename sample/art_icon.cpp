// The program's icon: the emblem on a tile of night sky.

#include "sample/art.h"

namespace art {

Picture Icon(int size) {
    const float side = size;
    Canvas canvas = Render(size, size, Gradient(0, kNight * 1.3f, side, kInk));
    const Shape tile = Rectangle(canvas.Bounds(), side / 5);
    if (size >= 32) PaintStars(canvas, canvas.Bounds(), size / 3, 0.8f); // any smaller, mere dirt
    Fill(canvas, Outline(tile, 1), Gradient(0, kSteel * 1.4f, side, kSteel * 0.7f));
    PaintEmblem(canvas, canvas.Bounds().Centre(), 0.27f * side);

    Picture icon = ToPicture(canvas);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float opacity = Coverage(tile.distance({x + 0.5f, y + 0.5f}));
            icon.at(x, y) |= pixel_t(255 * opacity) << kOpacityShift;
        }
    return icon;
}

} // namespace art
