// What the tests of both programs start from: a copy of the magazine, and a desktop to read it on.
#pragma once

#include "tests/e2e/desktop.h"
#include "tests/e2e/magazine.h"
#include "tests/e2e/recording.h"
#include "tests/support/support.h"

class Reading : public InScratchFolder {
protected:
    explicit Reading(int desktop_depth = 24);
    ~Reading() override;

    // After a failure, saves the desktop among the build's pictures, under the test's name.
    void TearDown() override;

    // The program's screen as it is now.
    Picture Look();

    // Waits for this screen. A program keeps one key only, so wait between two of them.
    testing::AssertionResult Shows(const Picture& expected);
    testing::AssertionResult Leads(const char* key, const Picture& expected);

    // From the first menu through topics, pages and articles, and back to it.
    void Browse();

    // From the first menu, with the tones of UseTones, through a page turn, the music switched off
    // and on again and a change of article, and back to it.
    void Listen(Recording& sound);

    // Waits for several pictures that are neither dark nor like one another.
    testing::AssertionResult Flies();

    Desktop desktop;
    Point corner; // of the program's screen on the desktop
    int depth;    // of the program's screen
};
