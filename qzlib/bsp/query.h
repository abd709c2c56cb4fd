// Questions about points and segments against the loaded map's tree: which leaf holds a point,
// whether it is solid, whether a segment passes through solid space and where it first enters it.
// The shadow-casting light asks the line test for every sample it lights.
//
// Points are in engine order. Solid space is leaf 0, the solid leaf that every map shares; what a
// leaf holds is not consulted. "World" queries walk from the head node of model 0.
//
// A node number the caller passes in that lies past the node table is reported through
// BspException and counts as the solid leaf: Get_Obj_Leaf answers 0, the line tests 1, and the
// impact record is left as it was. So is the world's head node when no map is loaded.
#pragma once

#include "qzlib/bsp/map.h"
#include "qzlib/poly/vector.h"

// A segment end this near a plane still counts as lying on either side of it, so a segment that
// runs along a plane is not split at it.
constexpr float kSideEpsilon = 0.1f;

struct segment_t {
    vec3_t p1, p2;
};

// Where the last TraceLine that found solid space entered it: the point on the plane crossed and
// that plane's index. Read back by ClipMove and TraceBounce; one trace at a time.
struct impact_t {
    vec3_t point;
    int plane;
};
inline impact_t impact;

// Dot(normal, p) - dist: above 0 in front of the plane. An axial plane takes p's one component.
inline float PlaneDistance(const bsp_plane_t& plane, vec3_t p) {
    switch (plane.type) {
    case 0: return p.x - plane.dist;
    case 1: return p.z - plane.dist; // across the file's y: engine depth
    case 2: return p.y - plane.dist; // across the file's z: engine up
    default: return Dot(plane.normal, p) - plane.dist;
    }
}

// True when p lies behind the plane or on it.
bool PointBehindPlane(bsp_plane_t plane, vec3_t p);

// The leaf that holds p, searched down from `node`, which must be a node (>= 0). A point on a
// plane goes behind it.
int Get_Obj_Leaf(int node, vec3_t p);

// The same, reporting `error` for a node past the table.
int FindLeaf(int node, vec3_t p, const char* error);

// True when p lies in the solid leaf of the world, as everything outside the map's hull does.
bool PointInSolid(vec3_t p);

// True when the segment from p1 to p2 reaches the solid leaf below `node`. `node` may be a child
// number: -1 is the solid leaf (true), any other negative one an empty leaf (false).
bool TestLine(int node, vec3_t p1, vec3_t p2);
bool TestLineWorld(vec3_t p1, vec3_t p2);

// As TestLine, and on a hit the impact record takes the point and plane where the segment
// crossed into solid space. A segment that starts in solid space crosses no plane on its way
// there: it is a hit that leaves the record as it was, and so does a miss.
//
// Of the two tolerance tests the back one comes first, so a segment within kSideEpsilon of a
// plane along its whole length goes behind it here and in front of it in TestLine.
bool TraceLine(int node, vec3_t p1, vec3_t p2);

// Moves the segment's second point to where it enters the world's solid space; true on a hit.
// A hit that crossed no plane (the segment starts in solid space) keeps the second point.
bool ClipMove(segment_t* segment);

// Writes the point where the segment enters the world's solid space (its second point when it
// crosses into none) and its unit direction mirrored at the plane there: u - 2 (u.n) n. False,
// with `direction` untouched, when no plane was crossed into solid space.
bool TraceBounce(const segment_t& segment, vec3_t* point, vec3_t* direction);
