#include "qzlib/bsp/query.h"

#include "qzlib/bsp/report.h"

namespace {

constexpr int kSolidChild = -1; // the child number of leaf 0

// With no map loaded there is no head node: the number past the (empty) node table stands in for
// it, and the query reports it.
int WorldHead() { return Count(bsp.model) > 0 ? bsp.model[0] : Count(bsp.node); }

// Where the piece of segment in hand begins: at the plane the walk last crossed, or at the
// segment's first point (plane -1).
struct crossing_t {
    vec3_t point;
    int plane;
};

// A segment whose ends lie within the tolerance of one side of a plane goes on into that child
// whole. One that runs along the plane is within it of both: the line test takes the front.
struct TestPolicy {
    static constexpr bool kBackFirst = false;
    static void EnterSolid(const crossing_t&) {}
};

// The trace takes the back, and keeps the crossing at which it reached solid space.
struct TracePolicy {
    static constexpr bool kBackFirst = true;
    static void EnterSolid(const crossing_t& crossing) {
        if (crossing.plane >= 0) impact = {crossing.point, crossing.plane};
    }
};

// True when the segment p1..p2 reaches leaf 0 below `node`, a node in the table or a leaf. A
// segment split at a plane walks its near half first, so the first hit found is the nearest one,
// and the far half is walked in the loop, starting at the crossing. The loader bounds the depth.
template <class Policy>
bool WalkLine(int node, vec3_t p1, vec3_t p2, crossing_t crossing) {
    while (node >= 0) {
        const bsp_node_t& record = bsp.node[node];
        const bsp_plane_t& plane = bsp.plane[record.plane];
        const float d1 = PlaneDistance(plane, p1), d2 = PlaneDistance(plane, p2);
        const bool front = d1 >= -kSideEpsilon && d2 >= -kSideEpsilon;
        const bool back = d1 < kSideEpsilon && d2 < kSideEpsilon;
        if (front || back) {
            node = record.children[(Policy::kBackFirst ? back : !front) ? 1 : 0];
            continue;
        }
        // The ends lie beyond the tolerance on opposite sides, so |d1 - d2| > 2 kSideEpsilon.
        // mid = p1 + f (p2 - p1) with f = d1 / (d1 - d2), on the plane.
        const vec3_t mid = p1 + (p2 - p1) * (d1 / (d1 - d2));
        const int near = d1 < 0 ? 1 : 0;
        if (WalkLine<Policy>(record.children[near], p1, mid, crossing)) return true;
        node = record.children[1 - near];
        p1 = mid;
        crossing = {mid, record.plane};
    }
    if (node != kSolidChild) return false;
    Policy::EnterSolid(crossing);
    return true;
}

template <class Policy>
bool CheckedWalkLine(int node, vec3_t p1, vec3_t p2) {
    if (node >= Count(bsp.node)) {
        BspException("Error in TestLine! wrong node!");
        return true;
    }
    return WalkLine<Policy>(node, p1, p2, {p1, -1});
}

} // namespace

bool PointBehindPlane(bsp_plane_t plane, vec3_t p) { return PlaneDistance(plane, p) <= 0; }

int Get_Obj_Leaf(int node, vec3_t p) {
    return FindLeaf(node, p, "Error in Get_Obj_Leaf-recursion!");
}

int FindLeaf(int node, vec3_t p, const char* error) {
    if (node < 0 || node >= Count(bsp.node)) {
        BspException(error);
        return 0;
    }
    while (node >= 0) {
        const bsp_node_t& record = bsp.node[node];
        node = record.children[PointBehindPlane(bsp.plane[record.plane], p) ? 1 : 0];
    }
    return -1 - node;
}

bool PointInSolid(vec3_t p) { return Get_Obj_Leaf(WorldHead(), p) == 0; }

bool TestLine(int node, vec3_t p1, vec3_t p2) { return CheckedWalkLine<TestPolicy>(node, p1, p2); }

bool TestLineWorld(vec3_t p1, vec3_t p2) { return TestLine(WorldHead(), p1, p2); }

bool TraceLine(int node, vec3_t p1, vec3_t p2) {
    return CheckedWalkLine<TracePolicy>(node, p1, p2);
}

bool ClipMove(segment_t* segment) {
    impact.point = segment->p2;
    const bool hit = TraceLine(WorldHead(), segment->p1, segment->p2);
    segment->p2 = impact.point;
    return hit;
}

bool TraceBounce(const segment_t& segment, vec3_t* point, vec3_t* direction) {
    impact = {segment.p2, -1};
    TraceLine(WorldHead(), segment.p1, segment.p2);
    *point = impact.point;
    if (impact.plane < 0) return false;
    // A crossing needs the ends on opposite sides of a plane, so the segment has a length.
    const vec3_t u = (segment.p2 - segment.p1) / Length(segment.p2 - segment.p1);
    const vec3_t n = bsp.plane[impact.plane].normal;
    *direction = u - n * (2 * Dot(u, n));
    return true;
}
