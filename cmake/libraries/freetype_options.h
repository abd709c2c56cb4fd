// Debian's options, so that glyphs get the same pixels in every build, less the containers that a
// plain TrueType file has no use for.
#pragma once

#include <freetype/config/ftoption.h>

#undef FT_CONFIG_OPTION_MAC_FONTS
#undef FT_CONFIG_OPTION_SVG
#undef FT_CONFIG_OPTION_USE_LZW
#undef FT_CONFIG_OPTION_USE_ZLIB
