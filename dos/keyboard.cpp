// The keys, through DOS's console calls.

#include "app/shell.h"
#include "dos/runtime/dpmi.h"
#include "dos/runtime/start.h"
#include "qzlib/base/console.h"

namespace {

bool kbhit() { return CallDos(0x0B00).eax & 0xFF; }
int getch() { return CallDos(0x0800).eax & 0xFF; }

[[noreturn]] void Break() { ExitWithLine("^C\n"); }

Key ExtendedKey(int scan_code) {
    switch (scan_code) {
    case 59: return Key::kF1;
    case 72: return Key::kUp;
    case 75: return Key::kLeft;
    case 77: return Key::kRight;
    case 80: return Key::kDown;
    default: return Key::kOther;
    }
}

} // namespace

// The retrace paces the loops.
bool AwaitKey() {
    const bool waiting = kbhit();
    if (BreakRequested()) Break();
    return waiting;
}

void DropKeyCode() {
    if (AwaitKey()) getch();
}

Key TakeKey() {
    if (!AwaitKey()) return Key::kNone;
    switch (getch()) {
    case 0: return ExtendedKey(getch());
    case 3: Break(); // from a DOS that takes Ctrl-C for a character
    case 13: return Key::kEnter;
    case 27: return Key::kEscape;
    case 'x':
    case 'X': return Key::kX;
    default: return Key::kOther;
    }
}
