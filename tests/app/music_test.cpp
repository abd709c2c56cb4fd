#include "app/music.h"

#include "app/config.h"
#include "tests/3d/console.h"
#include "tests/sound_host/sound_host.h"

namespace {

constexpr int kBeepRate = 8000;
constexpr int kBeepHz = 1000;

class Music : public InScratchFolder {
protected:
    Music() {
        WriteBlob("song.xm", EncodeXm(ToneModule(kMaxModuleChannels)));
        WriteBlob("beep.wav", beep_file);
        music_file = "song.xm";
        EXPECT_TRUE(LoadSfx(&beep, "beep.wav"));
    }
    ~Music() override {
        FreeSfx(&beep);
        music_enabled = sfx_enabled = true;
    }

    Frames Beep() {
        DoSfx(&beep);
        return Listen(500);
    }

    RunningSound sound;
    const Blob beep_file = EncodeWav(Sine(2000, kBeepRate / kBeepHz), kBeepRate);
    sfx_t beep;
};

TEST_F(Music, EffectsPlayOverTheModuleAndWhileItIsOff) {
    ASSERT_TRUE(StartMusic());
    EXPECT_EQ(sfx_channel, kMaxModuleChannels);
    const Frames opening = Listen(500);
    EXPECT_NEAR(Pitch(opening), kToneHz, 2);
    EXPECT_GT(Peak(Beep()), Peak(opening) + 15000);

    const module_t* playing = music_module;
    EXPECT_TRUE(StartMusic());
    EXPECT_EQ(music_module, playing);

    StopMusic();
    EXPECT_EQ(Peak(Listen(100)), 0);
    const Frames alone = Beep();
    EXPECT_NEAR(Pitch(alone), kBeepHz, 2);
    EXPECT_NEAR(Peak(alone), 16300, 200);

    ASSERT_TRUE(StartMusic());
    EXPECT_NEAR(Pitch(Listen(500)), kToneHz, 2);
}

TEST_F(Music, TheSwitchesSilenceEachAlone) {
    music_enabled = false;
    ASSERT_TRUE(StartMusic());
    EXPECT_NEAR(Pitch(Beep()), kBeepHz, 2);
    sfx_enabled = false;
    EXPECT_EQ(Peak(Beep()), 0);
}

TEST_F(Music, AnEffectCutsOffTheOneBeforeIt) {
    music_file = "";
    ASSERT_TRUE(StartMusic());
    DoSfx(&beep);
    Listen(10);
    sfx_t hush;
    DoSfx(&hush);
    EXPECT_GT(Peak(Listen(40)), 0) << "unless it was never loaded";

    WriteBlob("hush.wav", EncodeWav({}, kBeepRate));
    ASSERT_TRUE(LoadSfx(&hush, "hush.wav"));
    DoSfx(&hush);
    EXPECT_EQ(Peak(Listen(100)), 0);
    FreeSfx(&hush);
}

TEST_F(Music, StoppingAfterAFailedStartFreesNothingTwice) {
    ASSERT_TRUE(StartMusic());
    StopMusic();
    music_file = "beep.wav";
    EXPECT_EQ(Printed([] { EXPECT_FALSE(StartMusic()); }), "- Error loading module!\a\n");
    EXPECT_TRUE(module_playing);
    StopMusic();
    StopMusic();
    EXPECT_NEAR(Pitch(Beep()), kBeepHz, 2);
}

TEST_F(Music, OnlyWholeEightBitMonoFilesLoad) {
    const auto with = [&](size_t offset, uint32_t value) {
        return Blob(Blob(beep_file).SetU32(offset, value));
    };
    const struct {
        const char* what;
        Blob file;
        bool loads = false;
    } cases[] = {
        {"not RIFF", with(0, 0x58464952)},
        {"no channels", with(20, 0x00000001), true},
        {"stereo", with(20, 0x00020001)},
        {"rate 0", with(24, 0)},
        {"negative rate", with(24, -8000)},
        {"16 bits", with(32, 0x00100002)},
        {"negative length", with(40, -1)},
        {"length beyond the file", with(40, 2001)},
        {"bytes after the samples", with(40, 1999), true},
        {"cut header", {beep_file.begin(), beep_file.begin() + 43}},
    };
    for (const auto& c : cases) {
        WriteBlob("case.wav", c.file);
        EXPECT_EQ(LoadSfx(&beep, "case.wav"), c.loads) << c.what;
        EXPECT_EQ(beep.data != nullptr, c.loads) << c.what;
    }
    EXPECT_FALSE(LoadSfx(&beep, ""));
}

} // namespace
