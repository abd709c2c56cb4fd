// Sound effects: loaded and freed.
#include "app/music.h"
#include "fuzz/fuzz.h"

// Takes the input as the bytes of a named sound file, loads it, and frees the effect whether or
// not the loading worked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Provide("fuzz.wav", data, size);
    sfx_t sfx{};
    SfxProblem problem;
    LoadSfx(&sfx, "fuzz.wav", &problem);
    FreeSfx(&sfx);
    return 0;
}
