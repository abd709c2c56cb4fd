#include "qzlib/3d/mirrors.h"

#include "qzlib/3d/faces.h"
#include "qzlib/base/scoped.h"
#include "qzlib/poly/converters.h"
#include "qzlib/poly/fpu.h"
#include "qzlib/poly/front_ends.h"
#include "qzlib/poly/glow.h"
#include "qzlib/poly/project.h"

namespace {

constexpr uint32_t kSeeThrough = face::kHalf | face::kAdditive | face::kDarken;

// Corners in a line keep a sliver of area once they are rounded into camera space.
constexpr float kLeastSine = 1e-4f;

// For the clipper: `extra` holds how far behind the glass a vertex lies.
struct Glass {
    static constexpr bool kCutsFromInside = false;
    static float Bound() { return 0; }
    static auto& Coordinate(const auto& polygon, int i) { return polygon.extra[i]; }
    static bool Inside(float behind) { return behind <= 0; }
};

// The pixels that an outline may cover, inclusive, in the pipeline's coordinates.
struct extent_t {
    int x0 = INT32_MAX, y0 = INT32_MAX;
    int x1 = INT32_MIN, y1 = INT32_MIN;

    void Include(xy_vtx v) {
        const int x = std::clamp(FloatToInt(v.x), clip_xmin + 1, clip_xmax);
        const int y = std::clamp(FloatToInt(v.y), clip_ymin, clip_ymax);
        *this = {std::min(x0, x), std::min(y0, y), std::max(x1, x), std::max(y1, y)};
    }

    void ForEachPixel(auto visit) const {
        for (int y = y0; y <= y1; ++y) {
            const int row = centre_ofs + y * raster_width;
            for (int i = row + x0; i <= row + x1; ++i)
                visit(i);
        }
    }
};

// How much nearer than its own the glass's depth is taken, in 16.16. Converters read a row's depth
// at the pixel or up to a pixel to its left, so the glass takes the nearest depth of its plane
// within a pixel each way, and a sixteenth of a z-buffer step for the rounding of the slopes:
// nothing behind the glass, however little and however far off, then comes out nearer than the
// glass.
float Lift(const Corners<vec3_t>& corners) {
    const vec3_t normal = FaceNormal(corners);
    const float per_pixel = kDepthScale * normal.x / (focal * Dot(normal, corners[0]));
    return std::fabs(per_pixel) + 0x1p12f;
}

// The z-buffer's nearest step but one, so that the glass always has a nearer one to leave.
constexpr float kNearestGlass = 0x1p31f - 0x1p17f;

// convert(count, arrays) for what the screen shows of each of the mirror's faces, with the glass's
// lifted depths.
void ForEachOutline(const mesh_t& mesh, std::span<const face_t> faces, auto convert) {
    for (const face_t& face : faces) {
        const Corners<vec3_t> corners = CameraCorners(mesh, face);
        const float lift = Lift(corners);
        RenderPoly<kSetW, Affine>(3, {corners.data()}, [&](int n, const arrays_t& p) {
            for (int i = 0; i < n; ++i)
                p.w[i] = std::min(kNearestGlass, p.w[i] + lift);
            convert(n, p);
        });
    }
}

// Turns the glass's own depths into an open window where nothing drawn so far is nearer: the glass
// wins a tie. There the frame goes black, and the z-buffer takes the glass one step nearer, so that
// what is drawn later shows over the glass only where it is nearer, as what was drawn before.
void OpenOutline(pixel_t* frame, int16_t* depths, const extent_t& extent) {
    extent.ForEachPixel([=, scene_depths = zbuffer](int i) {
        const int16_t glass = depths[i];
        const bool open = glass > 0 && glass >= scene_depths[i];
        depths[i] = open ? 0 : kShut;
        if (!open) return;
        frame[i] = 0;
        scene_depths[i] = static_cast<int16_t>(glass + 1);
    });
}

// The window again, for what goes over the reflections.
void ReopenWindow(int16_t* depths, const extent_t& extent) {
    extent.ForEachPixel([=](int i) {
        if (depths[i] != kShut) depths[i] = 0;
    });
}

// The faces' own blends, through the current z-buffer.
void DrawOverlays(pixel_t* frame, const mesh_t& mesh, int first_face, int count) {
    for (int i = first_face; i < first_face + count; ++i)
        for (const uint32_t blend : kBlends)
            if (mesh.faces[i].flags & blend)
                Draw3dFace(frame, &mesh, i, mesh.faces[i].texture, blend);
}

// The face's own edges, without the one along which the glass cut it.
void GlowKeptEdges(pixel_t* frame, const polygon_buffer_t& kept, int count, bool cut) {
    if (CountInFront(kept.xyz.data(), count) < count) return;
    span_params.target = frame;
    for (int i = 0; i < count; ++i) {
        const int next = (i + 1) % count;
        if (cut && kept.extra[i] == 0 && kept.extra[next] == 0) continue;
        GlowEdge(kept.xyz[i], kept.xyz[next]);
    }
}

// Solid meshes first, so that the others have something to blend with.
void DrawReflections(pixel_t* frame, int16_t* depths, const re3v_t* scene, int object,
                     const mirrorplane_t& plane) {
    for (const bool see_through : {false, true}) {
        ForEachRecord<mesh_t>(scene, [&](mesh_t& mesh, int i) {
            const uint32_t flags = mesh.FirstFlags();
            if (i == object || (flags & face::kSprites) ||
                see_through != ((flags & kSeeThrough) != 0))
                return;
            RefreshNormals(&mesh);
            for (const face_t& face : mesh.faces)
                if (!(face.flags & face::kMirror))
                    DrawReflectedFace(frame, depths, mesh, face, plane);
        });
    }
}

} // namespace

void DrawMirrorFaces(pixel_t* frame, const re3v_t* scene, int object, int first_face, int count) {
    const mesh_t* mesh = scene->objects[object].As<mesh_t>();
    if (!mesh) return;
    const std::span<const face_t> faces(&mesh->faces[first_face], count);
    const Corners<vec3_t> corners = CameraCorners(*mesh, faces[0]);
    const vec3_t normal = FaceNormal(corners);
    const float sides = Length(corners[1] - corners[0]) * Length(corners[2] - corners[0]);
    if (!(Length(normal) > kLeastSine * sides) || !FacesViewer(corners.data(), 3))
        return DrawOverlays(frame, *mesh, first_face, count);

    extent_t extent;
    ForEachOutline(*mesh, faces, [&](int n, const arrays_t& p) {
        for (int i = 0; i < n; ++i)
            extent.Include(p.xy[i]);
    });
    if (extent.x0 > extent.x1) return;
    const Block<int16_t> depths(raster_width * raster_height, kShut);
    if (!depths) return DrawOverlays(frame, *mesh, first_face, count);

    extent.ForEachPixel([&](int i) { depths[i] = 0; });
    ForEachOutline(*mesh, faces,
                   [&](int n, const arrays_t& p) { DrawPolyDepth(n, p.xy, depths.data(), p.w); });
    OpenOutline(frame, depths.data(), extent);

    // Nothing need be walked beyond the outline, save the margin that glow lines keep to the box.
    constexpr int kMargin = 6;
    const Scoped x0(clip_xmin, std::max(clip_xmin, extent.x0 - kMargin));
    const Scoped x1(clip_xmax, std::min(clip_xmax, extent.x1 + kMargin));
    const Scoped y0(clip_ymin, std::max(clip_ymin, extent.y0 - kMargin));
    const Scoped y1(clip_ymax, std::min(clip_ymax, extent.y1 + kMargin));
    DrawReflections(frame, depths.data(), scene, object, {corners[0], normal / Length(normal)});
    ReopenWindow(depths.data(), extent);
    const Scoped window(zbuffer, depths.data());
    DrawOverlays(frame, *mesh, first_face, count);
}

void DrawReflectedFace(pixel_t* frame, int16_t* depths, const mesh_t& mesh, const face_t& face,
                       const mirrorplane_t& plane) {
    // Backwards, so that a reflected front is still a front.
    Corners<vec3_t> xyz = CameraCorners(mesh, face);
    Corners<uv_vtx> uv = FirstPairs(mesh, face, face.flags);
    std::swap(xyz[0], xyz[2]);
    std::swap(uv[0], uv[2]);
    Corners<float> behind;
    for (int i = 0; i < 3; ++i) {
        behind[i] = Dot(xyz[i] - plane.point, plane.normal);
        xyz[i] += plane.normal * (-2 * behind[i]);
    }
    if (!FacesViewer(xyz.data(), 3)) return;
    polygon_buffer_t kept;
    const int count = ClipPolygon<Glass, has::kXyz | has::kUv | has::kExtra>(
        kept.arrays(), {.xyz = xyz.data(), .uv = uv.data(), .extra = behind.data()}, 3);

    const texture_t& texture = textures[face.texture];
    const Scoped window(zbuffer, depths);
    const Scoped stencil(glow_stencil, depths);
    const bool glows = (face.flags & face::kGlowEdges) && !(face.flags & face::kDarken);
    const bool filled = !glows || (face.flags & (face::kAffine | kSeeThrough));

    // As triangles: the pipeline culls by a polygon's first three corners, and a cut next to a
    // corner leaves two of those in one place.
    for (int i = 2; filled && i < count; ++i) {
        xyz = {kept.xyz[0], kept.xyz[i - 1], kept.xyz[i]};
        uv = {kept.uv[0], kept.uv[i - 1], kept.uv[i]};
        RenderPolyByFlags(frame, 3, xyz.data(),
                          face.flags & face::kUntextured ? nullptr : uv.data(), texture.pixels(),
                          texture.width, texture.height, face.flags & ~face::kGlowEdges);
    }
    if (glows) GlowKeptEdges(frame, kept, count, std::ranges::max(behind) > 0);
}
