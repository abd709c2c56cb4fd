// The reader's two kinds of screen, whole. Every buffer is a screen of _W x _H.
#pragma once

#include "app/eku/eku.h"
#include "app/screens.h"

constexpr rect_t kTextArea{20, 50, _W - 20, _H - 80};

// The clock, at its place in the help bar.
void DrawScreenClock(pixel_t* buffer);

void ComposeMenu(pixel_t* buffer, int selected);

// The current page of an article, which has this number in the topic with this key word.
void ComposePage(pixel_t* buffer, eku_t* eku, int article, std::string_view key);
