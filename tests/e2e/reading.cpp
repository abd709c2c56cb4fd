/*
 * Compares the program's screen on the desktop with expected pictures. Shows polls until the two
 * agree; Leads presses a key first, and Browse and Listen are chains of such steps, each starting
 * from the screen that the one before has proved. ASSERT_TRUE ends only the function that it
 * stands in, so callers of those two must check for fatal failures themselves.
 */
#include "tests/e2e/reading.h"

#include "app/screens.h"

namespace {

std::string PictureName() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("e2e_") + test->test_suite_name() + "_" + test->name();
    // Parameterised tests have slashes in their names, which would read as folders in a path.
    std::ranges::replace(name, '/', '_');
    return name;
}

} // namespace

Reading::Reading(int desktop_depth) : desktop(desktop_depth), depth(desktop_depth) {
    OpenMagazine();
}

Reading::~Reading() { CloseMagazine(); }

// Runs before the destructors, while the desktop is still there to be photographed.
void Reading::TearDown() {
    if (!HasFailure()) return;
    SavePng(PictureName(), desktop.Screenshot());
    std::cout << "The desktop is saved as " VORN_PICTURE_DIR "/" << PictureName() << ".png\n";
}

Picture Reading::Look() { return desktop.Screenshot(corner, _W, _H); }

testing::AssertionResult Reading::Shows(const Picture& expected) {
    int wrong = 0;
    // The count of the last try is kept for the message.
    if (Eventually([&] { return (wrong = CountDifferences(Look(), expected, depth)) == 0; }))
        return testing::AssertionSuccess();
    const std::string name = PictureName() + "_expected";
    SavePng(name, expected);
    return testing::AssertionFailure() << wrong << " pixels differ from " << name << ".png";
}

testing::AssertionResult Reading::Leads(const char* key, const Picture& expected) {
    desktop.Press(key);
    return Shows(expected);
}

void Reading::Browse() {
    ASSERT_TRUE(Shows(MenuScreen(0)));
    ASSERT_TRUE(Leads("Down", MenuScreen(1)));
    ASSERT_TRUE(Leads("Return", PageScreen(1, 0, 0)));
    ASSERT_TRUE(Leads("Right", PageScreen(1, 0, 1)));
    ASSERT_TRUE(Leads("Down", PageScreen(1, 1, 0)));
    ASSERT_TRUE(Leads("Right", PageScreen(1, 1, 1)));
    ASSERT_TRUE(Leads("Left", PageScreen(1, 1, 0)));
    ASSERT_TRUE(Leads("Up", PageScreen(1, 0, 0)));
    ASSERT_TRUE(Leads("Escape", MenuScreen(1)));
    ASSERT_TRUE(Leads("Up", MenuScreen(0)));
}

void Reading::Listen(Recording& sound) {
    ASSERT_TRUE(sound.Plays({kMusicTone}));
    ASSERT_TRUE(Leads("Return", PageScreen(0, 0, 0)));
    ASSERT_TRUE(Leads("Right", PageScreen(0, 0, 1)));
    ASSERT_TRUE(sound.Plays({kMusicTone, kPageTone}));
    desktop.Press("F1");
    ASSERT_TRUE(sound.Plays({}));
    ASSERT_TRUE(Leads("Down", PageScreen(0, 1, 0)));
    ASSERT_TRUE(sound.Plays({kArticleTone}));
    desktop.Press("F1");
    ASSERT_TRUE(sound.Plays({kMusicTone}));
    ASSERT_TRUE(Leads("Escape", MenuScreen(0)));
    ASSERT_TRUE(sound.Plays({kMusicTone, kBackTone}));
}

testing::AssertionResult Reading::Flies() {
    constexpr int kPictures = 5;
    Picture last = Look();
    int count = 0;
    const bool flies = Eventually([&] {
        const Picture now = Look();
        // A picture counts when over 1% of its pixels have green above 32 and over 10% differ from
        // the last one counted. As that one is replaced only then, slow changes add up until they
        // suffice.
        const auto lit = std::ranges::count_if(now.pixels, [](pixel_t p) { return Green(p) > 32; });
        if (lit > _W * _H / 100 && CountDifferences(now, last) > _W * _H / 10) {
            last = now;
            ++count;
        }
        return count == kPictures;
    });
    return testing::AssertionResult(flies) << count << " pictures were seen";
}
