/*
 * Prepares a working copy of the sample magazine in the current folder, lets tests change it, and
 * composes the screens they expect to see. OpenMagazine has to come before the screen functions,
 * which use the configuration, backgrounds and fonts it loads; CloseMagazine releases them.
 * CountDifferences then compares a screenshot with such a picture.
 */
#include "tests/e2e/magazine.h"

#include "app/area.h"
#include "app/clock.h"
#include "app/compose.h"
#include "app/eku/write.h"
#include "app/menu.h"
#include "qzlib/base/packfile.h"

namespace fs = std::filesystem;

namespace {

constexpr rect_t kClock{611, 427, _W, 436};

// At 16 bits too, the converters keep five of green.
pixel_t KeptBits(int depth) { return depth <= 16 ? 0xF8F8F8 : 0xFFFFFF; }

} // namespace

void OpenMagazine() {
    RestoreMagazine();
    pfarchive(VORN_SAMPLE_DIR "/vorn.dat");
    InitTrueType();
    // Any failed load throws, so InitMenu runs only with all three in place.
    if (!LoadConfig() || !LoadBackgrounds() || !LoadClockFont())
        throw std::runtime_error("the sample magazine does not load");
    InitMenu(nullptr);
}

void CloseMagazine() {
    FreeBackgrounds();
    ForgetFonts();
    ShutdownTrueType();
}

void RestoreMagazine() {
    // Overwrites changed copies, but files that the sample does not have stay in the folder.
    for (const fs::path& file : fs::directory_iterator(VORN_SAMPLE_DIR))
        fs::copy_file(file, file.filename(), fs::copy_options::overwrite_existing);
}

// A member is renamed in the directory, which comes last in the archive.
void RemoveFromMagazine(const std::string& name) {
    // A loose file is simply deleted, and the archive is then left alone.
    if (fs::remove(name)) return;
    Blob archive = ReadBlob("vorn.dat");
    // The last match is the directory's entry, even if the name also occurs in a member's data.
    // Changing one character keeps the length, so nothing in the archive moves: vorn.cfg becomes
    // #orn.cfg.
    const auto entry = std::ranges::find_end(archive, Blob(name));
    if (entry.empty()) throw std::runtime_error("the magazine has no " + name);
    entry.front() = '#';
    WriteBlob("vorn.dat", archive);
}

void AddToMagazine(const Member& member) {
    WriteBlob("vorn.dat", AddToArchive(ReadBlob("vorn.dat"), member));
}

Blob ReadFromMagazine(const std::string& name) {
    File file(name.c_str());
    const Bytes bytes = file.Contents();
    if (!file) throw std::runtime_error("the magazine has no " + name);
    return {bytes.begin(), bytes.end()};
}

void ReplaceInConfig(const std::string& word, const std::string& by) {
    std::string text;
    std::ranges::copy(ReadFromMagazine("vorn.cfg"), std::back_inserter(text));
    const size_t at = text.find(word);
    if (at == std::string::npos) throw std::runtime_error("vorn.cfg has no " + word);
    // Only the first occurrence changes. The whole text is written out as a loose file, so the new
    // word may differ in length.
    WriteBlob("vorn.cfg", Blob(text.replace(at, word.size(), by)));
}

Picture MenuScreen(int selected) {
    Picture screen(_W, _H);
    ComposeMenu(screen.data(), selected);
    return screen;
}

Picture PageScreen(int topic, int article, int page) {
    const field_t& key = configs[MenuIndex(topic)].name;
    eku_t eku;
    // Pages count from 0, so page_count itself is already too high.
    if (!LoadEku(configs[ArticleIndex(article, key)].name.c_str(), &eku) || page >= eku.page_count)
        throw std::runtime_error("the magazine has no such page");
    eku.area = kTextArea;
    eku.current_page = page;
    Picture screen(_W, _H);
    ComposePage(screen.data(), &eku, article, key);
    return screen;
}

std::vector<rect_t> LinkBoxes(std::string_view target) {
    int count = 0;
    const link_t* links = GetLinks(&count);
    std::vector<rect_t> boxes;
    for (const link_t& link : std::span(links, count))
        if (link.used && EqualsNoCase(link.target, target)) boxes.push_back(link);
    return boxes;
}

// The page is taken by value, so the caller's picture stays unlit.
Picture Lit(Picture page, const std::vector<rect_t>& boxes) {
    for (const rect_t& box : boxes)
        BrightArea(page.data(), _W, _H, box.x0, box.y0, box.x1, box.y1, 40, 50, 70);
    return page;
}

int CountDifferences(const Picture& seen, const Picture& expected, int depth) {
    const pixel_t kept = KeptBits(depth);
    int count = 0;
    for (int y = 0; y < _H; ++y) {
        // Rows 427 to 435 are compared only up to column 610, as the clock to the right changes
        // with the time.
        const int width = kClock.y0 <= y && y < kClock.y1 ? kClock.x0 : _W;
        const pixel_t *p = seen.data() + y * _W, *q = expected.data() + y * _W;
        // At 16 bits FFh and F8h count as equal: they differ by 07h, which the mask F8h removes.
        for (int x = 0; x < width; ++x)
            count += ((p[x] ^ q[x]) & kept) != 0;
    }
    return count;
}
