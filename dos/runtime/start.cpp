// From the stub's hand-over to main.

#include "dos/runtime/start.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "dos/runtime/dpmi.h"
#include "dos/runtime/interrupts.h"

// From image.ld and start.asm.
using Constructor = void (*)();
extern "C" const Constructor constructors_start[], constructors_end[];
extern "C" char heap_start[], stack_bottom[];

// The language lets no program call `main` by that name.
int Main(int argc, char** argv) asm("main");

// The stub's registers, in the order of pushad.
struct Launch {
    // pushad stores EDI lowest, so environment_segment arrives in EDI, and the unused field is
    // where it saves ESP. The stub and these fields must change together.
    uint32_t environment_segment, psp_segment, break_flag_address, unused;
    uint32_t image_base, transfer_address, image_room;
};

namespace {

const volatile uint8_t* break_flag;

char* AtSegment(uint32_t segment) { return reinterpret_cast<char*>(LinearToPointer(segment << 4)); }

// Gives the program's path, which follows the variables and a count.
char* ReadEnvironment(char* text) {
    static std::array<char*, 128> variables;
    // At most 127 are kept, so the last element stays null and ends environ. The walk goes on
    // regardless, since the path lies behind them all.
    for (size_t count = 0; *text; text += std::strlen(text) + 1)
        if (count + 1 < variables.size()) variables[count++] = text;
    environ = variables.data();
    // Skips the empty string that ends the list and the two-byte count.
    return text + 3;
}

int RunMain(char* path, const char* psp) {
    constexpr int kTailLength = 0x80, kMaxTail = 127;
    std::array<char, kMaxTail + 1> tail{};
    // The mask caps the length at 127, which leaves a final zero for strtok.
    std::memcpy(tail.data(), psp + kTailLength + 1, psp[kTailLength] & kMaxTail);

    // 127 characters hold at most 64 words; the path and a closing null make 66.
    std::array<char*, kMaxTail / 2 + 3> arguments{path};
    int count = 1;
    for (char* word = std::strtok(tail.data(), " \t"); word; word = std::strtok(nullptr, " \t"))
        arguments[count++] = word;
    return Main(count, arguments.data());
}

} // namespace

// image_base comes first because LinearToPointer needs it, and free_memory must be set before
// anything calls malloc. Faults are caught before the constructors run, so one in a constructor is
// reported too.
extern "C" [[noreturn]] void Start(const Launch* launch) {
    image_base = launch->image_base;
    transfer_address = launch->transfer_address;
    break_flag = LinearToPointer(launch->break_flag_address);
    free_memory = {heap_start, reinterpret_cast<char*>(launch->image_room)};
    char* const path = ReadEnvironment(AtSegment(launch->environment_segment));
    asm volatile("fninit");
    CatchFaults();
    for (const Constructor construct : std::span(+constructors_start, +constructors_end))
        construct();
    std::exit(RunMain(path, AtSegment(launch->psp_segment)));
}

bool BreakRequested() { return *break_flag; }

// The stack grows down, so this means something only on the main stack, not in an interrupt
// handler.
int StackFree() { return static_cast<char*>(__builtin_frame_address(0)) - stack_bottom; }
