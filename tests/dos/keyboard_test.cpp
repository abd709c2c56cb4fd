/*
 * Checks the shell's key reading against the modelled console, whose waiting codes are in
 * machine.typed. Type replaces the whole machine, so nothing is left over from the case before.
 */
#include "app/shell.h"
#include "tests/dos/machine.h"
#include "tests/support/support.h"

namespace {

using enum Key;

void Type(std::deque<uint8_t> codes) {
    machine = Machine(Card{});
    machine.typed = std::move(codes);
}

// DOS gives an extended key as 0 and then its scan code.
TEST(Keyboard, AKeyIsTakenWithAllItsCodes) {
    const struct {
        std::deque<uint8_t> typed;
        Key key;
    } cases[] = {
        {{}, kNone},       {{0, 72}, kUp}, {{0, 80}, kDown},  {{0, 75}, kLeft},
        {{0, 77}, kRight}, {{0, 59}, kF1}, {{0, 60}, kOther}, {{13}, kEnter},
        {{27}, kEscape},   {{'x'}, kX},    {{'X'}, kX},       {{'H'}, kOther},
    };
    for (const auto& [typed, key] : cases) {
        SCOPED_TRACE(testing::PrintToString(typed));
        Type(typed);
        EXPECT_EQ(TakeKey(), key);
        EXPECT_TRUE(machine.typed.empty());
    }
}

TEST(Keyboard, DroppingACodeLeavesAnExtendedKeysScanCodeWaiting) {
    // The first drop takes the 0 alone, so 72 is then read as a plain code. The second takes 27,
    // and the third must return with nothing waiting.
    Type({0, 72, 27});
    DropKeyCode();
    ASSERT_TRUE(AwaitKey());
    EXPECT_EQ(TakeKey(), kOther) << "72 alone, which is 'H'";
    DropKeyCode();
    EXPECT_FALSE(AwaitKey());
    DropKeyCode(); // and it does not wait for a key
}

} // namespace
