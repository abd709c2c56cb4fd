// The attributes that travel down a polygon's edges, and where each lives in span_params.
#pragma once

#include "qzlib/poly/params.h"
#include "qzlib/poly/polygon.h"

struct track_t {
    using Field = float span_params_t::*;

    float (*at)(const source_t& polygon, int i);
    Field value;
    Field per_row;
    Field per_pixel = nullptr;
};

// A depth is stepped in 16.16; its float track only yields the start and the steps.
struct depth_track_t {
    using Field = uint32_t span_params_t::*;

    track_t source;
    Field value;
    Field per_row;
    Field per_pixel;
};

namespace track {

using P = span_params_t;
constexpr float X(const source_t& p, int i) { return p.xy[i].x; }
constexpr float U(const source_t& p, int i) { return p.uv[i].u; }
constexpr float V(const source_t& p, int i) { return p.uv[i].v; }
constexpr float U2(const source_t& p, int i) { return p.uv2[i].u; }
constexpr float V2(const source_t& p, int i) { return p.uv2[i].v; }
constexpr float W(const source_t& p, int i) { return p.w[i]; }
constexpr float W2(const source_t& p, int i) { return p.extra[i]; }

inline constexpr track_t kW{W, &P::left_w, &P::left_dwdy, &P::dwdx};
inline constexpr track_t kU{U, &P::left_u, &P::left_dudy, &P::dudx};
inline constexpr track_t kV{V, &P::left_v, &P::left_dvdy, &P::dvdx};
inline constexpr track_t kU2{U2, &P::left_u2, &P::du2dy, &P::du2dx};
inline constexpr track_t kV2{V2, &P::left_v2, &P::dv2dy, &P::dv2dx};
inline constexpr track_t kW2{W2, &P::left_w2, &P::dw2dy, &P::dw2dx};
inline constexpr depth_track_t kZ{kW, &P::left_z, &P::left_dzdy, &P::dzdx};
inline constexpr depth_track_t kZ2{kW2, &P::left_z2, &P::dz2dy, &P::dz2dx};

inline constexpr track_t kLeftX{X, &P::left_x, &P::left_dxdy};
inline constexpr track_t kRightX{X, &P::right_x, &P::right_dxdy};
inline constexpr track_t kRightU{U, &P::right_u, &P::right_dudy};
inline constexpr track_t kRightV{V, &P::right_v, &P::right_dvdy};

} // namespace track

// Some tracks, as a type. Visiting them unrolls into plain accesses of their fields.
template <const auto&... kTracks>
struct Tracks {
    [[gnu::always_inline]] static void ForEach([[maybe_unused]] auto visit) {
        (visit(kTracks), ...);
    }
};
