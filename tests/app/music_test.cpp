/*
 * Listens to what the module player and the effects put out and measures its pitch and peak, then
 * checks which WAV files LoadSfx takes. The Music fixture has the sound running, a module named in
 * the global music_file and a beep loaded, but leaves StartMusic() to the test. The format tests
 * build a file from chunks or patch a finished one, and Load() turns the outcome into an Effect.
 * Comparing that with Loaded() or Refused() checks rate, samples and message at once.
 */
#include "app/music.h"

#include "app/config.h"
#include "qzlib/base/reader.h"
#include "tests/3d/console.h"
#include "tests/sound_host/sound_host.h"

namespace {

constexpr int kBeepRate = 8000;
// File names are appended to this directly, so the build must define it with a closing slash.
constexpr const char* kWavFixtures = WAV_FIXTURES;
constexpr int kBeepHz = 1000;

class Music : public InScratchFolder {
protected:
    // The module takes all the channels a module may have, so the effects need one beyond them. A
    // constructor cannot use ASSERT_TRUE, hence the EXPECT_TRUE.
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
    // At 8000 / 1000 = 8 samples to a wave, 2000 samples make 250 waves, a quarter of a second.
    // Being a member with an initialiser, it is ready before the constructor's body writes it out.
    const Blob beep_file = EncodeWav(Sine(2000, kBeepRate / kBeepHz), kBeepRate);
    sfx_t beep;
};

TEST_F(Music, EffectsPlayOverTheModuleAndWhileItIsOff) {
    ASSERT_TRUE(StartMusic());
    EXPECT_EQ(sfx_channel, kMaxModuleChannels);
    const Frames opening = Listen(500);
    EXPECT_NEAR(Pitch(opening), kToneHz, 2);
    EXPECT_GT(Peak(Beep()), Peak(opening) + 15000);

    // A second start while the module plays succeeds but must keep the same module, not load
    // another.
    const module_t* playing = music_module;
    EXPECT_TRUE(StartMusic());
    EXPECT_EQ(music_module, playing);

    // Stopping the module leaves the sound output running, so an effect is still heard, now
    // without the module under it.
    StopMusic();
    EXPECT_EQ(Peak(Listen(100)), 0);
    const Frames alone = Beep();
    EXPECT_NEAR(Pitch(alone), kBeepHz, 2);
    EXPECT_NEAR(Peak(alone), 16300, 200);

    ASSERT_TRUE(StartMusic());
    EXPECT_NEAR(Pitch(Listen(500)), kToneHz, 2);
}

TEST_F(Music, TheSwitchesSilenceEachAlone) {
    // StartMusic() still reports success with the music switched off. The pitch heard is then that
    // of the beep, which shows that the module adds nothing.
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
    // Nothing has been loaded into this one, so DoSfx must ignore it and let the beep go on.
    sfx_t hush;
    DoSfx(&hush);
    EXPECT_GT(Peak(Listen(40)), 0) << "unless it was never loaded";

    // An effect of no samples still counts as loaded. It takes the channel from the beep and so
    // brings silence, which the unloaded one above did not.
    WriteBlob("hush.wav", EncodeWav({}, kBeepRate));
    ASSERT_TRUE(LoadSfx(&hush, "hush.wav"));
    DoSfx(&hush);
    EXPECT_EQ(Peak(Listen(100)), 0);
    FreeSfx(&hush);
}

TEST_F(Music, StoppingAfterAFailedStartFreesNothingTwice) {
    ASSERT_TRUE(StartMusic());
    StopMusic();
    // The file exists but holds no module, so the start fails after the earlier module has already
    // been given up.
    music_file = "beep.wav";
    EXPECT_EQ(Printed([] { EXPECT_FALSE(StartMusic()); }), "- Error loading module!\a\n");
    // The flag stays set although no module was loaded, so the stops that follow cannot take it as
    // proof that there is one to free.
    EXPECT_TRUE(module_playing);
    StopMusic();
    StopMusic();
    EXPECT_NEAR(Pitch(Beep()), kBeepHz, 2);
}

// What LoadSfx made of a file: the rate and the bytes handed to the kit, or why it refused.
struct Effect {
    bool loads = false;
    int rate = 0;
    std::vector<uint8_t> samples{};
    std::string problem{};

    bool operator==(const Effect&) const = default;
    // GoogleTest finds this by argument-dependent lookup and prints both sides of a failed
    // comparison with it.
    friend void PrintTo(const Effect& e, std::ostream* out) {
        *out << (e.loads ? "loads at " : "refused: ") << e.rate << " Hz "
             << testing::PrintToString(e.samples) << " '" << e.problem << "'";
    }
};

Effect Loaded(int rate, Bytes samples) { return {true, rate, {samples.begin(), samples.end()}}; }
Effect Refused(const char* problem) { return {.problem = problem}; }

Effect Load(const Blob& file) {
    WriteBlob("case.wav", file);
    sfx_t sfx;
    SfxProblem problem;
    // Braces evaluate their items from left to right, so LoadSfx has filled sfx and problem before
    // the later items read them; parentheses would not promise that. The samples are copied here
    // because FreeSfx follows. A refused file must leave rate and length 0 to equal Refused().
    Effect effect{LoadSfx(&sfx, "case.wav", &problem), sfx.rate,
                  std::vector(sfx.data, sfx.data + sfx.length), std::string(problem.view())};
    FreeSfx(&sfx);
    return effect;
}

// A chunk, with the pad byte that follows an odd length.
Blob Chunk(std::string_view id, const Blob& body) {
    // The length field leaves out the pad: a body of 5 bytes is stored with length 5 but takes 8 +
    // 5 + 1 = 14 bytes.
    Blob chunk = Blob().Chars(id, 4).U32(body.size()).Append(body);
    if (body.size() % 2) chunk.U8(0);
    return chunk;
}

// A RIFF file of whole chunks, whose size is right unless `riff_size` is given.
Blob Riff(std::initializer_list<Blob> chunks, std::optional<uint32_t> riff_size = {}) {
    Blob file = Blob("RIFF").U32(0).Chars("WAVE", 4);
    for (const Blob& chunk : chunks)
        file.Append(chunk);
    // The size field does not count its own 4 bytes or the 4 of the tag before it. A format chunk
    // of 24 bytes and a data chunk of 14 make a file of 50, whose field says 42.
    return file.SetU32(4, riff_size.value_or(file.size() - 8));
}

constexpr int kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

// The 16 bytes that every format chunk begins with, at 8000 Hz.
Blob Fmt(int tag, int channels = 1, int bits = 8) {
    // Bytes for one sample of all channels: 1 for 8-bit mono, 4 for 32-bit mono, which gives 32000
    // bytes a second.
    const int frame = channels * bits / 8;
    return Blob().U16(tag).U16(channels).U32(kBeepRate).U32(kBeepRate * frame).U16(frame).U16(bits);
}

// The 40-byte format that names the samples' format by a subformat code.
Blob Extensible(int subformat) {
    constexpr uint8_t kGuidTail[] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                     0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // The extra size counts what follows its own field: 2 bytes of valid bits, 4 of channel mask
    // and the 16 of the GUID, which is the subformat code and the tail. With the 16 bytes of Fmt()
    // and the field itself that makes 40.
    constexpr int kExtraSize = 22, kFrontCentre = 4;
    return Fmt(kExtensible)
        .U16(kExtraSize)
        .U16(8)
        .U32(kFrontCentre)
        .U32(subformat)
        .Append(kGuidTail);
}

TEST_F(Music, EffectsAreTakenFromTheirChunksWhereverTheyStand) {
    const Blob samples{0x00, 0x40, 0x80, 0xC0, 0xFF};
    const Blob fmt = Chunk("fmt ", Fmt(kPcm)), data = Chunk("data", samples);
    const Effect taken = Loaded(kBeepRate, samples);
    const Blob list = Chunk("LIST", Blob("INFO").Append(Chunk("INAM", Blob("beep"))));
    // The five samples are an odd count, so a whole data chunk carries a pad byte, which must not
    // turn up as a sixth sample. A data length of -1 is stored as 0xFFFFFFFF and is cut to what
    // the file holds. SetU32(36, 0) clears the last four bytes of the GUID and leaves the PCM code
    // alone, so the code by itself is not enough.
    const struct {
        const char* what;
        Blob file;
        Effect effect;
    } cases[] = {
        {"plain", Riff({fmt, data}), taken},
        {"LIST/INFO before the data", Riff({fmt, list, data}), taken},
        {"fact and cue",
         Riff({fmt, Chunk("fact", Blob().U32(5)), Chunk("cue ", Blob().U32(0)), data}), taken},
        {"an odd chunk and its pad byte", Riff({Chunk("JUNK", {1, 2, 3}), fmt, data}), taken},
        {"data before fmt", Riff({data, list, fmt}), taken},
        {"fmt of 18 bytes", Riff({Chunk("fmt ", Fmt(kPcm).U16(0)), data}), taken},
        {"fmt of 40 bytes", Riff({Chunk("fmt ", Extensible(kPcm)), data}), taken},
        {"wrong RIFF size", Riff({fmt, data}, 4), taken},
        {"data past the end", Riff({fmt, Blob("data").U32(-1).Append(samples)}), taken},
        {"float", Riff({Chunk("fmt ", Fmt(kFloat, 1, 32).U16(0)), data}),
         Refused("format 3 (float), not PCM")},
        {"EXTENSIBLE float", Riff({Chunk("fmt ", Extensible(kFloat)), data}),
         Refused("format 3 (float), not PCM")},
        {"EXTENSIBLE of another GUID", Riff({Chunk("fmt ", Extensible(kPcm).SetU32(36, 0)), data}),
         Refused("format 0, not PCM")},
        {"EXTENSIBLE cut short", Riff({Chunk("fmt ", Fmt(kExtensible).U16(0)), data}),
         Refused("fmt chunk of 18 bytes")},
        {"fmt of 14 bytes", Riff({Chunk("fmt ", Blob(fmt.begin() + 8, fmt.end() - 2)), data}),
         Refused("fmt chunk of 14 bytes")},
        {"no fmt", Riff({list, data}), Refused("no fmt chunk")},
        {"no data", Riff({fmt, list}), Refused("no data chunk")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Load(c.file), c.effect) << c.what;
}

// Each made once from the bytes 00 40 80 C0 FF 7F 81 in in.u8, by
//   python-u8.wav: Python's wave module, 1 channel, sample width 1, 11025 Hz;
//   sox-*.wav: sox -t raw -r 8000 -e unsigned -b 8 -c 1 in.u8 [options] file, with the options
//   none (u8), -e a-law, -e floating-point -b 32, -b 16 -c 2 (s16-stereo), -b 24 (s24-extensible).
TEST_F(Music, EffectsFromOtherWritersAreTakenOrRefusedByTheirFormat) {
    const Blob samples{0x00, 0x40, 0x80, 0xC0, 0xFF, 0x7F, 0x81};
    // PCM is taken as 8-bit mono; other shapes are refused by bits and channels. The extensible
    // file is refused for its 24 bits, so its subformat has been read as PCM before that check.
    const struct {
        const char* name;
        Effect effect;
    } cases[] = {
        {"python-u8.wav", Loaded(11025, samples)},
        {"sox-u8.wav", Loaded(kBeepRate, samples)},
        {"sox-alaw.wav", Refused("format 6 (a-law), not PCM")},
        {"sox-float.wav", Refused("format 3 (float), not PCM")},
        {"sox-s16-stereo.wav", Refused("16-bit PCM, 2 channels")},
        {"sox-s24-extensible.wav", Refused("24-bit PCM, 1 channel")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Load(ReadBlob(std::string(kWavFixtures) + c.name)), c.effect) << c.name;
}

TEST_F(Music, TheCanonicalHeaderLoadsAsItAlwaysHas) {
    // Writes 32 bits, low byte first, over a copy of the file, so one value can cover two 16-bit
    // fields. At offset 20, 0x00020001 sets format 1 and 2 channels; at 32, 0x00100002 sets a
    // frame of 2 bytes and 16 bits.
    const auto with = [&](size_t offset, uint32_t value) {
        return Blob(Blob(beep_file).SetU32(offset, value));
    };
    // The header takes 44 bytes, the last four being the data length at offset 40. Of the 2000
    // samples behind it, a length of 2001 yields all and 1999 drops the last. A file cut to 43
    // bytes ends inside the data chunk's own header, so no data chunk is found.
    const Bytes all = Bytes(beep_file).subspan(44);
    const struct {
        const char* what;
        Blob file;
        Effect effect;
    } cases[] = {
        {"as written", beep_file, Loaded(kBeepRate, all)},
        {"not RIFF", with(0, 0x58464952), Refused("not a RIFF file")},
        {"no channels", with(20, 0x00000001), Loaded(kBeepRate, all)},
        {"stereo", with(20, 0x00020001), Refused("8-bit PCM, 2 channels")},
        {"rate 0", with(24, 0), Refused("sample rate of 0 Hz")},
        {"negative rate", with(24, -8000), Refused("sample rate of -8000 Hz")},
        {"16 bits", with(32, 0x00100002), Refused("16-bit PCM, 1 channel")},
        {"length beyond the file", with(40, 2001), Loaded(kBeepRate, all)},
        {"bytes after the samples", with(40, 1999), Loaded(kBeepRate, all.first(1999))},
        {"cut header", {beep_file.begin(), beep_file.begin() + 43}, Refused("no data chunk")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Load(c.file), c.effect) << c.what;
    // A failed load must also empty an effect that was loaded before, or the caller would go on
    // with its old samples.
    EXPECT_FALSE(LoadSfx(&beep, ""));
    EXPECT_EQ(beep.data, nullptr);
}

} // namespace
