// Converters for screens that are not one flat piece of memory: mode X and VESA banks.
#pragma once

#include <algorithm>

#include "qzlib/base/common.h"

// Always 320 x 240 pixels, into the four memory maps at scr_ptr.
void Convert32ToModeX(void* unused, const pixel_t* src, int unused_count);
void Convert16ToModeX(void* unused, const uint16_t* src, int unused_count);

constexpr int kBankBytes = 0x10000;

// Moves both windows to a bank.
void VesaSetBank(int bank);

// fill(first byte, bytes) for each bank of a screen, with the window moved there.
template <class Fill>
void ForEachBank(int bytes, Fill fill) {
    for (int first = 0; first < bytes; first += kBankBytes) {
        VesaSetBank(first / kBankBytes);
        fill(first, std::min(kBankBytes, bytes - first));
    }
}

// `bytes` counts the output. The first two write to the window at scr_ptr.
void Convert32To16Banked(void* unused, const pixel_t* src, int bytes);
void Convert32To15Banked(void* unused, const pixel_t* src, int bytes);
void CopyBanked32(void* window, const pixel_t* src, int bytes);
