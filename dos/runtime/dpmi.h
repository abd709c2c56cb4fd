// The machine under a DPMI client: real-mode calls, the first megabyte, video memory and the ports.
#pragma once

#include <cstdint>

// As DPMI lays them out. Those that are not set are zero, and the host then supplies a stack.
struct RealRegisters {
    uint32_t edi = 0, esi = 0, ebp = 0, reserved = 0, ebx = 0, edx = 0, ecx = 0, eax = 0;
    uint16_t flags = 0, es = 0, ds = 0, fs = 0, gs = 0, ip = 0, cs = 0, sp = 0, ss = 0;

    bool carry() const { return flags & 1; }
};

// False when the call could not be made.
bool RealInterrupt(int vector, RealRegisters* registers);

// Function AX of int 21h, with DS on the transfer buffer.
RealRegisters CallDos(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);

// Where data for DOS goes.
constexpr int kTransferBytes = 16384;
inline uint32_t transfer_address;

// The linear address of this program's address 0.
inline uint32_t image_base;

uint8_t* LinearToPointer(uint32_t linear);

// Each gives a linear address that lasts as long as the program, or 0.
uint32_t AllocateDosMemory(int paragraphs);
uint32_t MapPhysical(uint32_t physical, uint32_t bytes);

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// The registers of a call to the host itself, going in and coming out. False when it declines.
struct HostRegisters {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0;
};
bool CallHost(HostRegisters* registers);
