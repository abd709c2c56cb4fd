/*
 * Reprograms the timer chip to the player's rate and shares out its interrupts. OnTimer charges
 * the counts to the clock and the BIOS, and calls the routine given to StartPit. When a period
 * ends, it runs the callbacks and lets BeginPeriod choose the next count.
 */
#include "dos/pit.h"

#include <atomic>
#include <utility>

#include "app/sound/timer.h"
#include "dos/runtime/dpmi.h"
#include "dos/runtime/interrupts.h"

namespace {

constexpr int kTimerIrq = 0;
constexpr int kCountsPerSecond = 1'193'182;
constexpr int kBiosCounts = 0x10000; // also the most that the counter holds
constexpr uint16_t kCounterPort = 0x40, kControlPort = 0x43;
constexpr uint8_t kRateGenerator = 0x34, kSquareWave = 0x36;

void (*routine)();
int counts;          // between two interrupts
int interrupts_left; // of this period
int owed_to_bios;    // counts
int owed_to_clock;   // thousandths of a count
std::atomic<uint32_t> milliseconds;

// Without a new mode, a count takes effect when the one before it has run out.
void LoadCounter(int value) {
    PortOut(kCounterPort, value);
    PortOut(kCounterPort, value >> 8);
}

void BeginPeriod() {
    // TimerRate is in hundredths of a hertz. Rate 1000 makes 119318 counts, more than the counter
    // holds, so two interrupts of 59659 share the period.
    const int period = kCountsPerSecond * 100 / TimerRate();
    interrupts_left = (period + kBiosCounts - 1) / kBiosCounts;
    const int wanted = period / interrupts_left;
    if (std::exchange(counts, wanted) != wanted) LoadCounter(wanted);
}

void OnTimer() {
    owed_to_clock += counts * 1000;
    milliseconds += owed_to_clock / kCountsPerSecond;
    owed_to_clock %= kCountsPerSecond;

    owed_to_bios += counts;
    const bool bios_is_due = owed_to_bios >= kBiosCounts;
    owed_to_bios %= kBiosCounts;
    // The old handler acknowledges what it is passed. At 23863 counts that is the third interrupt,
    // with 6053 carried over.
    bios_is_due ? PassIrqOn(kTimerIrq) : AcknowledgeIrq(kTimerIrq);

    if (--interrupts_left == 0) {
        RunTimerCallbacks();
        BeginPeriod();
    }
    routine();
}

} // namespace

bool StartPit(void (*in_every_interrupt)()) {
    routine = in_every_interrupt;
    PortOut(kControlPort, kRateGenerator);
    // No wanted count is 0, so BeginPeriod is bound to load the counter.
    counts = 0;
    BeginPeriod();
    return HookIrq(kTimerIrq, OnTimer);
}

void StopPit() {
    if (!routine) return;
    UnhookIrq(kTimerIrq);
    routine = nullptr;
    PortOut(kControlPort, kSquareWave);
    // 65536 goes out as two zero bytes, which the chip reads as its full count.
    LoadCounter(kBiosCounts);
}

uint32_t PitMilliseconds() { return milliseconds; }
