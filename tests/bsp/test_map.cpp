/*
 * Builds a small two-room BSP map in memory and hands it out with its encoded file, its palette
 * and the answers that tests compare against, such as which leaf holds a point. Builder first
 * numbers a leaf for each empty grid cell and sets visibility, then splits the grid recursively
 * into nodes, adding wall, floor and ceiling faces on the splitting planes as it goes. Faces look
 * up their leaf, the lamps and the shared plane, vertex and texinfo tables, so leaves and lamps
 * must exist before the recursion starts. Node boxes, the model and the expected spots are filled
 * in last, from the finished tree.
 */
#include "tests/bsp/test_map.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The map is a grid of columns from floor to ceiling, each empty or solid, inside a solid ring.
// Room A: x 0..256, with the pillar at x 96..160, y 96..160. The doorway: x 256..288,
// y 96..160. Room B: x 288..544, whose floor ramps up from x 448 to 64 at the east wall.
constexpr std::array<float, 10> kXs{-32, 0, 96, 160, 256, 288, 384, 448, 544, 576};
constexpr std::array<float, 6> kYs{-32, 0, 96, 160, 256, 288};
// The arrays hold grid lines, so there is one cell fewer than lines: 9 columns and 5 rows. Cell i
// spans kXs[i] to kXs[i + 1].
constexpr int kColumns = kXs.size() - 1;
constexpr int kRows = kYs.size() - 1;
constexpr float kCeiling = 128;
// Both ramp ends are grid lines, kXs[7] and kXs[8], so a column is either all ramp or all flat.
// Column relies on this when it tests only the west edge.
constexpr float kRampStart = 448, kRampEnd = 544, kRampTop = 64;
constexpr int kPillarI = 2, kPillarJ = 2, kDoorI = 4, kDoorJ = 2;

// The pillar's cell counts as part of room A here; only Empty leaves it out.
bool InRoomA(int i, int j) { return i >= 1 && i <= 3 && j >= 1 && j <= 3; }
bool InRoomB(int i, int j) { return i >= 5 && i <= 7 && j >= 1 && j <= 3; }
bool Empty(int i, int j) {
    if (i == kPillarI && j == kPillarJ) return false;
    return InRoomA(i, j) || InRoomB(i, j) || (i == kDoorI && j == kDoorJ);
}

// At x = 530 the floor is 82 * 64 / 96, about 54.7, which is why the spots at z 60 and z 50 fall
// on either side of it.
float FloorAt(float x) {
    return x <= kRampStart ? 0 : (x - kRampStart) * kRampTop / (kRampEnd - kRampStart);
}

// The values index map_.textures, so the order must match the list in Build.
enum Texture { kWall, kFloor, kCeilingTexture, kPillar, kFlow };
enum class Facing { kX, kY, kUp, kDown }; // the axis that a face's plane lies across

// Palette: four families of 64 shades, each from black up to its colour.
Palette MakePalette() {
    // Shade 63 gives the full colour and shade 0 black: entry 63 is 0xC8B090, entry 64 is black
    // again.
    constexpr std::array<pixel_t, 4> kFamilies{0xC8B090, 0x8090A0, 0xE0E0D0, 0x4070E0};
    Palette palette{};
    for (int i = 0; i < 256; ++i) {
        const pixel_t colour = kFamilies[i / 64];
        const int level = i % 64;
        pixel_t mixed = 0;
        for (int shift = 0; shift <= 16; shift += 8)
            mixed |= ((colour >> shift & 0xFF) * level / 63) << shift;
        palette[i] = mixed;
    }
    return palette;
}

BspTexture MakeTexture(const char* name, int width, int height, int family, int cell) {
    BspTexture texture{name, width, height, std::vector<uint8_t>(width * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool light = (x / cell + y / cell) % 2 == 0;
            // Levels run 48 to 55 on light squares and 28 to 35 on dark ones. Both stay below 64,
            // so a texel never spills into the next family's shades.
            const int level = (light ? 48 : 28) + (x * 7 + y * 3) % 8;
            texture.pixels[y * width + x] = static_cast<uint8_t>(64 * family + level);
        }
    return texture;
}

class Builder {
public:
    TestMap Build() {
        map_.entities = "{\n\"message\" \"two rooms\"\n}\n";
        map_.textures = {
            MakeTexture("wall", 48, 80, 0, 16),    MakeTexture("floor", 80, 48, 1, 16),
            MakeTexture("ceiling", 112, 48, 2, 8), MakeTexture("pillar", 80, 80, 0, 8),
            MakeTexture("+flow", 48, 48, 3, 4),
        };
        test_.lamps = {{48, 48, 100}, {500, 200, 110}};

        // Leaf 0 must be this one: child code -1 means leaf 0, and the real leaves count from 1.
        map_.leaves.emplace_back(); // the solid outside
        for (int i = 0; i < kColumns; ++i)
            for (int j = 0; j < kRows; ++j)
                if (Empty(i, j)) AddLeaf(i, j);
        // The cell west of the pillar. Leaves are numbered column by column, so (1, 1) is leaf 1
        // and this one is leaf 2.
        test_.hidden_leaf = leaf_of_[{1, 2}];
        SetVisibility();

        // The returned root can be dropped: the first node added gets index 0, which head_nodes
        // names below.
        Region(0, kColumns, 0, kRows);
        // Parents are appended before their children, so walking from the last node to the first
        // finds every child's box finished before its parent needs it.
        for (size_t n = map_.nodes.size(); n-- > 0;) {
            BspNode& node = map_.nodes[n];
            bool any = false;
            for (const int child : node.children) {
                // A child of 0 or more is a node, -1 is the solid leaf and adds nothing to the
                // box, and anything lower is leaf -1 - child: -3 is leaf 2.
                const BspBox* box = child >= 0   ? &map_.nodes[child].box
                                    : child < -1 ? &map_.leaves[-1 - child].box
                                                 : nullptr;
                if (!box) continue;
                for (int a = 0; a < 3; ++a) {
                    node.box[0][a] = any ? std::min(node.box[0][a], (*box)[0][a]) : (*box)[0][a];
                    node.box[1][a] = any ? std::max(node.box[1][a], (*box)[1][a]) : (*box)[1][a];
                }
                any = true;
            }
        }

        const int floor = PlaneIndex({0, 0, 1}, 0), ceiling = PlaneIndex({0, 0, 1}, kCeiling);
        // The clip hull is only the slab between z 0 and 128: below the floor or above the ceiling
        // is solid, between them is empty. Walls, pillar and ramp do not appear in it.
        map_.clipnodes = {{floor, {1, kBspSolid}}, {ceiling, {kBspSolid, kBspEmpty}}};
        BspModel world;
        world.mins = {0, 0, 0};
        world.maxs = {kRampEnd, kYs[kRows - 1], kCeiling};
        world.head_nodes = {0, 0, 0, 0};
        world.visleafs = static_cast<int>(map_.leaves.size()) - 1;
        world.face_count = static_cast<int>(map_.faces.size());
        map_.models = {world};

        test_.spots = {
            {"room A", {48, 48, 64}, leaf_of_[{1, 1}]},
            {"behind the pillar", {48, 128, 64}, test_.hidden_leaf},
            {"in the doorway", {272, 128, 10}, leaf_of_[{kDoorI, kDoorJ}]},
            {"room B", {336, 48, 120}, leaf_of_[{5, 1}]},
            {"over the ramp", {530, 128, 60}, leaf_of_[{7, 2}]},
            {"in the pillar", {128, 128, 64}, 0},
            {"under the ramp", {530, 128, 50}, 0},
            {"in the dividing wall", {272, 40, 64}, 0},
            {"above the ceiling", {48, 48, 130}, 0},
            {"outside", {-16, 128, 64}, 0},
        };
        for (size_t f = 0; f < map_.faces.size(); ++f) {
            const BspFace& face = map_.faces[f];
            const BspPlane& plane = map_.planes[face.plane];
            // Picks the y = 256 wall of the cell at x 0..96. AddWall's corners begin and end at
            // the lower x, so the first vertex has that x even when the loop was reversed.
            if (plane.normal == BspPoint{0, 1, 0} && plane.dist == kYs[4] &&
                map_.vertices[face.loop[0]][0] < kXs[2])
                test_.wall_face = static_cast<int>(f);
        }
        test_.map = map_;
        test_.file = EncodeBsp(map_);
        test_.palette = EncodePalette(MakePalette());
        return test_;
    }

private:
    void AddLeaf(int i, int j) {
        // The box starts at z 0 even over the ramp, so there it also takes in solid space under
        // the slope.
        BspLeaf leaf;
        leaf.contents = kBspEmpty;
        leaf.box = {{{static_cast<int16_t>(kXs[i]), static_cast<int16_t>(kYs[j]), 0},
                     {static_cast<int16_t>(kXs[i + 1]), static_cast<int16_t>(kYs[j + 1]),
                      static_cast<int16_t>(kCeiling)}}};
        leaf.ambient = {8, 8, 0, 0};
        leaf_of_[{i, j}] = static_cast<int>(map_.leaves.size());
        map_.leaves.push_back(leaf);
    }

    // Each room sees itself, the doorway and the other room; the pillar hides the doorway and
    // room B from the leaf behind it.
    void SetVisibility() {
        const int count = static_cast<int>(map_.leaves.size()) - 1;
        // Bit n stands for leaf n + 1, as the solid leaf has no bit. The hidden leaf 2 sees leaves
        // 1 to 8 and not 9 to 18, and the relation is kept symmetric.
        std::vector<bool> in_a(count);
        for (const auto& [cell, leaf] : leaf_of_)
            in_a[leaf - 1] = InRoomA(cell.first, cell.second);
        for (int leaf = 1; leaf <= count; ++leaf) {
            std::vector<bool> row(count, true);
            for (int other = 1; other <= count; ++other)
                if (leaf == test_.hidden_leaf)
                    row[other - 1] = in_a[other - 1];
                else if (other == test_.hidden_leaf)
                    row[other - 1] = in_a[leaf - 1];
            map_.leaves[leaf].visible = row;
        }
    }

    int PlaneIndex(BspPoint normal, float dist) {
        // Compares floats exactly, which works because equal planes come from the same table
        // values or the same ramp arithmetic. Sharing matters: both sides of a wall line use one
        // plane and differ only in the face's back flag.
        for (size_t i = 0; i < map_.planes.size(); ++i)
            if (map_.planes[i].normal == normal && map_.planes[i].dist == dist)
                return static_cast<int>(i);
        map_.planes.push_back({normal, dist, PlaneTypeOf(normal)});
        return static_cast<int>(map_.planes.size()) - 1;
    }

    int Vertex(BspPoint point) {
        // The size is read before the insertion, so a new point gets the index that push_back then
        // fills; a known point keeps its old one.
        const auto [place, added] =
            vertex_of_.try_emplace(point, static_cast<int>(map_.vertices.size()));
        if (added) map_.vertices.push_back(point);
        return place->second;
    }

    int Texinfo(int texture, Facing facing) {
        BspTexinfo info;
        info.texture = texture;
        switch (facing) {
        // On walls t is -z, so texture rows run downward. The axis missing from both vectors is
        // the one the plane must supply, as Light does.
        case Facing::kX: info.vecs = {{{0, 1, 0, 0}, {0, 0, -1, 0}}}; break;
        case Facing::kY: info.vecs = {{{1, 0, 0, 0}, {0, 0, -1, 0}}}; break;
        case Facing::kUp: info.vecs = {{{1, 0, 0, 0}, {0, 1, 0, 0}}}; break;
        case Facing::kDown: info.vecs = {{{1, 0, 0, 0}, {0, -1, 0, 0}}}; break;
        }
        for (size_t i = 0; i < map_.texinfos.size(); ++i)
            if (map_.texinfos[i].vecs == info.vecs && map_.texinfos[i].texture == texture)
                return static_cast<int>(i);
        map_.texinfos.push_back(info);
        return static_cast<int>(map_.texinfos.size()) - 1;
    }

    // A lightmap that brightens toward the nearest lamp.
    std::vector<uint8_t> Light(const BspFace& face) {
        // Needs the face's loop, plane and texinfo already set, since the extent and the points
        // are worked out from them.
        const BspLightExtent extent = LightExtentOf(map_, face);
        const BspTexinfo& info = map_.texinfos[face.texinfo];
        const BspPlane& plane = map_.planes[face.plane];
        std::vector<uint8_t> samples;
        for (int row = 0; row < extent.rows; ++row)
            for (int column = 0; column < extent.columns; ++column) {
                const float s = float(kBspLightStep * (extent.s0 + column));
                const float t = float(kBspLightStep * (extent.t0 + row));
                // Each texinfo maps two axes straight onto s and t; the plane gives the third.
                BspPoint p{};
                int free_axis = 0;
                for (int axis = 0; axis < 3; ++axis) {
                    if (info.vecs[0][axis] != 0)
                        p[axis] = s / info.vecs[0][axis];
                    else if (info.vecs[1][axis] != 0)
                        p[axis] = t / info.vecs[1][axis];
                    else
                        free_axis = axis;
                }
                // Solves the plane equation for the missing axis. On the ramp at x = 544 the
                // normal is about (-0.555, 0, 0.832) and dist about -248.5, so rest is about 53.3
                // and z comes out as 64, the ramp's top.
                float rest = plane.dist;
                for (int axis = 0; axis < 3; ++axis)
                    if (axis != free_axis) rest -= plane.normal[axis] * p[axis];
                p[free_axis] = rest / plane.normal[free_axis];
                float nearest = INFINITY;
                for (const BspPoint& lamp : test_.lamps)
                    nearest = std::min(nearest,
                                       std::hypot(p[0] - lamp[0], p[1] - lamp[1], p[2] - lamp[2]));
                // A sample 200 units from the nearest lamp is 120 - 70 = 50; from about 297 units
                // on it stays at 16.
                samples.push_back(
                    static_cast<uint8_t>(std::clamp(120 - nearest * 0.35f, 16.f, 120.f)));
            }
        return samples;
    }

    // A face that looks into cell (i, j) from `corners`, given in either order round.
    void AddFace(int i, int j, int plane, bool back, int texture, Facing facing,
                 const std::vector<BspPoint>& corners) {
        BspFace face;
        face.plane = plane;
        face.back = back;
        face.texinfo = Texinfo(texture, facing);
        for (const BspPoint& corner : corners)
            face.loop.push_back(Vertex(corner));
        // Clockwise seen from where it looks: the loop's own normal points away from there.
        BspPoint turn{};
        // Sums edge terms into a normal of twice the loop's area, counter-clockwise loops pointing
        // at the viewer. A 96 x 96 floor given counter-clockwise from above yields z = 18432, so
        // it is reversed; a ceiling with the same corners has back set and stays as given.
        for (size_t k = 0; k < corners.size(); ++k) {
            const BspPoint& a = corners[k];
            const BspPoint& b = corners[(k + 1) % corners.size()];
            turn[0] += (a[1] - b[1]) * (a[2] + b[2]);
            turn[1] += (a[2] - b[2]) * (a[0] + b[0]);
            turn[2] += (a[0] - b[0]) * (a[1] + b[1]);
        }
        const BspPoint& normal = map_.planes[plane].normal;
        const float along = turn[0] * normal[0] + turn[1] * normal[1] + turn[2] * normal[2];
        if ((along > 0) != back) std::reverse(face.loop.begin(), face.loop.end());
        const bool doorway = i == kDoorI && j == kDoorJ;
        // The doorway supplies two special faces: its ceiling gets the animated texture, and its
        // floor is left without light samples. Their indices are taken before the push, so they
        // equal the face's final place.
        if (doorway && facing == Facing::kDown) {
            face.texinfo = Texinfo(kFlow, facing);
            test_.animated_face = static_cast<int>(map_.faces.size());
        }
        if (doorway && facing == Facing::kUp)
            test_.unlit_face = static_cast<int>(map_.faces.size());
        else
            face.light = Light(face);
        map_.leaves[leaf_of_[{i, j}]].faces.push_back(static_cast<int>(map_.faces.size()));
        map_.faces.push_back(face);
    }

    // The walls on the line between columns (i - 1, j) and (i, j), or rows (i, j - 1) and (i, j).
    void AddWall(bool across_x, int i, int j) {
        const int bi = across_x ? i - 1 : i, bj = across_x ? j : j - 1;
        // Only a border between empty and solid gets a face; two empty or two solid cells have
        // nothing to show between them.
        if (Empty(i, j) == Empty(bi, bj)) return;
        const bool front = Empty(i, j); // the room lies on the plane's front
        const int ei = front ? i : bi, ej = front ? j : bj;
        // Tests the solid side of the border, so just the pillar's own four sides get its texture.
        const bool pillar = (front ? bi : i) == kPillarI && (front ? bj : j) == kPillarJ;
        const int texture = pillar ? kPillar : kWall;
        std::vector<BspPoint> corners;
        if (across_x) {
            const float x = kXs[i], y0 = kYs[j], y1 = kYs[j + 1];
            corners = {
                {x, y0, FloorAt(x)}, {x, y1, FloorAt(x)}, {x, y1, kCeiling}, {x, y0, kCeiling}};
            AddFace(ei, ej, PlaneIndex({1, 0, 0}, x), !front, texture, Facing::kX, corners);
        } else {
            const float y = kYs[j], x0 = kXs[i], x1 = kXs[i + 1];
            corners = {
                {x0, y, FloorAt(x0)}, {x1, y, FloorAt(x1)}, {x1, y, kCeiling}, {x0, y, kCeiling}};
            AddFace(ei, ej, PlaneIndex({0, 1, 0}, y), !front, texture, Facing::kY, corners);
        }
    }

    int AddNode(int plane) {
        BspNode node;
        node.plane = plane;
        // A node owns one unbroken run of faces. CloseNode must therefore come after its own faces
        // are added and before any child adds more.
        node.first_face = static_cast<int>(map_.faces.size());
        map_.nodes.push_back(node);
        return static_cast<int>(map_.nodes.size()) - 1;
    }

    void CloseNode(int node) {
        map_.nodes[node].face_count =
            static_cast<int>(map_.faces.size()) - map_.nodes[node].first_face;
    }

    // An empty column: its floor, then its ceiling, hold the leaf between them.
    int Column(int i, int j) {
        const float x0 = kXs[i], x1 = kXs[i + 1], y0 = kYs[j], y1 = kYs[j + 1];
        const bool ramp = x0 >= kRampStart;
        BspPoint up{0, 0, 1};
        float dist = 0;
        if (ramp) {
            const float rise = kRampTop, run = kRampEnd - kRampStart,
                        length = std::hypot(rise, run);
            up = {-rise / length, 0, run / length};
            // The slope passes through (448, y, 0), so only the x term is left in the distance.
            dist = up[0] * kRampStart;
        }
        const int floor = AddNode(PlaneIndex(up, dist));
        // Each of the three ramp columns overwrites this, and the last one built, (7, 1), remains.
        if (ramp) test_.ramp_face = static_cast<int>(map_.faces.size());
        AddFace(i, j, map_.nodes[floor].plane, false, kFloor, Facing::kUp,
                {{x0, y0, FloorAt(x0)},
                 {x1, y0, FloorAt(x1)},
                 {x1, y1, FloorAt(x1)},
                 {x0, y1, FloorAt(x0)}});
        CloseNode(floor);
        const int ceiling = AddNode(PlaneIndex({0, 0, 1}, kCeiling));
        AddFace(i, j, map_.nodes[ceiling].plane, true, kCeilingTexture, Facing::kDown,
                {{x0, y0, kCeiling}, {x1, y0, kCeiling}, {x1, y1, kCeiling}, {x0, y1, kCeiling}});
        CloseNode(ceiling);
        // Children are front, then back. Below the floor is solid, above it the ceiling decides:
        // beyond that is solid again, beneath it lies the leaf.
        map_.nodes[floor].children = {ceiling, -1};
        map_.nodes[ceiling].children = {-1, -1 - leaf_of_[{i, j}]};
        return floor;
    }

    // The child for columns i0..i1 by rows j0..j1, ends excluded.
    int Region(int i0, int i1, int j0, int j1) {
        bool any = false;
        for (int i = i0; i < i1; ++i)
            for (int j = j0; j < j1; ++j)
                any = any || Empty(i, j);
        // A region with no empty cell collapses into the solid leaf, which spares it nodes and
        // faces.
        if (!any) return -1;
        if (i1 - i0 == 1 && j1 - j0 == 1) return Column(i0, j0);
        // Halves the longer side, so the split lies strictly inside the region. The whole 9 x 5
        // grid splits at column 4, the plane x = 256, with columns 4 to 8 in front.
        const bool across_x = i1 - i0 >= j1 - j0;
        const int split = across_x ? (i0 + i1) / 2 : (j0 + j1) / 2;
        const int node = AddNode(across_x ? PlaneIndex({1, 0, 0}, kXs[split])
                                          : PlaneIndex({0, 1, 0}, kYs[split]));
        // Only the rows or columns of this region are walked. Two neighbouring cells are parted by
        // one split, so a wall is added once.
        if (across_x)
            for (int j = j0; j < j1; ++j)
                AddWall(true, split, j);
        else
            for (int i = i0; i < i1; ++i)
                AddWall(false, i, split);
        CloseNode(node);
        const int front = across_x ? Region(split, i1, j0, j1) : Region(i0, i1, split, j1);
        const int back = across_x ? Region(i0, split, j0, j1) : Region(i0, i1, j0, split);
        map_.nodes[node].children = {front, back};
        return node;
    }

    BspMap map_;
    TestMap test_;
    std::map<std::pair<int, int>, int> leaf_of_;
    std::map<BspPoint, int> vertex_of_;
};

} // namespace

const TestMap& GetTestMap() {
    // Built on the first call and shared by all later ones; the reference stays valid until the
    // program ends.
    static const TestMap map = Builder().Build();
    return map;
}
