// Every screen of the sample magazine, saved among the build's pictures.
#include "app/clock.h"
#include "app/compose.h"
#include "app/menu.h"
#include "app/screens.h"
#include "qzlib/base/packfile.h"
#include "tests/support/fonts.h"

namespace {

using Sample = WithFonts;

void CheckArticle(const field_t& key, int article) {
    const field_t& file = configs[ArticleIndex(article, key)].name;
    eku_t eku;
    ASSERT_TRUE(LoadEku(file.c_str(), &eku)) << file.c_str();
    eku.area = kTextArea;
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

} // namespace
