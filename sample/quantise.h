// Reduces a canvas to 256 colours of its own.
#pragma once

#include "sample/paint.h"

namespace paint {

struct Quantised {
    Picture indices;
    Palette palette;
};

Quantised Quantise(Canvas canvas);

} // namespace paint
