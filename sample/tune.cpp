#include "sample/tune.h"

#include <array>
#include <sstream>

#include "sample/instruments.h"

namespace {

// A row is a sixteenth note; eight ticks to each make 94 beats a minute.
constexpr int kSpeed = 8;
constexpr int kBarRows = 16;
constexpr int kSectionBars = 8;
constexpr int kOctave = 12;

// The two pads take turns, so that one chord fades while the next swells.
enum Channel { kEvenPad, kOddPad, kBass, kHarp, kLead, kEcho, kDrums, kShaker, kChannels };

struct Bar {
    std::string_view chord;  // the root; "m" makes it minor
    std::string_view melody; // eight eighths; at "." the last note rings on
};

// A rhythm has a character for each row of a bar: "." or a stroke's strength, 1 to 9.
struct Section {
    std::string_view bass, harp, kick, brush, shaker;
    std::array<Bar, kSectionBars> bars;
};

// In D major: the theme as a question, the theme as an answer, and a bridge that leads back.
// clang-format off
constexpr Section kSections[] = {
    {.bass   = "9.....7.....6...",
     .harp   = "7.5.6.7.5.6.7.5.",
     .kick   = "8.........6.....",
     .brush  = "................",
     .shaker = "..5...6...5...6.",
     .bars = {{{"D3",   "F#5 .   .   A5  .   .   E5  F#5"},
               {"B3m",  "D5  .   .   .   .   .   B4  D5 "},
               {"G3",   "E5  .   .   D5  .   .   B4  D5 "},
               {"A3",   "E5  .   .   .   .   .   D5  E5 "},
               {"D3",   "F#5 .   .   A5  .   .   B5  A5 "},
               {"F#3m", "C#6 .   .   A5  .   .   F#5 E5 "},
               {"G3",   "D5  .   .   B4  .   D5  G5  F#5"},
               {"A3",   "E5  .   .   .   .   .   .   .  "}}}},
    {.bass   = "9.....7...6.7...",
     .harp   = "7.5.6.7.5.6.7.5.",
     .kick   = "9.....5...7.....",
     .brush  = "....7.......8...",
     .shaker = "3.7.3.7.3.7.3.74",
     .bars = {{{"D3",   "F#5 .   .   A5  .   .   E5  F#5"},
               {"B3m",  "D5  .   .   .   .   .   B4  D5 "},
               {"G3",   "E5  .   .   D5  .   .   B4  D5 "},
               {"A3",   "E5  .   .   .   .   .   F#5 A5 "},
               {"B3m",  "B5  .   .   A5  .   .   F#5 D5 "},
               {"G3",   "G5  .   .   F#5 .   .   D5  B4 "},
               {"A3",   "C#5 .   .   E5  .   .   F#5 E5 "},
               {"D3",   "D5  .   .   .   .   .   .   .  "}}}},
    {.bass   = "9..6..8...7.7.6.",
     .harp   = "8.56.57.8.56.57.",
     .kick   = "9.....6...8.....",
     .brush  = "....8.......9..3",
     .shaker = "4283428342834285",
     .bars = {{{"G3",   ".   .   B5  .   A5  B5  D6  .  "},
               {"A3",   "C#6 .   B5  .   A5  .   E5  .  "},
               {"F#3m", ".   .   A5  .   F#5 A5  C#6 .  "},
               {"B3m",  "B5  .   A5  .   F#5 .   D5  .  "},
               {"E3m",  ".   .   G5  .   E5  G5  B5  .  "},
               {"F#3m", "A5  .   F#5 .   E5  .   C#5 .  "},
               {"G3",   "D5  .   E5  .   G5  .   B5  .  "},
               {"A3",   "A5  .   .   .   E5  .   D5  E5 "}}}},
};
// clang-format on

// The mix: each part's volume at its strongest.
constexpr int kPadVolume = 40, kBassVolume = 42, kHarpVolume = 26, kLeadVolume = 50;
constexpr int kKickVolume = 50, kBrushVolume = 32, kShakerVolume = 27;

// "C4" is middle C, "F#5" the F sharp in the octave above.
int Key(std::string_view name) {
    const int semitone = std::string_view("C D EF G A B").find(name[0]);
    const bool sharp = name[1] == '#';
    const int octave = name[sharp ? 2 : 1] - '0';
    return xm::kMiddleC + (octave - 4) * kOctave + semitone + sharp;
}

xm::Note Play(Voice voice, int key, int volume) { return {key, static_cast<int>(voice), volume}; }

// Plays `keys` in turn, and round again, on the strokes of `rhythm`.
void AddFigure(std::span<xm::Row> bar, Channel channel, Voice voice, int volume,
               std::string_view rhythm, const std::vector<int>& keys = {xm::kMiddleC}) {
    size_t stroke = 0;
    for (int row = 0; row < kBarRows; ++row) {
        if (rhythm[row] == '.') continue;
        const int strength = rhythm[row] - '0';
        bar[row][channel] = Play(voice, keys[stroke++ % keys.size()], volume * strength / 9);
    }
}

void AddHarmony(std::span<xm::Row> bar, const Section& section, std::string_view chord, bool odd) {
    const bool minor = chord.ends_with('m');
    const int root = Key(chord);
    const int fifth = root + 7;
    const int octave = root + kOctave;
    const int tenth = octave + (minor ? 3 : 4);
    const int low = root - kOctave;

    const Voice pad = minor ? Voice::kMinorPad : Voice::kMajorPad;
    bar[0][odd ? kOddPad : kEvenPad] = Play(pad, root, kPadVolume);
    bar[0][odd ? kEvenPad : kOddPad] = {xm::kKeyOff};
    AddFigure(bar, kBass, Voice::kBass, kBassVolume, section.bass, {low, low, fifth - kOctave});
    AddFigure(bar, kHarp, Voice::kHarp, kHarpVolume, section.harp, {octave, fifth, tenth});
}

void AddDrums(std::span<xm::Row> bar, const Section& section) {
    AddFigure(bar, kDrums, Voice::kKick, kKickVolume, section.kick);
    AddFigure(bar, kDrums, Voice::kBrush, kBrushVolume, section.brush);
    AddFigure(bar, kShaker, Voice::kShaker, kShakerVolume, section.shaker);
}

// The accents fall three, three and two eighths apart.
void AddMelody(std::span<xm::Row> bar, std::string_view melody) {
    std::istringstream eighths{std::string(melody)};
    std::string name;
    for (int eighth = 0; eighths >> name; ++eighth) {
        const int volume = eighth % 3 == 0 ? kLeadVolume : kLeadVolume * 5 / 6;
        if (name != ".") bar[2 * eighth][kLead] = Play(Voice::kBell, Key(name), volume);
    }
}

// The lead again, a dotted eighth later and from the right. The end echoes into the beginning.
void AddEcho(std::span<xm::Row> song) {
    constexpr int kDelayRows = 3, kPanning = 220;
    for (size_t row = 0; row < song.size(); ++row) {
        const xm::Note& lead = song[row][kLead];
        if (!lead.key) continue;
        song[(row + kDelayRows) % song.size()][kEcho] = {
            lead.key, lead.instrument, *lead.volume * 3 / 10, xm::Effect::kPanning, kPanning};
    }
}

std::vector<xm::Row> Compose() {
    std::vector<xm::Row> song;
    for (const Section& section : kSections) {
        for (int i = 0; i < kSectionBars; ++i) {
            song.resize(song.size() + kBarRows, xm::Row(kChannels));
            const auto bar = std::span(song).last(kBarRows);
            AddHarmony(bar, section, section.bars[i].chord, i % 2 == 1);
            AddDrums(bar, section);
            AddMelody(bar, section.bars[i].melody);
        }
    }
    AddEcho(song);
    return song;
}

} // namespace

xm::Module Tune() {
    constexpr int kPatternRows = kSectionBars * kBarRows;
    xm::Module module{.name = "Reading Light",
                      .channels = kChannels,
                      .speed = kSpeed,
                      .tempo = 125,
                      .order = {},
                      .instruments = Instruments()};
    const std::vector<xm::Row> song = Compose();
    for (auto first = song.begin(); first != song.end(); first += kPatternRows) {
        module.order.push_back(module.patterns.size());
        module.patterns.emplace_back(first, first + kPatternRows);
    }
    return module;
}
