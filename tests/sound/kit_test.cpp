/*
 * Starts, starves and breaks the sound device, and counts ticks and recorded frames to see what
 * kept running. The tests steer it through the global sound_settings and through the recorder, a
 * device whose presence, errors and rate they can set. RunningSound brings the sound up, and
 * Listen lets time pass and returns what was recorded. The timer test uses the callback table
 * alone.
 */
#include "app/sound/kit.h"

#include "app/sound/mixer.h"
#include "app/sound/timer.h"
#include "tests/sound_host/sound_host.h"

namespace {

TEST(SoundKit, StartsTheFirstDeviceThatIsPresent) {
    const RunningSound sound;
    EXPECT_EQ(sound_settings.device_number, kRecorderNumber);

    recorder.present = false;
    sound_settings = {};
    EXPECT_TRUE(StartSoundDevice());
    EXPECT_EQ(sound_settings.device_number, kSilentNumber);
    EXPECT_EQ(sound_device, &silent_device);

    // An absent device is passed over, but one that fails while being looked for ends the search,
    // even though the silent device could still be started.
    recorder.detect_error = SoundError::kDeviceFailure;
    EXPECT_FALSE(SelectSoundDevice());
    EXPECT_FALSE(StartSoundDevice());

    // Hardware that the settings locate is not looked for.
    sound_settings = {.device_number = kRecorderNumber, .port = 0x240};
    ASSERT_TRUE(StartSoundDevice());
    EXPECT_EQ(sound_device->port, 0x240);
}

TEST(SoundKit, NothingRunsAfterAFailedStartUntilTheNextTry) {
    const RunningSound sound;
    for (const SoundSettings bad :
         {SoundSettings{.device_number = 0}, {.device_number = 3}, {.mix_rate = 96000}}) {
        sound_settings = bad;
        EXPECT_FALSE(StartSoundDevice());
    }
    sound_settings = {};
    recorder.init_error = SoundError::kDeviceBusy;
    EXPECT_FALSE(StartSoundDevice());
    EXPECT_TRUE(Listen(100).empty());
    EXPECT_EQ(OpenChannels(1), SoundError::kNotStarted);

    // Replacing the whole recorder also clears its error. Its own rate then decides how many
    // frames one second yields.
    recorder = {.own_rate = 22050};
    ASSERT_TRUE(StartSoundDevice());
    Listen(100);
    EXPECT_EQ(Listen(1000).size(), 22050u);
}

// A tick lasts 20 ms, which is 220.5 frames at 11025 Hz. Dropping the half each time would gain
// more than two ticks in the 1000 of this run, so the fraction has to be carried over.
TEST(SoundKit, TicksComeEvenlyFiftyASecondWithoutAModule) {
    for (const int device : {kRecorderNumber, kSilentNumber})
        for (const int rate : {11025, 22222, 44100}) {
            const RunningSound sound(rate);
            sound_settings.device_number = device;
            ASSERT_TRUE(StartSoundDevice());
            Listen(10);
            const int start = ticks;
            for (int time = 10; time <= 20'000; time += 10) {
                Listen(10);
                ASSERT_NEAR(ticks - start, time / 20.0, 1) << rate << " Hz, at " << time;
            }
        }
}

TEST(SoundKit, TheSilentDeviceMakesUpForAStallButNotForAnAge) {
    const RunningSound sound;
    Listen(100);
    // The stall of 390 ms and the 10 ms after it make 400 ms, or 20 ticks. After the endless stall
    // only 50 ticks are made up, one second's worth.
    for (const auto& [stall, expected] : {std::pair{390, 20}, {INT32_MAX, 50}}) {
        const int start = ticks;
        Stall(stall);
        Listen(10);
        EXPECT_NEAR(ticks - start, expected, 1);
    }
}

TEST(SoundKit, AFailingDeviceEndsAThreadsPollButOnlyAnswersATimers) {
    const RunningSound sound;
    recorder.write_error = SoundError::kDeviceFailure;
    const int start = ticks;
    EXPECT_EQ(FeedSoundDevice(), SoundError::kDeviceFailure);
    EXPECT_EQ(ticks, start);
    // Polling ends the process, so it runs in a child process where the exit code and the message
    // can be checked.
    EXPECT_EXIT(PollSound(), testing::ExitedWithCode(255),
                "^Sound Error: The sound device does not respond\n$");
}

TEST(Timer, CallsWhatItsSixteenSlotsHold) {
    int slot = -1;
    for (int i = 0; i < kTimerSlots; ++i)
        ASSERT_EQ(AddTimerCallback(TickCallback, &slot), SoundError::kNone);
    EXPECT_EQ(AddTimerCallback(TickCallback, &slot), SoundError::kNoFreeSlot);
    EXPECT_EQ(RemoveTimerCallback(kTimerSlots), SoundError::kInvalidArgument);
    // Leaves a gap in the table: 15 callbacks run, and the next one added gets slot 5 again.
    RemoveTimerCallback(5);
    const int start = ticks;
    RunTimerCallbacks();
    EXPECT_EQ(ticks - start, 15);

    AddTimerCallback(TickCallback, &slot);
    EXPECT_EQ(slot, 5);
    ResetTimer();
    RunTimerCallbacks();
    EXPECT_EQ(ticks - start, 15);
}

} // namespace
