// The band that plays the magazine's tune.
#pragma once

#include "sample/authoring/audio.h"

// The module's instrument numbers. A pad sounds a whole chord on its key and holds it until
// kKeyOff; the others die away by themselves. Drums are played at middle C.
enum class Voice { kMajorPad = 1, kMinorPad, kBass, kBell, kHarp, kKick, kBrush, kShaker };

// In the order of Voice.
std::vector<xm::Instrument> Instruments();
