/*
 * Pairs each kind of face with the mapping and the scan converter that suit it. RenderPolyByFlags
 * chooses by the flag word; the camera-space functions then hand their arrays to RenderPoly, whose
 * callback passes the vertices it receives on to the converter. The set named in the template,
 * such as kSetUv or kSetW, has to cover the arrays which that converter reads. Two functions start
 * from pixels instead: RenderPolyScreen goes straight to ClipAndConvert, and RenderShadowPoly
 * clips by itself against a box that it puts into the clip globals.
 */
#include "qzlib/poly/front_ends.h"

#include "qzlib/base/scoped.h"
#include "qzlib/poly/converters.h"
#include "qzlib/poly/glow.h"
#include "qzlib/poly/project.h"

namespace {

// Mapping and converter must agree: QzDrawPoly expects pairs divided by z and w as 1 / z, the
// affine ones plain 16.16 pairs and w as 2^34 / z.
template <class Mapping>
void RenderTextured(TexturedConverter& converter, pixel_t* frame, int count, const vec3_t* xyz,
                    const uv_vtx* uv, const pixel_t* texture, int width, int height) {
    if (!texture || !uv) return;
    RenderPoly<kSetUv, Mapping>(count, {.xyz = xyz, .uv = uv}, [&](int n, const arrays_t& p) {
        converter(frame, n, p.xy, p.uv, p.w, width, height, texture);
    });
}

TexturedConverter& AffineConverter(uint32_t flags) {
    if (flags & face::kHalf) return DrawPolyHalf;
    return flags & face::kAdditive ? DrawPolyAdd : DrawPolyOpaque;
}

// kSubMap8 beats both 32-bit flags, and kAddMap32 beats kSubMap32: 0x84000 gives DrawPolySubMap8,
// 0xA0000 gives DrawPolyAddMap32.
TwoMapConverter& TwoMapsConverter(uint32_t flags) {
    const bool subtracted = face::SubtractsMap(flags);
    if (face::WantsMap32(flags)) return subtracted ? DrawPolySubMap32 : DrawPolyAddMap32;
    return subtracted ? DrawPolySubMap8 : DrawPolyAddMap8;
}

// Shifts only the depth that is drawn. RenderPolyDepth tells the unshifted one, so a vertex at z =
// 100 enters the map as if at 116 and counts as nearer than its own entry.
struct PushedBack : Affine {
    static float W(float z) { return Affine::W(z + 16); }
};

} // namespace

void RenderPolyByFlags(pixel_t* frame, int count, const vec3_t* xyz, const uv_vtx* uv,
                       const pixel_t* texture, int width, int height, uint32_t flags) {
    if (flags & face::kDarken) return RenderPolyDarken(frame, count, xyz, flags);
    // A mirror face is drawn only when it is blended as well: 0x40 draws nothing, 0x48 goes on to
    // the affine branch.
    if ((flags & face::kMirror) && !(flags & face::kHalf)) return;

    if (flags & (face::kAffine | face::kHalf | face::kAdditive))
        RenderPolyAffine(frame, count, xyz, uv, texture, width, height, flags);
    else if (!(flags & face::kGlowEdges))
        RenderPolyTextured(frame, count, xyz, uv, texture, width, height, flags);
    // Comes last because the lines add to the frame, and an opaque face drawn after them would
    // cover them.
    if (flags & face::kGlowEdges) RenderPolyWire(frame, count, xyz);
}

void RenderPolyTextured(pixel_t* frame, int count, const vec3_t* xyz, const uv_vtx* uv,
                        const pixel_t* texture, int width, int height, uint32_t /*flags*/) {
    RenderTextured<Perspective>(QzDrawPoly, frame, count, xyz, uv, texture, width, height);
}

void RenderPolyAffine(pixel_t* frame, int count, const vec3_t* xyz, const uv_vtx* uv,
                      const pixel_t* texture, int width, int height, uint32_t flags) {
    RenderTextured<Affine>(AffineConverter(flags), frame, count, xyz, uv, texture, width, height);
}

void RenderPolyDarken(pixel_t* frame, int count, const vec3_t* xyz, uint32_t /*flags*/) {
    RenderPoly<kSetW, Affine>(
        count, {xyz}, [=](int n, const arrays_t& p) { DrawPolyDarken(frame, n, p.xy, p.w); });
}

void RenderPolyTwoMaps(pixel_t* frame, int count, const vec3_t* xyz, const uv_vtx* uv,
                       const uv_vtx* uv2, const pixel_t* texture, int width, int height,
                       const void* map, int width2, int height2, uint32_t flags) {
    RenderPoly<kSetUv2, Affine>(count, {xyz, {}, uv, uv2}, [=](int n, const arrays_t& p) {
        TwoMapsConverter(flags)(frame, n, p.xy, p.uv, p.uv2, p.w, width, height, texture, width2,
                                height2, map);
    });
}

void RenderPolyShadowed(pixel_t* frame, int count, const vec3_t* xyz, const uv_vtx* uv,
                        const uv_vtx* light_uv, const pixel_t* texture, int width, int height,
                        const int16_t* light_map, int light_width, int light_height,
                        const float* light_depths) {
    // The members go by position: the light's depths take the last place and reach the converter
    // as p.extra, its w2.
    const source_t polygon{xyz, {}, uv, light_uv, {}, light_depths};
    RenderPoly<kSetUv2Depth, Affine>(count, polygon, [=](int n, const arrays_t& p) {
        DrawPolyShadowMap(frame, n, p.xy, p.uv, p.uv2, p.w, p.extra, width, height, texture,
                          light_width, light_height, light_map);
    });
}

void RenderPolyDepth(int16_t* depth_map, int count, const vec3_t* xyz, xy_vtx* out_xy,
                     float* out_depths) {
    const bool in_front = count > 0 && CountInFront(xyz, count) == count;
    // Both outputs are filled for every vertex before RenderPoly can cull or clip, so they hold
    // values even for a face that is not drawn.
    for (int i = 0; i < count; ++i) {
        out_xy[i] = in_front ? Project(xyz[i]) : xy_vtx{};
        out_depths[i] = in_front ? Affine::W(xyz[i].z) : kDepthScale * 0.2f;
    }
    if (!in_front) return;
    RenderPoly<kSetW, PushedBack>(
        count, {xyz}, [=](int n, const arrays_t& p) { DrawPolyDepth(n, p.xy, depth_map, p.w); });
}

void RenderPolyScreen(pixel_t* frame, int count, const xy_vtx* xy, const uv_vtx* uv,
                      const pixel_t* texture, int width, int height) {
    // The copy below goes into a buffer of fixed size, so the count is checked first.
    if (count < 3 || count > kMaxVertices) return;
    polygon_buffer_t buffer;
    for (int i = 0; i < count; ++i) {
        buffer.xy[i] = xy[i];
        buffer.uv[i] = Affine::Pair(uv[i], 1);
    }
    ClipAndConvert<has::kXy | has::kUv>(
        buffer.arrays(), count, outcodes_t(xy, count), [=](int n, const arrays_t& p) {
            DrawPolyScreen(frame, n, p.xy, p.uv, width, height, texture);
        });
}

bool RenderShadowPoly(int count, std::array<xy_vtx, kMaxVertices>& xy, pixel_t* buffer, int width,
                      int height, int left, int top, int right_end, int bottom_end,
                      int /*unused*/) {
    // A count out of range also gives false, before anything is read or drawn.
    if (count < 0 || count > kMaxVertices) return false;
    // The box must be in place before outcodes_t sorts the vertices against it. The ends are
    // exclusive, the clip bounds inclusive: right_end 256 gives clip_xmax 255.
    const Scoped x0(clip_xmin, left), x1(clip_xmax, right_end - 1);
    const Scoped y0(clip_ymin, top), y1(clip_ymax, bottom_end - 1);
    const outcodes_t codes(xy.data(), count);
    if (codes.inside < count) {
        if (codes.AllBeyondOneEdge(count)) return false;
        // Each pass reads one array, writes the other and updates count. Four passes, an even
        // number, leave the result in xy, where both the caller and the converter look for it.
        std::array<xy_vtx, kMaxVertices> spare;
        ClipLeftXy(spare.data(), xy.data(), &count);
        ClipRightXy(xy.data(), spare.data(), &count);
        ClipTopXy(spare.data(), xy.data(), &count);
        ClipBottomXy(xy.data(), spare.data(), &count);
    }
    DrawShadowIntoTexture(count, xy.data(), buffer, width, height);
    return true;
}
