// The queue is a ring of short blocks. The driver marks each one done when it has been heard, and
// those marks are the kit's clock.

#include "win/wave_out.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace {

// 10 ms at the highest rate, and longer at lower ones: 20 ms at half of it.
constexpr size_t kBlockFrames = kMaxMixRate / 100;
constexpr size_t kBlocks = 32;
// Write does not check that the block it fills is free. With at most kMaxQueuedFrames queued, no
// more than 30 of the 32 blocks are waiting, so the next one has been heard.
static_assert((kBlocks - 2) * kBlockFrames >= kMaxQueuedFrames);

constexpr std::array kCardNames{"Wave mapper"};

struct WaveBlock {
    WAVEHDR header;
    std::array<StereoFrame, kBlockFrames> frames;
};

HWAVEOUT wave_out;
std::array<WaveBlock, kBlocks> ring;
// Both only grow while the device is open; the remainder by kBlocks gives the place in the ring,
// so block 33 is ring[1].
size_t blocks_heard, blocks_sent;
size_t frames_unsent; // in the next block

SoundError Detect(bool* present) {
    *present = true;
    return SoundError::kNone;
}

// The reset comes first because it hands back the blocks still queued, which could be neither
// unprepared nor closed over. Blocks that were never prepared do no harm, so Init can use this
// after a partial failure.
void Close() {
    waveOutReset(wave_out);
    for (WaveBlock& block : ring)
        waveOutUnprepareHeader(wave_out, &block.header, sizeof block.header);
    waveOutClose(wave_out);
}

// Done once for each opening; the block is then reused on every lap. The header is cleared first
// because the flags must be zero when it is prepared.
bool Prepare(WaveBlock& block) {
    block.header = {};
    block.header.lpData = reinterpret_cast<char*>(block.frames.data());
    block.header.dwBufferLength = sizeof block.frames;
    return waveOutPrepareHeader(wave_out, &block.header, sizeof block.header) == MMSYSERR_NOERROR;
}

SoundError Init(int* mix_rate) {
    const WAVEFORMATEX format{.wFormatTag = WAVE_FORMAT_PCM,
                              .nChannels = 2,
                              .nSamplesPerSec = static_cast<DWORD>(*mix_rate),
                              .nAvgBytesPerSec =
                                  static_cast<DWORD>(*mix_rate * sizeof(StereoFrame)),
                              .nBlockAlign = sizeof(StereoFrame),
                              .wBitsPerSample = 16,
                              .cbSize = 0};
    // Without a callback, the done flags are the only news of progress, and Queued polls them.
    if (waveOutOpen(&wave_out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        return SoundError::kDeviceBusy;
    blocks_heard = blocks_sent = frames_unsent = 0;
    if (std::ranges::all_of(ring, Prepare)) return SoundError::kNone;
    Close();
    return SoundError::kOutOfMemory;
}

// The driver's own thread writes the flags.
bool IsDone(WaveBlock& block) { return std::atomic_ref(block.header.dwFlags) & WHDR_DONE; }

int Queued() {
    // Stops at the first block not done. The comparison comes first, as a block not yet sent again
    // still carries the mark from its last lap.
    while (blocks_heard < blocks_sent && IsDone(ring[blocks_heard % kBlocks]))
        ++blocks_heard;
    // A block being played counts in full: with 3 sent, 1 heard and 100 frames unsent, the answer
    // is 2 * kBlockFrames + 100.
    return static_cast<int>((blocks_sent - blocks_heard) * kBlockFrames + frames_unsent);
}

SoundError Write(std::span<const StereoFrame> frames) {
    for (const StereoFrame frame : frames) {
        WaveBlock& block = ring[blocks_sent % kBlocks];
        block.frames[frames_unsent] = frame;
        // Only full blocks go to the driver; the remainder waits for the next call.
        if (++frames_unsent < kBlockFrames) continue;
        frames_unsent = 0;
        ++blocks_sent;
        if (waveOutWrite(wave_out, &block.header, sizeof block.header) != MMSYSERR_NOERROR)
            return SoundError::kDeviceFailure;
    }
    return SoundError::kNone;
}

} // namespace

constinit sounddevice_t wave_out_device{
    .name = "Windows Wave Output",
    .card_names = kCardNames,
    .detect = Detect,
    .init = Init,
    .queued = Queued,
    .write = Write,
    .close = Close,
};
