// A PC as vorndos's display and keyboard code meet it through the runtime: the first megabyte, a
// VESA BIOS with its list of modes, a frame buffer that the host maps, the VGA's ports, and DOS's
// console.
#pragma once

#include <array>
#include <deque>
#include <ostream>
#include <vector>

#include "sample/authoring/blob.h"

struct VesaMode {
    int number = 0;
    int width = 640, height = 480, bpp = 0;
    bool linear = false;
    int granularity = 64;  // kilobytes
    uint32_t base = 0;     // physical
    int pitch = 0;         // bytes a row; 0: no padding
    bool sets = true;      // whether 4F02h takes it
    bool described = true; // whether 4F01h knows it
};

struct Card {
    const char* signature = "VESA"; // null: the BIOS knows no VBE function
    uint16_t version = 0x200;
    int memory_blocks = 32; // of 64 KB
    std::vector<VesaMode> modes{};
    bool list_in_buffer = false; // or in the BIOS's own memory
    bool host_maps = true;
    bool dos_memory = true;
    bool sets_mode13h = true; // through 4F02h
    int first_mode = 3;       // what the BIOS reports before a mode is set
    // 3DAh shows the retrace in the first `retrace_reads` of every `retrace_period` reads.
    int retrace_period = 2, retrace_reads = 1;
};

// What a port saw. Reads are logged without what they gave.
struct PortAccess {
    bool read;
    uint16_t port;
    uint8_t value;
    bool operator==(const PortAccess&) const = default;
};
constexpr PortAccess In(uint16_t port) { return {true, port, 0}; }
constexpr PortAccess Out(uint16_t port, uint8_t value) { return {false, port, value}; }
std::ostream& operator<<(std::ostream& out, const PortAccess& access);

struct BankMove {
    int window, position;
    bool operator==(const BankMove&) const = default;
};
std::ostream& operator<<(std::ostream& out, const BankMove& move);

struct Mapping {
    uint32_t physical, bytes;
    bool operator==(const Mapping&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Mapping& mapping);

// Where the host puts the frame buffer in the linear address space.
constexpr uint32_t kMappedAt = 0x40000000;
constexpr uint32_t kWindow = 0xA0000;
constexpr uint8_t kUntouched = 0xEE;

struct Machine {
    explicit Machine(Card with);

    // The card's memory, with what the bank window holds put back.
    Blob Video();

    Card card;
    Blob memory;                // the first megabyte
    Blob video;                 // the card's
    std::vector<int> mode_sets; // BX of each 4F02h, AL of each BIOS mode set
    std::vector<BankMove> bank_moves;
    std::vector<Mapping> mappings;
    std::vector<PortAccess> ports; // since the last mode set, which resets the registers
    std::array<std::array<uint8_t, 3>, 256> dac{};
    std::array<int, 256> dac_writes{}; // of whole entries, since the last mode set
    int status_reads = 0;
    std::deque<uint8_t> typed; // what the console has for the program to read, a code a call

    // Kept by the model.
    const VesaMode* mode = nullptr; // set, and banked
    int bios_mode = 0;              // what function 0Fh reports
    size_t shown = 0;               // the card's offset that the window shows
    uint32_t next_dos_block = 0x20000;
    uint8_t crtc_index = 0, dac_index = 0;
    int dac_component = 0;
    std::array<uint8_t, 256> crtc{};
};

extern Machine machine;
