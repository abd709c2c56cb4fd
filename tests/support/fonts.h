// For tests that draw through the page engine's text calls.
#pragma once

#include "app/eku/write.h"
#include "tests/support/support.h"

// A scratch folder with the fonts in it, the engine running and regular "verdana" selected.
class WithFonts : public InScratchFolder {
protected:
    WithFonts() {
        InstallFonts();
        InitTrueType();
        SetFont("verdana", false, false);
    }
    ~WithFonts() override {
        ForgetFonts();
        ShutdownTrueType();
    }
};
