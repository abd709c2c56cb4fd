#include "qzlib/poly/fpu.h"

#include <limits>

#include "tests/support/support.h"

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(Fpu, ConversionsFloorAndGiveOneValueBeyondTheRange) {
    ASSERT_TRUE(SetupFpu());
    const struct {
        float f;
        int32_t floor, towards_zero;
    } cases[] = {{2.75f, 2, 2},
                 {-0.25f, -1, 0},
                 {-3, -3, -3},
                 {-2.5f, -3, -2},
                 {0x1p31f - 128, 2147483520, 2147483520},
                 {-0x1p31f, kOverflow, kOverflow},
                 {0x1p31f, kOverflow, kOverflow},
                 {3.0e9f, kOverflow, kOverflow},
                 {-3.0e9f, kOverflow, kOverflow},
                 {kInfinity, kOverflow, kOverflow},
                 {kNan, kOverflow, kOverflow}};
    for (const auto [f, floor, towards_zero] : cases) {
        EXPECT_EQ(FloatToInt(f), floor) << f;
        EXPECT_EQ(Truncate(f), towards_zero) << f;
    }
}

// Whichever unit does the float arithmetic, it rounds each result down to a float.
TEST(Fpu, ArithmeticRoundsDownToSinglePrecisionWithoutTraps) {
    ASSERT_TRUE(SetupFpu());
    volatile float big = 0x1p24f, one = 1, three = 3, zero = 0;
    // 2^24 + 1 has no float, so the 1 is gone before the subtraction.
    EXPECT_EQ(big + one - big, 0);
    // 1/3 is 0.0101... in binary: down keeps the 23 bits after the leading 1, nearest adds one.
    EXPECT_EQ(std::bit_cast<uint32_t>(one / three), 0x3EAAAAAAU);
    EXPECT_EQ(std::bit_cast<uint32_t>(-one / three), 0xBEAAAAABU);
    EXPECT_EQ(one / zero, kInfinity);
    EXPECT_EQ(FloatToInt(zero / zero), kOverflow);
}

} // namespace
