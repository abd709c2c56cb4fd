/*
 * Paints the pictures and encodes them, either as named members for the magazine or as files for
 * the program. Artwork prepares the fonts and hands them to PaintAll, which sends each canvas
 * through Jpeg or Bmp. WriteResources needs no fonts and writes its two files directly.
 */
#include "sample/artwork.h"

#include "sample/art.h"
#include "sample/quantise.h"

namespace art {
namespace {

Member Jpeg(const char* name, const Canvas& canvas) {
    constexpr int kQuality = 96; // dark gradients and small letters show every artefact
    return {name, EncodeJpeg(ToPicture(canvas), kQuality), false};
}

// Keeps every pixel exact, which the sprites need: JPEG would blur the colour key into its
// neighbours.
Member Bmp(const char* name, const Picture& picture) { return {name, EncodeBmp24(picture), true}; }

std::vector<Member> PaintAll(const Fonts& fonts) {
    // Painted once and shared, so that the bars' rows match the full picture.
    const Canvas background = Background();
    return {
        Jpeg("_full.jpg", background),
        Jpeg("_help1.jpg", MenuBar(background, fonts)),
        Jpeg("_help2.jpg", ViewerBar(background, fonts)),
        Jpeg("_topbar.jpg", TitleBar(background)),
        Bmp("_clkfont.bmp", ToPicture(ClockDigits())),
        Jpeg("planet.jpg", RingedPlanet()),
        Jpeg("mirror.jpg", MirrorSpheres()),
        Jpeg("spline.jpg", SplineDiagram(fonts)),
        Jpeg("pack.jpg", ArchiveDiagram(fonts)),
        Bmp("arrows.bmp", ArrowKeys()),
        Bmp("badge.bmp", Badge()),
        Bmp("star.bmp", Star()),
    };
}

} // namespace
} // namespace art

std::vector<Member> Artwork(const std::filesystem::path& magazine) {
    const InFolder fonts(magazine);
    InitTrueType();
    // The fonts are a temporary that ends with this statement, so they are gone before
    // ShutdownTrueType.
    const std::vector<Member> members = art::PaintAll({
        .label = {"verdana.TTF", 8},
        .bold = {"verdanaB.TTF", 7},
    });
    ShutdownTrueType();
    return members;
}

void WriteResources(const std::filesystem::path& folder) {
    WriteBlob(folder / "vorn.ico", EncodeIcon({art::Icon(16), art::Icon(32), art::Icon(48)}));
    const auto [indices, palette] = paint::Quantise(art::Splash());
    WriteBlob(folder / "splash.bmp", EncodeBmp8(indices, palette));
}
