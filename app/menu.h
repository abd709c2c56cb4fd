// The topic menu and a topic's list of articles, both read off the configuration's records.
// Topics and articles count from 0 in the file's order. Every buffer is a screen of _W x _H.
#pragma once

#include "app/config.h"
#include "qzlib/base/common.h"

inline int n_topics = 0;

// Counts and measures the topics. It draws nothing, so the buffer may be null.
void InitMenu(pixel_t* buffer);

// The box of topics in the middle of the screen.
void DrawMenu(pixel_t* buffer, int selected);

// The previous, current and next article in the help bar, and the current one in the title bar.
// Leaves the regular font selected, in which an article begins.
void DrawArticleList(pixel_t* buffer, int current, std::string_view key);

// Splits at the first "~"; without one the subtitle is empty.
void SplitTitle(std::string_view source, field_t* title, field_t* subtitle);

int CountArticles(std::string_view key);

// The record of topic n, or of a topic's article n. When there is none: a report, and 0.
int MenuIndex(int n);
int ArticleIndex(int n, std::string_view key);
