/*
 * Wraps the message in the engine's own wording for FatalError.
 */
#include "app/eku/report.h"

#include "qzlib/base/fatal.h"
#include "qzlib/base/text.h"

void EkuException(const char* message) {
    FatalError(Format("*** EKU Exception: '%s'\n", message).c_str());
}
