/*
 * Lays test tones over the magazine's sounds and finds them again in a recording. UseTones writes
 * the files; ListenUntil cuts the growing recording into stretches of a twentieth of a second,
 * which Plays and IsAudible judge one by one. Both move heard_ forward, so the next call does not
 * see what this one has consumed.
 */
#include "tests/e2e/recording.h"

#include <algorithm>
#include <complex>
#include <fstream>
#include <numbers>

#include "sample/authoring/audio.h"
#include "tests/e2e/process.h"

namespace {

constexpr int kStretchesASecond = 20;
constexpr double kAudible = 0.02; // of full scale

// A second of it, so that a whole number of Hz loops without a click.
Wave Tone(double hz, int rate) {
    Wave wave(rate);
    for (int i = 0; i < rate; ++i)
        wave[i] = static_cast<float>(0.8 * std::sin(2 * std::numbers::pi * hz * i / rate));
    return wave;
}

// One term of the left side's Fourier transform.
double Amplitude(std::span<const StereoFrame> frames, double hz, int rate) {
    // In a twentieth of a second the four tones make 26, 45, 70 and 100 whole cycles, so they
    // barely leak into one another. The result is the peak: a tone of 0.8 gives about 0.8.
    std::complex<double> sum;
    for (size_t i = 0; i < frames.size(); ++i)
        sum += frames[i].left / 32768.0 * std::polar(1.0, 2 * std::numbers::pi * hz * i / rate);
    return 2 * std::abs(sum) / frames.size();
}

std::vector<double> TonesIn(std::span<const StereoFrame> frames, int rate) {
    std::vector<double> tones{kMusicTone, kArticleTone, kPageTone, kBackTone};
    std::erase_if(tones, [&](double hz) { return Amplitude(frames, hz, rate) < kAudible; });
    return tones;
}

} // namespace

void UseTones() {
    constexpr int kRate = 22050;
    xm::Pattern pattern(256);
    pattern[0] = {{.key = xm::kMiddleC, .instrument = 1}};
    const xm::Instrument hum{.wave = Tone(kMusicTone, kRate), .rate = kRate, .loop_start = 0};
    WriteBlob("vorn.xm", EncodeXm({.patterns = {pattern}, .instruments = {hum}}));
    WriteBlob("article.wav", EncodeWav(Tone(kArticleTone, kRate), kRate));
    WriteBlob("page.wav", EncodeWav(Tone(kPageTone, kRate), kRate));
    WriteBlob("back.wav", EncodeWav(Tone(kBackTone, kRate), kRate));
}

bool Recording::ListenUntil(const std::function<bool(Stretch)>& condition) {
    std::vector<StereoFrame> stretch(rate_ / kStretchesASecond);
    const size_t bytes = std::span(stretch).size_bytes();
    return Eventually([&] {
        // Opened afresh at each try, to see what was added. A stretch that is not yet complete
        // fails to read and leaves heard_ alone, so it is read again whole.
        std::ifstream file(file_, std::ios::binary);
        while (file.seekg(heard_).read(reinterpret_cast<char*>(stretch.data()), bytes)) {
            heard_ += bytes;
            if (condition(stretch)) return true;
        }
        return false;
    });
}

testing::AssertionResult Recording::Plays(const std::vector<double>& tones) {
    // A full second for a silence, a tenth of one for tones.
    const int needed = tones.empty() ? kStretchesASecond : 2; // a stutter is no silence
    int run = 0;
    std::vector<double> last;
    const bool found = ListenUntil([&](Stretch stretch) {
        last = TonesIn(stretch, rate_);
        // Order does not matter, and one stretch that does not match starts the count again.
        run = std::ranges::is_permutation(last, tones) ? run + 1 : 0;
        return run == needed;
    });
    return testing::AssertionResult(found)
           << "after " << heard_ << " bytes, the tones are " << testing::PrintToString(last);
}

bool Recording::IsAudible() {
    // 0.02 x 32768 = 655.36, so one left sample of 656 is enough.
    const auto loud = [](StereoFrame frame) { return frame.left > kAudible * 32768; };
    return ListenUntil([&](Stretch stretch) { return std::ranges::any_of(stretch, loud); });
}
