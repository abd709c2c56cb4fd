// For tests of the whole reader: a tiny magazine in flat colours, whose clock never changes.
#pragma once

#include "app/clock.h"
#include "app/loops.h"
#include "app/music.h"
#include "app/pointer.h"
#include "app/screens.h"
#include "app/startup.h"
#include "qzlib/base/simd.h"
#include "sample/authoring/modelling.h"
#include "tests/app/scripted_shell.h"

// The constructor only writes the files, so a test can replace some of them before it calls
// Load(). Load() and Unload() work on globals, which outlive a test, so the destructor puts them
// back for the next one.
class Magazine : public InScratchFolder {
protected:
    // Greys.
    static constexpr int kBackground = 200, kMenuBar = 160, kArticleBar = 240, kTitleBar = 90;

    // The effects are told apart by their pitch, in kHz.
    enum Effect { kSilence, kArticle, kPage, kBack };

    // All ten cells of the digit strip, 40 by 4 pixels, are the same grey, so whatever time is
    // drawn gives the same picture.
    Magazine() {
        InstallFonts();
        WritePicture("_full.jpg", _W, _H, kBackground);
        WritePicture("_help1.jpg", _W, 80, kMenuBar);
        WritePicture("_help2.jpg", _W, 80, kArticleBar);
        WritePicture("_topbar.jpg", _W, 20, kTitleBar);
        WritePicture("_clkfont.bmp", 10 * kDigitSide, kDigitSide, 1);
        WritePicture("lens.bmp", 8, 8, 1);
        // The second argument is the samples to a wave: 24, 12 and 8 at 24000 Hz give 1, 2 and 3
        // kHz, the value of each Effect.
        for (const auto& [name, effect] :
             {std::pair{"a.wav", kArticle}, {"p.wav", kPage}, {"b.wav", kBack}})
            WriteBlob(name, EncodeWav(Sine(240, 24 / effect), 24000));
        WriteBlob("song.xm", EncodeXm(ToneModule()));
        WriteBlob("vorn.cfg", Blob("!music main song.xm\n"
                                   "!sound article a.wav\n!sound page p.wav\n!sound back b.wav\n"
                                   "topic one One\ntopic two Two\n"
                                   "one a.eku A\none b.eku B\ntwo c.eku C"));
        WriteBlob("a.eku", Blob("first<newpage>second"));
        WriteBlob("b.eku", Blob("third<newpage>fourth"));
        WriteBlob("c.eku", Blob("<link x>here</link><newpage><link x>here</link> again"));
        WriteFlight(100);
    }

    ~Magazine() override {
        Unload();
        force_outro = false;
        music_enabled = sfx_enabled = true;
        cursor_x = cursor_y = 0;
        lastlink = kNoLink;
        ForgetClick();
    }

    static void WritePicture(const char* name, int width, int height, int grey) {
        WriteBlob(name, EncodeBmp24(Picture(width, height, Grey(grey))));
    }

    // The camera rests before a wall in the standard texture, whose track ends at `end`, if that
    // is not 0. Behind the camera is one particle.
    static void WriteFlight(float end) {
        // Both keys of the track are alike, so the wall stays still and the track serves just to
        // give the scene an end time.
        SceneBuilder scene;
        const int wall = scene.Add(Sheet({-10, 10, 100}, {20, 0, 0}, {0, -20, 0}, {}));
        if (end > 0) scene.Animate(wall, {{0, {}}, {end, {}}});
        scene.Add(particles_t{.position = {0, 0, -100}, .particles = Block<particle_t>(1)});
        scene.Save("vornspac.p3d");
        SavePath("vornspac.pkf", {{0, {}}, {100, {}}}, {{0, {0, 0, 100}}, {100, {0, 0, 100}}});
    }

    // Memory comes first, and the && stops at the first failure. Clearing mmx afterwards makes
    // Crossfade() take its plain path on any processor.
    static void Load() {
        ASSERT_TRUE(InitMemory() && LoadMagazine() && StartMusic());
        mmx = false;
    }

    static void Unload() {
        StopMusic();
        FreeAll();
        FreeClockFont();
        shell = {};
        force_exit = false;
    }

    static constexpr int kDigitSide = 4;
    // Members go after the destructor's body, so StopMusic() still finds the sound running unless
    // a test has reset it.
    std::optional<RunningSound> sound{std::in_place};
};
