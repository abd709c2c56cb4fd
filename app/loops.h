// The reader's three loops. They need all that start-up loads, and run on the program's shell.h.
#pragma once

// The reader wants to leave the magazine, from whichever loop.
inline bool force_outro;

// Until Esc, `force_outro` or `force_exit`. The last screen stays in `page0`.
void MenuLoop();

// The same for the articles of a topic, given by the index of its record.
void ArticleViewer(int topic);

// The closing fly-through, which begins on the screen in `page0`. The first key fades it out, and
// the second ends it; a key that comes as two codes counts as two.
void Outro();
