// What all the tests share: a folder of their own, the program's reports, pictures to look at.
#pragma once

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sample/authoring/encode.h"

// The texts that reached FatalError since the last call. As in vornwin, it sets `force_exit` and
// returns.
std::vector<std::string> TakeReports();

// How often the code has waited for a key on the console since the last call. No key is needed:
// it comes back at once.
int TakeConsoleKeyWaits();

// How often the code has readied the console for a last line since the last call: vorndos would
// have closed the sound and left its video mode.
int TakeConsoleReveals();

// Runs a test in a new, empty current folder, with no archive and with `mmx` off. A report that
// the test has not taken fails it.
class InScratchFolder : public testing::Test {
protected:
    InScratchFolder();
    ~InScratchFolder() override;

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

// Writes and opens "vorn.dat".
void UseArchive(const Blob& archive);

// Puts the four styles of "verdana" into the current folder.
void InstallFonts();

// Saves <name>.png among the build's pictures.
void SavePng(const std::string& name, const Picture& picture);

// The same noise for the same seed, top bytes included.
Picture Noise(int width, int height, unsigned seed);

// The smallest rectangle around the pixels that differ from `background`; x1 and y1 exclusive.
struct Ink {
    int x0, y0, x1, y1;
    bool operator==(const Ink&) const = default;
};
Ink FindInk(const Picture& picture, pixel_t background = 0);
std::ostream& operator<<(std::ostream& out, const Ink& ink);
