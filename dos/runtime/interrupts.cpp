/*
 * Puts the program's own handlers behind hardware interrupts and processor faults, and takes the
 * hardware ones out again. The vectors point at small entries in start.asm; OnIrq finds the
 * handler in hooks by IRQ number, while OnFault names the fault and ends the program. HookIrq and
 * UnhookIrq keep hooks, the vectors and the controllers' masks in step.
 */
#include "dos/runtime/interrupts.h"

#include <array>
#include <cstdlib>

#include "dos/runtime/dpmi.h"
#include "qzlib/base/fatal.h"
#include "qzlib/base/text.h"

// In start.asm: one entry for each number.
constexpr int kEntryBytes = 8;
// Indexed by number, so each entry in the assembly must fill exactly kEntryBytes.
extern "C" const char irq_entries[][kEntryBytes], fault_entries[][kEntryBytes];

namespace {

constexpr uint32_t kSetFaultHandler = 0x0203, kGetVector = 0x0204, kSetVector = 0x0205;
constexpr uint16_t kFirstController = 0x20, kSecondController = 0xA0;

// The layout that lcall reads from memory in PassIrqOn: offset first, then selector.
struct FarPointer {
    uint32_t offset;
    uint32_t selector;
};

struct Hook {
    IrqHandler handler;
    FarPointer previous;
    bool was_masked;
};
std::array<Hook, 16> hooks;

// IRQ 7 is vector 0x0F and IRQ 8 is 0x70, so IRQ 10 is 0x72.
constexpr uint32_t Vector(int irq) { return irq < 8 ? 0x08 + irq : 0x70 + irq - 8; }

FarPointer InOwnCode(const void* address) {
    uint16_t selector = 0;
    asm("mov %%cs, %0" : "=r"(selector));
    return {reinterpret_cast<uintptr_t>(address), selector};
}

bool Install(uint32_t function, uint32_t number, FarPointer handler) {
    HostRegisters call{function, number, handler.selector, handler.offset};
    return CallHost(&call);
}

// Gives what it was before.
bool SetMasked(int irq, bool masked) {
    // The mask register sits one port above the command port. IRQ 10 is the bit of value 4 at
    // 0xA1.
    const uint16_t port = (irq < 8 ? kFirstController : kSecondController) + 1;
    const int line = 1 << irq % 8;
    const int mask = PortIn(port);
    PortOut(port, masked ? mask | line : mask & ~line);
    return mask & line;
}

extern "C" void OnIrq(int irq) { hooks[irq].handler(); }

// What the processor calls each fault, by its number.
constexpr std::array<const char*, 22> kFaultNames{"divide error",
                                                  "debug",
                                                  "non-maskable interrupt",
                                                  "breakpoint",
                                                  "overflow",
                                                  "bound range",
                                                  "invalid opcode",
                                                  "no coprocessor",
                                                  "double fault",
                                                  "coprocessor segment overrun",
                                                  "invalid TSS",
                                                  "segment not present",
                                                  "stack fault",
                                                  "general protection",
                                                  "page fault",
                                                  "reserved",
                                                  "x87 floating point",
                                                  "alignment check",
                                                  "machine check",
                                                  "SIMD floating point",
                                                  "virtualization",
                                                  "control protection"};

} // namespace

extern "C" [[noreturn]] void OnFault(int number, unsigned address) {
    const char* name = number < std::ssize(kFaultNames) ? kFaultNames[number] : "reserved";
    FatalError(Format<96>("- processor fault %i (%s) at %08X", number, name, address).c_str());
    // Should FatalError return, this ends the program without running the atexit functions.
    std::_Exit(EXIT_FAILURE);
}

bool HookIrq(int irq, IrqHandler handler) {
    HostRegisters previous{.eax = kGetVector, .ebx = Vector(irq)};
    if (!CallHost(&previous)) return false;
    // Filled before the vector changes, because OnIrq calls the handler unchecked and an interrupt
    // may come at once. The line opens last.
    Hook& hook = hooks[irq] = {handler, {previous.edx, previous.ecx & 0xFFFF}, false};
    if (!Install(kSetVector, Vector(irq), InOwnCode(irq_entries[irq]))) {
        hook = {};
        return false;
    }
    hook.was_masked = SetMasked(irq, false);
    return true;
}

void UnhookIrq(int irq) {
    Hook& hook = hooks[irq];
    if (!hook.handler) return;
    // The mask goes first, so a line that was closed is closed again before its vector leaves the
    // handler.
    SetMasked(irq, hook.was_masked);
    Install(kSetVector, Vector(irq), hook.previous);
    hook = {};
}

void AcknowledgeIrq(int irq) {
    constexpr uint8_t kEndOfInterrupt = 0x20;
    if (irq >= 8) PortOut(kSecondController, kEndOfInterrupt);
    PortOut(kFirstController, kEndOfInterrupt);
}

void PassIrqOn(int irq) {
    // Pushed flags and a far call build the frame that the old handler's iret takes down. It may
    // come back with interrupts on, hence cli.
    asm volatile("pushfl; lcall *(%0); cli" : : "r"(&hooks[irq].previous) : "memory", "cc");
}

// A fault inside a handler leaves its line in service, which holds back that line and every line
// below it: the keyboard, the timer and the sound card would all stay silent after the program.
void ReleaseIrqs() {
    constexpr uint8_t kReadRequests = 0x0A, kReadInService = 0x0B, kEndOfInterrupt = 0x20;
    for (const uint16_t controller : {kSecondController, kFirstController}) {
        PortOut(controller, kReadInService);
        // Each end-of-interrupt retires one line, so 00010001 needs two.
        for (int in_service = PortIn(controller); in_service; in_service &= in_service - 1)
            PortOut(controller, kEndOfInterrupt);
        PortOut(controller, kReadRequests); // as the BIOS leaves it
    }
    for (int irq = 0; irq < std::ssize(hooks); ++irq)
        UnhookIrq(irq);
}

// Number 2 is the non-maskable interrupt, which is not a fault.
void CatchFaults() {
    for (uint32_t number = 0; number < 32; ++number)
        if (number != 2) Install(kSetFaultHandler, number, InOwnCode(fault_entries[number]));
}
