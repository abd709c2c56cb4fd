#include "sample/effects.h"

#include "sample/synth.h"

namespace {

constexpr int kRate = 22050;

// Notes that suit every chord of the tune, in Hz.
constexpr double kD4 = 293.66, kA4 = 440.00, kD5 = 587.33, kA5 = 880.00;

// A soft mallet on a wooden bar, struck at t = 0.
double Mallet(double t, double hz) {
    if (t < 0) return 0;
    const double overtone = 0.2 * Sine(4 * hz * t) * Decay(t, 0.02);
    return Rise(t, 0.004) * (Sine(hz * t) * Decay(t, 0.07) + overtone);
}

Wave TwoNotes(double first_hz, double second_hz) {
    return RecordShot(0.34, kRate, 0.4, [=](double t) {
        return 0.8 * Mallet(t, first_hz) + Mallet(t - 0.08, second_hz);
    });
}

// Paper sliding over paper: a breath of noise that brightens as it passes.
Wave Swish() {
    BandNoise noise(kRate);
    return RecordShot(0.18, kRate, 0.3, [&](double t) {
        return noise(900 + 14000 * t) * Rise(t, 0.06) * Decay(t, 0.045);
    });
}

} // namespace

std::vector<Member> Effects() {
    return {{"article.wav", EncodeWav(TwoNotes(kD5, kA5), kRate), true},
            {"page.wav", EncodeWav(Swish(), kRate), true},
            {"back.wav", EncodeWav(TwoNotes(kA4, kD4), kRate), true}};
}
