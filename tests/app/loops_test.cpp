/*
 * Plays scripts of keys, clicks and waits to the menu, the article viewer and the closing flight,
 * and compares the screens, sounds and opened links with what they should be. The shell records a
 * moment each time a loop asks for an event, so moment n shows the state just before event n of
 * the script takes effect. Expected screens are composed by the program's own ComposeMenu and
 * ComposePage. The loops share globals such as force_outro, force_exit and the page buffers, which
 * is why some tests reset them between runs.
 */
#include "app/compose.h"
#include "app/flight.h"
#include "app/menu.h"
#include "app/sound/mixer.h"
#include "tests/app/magazine.h"

using testing::ElementsAre;
using testing::IsEmpty;
using enum Key;

namespace {

// A crossfade lasts 25 ticks, so one such wait completes it.
const Event kWholeFade = Wait(25);

class Loops : public Magazine {
protected:
    // The shell is cleared first, so moments and frames count from the start of this script.
    // Globals outside the shell keep their values.
    static void Read(std::vector<Event> script) {
        shell = {};
        shell.script = std::move(script);
        MenuLoop();
    }

    static Picture Menu(int selected) {
        Picture screen(_W, _H);
        ComposeMenu(screen.data(), selected);
        return screen;
    }

    static Picture Page(const char* topic, int article, int page) {
        eku_t eku;
        EXPECT_TRUE(LoadEku(configs[ArticleIndex(article, topic)].name.c_str(), &eku));
        eku.area = kTextArea;
        eku.current_page = page;
        Picture screen(_W, _H);
        ComposePage(screen.data(), &eku, article, topic);
        return screen;
    }

    // The pitch in thousands, rounded, is compared with the Effect values. Music would blur the
    // measurement, so tests that use this switch it off.
    static int EffectAt(size_t moment) {
        return std::lround(Pitch(shell.moments.at(moment).sound) / 1000);
    }

    // The screen with a link's light on these boxes.
    static Picture Lit(Picture screen, const std::vector<rect_t>& boxes) {
        // The right and bottom edges are left out. On a page of grey 190, blue would come to 260,
        // so the sum's upper limit is tested too.
        for (const rect_t& box : boxes)
            for (int y = box.y0; y < box.y1; ++y)
                for (int x = box.x0; x < box.x1; ++x)
                    screen.at(x, y) = AddBytes(screen.at(x, y), Rgb(40, 50, 70));
        return screen;
    }
};

TEST_F(Loops, TheMenuKeepsItsSelectionWithinTheTopicsAndAcrossAVisit) {
    music_enabled = false;
    Load();
    Read({Press(kUp), Press(kDown), Press(kDown), Press(kX), Press(kEnter), kWholeFade,
          Press(kEscape), Press(kUp), Press(kEscape)});
    EXPECT_TRUE(shell.EndedOnCue());
    EXPECT_FALSE(force_outro);
    // There are two topics, so Up at moment 0 and the second Down at moment 2 change nothing, and
    // neither does X. Moment 7 is the return from the article, with the back sound and the
    // selection still on 1.
    for (const auto& [moment, selected] :
         {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {7, 1}, {8, 0}}) {
        EXPECT_TRUE(shell.ScreenAt(moment) == Menu(selected)) << moment;
        EXPECT_EQ(EffectAt(moment), moment == 7 ? kBack : kSilence) << moment;
    }
    EXPECT_TRUE(shell.ScreenAt(6) == Page("two", 0, 0));
}

TEST_F(Loops, TheViewersKeysSoundOnlyWhenTheyLeadSomewhere) {
    const struct {
        Key key;
        Effect effect;
        // Where the viewer stands after the key. Changing the article goes back to page 0, as the
        // step from page 1 of article 0 to article 1 shows.
        int article, page;
    } steps[] = {
        {kLeft, kSilence, 0, 0},  {kUp, kSilence, 0, 0},    {kRight, kPage, 0, 1},
        {kRight, kSilence, 0, 1}, {kDown, kArticle, 1, 0},  {kDown, kSilence, 1, 0},
        {kRight, kPage, 1, 1},    {kEnter, kSilence, 1, 1}, {kLeft, kPage, 1, 0},
        {kUp, kArticle, 0, 0},    {kOther, kSilence, 0, 0},
    };
    std::vector script{Press(kEnter), kWholeFade};
    for (const auto& step : steps)
        script.insert(script.end(), {Press(step.key), kWholeFade});
    script.push_back(Press(kX));
    music_enabled = false;
    Load();
    Read(script);

    size_t moment = 2; // before a key; the next is after it, and the one after that after its fade
    for (const auto& [key, effect, article, page] : steps) {
        SCOPED_TRACE(moment);
        EXPECT_EQ(EffectAt(moment + 1), effect);
        EXPECT_TRUE(shell.ScreenAt(moment + 2) == Page("one", article, page));
        // A change of page shows two frames, one as the fade begins and one when it is complete; a
        // key that leads nowhere shows none.
        EXPECT_EQ(shell.moments[moment + 2].frames_shown - shell.moments[moment].frames_shown,
                  effect == kSilence ? 0U : 2U);
        moment += 2;
    }
    EXPECT_TRUE(shell.EndedOnCue() && force_outro);
    EXPECT_TRUE(std::ranges::equal(page0, Page("one", 0, 0).pixels)) << "the flight starts on it";
}

TEST_F(Loops, F1SwitchesTheMusicInBothLoops) {
    Load();
    Read({Press(kF1), Press(kF1), Press(kEnter), Press(kF1), Press(kF1)});
    std::vector<bool> heard;
    for (const Moment& moment : shell.moments)
        heard.push_back(Peak(moment.sound) > 0);
    // One entry for each of the five keys, taken before it, and one after the last. The first F1
    // pair is pressed in the menu and the second on a page.
    EXPECT_THAT(heard, ElementsAre(true, false, true, true, false, true));
}

// With `mmx` the new page loses one less a channel.
TEST_F(Loops, TheCrossfadeTakes25TicksAndSparesTheBars) {
    for (const bool path : {false, true}) {
        SCOPED_TRACE(path);
        sound.emplace();
        Load();
        mmx = path;
        // The waits add up to 0, 1, 1, 12 and 24 ticks, which give the five levels below; at 25
        // the whole page appears. The final wait must bring no further frame, so there are seven
        // with the menu's.
        Read({Press(kEnter), Wait(1), Wait(0), Wait(11), Wait(12), Wait(1), Wait(100)});
        const int levels[] = {0, 10, 10, 122, 245};
        ASSERT_EQ(shell.frames.size(), std::size(levels) + 2);
        const Picture* frame = &shell.frames[1];
        for (const int level : levels) {
            SCOPED_TRACE(level);
            const auto blend = [=](int old_grey, int new_grey) {
                // At level 122 a grey of 200 on both pages gives 78 + 66 = 144, or 78 + 67 = 145
                // with `mmx`. Each part stops at 0 before they are added.
                const int new_loses = (path ? 255 : 256) - level;
                return Grey(std::max(old_grey - level, 0) + std::max(new_grey - new_loses, 0));
            };
            // Rows 20 to 419 fade. The title bar above and the article bar below show their final
            // look from the first frame.
            EXPECT_EQ(frame->at(_W - 1, 19), Grey(kTitleBar));
            EXPECT_EQ(frame->at(0, 20), blend(kBackground, kBackground - 30));
            EXPECT_EQ(frame->at(_W - 1, 419), blend(kMenuBar, kArticleBar - 30));
            EXPECT_EQ(frame->at(0, 420), Grey(kArticleBar));
            ++frame;
        }
        EXPECT_TRUE(*frame == Page("one", 0, 0));
        Unload();
    }
}

TEST_F(Loops, AKeyOrTheWindowsGoingCutsTheCrossfadeShort) {
    Load();
    // The key that cuts a fade short also does its own work: Right completes the first page and
    // then starts the fade to the second, which X completes in turn.
    Read({Press(kEnter), Press(kRight), Press(kX)});
    EXPECT_TRUE(shell.EndedOnCue());
    ASSERT_EQ(shell.frames.size(), 5U);
    EXPECT_TRUE(shell.frames[2] == Page("one", 0, 0));
    EXPECT_TRUE(shell.frames[4] == Page("one", 0, 1));

    force_outro = false;
    // The script runs out in mid-fade, so a loop that waited only for the clock would never end.
    Read({Press(kEnter), Wait(1)}); // and time stands still from then on
    EXPECT_EQ(shell.frames.size(), 3U);
}

// The clock on a page is kept up to date where the program might show the page again.
TEST_F(Loops, AnIdlePageHasItsClockRedrawnOnlyForAProgramThatShowsItAgain) {
    Load();
    // Blanks the buffer behind the program's back, so that anything found in it later was drawn
    // after this event.
    const Event wipe{.meanwhile = [] { std::ranges::fill(page1, 0); }};
    for (const bool again : {true, false}) {
        SCOPED_TRACE(again);
        shell = {};
        shell.script = {Press(kEnter), kWholeFade, wipe, Wait(1), Press(kX)};
        shell.shows_frames_again = again;
        force_outro = false;
        MenuLoop();
        EXPECT_TRUE(shell.EndedOnCue());
        EXPECT_EQ(page1[427 * _W + 611], again ? Grey(1) : 0);
        // Only the clock is redrawn, so the top of the page stays blank.
        EXPECT_EQ(page1[0], 0U);
    }
}

TEST_F(Loops, AMissingArticleIsReportedAndEndsBothLoops) {
    Load();
    // Removed after loading, so the article is still listed when Down asks for it. The failure
    // must end the menu too, not just the viewer.
    std::filesystem::remove("b.eku");
    Read({Press(kEnter), Press(kDown)});
    EXPECT_TRUE(shell.EndedOnCue());
    EXPECT_THAT(TakeReports(), ElementsAre("VoRN EXCEPTION: 'Can't load EKU!'\n"));
}

TEST_F(Loops, LinksLightUpAndOpenByTheirBoxes) {
    const link_t links[] = {{{10, 10, 20, 20}, true, "a"},
                            {{30, 10, 40, 20}, true, "A"},
                            {{35, 15, 50, 30}, true, "b"},
                            {{60, 10, 70, 20}, false, "a"}};
    // Links 0 and 1 light up together because their targets differ only in case. The last link
    // names the same target but is switched off, so it neither lights nor opens.
    const std::vector<rect_t> a{links[0], links[1]}, b{links[2]}, none;
    const struct {
        Point at;
        const std::vector<rect_t>* redrawn;
        std::vector<std::string> opened{};
    } steps[] = {
        {{10, 15}, nullptr},        {{15, 10}, nullptr},        {{11, 11}, &a, {"a"}},
        {{19, 19}, nullptr, {"a"}}, {{20, 15}, nullptr},        {{15, 20}, nullptr},
        {{21, 15}, &none},          {{37, 17}, &a, {"A", "b"}}, {{15, 15}, nullptr, {"a"}},
        {{45, 25}, &b, {"b"}},      {{45, 31}, &none},          {{65, 15}, nullptr},
    };
    Load();
    const Picture page(_W, _H, Grey(190));
    // The page goes into page2 because HighlightLink draws the light over that buffer.
    std::ranges::copy(page.pixels, page2.begin());
    for (const auto& [at, redrawn, opened] : steps) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        shell = {};
        OpenLinkTarget(links, std::size(links), at.x, at.y);
        HighlightLink(links, std::size(links), at.x, at.y);
        EXPECT_EQ(shell.opened, opened);
        ASSERT_EQ(shell.frames.size(), redrawn ? 1U : 0U);
        EXPECT_TRUE(!redrawn || shell.frames[0] == Lit(page, *redrawn));
    }
}

TEST_F(Loops, OnlyAClickOnThePageOpensALinkAndEachPageIsLitAnew) {
    Load();
    const Picture first = Page("two", 0, 0), second = Page("two", 0, 1);
    int count = 0;
    // The links come from the page composed last, so Page has to run before this.
    const rect_t box = *GetLinks(&count);
    const Point inside{box.x0 + 1, box.y0 + 1};

    // The pointer stays where the click in the menu left it, and that click must open nothing
    // later. Each Wait(0) gives the viewer a turn to light the link under the pointer once the
    // fade is over.
    Read({Press(kDown), Click(inside), Press(kEnter), kWholeFade, Wait(0), Press(kRight),
          kWholeFade, Wait(0), MoveTo({0, 0})});
    EXPECT_THAT(shell.opened, IsEmpty());
    EXPECT_TRUE(shell.ScreenAt(5) == Lit(first, {box}));
    EXPECT_TRUE(shell.ScreenAt(8) == Lit(second, {box}));
    EXPECT_TRUE(shell.ScreenAt(9) == second);

    // The first script ran out, which closed the window and set this flag. In the second, two more
    // turns follow the click, and the link must still open just once.
    force_exit = false;
    Read({Press(kDown), Press(kEnter), kWholeFade, Click(inside), Wait(1), Wait(1)});
    EXPECT_THAT(shell.opened, ElementsAre("x"));
}

TEST_F(Loops, TheFlightFadesWithItsMusicAndEnds) {
    constexpr int kClear = -1;
    const struct {
        const char* how;
        float track_end; // at five ticks a unit
        std::vector<Event> script;
        // The level of each frame, rising by 2 a tick once the fade has begun: 50 ticks give 100,
        // and at 128 ticks the flight ends. With a track end of 100 the fade starts at tick 245,
        // while one of 50 is short enough to fade from the start.
        std::vector<int> levels;
    } flights[] = {
        {"by itself",
         100,
         {Wait(243), Wait(2), Wait(0), Wait(1), Wait(63), Wait(63), Wait(1)},
         {kClear, kClear, kClear, 0, 2, 128, 254}},
        {"by a key", 100, {Wait(9), Press(kOther), Wait(50), Wait(78)}, {kClear, kClear, 0, 100}},
        {"by two keys", 100, {Press(kUp), Wait(5), Press(kUp)}, {kClear, 0, 10}},
        // The arrow's first code starts the fade, and the second, which waits, ends it.
        {"by the two codes of an arrow", 100, {Wait(9), PressInTwoCodes(kUp)}, {kClear, kClear, 0}},
        {"by a key after a code",
         100,
         {Press(kOther), Wait(5), PressInTwoCodes(kUp)},
         {kClear, 0, 10}},
        {"by a key in its own fade", 50, {Wait(5), Press(kOther)}, {kClear, 10}},
        {"with its tracks", 4, {Wait(19), Wait(1), Wait(0)}, {kClear, 38, 40}},
        {"at once without tracks", 0, {}, {}},
        {"with the window", 100, {Wait(1)}, {kClear, kClear}},
    };
    for (const auto& [how, track_end, script, levels] : flights) {
        for (const bool path : {false, true}) {
            SCOPED_TRACE(testing::Message() << how << (path ? " with mmx" : ""));
            WriteFlight(track_end);
            sound.emplace();
            Load();
            mmx = path;
            const double full_peak = Peak(Listen(200));
            // Turned down once the full peak is measured, so the flight has to set the volume
            // itself to pass at its first moment.
            SetMasterVolume(1);
            std::ranges::fill(page0, Rgb(255, 120, 30));
            particle_t& particle = flight_scene.objects[1].As<particles_t>()->particles[0];
            particle.life = 100;
            shell.script = script;
            Outro();

            EXPECT_EQ(shell.EndedOnCue(), how != std::string_view("with the window"));
            ASSERT_EQ(shell.frames.size(), levels.size());
            for (size_t i = 0; i < levels.size(); ++i) {
                const pixel_t seen = shell.frames[i].at(_W / 2, _H / 2) & kChannelMask;
                // The three channels reach 0 at different levels: at 100 the colour is (155, 20,
                // 0).
                EXPECT_EQ(seen, SubBytes(Rgb(255, 120, 30), Grey(std::max(levels[i], 0)))) << i;
                if (i == shell.moments.size())
                    break; // after a key's second code, which is no event
                // kClear gives 256 / 4 = 64, the full volume, and level 0 gives 63, so the sound
                // tells apart two frames that look alike.
                const int volume = (255 - levels[i]) / 4; // a whole number
                EXPECT_NEAR(64 * Peak(shell.moments[i].sound) / full_peak, volume, 0.3) << i;
            }
            // A key that ends the flight does so before the particles' next step: three frames
            // closed by a key make two steps.
            const bool cut_off = !script.empty() && script.back().key != kNone;
            EXPECT_EQ(100 - particle.life, std::ssize(levels) - cut_off)
                << "a step after each frame";
            Unload();
        }
    }
}

TEST_F(Loops, WithoutAWindowNothingStarts) {
    Load();
    // The flag is set before either loop starts, so neither may ask for a single event.
    force_exit = true;
    MenuLoop();
    Outro();
    EXPECT_THAT(shell.moments, IsEmpty());
}

} // namespace
