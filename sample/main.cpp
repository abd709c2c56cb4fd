// The build step that writes the sample magazine: the archive, the fonts and the music. It
// paints the resources of the Windows program too.

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "qzlib/base/console.h"
#include "qzlib/base/fatal.h"
#include "sample/artwork.h"
#include "sample/effects.h"
#include "sample/flight.h"
#include "sample/texts.h"
#include "sample/tune.h"

namespace fs = std::filesystem;

namespace {

void WriteFonts(const fs::path& magazine) {
    const fs::path fonts = VORN_FONT_DIR;
    WriteBlob(magazine / "verdana.TTF", ReadBlob(fonts / "DejaVuSans.ttf"));
    WriteBlob(magazine / "verdanaB.TTF", ReadBlob(fonts / "DejaVuSans-Bold.ttf"));
    WriteBlob(magazine / "verdanaI.TTF", ReadBlob(fonts / "DejaVuSans-Oblique.ttf"));
    WriteBlob(magazine / "verdanaZ.TTF", ReadBlob(fonts / "DejaVuSans-BoldOblique.ttf"));
    WriteBlob(magazine / "fonts.txt", ReadBlob(VORN_FONT_LICENCE));
}

void WriteArchive(const fs::path& texts, const fs::path& magazine) {
    std::vector<Member> members;
    // The braces make the four calls from left to right and keep their results until the loop
    // ends. Flight uses the magazine folder as scratch: its scene and camera files are read back
    // and removed, and stay only as members of the archive.
    for (const auto& group : {Texts(texts), Effects(), Artwork(magazine), Flight(magazine)})
        members.insert(members.end(), group.begin(), group.end());
    WriteBlob(magazine / "vorn.dat", EncodeArchive(members));
}

} // namespace

void RevealConsole() {}
void AwaitConsoleKey() {}

// Never returns, so main needs no return after its check of argc. Exiting this way does not unwind
// the caller's locals.
void FatalError(const char* text) {
    std::fprintf(stderr, "make_sample: %s\n", text);
    std::exit(EXIT_FAILURE);
}

// The handler covers the whole body. It has to end in FatalError, since running off its end would
// return 0 and the build would take the failure for success.
int main(int argc, char** argv) try {
    if (argc != 4) FatalError("expected three folders: texts, magazine and resources");
    const fs::path texts = fs::absolute(argv[1]);
    const fs::path magazine = fs::absolute(argv[2]);
    WriteFonts(magazine); // first, for the artwork is lettered with them
    WriteBlob(magazine / "vorn.xm", EncodeXm(Tune()));
    WriteArchive(texts, magazine);
    WriteResources(argv[3]);
} catch (const std::exception& error) {
    FatalError(error.what());
}
