// The sample magazine opened behind a target, for the pictures, fonts and configuration that its
// input needs besides itself.
#pragma once

#include "fuzz/fuzz.h"

// Once: the archive, the four fonts, the configuration, the backgrounds and the clock's font.
void UseSampleMagazine();
