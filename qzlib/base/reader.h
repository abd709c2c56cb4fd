// The checked little-endian reader through which every binary file is taken apart.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string_view>

using Bytes = std::span<const uint8_t>;

// A read that would leave the bytes gives zero and marks the reader as failed for good, so a
// loader takes a whole record and asks `ok()` once.
class Reader {
public:
    explicit Reader(Bytes bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    size_t left() const { return bytes_.size() - position_; }

    // Whether `count` records of `size` bytes can still follow: ask before allocating for them.
    // Either may exceed what a size_t holds on a 32-bit build.
    bool Holds(int64_t count, uint64_t size) const {
        return ok_ && count >= 0 && static_cast<uint64_t>(count) <= left() / size;
    }

    Reader& Seek(int64_t offset) {
        position_ = 0;
        return Skip(offset);
    }
    Reader& Skip(int64_t count) {
        Take(count);
        return *this;
    }

    // The next `count` bytes, or none.
    Bytes Take(int64_t count) {
        ok_ = Holds(count, 1);
        if (!ok_) return {};
        const Bytes taken = bytes_.subspan(position_, static_cast<size_t>(count));
        position_ += taken.size();
        return taken;
    }

    // A field of `size` characters, up to its first zero if it has one.
    std::string_view Chars(size_t size) {
        const Bytes field = Take(static_cast<int64_t>(size));
        size_t length = 0;
        while (length < field.size() && field[length] != 0)
            ++length;
        return {reinterpret_cast<const char*>(field.data()), length};
    }

    uint8_t U8() { return Unsigned(1); }
    uint16_t U16() { return Unsigned(2); }
    uint32_t U32() { return Unsigned(4); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }
    void Floats(std::span<float> values) {
        for (float& value : values)
            value = F32();
    }

private:
    uint32_t Unsigned(int size) {
        const Bytes field = Take(size);
        uint32_t value = 0;
        for (size_t i = 0; i < field.size(); ++i)
            value |= uint32_t{field[i]} << 8 * i;
        return value;
    }

    Bytes bytes_;
    size_t position_ = 0;
    bool ok_ = true;
};
