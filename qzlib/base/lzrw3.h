// LZRW3, the compression of the archive's method-3 members.
//
// A stream is four flag bytes (the first: 0 compressed, 1 copied) and a body. A compressed body is
// groups of a 16-bit control word and up to 16 items: a literal byte, or a two-byte copy of 3 to 18
// bytes. A copy names no offset but a slot of a hash table that coder and decoder build alike.
#pragma once

#include <array>
#include <optional>

#include "qzlib/base/reader.h"

// The hash table: where in the plain text each slot's three bytes were last seen.
using lzrw3_work_t = std::array<const uint8_t*, 4096>;

// A stream is never longer than its input plus this.
constexpr size_t kLzrw3MaxGrowth = 34;

// Gives the length of the stream, or nothing when the destination lacks room for the growth.
std::optional<size_t> Lzrw3Compress(lzrw3_work_t& work, Bytes source,
                                    std::span<uint8_t> destination);

// Gives the length of the output, or nothing when the stream is cut short or overflows it.
std::optional<size_t> Lzrw3Decompress(lzrw3_work_t& work, Bytes source,
                                      std::span<uint8_t> destination);

// The copy of the copied form. Gives n.
size_t Lzrw3Copy(const uint8_t* source, uint8_t* destination, size_t n);

struct lzrw3_identity_t {
    uint32_t id;
    uint32_t memory; // bytes of working memory at 32 bits
    const char* name;
    const char* version;
    const char* description;
};

enum class Lzrw3Verb { kIdentity, kCompress, kDecompress };

struct lzrw3_out_t {
    const lzrw3_identity_t* identity;
    std::optional<size_t> length;
};

// The codec behind one entry: stores the identity or a length in `out`.
void Lzrw3Action(Lzrw3Verb action, lzrw3_work_t& work, Bytes source, std::span<uint8_t> destination,
                 lzrw3_out_t* out);

// A new stream for the caller to StackheapFree, or null.
uint8_t* PackBuffer(const uint8_t* source, int length, int* packed_length);

// A new block of `expected_length` bytes and 128 zeros for the caller to StackheapFree; null
// unless the stream unpacks to exactly that length. When a length that the stream may hold finds
// no memory, `unmet`, if given, learns the size of the block.
uint8_t* UnpackBuffer(const uint8_t* stream, int stream_length, int expected_length,
                      int64_t* unmet = nullptr);
