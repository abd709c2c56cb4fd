/*
 * Lets the user choose the sound device and its port, IRQ and DMA in a text-mode menu.
 * SoundSetupScreen copies the present values into a table of rows, and Edit loops over drawing, a
 * key and a change to that table. Only Enter carries the table into sound_settings; whether the
 * user accepts or cancels, the old text comes back first.
 */
#include "dos/sound_setup.h"

#include <cstring>

#include "app/shell.h"
#include "app/sound/host.h"
#include "app/sound/kit.h"
#include "dos/blaster.h"
#include "dos/runtime/dpmi.h"
#include "dos/sound.h"
#include "dos/vga_ports.h"

namespace {

constexpr int kColumns = 80, kRows = 25;
constexpr uint32_t kTextMemory = 0xB8000;
// The high digit is the background, the low one the foreground.
constexpr uint8_t kPlain = 0x17, kTitle = 0x1E, kSelected = 0x70;

using TextScreen = std::array<uint16_t, kColumns * kRows>;

constexpr std::array kDevices{kSoundBlasterNumber, kSilentNumber};
constexpr std::array kPorts{0x210, 0x220, 0x230, 0x240, 0x250, 0x260, 0x280};
constexpr std::array kIrqs{2, 3, 5, 7, 10};
constexpr std::array kDmas{0, 1, 3, 5, 6, 7};

struct Choice {
    const char* label;
    std::span<const int> offers;
    int value;
};

enum Row { kDevice, kPort, kIrq, kDma, kRowCount };
using Choices = std::array<Choice, kRowCount>;

// The silent device has nothing to set.
int RowsInUse(const Choices& choices) {
    return choices[kDevice].value == kSilentNumber ? 1 : kRowCount;
}

void Cycle(Choice& choice, int by) {
    const int count = std::ssize(choice.offers);
    const int now = std::ranges::find(choice.offers, choice.value) - choice.offers.begin();
    // Adding count keeps the sum from going negative: left from 0x210 gives (0 + 7 - 1) % 7 = 6,
    // which is 0x280. A value that is not offered has position count, and so moves as the first
    // would.
    choice.value = choice.offers[(now + count + by) % count];
}

Text<32> ValueText(int row, int value) {
    // The value must be a number with a driver, since the other entries are null.
    if (row == kDevice) return SoundDevices()[value]->name;
    return row == kPort ? Format<32>("%Xh", value) : Format<32>("%i", value);
}

void PutCentred(TextScreen& screen, int row, std::string_view text, uint8_t colours) {
    // At most 80 characters fit. Taking c as uint8_t stops a character above 127 from spreading
    // its sign into the colour byte.
    std::ranges::transform(text, &screen[row * kColumns + (kColumns - text.size()) / 2],
                           [=](uint8_t c) { return colours << 8 | c; });
}

void Show(const TextScreen& screen) {
    WaitRetrace();
    std::memcpy(LinearToPointer(kTextMemory), screen.data(), sizeof screen);
}

void Draw(const Choices& choices, int selected) {
    TextScreen screen;
    screen.fill(kPlain << 8 | ' ');
    PutCentred(screen, 6, "VoRN sound setup", kTitle);
    for (int row = 0; row < RowsInUse(choices); ++row) {
        // Padding makes the rows equally long while a name fits 13 characters, so centring lines
        // them up.
        const auto line = Format<kColumns>("  %-8s< %-13s >  ", choices[row].label,
                                           ValueText(row, choices[row].value).c_str());
        PutCentred(screen, 9 + 2 * row, line, row == selected ? kSelected : kPlain);
    }
    PutCentred(screen, 19, "Arrow keys: choose     Enter: start     Esc: cancel", kPlain);
    Show(screen);
}

bool Edit(Choices& choices) {
    for (int selected = kDevice;;) {
        // The wait for the retrace in Show paces this loop, as TakeKey does not wait for a key.
        Draw(choices, selected);
        switch (TakeKey()) {
        case Key::kUp: selected -= selected > 0; break;
        // A bool is 0 or 1, so selected stops at both ends. The device changes only in row 0, so
        // selected never points at a row that has gone.
        case Key::kDown: selected += selected < RowsInUse(choices) - 1; break;
        case Key::kLeft: Cycle(choices[selected], -1); break;
        case Key::kRight: Cycle(choices[selected], +1); break;
        case Key::kEnter: return true;
        case Key::kEscape: return false;
        default: break;
        }
    }
}

} // namespace

bool SoundSetupScreen() {
    Choices choices{{{"Device", kDevices, sound_settings.device_number},
                     {"Port", kPorts, blaster_device.port},
                     {"IRQ", kIrqs, blaster_device.irq},
                     {"DMA", kDmas, blaster_device.dma}}};
    // Saved before the first Draw overwrites it.
    TextScreen console;
    std::memcpy(console.data(), LinearToPointer(kTextMemory), sizeof console);
    const bool accepted = Edit(choices);
    Show(console);
    if (!accepted) return false;

    sound_settings.device_number = choices[kDevice].value;
    // The silent device leaves port, IRQ and DMA untouched.
    if (RowsInUse(choices) == kRowCount) {
        sound_settings.port = choices[kPort].value;
        sound_settings.irq = choices[kIrq].value;
        sound_settings.dma = choices[kDma].value;
    }
    return true;
}
