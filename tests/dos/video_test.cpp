/*
 * Checks detection, mode setting, frame conversion, retrace waiting and the return to text against
 * a simulated machine that logs what reaches it. A test describes a card, puts it in place through
 * Install or Detect, calls the video code, then compares the machine's logs of mode sets, bank
 * moves, mappings and port accesses, and the scr_ globals, with what it expects. The video code
 * keeps its state from one test to the next, so the screen has to be back in text mode before the
 * machine is replaced. Mode-set logs are compared whole and in order, so an extra or repeated set
 * fails too.
 */
#include "dos/video.h"

#include <functional>

#include "dos/runtime/console.h"
#include "dos/runtime/dpmi.h"
#include "dos/vga_ports.h"
#include "qzlib/base/screen.h"
#include "qzlib/base/vga.h"
#include "tests/dos/machine.h"
#include "tests/support/support.h"

using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// The physical address that the linear modes below give for their frame buffer. Tests look for it
// in the mapping requests, while the program reaches the same memory at kMappedAt.
constexpr uint32_t kBase = 0xE0000000;

// googletest allows one capture of standard output at a time, so run must not call Printed itself.
std::string Printed(const std::function<void()>& run) {
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

// Leaves the last test's screen for a new machine.
void Install(Card card) {
    // The order matters: a graphics mode left by the last test is ended on the old machine. After
    // the swap, the same call would add a mode set to the new machine's log.
    SetTextMode();
    machine = Machine(std::move(card));
}

// For tests that set a mode afterwards. The card has to report version 2 or later, or the
// expectation here fails; the version line that detection prints is swallowed.
void Detect(Card card) {
    Install(std::move(card));
    VesaFound found{};
    Printed([&] { found = VesaDetect(); });
    EXPECT_EQ(found, VesaFound::kVersion2);
}

bool SetQuietly(int width, int height, int bpp) {
    bool set = false;
    Printed([&] { set = SetVideoMode(width, height, bpp); });
    return set;
}

// Where the mode's picture begins, as the runtime shows it to the program.
const void* Start() { return scr_ptr; }
const void* Window() { return LinearToPointer(kWindow); }
const void* FrameBuffer() { return LinearToPointer(kMappedAt); }

// The fixed 3:3:2 ramp in six-bit DAC units, every entry written once since the mode was set.
void ExpectPalette332() {
    using Colour = std::array<uint8_t, 3>;
    // An entry that is left out or written twice has a count other than 1.
    EXPECT_THAT(machine.dac_writes, Each(1));
    EXPECT_EQ(machine.dac[0], (Colour{15, 7, 7}));
    EXPECT_EQ(machine.dac[255], (Colour{63, 63, 63}));
    // DAC units end at 63, so times 4 brings them to the eight-bit scale. Entry 0 becomes 60, 28,
    // 28 and entry 255 becomes 252, 252, 252, for which To8 must return 0 and 255. Two entries of
    // the same colour could not both pass.
    for (int i = 0; i < 256; ++i) {
        const auto [red, green, blue] = machine.dac[i];
        ASSERT_LT(std::max({red, green, blue}), 64) << i;
        ASSERT_EQ(To8(Rgb(4 * red, 4 * green, 4 * blue)), i) << "a colour that shows as another";
    }
}

TEST(Display, DetectionWantsVersionTwo) {
    // The version word holds the major number in its high byte and the minor one in its low byte,
    // so 0102h prints as 1.2 and is too old.
    const struct {
        Card card;
        std::string printed;
        VesaFound found;
    } cases[] = {
        {{.version = 0x0102}, "+ vesa-version: 1.2\n", VesaFound::kOlderOrNone},
        {{.version = 0x0200}, "+ vesa-version: 2.0\n", VesaFound::kVersion2},
        {{.version = 0x0300}, "+ vesa-version: 3.0\n", VesaFound::kVersion2},
        {{.signature = nullptr}, "", VesaFound::kOlderOrNone}, // a BIOS without the extensions
        // No memory below 1 MB for the BIOS to answer in, which is no fault of the card's.
        {{.dos_memory = false}, "", VesaFound::kNoDosMemory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Install(c.card);
        VesaFound found{};
        EXPECT_EQ(Printed([&] { found = VesaDetect(); }), c.printed);
        EXPECT_EQ(found, c.found);
    }
}

TEST(Display, BestModeFallsBackThroughTheDepths) {
    // Depths are tried from 32 down to 8. One that fails adds a second line, one that is set adds
    // nothing, so the text tells how far the search went.
    const std::string trying32 = "- trying vesa-mode 640x480 32BPP\n",
                      trying24 = "- trying vesa-mode 640x480 24BPP\n",
                      trying16 = "- trying vesa-mode 640x480 16BPP\n",
                      trying8 = "- trying vesa-mode 640x480 8BPP\n",
                      none = "- No compatible vesa-mode found!\n";
    // Memory counts in blocks of 64 KB: 14 of them are 917,504 bytes, too few for 640 x 480 x 3 =
    // 921,600 but enough for the 614,400 of 16 bits. The padded rows take 2,624 bytes instead of
    // 2,560, and that mode is passed over. Bit 14 of a mode number asks for the linear frame
    // buffer, hence 4112h for mode 112h.
    const struct {
        const char* name;
        Card card;
        std::string printed;
        std::vector<int> sets;
        int bpp;
    } cases[] = {
        {"none at that size, and 15 bits is not 16",
         {.modes = {{.number = 0x115, .width = 800, .height = 600, .bpp = 32},
                    {.number = 0x110, .bpp = 15}}},
         trying32 + none + trying24 + none + trying16 + none + trying8 +
             "- No compatible vesa-mode found!\a\n",
         {},
         0},
        {"only 16 bits, listed in the info block after a mode that the BIOS cannot describe",
         {.modes = {{.number = 0x1FF, .bpp = 32, .described = false}, {.number = 0x111, .bpp = 16}},
          .list_in_buffer = true},
         trying32 + none + trying24 + none + trying16,
         {0x111},
         16},
        {"32 bits with padded rows",
         {.modes = {{.number = 0x112, .bpp = 32, .pitch = 4 * 640 + 64},
                    {.number = 0x110, .bpp = 24}}},
         trying32 + none + trying24,
         {0x110},
         24},
        {"24 bits that the card's memory does not hold",
         {.memory_blocks = 14,
          .modes = {{.number = 0x110, .bpp = 24}, {.number = 0x111, .bpp = 16}}},
         trying32 + none + trying24 + none + trying16,
         {0x111},
         16},
        {"32 bits, listed after 16",
         {.modes = {{.number = 0x111, .bpp = 16, .linear = true, .base = kBase},
                    {.number = 0x112, .bpp = 32, .linear = true, .base = kBase}}},
         trying32,
         {0x4112},
         32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Detect(c.card);
        // Starts as the opposite of the expected result, so the check passes only once the lambda
        // has stored the real one.
        bool set = c.bpp == 0;
        EXPECT_EQ(Printed([&] { set = SetBestVideoMode(640, 480); }), c.printed);
        EXPECT_EQ(set, c.bpp != 0);
        EXPECT_EQ(machine.mode_sets, c.sets);
        EXPECT_EQ(set ? scr_bpp : 0, c.bpp);
    }
}

// A frame's bytes as the card takes them at each depth.
Blob Shown(const Picture& frame, int bpp) {
    Blob bytes;
    for (const pixel_t pixel : frame.pixels) {
        switch (bpp) {
        case 8:
            // Red keeps its top two bits, green and blue three each. Red 255, green 128, blue 64
            // gives 3 << 6 | 4 << 3 | 2, which is 226.
            bytes.U8((Red(pixel) >> 6) << 6 | (Green(pixel) >> 5) << 3 | Blue(pixel) >> 5);
            break;
        case 16: bytes.U16(To16(pixel)); break;
        case 24: bytes.U8(Blue(pixel)).U8(Green(pixel)).U8(Red(pixel)); break;
        case 32: bytes.U32(pixel); break;
        default: ADD_FAILURE() << bpp;
        }
    }
    return bytes;
}

TEST(Display, FramesLandInVideoMemory) {
    const struct {
        const char* name;
        VesaMode mode;
    } cases[] = {
        {"banked 8 bits", {.number = 0x101, .bpp = 8}},
        // The base is the linear frame buffer's, which this mode does not offer.
        {"banked 16 bits in 16 KB steps",
         {.number = 0x111, .bpp = 16, .granularity = 16, .base = kBase}},
        // 64 KB is no multiple of 3, so pixels straddle the bank boundaries.
        {"banked 24 bits in 4 KB steps", {.number = 0x112, .bpp = 24, .granularity = 4}},
        {"banked 32 bits in 8 KB steps", {.number = 0x112, .bpp = 32, .granularity = 8}},
        {"linear 24 bits", {.number = 0x112, .bpp = 24, .linear = true, .base = kBase}},
        {"linear 8 bits", {.number = 0x101, .bpp = 8, .linear = true, .base = kBase}},
    };
    const Picture frame = Noise(640, 480, 7);
    const int count = static_cast<int>(frame.pixels.size());
    for (const auto& [name, mode] : cases) {
        SCOPED_TRACE(name);
        Detect({.modes = {mode}});
        ASSERT_TRUE(SetQuietly(640, 480, mode.bpp));
        EXPECT_EQ(scr_lfb, mode.linear);
        EXPECT_EQ(Start(), mode.linear ? FrameBuffer() : Window());
        if (mode.bpp == 8) ExpectPalette332();

        // The whole frame goes over in one call, so the converter itself has to move the banks on
        // the way.
        ConvertToScreen(scr_ptr, frame.data(), count);
        const Blob video = machine.Video();
        Blob expected = Shown(frame, mode.bpp);
        const size_t bytes = expected.size();
        // Byte 3 of each little-endian pixel is the top one. Taking it from the video memory makes
        // it equal, whatever the converter wrote there.
        if (mode.bpp == 32) { // the card ignores the top byte
            for (size_t i = 3; i < bytes; i += 4)
                expected[i] = video[i];
        }
        // The expectation is stretched over the whole video memory, so a write past the end of the
        // frame fails as well.
        expected.resize(video.size(), kUntouched);
        // Compares an offset instead of two large blobs, so a failure names one position and does
        // not dump them. Equal contents give the size of the memory.
        EXPECT_EQ(std::ranges::mismatch(video, expected).in1 - video.begin(), std::ssize(video))
            << "the first byte that differs";

        std::vector<BankMove> moves;
        // Bank positions count in steps of the mode's granularity. The 16-bit frame has 614,400
        // bytes and so needs banks 0 to 9, which in 16 KB steps lie at 0, 4 and so on up to 36.
        // For a linear mode the loop does not run, and no move is expected.
        for (int bank = 0; !mode.linear && bank * size_t{kBankBytes} < bytes; ++bank) {
            const int position = bank * 64 / mode.granularity;
            // Both windows go to the same bank, window 0 first, as a card may allow writing
            // through just one of them.
            moves.insert(moves.end(), {{0, position}, {1, position}});
        }
        EXPECT_EQ(machine.bank_moves, moves);
        // The card's whole memory is mapped, here 32 blocks or 2 MB, and not just the part that
        // the mode shows.
        const std::vector<Mapping> mapped{{kBase, 32 * 0x10000}};
        EXPECT_EQ(machine.mappings, mode.linear ? mapped : std::vector<Mapping>{});
    }
}

TEST(Display, AModeThatWillNotSetEndsItsDepth) {
    // Two modes fit the request, but the failure of the first ends the attempt, and the second
    // never shows in the log. Where the host refuses the mapping the log stays empty, so mapping
    // has to come before the mode set. The message leaves out the linear bit: 411Ah prints as
    // 11Ah.
    const struct {
        bool linear, sets, host_maps;
        std::string printed;
        std::vector<int> mode_sets;
    } cases[] = {
        {true, false, true, "- Can't set mode 11Ah (LFB)!\n", {0x411A}},
        {false, false, true, "- Can't set mode 11Ah (no LFB)!\n", {0x11A}},
        {true, true, false, "- Can't set mode 11Ah (LFB)!\n", {}}, // the host cannot map it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        const uint32_t base = c.linear ? kBase : 0;
        Detect({.modes =
                    {{.number = 0x11A, .bpp = 16, .linear = c.linear, .base = base, .sets = c.sets},
                     {.number = 0x111, .bpp = 16, .linear = c.linear, .base = base}},
                .host_maps = c.host_maps});
        bool set = true;
        EXPECT_EQ(Printed([&] { set = SetVideoMode(640, 480, 16); }), c.printed);
        EXPECT_FALSE(set);
        SetTextMode(); // the text screen was never left
        EXPECT_EQ(machine.mode_sets, c.mode_sets);
    }
}

TEST(Display, EachDetectionMapsTheFrameBufferOnce) {
    Detect({.memory_blocks = 64,
            .modes = {{.number = 0x112, .bpp = 32, .linear = true, .base = kBase},
                      {.number = 0x111, .bpp = 16, .linear = true, .base = kBase},
                      {.number = 0x101, .bpp = 8, .linear = true, .base = kBase}}});
    // The depth changes twice and then returns to the first, and one mapping of 64 blocks, 4 MB,
    // has to serve all four mode sets.
    for (const int bpp : {32, 16, 8, 32}) {
        ASSERT_TRUE(SetQuietly(640, 480, bpp));
        EXPECT_EQ(Start(), FrameBuffer());
    }
    EXPECT_THAT(machine.mode_sets, ElementsAre(0x4112, 0x4111, 0x4101, 0x4112));
    const Mapping whole{kBase, 64 * 0x10000};
    EXPECT_THAT(machine.mappings, ElementsAre(whole));

    // After a new detection the old mapping is not relied on, so the next linear mode adds a
    // second, equal entry to the log.
    Printed([] { EXPECT_EQ(VesaDetect(), VesaFound::kVersion2); });
    ASSERT_TRUE(SetQuietly(640, 480, 16));
    EXPECT_THAT(machine.mappings, ElementsAre(whole, whole));
}

std::vector<PortAccess> Flat(const std::vector<std::vector<PortAccess>>& steps) {
    std::vector<PortAccess> accesses;
    for (const auto& step : steps)
        accesses.insert(accesses.end(), step.begin(), step.end());
    return accesses;
}

// The index, then the value at the next port.
std::vector<PortAccess> Indexed(uint16_t port, uint8_t index, uint8_t value) {
    return {Out(port, index), Out(port + 1, value)};
}

// One port for both, which a read of 3DAh makes expect the index; index bit 5 keeps the picture on.
std::vector<PortAccess> Attribute(uint8_t index, uint8_t value) {
    // Index 10h goes out as 30h. The read comes first each time, since the port would otherwise
    // take the index for a value, or the value for an index.
    return {In(0x3DA), Out(0x3C0, index | 0x20), Out(0x3C0, value)};
}

TEST(Display, VgaModesProgramTheirRegistersAfterMode13h) {
    // The order is part of the expectation. Register 11h has to lose its top bit before registers
    // 0 to 7 are written, or the card would ignore them; its later value ACh has that bit set and
    // protects them again.
    const std::vector<PortAccess> mode_x = Flat({
        {Out(0x3D4, 0x11), In(0x3D5), Out(0x3D5, 0x0E)}, // 8Eh, with 0 to 7 no longer protected
        {Out(0x3C2, 0xE3)},
        Indexed(0x3D4, 0x00, 0x5F),
        Indexed(0x3D4, 0x01, 0x4F),
        Indexed(0x3D4, 0x02, 0x50),
        Indexed(0x3D4, 0x03, 0x82),
        Indexed(0x3D4, 0x04, 0x54),
        Indexed(0x3D4, 0x05, 0x80),
        Indexed(0x3D4, 0x06, 0x0D),
        Indexed(0x3D4, 0x07, 0x3E),
        Indexed(0x3D4, 0x08, 0x00),
        Indexed(0x3D4, 0x09, 0x41),
        Indexed(0x3D4, 0x10, 0xEA),
        Indexed(0x3D4, 0x11, 0xAC),
        Indexed(0x3D4, 0x12, 0xDF),
        Indexed(0x3D4, 0x13, 0x28),
        Indexed(0x3D4, 0x14, 0x00),
        Indexed(0x3D4, 0x15, 0xE7),
        Indexed(0x3D4, 0x16, 0x06),
        Indexed(0x3D4, 0x17, 0xE3),
        Indexed(0x3C4, 0x01, 0x01),
        Indexed(0x3C4, 0x04, 0x06),
        Indexed(0x3CE, 0x05, 0x40),
        Indexed(0x3CE, 0x06, 0x05),
        Attribute(0x10, 0x41),
        Attribute(0x13, 0x00),
        {Out(0x3C4, 0x02)}, // the map mask's index, for the converter's planes
    });
    // At 200 rows mode 13h is used as it is, so no register is expected before the palette.
    const struct {
        int height;
        std::vector<PortAccess> registers;
    } cases[] = {{240, mode_x}, {200, {}}};
    for (const auto& [height, registers] : cases) {
        SCOPED_TRACE(height);
        Detect({});
        ASSERT_TRUE(SetVideoMode(320, height, 8));
        // A mode set resets the model's registers and log, so all of these came after mode 13h.
        EXPECT_THAT(machine.mode_sets, ElementsAre(0x13));
        const auto& ports = machine.ports;
        // Stops the test when the log is too short, as the iterators below would otherwise run
        // past its end.
        ASSERT_GE(ports.size(), registers.size());
        EXPECT_THAT(std::vector(ports.begin(), ports.begin() + registers.size()),
                    ElementsAreArray(registers));
        // Masking the lowest bit lets both 3C8h and 3C9h through, the palette's index and data
        // ports. A read, or a write to another port, fails.
        EXPECT_TRUE(std::all_of(
            ports.begin() + registers.size(), ports.end(),
            [](const PortAccess& access) { return !access.read && (access.port & ~1) == 0x3C8; }))
            << "only the palette follows";
        ExpectPalette332();
        // scr_lfb is true in these modes although the picture begins at the low window and not at
        // the mapped frame buffer.
        EXPECT_EQ(std::tuple(scr_width, scr_height, scr_bpp, scr_lfb),
                  std::tuple(320, height, 8, true));
        EXPECT_EQ(Start(), Window());

        // The second call finds the text screen already there and must not set mode 3 again.
        SetTextMode();
        SetTextMode();
        EXPECT_THAT(machine.mode_sets, ElementsAre(0x13, 3));
    }
}

TEST(Display, AVgaModeThatWillNotSetIsNotTakenForSet) {
    for (const int height : {200, 240}) {
        SCOPED_TRACE(height);
        Detect({.sets_mode13h = false});
        // Gives the globals known values that the failed mode set must leave alone.
        SetScreenFormat(640, 480, 32);
        EXPECT_FALSE(SetQuietly(320, height, 8));
        EXPECT_THAT(machine.ports, ElementsAre()) << "registers of a mode that is not there";
        EXPECT_EQ(std::tuple(scr_width, scr_height, scr_bpp), std::tuple(640, 480, 32));
        SetTextMode(); // the text screen was never left
        // The refused attempt itself is logged, but no mode 3 follows it.
        EXPECT_THAT(machine.mode_sets, ElementsAre(0x13));
    }
}

TEST(Display, WaitRetraceReturnsAsTheNextRetraceBegins) {
    // The retrace shows in reads 0 to 2 of every 8.
    const struct {
        // Both numbers count status reads. From 0, reads 0 to 2 are in the retrace, 3 to 7 are
        // not, and read 8 sees the next one begin, which leaves the count at 9. From 8, the wait
        // passes 8 to 10 and 11 to 15 and ends with read 16, so at 17.
        int first_read, reads_after;
    } cases[] = {
        {0, 9},  // in a retrace: it waits for that one to end
        {2, 9},  // in its last read
        {3, 9},  // just after one
        {7, 9},  // just before the next
        {8, 17}, // one that has just begun is not the next
    };
    for (const auto& [first_read, reads_after] : cases) {
        SCOPED_TRACE(first_read);
        Install({.retrace_period = 8, .retrace_reads = 3});
        // Set after Install, which would replace the count along with the machine.
        machine.status_reads = first_read;
        WaitRetrace();
        EXPECT_EQ(machine.status_reads, reads_after);
        EXPECT_THAT(machine.ports, Each(In(0x3DA)));
    }
}

// What is written on the console in graphics would be drawn into a frame, or nowhere, and wiped by
// the mode set that ends the run.
TEST(Display, ConsoleOutputWaitsForTheTextScreen) {
    Detect({.modes = {{.number = 0x112, .bpp = 32, .linear = true, .base = kBase}}});
    EXPECT_FALSE(ShowsGraphics());
    // False means that the text was not taken, so the caller still has to print it. It must not
    // turn up in the output at the next return to text either.
    EXPECT_FALSE(HoldConsoleOutput("+ still text\n"));
    ASSERT_TRUE(SetQuietly(640, 480, 32));
    EXPECT_TRUE(ShowsGraphics());
    EXPECT_TRUE(HoldConsoleOutput("TRI-Exception: [x]\a\n"));
    EXPECT_TRUE(HoldConsoleOutput("- Error loading module!\a\n"));
    EXPECT_EQ(Printed(SetTextMode), "TRI-Exception: [x]\a\n- Error loading module!\a\n");
    EXPECT_FALSE(ShowsGraphics());
    EXPECT_THAT(machine.mode_sets, ElementsAre(0x4112, 3));
    EXPECT_EQ(Printed(SetTextMode), "") << "each line comes out once";

    ASSERT_TRUE(SetQuietly(640, 480, 32));
    const std::string flood(1000, 'x');
    // The store holds 512 characters, and the return to text has just emptied it. Of these 1,000
    // the first 512 stay, yet the result is true even for a line of which nothing is kept.
    EXPECT_TRUE(HoldConsoleOutput(flood));
    EXPECT_TRUE(HoldConsoleOutput("- and one more\n")); // into a full store
    EXPECT_EQ(Printed(SetTextMode), flood.substr(0, 512)) << "what does not fit is dropped";
}

// The screen goes back to the text mode that the program found: 40 columns stay 40. A screen found
// in graphics goes back to 80 x 25.
TEST(Display, TheTextModeFoundComesBack) {
    // Bit 7 of a BIOS mode number only asks that video memory is not cleared, so 81h counts as
    // mode 1. Modes 12h, 13h and 6Ah are graphics and give way to mode 3.
    const struct {
        int found, restored;
    } cases[] = {{3, 3}, {1, 1}, {0, 0}, {7, 7}, {0x81, 1}, {0x13, 3}, {0x12, 3}, {0x6A, 3}};
    for (const auto& [found, restored] : cases) {
        SCOPED_TRACE(found);
        Detect({.modes = {{.number = 0x112, .bpp = 32, .linear = true, .base = kBase}},
                .first_mode = found});
        ASSERT_TRUE(SetQuietly(640, 480, 32));
        Printed([] { VesaDetect(); }); // a second look, in graphics, keeps the first
        SetTextMode();
        EXPECT_THAT(machine.mode_sets, ElementsAre(0x4112, restored));
    }
}

} // namespace
