#include "dos/runtime/interrupts.h"

#include <cstdlib>

#include "dos/runtime/dpmi.h"
#include "qzlib/base/fatal.h"
#include "qzlib/base/text.h"

// In start.asm: one entry for each number.
constexpr int kEntryBytes = 8;
extern "C" const char irq_entries[][kEntryBytes], fault_entries[][kEntryBytes];

namespace {

constexpr uint32_t kSetFaultHandler = 0x0203, kGetVector = 0x0204, kSetVector = 0x0205;
constexpr uint16_t kFirstController = 0x20, kSecondController = 0xA0;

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
    const uint16_t port = (irq < 8 ? kFirstController : kSecondController) + 1;
    const int line = 1 << irq % 8;
    const int mask = PortIn(port);
    PortOut(port, masked ? mask | line : mask & ~line);
    return mask & line;
}

} // namespace

extern "C" void OnIrq(int irq) { hooks[irq].handler(); }

extern "C" [[noreturn]] void OnFault(int number, unsigned address) {
    FatalError(Format<64>("- processor fault %i at %08X", number, address).c_str());
    std::_Exit(EXIT_FAILURE);
}

bool HookIrq(int irq, IrqHandler handler) {
    HostRegisters previous{.eax = kGetVector, .ebx = Vector(irq)};
    if (!CallHost(&previous)) return false;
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
    asm volatile("pushfl; lcall *(%0); cli" : : "r"(&hooks[irq].previous) : "memory", "cc");
}

void CatchFaults() {
    for (const uint32_t number : {0, 4, 5, 6, 8, 10, 11, 12, 13, 14})
        Install(kSetFaultHandler, number, InOwnCode(fault_entries[number]));
}
