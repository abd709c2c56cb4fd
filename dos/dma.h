// The ISA DMA controllers: channels 0 to 3 move bytes, and 5 to 7 words.
#pragma once

#include <cstdint>

constexpr bool IsDmaChannel(int channel) { return channel >= 0 && channel <= 7 && channel != 4; }

// Sends the bytes to the card, round and round. They must not cross a 64 KB boundary.
void StartDmaLoop(int channel, uint32_t address, int bytes);
void StopDma(int channel);

// Before the loop begins again.
int DmaBytesLeft(int channel);
