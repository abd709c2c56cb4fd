#include "qzlib/poly/fpu.h"

bool SetupFpu() {
    uint16_t control = 0;
    asm volatile("fninit; fnstcw %0" : "+m"(control));
    if (control >> 8 != 3) return false;

#ifdef __SSE_MATH__
    // SSE does the arithmetic. The x87 only rounds down, and keeps its precision for the C library.
    _mm_setcsr(_MM_MASK_MASK | _MM_ROUND_DOWN);
    control = 0x077F;
#else
    control = 0x047F;
#endif
    asm volatile("fldcw %0" : : "m"(control));
    return true;
}

namespace {

// The unit's transcendental results are wider than its mode; a store cuts them to a float.
float Stored(long double wide) {
    float narrow;
    asm("fstps %0" : "=m"(narrow) : "t"(wide) : "st");
    return narrow;
}

} // namespace

float Sine(float angle) {
    long double x = angle;
    asm("fsin" : "+t"(x));
    return Stored(x);
}

float Cosine(float angle) {
    long double x = angle;
    asm("fcos" : "+t"(x));
    return Stored(x);
}

float ArcTangent(float slope) {
    long double x = slope;
    // fld1 needs one free register, which no caller here uses up: a clobber of st(7) would say
    // so, but not every compiler takes one.
    asm("fld1; fpatan" : "+t"(x));
    return Stored(x);
}
