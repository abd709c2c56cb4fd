// The magazine's music.
#pragma once

#include "sample/authoring/audio.h"

// About a minute that loops. It keeps to 50 ticks a second, which pace the reader's animation.
xm::Module Tune();
