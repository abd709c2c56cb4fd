/*
 * Turns computed sound into two file formats: waves into 8-bit mono WAV, and modules into XM with
 * 16-bit samples. EncodeXm writes the header, then the patterns, then each instrument followed by
 * its sample. Sizes stand ahead of their data, so parts are built in a Blob of their own first or,
 * in EncodeWav, the size is filled in at the end.
 */
#include "sample/authoring/audio.h"

#include <algorithm>
#include <cmath>

namespace {

int Quantise(float value, int full_scale) {
    return std::lround(std::clamp(value, -1.0f, 1.0f) * full_scale);
}

// A byte of flags, then the fields that it announces.
void PutNote(Blob& out, const xm::Note& note) {
    constexpr int kPacked = 0x80;
    constexpr int kSetVolume = 0x10;
    // A volume of 0 becomes 0x10 and is still written, whereas an absent one becomes 0 and is left
    // out.
    const int fields[] = {note.key, note.instrument, note.volume ? kSetVolume + *note.volume : 0,
                          static_cast<int>(note.effect), note.parameter};
    // An index, not a reference, because the bytes added below may move the storage. Key 49 with
    // instrument 1 gives 0x83, 49, 1.
    const size_t flags = out.size();
    out.U8(kPacked);
    for (int i = 0; i < std::ssize(fields); ++i) {
        if (fields[i] == 0) continue;
        out[flags] |= 1 << i;
        out.U8(fields[i]);
    }
}

void PutPattern(Blob& out, const xm::Pattern& pattern, int channels) {
    constexpr int kHeaderSize = 9;
    Blob notes;
    // Notes carry no channel number, so a short row must be filled up with empty notes, one byte
    // each, or later notes would shift.
    for (const xm::Row& row : pattern)
        for (int channel = 0; channel < channels; ++channel)
            PutNote(notes, channel < std::ssize(row) ? row[channel] : xm::Note{});
    out.U32(kHeaderSize).U8(0).U16(pattern.size()).U16(notes.size()).Append(notes);
}

// Its header, then each value as the difference from the one before.
void PutSample(Blob& out, const xm::Instrument& instrument) {
    constexpr int kLoops = 0x01, k16Bits = 0x10;
    constexpr double kPlainRate = 8363;

    // Splits the rate into whole semitones and 128ths. For 22050 the detune is 16.78: 17 semitones
    // and a finetune of -28.
    const double detune = 12 * std::log2(instrument.rate / kPlainRate);
    const int semitones = std::lround(detune);
    const int finetune = std::lround((detune - semitones) * 128);
    const bool loops = instrument.loop_start.has_value();
    // The file counts bytes, the instrument counts values of two bytes. A loop runs from its start
    // to the end of the wave.
    const size_t bytes = 2 * instrument.wave.size();
    const size_t loop_offset = 2 * instrument.loop_start.value_or(0);

    out.U32(bytes).U32(loop_offset).U32(loops ? bytes - loop_offset : 0);
    out.U8(xm::kFullVolume).U8(finetune).U8(k16Bits | (loops ? kLoops : 0));
    out.U8(instrument.panning).U8(semitones).U8(0).Chars(instrument.name, 22);
    int previous = 0;
    for (const float value : instrument.wave) {
        const int level = Quantise(value, 32767);
        // A difference may exceed 16 bits and wraps: 32767 to -32767 is stored as 2, and adding it
        // with the same wrap restores the level.
        out.U16(level - previous);
        previous = level;
    }
}

void PutInstrument(Blob& out, const xm::Instrument& instrument) {
    constexpr int kHeaderSize = 263, kSampleHeaderSize = 40;
    constexpr int kKeys = 96, kEnvelopeSize = 48;
    constexpr int kEnvelopeOn = 1, kSustains = 2;

    Blob envelope;
    for (const auto [tick, volume] : instrument.envelope)
        envelope.U16(tick).U16(volume);
    // Must come before the resize, after which the envelope is never empty. The 48 bytes hold at
    // most 12 points.
    const int flags = (envelope.empty() ? 0 : kEnvelopeOn) | (instrument.sustain ? kSustains : 0);
    envelope.resize(kEnvelopeSize);

    Blob header;
    header.U32(kHeaderSize).Chars(instrument.name, 22).U8(0).U16(1).U32(kSampleHeaderSize);
    header.Zeros(kKeys);                          // every key plays the one sample
    header.Append(envelope).Zeros(kEnvelopeSize); // of volume, of panning
    header.U8(instrument.envelope.size()).U8(0);
    header.U8(instrument.sustain.value_or(0)).Zeros(5).U8(flags);
    header.resize(kHeaderSize); // no vibrato, no fade-out
    PutSample(out.Append(header), instrument);
}

} // namespace

Blob EncodeWav(const Wave& wave, int rate) {
    constexpr int kPcm = 1, kChannels = 1, kFrameBytes = 1, kBits = 8;
    Blob file("RIFF");
    file.U32(0).Chars("WAVE", 4);
    file.Chars("fmt ", 4).U32(16).U16(kPcm).U16(kChannels);
    file.U32(rate).U32(rate * kFrameBytes).U16(kFrameBytes).U16(kBits);
    file.Chars("data", 4).U32(wave.size());
    // 8-bit WAV is unsigned with silence at 128, so -1, 0 and 1 become 1, 128 and 255.
    for (const float value : wave)
        file.U8(128 + Quantise(value, 127));
    // The size leaves out the first eight bytes: 1000 values make 1044 bytes, and the field says
    // 1036.
    return file.SetU32(4, file.size() - 8);
}

Blob EncodeXm(const xm::Module& module) {
    constexpr int kVersion = 0x0104, kHeaderSize = 276, kLinearPitch = 1, kMaxOrder = 256;
    Blob file("Extended Module: ");
    file.Chars(module.name, 20).U8(0x1A).Chars("VoRN", 20).U16(kVersion).U32(kHeaderSize);
    file.U16(module.order.size()).U16(0).U16(module.channels);
    file.U16(module.patterns.size()).U16(module.instruments.size());
    file.U16(kLinearPitch).U16(module.speed).U16(module.tempo);
    // The table has a fixed 256 entries, and the length written earlier tells how many are played.
    // The header size of 276 counts its own four bytes, eight 16-bit fields and this table.
    for (int i = 0; i < kMaxOrder; ++i)
        file.U8(i < std::ssize(module.order) ? module.order[i] : 0);
    for (const xm::Pattern& pattern : module.patterns)
        PutPattern(file, pattern, module.channels);
    for (const xm::Instrument& instrument : module.instruments)
        PutInstrument(file, instrument);
    return file;
}
