// The painters behind Artwork, one for each picture, and what they share.
#pragma once

#include "sample/lettering.h"
#include "sample/paint.h"

namespace art {

using namespace paint;

struct Fonts {
    Font label;
    Font bold;
};

// Quarter turns, clockwise.
enum class Arrow { kRight, kDown, kLeft, kUp };

// The screens: art_screens.cpp. Each bar is painted over its rows of the background.
Canvas Background();
Canvas MenuBar(const Canvas& background, const Fonts& fonts);
Canvas ViewerBar(const Canvas& background, const Fonts& fonts);
Canvas TitleBar(const Canvas& background);
Canvas ClockDigits();
Canvas Splash();

// Rendered pictures: art_renders.cpp.
Canvas RingedPlanet();
Canvas MirrorSpheres();

// Diagrams: art_diagrams.cpp.
Canvas SplineDiagram(const Fonts& fonts);
Canvas ArchiveDiagram(const Fonts& fonts);

// Sprites on the colour key: art_sprites.cpp.
Picture ArrowKeys();
Picture Badge();
Picture Star();

// The program's icon, with its opacity: art_icon.cpp.
Picture Icon(int size);

// Shared motifs: art_motifs.cpp.

// Gives the cap's face, where its legend belongs.
Box PaintKeyCap(Canvas& canvas, Box box);
void PaintArrowKey(Canvas& canvas, Box box, Arrow arrow, Colour colour);

// Scatters `count` stars, most of them much fainter than `brightness`.
void PaintStars(Canvas& canvas, Box box, int count, float brightness);

// The hairline around an article's picture.
void PaintFrame(Canvas& canvas);

} // namespace art
