/*
 * Models the PC behind the runtime's calls: the video interrupt, the VGA ports, the DOS console,
 * DOS memory and the mapping of the frame buffer. They all act on the one global machine, which
 * also logs requests for tests to compare. The bank window is a copy: 64 KB at kWindow in memory
 * stand for the part of video that begins at shown. StoreWindow must therefore run before mode or
 * shown changes, and LoadWindow after. Requests outside the model fail the running test.
 */
#include "tests/dos/machine.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "dos/runtime/dpmi.h"
#include "dos/runtime/start.h"
#include "qzlib/base/video_bios.h"

Machine machine{Card{}};

namespace {

constexpr uint32_t kRom = 0xC0000, kRomModeList = kRom + 0x100;
constexpr uint32_t kWindowBytes = 0x10000;
// In a VBE result AL = 4Fh says that the function exists, and AH is 0 for success or 1 for
// failure.
constexpr uint16_t kDone = 0x004F, kFailed = 0x014F;

Blob ModeList(const std::vector<VesaMode>& modes) {
    Blob list;
    for (const VesaMode& mode : modes)
        list.U16(mode.number);
    // FFFFh ends the list.
    return list.U16(0xFFFF);
}

void Poke(uint32_t linear, const Blob& bytes) {
    // ASSERT returns from Poke alone; its caller goes on and still reports success to the program.
    ASSERT_LE(linear + bytes.size(), machine.memory.size());
    std::ranges::copy(bytes, machine.memory.begin() + linear);
}

// Segment in the upper half, offset in the lower: 12345h becomes 1234:0005, stored as 12340005h.
uint32_t RealPointer(uint32_t linear) { return (linear >> 4) << 16 | (linear & 15); }

// Between the window and the card's memory.
void StoreWindow() {
    // Without a banked mode the window's bytes do not belong to the card and must not overwrite
    // its memory.
    if (!machine.mode) return;
    // Near the end of the card's memory less than a full window is left to copy.
    const size_t bytes = std::min<size_t>(kWindowBytes, machine.video.size() - machine.shown);
    std::copy_n(machine.memory.begin() + kWindow, bytes, machine.video.begin() + machine.shown);
}
void LoadWindow() {
    const size_t bytes = std::min<size_t>(kWindowBytes, machine.video.size() - machine.shown);
    std::copy_n(machine.video.begin() + machine.shown, bytes, machine.memory.begin() + kWindow);
}

// The result points into machine.card.modes, and machine.mode keeps it, so that list must not
// change while a mode is set.
const VesaMode* FindMode(int number) {
    const auto& modes = machine.card.modes;
    const auto mode = std::ranges::find(modes, number, &VesaMode::number);
    return mode == modes.end() ? nullptr : &*mode;
}

// The VBE 2.0 layout, 512 bytes.
uint16_t GetInfo(uint32_t buffer) {
    const Card& card = machine.card;
    // AX comes back as it was passed, as from a BIOS that does not know the function.
    if (!card.signature) return 0x4F00;
    constexpr uint32_t kReserved = 34;
    const uint32_t list = card.list_in_buffer ? buffer + kReserved : kRomModeList;
    Blob info;
    info.Chars(card.signature, 4).U16(card.version).U32(RealPointer(kRom)).U32(0);
    // The fields up to here take 20 bytes; zeros fill the block to 512. A list in the buffer then
    // overwrites zeros from byte 34.
    info.U32(RealPointer(list)).U16(card.memory_blocks).Zeros(512 - 20);
    if (card.list_in_buffer) {
        const Blob modes = ModeList(card.modes);
        std::ranges::copy(modes, info.begin() + kReserved);
    }
    Poke(buffer, info);
    return kDone;
}

uint16_t GetModeInfo(int number, uint32_t buffer) {
    const VesaMode* mode = FindMode(number);
    if (!mode || !mode->described) return kFailed;
    // Supported, with colour graphics and the BIOS's output; bit 7 is the linear frame buffer.
    const int attributes = 0x1F | (mode->linear ? 0x80 : 0);
    // Bits are rounded up to whole bytes: 640 pixels of 15 bits take 1280 bytes.
    const int bytes_per_line = mode->pitch ? mode->pitch : mode->width * ((mode->bpp + 7) / 8);
    Blob info;
    // Window A can be read and written, and window B does not exist. The zero pointer at the end
    // means that there is no function to call directly, so banks move through 4F05h.
    info.U16(attributes).U8(7).U8(0).U16(mode->granularity).U16(64).U16(0xA000).U16(0).U32(0);
    info.U16(bytes_per_line).U16(mode->width).U16(mode->height).U8(8).U8(16).U8(1);
    info.U8(mode->bpp).U8(1).U8(mode->bpp == 8 ? 4 : 6).U8(0).U8(0).U8(1).Zeros(9);
    // The frame buffer's address must land at offset 40, where the program looks for it.
    EXPECT_EQ(info.size(), 40U);
    info.U32(mode->base).Zeros(256 - 44);
    Poke(buffer, info);
    return kDone;
}

uint16_t SetMode(int bx) {
    // Logged before the checks, so refused requests are in the list too.
    machine.mode_sets.push_back(bx);
    // Bit 14 asks for the linear frame buffer: 4101h is mode 101h with it.
    constexpr int kLinear = 0x4000, kNumber = 0x3FFF;
    const int number = bx & kNumber;
    const VesaMode* mode = FindMode(number);
    const bool text = number <= 3 || number == 7;
    const bool vga = text || (number == 0x13 && machine.card.sets_mode13h);
    if (!vga && (!mode || !mode->sets || ((bx & kLinear) && !mode->linear))) return kFailed;
    machine.bios_mode = number & 0xFF;

    // Must come first: it uses the old mode and position to save what was drawn.
    StoreWindow();
    // Stays null for VGA and linear modes, where no bank window is in use.
    machine.mode = vga || (bx & kLinear) ? nullptr : mode;
    machine.shown = 0;
    LoadWindow();
    machine.ports.clear();
    machine.dac = {};
    machine.dac_writes = {};
    machine.dac_component = 0;
    machine.crtc = {};
    // Bit 7 of this register write-protects CRTC registers 0 to 7 on a VGA, so a program must
    // clear it before it changes the timing.
    machine.crtc[0x11] = 0x8E;
    return kDone;
}

uint16_t SetWindow(int bx, int position) {
    EXPECT_EQ(bx >> 8, 0) << "only sets";
    EXPECT_TRUE(machine.mode) << "a window without a banked mode";
    if (!machine.mode) return kFailed;
    const int window = bx & 0xFF;
    machine.bank_moves.push_back({window, position});
    // Moves of the other window are logged but show nothing.
    if (window == 0) {
        StoreWindow();
        // Positions count in units of the granularity: with 4 KB, position 16 begins at 64 KB.
        machine.shown = size_t{1024} * machine.mode->granularity * position;
        EXPECT_LT(machine.shown, machine.video.size());
        // EXPECT goes on after a failure; the clamp then makes the copies empty instead of out of
        // range.
        machine.shown = std::min(machine.shown, machine.video.size());
        LoadWindow();
    }
    return kDone;
}

void Print(std::ostream& out, const char* format, auto... values) {
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    out << text;
}

} // namespace

// The initializers read card and not with, which has been moved from. Memory is filled with
// kUntouched so that stray writes show.
Machine::Machine(Card with)
    : card(std::move(with)), memory(0x100000, kUntouched),
      video(card.memory_blocks * 0x10000, kUntouched), bios_mode(card.first_mode) {
    crtc[0x11] = 0x8E;
    const Blob oem = Blob("model card").U8(0);
    std::ranges::copy(oem, memory.begin() + kRom);
    if (card.list_in_buffer) return;
    const Blob list = ModeList(card.modes);
    std::ranges::copy(list, memory.begin() + kRomModeList);
}

Blob Machine::Video() {
    // Brings the card's memory up to date with what was drawn through the window.
    StoreWindow();
    EXPECT_TRUE(std::all_of(memory.begin() + kWindow + kWindowBytes, memory.begin() + kRom,
                            [](uint8_t byte) { return byte == kUntouched; }))
        << "written past the bank window";
    return video;
}

std::ostream& operator<<(std::ostream& out, const PortAccess& access) {
    if (access.read)
        Print(out, "in %Xh", access.port);
    else
        Print(out, "out %Xh, %02Xh", access.port, access.value);
    return out;
}

std::ostream& operator<<(std::ostream& out, const BankMove& move) {
    Print(out, "window %c at %i", 'A' + move.window, move.position);
    return out;
}

std::ostream& operator<<(std::ostream& out, const Mapping& mapping) {
    Print(out, "%u bytes at %Xh", mapping.bytes, mapping.physical);
    return out;
}

uint8_t* LinearToPointer(uint32_t linear) {
    if (linear < machine.memory.size()) return machine.memory.data() + linear;
    // The frame buffer can be reached once MapPhysical has been called and the host allows it.
    const bool mapped = machine.card.host_maps && !machine.mappings.empty();
    if (mapped && linear >= kMappedAt && linear - kMappedAt < machine.video.size())
        return machine.video.data() + (linear - kMappedAt);
    ADD_FAILURE() << "nothing at linear address " << std::hex << linear;
    return nullptr;
}

uint32_t AllocateDosMemory(int paragraphs) {
    if (!machine.card.dos_memory) return 0;
    const uint32_t block = machine.next_dos_block;
    // Blocks follow one another and are not given back; a paragraph is 16 bytes.
    machine.next_dos_block += paragraphs * 16;
    EXPECT_LE(machine.next_dos_block, kWindow);
    // What the last program left there.
    std::fill(machine.memory.begin() + block, machine.memory.begin() + machine.next_dos_block,
              0xCC);
    return block;
}

uint32_t MapPhysical(uint32_t physical, uint32_t bytes) {
    // Logged even if the host then refuses with 0.
    machine.mappings.push_back({physical, bytes});
    return machine.card.host_maps ? kMappedAt : 0;
}

uint8_t PortIn(uint16_t port) {
    machine.ports.push_back(In(port));
    const Card& card = machine.card;
    switch (port) {
    // Bit 3 is the vertical retrace. With a period of 2 and 1 read in retrace, successive reads
    // give 8, 0, 8, 0.
    case 0x3DA: return machine.status_reads++ % card.retrace_period < card.retrace_reads ? 8 : 0;
    case 0x3D5: return machine.crtc[machine.crtc_index];
    default: ADD_FAILURE() << "read from port " << std::hex << port; return 0xFF;
    }
}

void PortOut(uint16_t port, uint8_t value) {
    machine.ports.push_back(Out(port, value));
    switch (port) {
    case 0x3D4: machine.crtc_index = value; return;
    case 0x3D5: machine.crtc[machine.crtc_index] = value; return;
    case 0x3C8:
        machine.dac_index = value;
        machine.dac_component = 0;
        return;
    case 0x3C9:
        machine.dac[machine.dac_index][machine.dac_component] = value;
        // An entry takes three writes. After the third the index moves on by itself, and being 8
        // bits wide it goes from 255 back to 0.
        if (++machine.dac_component < 3) return;
        machine.dac_component = 0;
        ++machine.dac_writes[machine.dac_index++];
        return;
    default: return;
    }
}

void VideoPortWord(uint16_t port, uint16_t value) {
    // The low byte goes to the index port first, as it selects the register that the high byte is
    // written to: 8E11h at 3D4h puts 8Eh in register 11h.
    PortOut(port, value & 0xFF);
    PortOut(port + 1, value >> 8);
}

// Only the console's calls: 0Bh tells whether a code waits, 08h reads it.
RealRegisters CallDos(uint16_t ax, uint16_t /*bx*/, uint16_t /*cx*/, uint16_t /*dx*/) {
    RealRegisters registers;
    registers.eax = ax;
    std::deque<uint8_t>& typed = machine.typed;
    switch (ax >> 8) {
    case 0x0B: registers.eax |= typed.empty() ? 0 : 0xFF; break;
    case 0x08:
        if (typed.empty()) {
            // Real DOS would wait here; the model fails the test instead of hanging.
            ADD_FAILURE() << "waiting for a key that does not come";
            break;
        }
        registers.eax |= typed.front();
        typed.pop_front();
        break;
    default: ADD_FAILURE() << "DOS function " << std::hex << (ax >> 8); break;
    }
    return registers;
}

bool BreakRequested() { return false; }

bool VideoInterrupt(realregs_t* regs) {
    // The real-mode address ES:DI made linear.
    const uint32_t buffer = regs->es * 16 + (regs->edi & 0xFFFF);
    const int bx = regs->ebx & 0xFFFF;
    uint16_t ax = regs->eax & 0xFFFF;
    switch (ax) {
    case 0x4F00: ax = GetInfo(buffer); break;
    case 0x4F01: ax = GetModeInfo(regs->ecx & 0xFFFF, buffer); break;
    case 0x4F02: ax = SetMode(bx); break;
    case 0x4F05: ax = SetWindow(bx, regs->edx & 0xFFFF); break;
    case 0x0F00: ax = 80 << 8 | machine.bios_mode; break; // with the columns, which do not matter
    default:
        if (ax >> 8 == 0)
            SetMode(ax & 0x7F); // bit 7 would keep the screen
        else
            ADD_FAILURE() << "video function " << std::hex << ax;
        break;
    }
    // The upper half of EAX is kept, as the BIOS answers in AX.
    regs->eax = (regs->eax & 0xFFFF0000) | ax;
    return true;
}
