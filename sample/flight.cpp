// The flight's models, and who moves when. Time runs at ten units a second.
#include "sample/flight.h"

#include "sample/authoring/modelling.h"
#include "sample/flight_set.h"

namespace flight {
namespace {

using paint::Hash, paint::kPi, paint::Mix, paint::Point, paint::SmoothStep;

// The picture fades from 51 units before the longest track ends, and is gone 26 before.
constexpr float kEnd = 411;

// The middle of each terrace's floor.
constexpr vec3_t kMirror{150, -60, -1350};
constexpr vec3_t kPool{-45, -66, -1375};
constexpr vec3_t kDial{-240, -60, -1310};

constexpr vec3_t kPage = kMirror + vec3_t{0, 66, 52};
constexpr float kPageReach = 80; // half its width, and so the distance at which it fills the view

// Shapes.

// Turns an outline of (radius, y) around the y axis. Drawn outwards or downwards, it faces out.
// Radii reach the middle of each side.
Model Lathe(vec3_t centre, int sides, const paint::Path& outline, const Material& material) {
    const int rows = std::ssize(outline) - 1;
    return Surface(sides, rows, material, [&](float s, float t) {
        const auto [radius, y] = outline[std::lround(t * rows)];
        return centre + Around(s + 0.5f / sides, radius / std::cos(kPi / sides), y);
    });
}

Model Floor(vec3_t centre, float reach, const Material& material) {
    return Sheet(centre + vec3_t{-reach, 0, reach}, {2 * reach, 0, 0}, {0, 0, -2 * reach},
                 material);
}

// Gives each corner its texture pair: place(vertex, the way that its face looks).
Model Mapped(Model model, auto place) {
    for (face_t& face : model.faces) {
        const auto corner = [&](int i) { return model.vertices[face.vertices[i]]; };
        const vec3_t normal = Unit(Cross(corner(2) - corner(0), corner(1) - corner(0)));
        for (int i = 0; i < 3; ++i)
            face.uv[i] = place(corner(i), normal);
    }
    return model;
}

// Facets that pick their shade from the hull's ramp, a little lighter towards the top.
Model Faceted(vec3_t centre, int sides, const paint::Path& outline, uint32_t flags = 0) {
    const Model model = Lathe(centre, sides, outline, {"f_hull", face::kAffine | flags});
    return Mapped(model, [=](vec3_t p, vec3_t normal) {
        const float light = 70 + 48 * Dot(normal, Unit(kSun - centre)) + 0.5f * (p.y - centre.y);
        return uv_vtx{2, std::clamp(light, 2.0f, 125.0f)};
    });
}

Model Globe(float radius, int segments, const Material& material) {
    return Surface(segments, segments / 2, material,
                   [=](float s, float t) { return OnGlobe(s, t) * radius; });
}

// A tube along a trefoil.
Model Knot(float size, const Material& material) {
    const auto spine = [=](float s) {
        return Around(2 * s, 2 + Around(3 * s, 1).z, Around(3 * s, 1.2f).x) * size;
    };
    return Surface(36, 5, material, [=](float s, float t) {
        const vec3_t along = spine(s + 0.01f) - spine(s - 0.01f);
        const vec3_t side = Unit(Cross(along, {0, 1, 0}));
        const vec3_t up = Unit(Cross(side, along));
        const auto [cosine, sine] = paint::Direction(2 * kPi * t);
        return spine(s) + (side * cosine + up * sine) * (0.6f * size);
    });
}

// Samples key(time) closely enough that the splines follow it.
std::vector<Keyframe> Track(auto key) {
    constexpr int kSteps = 80;
    std::vector<Keyframe> keys;
    for (int i = 0; i <= kSteps; ++i)
        keys.push_back(key(kEnd * i / kSteps));
    return keys;
}

// The sky.

void AddStars(SceneBuilder& scene, const char* sprite, int count, int seed) {
    Model stars{.vertices = {}, .faces = {{{}, {}, sprite, "", face::kSprites, 0, 0}}};
    for (int i = 0; i < count; ++i) {
        // Every other one crowds into a band that crosses the sky.
        const float spread = 2 * Hash(i, seed) - 1;
        const float y = i % 2 ? spread : 0.25f * spread * std::abs(spread);
        const vec3_t p = Around(Hash(i, seed + 1), std::sqrt(1 - y * y), y);
        const auto [across, up] = paint::Turn({p.x, p.y}, paint::Direction(-0.5f));
        const float distance = Mix(4400.0f, 1900.0f, paint::Square(Hash(i, seed + 2)));
        stars.vertices.push_back(vec3_t{0, 0, -800} + vec3_t{across, up, p.z} * distance);
    }
    scene.Add(stars);
}

void AddMoon(SceneBuilder& scene, float radius, float orbit, float period, float phase) {
    const int moon = scene.Add(Globe(radius, 10, {"f_moon", face::kAffine, "", 128, 64}));
    scene.Animate(moon, Track([=](float t) {
                      return Keyframe{t, Tilted(Around(phase + t / period, orbit))};
                  }));
}

void AddPlanet(SceneBuilder& scene) {
    scene.Add(Globe(kPlanetRadius, 26, {"f_planet", face::kAffine, "", 256, 255}));
    const Material ice{"f_rings", face::kAdditive, "", 128, 63};
    scene.Add(Surface(56, 1, ice, [](float s, float t) { return OnRings(s, t) * kPlanetRadius; }));
    AddMoon(scene, 17, 275, 700, 0.12f);
    AddMoon(scene, 10, 245, 420, 0.72f);
}

// V, R and N stand beside the planet all along, but with their backs turned, which are not drawn.
// Gives the point from which they and the planet read as the wordmark, a texel to a pixel.
vec3_t AddLetters(SceneBuilder& scene) {
    const paint::Box o = paint::PlaceOfEmblem(kLettersOrigin, kLettersHeight);
    const float texel = 2 * kPlanetRadius / (o.max.x - o.min.x);
    const auto world = [&](Point p) {
        return vec3_t{p.x - o.Centre().x, o.Centre().y - p.y, 0} * texel;
    };
    constexpr float kTop = 40, kBottom = 216;
    constexpr float kCuts[] = {1, 196, 358, 511};
    for (int i = 0; i < 3; ++i) {
        const Point middle = Point{kCuts[i] + kCuts[i + 1], kTop + kBottom} / 2;
        const vec3_t right{(kCuts[i + 1] - kCuts[i]) * texel, 0, 0};
        const vec3_t down{0, (kTop - kBottom) * texel, 0};
        const Model card = Sheet((right + down) / -2, right, down, {"f_name", face::kAdditive}, 4);
        const int letter = scene.Add(Mapped(card, [=](vec3_t p, vec3_t) {
            return uv_vtx{middle.y - p.y / texel, middle.x + p.x / texel};
        }));
        scene.Animate(letter, Track([&](float t) {
                          const float turn = kPi * SmoothStep(326, 286, t - 6 * i);
                          return Keyframe{t, world(middle), {turn, 0, 0}};
                      }));
    }
    return world(kLettersSize / 2) - vec3_t{0, 0, 320 * texel};
}

// The terraces.

// The lit kerb around a floor, and the keel below it.
void AddTerrace(SceneBuilder& scene, vec3_t centre, float reach) {
    Model terrace = Lathe(centre, 4, {{reach, 0}, {reach + 7, 0}}, {"f_rim", 0, "", 0, 31});
    terrace += Faceted(centre, 4, {{reach + 7, 0}, {reach + 7, -5}, {0, -reach}});
    scene.Add(terrace);
}

void AddPage(SceneBuilder& scene) {
    const vec3_t right{2 * kPageReach, 0, 0}, down{0, -1.5f * kPageReach, 0};
    const vec3_t corner = kPage - (right + down) / 2;
    Model page = Sheet(corner, right, down, {"", face::kAffine, "", 511.9f, 255.9f}, 8);

    // Its frame: each side runs clockwise, and turns its width outwards.
    const vec3_t corners[] = {corner, corner + right, corner + right + down, corner + down};
    for (int i = 0; i < 4; ++i) {
        const vec3_t side = corners[(i + 1) % 4] - corners[i];
        const vec3_t inwards = Cross(Unit(side), {0, 0, 3});
        page +=
            Sheet(corners[i] - inwards, side + Unit(side) * 3, inwards, {"f_rim", 0, "", 0, 19});
    }
    scene.Add(page);
}

void AddMirror(SceneBuilder& scene) {
    constexpr float kReach = 56;
    AddTerrace(scene, kMirror, kReach);
    scene.Add(Floor(kMirror, kReach, {"", face::kMirror}));
}

// A stepped basin, bluer the deeper it goes, and over it a gong in relief.
void AddPool(SceneBuilder& scene) {
    constexpr float kReach = 44;
    AddTerrace(scene, kPool, kReach);
    const Model basin = Lathe(kPool, 4, {{0, -34}, {12, -34}, {kReach, 0}}, {"f_tiles"});
    scene.Add(Mapped(basin, [](vec3_t p, vec3_t) {
        return uv_vtx{(p.z - kPool.z + kReach) * 64 / kReach,
                      (p.x - kPool.x + kReach) * 64 / kReach};
    }));
    scene.Add(Floor(kPool, kReach, {"", face::kUntextured | face::kDarken}));

    constexpr float kRadius = 24;
    const Material bronze{"f_gong", face::kHidden | face::kAffine, "f_relief"};
    const Model dome = Lathe({}, 20, {{0, 2}, {kRadius / 2, 1.6f}, {kRadius, 0}}, bronze);
    const int gong = scene.Add(Mapped(dome, [](vec3_t p, vec3_t) {
        return uv_vtx{31.5f - p.z * 30 / kRadius, 31.5f + p.x * 30 / kRadius};
    }));
    scene.Add(bump_t{.target = gong});
    scene.Animate(gong, Track([](float t) {
                      const vec3_t place{0, 34 + 2 * std::sin(t / 9), 14};
                      return Keyframe{t, kPool + place, {-1.4f, t / 40, 0}};
                  }));
}

// Obelisks throw their shadows over a sundial, and a chrome knot tumbles between them.
void AddDial(SceneBuilder& scene) {
    constexpr float kReach = 76;
    AddTerrace(scene, kDial, kReach);
    scene.Add(Floor(kDial, kReach, {"f_dial", face::kReceivesShadow, "", 255, 255}));
    Model obelisks;
    for (int i = 0; i < 6; ++i)
        obelisks += Faceted(kDial + Around((i + 0.1f) / 6, 65), 4, {{0, 30}, {2.6f, 25}, {4, 0}},
                            face::kCastsShadow);
    scene.Add(obelisks);

    const int knot = scene.Add(Knot(7, {"f_chrome", face::kEnvMapped | face::kAffine}));
    scene.Animate(knot,
                  {{0, kDial + vec3_t{0, 40, 0}}, {kEnd, kDial + vec3_t{0, 40, 0}, {13, 24, 0}}});
}

// The craft.

// Turns each key along the way to the next.
std::vector<Keyframe> Steered(std::vector<Keyframe> keys) {
    float heading = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const vec3_t way =
            keys[std::min(i + 1, keys.size() - 1)].position - keys[i - (i > 0)].position;
        heading += std::remainder(std::atan2(way.x, way.z) - heading, 2 * kPi);
        keys[i].angles.y = heading;
    }
    return keys;
}

void AddCraft(SceneBuilder& scene) {
    Model dart = Faceted({}, 4, {{0, 19}, {3, -3}, {0, -1}}, face::kGlowEdges);
    for (vec3_t& p : dart.vertices) {
        const auto [wing, fin] = paint::Turn({p.x, -p.z}, paint::Direction(kPi / 4));
        p = {3 * wing, 0.8f * fin, p.y - std::abs(wing)};
    }
    const int course = scene.Add(Model{});
    scene.Animate(course, Steered({{0, {260, 10, -900}},
                                   {35, {380, 30, -1120}},
                                   {65, {270, 30, -1290}},
                                   {90, {120, -15, -1385}},
                                   {115, {-40, 10, -1300}},
                                   {145, {-190, 5, -1215}},
                                   {175, {-245, 0, -1165}},
                                   {197, {-240, 5, -1030}},
                                   {220, {-205, 10, -590}},
                                   {245, {-90, 25, -235}},
                                   {272, {135, 100, -130}},
                                   {300, {215, 150, 110}},
                                   {330, {0, 60, 330}},
                                   {360, {-30, 0, 600}},
                                   {kEnd, {-150, -30, 1100}}}));
    const int craft = scene.Add(dart);
    scene.Hang(craft, course);
    scene.Animate(craft, Track([](float t) {
                      const float barrel_roll = 2 * kPi * SmoothStep(208, 232, t);
                      return Keyframe{t, {}, {0, 0, 0.4f * std::sin(t / 11) + barrel_roll}};
                  }));
    scene.Hang(scene.Add(particles_t{.kind = ParticleKind::kFire,
                                     .position = {-2, -2, -8},
                                     .particles = Block<particle_t>(500)}),
               course);
}

// The camera.

struct Shot {
    float time;
    vec3_t eye, target;
    float roll = 0;
};

void SaveCamera(const char* file, vec3_t last_eye) {
    const vec3_t wordmark{last_eye.x, last_eye.y, 0};
    const Shot shots[] = {
        {0, kPage + vec3_t{0, 0, -kPageReach}, kPage},
        {6, kPage + vec3_t{0, 0, -kPageReach - 9}, kPage},
        {26, kPage + vec3_t{18, -12, -175}, kPage + vec3_t{0, -12, 0}},
        {55, kMirror + vec3_t{65, 46, -160}, kPage + vec3_t{-10, -36, -10}, 0.05f},
        {85, kMirror + vec3_t{-45, 44, -175}, kMirror + vec3_t{-50, 28, 30}},
        {115, kPool + vec3_t{15, 58, -118}, kPool + vec3_t{-5, 22, 10}, -0.05f},
        {143, kDial + vec3_t{105, 62, -135}, kDial + vec3_t{15, 28, 0}},
        {170, kDial + vec3_t{-22, 66, -115}, kDial + vec3_t{-10, 38, 30}, 0.06f},
        {195, {-280, 36, -1170}, {-215, 0, -900}, 0.05f},
        {220, {-235, 32, -680}, {-140, 5, -380}, -0.15f},
        {245, {-150, 25, -330}, {-25, 10, -60}, -0.1f},
        {272, {90, 75, -280}, {20, 10, 0}, 0.1f},
        {298, {235, 70, -490}, {130, 30, 0}, 0.08f},
        {325, last_eye + vec3_t{8, 4, 150}, wordmark + vec3_t{-12, -2, 0}},
        {345, last_eye + vec3_t{0, 0, 14}, wordmark},
        {365, last_eye, wordmark},
        {kEnd, last_eye, wordmark},
    };
    std::vector<Keyframe> eye, target;
    for (const Shot& shot : shots) {
        eye.push_back({shot.time, shot.eye});
        target.push_back({shot.time, shot.target, {0, 0, shot.roll}});
    }
    SavePath(file, eye, target);
}

// What save(file) writes, as a member.
Member Saved(const std::filesystem::path& file, auto save) {
    save(file.c_str());
    const Member member{file.filename(), ReadBlob(file), true};
    std::filesystem::remove(file);
    return member;
}

} // namespace
} // namespace flight

std::vector<Member> Flight(const std::filesystem::path& scratch) {
    using namespace flight;
    SceneBuilder scene;
    scene.Add(sun_t{.position = kSun});
    AddStars(scene, "f_blue", 800, 10);
    AddStars(scene, "f_amber", 250, 20);
    const vec3_t last_eye = AddLetters(scene);

    // Glow lines know no depth: the craft comes after what it passes and before what hides it.
    AddPlanet(scene);
    AddCraft(scene);
    AddPage(scene);
    AddMirror(scene);
    AddPool(scene);
    AddDial(scene);

    const InFolder saved(scratch);
    std::vector<Member> members = Textures();
    members.push_back(Saved("vornspac.p3d", [&](const char* file) { scene.Save(file); }));
    members.push_back(Saved("vornspac.pkf", [&](const char* file) { SaveCamera(file, last_eye); }));
    return members;
}
