/*
 * Joins the sound kit to the timer interrupt. InitSound picks a device, asks the user when it
 * must, starts it, registers the player's tick and only then starts the timer. From there
 * FeedUnlessBusy feeds the device in each interrupt unless LockSound has set kit_busy, and
 * CloseSound takes it all down.
 */
#include "dos/sound.h"

#include <array>
#include <cstdio>

#include "app/sound/glue.h"
#include "app/sound/host.h"
#include "app/sound/kit.h"
#include "app/sound/mixer.h"
#include "app/sound/timer.h"
#include "dos/blaster.h"
#include "dos/pit.h"
#include "dos/sound_setup.h"

namespace {

// Indexed by device number, so the order must follow the constants in the header.
constexpr std::array<sounddevice_t*, kSilentNumber + 1> kDevices{
    nullptr, nullptr, nullptr, nullptr, &blaster_device, &silent_device};

std::atomic<bool> kit_busy;

// The device has enough in its queue to sit out a turn.
void FeedUnlessBusy() {
    if (!kit_busy) FeedSoundDevice();
}

void ExitOn(SoundError error) {
    if (Failed(error)) SoundErrorExit(error);
}

} // namespace

SoundStart InitSound(bool force) {
    sound_settings = {};
    SelectSoundDevice();
    if ((force || sound_settings.device_number != kSoundBlasterNumber) && !SoundSetupScreen())
        return SoundStart::kCancelled;
    if (!StartSoundDevice()) return SoundStart::kFailed;

    const sounddevice_t& device = *sound_device;
    // card_type counts from 1, the names from 0.
    std::printf("+ sounddevice: %s\n+ %s, port=%X IRQ=%i DMA=%i\n", device.name,
                device.card_names[device.card_type - 1], device.port, device.irq, device.dma);
    SetPlayerRateSetter(SetTimerRate);
    int slot = 0;
    // The tick is registered first, and the timer stays off if that fails.
    const bool running = !Failed(AddTimerCallback(TickCallback, &slot)) && StartPit(FeedUnlessBusy);
    return running ? SoundStart::kRunning : SoundStart::kFailed;
}

void CloseSound() {
    StopPit();
    ResetTimer();
    CloseSoundKit();
}

module_t* PlayModule(const char* name) {
    module_t* module = nullptr;
    ExitOn(LoadXm(name, &module));
    return StartModule(module);
}

bool FreeModule(module_t* module) {
    UnloadModule(module);
    return true;
}

void OpenSfxChannel() { ExitOn(OpenChannels(1)); }

std::span<sounddevice_t* const> SoundDevices() { return kDevices; }

// A flag, not a count: one UnlockSound ends it however often it was locked.
void LockSound() { kit_busy = true; }
void UnlockSound() { kit_busy = false; }

uint32_t SoundClock() { return PitMilliseconds(); }
