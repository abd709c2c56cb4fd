#include "dos/video.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "app/shell.h"
#include "dos/runtime/console.h"
#include "dos/runtime/dpmi.h"
#include "dos/vga_ports.h"
#include "qzlib/base/reader.h"
#include "qzlib/base/screen.h"
#include "qzlib/base/vga.h"
#include "qzlib/base/video_bios.h"

namespace {

constexpr uint32_t kGetInfo = 0x4F00, kGetModeInfo = 0x4F01, kSetMode = 0x4F02;
constexpr uint32_t kSetBiosMode = 0x0000, kGetBiosMode = 0x0F00;
constexpr int kTextMode = 3, kMode13h = 0x13, kUseLinearBuffer = 0x4000, kEndOfModes = 0xFFFF;
constexpr std::array kBiosTextModes{0, 1, 2, 3, 7};
constexpr uint32_t kVgaWindow = 0xA0000;
constexpr int kBufferBytes = 1040;

struct VesaInfo {
    bool is_vesa;
    int version;    // BCD
    uint32_t modes; // the linear address of their list
    uint32_t memory_bytes;
};

VesaInfo vesa;

struct ModeInfo {
    bool linear;
    int granularity; // kilobytes
    int pitch;       // bytes from one row to the next
    int width, height, bpp;
    uint32_t base; // physical

    // The converters write rows back to back, so a mode whose rows are padded, or whose frame
    // the card's memory does not hold, would show a skewed picture or write past the buffer.
    bool Packed() const {
        const int pixel_bytes = (bpp + 7) / 8;
        return pitch == width * pixel_bytes && int64_t{pitch} * height <= vesa.memory_bytes;
    }
};

// For the BIOS to answer in. There are two, because the first may hold the list of modes.
uint32_t info_buffer, mode_buffer;

uint32_t frame_buffer; // linear, once mapped
bool in_graphics;
int text_mode = kTextMode; // to go back to

// What came for the console while the screen showed graphics, whoever wrote it. Printed then, it
// would be drawn into a frame, or nowhere, and the mode set would wipe it before anyone read it.
std::array<char, 512> held_lines;
size_t held_bytes;

constexpr uint32_t RealPtrToLinear(uint32_t pointer) {
    return (pointer >> 16) * 16 + (pointer & 0xFFFF);
}

Reader ReadAt(uint32_t linear, size_t bytes) {
    return Reader(Bytes(LinearToPointer(linear), bytes));
}

bool CallVbe(uint32_t function, uint32_t bx, uint32_t cx = 0, uint32_t buffer = 0) {
    realregs_t regs{function, bx, cx, 0, 0, 0, static_cast<uint16_t>(buffer >> 4)};
    return VideoInterrupt(&regs) && (regs.eax & 0xFFFF) == 0x004F;
}

void VesaGetInfo(VesaInfo* info) {
    // With this signature the caller asks for the answer of version 2.0, which some cards withhold.
    std::memcpy(LinearToPointer(info_buffer), "VBE2", 4);
    CallVbe(kGetInfo, 0, 0, info_buffer);
    Reader answer = ReadAt(info_buffer, kBufferBytes);
    info->is_vesa = answer.Chars(4) == "VESA";
    info->version = answer.U16();
    info->modes = RealPtrToLinear(answer.Seek(14).U32());
    info->memory_bytes = answer.U16() << 16;
}

bool VesaGetModeInfo(ModeInfo* info, int mode) {
    if (!CallVbe(kGetModeInfo, 0, mode, mode_buffer)) return false;
    Reader answer = ReadAt(mode_buffer, kBufferBytes);
    info->linear = answer.U16() & 0x80;
    info->granularity = answer.Seek(4).U16();
    info->pitch = answer.Seek(16).U16();
    info->width = answer.U16();
    info->height = answer.U16();
    info->bpp = answer.Seek(25).U8();
    info->base = answer.Seek(40).U32();
    return true;
}

// A function of the BIOS's own that takes AX only. Gives AX.
uint32_t CallBios(uint32_t ax) {
    realregs_t regs{ax, 0, 0, 0, 0, 0, 0};
    VideoInterrupt(&regs);
    return regs.eax & 0xFFFF;
}

// The BIOS's text mode that the screen shows, or 80 x 25 when it shows graphics. Bit 7 of the
// answer only says whether the last mode set cleared the screen.
int TextModeShown() {
    const int mode = CallBios(kGetBiosMode) & 0x7F;
    return std::ranges::find(kBiosTextModes, mode) != kBiosTextModes.end() ? mode : kTextMode;
}

bool SetMode(int number) {
    const bool set = CallVbe(kSetMode, number);
    in_graphics |= set;
    return set;
}

// Null when the host declines. Each card has one frame buffer, which is mapped once.
uint8_t* FrameBuffer(const ModeInfo& info) {
    if (!info.linear || info.base == 0) return LinearToPointer(kVgaWindow);
    if (!frame_buffer) frame_buffer = MapPhysical(info.base, vesa.memory_bytes);
    return frame_buffer ? LinearToPointer(frame_buffer) : nullptr;
}

bool SetVesaMode(int mode, const ModeInfo& info) {
    const bool linear = info.linear && info.base != 0;
    uint8_t* const buffer = FrameBuffer(info);
    if (!buffer || !SetMode(linear ? mode + kUseLinearBuffer : mode)) {
        std::printf("- Can't set mode %Xh (%s)!\n", mode, linear ? "LFB" : "no LFB");
        return false;
    }
    SetScreenFormat(info.width, info.height, info.bpp);
    scr_lfb = linear;
    scr_gran = info.granularity;
    scr_ptr = buffer;
    if (info.bpp == 8) SetPalette332();
    return true;
}

// 320 x 240 is mode 13h with its rows and planes reprogrammed.
bool SetVgaMode(int height) {
    if (!SetMode(kMode13h)) return false;
    if (height == 240) UnchainTo240Rows();
    SetPalette332();
    SetScreenFormat(320, height, 8);
    scr_ptr = LinearToPointer(kVgaWindow);
    return true;
}

// Bytes first..first+count of the 24-bit picture. A bank may begin in the middle of a pixel.
void Write24(const pixel_t* frame, int first, int count) {
    const pixel_t* pixel = frame + first / 3;
    for (int i = 0, channel = first % 3; i < count; ++i) {
        scr_ptr[i] = *pixel >> 8 * channel;
        if (++channel < 3) continue;
        channel = 0;
        ++pixel;
    }
}

void Convert32To8Banked(const pixel_t* frame, int count) {
    ForEachBank(count, [=](int first, int n) { Convert32To8(nullptr, frame + first, n); });
}

} // namespace

VesaFound VesaDetect() {
    frame_buffer = 0; // the card found now may have its buffer elsewhere
    if (!in_graphics) text_mode = TextModeShown();
    info_buffer = AllocateDosMemory(kBufferBytes / 16);
    mode_buffer = AllocateDosMemory(kBufferBytes / 16);
    if (!info_buffer || !mode_buffer) return VesaFound::kNoDosMemory;
    VesaGetInfo(&vesa);
    if (!vesa.is_vesa) return VesaFound::kOlderOrNone;
    std::printf("+ vesa-version: %X.%X\n", vesa.version >> 8, vesa.version & 0xFF);
    return vesa.version >= 0x200 ? VesaFound::kVersion2 : VesaFound::kOlderOrNone;
}

bool SetVideoMode(int width, int height, int bpp) {
    if (width == 320 && (height == 200 || height == 240) && bpp == 8) return SetVgaMode(height);
    // A list that lacks its end mark is read no further than a card could have modes.
    constexpr int kMostModes = 512;
    for (uint32_t entry = vesa.modes; entry < vesa.modes + 2 * kMostModes; entry += 2) {
        const int mode = ReadAt(entry, 2).U16();
        if (mode == kEndOfModes) return false;
        ModeInfo info{};
        if (VesaGetModeInfo(&info, mode) && info.width == width && info.height == height &&
            info.bpp == bpp && info.Packed())
            return SetVesaMode(mode, info);
    }
    return false;
}

bool SetBestVideoMode(int width, int height) {
    for (const int bpp : {32, 24, 16, 8}) {
        std::printf("- trying vesa-mode %ix%i %iBPP\n", width, height, bpp);
        if (SetVideoMode(width, height, bpp)) return true;
        std::printf("- No compatible vesa-mode found!%s\n", bpp == 8 ? "\a" : "");
    }
    return false;
}

void SetTextMode() {
    if (!in_graphics) return;
    std::fflush(stdout); // a line begun in graphics belongs with the lines held
    in_graphics = false;
    CallBios(kSetBiosMode | text_mode);
    std::fwrite(held_lines.data(), 1, std::exchange(held_bytes, 0), stdout);
    std::fflush(stdout);
}

bool ShowsGraphics() { return in_graphics; }

// What does not fit is dropped: the first lines tell what went wrong first.
bool HoldConsoleOutput(std::string_view bytes) {
    if (!in_graphics) return false;
    held_bytes += bytes.copy(held_lines.data() + held_bytes, held_lines.size() - held_bytes);
    return true;
}

void ReportProgress(const char* line) { std::fputs(line, stdout); }

void ConvertToScreen(void* dst, const pixel_t* frame, int count) {
    if (scr_bpp == 24) return Convert32To24(dst, frame, count);
    if (scr_bpp == 8 && scr_height == 240) return Convert32ToModeX(dst, frame, count);
    if (scr_lfb) return ConvertToLinear(dst, frame, count);
    switch (scr_bpp) {
    case 8: return Convert32To8Banked(frame, count);
    case 15: return Convert32To15Banked(dst, frame, count * 2);
    case 16: return Convert32To16Banked(dst, frame, count * 2);
    case 32: return CopyBanked32(dst, frame, count * 4);
    default: return;
    }
}

void Convert32To24(void* /*unused*/, const pixel_t* frame, int count) {
    if (scr_lfb) return Write24(frame, 0, count * 3);
    ForEachBank(count * 3, [=](int first, int n) { Write24(frame, first, n); });
}
