// The markup: "<", a name and up to four arguments between blanks, ">".
#pragma once

#include <optional>
#include <string_view>

// A tag's ">" lies within this many bytes of its "<". That many may be read after any "<".
constexpr size_t kTagReach = 128;

// In both calls `text` points just after the "<".

// What stands between the brackets; or a report, and nothing.
std::optional<std::string_view> TagText(const char* text);

// Carries the tag out and gives the offset of its last byte, or 0 when it is not closed.
int ParseTag(const char* text);
