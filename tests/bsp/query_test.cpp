#include "qzlib/bsp/query.h"

#include <algorithm>
#include <initializer_list>

#include "tests/support/support.h"

using testing::ElementsAre;

namespace {

std::string Report(const std::string& text) { return "EXCEPTION:\n  [" + text + "]  sorry..."; }

void ExpectNear(vec3_t actual, vec3_t expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

template <class T>
Block<T> Table(std::initializer_list<T> records) {
    Block<T> table(static_cast<int64_t>(records.size()));
    std::copy(records.begin(), records.end(), table.begin());
    return table;
}

// A room between the walls x = 0 and x = 64 above the floor y = 0 (engine up), open upwards and
// in depth. The plane z = 32 parts it into leaf 1 in front and leaf 2 behind, and behind it a
// ramp rises from x = 32 with the slope 3/4: solid below y = 0.75 (x - 32). Node numbers are not
// plane numbers, the head is not node 0, and node 0 is a child.
class Query : public InScratchFolder {
protected:
    static constexpr int kHead = 4;

    Query() {
        bsp.plane = Table<bsp_plane_t>({
            {{1, 0, 0}, 64, 0},            // x = 64
            {{1, 0, 0}, 0, 0},             // x = 0
            {{0, 1, 0}, 0, 2},             // the floor
            {{0, 0, 1}, 32, 1},            // z = 32
            {{-0.6f, 0.8f, 0}, -19.2f, 3}, // the ramp, through (32, 0, z)
        });
        bsp.node = Table<bsp_node_t>({
            {3, {-2, 1}, 0, 0},
            {4, {-3, -1}, 0, 0},
            {2, {0, -1}, 0, 0},
            {1, {2, -1}, 0, 0},
            {0, {-1, 3}, 0, 0},
        });
        bsp.model = Table<int>({kHead});
    }
    ~Query() override { bsp = {}; }
};

TEST_F(Query, APointFallsInTheLeafThatHoldsIt) {
    const struct {
        const char* name;
        vec3_t point;
        int leaf;
    } kCases[] = {
        {"in front of z = 32", {10, 10, 48}, 1},
        {"behind z = 32", {10, 10, 16}, 2},
        {"above the ramp", {48, 20, 16}, 2},
        {"under the ramp", {48, 3, 16}, 0},
        {"past x = 64", {100, 10, 48}, 0},
        {"past x = 0", {-5, 10, 48}, 0},
        {"under the floor", {10, -1, 48}, 0},
        // On a plane is behind it.
        {"on x = 64", {64, 10, 48}, 1},
        {"on z = 32", {10, 10, 32}, 2},
        {"on the floor", {10, 0, 48}, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Get_Obj_Leaf(kHead, c.point), c.leaf);
        EXPECT_EQ(PointInSolid(c.point), c.leaf == 0);
    }
    // Below node 0 the walls are not seen.
    EXPECT_EQ(Get_Obj_Leaf(0, {100, 10, 48}), 1);
}

constexpr impact_t kUntouched{{-7, -7, -7}, -7};

// Each segment through the world, with what the line queries make of it: TestLine's answer,
// TraceLine's, the entry into solid space that the trace found (plane -1: none) and the direction
// that TraceBounce gives with an entry.
struct Segment {
    const char* name;
    vec3_t p1, p2;
    bool test_line, hit;
    impact_t entry;
    vec3_t bounce;
};

constexpr vec3_t kOffRamp{-0.96f, 0.28f, 0}; // (0, -1, 0) mirrored at the ramp
constexpr vec3_t kUpRamp{0.28f, 0.96f, 0};   // (1, 0, 0)
constexpr impact_t kNone{{}, -1};

const Segment kSegments[] = {
    {"head-on into x = 64", {32, 10, 48}, {96, 10, 48}, true, true, {{64, 10, 48}, 0}, {-1, 0, 0}},
    {"down onto the ramp", {40, 30, 16}, {40, 2, 16}, true, true, {{40, 6, 16}, 4}, kOffRamp},
    // The floor is crossed first in the tree, but further along.
    {"through ramp and floor", {40, 30, 16}, {40, -30, 16}, true, true, {{40, 6, 16}, 4}, kOffRamp},
    // Behind z = 32 the solid under the ramp begins at that plane.
    {"under the ramp", {48, 3, 48}, {48, 3, 16}, true, true, {{48, 3, 32}, 3}, {0, 0, 1}},
    {"in the room", {10, 10, 48}, {10, 20, 16}, false, false, kNone, {}},
    // The first point is in solid space, and so is the second, past x = 0.
    {"out of the solid", {70, 10, 48}, {-10, 10, 48}, true, true, kNone, {}},
    // Along z = 32, within the tolerance: the line test stays in front, in leaf 1; the trace
    // goes behind, where the ramp stands in the way.
    {"z = 32.05", {10, 6, 32.05f}, {50, 6, 32.05f}, false, true, {{40, 6, 32.05f}, 4}, kUpRamp},
    {"z = 31.95", {10, 6, 31.95f}, {50, 6, 31.95f}, false, true, {{40, 6, 31.95f}, 4}, kUpRamp},
};

TEST_F(Query, TheLineTestsFindTheNearestEntryIntoSolidSpace) {
    for (const Segment& s : kSegments) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(TestLineWorld(s.p1, s.p2), s.test_line);
        impact = kUntouched;
        EXPECT_EQ(TraceLine(kHead, s.p1, s.p2), s.hit);
        const impact_t expected = s.entry.plane >= 0 ? s.entry : kUntouched;
        ExpectNear(impact.point, expected.point);
        EXPECT_EQ(impact.plane, expected.plane);
    }
}

TEST_F(Query, AMoveStopsAtTheEntryAndABounceLeavesItMirrored) {
    for (const Segment& s : kSegments) {
        SCOPED_TRACE(s.name);
        const bool entered = s.entry.plane >= 0;
        segment_t move{s.p1, s.p2};
        EXPECT_EQ(ClipMove(&move), s.hit);
        ExpectNear(move.p1, s.p1);
        ExpectNear(move.p2, entered ? s.entry.point : s.p2);

        vec3_t point{}, direction = kUntouched.point;
        EXPECT_EQ(TraceBounce({s.p1, s.p2}, &point, &direction), entered);
        ExpectNear(point, entered ? s.entry.point : s.p2);
        ExpectNear(direction, entered ? s.bounce : kUntouched.point);
    }
}

TEST_F(Query, ANodeNumberPastTheTableIsReportedAndCountsAsSolid) {
    // A leaf's number answers at once.
    EXPECT_TRUE(TestLine(-1, {10, 10, 48}, {10, 10, 16}));
    EXPECT_FALSE(TestLine(-3, {10, 10, 48}, {100, 10, 48}));
    EXPECT_THAT(TakeReports(), ElementsAre());

    impact = kUntouched;
    EXPECT_EQ(Get_Obj_Leaf(5, {10, 10, 48}), 0);
    EXPECT_EQ(Get_Obj_Leaf(-1, {10, 10, 48}), 0);
    EXPECT_TRUE(TestLine(5, {10, 10, 48}, {10, 10, 16}));
    EXPECT_TRUE(TraceLine(5, {10, 10, 48}, {100, 10, 48}));
    EXPECT_EQ(impact.plane, kUntouched.plane);
    const std::string leaf = Report("Error in Get_Obj_Leaf-recursion!");
    const std::string line = Report("Error in TestLine! wrong node!");
    EXPECT_THAT(TakeReports(), ElementsAre(leaf, leaf, line, line));

    // With no map there is no head node.
    bsp = {};
    EXPECT_TRUE(PointInSolid({10, 10, 48}));
    EXPECT_TRUE(TestLineWorld({10, 10, 48}, {10, 10, 16}));
    EXPECT_THAT(TakeReports(), ElementsAre(leaf, line));
}

} // namespace
