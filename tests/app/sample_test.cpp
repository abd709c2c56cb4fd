// Every screen of the sample magazine and its flight, saved among the build's pictures.
#include "app/clock.h"
#include "app/compose.h"
#include "app/flight.h"
#include "app/menu.h"
#include "app/screens.h"
#include "qzlib/3d/3dengine.h"
#include "qzlib/3d/animate.h"
#include "qzlib/3d/p3d.h"
#include "qzlib/base/packfile.h"
#include "tests/support/fonts.h"

namespace {

using Sample = WithFonts;

// ASSERT_TRUE leaves just this function, so the caller goes on to the next article when one fails
// to load.
void CheckArticle(const field_t& key, int article) {
    const field_t& file = configs[ArticleIndex(article, key)].name;
    eku_t eku;
    ASSERT_TRUE(LoadEku(file.c_str(), &eku)) << file.c_str();
    eku.area = kTextArea;
    // ComposePage() draws the page that current_page names, counted from 0, while the picture's
    // name counts from 1. It leaves in textstate.y how far down the text came, which is compared
    // with the height of the text area.
    for (; eku.current_page < eku.page_count; ++eku.current_page) {
        Picture frame(_W, _H);
        ComposePage(frame.data(), &eku, article, key);
        const auto name = Format("sample_%s_%i", file.c_str(), eku.current_page + 1);
        SavePng(name.c_str(), frame);
        EXPECT_LE(textstate.y, kTextArea.height()) << name.c_str() << " is cut off";
    }
}

TEST_F(Sample, EveryScreenComposesWithoutAComplaint) {
    pfarchive(VORN_SAMPLE_DIR "/vorn.dat");
    ASSERT_TRUE(LoadConfig() && LoadBackgrounds() && LoadClockFont());
    // The topics are counted from the entries that LoadConfig() read, so this has to come after it
    // and before n_topics is used.
    InitMenu(nullptr);
    ASSERT_GE(n_topics, 3);

    Picture frame(_W, _H);
    ComposeMenu(frame.data(), 0);
    SavePng("sample_menu", frame);
    for (int topic = 0; topic < n_topics; ++topic) {
        const field_t& key = configs[MenuIndex(topic)].name;
        EXPECT_GE(CountArticles(key), 2);
        for (int article = 0; article < CountArticles(key); ++article)
            CheckArticle(key, article);
    }
    FreeBackgrounds();
}

// Each pixel is the mean of `by` x `by`.
Picture Shrunk(const Picture& picture, int by) {
    Picture small(picture.width / by, picture.height / by);
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            // `i` runs through the block row by row: with `by` 2, i = 3 is the pixel at 3 % 2 = 1,
            // 3 / 2 = 1.
            const auto mean = [&](auto channel) {
                int sum = 0;
                for (int i = 0; i < by * by; ++i)
                    sum += channel(picture.at(x * by + i % by, y * by + i / by));
                return sum / (by * by);
            };
            small.at(x, y) = Rgb(mean(Red), mean(Green), mean(Blue));
        }
    }
    return small;
}

// By how much the greens differ on average, once fine detail is blurred away.
double Difference(const Picture& a, const Picture& b) {
    // Both pictures must have the same size, as one index serves for the two. The casts let the
    // difference go below 0 before std::abs.
    const Picture p = Shrunk(a, 32), q = Shrunk(b, 32);
    double sum = 0;
    for (size_t i = 0; i < p.pixels.size(); ++i)
        sum +=
            std::abs(static_cast<int>(Green(p.pixels[i])) - static_cast<int>(Green(q.pixels[i])));
    return sum / p.pixels.size();
}

// Cells are numbered row by row from the top left: in a sheet of 6 columns, cell 7 is the second
// of the second row. Nothing is clipped, so the cell must lie inside the sheet.
void Paste(Picture& sheet, int cell, const Picture& picture) {
    const int columns = sheet.width / picture.width;
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.data() + y * picture.width, picture.width,
                    &sheet.at(cell % columns * picture.width, cell / columns * picture.height + y));
}

TEST_F(Sample, FlightLeavesThePageAndAlwaysShowsSomething) {
    pfarchive(VORN_SAMPLE_DIR "/vorn.dat");
    ASSERT_TRUE(LoadConfig() && LoadBackgrounds() && LoadClockFont());
    eku_t eku;
    ASSERT_TRUE(LoadEku("flight.eku", &eku));
    eku.area = kTextArea;
    Picture page(_W, _H);
    // The flight starts from this page, so it is composed first, then handed over as the screen
    // texture, and the first frame drawn is compared with it.
    ComposePage(page.data(), &eku, 0, configs[MenuIndex(0)].name);
    FreeBackgrounds();

    ASSERT_TRUE(InitEngine(_W, _H));
    ASSERT_TRUE(LoadScene(&flight_scene, "vornspac.p3d") && LoadPkf(&flight_path, "vornspac.pkf"));
    // A face with a name must have got a texture and one without must have none. A name with
    // texture 0 means that its picture was not found.
    ForEachRecord<mesh_t>(&flight_scene, [](const mesh_t& mesh, int) {
        for (const face_t& face : mesh.faces)
            ASSERT_EQ(face.texture == 0, face.name.empty()) << face.name.c_str() << " is missing";
    });
    // Release() gives up the block, so this test no longer frees it.
    GrabScreenTexture(Block<pixel_t>(kScreenTextureWidth * kScreenTextureHeight).Release(),
                      page.data());
    float end = 0;
    SetupTracks(&flight_scene, &end);
    // The track's time runs at 10 units a second, so 30 to 40 seconds means that `black` lies
    // between 300 and 400. The camera's path must last at least as long.
    const float black = end - 25.6f; // the fade is over
    EXPECT_THAT(black / 10, testing::AllOf(testing::Ge(30), testing::Le(40))) << "seconds";
    EXPECT_GE(flight_path.end_time, black);

    constexpr int kColumns = 6, kRows = 5, kFramesToACell = 10;
    // 6 x 5 cells of 10 frames make 300 frames, of which each tenth goes into the sheet at half
    // size.
    constexpr int kFrames = kColumns * kRows * kFramesToACell;
    Picture sheet(kColumns * _W / 2, kRows * _H / 2);
    Picture frame(_W, _H);
    for (int i = 0; i < kFrames; ++i) {
        // The last frame is at 299/300 of `black`, so the wholly black moment itself is never
        // drawn and the count of lit pixels below can hold throughout.
        const float t = black * i / kFrames;
        DrawFlight(frame.data(), t);
        // Particles move on after the drawing, so the first frame shows them as they were loaded.
        AdvanceParticles(t);
        if (i == 0) {
            EXPECT_LT(Difference(frame, page), 3);
        }
        const auto lit =
            std::ranges::count_if(frame.pixels, [](pixel_t p) { return Green(p) > 32; });
        EXPECT_GT(lit, _W * _H / 100) << "at " << t;
        if (i % kFramesToACell == 0) Paste(sheet, i / kFramesToACell, Shrunk(frame, 2));
    }
    SavePng("sample_flight", sheet);
    FreeScene(&flight_scene);
    ShutdownEngine();
}

} // namespace
