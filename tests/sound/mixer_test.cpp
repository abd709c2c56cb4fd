/*
 * Plays short 8-bit samples through the mixer and measures the recorded frames: their pitch, their
 * peak or just the first one. A channel has to be opened, given a sample and then played, in that
 * order, and Play does the last two steps after loading the bytes. Levels, limits and refusals are
 * each tried on a newly started sound.
 */
#include "app/sound/mixer.h"

#include "tests/sound_host/sound_host.h"

namespace {

// The bytes are gone by the time that they play.
void Play(int channel, std::vector<uint8_t> bytes, int rate) {
    int handle = 0;
    ASSERT_EQ(AddSample({.data = bytes.data(), .length = static_cast<int>(bytes.size())}, &handle),
              SoundError::kNone);
    ASSERT_EQ(SetChannelSample(channel, handle), SoundError::kNone);
    ASSERT_EQ(PlayChannel(channel, rate), SoundError::kNone);
}

std::pair<int, int> FirstFrame(const Frames& frames) {
    return {frames.at(0).left, frames.at(0).right};
}

TEST(Mixer, PlaysASampleOnceAtItsOwnRate) {
    std::vector<uint8_t> square(4000); // half a second of 500 Hz
    // Eight samples high and eight low make a period of 16, which is 500 Hz at a rate of 8000.
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = i & 8 ? 64 : 192;
    for (const int mix_rate : {11025, 32000, 44100}) {
        const RunningSound sound(mix_rate);
        OpenChannels(1);
        Play(0, square, 8000);
        const Frames frames = Listen(1000);
        EXPECT_NEAR(Pitch(frames, mix_rate), 500, 0.5);
        // Half of 11025 is not a whole number, so the check for silence starts two frames late.
        const auto end = frames.begin() + mix_rate / 2;
        EXPECT_EQ(Peak({end - 20, end}), 8192);
        EXPECT_EQ(Peak({end + 2, frames.end()}), 0);
    }
}

// A byte of 192 is 64 above the middle, and 64 * 256 = 16384 is full level. Panning to the centre
// gives each side half. In the third case the master volume leaves 4096, split one quarter to
// three. Values out of range are clamped, not refused.
TEST(Mixer, LevelsFollowVolumePanningAndMasterVolume) {
    const struct {
        int volume, panning, master;
        std::pair<int, int> frame;
    } cases[] = {
        {64, kPanCentre, 64, {8192, 8192}}, {32, kPanLeft, 64, {8192, 0}},
        {64, 32, 16, {1024, 3072}},         {64, kPanCentre, 0, {0, 0}},
        {999, 999, 999, {0, 16384}},        {-1, kPanCentre, 64, {0, 0}},
    };
    for (const auto& c : cases) {
        const RunningSound sound;
        OpenChannels(1);
        SetChannelVolume(0, c.volume);
        SetChannelPanning(0, c.panning);
        SetMasterVolume(c.master);
        Play(0, {192, 192}, 8000);
        EXPECT_EQ(FirstFrame(Listen(10)), c.frame);
    }
}

// Each channel gives 127 * 256 / 2 = 16256 per side, and three of them exceed the 16-bit range. At
// a rate of 1 the single byte lasts a whole second, so only channel 0 is still heard later.
TEST(Mixer, LoudChannelsClipAndExtremeRatesStayInsideTheSample) {
    const RunningSound sound;
    OpenChannels(3);
    Play(0, {255}, 1);
    Play(1, {255}, 8000);
    Play(2, {255}, INT32_MAX);
    EXPECT_EQ(FirstFrame(Listen(10)), std::pair(INT16_MAX, INT16_MAX));
    EXPECT_GT(Peak(Listen(100)), 0);
    StopChannel(0);
    EXPECT_EQ(Peak(Listen(100)), 0);
}

TEST(Mixer, RefusesWhatItDoesNotHave) {
    const RunningSound sound;
    EXPECT_EQ(OpenChannels(kMaxChannels + 1), SoundError::kTooManyChannels);
    OpenChannels(2);
    EXPECT_EQ(StopChannel(2), SoundError::kInvalidChannel);
    EXPECT_EQ(StopChannel(-1), SoundError::kInvalidChannel);
    EXPECT_EQ(PlayChannel(0, 8000), SoundError::kInvalidSample);
    EXPECT_EQ(SetChannelSample(0, 1), SoundError::kInvalidSample);

    // Fills every sample slot and leaves channel 1 playing for a second, which the last check
    // depends on.
    for (int i = 0; i < kMaxSamples; ++i)
        Play(1, {255}, 1);
    EXPECT_EQ(PlayChannel(1, 0), SoundError::kInvalidArgument);
    const uint8_t byte = 0;
    int handle = 0;
    EXPECT_EQ(AddSample({.data = &byte, .length = 1}, &handle), SoundError::kNoFreeSlot);

    OpenChannels(1);
    EXPECT_EQ(Peak(Listen(100)), 0) << "a channel that is closed falls silent";
}

} // namespace
