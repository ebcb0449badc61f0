// Value types of the Flash player kit: affine matrices, colour transforms, colours and rectangles.
// Coordinates are in twips (20 to a pixel) unless said otherwise. Plain values, copied freely.
#pragma once
#include <cstdint>

namespace gameswf {

struct rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr rgba() = default;
    constexpr rgba(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const rgba&) const = default;
};

struct point {
    float x = 0, y = 0;
};

// x_min..x_max by y_min..y_max.
struct rect {
    float x_min = 0, x_max = 0, y_min = 0, y_max = 0;
    // True when the two rectangles overlap (touching edges count).
    bool bound_test(const rect& other) const {
        return !(x_max < other.x_min || other.x_max < x_min || y_max < other.y_min || other.y_max < y_min);
    }
    bool contains(float x, float y) const { return x >= x_min && x <= x_max && y >= y_min && y <= y_max; }
};

// 2 x 3 affine matrix: (x, y) -> (m[0][0] x + m[0][1] y + m[0][2], m[1][0] x + m[1][1] y + m[1][2]).
struct matrix {
    float m[2][3] = {{1, 0, 0}, {0, 1, 0}};

    static matrix identity() { return {}; }
    void set_identity() { *this = matrix(); }
    point transform(point p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2], m[1][0] * p.x + m[1][1] * p.y + m[1][2]};
    }
    // this = this * other: applies other first, then this.
    void concatenate(const matrix& other);
    // The inverse; a singular matrix gives the identity scaled to nothing (all zero but translation).
    matrix inverse() const;
    point transform_by_inverse(point p) const { return inverse().transform(p); }
    float get_x_scale() const;
    float get_y_scale() const;
    bool operator==(const matrix&) const = default;
};

// Colour transform: for red, green, blue and alpha a multiply term and an add term (0..255 scale).
struct cxform {
    float m[4][2] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}};

    static cxform identity() { return {}; }
    // this = this * other: other applies first.
    void concatenate(const cxform& other);
    rgba transform(const rgba in) const;
    // Multiply terms into 0..1, add terms into -255..255.
    void clamp();
    bool operator==(const cxform&) const = default;
};

}  // namespace gameswf
