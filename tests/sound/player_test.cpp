/*
 * Feeds XM modules to the player and judges it by the frames the recording device was sent and by
 * the count in `ticks`. The files are built or copied into the scratch folder and loaded by name,
 * and Listen then winds the clock and polls the sound kit. A RunningSound comes first in each
 * test, since its constructor resets the settings and opens the device.
 */
#include "app/sound/player.h"

#include "app/sound/glue.h"
#include "app/sound/mixer.h"
#include "app/sound/timer.h"
#include "tests/sound_host/sound_host.h"

namespace {

using Player = InScratchFolder;

// Null when the module is refused; each call overwrites the file of the last.
module_t* Play(const Blob& file) {
    WriteBlob("song.xm", file);
    return PlayModule("song.xm");
}

int TicksIn(int milliseconds) {
    const int start = ticks;
    Listen(milliseconds);
    return ticks - start;
}

TEST_F(Player, AToneKeepsItsPitchAtEveryRateAndObeysTheMasterVolume) {
    for (const int mix_rate : {11025, 22050, 44100}) {
        const RunningSound sound(mix_rate);
        module_t* module = Play(EncodeXm(ToneModule()));
        ASSERT_TRUE(module);
        Listen(100);
        const Frames loud = Listen(1000);
        EXPECT_NEAR(Pitch(loud, mix_rate), kToneHz, 1);
        EXPECT_GT(Peak(loud), 4000);

        SetMasterVolume(16);
        // 64 rows at 6 ticks a row and 50 ticks a second last 7.68 s, so 8 s carry such a song
        // past its end, and the lower volume has to outlast the restart.
        Listen(8000);
        EXPECT_NEAR(Peak(Listen(1000)), Peak(loud) / 4, 20) << "the song has begun again";
        UnloadModule(module);
        EXPECT_EQ(Peak(Listen(100)), 0);
    }
}

TEST_F(Player, TicksAndTheTimerFollowTheTempo) {
    xm::Module song = ToneModule();
    song.tempo = 250;
    song.patterns[0][50] = {{.effect = xm::Effect::kTempo, .parameter = 50}}; // after 3 s
    for (const int device : {kRecorderNumber, kSilentNumber}) {
        const RunningSound sound;
        // Set after RunningSound, whose constructor writes the settings anew; the second start
        // brings the chosen device in.
        sound_settings.device_number = device;
        ASSERT_TRUE(StartSoundDevice());
        SetPlayerRateSetter(SetTimerRate);
        module_t* module = Play(EncodeXm(song));
        Listen(100);
        // Ticks a second are two fifths of the tempo: 250 gives 100, so 200 in 2 s, and the
        // timer's rate is 100 times that, 10000.
        EXPECT_NEAR(TicksIn(2000), 200, 1);
        EXPECT_EQ(TimerRate(), 10000);
        // Row 50 comes after 50 x 6 = 300 ticks, or 3 s. This wait ends at 3.1 s, when tempo 50
        // and its 20 ticks a second are in force.
        Listen(1000);
        EXPECT_NEAR(TicksIn(2000), 40, 1);
        EXPECT_EQ(TimerRate(), 2000);
        UnloadModule(module);
        Listen(100);
        EXPECT_NEAR(TicksIn(2000), 100, 1);
        EXPECT_EQ(TimerRate(), 5000);
    }
}

TEST_F(Player, RefusesWhatItCannotPlay) {
    const RunningSound sound;
    const Blob good = EncodeXm(ToneModule());
    // Patches one 16-bit field, low byte first, so that the rest of the file stays good.
    const auto with = [&](size_t offset, uint8_t low, uint8_t high = 0) {
        Blob file = good;
        file[offset] = low;
        file[offset + 1] = high;
        return file;
    };
    Blob other_format = Blob().Zeros(1080).Chars("M.K.", 4).Zeros(1024);
    other_format[950] = 1; // the song's length
    const std::pair<Blob, SoundError> cases[] = {
        {{}, SoundError::kInvalidModule},
        {other_format, SoundError::kInvalidModule},
        {{good.begin(), good.begin() + 100}, SoundError::kInvalidModule},
        {with(68, 0), SoundError::kInvalidModule},          // channels
        {with(78, 0), SoundError::kInvalidModule},          // tempo
        {with(78, 0xFF, 0xFF), SoundError::kInvalidModule}, // tempo
        {EncodeXm(ToneModule(kMaxModuleChannels + 2)), SoundError::kTooManyChannels},
    };
    module_t* module = nullptr;
    for (const auto& [file, error] : cases) {
        WriteBlob("song.xm", file);
        EXPECT_EQ(LoadXm("song.xm", &module), error);
        EXPECT_FALSE(module);
    }
    EXPECT_EQ(LoadXm("missing.xm", &module), SoundError::kCannotOpenFile);
}

TEST_F(Player, TimeGoesOnWhateverIsDamaged) {
    const RunningSound sound(kMinMixRate);
    xm::Module song = ToneModule();
    // At one tick a row and four rows a pattern, the three orders take 12 ticks: 240 ms at 50
    // ticks a second, within the 300 ms each damaged file gets.
    song.speed = 1;
    song.order = {0, 1, 0};
    song.patterns[0].resize(4);
    song.patterns.emplace_back(4, xm::Row{{61, 1, 32, xm::Effect::kTempo, 200}, {xm::kKeyOff}});
    song.instruments[0].envelope = {{0, 64}, {4, 20}, {9, 0}};
    const Blob good = EncodeXm(song);
    for (size_t offset = 58; offset < good.size(); ++offset)
        for (const uint8_t value : {0x00, 0x0B, 0xFF}) {
            if (good[offset] == value) continue;
            Blob file = good;
            file[offset] = value;
            // Null when the damage makes the file unloadable, and the ticks must go on then too.
            module_t* module = Play(file);
            EXPECT_GT(TicksIn(300), 0) << offset;
            UnloadModule(module);
        }
}

// Modules of other trackers, in their own files: songs of 64-row patterns at 125 bpm (50 ticks a
// second, 882 frames a tick) that jump nowhere.
TEST_F(Player, SongsOfOtherTrackersPlayThroughAndBeginAgain) {
    struct Song {
        const char* file;
        int ticks;            // orders x 64 rows x ticks a row
        bool ends_in_silence; // so that it begins again exactly as it began
    };
    for (const auto& [file, song_ticks, ends_in_silence] :
         {Song{"dali.xm", 11 * 64 * 6, true}, Song{"menu.xm", 9 * 64 * 8, false}}) {
        const RunningSound sound;
        WriteBlob(file, ReadBlob(std::filesystem::path(VORN_MODULE_DIR) / file));
        module_t* module = PlayModule(file);
        ASSERT_TRUE(module) << file;
        const int start = ticks;
        const int stretches = song_ticks / 250 + 2; // of 5 s: the song and more than a second
        Frames heard;
        for (int stretch = 0; stretch < stretches; ++stretch) {
            const Frames five_seconds = Listen(5000);
            EXPECT_GT(Peak(five_seconds), 4000)
                << file << " is silent from " << stretch * 5 << " s";
            heard.insert(heard.end(), five_seconds.begin(), five_seconds.end());
        }
        // Holds only if the ticks average exactly 44100 / 50 = 882 frames, which lets a tick count
        // serve as a place in `heard` below.
        EXPECT_EQ(heard.size(), (ticks - start) * 882u) << file;
        EXPECT_NEAR(ticks - start, stretches * 250, 5) << file;

        const auto begins = heard.begin() + static_cast<ptrdiff_t>(song_ticks) * 882;
        ASSERT_GE(heard.end() - begins, kMaxMixRate) << file;
        // Compares the first second with the one after the song's end; notes that still ring
        // across the end make the two differ.
        const bool again = std::equal(
            heard.begin(), heard.begin() + kMaxMixRate, begins,
            [](StereoFrame a, StereoFrame b) { return a.left == b.left && a.right == b.right; });
        EXPECT_EQ(again, ends_in_silence) << file;
        UnloadModule(module);
    }
}

} // namespace
