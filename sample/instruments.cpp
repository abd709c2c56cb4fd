#include "sample/instruments.h"

#include "sample/synth.h"

namespace {

// A cycle of middle C takes a whole number of samples, so that loops close exactly.
constexpr double kMiddleCHz = 261.6256;
constexpr int kCycle = 64;
constexpr double kRate = kMiddleCHz * kCycle;
constexpr double kDrumRate = 32000;

// `chord` counts semitones. Each partial is tuned to a whole number of cycles in the loop, within
// four cents, and swells once in it, at a time of its own: the chord shimmers like strings.
xm::Instrument Pad(const char* name, std::initializer_list<int> chord) {
    constexpr int kLoopCycles = 256;
    constexpr int kHarmonics = 4;
    const auto signal = [&](double t) {
        const double turn = t * kMiddleCHz / kLoopCycles;
        double sum = 0;
        double phase = 0;
        for (const int semitones : chord) {
            for (int harmonic = 1; harmonic <= kHarmonics; ++harmonic) {
                const double cycles =
                    std::round(kLoopCycles * harmonic * std::exp2(semitones / 12.0));
                phase += std::numbers::phi; // scatters the beats over the loop
                const double beat = 1 + 0.4 * Sine(turn + phase);
                sum += beat * Sine(cycles * turn + phase * phase) / (harmonic * harmonic);
            }
        }
        return sum;
    };
    return {.name = name,
            .wave = Record(kLoopCycles * kCycle, kRate, 0.9, signal),
            .rate = kRate,
            .loop_start = 0,
            .envelope = {{0, 4}, {8, 40}, {24, 64}, {34, 30}, {50, 8}, {70, 0}},
            .sustain = 2};
}

// An envelope that halves every `half_life` ticks.
std::vector<xm::EnvelopePoint> DieAway(int half_life) {
    std::vector<xm::EnvelopePoint> envelope;
    for (int volume = xm::kFullVolume, tick = 0; volume > 1; volume /= 2, tick += half_life)
        envelope.push_back({tick, volume});
    envelope.push_back({envelope.back().tick + half_life, 0});
    return envelope;
}

// A struck or plucked tone. `shape` takes the phase in cycles and a brightness, which falls from
// 1 to 0 within `cycles`; one more, mellow cycle then loops while the envelope fades it.
xm::Instrument Struck(const char* name, int cycles, int half_life, int panning, auto shape) {
    constexpr double kAttackCycles = 1.5;
    const auto signal = [&](double t) {
        const double phase = t * kMiddleCHz;
        const double brightness = std::pow(std::max(0.0, 1 - phase / cycles), 3);
        return Rise(phase, kAttackCycles) * shape(phase, brightness);
    };
    return {.name = name,
            .wave = Record((cycles + 1) * kCycle, kRate, 0.9, signal),
            .rate = kRate,
            .loop_start = cycles * kCycle,
            .panning = panning,
            .envelope = DieAway(half_life)};
}

// Enough of the second and third harmonics to be heard on small speakers.
double Bass(double phase, double brightness) {
    return Sine(phase) + (0.3 + 0.3 * brightness) * Sine(2 * phase) +
           (0.08 + 0.2 * brightness) * Sine(3 * phase);
}

double Bell(double phase, double brightness) {
    const double chime = 0.35 * Sine(4 * phase) + 0.12 * brightness * Sine(7 * phase);
    return Sine(phase) + 0.15 * Sine(2 * phase) + brightness * (0.3 * Sine(2 * phase) + chime);
}

// A sine that modulates its own phase.
double Harp(double phase, double brightness) {
    return Sine(phase + (0.06 + 0.22 * brightness) * Sine(phase));
}

xm::Instrument Drum(const char* name, double duration, int panning, auto signal) {
    return {.name = name,
            .wave = RecordShot(duration, kDrumRate, 0.9, signal),
            .rate = kDrumRate,
            .panning = panning};
}

// The pitch falls from 135 to 55 Hz.
xm::Instrument Kick() {
    return Drum("kick", 0.2, xm::kCentre, [](double t) {
        constexpr double kFall = 0.025;
        return Sine(55 * t + 80 * kFall * (1 - Decay(t, kFall))) * Decay(t, 0.06);
    });
}

xm::Instrument Brush() {
    BandNoise noise(kDrumRate);
    return Drum("brush", 0.18, 116, [&](double t) {
        return noise(2200) * Decay(t, 0.045) + 0.4 * Sine(220 * t) * Decay(t, 0.02);
    });
}

xm::Instrument Shaker() {
    BandNoise noise(kDrumRate);
    return Drum("shaker", 0.08, 176,
                [&](double t) { return noise(6000) * Rise(t, 0.01) * Decay(t, 0.018); });
}

} // namespace

std::vector<xm::Instrument> Instruments() {
    return {Pad("pad, added ninth", {0, 7, 14, 16}),
            Pad("pad, minor seventh", {0, 7, 10, 15}),
            Struck("bass", 24, 30, xm::kCentre, Bass),
            Struck("bell", 192, 20, 112, Bell),
            Struck("harp", 64, 9, 60, Harp),
            Kick(),
            Brush(),
            Shaker()};
}
