// Textures that tell which of their texels a pixel shows.
#pragma once

#include "tests/support/support.h"

// colour(row, column) over a square.
Picture Painted(int side, auto colour) {
    Picture picture(side, side);
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            picture.at(column, row) = colour(row, column);
    return picture;
}

// 64 x 64: red is four times the row, green four times the column.
inline Picture Chart() {
    return Painted(64, [](int row, int column) { return Rgb(4 * row, 4 * column, 0); });
}

// Matches a pixel within a texel and a half of that place on the chart.
MATCHER_P2(ChartAt, row, column, "") {
    const double u = Red(arg) / 4 + 0.5;
    const double v = Green(arg) / 4 + 0.5;
    *result_listener << "at row " << u << ", column " << v;
    return std::abs(u - row) <= 1.5 && std::abs(v - column) <= 1.5;
}
