/*
 * Turns arrays of model-space vertices into camera-space ones on the CPU, optionally colouring
 * them from the sun, ambient light and nearby lamps. The lit entry points check their arguments,
 * ask LitLampCount how many lamps apply, and switch that run-time number into a template argument.
 * The chosen template then builds one Transform and one Lighting for the call and runs both over
 * each vertex, position first because the lamp distances are measured from the transformed
 * position. The unlit and sphere-map functions use Transform alone. Lighting state comes from
 * globals sampled when Lighting is constructed, so those must be set before the call.
 */
#include "Engine/batcher/vertex_transform.h"

#include <cstdint>

#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/shiny_texture.h"
#include "Core/shared/texture_details_types.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/object.h"

namespace {

// Must equal the largest L instantiated below, since the default branch of each lamp switch runs
// the 4-lamp form.
constexpr int kMaxLitLamps = 4;
// Reached through an index outside the lamp list: radius squared 0, so it never lights.
constexpr LAMP kDarkLamp = {};

// Everything of a call that does not depend on the vertex.
struct Transform {
    // Row then column of the matrix; a position is a row vector, so each output coordinate sums
    // down one column. For instance x' takes m00, m10 and m20.
    float m00, m01, m02, m10, m11, m12, m20, m21, m22;
    float tx, ty, tz;

    Transform(const MATRIX* m, const VECTOR* v)
        : m00(m->m[0][0]), m01(m->m[0][1]), m02(m->m[0][2]),
          m10(m->m[1][0]), m11(m->m[1][1]), m12(m->m[1][2]),
          m20(m->m[2][0]), m21(m->m[2][1]), m22(m->m[2][2]),
          tx(v->x), ty(v->y), tz(v->z) {}

    // Writes the position only. Colour and texture coordinates of `out` stay untouched, which the
    // unlit function without colour relies on.
    void Apply(const _OGLSMPVERTEX& in, _OGLSMPVERTEX& out) const {
        const float x = in.x, y = in.y, z = in.z;
        out.x = x * m00 + y * m10 + z * m20 + tx;
        out.y = x * m01 + y * m11 + z * m21 + ty;
        out.z = x * m02 + y * m12 + z * m22 + tz;
    }
};

// Clamps before the cast, because converting an out-of-range float to uint8_t is undefined. The
// negated test also sends NaN to 0. A value of 254.9 gives 254.
uint8_t ColourByte(float c) {
    if (c > 255.0f) return 255;
    if (!(c > 0.0f)) return 0;
    return uint8_t(c);
}

// The sun and lamp light of one call: the light direction turned by r, the ambient term and the
// first L potential lamps.
template <int L>
struct Lighting {
    float lx, ly, lz;
    float ambient;
    // An array of length 0 is not allowed in C++, so L = 0 keeps one element that stays unset and
    // is not read.
    const LAMP* lamp[L > 0 ? L : 1];

    explicit Lighting(MATRIX* r) {
        // Has to come before MatrixRotate, which turns its vector by the current rotation matrix.
        SetRotMatrix(r);
        // A copy, so that the global light direction is not itself rotated by every call.
        VECTOR light = light_source;
        MatrixRotate(&light);
        lx = light.x;
        ly = light.y;
        lz = light.z;
        ambient = ambient_light_level;
        for (int j = 0; j < L; ++j) {
            // The index is checked once here, which lets the per-vertex loop follow the pointer
            // without a test.
            const int index = potential_lamps[j];
            lamp[j] = (index >= 0 && index < kMaxLamps) ? &lamps[index] : &kDarkLamp;
        }
    }

    // Lights `in` (normal n) into `out`, whose position is already in camera space.
    void Apply(const _OGLSMPVERTEX& in, const float* n, _OGLSMPVERTEX& out) const {
        // Cosine-like term of normal and light. With s = 0.5 and ambient 0.25, k is 0.75 and an
        // input byte of 200 becomes 150. A face turned away from the light gets the ambient term
        // alone, and that branch has no upper limit on k.
        const float s = n[0] * lx + n[1] * ly + n[2] * lz;
        float k;
        if (s < 0.0f) {
            k = ambient;
        } else {
            k = s + ambient;
            if (k > 1.0f) k = 1.0f;
        }
        float red = float(in.r) * k;
        float green = float(in.g) * k;
        float blue = float(in.b) * k;
        for (int j = 0; j < L; ++j) {
            const LAMP& l = *lamp[j];
            // Reads the position already stored in `out`, so Transform::Apply must have run on
            // this vertex before.
            const float dx = l.x - out.x;
            const float dy = l.y - out.y;
            const float dz = l.z - out.z;
            const float d2 = dx * dx + dy * dy + dz * dz;
            // The strict comparison is what keeps kDarkLamp dark: a squared distance is not below
            // its radius squared of 0.
            if (d2 < l.radius_squared) {
                // Falls from 1 at the lamp to 0 at its radius, linear in the squared distance.
                // With a radius squared of 100, its inverse 0.01 and d2 = 25, t is about 0.75.
                const float t = (l.radius_squared - d2) * l.inv_radius_squared;
                red += t * l.red;
                green += t * l.green;
                blue += t * l.blue;
            }
        }
        // Clamped only after all lamps are added, so the sum may pass 255 on the way without
        // wrapping.
        out.r = ColourByte(red);
        out.g = ColourByte(green);
        out.b = ColourByte(blue);
        out.a = in.a;
    }
};

// Reads the lamp count for the lit functions, lowering the global to 4 when it is above.
int LitLampCount() {
    if (num_potential_lamps > kMaxLitLamps) num_potential_lamps = kMaxLitLamps;
    // A negative count is treated as 0 for this call, but unlike a too large one it is left in the
    // global.
    return num_potential_lamps < 0 ? 0 : num_potential_lamps;
}

// Remainder of truncating division made non-negative; 0 for a divisor of 0.
int PositiveMod(int value, int divisor) {
    // The % operator takes the sign of the dividend: -5 % 32 is -5, which becomes 27.
    if (divisor <= 0) return 0;
    const int r = value % divisor;
    return r < 0 ? r + divisor : r;
}

// x / 256 to the nearest integer, halves to even, in exact integer arithmetic.
int RoundDiv256HalfEven(int32_t x) {
    // Widened first, because negating the lowest int32_t value would overflow.
    const int64_t wide = x;
    // Division truncates toward zero, so negative values are rounded down by hand. For x = -300
    // this gives q = -2 and a rest of 212, which the next step rounds up to -1.
    int64_t q = wide >= 0 ? wide / 256 : -((-wide + 255) / 256);   // floor
    const int64_t rest = wide - q * 256;                           // 0 to 255
    // Ties go to the even neighbour: 128 stays at 0, 384 goes from 1 to 2, and -128 goes from -1
    // to 0.
    if (rest > 128 || (rest == 128 && (q & 1) != 0)) ++q;
    return int(q);
}

}  // namespace

// The shared lit loop, without argument checks; callers must pass valid pointers. Each source
// vertex is copied, then its position is written before the light step that reads it back.
template <int L>
void TransformVertArray(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const MATRIX* m, const VECTOR* v,
                        const float* normals, MATRIX* r, int count) {
    const Transform xf(m, v);
    const Lighting<L> light(r);
    for (int i = 0; i < count; ++i) {
        const _OGLSMPVERTEX src = in[i];
        _OGLSMPVERTEX& dst = out[i];
        xf.Apply(src, dst);
        light.Apply(src, normals + 3 * i, dst);
        dst.u = src.u;
        dst.v = src.v;
    }
}

// The fixed-count forms give the same bytes as the general one.
template <int N, int L>
void TransformVertArrayEx(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const MATRIX* m, const VECTOR* v,
                          const float* normals, MATRIX* r) {
    // Same loop with N as a constant count, so any change to the lighting reaches the fixed-size
    // forms too.
    TransformVertArray<L>(in, out, m, v, normals, r, N);
}

template <int L>
void TransformVertArray_UVAtlas(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const MATRIX* m, const VECTOR* v,
                                const float* normals, MATRIX* r, int count, float offset_u, float offset_v) {
    const Transform xf(m, v);
    const Lighting<L> light(r);
    for (int i = 0; i < count; ++i) {
        const _OGLSMPVERTEX src = in[i];
        _OGLSMPVERTEX& dst = out[i];
        xf.Apply(src, dst);
        light.Apply(src, normals + 3 * i, dst);
        // Shrinks the coordinates to a quarter and shifts them to the cell: with an offset of 0.5,
        // u = 1 gives 0.75.
        dst.u = offset_u + 0.25f * src.u;
        dst.v = offset_v + 0.25f * src.v;
    }
}

// The template bodies exist only here, so other source files can link only to the forms listed. A
// new lamp count or fixed size needs an entry here as well as a case in the switches below.
#define INSTANTIATE_LAMPS(L)                                                                                    \
    template void TransformVertArray<L>(const _OGLSMPVERTEX*, _OGLSMPVERTEX*, const MATRIX*, const VECTOR*,    \
                                        const float*, MATRIX*, int);                                           \
    template void TransformVertArray_UVAtlas<L>(const _OGLSMPVERTEX*, _OGLSMPVERTEX*, const MATRIX*,           \
                                                const VECTOR*, const float*, MATRIX*, int, float, float);      \
    template void TransformVertArrayEx<4, L>(const _OGLSMPVERTEX*, _OGLSMPVERTEX*, const MATRIX*, const VECTOR*, \
                                             const float*, MATRIX*);                                           \
    template void TransformVertArrayEx<6, L>(const _OGLSMPVERTEX*, _OGLSMPVERTEX*, const MATRIX*, const VECTOR*, \
                                             const float*, MATRIX*);                                           \
    template void TransformVertArrayEx<14, L>(const _OGLSMPVERTEX*, _OGLSMPVERTEX*, const MATRIX*,             \
                                              const VECTOR*, const float*, MATRIX*);
INSTANTIATE_LAMPS(0)
INSTANTIATE_LAMPS(1)
INSTANTIATE_LAMPS(2)
INSTANTIATE_LAMPS(3)
INSTANTIATE_LAMPS(4)
#undef INSTANTIATE_LAMPS

void TransformVertArrayNonLit(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const MATRIX* m, const VECTOR* v,
                              int count) {
    // Checked before Transform is built, as its constructor reads through both m and v.
    if (count <= 0 || !in || !out || !m || !v) return;
    const Transform xf(m, v);
    for (int i = 0; i < count; ++i) xf.Apply(in[i], out[i]);
}

void TransformVertArrayNonLit_Col(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const MATRIX* m, const VECTOR* v,
                                  int count) {
    if (count <= 0 || !in || !out || !m || !v) return;
    const Transform xf(m, v);
    for (int i = 0; i < count; ++i) {
        const _OGLSMPVERTEX src = in[i];
        xf.Apply(src, out[i]);
        out[i].r = src.r;
        out[i].g = src.g;
        out[i].b = src.b;
        out[i].a = src.a;
    }
}

namespace {

template <int N>
void DispatchFixed(int lamps_used, const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const MATRIX* m, const VECTOR* v,
                   const float* normals, MATRIX* r) {
    // LitLampCount yields 0 to 4, so the default branch stands for exactly 4 lamps.
    switch (lamps_used) {
        case 0: TransformVertArrayEx<N, 0>(in, out, m, v, normals, r); break;
        case 1: TransformVertArrayEx<N, 1>(in, out, m, v, normals, r); break;
        case 2: TransformVertArrayEx<N, 2>(in, out, m, v, normals, r); break;
        case 3: TransformVertArrayEx<N, 3>(in, out, m, v, normals, r); break;
        default: TransformVertArrayEx<N, 4>(in, out, m, v, normals, r); break;
    }
}

}  // namespace

void TransformVertArrayAndLit(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const float* normals, const MATRIX* m,
                              MATRIX* r, const VECTOR* v, int count) {
    if (count <= 0 || !in || !out || !normals || !m || !r || !v) return;
    // Comes after the argument check, so a rejected call does not lower num_potential_lamps.
    const int lamps_used = LitLampCount();
    // These sizes must match the TransformVertArrayEx forms instantiated above; other counts fall
    // through to the general loop.
    switch (count) {
        case 4: DispatchFixed<4>(lamps_used, in, out, m, v, normals, r); return;
        case 6: DispatchFixed<6>(lamps_used, in, out, m, v, normals, r); return;
        case 14: DispatchFixed<14>(lamps_used, in, out, m, v, normals, r); return;
        default: break;
    }
    switch (lamps_used) {
        case 0: TransformVertArray<0>(in, out, m, v, normals, r, count); break;
        case 1: TransformVertArray<1>(in, out, m, v, normals, r, count); break;
        case 2: TransformVertArray<2>(in, out, m, v, normals, r, count); break;
        case 3: TransformVertArray<3>(in, out, m, v, normals, r, count); break;
        default: TransformVertArray<4>(in, out, m, v, normals, r, count); break;
    }
}

void TransformVertArrayAndLit_AtlasUV(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const float* normals,
                                      const MATRIX* m, MATRIX* r, const VECTOR* v, const vec3* offset, int count) {
    if (count <= 0 || !in || !out || !normals || !m || !r || !v || !offset) return;
    // Only x and y of the offset are used.
    const float offset_u = offset->x, offset_v = offset->y;
    switch (LitLampCount()) {
        case 0: TransformVertArray_UVAtlas<0>(in, out, m, v, normals, r, count, offset_u, offset_v); break;
        case 1: TransformVertArray_UVAtlas<1>(in, out, m, v, normals, r, count, offset_u, offset_v); break;
        case 2: TransformVertArray_UVAtlas<2>(in, out, m, v, normals, r, count, offset_u, offset_v); break;
        case 3: TransformVertArray_UVAtlas<3>(in, out, m, v, normals, r, count, offset_u, offset_v); break;
        default: TransformVertArray_UVAtlas<4>(in, out, m, v, normals, r, count, offset_u, offset_v); break;
    }
}

void TransformVertsAndCalcSpereMapTexCoord(const _OGLSMPVERTEX* in, _OGLSMPVERTEX* out, const float* normals,
                                           const MATRIX* m, const MATRIX* r, const VECTOR* v, const _CAR_DATA* car,
                                           int count) {
    if (count <= 0 || !in || !out || !normals || !m || !r || !v || !car) return;
    const Transform xf(m, v);

    const TEXTURE_DETAILS* shine = gShinyTexture;
    if (!shine) {
        static LogOnce no_shine;
        no_shine("TransformVertsAndCalcSpereMapTexCoord: no shine picture");
    }
    // Zeros without a picture make the divisors below 0, which PositiveMod accepts.
    const int tu = shine ? shine->x : 0, tv = shine ? shine->y : 0;
    const int tw = shine ? shine->width : 0, th = shine ? shine->height : 0;
    const int a = RoundDiv256HalfEven(car->world_pos[0]);
    const int b = RoundDiv256HalfEven(car->world_pos[2]);
    // Negated so that u falls as world x grows. With tw = 64, a = 5 gives du = 27, while the same
    // b and height give dv = 5.
    const int du = PositiveMod(-a, tw / 2);
    const int dv = PositiveMod(b, th / 2);
    const float ubase = float(tu + du) / 256.0f;
    const float vbase = float(tv + dv) / 256.0f;
    // For unit normals 1 - nx runs from 0 to 2, so the window spans at most half the picture. With
    // tw = 64 that is 32 texels, and with du at most 31 the sum stays inside the 64.
    const float uscale = float(tw / 4);
    const float vscale = float(th / 4);
    const auto& R = r->m;

    for (int i = 0; i < count; ++i) {
        const _OGLSMPVERTEX src = in[i];
        _OGLSMPVERTEX& dst = out[i];
        xf.Apply(src, dst);
        dst.r = dst.g = dst.b = 100;
        dst.a = 255;
        const float* n = normals + 3 * i;
        // The normal is turned here by hand, as a row vector like the positions; its y component
        // is not needed for the map.
        const float nx = n[0] * R[0][0] + n[1] * R[1][0] + n[2] * R[2][0];
        const float nz = n[0] * R[0][2] + n[1] * R[1][2] + n[2] * R[2][2];
        if (shine) {
            dst.u = ubase + (1.0f - nx) * uscale / 256.0f;
            dst.v = vbase + (1.0f - nz) * vscale / 256.0f;
        } else {
            dst.u = 0.0f;
            dst.v = 0.0f;
        }
    }
}
