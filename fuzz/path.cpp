// Camera paths: loaded, and the camera taken at their start, middle and end.
#include "fuzz/fuzz.h"
#include "qzlib/3d/qzpkf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Provide("fuzz.pkf", data, size);
    pkf_t path;
    if (LoadPkf(&path, "fuzz.pkf"))
        for (const float t : {-1.0f, 0.0f, path.end_time / 3, path.end_time, path.end_time + 5})
            CameraAt(&path, t);
    return 0;
}
