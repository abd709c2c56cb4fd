// Short 8-bit strings that cannot overrun.
#pragma once

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <string_view>

// A zero-terminated string in N bytes. What does not fit is cut off.
template <size_t N>
struct Text {
    static constexpr size_t kCapacity = N - 1;

    std::array<char, N> chars{};

    constexpr Text() = default;
    constexpr Text(const char* text) : Text(std::string_view(text)) {}
    constexpr Text(std::string_view text) {
        std::copy_n(text.begin(), std::min(text.size(), kCapacity), chars.begin());
    }

    constexpr const char* c_str() const { return chars.data(); }
    constexpr std::string_view view() const { return c_str(); }
    constexpr operator std::string_view() const { return view(); }
    constexpr bool empty() const { return chars[0] == '\0'; }
};

constexpr size_t kMessageSize = 1024;

// printf into a Text.
template <size_t N = kMessageSize>
[[gnu::format(printf, 1, 2)]] Text<N> Format(const char* format, ...) {
    Text<N> text;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text.chars.data(), N, format, arguments);
    va_end(arguments);
    return text;
}

// What the C library calls white space.
constexpr bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Only ASCII letters have a case, whatever the locale.
constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

// What follows a name's last dot; empty when it has none.
constexpr std::string_view Extension(std::string_view name) {
    const size_t dot = name.rfind('.');
    name.remove_prefix(dot == std::string_view::npos ? name.size() : dot + 1);
    return name;
}
