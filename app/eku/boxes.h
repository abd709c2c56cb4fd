// The rectangles that text flows around, in text-area coordinates. The two questions are about the
// cursor's line, which spans y - size - 5 to y, and give the text area's width when no box answers.
#pragma once

void ClearBoxes();

// Reports an eleventh box and does not keep it.
void AddBox(int x0, int y0, int x1, int y1);

// The nearest right edge beyond x: where text may go on.
int NextFreeX(int x);

// The nearest left edge beyond x: where text must stop.
int LineRightLimit(int x);

// Whether an end of a..b or of c..d lies strictly inside the other.
bool SpansOverlap(int a, int b, int c, int d);
