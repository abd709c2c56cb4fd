/*
 * Puts every reported message into one fixed frame before raising it.
 */
#include "qzlib/bsp/report.h"

#include "qzlib/base/fatal.h"
#include "qzlib/base/text.h"

void BspException(const char* text) {
    // The formatted text lasts only until FatalError returns.
    FatalError(Format<256>("EXCEPTION:\n  [%s]  sorry...", text).c_str());
}
