// Supplied by a program that uses the converters of vga.h.
#pragma once

#include <cstdint>

// The registers of a real-mode call, going in and coming out.
struct realregs_t {
    uint32_t eax, ebx, ecx, edx, esi, edi;
    uint16_t es;
};

// Interrupt 10h. False when the call could not be made.
bool VideoInterrupt(realregs_t* regs);

// Writes a word to a port of the video card.
void VideoPortWord(uint16_t port, uint16_t value);
