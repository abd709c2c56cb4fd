// Every way out of vorndos: the machine goes back as the program found it, and the last lines are
// printed on the console.

#include <array>
#include <cstdio>
#include <cstdlib>

#include "app/shell.h"
#include "app/sound/host.h"
#include "dos/runtime/interrupts.h"
#include "dos/sound.h"
#include "dos/video.h"
#include "qzlib/base/console.h"
#include "qzlib/base/fatal.h"
#include "qzlib/base/text.h"

namespace {

// The sound card and the timer first, for they play from interrupts; the text mode last, so that
// the lines are seen.
constexpr std::array kRestoringSteps{CloseSound, ReleaseIrqs, SetTextMode};
size_t steps_taken;

// Why the program ends. A fault inside the clean-up comes back with a reason of its own, and the
// first one's line is still owed. Kept here, for a fault resets the stack that held the caller's.
struct Reason {
    Text<kMessageSize> line;
    std::FILE* stream;
};
std::array<Reason, 2> reasons;
size_t reason_count, reasons_printed;

[[noreturn]] void End(const char* line, std::FILE* stream, int exit_code) {
    if (reason_count < reasons.size()) reasons[reason_count++] = {line, stream};
    RevealConsole();
    while (reasons_printed < reason_count) {
        const Reason& reason = reasons[reasons_printed++];
        std::fputs(reason.line.c_str(), reason.stream);
        std::fflush(reason.stream);
    }
    std::_Exit(exit_code);
}

} // namespace

// A step is counted before it is taken: a fault inside it comes back here, and goes on with the
// next one.
void RevealConsole() {
    while (steps_taken < kRestoringSteps.size())
        kRestoringSteps[steps_taken++]();
}

// Over graphics the line that asks for the key is held, and there is nothing to read.
void AwaitConsoleKey() {
    while (!ShowsGraphics() && TakeKey() == Key::kNone) {
    }
}

// No destructors run, for after a processor fault nothing can be trusted.
void ExitWithError(const char* text, int exit_code) { End(text, stderr, exit_code); }

void FatalError(const char* text) { End(Format("%s\a\n", text).c_str(), stdout, EXIT_FAILURE); }
