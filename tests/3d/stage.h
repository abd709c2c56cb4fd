// For tests of the running engine. Scenes take the real road: built, saved, loaded and drawn.
#pragma once

#include "qzlib/3d/3dengine.h"
#include "qzlib/3d/animate.h"
#include "qzlib/3d/p3d.h"
#include "qzlib/poly/params.h"
#include "sample/authoring/modelling.h"
#include "tests/support/support.h"

class Stage : public InScratchFolder {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr pixel_t kLensColour = 0x303030; // all of "lens.bmp"

    Stage() {
        WriteBlob("lens.bmp", EncodeBmp24(Picture(8, 8, kLensColour)));
        EXPECT_TRUE(InitEngine(kWidth, kHeight));
    }
    ~Stage() override {
        FreeScene(&scene);
        ShutdownEngine();
    }

    // Replaces `scene`.
    bool Load(SceneBuilder& builder) {
        builder.Save("test.p3d");
        FreeScene(&scene);
        if (!LoadScene(&scene, "test.p3d")) return false;
        float end = 0;
        SetupTracks(&scene, &end);
        return true;
    }

    // By default from the origin along z.
    Picture Render(const placement_t& camera = {}, float t = 0) {
        Picture frame(kWidth, kHeight);
        ClearZBuffer();
        Splinedqz3d(frame.data(), &scene, t, camera);
        return frame;
    }

    // The pixel at which the last Render's camera sees a point of the world.
    static pixel_t Seen(const Picture& frame, vec3_t point) {
        const vec3_t p = Transformed(point);
        return frame.at(kWidth / 2 + p.x * focal / p.z, kHeight / 2 - p.y * focal / p.z) &
               kChannelMask;
    }

    re3v_t scene;
};
