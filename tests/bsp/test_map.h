// A small map for the level renderer's tests: two rooms joined by a doorway, a pillar in the
// first and a ramp in the second.
#pragma once

#include "sample/authoring/bsp.h"

struct TestMap {
    BspMap map;
    Blob file;
    Blob palette;

    // A place and the leaf that it lies in; leaf 0 is solid.
    struct Spot {
        const char* name;
        BspPoint point;
        int leaf;
    };
    std::vector<Spot> spots;

    int hidden_leaf = 0; // behind the pillar: it sees its own room only
    int ramp_face = 0;
    int wall_face = 0;           // room A's north wall west of the pillar, 96 by 128 units
    int unlit_face = 0;          // the doorway's floor
    int animated_face = 0;       // the doorway's ceiling
    std::vector<BspPoint> lamps; // the lightmaps brighten toward them
};

// Made once.
const TestMap& GetTestMap();
