// The mouse on an article's page: the link under the pointer lights up, and a click opens it.
#pragma once

#include "app/eku/links.h"

constexpr int kNoClick = -1;

// Written by a program that has a mouse, in screen coordinates.
inline int cursor_x, cursor_y;
inline int click_x = kNoClick, click_y = kNoClick;

// A box of the link that is lit in `page0`.
inline int lastlink = kNoLink;

inline void ForgetClick() { click_x = click_y = kNoClick; }

// Uses up the click, then brings the highlight to the pointer.
void FollowPointer(const link_t* links, int count);

// Opens the target of every box that has the point strictly inside.
void OpenLinkTarget(const link_t* links, int count, int x, int y);

// Lights all boxes with the target under the point, and presents `page0` if that changes it.
void HighlightLink(const link_t* links, int count, int x, int y);

// Supplied by a program that calls the above. Hands a link's target to the system.
void OpenExternal(const char* target);
