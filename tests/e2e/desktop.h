// An X server of the test's own, with a keyboard and a mouse to work and a screen to look at.
#pragma once

#include <memory>

#include "sample/authoring/encode.h"
#include "tests/e2e/process.h"

struct Point {
    int x = 0, y = 0;
    Point operator+(Point other) const { return {x + other.x, y + other.y}; }
};

// There is no window manager: keys go to the window under the pointer, which starts at kRest.
class Desktop {
public:
    static constexpr int kWidth = 800, kHeight = 600;
    static constexpr Point kRest{4, 4};

    explicit Desktop(int depth); // 16 or 24
    ~Desktop();

    // "DISPLAY=...", for a Command.
    const std::string& variable() const { return variable_; }

    // Keys go by their X names: "Return", "Escape", "Down", "F1", "x", "Alt_L".
    void Press(const char* key, const char* modifier = nullptr);
    void MoveTo(Point point);
    void Click(Point point);

    // Presses the left button there, and keeps it down until Release.
    void Hold(Point point);
    void Release();

    Picture Screenshot(Point corner = {}, int width = kWidth, int height = kHeight);

private:
    struct Connection;

    Process server_;
    std::string variable_;
    std::unique_ptr<Connection> x_;
};
