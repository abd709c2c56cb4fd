// CONSOLE writes on the console while the screen shows graphics, as the libraries may while
// vorndos runs: the pipeline's and the 3D engine's reports on standard output, one that waits for
// a key, a message on standard error and a line that is not ended yet when the program ends. Its
// standard output goes to the screen, wherever the command line sends it, as it does for a user.
//
// CONSOLE SCREEN prints the characters of the 80 x 25 text screen as the last program left it, a
// line a row, without the blanks that end each row.

#include "qzlib/base/console.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "dos/runtime/dpmi.h"
#include "dos/video.h"
#include "qzlib/3d/scene.h"
#include "qzlib/poly/params.h"

namespace {

int WriteOverGraphics() {
    constexpr uint16_t kDuplicateHandle = 0x4600, kStandardOutput = 1, kStandardError = 2;
    if (CallDos(kDuplicateHandle, kStandardError, kStandardOutput).carry()) return 2;
    std::atexit(RevealConsole);
    if (VesaDetect() != VesaFound::kVersion2 || !SetVideoMode(640, 480, 32)) return 2;

    TriException("Wrong number of vertexes in QzDrawPoly!");
    // No kind that the engine knows: freeing it fails, and asks for a key.
    re3v_t scene{};
    if (!AppendObject(&scene, nullptr, static_cast<Kind>(99)) || FreeScene(&scene)) return 2;
    std::fputs("a message on standard error\n", stderr);
    std::printf("- the last line, ");
    std::printf("in two parts");
    return 0;
}

int PrintScreen() {
    constexpr uint32_t kTextScreen = 0xB8000;
    constexpr int kColumns = 80, kRows = 25;
    const uint8_t* const cells = LinearToPointer(kTextScreen); // a character and its colour each
    for (int row = 0; row < kRows; ++row) {
        std::array<char, kColumns> line{};
        int length = 0;
        for (int column = 0; column < kColumns; ++column) {
            line[column] = static_cast<char>(cells[2 * (row * kColumns + column)]);
            if (line[column] != ' ') length = column + 1;
        }
        std::printf("%.*s\n", length, line.data());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return argc > 1 && std::string_view(argv[1]) == "SCREEN" ? PrintScreen() : WriteOverGraphics();
}
