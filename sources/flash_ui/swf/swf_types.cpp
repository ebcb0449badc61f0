/*
 * Composes and inverts 2 x 3 affine matrices and applies four-channel colour transforms. Both
 * concatenate methods work in place, with the argument acting first. Chained colour terms stay
 * unbounded until clamp is called; transform limits only the bytes it returns.
 */
#include "flash_ui/swf/swf_types.h"

#include <algorithm>
#include <cmath>

namespace gameswf {

void matrix::concatenate(const matrix& o) {
    // Built apart because each product needs the old m, and o may be this same matrix.
    matrix t;
    t.m[0][0] = m[0][0] * o.m[0][0] + m[0][1] * o.m[1][0];
    t.m[1][0] = m[1][0] * o.m[0][0] + m[1][1] * o.m[1][0];
    t.m[0][1] = m[0][0] * o.m[0][1] + m[0][1] * o.m[1][1];
    t.m[1][1] = m[1][0] * o.m[0][1] + m[1][1] * o.m[1][1];
    t.m[0][2] = m[0][0] * o.m[0][2] + m[0][1] * o.m[1][2] + m[0][2];
    t.m[1][2] = m[1][0] * o.m[0][2] + m[1][1] * o.m[1][2] + m[1][2];
    *this = t;
}

matrix matrix::inverse() const {
    matrix r;
    float det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    if (det == 0 || !std::isfinite(det)) {
        // Nothing maps back from a collapsed matrix: every point goes to the negated translation.
        r.m[0][0] = r.m[1][1] = 0;
        r.m[0][2] = -m[0][2];
        r.m[1][2] = -m[1][2];
        return r;
    }
    float inv = 1.0f / det;
    r.m[0][0] = m[1][1] * inv;
    r.m[1][1] = m[0][0] * inv;
    r.m[0][1] = -m[0][1] * inv;
    r.m[1][0] = -m[1][0] * inv;
    // The offset goes back through the inverted 2 x 2 part: scale 2 with offset 10 inverts to
    // scale 0.5 with offset -5.
    r.m[0][2] = -(r.m[0][0] * m[0][2] + r.m[0][1] * m[1][2]);
    r.m[1][2] = -(r.m[1][0] * m[0][2] + r.m[1][1] * m[1][2]);
    return r;
}

float matrix::get_x_scale() const { return std::sqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0]); }
float matrix::get_y_scale() const { return std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]); }

void cxform::concatenate(const cxform& o) {
    for (int i = 0; i < 4; ++i) {
        // The add term must come first, as it needs the old multiplier: {0.5, 10} with {0.5, 20}
        // gives add 20, then multiplier 0.25.
        m[i][1] += m[i][0] * o.m[i][1];
        m[i][0] *= o.m[i][0];
    }
}

static uint8_t channel(float mult, float add, uint8_t in) {
    float v = float(in) * mult + add;
    if (!(v > 0)) return 0;   // also NaN
    if (v >= 255) return 255;
    // In range by now, so the cast only drops the fraction: 127.5 gives 127.
    return uint8_t(v);
}

rgba cxform::transform(const rgba in) const {
    return {channel(m[0][0], m[0][1], in.r), channel(m[1][0], m[1][1], in.g), channel(m[2][0], m[2][1], in.b),
            channel(m[3][0], m[3][1], in.a)};
}

void cxform::clamp() {
    for (int i = 0; i < 4; ++i) {
        m[i][0] = std::clamp(m[i][0], 0.0f, 1.0f);
        m[i][1] = std::clamp(m[i][1], -255.0f, 255.0f);
    }
}

}  // namespace gameswf
