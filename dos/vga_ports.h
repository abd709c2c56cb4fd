// The registers of the plain VGA.
#pragma once

#include <cstdint>

void VgaWriteReg(uint16_t port, uint8_t index, uint8_t value);

// Turns mode 13h into mode X: 320 x 240, unchained.
void UnchainTo240Rows();

// The colours of To8.
void SetPalette332();

// Returns as the next vertical retrace begins.
void WaitRetrace();
