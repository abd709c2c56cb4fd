/*
 * Moves one point through the global matrices and compares the result with coordinates worked out
 * by hand. Each test first sets the camera and then attaches, saves or restores, because every
 * call changes the state that the transforms read.
 */
#include "qzlib/poly/matrix.h"

#include <numbers>

#include "tests/support/support.h"

namespace {

constexpr float kQuarter = std::numbers::pi_v<float> / 2;
constexpr vec3_t kPoint{1, 2, 3};

vec3_t Moved(void (*transform)(vec3_t*, const vec3_t*) = TransformPoint) {
    vec3_t out;
    transform(&out, &kPoint);
    return out;
}

// The tolerance is needed because kQuarter is a rounded value, so its cosine is not exactly zero.
MATCHER_P3(IsAt, x, y, z, "") {
    *result_listener << arg.x << ", " << arg.y << ", " << arg.z;
    return Length(arg - vec3_t(x, y, z)) < 1e-4f;
}

// After the move the point is (11, 22, 33). The turns make it (33, 22, -11), (33, 11, 22) and
// (-11, 33, 22). Here the scratch transform gives the turns without the move.
TEST(Matrix, CameraMovesThenTurnsAboutYThenXThenZ) {
    Set_Camera_Matrix(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Moved(), kPoint);
    Set_Camera_Matrix(10, 20, 30, kQuarter, kQuarter, kQuarter);
    EXPECT_THAT(Moved(), IsAt(-11, 33, 22));
    EXPECT_THAT(Moved(TransformPointScratch), IsAt(-1, 3, 2));
}

// The turns give (-2, 1, 3), the move (8, 21, 33), and the parent's turn (-21, 8, 33).
TEST(Matrix, ChildTurnsAboutYThenZThenXThenMovesInItsParent) {
    Set_Camera_Matrix(0, 0, 0, 0, 0, kQuarter);
    Attach_Matrix(10, 20, 30, kQuarter, kQuarter, kQuarter);
    EXPECT_THAT(Moved(), IsAt(-21, 8, 33));
}

TEST(Matrix, InverseUndoesAnAttachment) {
    Set_Camera_Matrix(1, 1, 1, 0, 0, 0);
    Attach_Matrix(4, -5, 6, 0.3f, 1.1f, -2);
    Attach_Matrix_Inv(-4, 5, -6, -0.3f, -1.1f, 2);
    EXPECT_THAT(Moved(), IsAt(2, 3, 4));
}

TEST(Matrix, CameraWithObjectIsCameraThenAttachment) {
    Set_Camera_Matrix(4, -5, 6, 0.3f, 1.1f, -2);
    Attach_Matrix(0, 0, 0, 0.7f, -0.4f, 2.5f);
    const vec3_t expected = Moved();
    Set_Camera_Object_Matrix(4, -5, 6, 0.3f, 1.1f, -2, 0.7f, -0.4f, 2.5f);
    EXPECT_EQ(Moved(), expected);
    EXPECT_EQ(Moved(TransformPointScratch), expected);
}

TEST(Matrix, RestoresTheLastSave) {
    Save_Matrix();
    Set_Camera_Matrix(4, -5, 6, 0.3f, 1.1f, -2);
    const vec3_t saved = Moved();
    Save_Matrix();
    Attach_Matrix(1, 2, 3, 4, 5, 6);
    Restore_Matrix();
    EXPECT_EQ(Moved(), saved);
}

} // namespace
