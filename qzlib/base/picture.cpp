#include "qzlib/base/picture.h"

#include "qzlib/base/text.h"

namespace {
Text<200> refusal; // as long as the JPEG library's longest message
} // namespace

const char* PictureRefusal() { return refusal.c_str(); }

void RefusePicture(std::string_view reason) { refusal = reason; }
