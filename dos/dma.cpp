#include "dos/dma.h"

#include <array>
#include <cstdlib>

#include "dos/runtime/dpmi.h"

namespace {

constexpr int kMask = 10, kMode = 11, kClearFlipFlop = 12;
constexpr std::array<uint16_t, 8> kPagePorts{0x87, 0x83, 0x81, 0x82, 0x8F, 0x8B, 0x89, 0x8A};

// The second controller has the first one's registers, at every other port, and counts in words.
struct Channel {
    explicit Channel(int channel) : line(channel % 4), shift(channel / 4) {}

    uint16_t Port(int reg) const { return shift ? 0xC0 + 2 * reg : reg; }
    void Write(int reg, int value) const { PortOut(Port(reg), value); }

    void WriteWord(int reg, uint32_t value) const {
        Write(kClearFlipFlop, 0);
        Write(reg, value);
        Write(reg, value >> 8);
    }
    int ReadCount() const {
        Write(kClearFlipFlop, 0);
        const int low = PortIn(Port(2 * line + 1));
        return PortIn(Port(2 * line + 1)) << 8 | low;
    }

    int line, shift;
};

} // namespace

void StartDmaLoop(int channel, uint32_t address, int bytes) {
    constexpr int kLoopFromMemory = 0x58;
    const Channel dma(channel);
    StopDma(channel);
    dma.Write(kMode, kLoopFromMemory | dma.line);
    dma.WriteWord(2 * dma.line, address >> dma.shift);
    dma.WriteWord(2 * dma.line + 1, (bytes >> dma.shift) - 1);
    PortOut(kPagePorts[channel], address >> 16);
    dma.Write(kMask, dma.line);
}

void StopDma(int channel) {
    const Channel dma(channel);
    dma.Write(kMask, 4 | dma.line);
}

int DmaBytesLeft(int channel) {
    const Channel dma(channel);
    // The count runs on between its two bytes. A reading torn by that is 256 off the next one.
    int count = dma.ReadCount();
    if (std::abs(dma.ReadCount() - count) >= 128) count = dma.ReadCount();
    return (count + 1) << dma.shift;
}
