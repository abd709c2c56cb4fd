/*
 * Checks packed streams byte by byte on small inputs, then unpacks hand-made, random and damaged
 * ones. Two helpers turn the raw buffers that come back into owned blobs, with nullopt for a
 * refused stream. The seeds are fixed, so a failure repeats on the next run.
 */
#include "qzlib/base/lzrw3.h"

#include <random>

#include "qzlib/base/block.h"
#include "tests/support/support.h"

namespace {

Blob Pack(const Blob& plain) {
    int length = 0;
    uint8_t* stream = PackBuffer(plain.data(), plain.size(), &length);
    const auto owner = Block<uint8_t>::Adopt(stream, length);
    return {owner.begin(), owner.end()};
}

std::optional<Blob> Unpack(const Blob& stream, int length) {
    const auto plain =
        Block<uint8_t>::Adopt(UnpackBuffer(stream.data(), stream.size(), length), length);
    return plain ? std::optional(Blob(plain.begin(), plain.end())) : std::nullopt;
}

// Bytes count up from '1': an alphabet of 2 gives '1' and '2' and so many repeats, while 256 wraps
// round and reaches every byte value.
Blob RandomText(std::mt19937& random, int length, int alphabet) {
    Blob text(length);
    for (uint8_t& byte : text)
        byte = '1' + random() % alphabet;
    return text;
}

TEST(Lzrw3, ShortInputsAreCopied) {
    EXPECT_EQ(Pack({}), Blob({1, 0, 0, 0}));
    EXPECT_EQ(Pack(Blob("aaaaa")), Blob({1, 0, 0, 0, 'a', 'a', 'a', 'a', 'a'}));
}

TEST(Lzrw3, ARunIsThreeLiteralsFiveCopiesAndSevenLiterals) {
    // 0x6771 times 40543, shifted and masked, gives slot 0x20E, so each copy is the bytes 0x2F
    // 0x0E. Their length nibble of 15 means 18 bytes, and 3 + 5 x 18 + 7 makes the 100.
    constexpr unsigned kSlot = 40543 * ('a' << 8 ^ 'a' << 4 ^ 'a') >> 4 & 0xFFF;
    // Control bits are read from the lowest up: three 0s for literals, five 1s for copies, seven
    // 0s for literals.
    Blob expected = Blob().U32(0).U16(0x80F8).Append(Blob("aaa"));
    for (int i = 0; i < 5; ++i)
        expected.U8((kSlot >> 8) << 4 | 15).U8(kSlot);
    EXPECT_EQ(Pack(Blob(100, 'a')), expected.Append(Blob(7, 'a')));
}

TEST(Lzrw3, CopiesFindTheStartTextAndLiteralsHashedLate) {
    const auto copy_of = [](const char* three) {
        const unsigned slot = 40543U * (three[0] << 8 ^ three[1] << 4 ^ three[2]) >> 4 & 0xFFF;
        return Blob().U8((slot >> 8) << 4).U8(slot);
    };
    // "ab", a copy from the start text, then copies of the two literals that were pending.
    Blob stream = Blob().U32(0).U16(0xFFFC).Append(Blob("ab")).U8(0x02).U8(0x00);
    stream.Append(copy_of("ab1")).Append(copy_of("b12"));
    // The copy 0x02 0x00 takes 2 + 3 bytes from slot 0, "12345", so the whole is 2 + 5 + 3 + 3 =
    // 13 bytes. Any other expected length is an error, be it one less or one more.
    EXPECT_EQ(Unpack(stream, 13), Blob("ab12345ab1b12"));
    EXPECT_EQ(Unpack(stream, 12), std::nullopt);
    EXPECT_EQ(Unpack(stream, 14), std::nullopt);
}

TEST(Lzrw3, RoundTripsWithinItsGrowth) {
    std::mt19937 random(1);
    // One work area serves all the calls, so what an earlier text left in it must not spoil a
    // later stream.
    lzrw3_work_t work;
    for (int length = 0; length < 700; length += 3) {
        for (const int alphabet : {2, 9, 256}) {
            const Blob plain = RandomText(random, length, alphabet);
            Blob stream(length + kLzrw3MaxGrowth);
            lzrw3_out_t out{};
            Lzrw3Action(Lzrw3Verb::kCompress, work, plain, stream, &out);
            stream.resize(out.length.value());
            ASSERT_EQ(Unpack(stream, length), plain);
        }
    }
}

TEST(Lzrw3, ADamagedStreamStaysInsideItsBuffers) {
    std::mt19937 random(2);
    const Blob good = Pack(RandomText(random, 2000, 3));
    for (size_t cut = 0; cut < good.size(); ++cut) {
        ASSERT_EQ(Unpack(Blob(good.begin(), good.begin() + cut), 2000), std::nullopt);
        Blob damaged = good;
        damaged[cut] = random();
        // A changed byte may still give a text of the right length, so the result is not compared.
        Unpack(damaged, 2000); // the sanitizers watch
    }
    EXPECT_EQ(Unpack(good, 10), std::nullopt);
    EXPECT_EQ(Unpack(Pack(RandomText(random, 2000, 256)), 10), std::nullopt);
}

} // namespace
