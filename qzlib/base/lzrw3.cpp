/*
 * Codes bytes as literals and short copies, where a copy names a hash table slot, so both
 * directions must fill the table by the same steps. Lzrw3Compress gets items from CodeItem, which
 * consults History and writes through GroupWriter; Lzrw3Decompress reads them back and notes each
 * one in a History of its own. A change to Hash, the start text or the upkeep alters what existing
 * streams unpack to. PackBuffer and UnpackBuffer share one working table, so their calls must not
 * overlap in time.
 */
#include "qzlib/base/lzrw3.h"

#include <algorithm>

#include "qzlib/base/block.h"

namespace {

constexpr size_t kFlagBytes = 4;
constexpr uint8_t kCompressed = 0;
constexpr uint8_t kCopied = 1;
constexpr int kGroupItems = 16;
constexpr int kMinCopy = 3;
constexpr int kMaxCopy = 18;
// Eighteen characters, so that a slot not yet entered still offers kMaxCopy readable bytes.
constexpr uint8_t kStartText[] = "123456789012345678";

lzrw3_work_t working_memory;

unsigned Hash(const uint8_t* at) { return 40543U * (at[0] << 8 ^ at[1] << 4 ^ at[2]) >> 4 & 0xFFF; }

// The table's upkeep, which is the same on both sides. A literal can only be hashed once the two
// bytes after it are known, so up to two are pending.
class History {
public:
    explicit History(lzrw3_work_t& slots) : slots_(slots) { slots_.fill(kStartText); }

    const uint8_t* operator[](unsigned slot) const { return slots_[slot]; }

    // With literals at 0, 1 and 2, the first two only raise the count and the third enters
    // position 0, whose three bytes are then known; the count stays at 2.
    void NoteLiteral(const uint8_t* at) {
        if (pending_ == 2)
            Enter(at - 2);
        else
            ++pending_;
    }

    void NoteCopy(const uint8_t* at, unsigned slot) {
        // A copy has at least three bytes, which complete the pending literals' triples; the
        // decoder must therefore write the copy before it calls this.
        for (; pending_ > 0; --pending_)
            Enter(at - pending_);
        // The slot moves on to the newest occurrence. Positions inside the copy are not entered.
        slots_[slot] = at;
    }

private:
    void Enter(const uint8_t* at) { slots_[Hash(at)] = at; }

    lzrw3_work_t& slots_;
    int pending_ = 0;
};

// Gathers items into groups. A control word starts as all ones and each literal clears its bit.
class GroupWriter {
public:
    explicit GroupWriter(uint8_t* body) : end_(body) { OpenGroup(); }

    void Literal(uint8_t byte) {
        // Bits fill from the lowest of the first byte: items_ at 9 clears bit 1 of the second.
        control_[items_ / 8] &= ~(1 << items_ % 8);
        *end_++ = byte;
        CountItem();
    }

    // Slot 0xABC with length 5 becomes the bytes 0xA2 0xBC.
    void Copy(unsigned slot, int length) {
        *end_++ = (slot >> 8) << 4 | (length - kMinCopy);
        *end_++ = slot & 0xFF;
        CountItem();
    }

    const uint8_t* end() const { return end_; }
    // A full group opens the next control word at once. If no item followed, that word is dropped,
    // for the decoder would expect an item behind it.
    const uint8_t* EndWithoutEmptyGroup() const { return items_ ? end_ : control_; }

private:
    void OpenGroup() {
        control_ = end_;
        end_ = std::fill_n(end_, 2, 0xFF);
        items_ = 0;
    }
    void CountItem() {
        if (++items_ == kGroupItems) OpenGroup();
    }

    uint8_t* end_;
    uint8_t* control_ = nullptr;
    int items_ = 0;
};

// Codes the item that starts `rest` and gives the bytes it covers.
int CodeItem(Bytes rest, History& history, GroupWriter& groups) {
    const uint8_t* at = rest.data();
    // The comparison reads kMaxCopy bytes ahead, so a shorter tail goes out as literals. They skip
    // the table, as no copy follows that would use it.
    if (rest.size() >= kMaxCopy) {
        const unsigned slot = Hash(at);
        const int length = std::mismatch(at, at + kMaxCopy, history[slot]).first - at;
        if (length >= kMinCopy) {
            groups.Copy(slot, length);
            history.NoteCopy(at, slot);
            return length;
        }
        history.NoteLiteral(at);
    }
    groups.Literal(*at);
    return 1;
}

} // namespace

size_t Lzrw3Copy(const uint8_t* source, uint8_t* destination, size_t n) {
    std::copy_n(source, n, destination);
    return n;
}

std::optional<size_t> Lzrw3Compress(lzrw3_work_t& work, Bytes source,
                                    std::span<uint8_t> destination) {
    if (destination.size() < source.size() + kLzrw3MaxGrowth) return std::nullopt;
    uint8_t* stream = destination.data();
    std::fill_n(stream, kFlagBytes, kCompressed);

    History history(work);
    GroupWriter groups(stream + kFlagBytes);
    // One pass adds at most 16 copies of two bytes and a new control word, 34 bytes in all, so a
    // check between passes keeps within kLzrw3MaxGrowth.
    for (Bytes rest = source; groups.end() <= stream + source.size();) {
        if (rest.empty()) return groups.EndWithoutEmptyGroup() - stream;
        // From 288 bytes up, 16 items cannot use up the input; below that the end is checked after
        // each item.
        for (int items = rest.size() >= kGroupItems * kMaxCopy ? kGroupItems : 1; items; --items)
            rest = rest.subspan(CodeItem(rest, history, groups));
    }
    // Reached once the coded form outgrows the input: ten literals pass the limit after five, at
    // 11 bytes, and the copied form takes 14.
    stream[0] = kCopied;
    return kFlagBytes + Lzrw3Copy(source.data(), stream + kFlagBytes, source.size());
}

std::optional<size_t> Lzrw3Decompress(lzrw3_work_t& work, Bytes source,
                                      std::span<uint8_t> destination) {
    if (source.size() < kFlagBytes) return std::nullopt;
    const Bytes body = source.subspan(kFlagBytes);
    if (source[0] == kCopied) {
        if (body.size() > destination.size()) return std::nullopt;
        return Lzrw3Copy(body.data(), destination.data(), body.size());
    }

    History history(work);
    Reader in(body);
    size_t written = 0;
    for (uint32_t control = 1; in.left() > 0; control >>= 1) {
        if (control == 1) control = 1 << kGroupItems | in.U16(); // the 1 marks the group's end
        const bool is_copy = control & 1;
        const uint8_t first = in.U8();
        const unsigned slot = is_copy ? (first >> 4) << 8 | in.U8() : 0;
        const size_t length = is_copy ? kMinCopy + (first & 0xF) : 1;
        // Since written never exceeds the room, the subtraction cannot wrap.
        if (!in.ok() || length > destination.size() - written) return std::nullopt;

        uint8_t* at = &destination[written];
        if (is_copy) {
            // Byte by byte: a copy may repeat what it has just written.
            for (size_t i = 0; i < length; ++i)
                at[i] = history[slot][i];
            history.NoteCopy(at, slot);
        } else {
            *at = first;
            history.NoteLiteral(at);
        }
        written += length;
    }
    return written;
}

void Lzrw3Action(Lzrw3Verb action, lzrw3_work_t& work, Bytes source, std::span<uint8_t> destination,
                 lzrw3_out_t* out) {
    static constexpr lzrw3_identity_t kIdentity{3, 16400, "LZRW3", "1.0",
                                                "LZ77 whose copies name hash table slots"};
    switch (action) {
    case Lzrw3Verb::kIdentity: out->identity = &kIdentity; break;
    case Lzrw3Verb::kCompress: out->length = Lzrw3Compress(work, source, destination); break;
    case Lzrw3Verb::kDecompress: out->length = Lzrw3Decompress(work, source, destination); break;
    }
}

uint8_t* PackBuffer(const uint8_t* source, int length, int* packed_length) {
    if (length < 0) return nullptr;
    Block<uint8_t> stream(int64_t{length} + 1024);
    const auto packed = Lzrw3Compress(working_memory, Bytes(source, length), stream);
    if (!packed) return nullptr;
    *packed_length = static_cast<int>(*packed);
    return stream.Release();
}

uint8_t* UnpackBuffer(const uint8_t* stream, int stream_length, int expected_length,
                      int64_t* unmet) {
    // Two bytes give eighteen at best: allocate nothing for a length that cannot be true.
    const int64_t most = int64_t{stream_length} * kMaxCopy / 2;
    // Ten stream bytes allow 90; a negative stream_length makes the limit negative and fails here
    // too.
    if (expected_length < 0 || expected_length > most) return nullptr;

    Block<uint8_t> plain = TryBlock<uint8_t>(int64_t{expected_length} + 128, unmet);
    if (!plain) return nullptr;
    const std::span room = std::span(plain).first(expected_length);
    const auto length = Lzrw3Decompress(working_memory, Bytes(stream, stream_length), room);
    // An empty result equals no size, so a failed unpack gives null as well.
    return length == room.size() ? plain.Release() : nullptr;
}
