// The magazine's sound effects.
#pragma once

#include "sample/authoring/encode.h"

// "article.wav", "page.wav" and "back.wav".
std::vector<Member> Effects();
