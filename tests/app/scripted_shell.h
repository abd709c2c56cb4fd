// The tests' stand-in for a program under the loops: a reader who follows a script, and a record of
// what that reader saw and heard. `ticks` move only when the script says so.
#pragma once

#include <optional>

#include "app/shell.h"
#include "tests/sound_host/sound_host.h"

struct Point {
    int x, y;
};

// What one AwaitKey brings.
struct Event {
    int ticks = 0;
    Key key = Key::kNone;
    std::optional<Point> pointer{};
    bool click = false;
    bool two_codes = false; // as DOS sends the arrows and the function keys
    void (*meanwhile)() = nullptr;
};

inline Event Wait(int count) { return {.ticks = count}; }
inline Event Press(Key key) { return {.key = key}; }
inline Event PressInTwoCodes(Key key) { return {.key = key, .two_codes = true}; }
inline Event MoveTo(Point point) { return {.pointer = point}; }
inline Event Click(Point point) { return {.pointer = point, .click = true}; }

// How things stood just before an event.
struct Moment {
    size_t frames_shown;
    Frames sound; // since the event before
};

// Assigning {} starts afresh.
struct Shell {
    std::vector<Event> script; // after its last event the window goes
    Key waiting = Key::kNone;
    bool second_code = false; // of the key waiting
    bool shows_frames_again = true;

    std::vector<Moment> moments; // one an event, and one for the window's going
    std::vector<Picture> frames;
    std::vector<std::string> opened;

    const Picture& ScreenAt(size_t moment) const {
        return frames.at(moments.at(moment).frames_shown - 1);
    }

    // Whether the loops came back by themselves, on the script's last event.
    bool EndedOnCue() const { return moments.size() == script.size() && waiting == Key::kNone; }
};
inline Shell shell;

// What the kit plays next. It takes no ticks.
Frames Overhear();
