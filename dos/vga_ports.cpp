/*
 * Programs the VGA through its I/O ports, with one register writer that hides how the ports differ
 * in taking an index. The mode change unlocks the CRTC, then runs a table through that writer; it
 * relies on mode 13h being set already, as the table covers only some registers. The palette and
 * the retrace wait use their ports directly.
 */
#include "dos/vga_ports.h"

#include "dos/runtime/dpmi.h"

namespace {

constexpr uint16_t kAttribute = 0x3C0, kMiscellaneous = 0x3C2, kEnable = 0x3C3, kSequencer = 0x3C4,
                   kDacIndex = 0x3C8, kDacData = 0x3C9, kGraphics = 0x3CE, kCrtc = 0x3D4,
                   kStatus = 0x3DA;

constexpr struct {
    uint16_t port;
    uint8_t index, value;
} kModeX[]{
    {kMiscellaneous, 0, 0xE3}, {kCrtc, 0x00, 0x5F},      {kCrtc, 0x01, 0x4F},
    {kCrtc, 0x02, 0x50},       {kCrtc, 0x03, 0x82},      {kCrtc, 0x04, 0x54},
    {kCrtc, 0x05, 0x80},       {kCrtc, 0x06, 0x0D},      {kCrtc, 0x07, 0x3E},
    {kCrtc, 0x08, 0x00},       {kCrtc, 0x09, 0x41},      {kCrtc, 0x10, 0xEA},
    {kCrtc, 0x11, 0xAC},       {kCrtc, 0x12, 0xDF},      {kCrtc, 0x13, 0x28},
    {kCrtc, 0x14, 0x00},       {kCrtc, 0x15, 0xE7},      {kCrtc, 0x16, 0x06},
    {kCrtc, 0x17, 0xE3},       {kSequencer, 0x01, 0x01}, {kSequencer, 0x04, 0x06},
    {kGraphics, 0x05, 0x40},   {kGraphics, 0x06, 0x05},  {kAttribute, 0x10, 0x41},
    {kAttribute, 0x13, 0x00},
};

bool InRetrace() { return PortIn(kStatus) & 8; }

} // namespace

void VgaWriteReg(uint16_t port, uint8_t index, uint8_t value) {
    constexpr uint8_t kKeepDisplayOn = 0x20;
    if (port == kMiscellaneous || port == kEnable) return PortOut(port, value);
    if (port == kAttribute) {
        PortIn(kStatus); // its one port now expects an index
        // Without this bit in the index the screen stays blank.
        PortOut(port, index | kKeepDisplayOn);
        return PortOut(port, value);
    }
    PortOut(port, index);
    PortOut(port + 1, value);
}

void UnchainTo240Rows() {
    constexpr uint8_t kRetraceEnd = 0x11, kWriteProtect = 0x80, kMapMask = 2;
    PortOut(kCrtc, kRetraceEnd);
    // CRTC registers 0 to 7 ignore most writes while this bit is set; the table's 0xAC for
    // register 0x11 sets it again after them.
    PortOut(kCrtc + 1, PortIn(kCrtc + 1) & ~kWriteProtect);
    for (const auto& [port, index, value] : kModeX)
        VgaWriteReg(port, index, value);
    // Leaves the map mask selected, so that a write to kSequencer + 1 alone picks the planes.
    PortOut(kSequencer, kMapMask);
}

void SetPalette332() {
    for (int i = 0; i < 256; ++i) {
        PortOut(kDacIndex, i);
        // Red has two bits, green and blue three, each widened to at most the DAC's 63: entry 0xC0
        // gives 63, 7, 7.
        PortOut(kDacData, (i >> 6) * 16 + 15);
        PortOut(kDacData, (i >> 3 & 7) * 8 + 7);
        PortOut(kDacData, (i & 7) * 8 + 7);
    }
}

void WaitRetrace() {
    // Lets a retrace already under way run out, or the wait would end in its middle.
    while (InRetrace()) {
    }
    while (!InRetrace()) {
    }
}
