/*
 * Starts a sound device and a thread that keeps calling PollSound, and supplies the lock, the
 * clock and the fatal exit. InitSound falls back from the audible device to the silent one and
 * starts the thread last; CloseSound goes the other way round. The thread is steered through two
 * atomics, poll_period and stop_player.
 */
#include "win/sound.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <utility>

#include <process.h>

#undef FreeModule // windows.h has a macro of that name

#include "app/sound/glue.h"
#include "app/sound/host.h"
#include "app/sound/kit.h"
#include "app/sound/mixer.h"
#include "win/wave_out.h"

namespace {

constexpr std::array kDevices{&wave_out_device, &silent_device};
// Must stay the position of silent_device in kDevices.
constexpr int kSilentNumber = 1;

// Windows sleeps in steps of 15 ms unless it is asked for better.
constexpr UINT kTimerResolution = 1;

// Not recursive: a thread that calls LockSound twice without unlocking waits for itself for ever.
SRWLOCK kit_lock = SRWLOCK_INIT;
HANDLE player_thread;
std::atomic<int> poll_period = 50; // milliseconds
std::atomic<bool> stop_player;

// Half a period in whole milliseconds: 50 Hz gives 1000 / 50 / 2 = 10. Above 500 Hz it comes to 0,
// and Sleep(0) merely yields.
constexpr int PollPeriod(int rate) { return rate ? 1000 / rate / 2 : 20; }

unsigned __stdcall PlayThread(void* /*unused*/) {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    timeBeginPeriod(kTimerResolution);
    // Reads and clears the request in one step, so the next thread does not find an old one.
    while (!stop_player.exchange(false)) {
        PollSound();
        // Read afresh on each pass, so a new period counts after the current sleep.
        Sleep(poll_period);
    }
    timeEndPeriod(kTimerResolution);
    return 0;
}

void StartPlayThread(int period) {
    constexpr unsigned kFirstStackBytes = 4096;
    poll_period = period;
    // The handle from _beginthreadex stays open until StopPlayThread closes it.
    player_thread = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, kFirstStackBytes, PlayThread, nullptr, 0, nullptr));
    if (!player_thread) SoundErrorExit("StartPlayThread: Couldn't create player thread!");
}

bool StartPlayThreadRate(int rate) {
    StartPlayThread(PollPeriod(rate));
    return true;
}

void StopPlayThread() {
    if (!player_thread) return;
    stop_player = true;
    // The thread may have to finish a sleep and a poll before it sees the flag.
    WaitForSingleObject(player_thread, INFINITE);
    CloseHandle(std::exchange(player_thread, nullptr));
}

// False when the reader gives up.
bool StartAudibleDevice() {
    while (!StartSoundDevice()) {
        if (MessageBoxA(nullptr,
                        "Sounddevice in use.\nClick OK to retry or CANCEL to start\nwithout sound.",
                        "Error", MB_OKCANCEL | MB_ICONERROR) != IDOK)
            return false;
    }
    return true;
}

bool StartSilentDevice() {
    sound_settings.device_number = kSilentNumber;
    if (StartSoundDevice()) return true;
    MessageBoxA(nullptr, "Can't init NoSound!", "Error", MB_OK);
    return false;
}

} // namespace

bool InitSound(int mode) {
    sound_settings = {};
    // kNoSound skips the audible attempt, and with it the message box.
    const bool started = (mode != kNoSound && StartAudibleDevice()) || StartSilentDevice();
    return started && StartPlayThreadRate(50);
}

void CloseSound() {
    // Waits for the thread to end, so no poll can be under way while the kit closes.
    StopPlayThread();
    CloseSoundKit();
}

void SetPollPeriod(int rate) { poll_period = PollPeriod(rate); }

module_t* PlayModule(const char* name) {
    module_t* module = nullptr;
    return Failed(LoadXm(name, &module)) ? nullptr : StartModule(module);
}

bool FreeModule(module_t* module) {
    UnloadModule(module);
    return true;
}

void OpenSfxChannel() { OpenChannels(1); }

std::span<sounddevice_t* const> SoundDevices() { return kDevices; }

void LockSound() { AcquireSRWLockExclusive(&kit_lock); }
void UnlockSound() { ReleaseSRWLockExclusive(&kit_lock); }

// Wraps to 0 after about 49.7 days; unsigned differences stay right across that.
uint32_t SoundClock() { return timeGetTime(); }

// No destructors may run: the main thread could be in the middle of a frame.
void ExitWithError(const char* text, int exit_code) {
    std::fputs(text, stderr);
    // _exit does not flush streams, so it is done here.
    std::fflush(stderr);
    _exit(exit_code);
}
