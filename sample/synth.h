// The few pieces from which the instruments and the effects are computed. Times are in seconds.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "sample/authoring/audio.h"

inline double Sine(double cycles) { return std::sin(2 * std::numbers::pi * cycles); }

// From 0 to 1 within `time`, level at both ends.
inline double Rise(double t, double time) {
    const double x = std::clamp(t / time, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

// From 1 down to 1/e within `time`.
inline double Decay(double t, double time) { return std::exp(-t / time); }

// White noise through a resonant band-pass filter; the same noise every time.
class BandNoise {
public:
    explicit BandNoise(double rate) : rate_(rate) {}

    // The next value. The centre must stay below a fifth of the rate.
    double operator()(double centre_hz) {
        const double white = 2.0 * random_() / random_.max() - 1;
        const double step = 2 * Sine(centre_hz / rate_ / 2);
        low_ += step * band_;
        band_ += step * (white - low_ - kDamping * band_);
        return band_;
    }

private:
    static constexpr double kDamping = 0.7;

    std::minstd_rand random_;
    double rate_;
    double low_ = 0;
    double band_ = 0;
};

// `length` values of signal(t), scaled so that the largest is `peak`.
Wave Record(int length, double rate, double peak, auto signal) {
    Wave wave(length);
    float largest = 0;
    for (int i = 0; i < length; ++i) {
        wave[i] = signal(i / rate);
        largest = std::max(largest, std::abs(wave[i]));
    }
    for (float& value : wave)
        value *= peak / largest;
    return wave;
}

// A sound that plays once: it leaves silence and returns to it without a click.
Wave RecordShot(double duration, double rate, double peak, auto signal) {
    return Record(duration * rate, rate, peak, [&](double t) {
        return signal(t) * Rise(t, 0.002) * Rise(duration - t, duration / 4);
    });
}
