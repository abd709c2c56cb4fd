/*
 * Wraps the DPMI host's int 31h and the machine's ports in plain functions. CallHost is the way to
 * the host; RealInterrupt builds on it to run a real-mode interrupt, and CallDos and
 * VideoInterrupt build on that. Memory comes back as linear addresses, which LinearToPointer makes
 * usable once image_base is set.
 */
#include "dos/runtime/dpmi.h"

#include "qzlib/base/video_bios.h"

bool CallHost(HostRegisters* registers) {
    HostRegisters& r = *registers;
    bool declined = false;
    // The host reports failure in the carry flag. Memory is clobbered because it reads and writes
    // structures that the registers point to.
    asm volatile("int $0x31"
                 : "+a"(r.eax), "+b"(r.ebx), "+c"(r.ecx), "+d"(r.edx), "+S"(r.esi), "+D"(r.edi),
                   "=@ccc"(declined)
                 :
                 : "memory");
    return !declined;
}

bool RealInterrupt(int vector, RealRegisters* registers) {
    HostRegisters call{.eax = 0x0300,
                       .ebx = static_cast<uint32_t>(vector),
                       .edi = reinterpret_cast<uintptr_t>(registers)};
    return CallHost(&call);
}

RealRegisters CallDos(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    RealRegisters registers{.ebx = bx, .edx = dx, .ecx = cx, .eax = ax};
    // With DX left at 0, DS:DX is the start of the transfer buffer.
    registers.ds = transfer_address >> 4;
    // A call that never reached DOS looks like a DOS error, so callers need to test only carry.
    if (!RealInterrupt(0x21, &registers)) registers.flags |= 1;
    return registers;
}

uint8_t* LinearToPointer(uint32_t linear) {
    // May wrap: with a base of 0x400000, 0xB8000 becomes 0xFFCB8000, and adding the base leads
    // back to 0xB8000.
    return reinterpret_cast<uint8_t*>(linear - image_base);
}

uint32_t AllocateDosMemory(int paragraphs) {
    HostRegisters call{.eax = 0x0100, .ebx = static_cast<uint32_t>(paragraphs)};
    return CallHost(&call) ? (call.eax & 0xFFFF) << 4 : 0;
}

uint32_t MapPhysical(uint32_t physical, uint32_t bytes) {
    HostRegisters call{.eax = 0x0800,
                       .ebx = physical >> 16,
                       .ecx = physical & 0xFFFF,
                       .esi = bytes >> 16,
                       .edi = bytes & 0xFFFF};
    return CallHost(&call) ? call.ebx << 16 | (call.ecx & 0xFFFF) : 0;
}

uint8_t PortIn(uint16_t port) {
    uint8_t value = 0;
    asm volatile("inb %1, %0" : "=a"(value) : "d"(port));
    return value;
}

void PortOut(uint16_t port, uint8_t value) {
    asm volatile("outb %0, %1" : : "a"(value), "d"(port));
}

void VideoPortWord(uint16_t port, uint16_t value) {
    // The clobber keeps writes to video memory on their own side of this port write.
    asm volatile("outw %0, %1" : : "a"(value), "d"(port) : "memory");
}

bool VideoInterrupt(realregs_t* regs) {
    RealRegisters r{.edi = regs->edi,
                    .esi = regs->esi,
                    .ebx = regs->ebx,
                    .edx = regs->edx,
                    .ecx = regs->ecx,
                    .eax = regs->eax,
                    .es = regs->es};
    if (!RealInterrupt(0x10, &r)) return false;
    *regs = {r.eax, r.ebx, r.ecx, r.edx, r.esi, r.edi, r.es};
    return true;
}
