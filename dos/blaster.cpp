// The card plays a ring of DOS memory round and round, and the DMA's count tells how far it is.

#include "dos/blaster.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "dos/dma.h"
#include "dos/runtime/dpmi.h"
#include "dos/runtime/interrupts.h"

namespace {

// From the card's first port.
constexpr int kReset = 0x6, kRead = 0xA, kWrite = 0xC, kReadStatus = 0xE, kAcknowledge16 = 0xF;

enum CardType { kNoCard, kBlaster2, kBlasterPro, kBlaster16 };
constexpr std::array kCardNames{"Sound Blaster 2.0", "Sound Blaster Pro", "Sound Blaster 16"};

// It stops short of the end of its page, whose last byte DOSBox will not send.
constexpr int kRingFrames = 12288;
constexpr uint32_t kDmaPage = 0x10000;
static_assert(kRingFrames > kMaxQueuedFrames && kRingFrames * sizeof(StereoFrame) < kDmaPage);

uint32_t ring_address;
int play_position; // frames into the ring, when it was last looked at
int queued;

bool Is16Bit() { return blaster_device.card_type == kBlaster16; }
int FrameBytes() { return Is16Bit() ? sizeof(StereoFrame) : 1; }
uint8_t In(int offset) { return PortIn(blaster_device.port + offset); }
void Out(int offset, uint8_t value) { PortOut(blaster_device.port + offset, value); }

// A port takes a microsecond to read.
bool AwaitTopBit(int offset, bool set) {
    for (int tries = 0; tries < 0x10000; ++tries)
        if ((In(offset) >= 0x80) == set) return true;
    return false;
}

int ReadDsp() { return AwaitTopBit(kReadStatus, true) ? In(kRead) : -1; }

void Command(std::initializer_list<int> bytes) {
    for (const int byte : bytes)
        if (AwaitTopBit(kWrite, false)) Out(kWrite, byte);
}

bool ResetDsp() {
    Out(kReset, 1);
    for (int microseconds = 0; microseconds < 8; ++microseconds)
        In(kReadStatus);
    Out(kReset, 0);
    return ReadDsp() == 0xAA;
}

// Before version 2 the DSP cannot loop.
CardType IdentifyCard() {
    if (!ResetDsp()) return kNoCard;
    Command({0xE1});
    const int major = ReadDsp();
    ReadDsp();
    return static_cast<CardType>(std::clamp<int>(major - 1, kNoCard, kBlaster16));
}

// The number after a letter in a text like "A220 I5 D1 H5".
int Setting(const char* text, char letter, int radix, int otherwise) {
    for (const char* at = text; *at; ++at)
        if (std::toupper(static_cast<uint8_t>(*at)) == letter && (at == text || at[-1] == ' '))
            return std::strtol(at + 1, nullptr, radix);
    return otherwise;
}

SoundError Detect(bool* present) {
    sounddevice_t& card = blaster_device;
    const char* const text = std::getenv("BLASTER");
    *present = false;
    if (!text) return SoundError::kNone;
    card.port = Setting(text, 'A', 16, card.port);
    card.irq = Setting(text, 'I', 10, card.irq);
    card.dma = Setting(text, 'D', 10, card.dma);
    const CardType type = IdentifyCard();
    if (type == kBlaster16) card.dma = Setting(text, 'H', 10, card.dma);
    *present = type != kNoCard;
    if (*present) card.card_type = type;
    return SoundError::kNone;
}

// On a machine with two interrupt controllers, the card's line 2 arrives as 9.
int Line() { return blaster_device.irq == 2 ? 9 : blaster_device.irq; }

void OnBlockPlayed() {
    In(Is16Bit() ? kAcknowledge16 : kReadStatus);
    AcknowledgeIrq(Line());
}

// Twice a page holds a whole one.
bool AllocateRing() {
    if (ring_address) return true;
    const uint32_t block = AllocateDosMemory(2 * kDmaPage / 16);
    ring_address = (block + kDmaPage - 1) / kDmaPage * kDmaPage;
    return block != 0;
}

// Each gives the rate at which the card then plays.
int Play16(int rate) {
    constexpr int kLastSample = 2 * kRingFrames - 1, kSignedStereo = 0x30;
    Command({0x41, rate >> 8, rate});
    Command({0xB6, kSignedStereo, kLastSample, kLastSample >> 8});
    return rate;
}

int Play8(int rate) {
    constexpr int kLastSample = kRingFrames - 1, kShortestPeriod = 45;
    const int microseconds = std::max(1'000'000 / rate, kShortestPeriod);
    Command({0xD1}); // speaker on
    Command({0x40, 256 - microseconds});
    Command({0x48, kLastSample, kLastSample >> 8});
    Command({0x1C});
    return 1'000'000 / microseconds;
}

SoundError Init(int* mix_rate) {
    sounddevice_t& card = blaster_device;
    const CardType type = IdentifyCard();
    if (type == kNoCard) return SoundError::kDeviceFailure;
    card.card_type = type;
    if (card.irq < 2 || card.irq > 15 || !IsDmaChannel(card.dma) || (card.dma > 3 && !Is16Bit()))
        return SoundError::kInvalidArgument;
    if (!AllocateRing()) return SoundError::kOutOfMemory;
    if (!HookIrq(Line(), OnBlockPlayed)) return SoundError::kDeviceFailure;

    const int bytes = kRingFrames * FrameBytes();
    std::memset(LinearToPointer(ring_address), Is16Bit() ? 0 : 0x80, bytes);
    play_position = queued = 0;
    StartDmaLoop(card.dma, ring_address, bytes);
    *mix_rate = Is16Bit() ? Play16(*mix_rate) : Play8(*mix_rate);
    return SoundError::kNone;
}

int Queued() {
    const int position = std::max(kRingFrames - DmaBytesLeft(blaster_device.dma) / FrameBytes(), 0);
    queued = std::max(queued - (position - play_position + kRingFrames) % kRingFrames, 0);
    play_position = position;
    return queued;
}

SoundError Write(std::span<const StereoFrame> frames) {
    uint8_t* const ring = LinearToPointer(ring_address);
    const bool wide = Is16Bit();
    for (const StereoFrame& frame : frames) {
        const int at = (play_position + queued++) % kRingFrames;
        if (wide)
            std::memcpy(ring + at * sizeof frame, &frame, sizeof frame);
        else
            ring[at] = ((frame.left + frame.right) >> 9) + 0x80;
    }
    return SoundError::kNone;
}

void Close() {
    ResetDsp();
    StopDma(blaster_device.dma);
    UnhookIrq(Line());
}

} // namespace

constinit sounddevice_t blaster_device{
    .port = 0x220,
    .irq = 5,
    .dma = 1,
    .name = "Sound Blaster",
    .card_names = kCardNames,
    .detect = Detect,
    .init = Init,
    .queued = Queued,
    .write = Write,
    .close = Close,
};
