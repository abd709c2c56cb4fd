/*
 * Loads a program's pages, graphics, settings, sounds and 3D flight in a fixed order, and stops at
 * the first step that fails. Step reports the outcome and hands the result on, so the && chains
 * need no error handling of their own. InitMemory sets up the heap and therefore comes before
 * LoadMagazine; FreeAll releases what was loaded.
 */
#include "app/startup.h"

#include <cstdio>

#include "app/clock.h"
#include "app/eku/write.h"
#include "app/exception.h"
#include "app/flight.h"
#include "app/menu.h"
#include "app/music.h"
#include "app/screens.h"
#include "app/shell.h"
#include "app/xfade.h"
#include "qzlib/3d/3dengine.h"
#include "qzlib/3d/p3d.h"
#include "qzlib/base/screen.h"

namespace {

// Without a `progress` text a success stays silent.
bool Step(bool succeeded, const char* complaint, const char* progress = nullptr) {
    if (!succeeded)
        VornException(complaint);
    else if (progress)
        ReportProgress(progress);
    return succeeded;
}

bool AllocatePages() {
    for (Block<pixel_t>* page : {&page0, &page1, &page2})
        *page = Block<pixel_t>(_W * _H);
    return page0 && page1 && page2;
}

using Complaint = Text<kMessageSize>;

// Empty when the three effects have their data, else the complaint about the first that has none,
// which names a file that was read and what is wrong with it.
Complaint LoadEffects() {
    constexpr const char* kComplaint = "- error loading sfx! (samples have to be 8-bit mono wav)";
    if (!sfx_enabled) return {};
    Complaint complaint;
    for (const auto& [sfx, name] : {std::pair{&sfx_article, &sfxfile_article},
                                    {&sfx_page, &sfxfile_page},
                                    {&sfx_back, &sfxfile_back}}) {
        SfxProblem problem;
        LoadSfx(sfx, name->c_str(), &problem);
        // Missing data is the sign of failure. The loop still tries the remaining effects, but the
        // first complaint stays.
        if (sfx->data || !complaint.empty()) continue;
        complaint = problem.empty()
                        ? Complaint(kComplaint)
                        : Format("%s %s: %s", kComplaint, name->c_str(), problem.c_str());
    }
    return complaint;
}

bool LoadGraphics() {
    return Step(AllocatePages(), "- error allocating screen page!", "+ screen pages allocated\n") &&
           Step(LoadClockFont(), "- error loading clock-font!", "+ clock loaded\n") &&
           Step(InitEngine(_W, _H), "- can't init re3v!", "+ Re3V initialized\n") &&
           Step(LoadBackgrounds(), "- bitmaps not loaded!", "+ background bitmaps loaded\n");
}

bool LoadContents() {
    InitTrueType();
    if (!Step(LoadConfig(), "- config not loaded!", "+ config loaded\n")) return false;
    const Complaint effects = LoadEffects();
    if (!Step(effects.empty(), effects.c_str(), "+ sfx loaded\n")) return false;
    InitMenu(reinterpret_cast<pixel_t*>(scr_ptr));
    return !force_exit; // a missing font has made its own report
}

bool LoadFlight() {
    // Announced ahead of the work, so the two steps below have no progress text.
    std::printf("+ loading 3d\n");
    return Step(LoadScene(&flight_scene, "vornspac.p3d"), "- Error loading p3d!") &&
           Step(LoadPkf(&flight_path, "vornspac.pkf"), "- Error loading pkf!");
}

} // namespace

bool InitMemory() { return Step(StackheapInit(0), "- error allocin' stackheap!"); }

bool LoadMagazine() {
    if (!LoadGraphics()) return false;
    // Not a step that can fail: without MMX, Crossfade takes its plain path. It has to run before
    // the first fade, which reads the `mmx` it sets.
    ReportProgress(DetectMMX() ? "+ MMX detected\n" : "! no MMX\n");
    return LoadContents() && LoadFlight();
}

void FreeAll() {
    for (Block<pixel_t>* page : {&page0, &page1, &page2})
        *page = {};
    FreeBackgrounds();
    // Matches LoadEffects, which loads nothing while the effects are off.
    if (sfx_enabled)
        for (sfx_t* sfx : {&sfx_article, &sfx_page, &sfx_back})
            FreeSfx(sfx);
    // The scene goes before the engine and the fonts before TrueType, the reverse of the order in
    // which they were set up.
    FreeScene(&flight_scene);
    ShutdownEngine();
    ForgetFonts();
    ShutdownTrueType();
}
