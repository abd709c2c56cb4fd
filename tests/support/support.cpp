/*
 * Supplies the test programs' own FatalError and console calls, which only record that they were
 * reached, and the helpers for scratch folders, archives, fonts and pictures. The Take functions
 * hand over a record and clear it, and the fixture's destructor uses TakeReports to fail a test
 * that left a report behind.
 */
#include "tests/support/support.h"

#include <random>

#include <png.h>

#include "app/shell.h"
#include "qzlib/base/console.h"
#include "qzlib/base/fatal.h"
#include "qzlib/base/packfile.h"
#include "qzlib/base/simd.h"
#include "qzlib/poly/fpu.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> reports;
int console_key_waits = 0;
int console_reveals = 0;

// Each test counts the console's key waits and reveals from zero, whatever ran before it in the
// same process.
struct ConsoleCountsPerTest : testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { console_key_waits = console_reveals = 0; }
};
// The comma expression registers the listener while statics are initialised, before any test runs;
// the variable exists only for that. The listener list owns the object.
const bool console_counts_per_test =
    (testing::UnitTest::GetInstance()->listeners().Append(new ConsoleCountsPerTest), true);

#ifndef __SSE_MATH__
// Where the floats are the x87's, as on DOS, each test starts in the mode that the programs set up
// once at start-up and keep, whether or not the test starts an engine itself.
struct EngineFpuPerTest : testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { EXPECT_TRUE(SetupFpu()); }
};
const bool engine_fpu_per_test =
    (testing::UnitTest::GetInstance()->listeners().Append(new EngineFpuPerTest), true);
#endif

} // namespace

void FatalError(const char* text) {
    reports.emplace_back(text);
    force_exit = true;
}

void RevealConsole() { ++console_reveals; }

void AwaitConsoleKey() { ++console_key_waits; }

int TakeConsoleKeyWaits() { return std::exchange(console_key_waits, 0); }

int TakeConsoleReveals() { return std::exchange(console_reveals, 0); }

std::vector<std::string> TakeReports() { return std::exchange(reports, {}); }

InScratchFolder::InScratchFolder() : previous_(fs::current_path()) {
    std::string pattern = fs::temp_directory_path() / "vorn-XXXXXX";
    // mkdtemp replaces the six X's in place, which is why it gets the string's own writable
    // buffer.
    folder_ = mkdtemp(pattern.data());
    fs::current_path(folder_);
    // The folder is still empty, so this finds no file; UseArchive has to call it again once it
    // has written one.
    pfarchive("vorn.dat");
    mmx = force_exit = false;
}

InScratchFolder::~InScratchFolder() {
    EXPECT_THAT(TakeReports(), testing::IsEmpty());
    // The test leaves the folder before it is deleted, and the next one starts from the original
    // place.
    fs::current_path(previous_);
    fs::remove_all(folder_);
}

void UseArchive(const Blob& archive) {
    WriteBlob("vorn.dat", archive);
    pfarchive("vorn.dat");
}

void InstallFonts() {
    const fs::path fonts = VORN_FONT_DIR;
    fs::copy_file(fonts / "DejaVuSans.ttf", "verdana.TTF");
    fs::copy_file(fonts / "DejaVuSans-Bold.ttf", "verdanaB.TTF");
    fs::copy_file(fonts / "DejaVuSans-Oblique.ttf", "verdanaI.TTF");
    fs::copy_file(fonts / "DejaVuSans-BoldOblique.ttf", "verdanaZ.TTF");
}

void SavePng(const std::string& name, const Picture& picture) {
    std::vector<pixel_t> opaque = picture.pixels;
    // The bits outside kChannelMask would be read as alpha, so they are all set in a copy and the
    // picture itself stays unchanged.
    for (pixel_t& pixel : opaque)
        pixel |= ~kChannelMask;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = picture.width;
    png.height = picture.height;
    png.format = PNG_FORMAT_BGRA;
    fs::create_directories(VORN_PICTURE_DIR);
    const fs::path path = fs::path(VORN_PICTURE_DIR) / (name + ".png");
    EXPECT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, opaque.data(), 0, nullptr)) << path;
}

Picture Noise(int width, int height, unsigned seed) {
    Picture picture(width, height);
    std::ranges::generate(picture.pixels, std::mt19937(seed));
    return picture;
}

Ink FindInk(const Picture& picture, pixel_t background) {
    // Starts inside out, so that the first differing pixel sets every edge. Pixels at (3, 2) and
    // (5, 4) give x 3..6, y 2..5; y1 needs no max because the rows are visited downwards.
    Ink ink{picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if ((picture.at(x, y) ^ background) & kChannelMask)
                ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1), y + 1};
    // A pixel found makes x1 at least 1, so zero means there was none, and the result is an empty
    // rectangle at the origin.
    return ink.x1 ? ink : Ink{};
}

std::ostream& operator<<(std::ostream& out, const Ink& ink) {
    return out << "x " << ink.x0 << ".." << ink.x1 << ", y " << ink.y0 << ".." << ink.y1;
}
