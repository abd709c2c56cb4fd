// The little-endian writer: the reader's counterpart, onto an open file.
#pragma once

#include "qzlib/base/packfile.h"

// A write that does not arrive marks the writer as failed for good.
class Writer {
public:
    explicit Writer(pFILE* file) : file_(file) {}

    bool ok() const { return ok_; }

    Writer& U8(uint32_t value) {
        ok_ = ok_ && pfputc(static_cast<uint8_t>(value), file_) != EOF;
        return *this;
    }
    Writer& U16(uint32_t value) { return U8(value).U8(value >> 8); }
    Writer& U32(uint32_t value) { return U16(value).U16(value >> 16); }
    Writer& F32(float value) { return U32(std::bit_cast<uint32_t>(value)); }
    void Floats(std::span<const float> values) {
        for (const float value : values)
            F32(value);
    }

    // A field of `size` characters, filled up with zeros.
    Writer& Chars(std::string_view text, size_t size) {
        for (size_t i = 0; i < size; ++i)
            U8(i < text.size() ? text[i] : 0);
        return *this;
    }
    Writer& Zeros(size_t count) { return Chars({}, count); }

private:
    pFILE* file_;
    bool ok_ = true;
};
