/*
 * Draws rows of 16-bit pixels in perspective, each entry point pairing one blend with one depth
 * rule. DrawRows makes the span once, after the set-up and buffers are in place, and calls it for
 * each visible row; DrawSubdivided then feeds Rule16. The run leaves the edges and plane16
 * advanced below its last row.
 */
#include "qzlib/poly/span16.h"

#include "qzlib/poly/pixel_rules.h"

namespace {

// A depth rule says whether the pixel is drawn, and may store the depth.
bool Ignore(int16_t* /*depths*/, ptrdiff_t /*i*/, uint16_t /*depth*/) { return true; }

bool Store(int16_t* depths, ptrdiff_t i, uint16_t depth) {
    depths[i] = static_cast<int16_t>(depth);
    return true;
}

bool IfEqual(int16_t* depths, ptrdiff_t i, uint16_t depth) {
    return depth == static_cast<uint16_t>(depths[i]);
}

bool IfNearer(int16_t* depths, ptrdiff_t i, uint16_t depth) {
    // Unsigned, so 40000 beats 30000 although it is stored as -25536. An equal depth fails and
    // stores nothing.
    return depth > static_cast<uint16_t>(depths[i]) && Store(depths, i, depth);
}

uint16_t Copy(uint16_t texel, uint16_t /*under*/) { return texel; }

uint16_t Half(uint16_t texel, uint16_t under) { return Halve16(texel) + Halve16(under); }

// Each 5-bit channel: min(31, pixel + texel). A texel of 0 leaves the pixel as it is.
uint16_t AddMap(uint8_t texel, uint16_t under) { return texel ? AddMask16(under, texel) : under; }

template <class Texel, auto blend, auto passes>
struct Rule16 {
    uint16_t* target = static_cast<uint16_t*>(span_params.target);
    int16_t* depths = zbuffer;
    Texture<Texel> texture;

    void operator()(ptrdiff_t i, const cursor_t& at) const {
        // The shift drops the 28.4 fraction, and the parameter keeps the low 16 bits. Here v picks
        // the texture's row, so the pair is passed swapped.
        if (passes(depths, i, at.z >> 4)) target[i] = blend(texture(at.v, at.u), target[i]);
    }
};

template <class Texel, auto blend, auto passes>
struct Span16 : SpanDefaults {
    Rule16<Texel, blend, passes> rule;

    void operator()(row_t row) const {
        const plane16_t& p = plane16;
        const projected_t per_pixel{p.plane_duwdx, p.plane_dvwdx, p.plane_dwdx};
        // The plane is given at column 0, so it is moved by row.x, not by the prestep from the
        // left edge.
        const projected_t first = projected_t{p.plane_uw, p.plane_vw, p.plane_w}.Plus(
            per_pixel, static_cast<float>(row.x));
        DrawSubdivided<Runs::kRestart>(rule, row, first, per_pixel, FlatDepth(row),
                                       span_params.flat_dzdx);
    }

    static void EndRow() {
        // DrawRows calls this for hidden rows too, which keeps the plane in step with row_y.
        plane16.plane_uw -= plane16.plane_duwdy;
        plane16.plane_vw -= plane16.plane_dvwdy;
        plane16.plane_w -= plane16.plane_dwdy;
    }
};

} // namespace

void Span16Setup(int a, int b) {
    span_params.tex_wshift = a;
    span_params.tex_hshift = b;
}

void Span16Copy() { DrawRows<Span16<uint16_t, Copy, Ignore>>(); }
void Span16CopyZWrite() { DrawRows<Span16<uint16_t, Copy, Store>>(); }
void Span16CopyZ() { DrawRows<Span16<uint16_t, Copy, IfNearer>>(); }
void Span16HalfZ() { DrawRows<Span16<uint16_t, Half, IfNearer>>(); }
void Span16AddMapZEqual() { DrawRows<Span16<uint8_t, AddMap, IfEqual>>(); }
