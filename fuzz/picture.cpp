// BMP and JPEG pictures: each input is tried as both, through every loader.
#include "fuzz/fuzz.h"
#include "qzlib/base/bmp.h"
#include "qzlib/base/jpeg.h"
#include "qzlib/base/stackheap.h"

// Each loader's block goes straight to StackheapFree, so none is held into the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int width = 0, height = 0, bytes = 0;
    Provide("fuzz.bmp", data, size);
    StackheapFree(LoadBMP32("fuzz.bmp", &width, &height));
    StackheapFree(LoadBMP("fuzz.bmp", &width, &height));
    StackheapFree(LoadBMP32Scaled("fuzz.bmp", 33, 17));
    StackheapFree(Load8BitRaw("fuzz.bmp", &width, &height));
    StackheapFree(Load8BitBMPScaled("fuzz.bmp", 33, 17));
    StackheapFree(Load8BitBMP("fuzz.bmp", &width, &height, &bytes));
    StackheapFree(Load8BitBMPAs16("fuzz.bmp", &width, &height));
    // The loaders open files by name, so the same bytes are written again for the JPEG loader.
    Provide("fuzz.jpg", data, size);
    StackheapFree(LoadJPG("fuzz.jpg", &width, &height));
    // Zero even if every loader refuses the input: -1 would make libFuzzer keep it out of the
    // corpus.
    return 0;
}
