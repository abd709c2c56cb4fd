/*
 * Wraps a message in the application's own wording and passes it to FatalError.
 */
#include "app/exception.h"

#include "qzlib/base/fatal.h"
#include "qzlib/base/text.h"

void VornException(const char* message) {
    FatalError(Format("VoRN EXCEPTION: '%s'\n", message).c_str());
}
