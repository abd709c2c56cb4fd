// Line layout. Words gather in a segment, the part of a line between picture boxes, tabs and
// changes of alignment, and are drawn when it ends. Everything is in text-area coordinates.
#pragma once

#include <string_view>

enum class WordKind {
    kSpaced, // ends in a blank
    kGlued,  // a tag or the end of the text follows
};

// Ends the page after the word or tag at hand.
inline bool page_done = false;

// No words pending, and the page not done.
void ResetLayout();

// Adds a word where it next fits. False, after a report, when it is wider than the text area.
bool FitWord(std::string_view text, WordKind kind);

// Adds a word at the cursor, whether it fits or not.
void AddWord(std::string_view text, WordKind kind);

// Draws the pending words. The cursor stays at their logical end.
void FlushLine();

// FlushLine for a segment that ends early, and so is not stretched.
void EndSegment();

// A new segment from the cursor to the next box.
void BeginSegment();

// Cuts the segment short at a box that has just appeared, and draws it.
void EndSegmentAtBox();

// Goes on at the next multiple of `step`. A step of 0 does nothing.
void TabTo(int step);
