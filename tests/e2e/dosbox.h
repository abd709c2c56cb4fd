// A DOSBox of the test's own, on the test's desktop, with the current folder as drive C.
#pragma once

#include "tests/e2e/desktop.h"

// What the emulated machine has. The defaults are DOSBox's own.
struct Machine {
    std::string video = "svga_s3"; // or vesa_nolfb, vesa_oldvbe, vgaonly
    std::string card = "sb16";     // or sbpro2, sb2, none
    int card_irq = 7;
    bool memory_managers = true; // XMS and EMS; without them the memory is raw
    int megabytes = 16;
};

class DosBox {
public:
    static constexpr const char* kSoundFile = "sound.raw";
    static constexpr int kSoundRate = 44100;

    DosBox(const Desktop& desktop, Machine machine);

    // Runs these DOS command lines in turn in one box, which closes after the last. The standard
    // output of the n-th line, which counts from 1, goes to OUTn.TXT.
    void Run(const std::vector<std::string>& lines);

    // What the n-th line printed, with the lines ended by "\n"; and its exit code, once it has one.
    std::string Printed(int n);
    std::optional<int> ExitCode(int n);

    // Waits for the box to close.
    bool Closes();

private:
    Command environment_;
    Machine machine_;
    std::optional<Process> box_;
};
