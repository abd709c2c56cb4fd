// What the compiler expects of its own library, which holds instructions that a Pentium lacks.

#include <bit>
#include <cstdint>

namespace {

// Negating as unsigned keeps the lowest int64_t, whose magnitude no int64_t holds, from
// overflowing.
constexpr uint64_t Magnitude(int64_t n) { return n < 0 ? 0 - static_cast<uint64_t>(n) : n; }
constexpr int64_t Signed(uint64_t magnitude, bool negative) {
    return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

// high:low / divisor, for high < divisor. The remainder replaces `high`.
uint32_t DivideStep(uint32_t& high, uint32_t low, uint32_t divisor) {
    asm("divl %2" : "+a"(low), "+d"(high) : "rm"(divisor));
    return low;
}

} // namespace

extern "C" {

void* __dso_handle;

// No 64-bit / or % may appear in here: on this target they compile to calls of these very
// functions.
uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* remainder) {
    uint64_t quotient = 0;
    if (d >> 32 == 0) {
        // Long division with 32-bit digits. The first remainder is below d, so the second quotient
        // fits: 0x100000005 / 3 gives 0 rest 1, then 0x55555557 rest 0. A zero d faults in divl.
        uint32_t rest = 0;
        quotient = static_cast<uint64_t>(DivideStep(rest, n >> 32, d)) << 32;
        quotient |= DivideStep(rest, n, d);
        n = rest;
    } else {
        for (int shift = std::countl_zero(d); shift >= 0; --shift) {
            if (d << shift > n) continue;
            n -= d << shift;
            quotient |= 1ULL << shift;
        }
    }
    if (remainder) *remainder = n;
    return quotient;
}

uint64_t __udivdi3(uint64_t n, uint64_t d) { return __udivmoddi4(n, d, nullptr); }
uint64_t __umoddi3(uint64_t n, uint64_t d) { return n - __udivdi3(n, d) * d; }

int64_t __divdi3(int64_t n, int64_t d) {
    return Signed(__udivdi3(Magnitude(n), Magnitude(d)), (n < 0) != (d < 0));
}
int64_t __moddi3(int64_t n, int64_t d) {
    // The remainder takes the dividend's sign, as C++ wants: -7 % 2 is -1, beside a quotient of
    // -3.
    return Signed(__umoddi3(Magnitude(n), Magnitude(d)), n < 0);
}

int64_t __divmoddi4(int64_t n, int64_t d, int64_t* remainder) {
    *remainder = __moddi3(n, d);
    return __divdi3(n, d);
}

int __popcountsi2(uint32_t bits) {
    int count = 0;
    for (; bits; bits &= bits - 1)
        ++count;
    return count;
}

} // extern "C"
