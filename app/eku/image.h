// Pictures in articles. They are read anew each time their page is rendered.
#pragma once

// Draws a BMP file (by its extension) or a JPEG file with its top left corner at x, y of the text
// area, leaves a box for text to flow around, and joins the open link. A transparent picture
// leaves out its pixels of 0xFF00FF.
void DrawImage(const char* file, int x, int y, bool transparent);
