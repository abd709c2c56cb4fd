// Raises a processor fault once it holds the sound card, the timer and the screen, as vorndos
// does: FAULTS <number> in its own code, FAULTS IRQ inside the sound card's interrupt, which has
// the card's line in service, and FAULTS END inside the clean-up at the end.

#include <cstdlib>
#include <string_view>
#include <utility>

#include "app/sound/device.h"
#include "dos/blaster.h"
#include "dos/runtime/dpmi.h"
#include "dos/runtime/interrupts.h"
#include "dos/sound.h"
#include "dos/video.h"
#include "qzlib/base/console.h"

namespace {

// A selector beyond the descriptor table.
void ProtectionFault() { asm volatile("movw %w0, %%ds" : : "r"(0x7FF8)); }

void (*card_close)();
void CloseThenFault() {
    card_close();
    asm volatile("ud2");
}

// The card's command F2h has it raise its interrupt.
void FaultInsideTheCardsInterrupt() {
    bool present = false;
    blaster_device.detect(&present);
    if (!present || !HookIrq(blaster_device.irq, ProtectionFault)) std::exit(2);
    while (PortIn(blaster_device.port + 0xC) & 0x80) {
    }
    PortOut(blaster_device.port + 0xC, 0xF2);
    for (;;) {
    }
}

void Fault(int number) {
    switch (number) {
    case 0: {
        unsigned quotient = 1, remainder = 0;
        asm volatile("divl %2" : "+a"(quotient), "+d"(remainder) : "r"(0U));
        break;
    }
    case 3: asm volatile("int3"); break;
    case 13: ProtectionFault(); break;
    case 16: asm volatile("int $16"); break; // as the floating-point unit raises it
    case 19: asm volatile("int $19"); break;
    default: break;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::atexit(RevealConsole);
    const std::string_view where = argc > 1 ? argv[1] : "";
    if (where == "IRQ") FaultInsideTheCardsInterrupt();
    if (InitSound(false) != SoundStart::kRunning || VesaDetect() != VesaFound::kVersion2 ||
        !SetVideoMode(640, 480, 32))
        return 2;
    if (where == "END") {
        card_close = std::exchange(blaster_device.close, CloseThenFault);
        return 0;
    }
    Fault(std::atoi(argc > 1 ? argv[1] : "0"));
    return 2;
}
