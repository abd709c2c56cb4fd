// Writers for sound effects and music modules.
#pragma once

#include <optional>
#include <string>

#include "sample/authoring/blob.h"

// One channel of sound. Full scale is -1 to 1; the writers clip what lies beyond.
using Wave = std::vector<float>;

// 8-bit mono, behind the canonical header of 44 bytes.
Blob EncodeWav(const Wave& wave, int rate);

namespace xm {

// Keys count semitones from 1, which is C-0.
constexpr int kMiddleC = 49;
constexpr int kKeyOff = 97;

constexpr int kFullVolume = 64;
constexpr int kCentre = 128; // panning runs from 0, left, to 255, right

enum class Effect : uint8_t { kNone = 0x0, kPanning = 0x8, kTempo = 0xF };

// What one channel does in one row.
struct Note {
    int key = 0;                 // 0: none
    int instrument = 0;          // from 1; 0: none
    std::optional<int> volume{}; // without one, a new note starts at full volume
    Effect effect = Effect::kNone;
    int parameter = 0; // kTempo takes one below 32 as the speed
};

using Row = std::vector<Note>;    // by channel; channels past its end do nothing
using Pattern = std::vector<Row>; // 1 to 256 rows

struct EnvelopePoint {
    int tick;
    int volume;
};

struct Instrument {
    std::string name{};
    Wave wave{};                     // stored with 16 bits
    double rate = 8363;              // samples a second at middle C
    std::optional<int> loop_start{}; // the loop runs from here to the wave's end
    int panning = kCentre;
    std::vector<EnvelopePoint> envelope{}; // none, or 2 to 12 points from tick 0
    std::optional<int> sustain{};          // the point at which the envelope waits for kKeyOff
};

// After the last pattern of `order`, the song begins again.
struct Module {
    std::string name{};
    int channels = 2;
    int speed = 6;   // ticks a row
    int tempo = 125; // a tick lasts 2.5 / tempo seconds
    std::vector<int> order{0};
    std::vector<Pattern> patterns{};
    std::vector<Instrument> instruments{};
};

} // namespace xm

Blob EncodeXm(const xm::Module& module);
