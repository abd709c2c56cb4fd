/*
 * Keeps one shared reason text, which each new refusal overwrites.
 */
#include "qzlib/base/picture.h"

#include "qzlib/base/text.h"

namespace {
Text<200> refusal; // as long as the JPEG library's longest message
} // namespace

const char* PictureRefusal() { return refusal.c_str(); }

void RefusePicture(std::string_view reason) { refusal = reason; }

void RefuseForMemory(int64_t bytes) {
    RefusePicture(Format<64>("out of memory for %lld bytes", static_cast<long long>(bytes)));
}

bool Had(const File& file) {
    // A file that is merely missing has nothing unmet and leaves the reason as it was.
    if (file.Unmet() > 0) RefuseForMemory(file.Unmet());
    return file && file.Unmet() == 0;
}
