/*
 * Picks a device, starts it with the player and the mixer on top, then fills its queue a tick at a
 * time. A set `running_device` is the sign that all three run: it is set last and cleared last,
 * under the lock, so a poll finds either everything ready or nothing to do. Each tick goes from
 * PlayStep through MixOver into the device's `write`.
 */
#include "app/sound/kit.h"

#include "app/sound/internal.h"

namespace {

constexpr int kUnset = SoundSettings::kUnset;

sounddevice_t* running_device;
int lead_frames;

constexpr bool IsMixRate(int rate) { return rate >= kMinMixRate && rate <= kMaxMixRate; }

SoundError Detect(const sounddevice_t& device, bool* present) {
    const SoundLock lock;
    return device.detect(present);
}

// The device of that number. Unless the settings tell where its hardware is, it has a look itself.
sounddevice_t* NumberedDevice(const SoundSettings& settings) {
    // A negative number turns into a huge one here, so the single bound check refuses it as well.
    const auto number = static_cast<size_t>(settings.device_number);
    sounddevice_t* device = number < SoundDevices().size() ? SoundDevices()[number] : nullptr;
    const bool located = settings.port != kUnset || settings.irq != kUnset ||
                         settings.dma != kUnset || settings.card_type != kUnset;
    bool present = false;
    return device && (located || !Failed(Detect(*device, &present))) ? device : nullptr;
}

void ApplySettings(const SoundSettings& settings, sounddevice_t& device) {
    if (settings.port != kUnset) device.port = settings.port;
    if (settings.irq != kUnset) device.irq = settings.irq;
    if (settings.dma != kUnset) device.dma = settings.dma;
    if (settings.card_type != kUnset) device.card_type = settings.card_type;
}

bool Run(sounddevice_t& device, int mix_rate) {
    const SoundLock lock;
    // `init` gets the rate by pointer and may change it, so the rate is checked again afterwards;
    // by then the device is open and has to be closed.
    if (!IsMixRate(mix_rate) || Failed(device.init(&mix_rate))) return false;
    if (!IsMixRate(mix_rate)) {
        device.close();
        return false;
    }
    StartPlayer(mix_rate);
    StartMixer(mix_rate);
    lead_frames = mix_rate * kLeadMilliseconds / 1000;
    running_device = &device;
    return true;
}

// The device is asked only once, so that one which never fills up cannot hold the poll for ever.
SoundError PlayDueTicks(bool count_them) {
    const SoundLock lock;
    if (!running_device) return SoundError::kNone;
    // Each tick written is added to the count without asking the device again. With 300 frames
    // queued, a lead of 1000 and ticks of 441, two ticks go out: 300, 741, 1182.
    for (int queued = running_device->queued(); queued < lead_frames;) {
        if (count_them) TickCallback();
        const std::span<StereoFrame> frames = PlayStep();
        MixOver(frames);
        const SoundError error = running_device->write(frames);
        // A device with `tempo_poll` set gets at most one tick a call, however empty its queue.
        if (Failed(error) || running_device->tempo_poll) return error;
        queued += static_cast<int>(frames.size());
    }
    return SoundError::kNone;
}

} // namespace

bool SelectSoundDevice() {
    sound_settings.device_number = kUnset;
    sound_device = nullptr;
    const auto devices = SoundDevices();
    for (size_t number = 0; number < devices.size() && !sound_device; ++number) {
        bool present = false;
        if (devices[number] && Failed(Detect(*devices[number], &present))) return false;
        if (!present) continue;
        sound_settings.device_number = static_cast<int>(number);
        sound_device = devices[number];
    }
    return true;
}

bool StartSoundDevice() {
    CloseSoundKit();
    if (sound_settings.device_number == kUnset)
        SelectSoundDevice();
    else
        sound_device = NumberedDevice(sound_settings);
    if (!sound_device) return false;
    // Comes after the detection, so that the settings win over what it found.
    ApplySettings(sound_settings, *sound_device);
    return Run(*sound_device, sound_settings.mix_rate);
}

void CloseSoundKit() {
    const SoundLock lock;
    if (!running_device) return;
    ClosePlayer();
    CloseMixer();
    running_device->close();
    running_device = nullptr;
}

void PollSound() {
    const SoundError error = PlayDueTicks(/*count_them=*/true);
    // The lock is free again here, which the exit needs: it closes the kit, and that takes the
    // lock.
    if (Failed(error)) SoundErrorExit(error);
}

SoundError FeedSoundDevice() { return PlayDueTicks(/*count_them=*/false); }

int TickCallback() {
    ++ticks;
    return 0;
}
