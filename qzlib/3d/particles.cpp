/*
 * Runs particle emitters from birth to screen. A table gives each kind's spread, speeds and
 * lifetime, and a ramp in the emitter gives the colour for a remaining life. InitParticles has to
 * come first, as it builds the ramp that DrawParticles reads. UpdateParticles then ages the
 * particles, moving the living and sending the spent ones back through EmitParticle, while
 * DrawParticles projects them, tests them against the z-buffer and adds them to the frame.
 */
#include "qzlib/3d/particles.h"

#include <cstdlib>

#include "qzlib/3d/points.h"
#include "qzlib/poly/glow.h"

namespace {

// base + Random(100) / divisor
struct chance_t {
    float divisor, base;

    float Draw() const { return static_cast<float>(Random(100)) / divisor + base; }
};

// Random(100) gives 0 to 99, so kLively draws from -0.5 to 0.49, kDrifting from -0.05 to 0.049 and
// kSinking from -0.1 to -0.001.
constexpr chance_t kLively{100, -0.5f};
constexpr chance_t kDrifting{1000, -0.05f};
constexpr chance_t kSinking{1000, -0.1f};

// How a kind's particles start and move.
struct behaviour_t {
    int spread, shift; // each axis starts at the emitter + Random(spread) + shift
    // Rain leaves this zeroed, which a draw would divide by, so EmitParticle must not draw it for
    // rain.
    chance_t across;   // vx and vz
    chance_t upwards;  // vy; for rain, the speed along the emitter's vector
    // The starting life is below this. The largest value, 255, keeps it within the ramp's 256
    // entries.
    int lives;
    float drag = 1, jitter = 0; // each frame, vx and vz become v x drag + kLively x jitter
    float lift = 0;             // and vy gains this
};

// Indexed by the number of the kind, so the rows have to keep the order of ParticleKind.
constexpr std::array<behaviour_t, partnames.size()> kBehaviours{{
    {10, 0, kLively, kLively, 250, 0.9f, 0.3f, -0.01f},    // Test
    {4, 0, {}, {20, 2}, 200, 0.98f, 0, -0.06f},            // Rain
    {10, 0, kLively, {50, 1}, 200, 0.96f, 0.2f, -0.01f},   // Vulcan
    {5, 0, kDrifting, {300, 0.1f}, 100, 0.99f, 0, 0.001f}, // Fire
    {5, 0, kDrifting, kDrifting, 255},                     // Color
    {10, -5, kDrifting, kSinking, 255},                    // Red
    {10, -5, kDrifting, kSinking, 255},                    // Green
    {10, -5, kDrifting, kSinking, 255},                    // Blue
    {10, -5, kLively, {100, 0}, 255},                      // Expl
}};

const behaviour_t* BehaviourOf(const particles_t* emitter) {
    // As an unsigned number a negative kind becomes huge, so one comparison rejects values on both
    // sides of the table.
    const auto kind = static_cast<uint32_t>(emitter->kind);
    return kind < kBehaviours.size() ? &kBehaviours[kind] : nullptr;
}

pixel_t Colour(float r, float g, float b) { return Rgb(Truncate(r), Truncate(g), Truncate(b)); }

// From black up to top(), which is asked anew for each entry.
void BuildFadingRamp(pixel_t* ramp, auto top) {
    for (int i = 0; i < 256; ++i) {
        const vec3_t colour = top() * (static_cast<float>(i) / 255);
        ramp[i] = Colour(colour.x, colour.y, colour.z);
    }
}

// Blue-white at birth, blue after 40 frames, then yellowing.
void BuildFireRamp(pixel_t* ramp) {
    // Age 0 goes to entry 99 because the ramp is indexed by remaining life. The 100 entries filled
    // here match fire's lives of 100, whose largest starting life is 99.
    for (int age = 0; age < 100; ++age) {
        // Falls from 200 at age 0 to 102.5 at age 39, close to the 100 from which the other
        // formula starts at age 40, where h is 0. At age 99 h is 59 / 70, which gives about 209,
        // 159 and 86.
        const float young = 200 - 100 * static_cast<float>(age) / 40;
        const float h = static_cast<float>(age - 40) / 70;
        ramp[99 - age] = age < 40 ? Colour(young, young, 255)
                                  : Colour(100 + 130 * h, 100 + 70 * h, 255 - 200 * h);
    }
}

// Each stretch stops one step short of its end colour and the next one begins with it, so no
// colour is doubled at a seam.
void BuildRainbowRamp(pixel_t* ramp) {
    BuildColourRamp(ramp, 64, 255, 0, 0, 0, 255, 0);
    BuildColourRamp(ramp + 64, 64, 0, 255, 0, 0, 0, 255);
    BuildColourRamp(ramp + 128, 64, 0, 0, 255, 255, 0, 255);
    BuildColourRamp(ramp + 192, 64, 255, 0, 255, 0, 255, 0);
}

void BuildRamp(pixel_t* ramp, ParticleKind kind) {
    // 200 to 229, drawn afresh for each entry, so rain's red and green flicker as its life runs
    // down.
    const auto glitter = [] { return static_cast<float>(Random(30) + 200); };
    switch (kind) {
    case ParticleKind::kTest: return BuildFadingRamp(ramp, [] { return vec3_t{250, 250, 170}; });
    case ParticleKind::kRain:
        return BuildFadingRamp(ramp, [=] { return vec3_t{glitter(), glitter(), 240}; });
    case ParticleKind::kVulcan: return BuildFadingRamp(ramp, [] { return vec3_t{220, 120, 50}; });
    case ParticleKind::kFire: return BuildFireRamp(ramp);
    case ParticleKind::kColor: return BuildRainbowRamp(ramp);
    case ParticleKind::kRed: return BuildColourRamp(ramp, 256, 0, 0, 0, 255, 64, 64);
    case ParticleKind::kGreen: return BuildColourRamp(ramp, 256, 0, 0, 0, 64, 255, 64);
    case ParticleKind::kBlue: return BuildColourRamp(ramp, 256, 0, 0, 0, 64, 64, 255);
    case ParticleKind::kExpl: return BuildColourRamp(ramp, 256, 64, 0, 0, 255, 208, 64);
    }
}

void Move(particle_t& particle, const behaviour_t& how) {
    const auto sway = [&](float v) {
        // Without jitter no number is drawn, which leaves the shared random sequence alone.
        return v * how.drag + (how.jitter == 0 ? 0 : kLively.Draw() * how.jitter);
    };
    vec3_t& v = particle.velocity;
    // The old velocity moves the particle before drag, jitter and lift change it, so a change
    // shows one frame later.
    particle.position += v;
    v = {sway(v.x), v.y + how.lift, sway(v.z)};
}

} // namespace

int Random(int n) { return std::rand() % n; }

void EmitParticle(particles_t* emitter, int i) {
    const behaviour_t* how = BehaviourOf(emitter);
    if (!how) return;
    const auto offset = [=] { return static_cast<float>(Random(how->spread) + how->shift); };
    const bool rain = emitter->kind == ParticleKind::kRain;

    particle_t& particle = emitter->particles[i];
    // A single draw scales the whole vector: 99 / 20 + 2 makes 6.95 the most and 2 the least.
    if (rain) particle.velocity = emitter->vector * how->upwards.Draw();
    particle.position = emitter->position + vec3_t{offset(), offset(), offset()};
    if (!rain) particle.velocity = {how->across.Draw(), how->upwards.Draw(), how->across.Draw()};
    // This may be 0, in which case the next update starts the particle once more.
    particle.life = Random(how->lives);
}

void InitParticles(particles_t* emitter) {
    for (int i = 0; i < std::ssize(emitter->particles); ++i) {
        EmitParticle(emitter, i);
        // Replaces the life just drawn, so that the first update starts the particle again with a
        // random one.
        emitter->particles[i].life = 0;
    }
    BuildRamp(emitter->ramp.data(), emitter->kind);
}

void BuildColourRamp(pixel_t* ramp, int n, float r0, float g0, float b0, int r1, int g1, int b1) {
    vec3_t colour{r0, g0, b0};
    const vec3_t end{static_cast<float>(r1), static_cast<float>(g1), static_cast<float>(b1)};
    // Dividing by n leaves the end colour out: from 255 to 0 in 64 entries each step is about
    // -3.98, and the last entry still holds about 3.98.
    const vec3_t step = (end - colour) / static_cast<float>(n);
    for (int i = 0; i < n; ++i, colour += step)
        ramp[i] = Colour(colour.x, colour.y, colour.z);
}

void UpdateParticles(particles_t* emitter) {
    const behaviour_t* how = BehaviourOf(emitter);
    if (!how) return;
    for (int i = 0; i < std::ssize(emitter->particles); ++i) {
        if (--emitter->particles[i].life <= 0)
            EmitParticle(emitter, i);
        else
            Move(emitter->particles[i], *how);
    }
}

void DrawParticles(pixel_t* frame, const particles_t* emitter) {
    if (!BehaviourOf(emitter)) return;
    for (const particle_t& particle : emitter->particles) {
        const vec3_t position = Transformed(particle.position);
        // The negated comparison also rejects a depth that is not a number.
        if (!(position.z > kNearZ)) continue;
        const screenpoint_t p(position);
        // Columns 2 to raster_width - 2 remain, and rows likewise. The centre is drawn one row
        // above p.row, and the cross reaches one pixel each way, so all of it stays inside the
        // frame.
        if (p.column <= 1 || p.column >= raster_width - 1 || p.row <= 1 ||
            p.row >= raster_height - 1)
            continue;
        // The arms take the colour that the centre will have 50 frames later: a life of 80 reads
        // entries 80 and 30, and a life of 30 reads entries 30 and 0.
        if (p.Shows())
            SplatParticle(frame + (p.row - 1) * raster_width + p.column,
                          emitter->ramp[particle.life],
                          emitter->ramp[std::max(particle.life - 50, 0)]);
    }
}

void SplatParticle(pixel_t* pixel, pixel_t centre, pixel_t edge) {
    AddColourSaturate(pixel, Red(centre), Green(centre), Blue(centre));
    // These reach the four neighbours without a bounds check, so the caller has to keep the pixel
    // off the frame's border.
    for (const int offset : {1, -1, raster_width, -raster_width})
        AddColourSaturate(pixel + offset, Red(edge), Green(edge), Blue(edge));
}
