// Writes the first inputs of each fuzz target, from the sample magazine, the tests' map, modules
// and fonts:
//     fuzz_seeds TEXTS MAGAZINE SEEDS
// where MAGAZINE is a built sample magazine, for its fonts. Each target gets a folder in SEEDS.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "qzlib/base/console.h"
#include "qzlib/base/fatal.h"
#include "sample/artwork.h"
#include "sample/effects.h"
#include "sample/flight.h"
#include "sample/texts.h"
#include "tests/3d/roof.h"
#include "tests/bsp/test_map.h"

namespace fs = std::filesystem;

namespace {

// The target that takes a member, by the end of its name.
const std::map<std::string, std::string> kTargetOf{
    {".bmp", "picture"}, {".BMP", "picture"}, {".jpg", "picture"}, {".JPG", "picture"},
    {".cfg", "config"},  {".eku", "article"}, {".EKU", "article"}, {".wav", "wav"},
    {".WAV", "wav"},     {".p3d", "scene"},   {".pkf", "path"},
};

// Larger files teach the fuzzer little, and slow it.
constexpr size_t kLargest = 256 * 1024;

} // namespace

void RevealConsole() {}
void AwaitConsoleKey() {}

void FatalError(const char* text) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", text);
    std::exit(EXIT_FAILURE);
}

int main(int argc, char** argv) {
    if (argc != 4) FatalError("expected three folders: texts, magazine and seeds");
    const fs::path magazine = fs::absolute(argv[2]), seeds = argv[3];
    const fs::path scratch = fs::temp_directory_path() / "vorn-fuzz-seeds";
    fs::create_directories(scratch);

    std::vector<Member> members;
    for (const auto& group : {Texts(argv[1]), Effects(), Artwork(magazine), Flight(scratch)})
        members.insert(members.end(), group.begin(), group.end());
    std::vector<Member> small;
    for (const Member& member : members) {
        const std::string extension = fs::path(member.name).extension().string();
        const auto target = kTargetOf.find(extension);
        if (target == kTargetOf.end() || member.contents.size() > kLargest) continue;
        WriteBlob(seeds / target->second / member.name, member.contents);
        if (small.size() < 6)
            small.push_back({member.name, member.contents, small.size() % 2 == 0});
    }
    WriteBlob(seeds / "archive" / "sample.dat", EncodeArchive(small));
    WriteBlob(seeds / "map" / "test.bsp", GetTestMap().file);
    WriteBlob(seeds / "import" / "roof.asc", Blob(kRoof));
    // The sample's module, and the tests' modules of other trackers.
    const fs::path modules = seeds / "music";
    fs::create_directories(modules);
    fs::copy_file(magazine / "vorn.xm", modules / "vorn.xm");
    for (const fs::path& module : fs::directory_iterator(VORN_MODULE_DIR))
        if (module.extension() == ".xm") fs::copy_file(module, modules / module.filename());
    // The sample's fonts, whole: a font cut short does not load. Besides them, a font whose
    // outlines are flagged as overlapping, and the tests' bars that reach 6 and 13 ems from their
    // pen.
    const fs::path fonts = seeds / "font";
    fs::create_directories(fonts);
    for (const fs::path& font : fs::directory_iterator(magazine))
        if (font.extension() == ".TTF") fs::copy_file(font, fonts / font.filename());
    const fs::path packages = fs::path(VORN_FONT_DIR).parent_path().parent_path();
    for (const fs::path& font :
         {packages / "truetype/sixtyfour/C-64-Regular.ttf", fs::path(VORN_BARS_FONT)})
        fs::copy_file(font, fonts / font.filename());
    fs::remove_all(scratch);
}
