/*
 * Checks the conversions from 32-bit frames to screen formats against a simulated video card. The
 * converters write through scr_ptr into the card's window, and VideoInterrupt and VideoPortWord,
 * defined here, turn requests for a bank or a map into Card::Show. FirstBytes then gives the
 * card's memory as one linear run to compare.
 */
#include "qzlib/base/screen.h"

#include "qzlib/base/vga.h"
#include "qzlib/base/video_bios.h"
#include "tests/support/support.h"

using testing::ElementsAre;

namespace {

// A video card whose window shows one piece of its memory at a time: a bank, or a mode-X map.
struct Card {
    Blob memory = Blob(20 * kBankBytes, 0xEE);
    Blob window = Blob(kBankBytes, 0xEE);
    size_t shown = 0;

    void Show(size_t offset) {
        // The window must go back to its old place before shown changes, or whatever was written
        // since the last switch would be lost.
        std::ranges::copy(window, memory.begin() + shown);
        shown = offset;
        std::copy_n(memory.begin() + shown, kBankBytes, window.begin());
    }
    Blob FirstBytes(size_t count) {
        // Showing offset 0 also stores what is still only in the window, even when the window is
        // already there.
        Show(0);
        return {memory.begin(), memory.begin() + count};
    }
} card;

void ResetCard(int granularity) {
    card = {};
    // Taken after the assignment above, which can give the window new storage.
    scr_ptr = card.window.data();
    scr_gran = granularity;
}

TEST(Screen, PixelFormats) {
    ResetCard(64);
    const pixel_t frame[] = {0xFFFFFFFF, 0x800000, 0x008000, 0x000080};
    uint16_t words[4];
    Convert32To15(words, frame, 4);
    EXPECT_THAT(words, ElementsAre(0x7FFF, 0x4000, 0x0200, 0x0010));
    Convert32To16(words, frame, 4);
    EXPECT_THAT(words, ElementsAre(0xFFDF, 0x8000, 0x0400, 0x0010));
    Convert16To8(nullptr, words, 4);
    // The bytes fit two bits of red, three of green and three of blue: half-bright channels give 2
    // << 6, 4 << 3 and 4.
    EXPECT_EQ(card.FirstBytes(5), Blob({255, 128, 32, 4, 0xEE}));
    Convert32To8(nullptr, frame + 1, 2);
    // The third byte is left from the conversion before, so exactly two were written.
    EXPECT_EQ(card.FirstBytes(3), Blob({128, 32, 32}));
}

TEST(Screen, BanksAddUpToTheLinearPictureAtAnyGranularity) {
    const Picture frame = Noise(640, 480, 1);
    const int pixels = frame.pixels.size();
    for (const int granularity : {4, 16, 64}) {
        Blob expected(2 * pixels + 1, 0xEE);
        ResetCard(granularity);
        Convert32To15(expected.data(), frame.data(), pixels);
        // The banked form counts bytes where the linear one counts pixels.
        Convert32To15Banked(nullptr, frame.data(), 2 * pixels);
        EXPECT_TRUE(card.FirstBytes(expected.size()) == expected);
        Convert32To16(expected.data(), frame.data(), pixels);
        Convert32To16Banked(nullptr, frame.data(), 2 * pixels);
        EXPECT_TRUE(card.FirstBytes(expected.size()) == expected);

        expected.clear();
        for (const pixel_t pixel : frame.pixels)
            expected.U32(pixel);
        CopyBanked32(scr_ptr, frame.data(), 4 * pixels);
        EXPECT_TRUE(card.FirstBytes(4 * pixels + 1) == expected.U8(0xEE));
    }
}

TEST(Screen, ModeXDealsPixelsOutToFourMaps) {
    ResetCard(64);
    const Picture frame = Noise(320, 240, 2);
    Convert32ToModeX(nullptr, frame.data(), 0);
    const Blob memory = card.FirstBytes(4 * kBankBytes);
    // Pixel 6 belongs to map 2 at offset 1; each map takes 320 * 240 / 4 = 19200 bytes.
    for (int i = 0; i < 320 * 240; ++i)
        ASSERT_EQ(memory[i % 4 * kBankBytes + i / 4], To8(frame.pixels[i]));
    EXPECT_EQ(memory[19200], 0xEE);
}

} // namespace

// Function 4F05h with BH 0 moves a window, BL says which: A, through which this card is written and
// read, or B, which it lacks.
bool VideoInterrupt(realregs_t* regs) {
    EXPECT_EQ(regs->eax, 0x4F05U);
    EXPECT_LE(regs->ebx, 1U) << "neither window A nor B moved";
    // DX counts units of the granularity in KB: with 4, position 16 is byte 65536.
    if (regs->ebx == 0) card.Show(regs->edx * scr_gran * 1024);
    return true;
}

void VideoPortWord(uint16_t port, uint16_t value) {
    EXPECT_EQ(port, 0x3C4);
    EXPECT_EQ(value & 0xFF, 2);
    // The high byte has one bit per map, so 0x0402 selects map 2. Only the lowest set bit counts
    // here.
    card.Show(std::countr_zero(value / 256U) * kBankBytes);
}
