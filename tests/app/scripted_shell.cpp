/*
 * Plays the part of the window and its user: it keeps the frames shown and the targets opened in
 * `shell` and feeds the loops from a script. AwaitKey() drives it. With no key waiting, it notes
 * the frames so far and the sound, then performs the next event, whose key TakeKey() hands over.
 * After the last event it sets force_exit.
 */
#include "tests/app/scripted_shell.h"

#include "app/pointer.h"
#include "app/screens.h"
#include "app/sound/host.h"

namespace {

void Perform(const Event& event) {
    // Time moves on first, so `meanwhile` already sees the new ticks.
    ticks += event.ticks;
    if (event.meanwhile) event.meanwhile();
    shell.waiting = event.key;
    shell.second_code = event.two_codes;
    if (!event.pointer) return;
    cursor_x = event.pointer->x;
    cursor_y = event.pointer->y;
    if (event.click) click_x = cursor_x, click_y = cursor_y;
}

} // namespace

Frames Overhear() {
    // Listening must cost the loops no time, so ticks is put back.
    const int before = ticks;
    Frames sound = Listen(40);
    ticks = before;
    return sound;
}

void PresentFrame(const pixel_t* frame, int count) {
    ASSERT_EQ(count, _W * _H);
    // Frames presented once force_exit is set are not kept.
    if (!force_exit) std::copy_n(frame, count, shell.frames.emplace_back(_W, _H).data());
}

bool ShowsFramesAgain() { return shell.shows_frames_again; }

bool AwaitKey() {
    if (shell.waiting != Key::kNone) return true;
    // With 3 events, calls 0 to 2 perform them, 3 sets force_exit, 4 is tolerated and 5 ends the
    // program, so a loop that ignores force_exit cannot hang the test.
    const size_t next = shell.moments.size();
    shell.moments.push_back({shell.frames.size(), Overhear()});
    if (next < shell.script.size())
        Perform(shell.script[next]);
    else
        force_exit = true;
    if (next > shell.script.size() + 1) ExitWithError("a loop has outlived its window\n", 1);
    return shell.waiting != Key::kNone;
}

Key TakeKey() {
    shell.second_code = false;
    return std::exchange(shell.waiting, Key::kNone);
}

// A scan code alone is no key that the loops know.
void DropKeyCode() {
    // Read first, because TakeKey() clears it.
    const bool second_code = shell.second_code;
    TakeKey();
    if (second_code) shell.waiting = Key::kOther;
}

void ServeLinks(std::span<const link_t> links) { FollowPointer(links.data(), links.size()); }

void OpenExternal(const char* target) { shell.opened.emplace_back(target); }

void ReportProgress(const char* line) { std::fputs(line, stdout); }
