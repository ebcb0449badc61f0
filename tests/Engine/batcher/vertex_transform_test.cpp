#include "Engine/batcher/vertex_transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/shiny_texture.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/object.h"
#include "Game/world/texture_details.h"
#include "Game/world/weather.h"

namespace {

MATRIX Identity() {
    MATRIX m{};
    CreateIdentityMatrix(&m);
    return m;
}

// A quarter turn about y: rows (0, 0, 1), (0, 1, 0), (-1, 0, 0).
MATRIX QuarterTurn() {
    MATRIX m{};
    m.m[0][2] = 1.0f;
    m.m[1][1] = 1.0f;
    m.m[2][0] = -1.0f;
    return m;
}

_OGLSMPVERTEX Vertex(float x, float y, float z, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255, float u = 0.0f,
                     float v = 0.0f) {
    return {x, y, z, r, g, b, a, u, v};
}

// A vertex that shows which fields a function wrote.
constexpr _OGLSMPVERTEX kUntouched = {-9.0f, -9.0f, -9.0f, 1, 2, 3, 4, -7.0f, -8.0f};

LAMP MakeLamp(float x, float y, float z, int radius, float red, float green, float blue) {
    const float sq = float(radius) * float(radius);
    return {x, y, z, radius, red, green, blue, sq, 1.0f / sq};
}

// Each test runs under the game's rounding mode, with the sun along -z, ambient 0.5 and no lamps.
class VertexTransform : public testing::Test {
protected:
    void SetUp() override {
        FPUInit();
        light_source = {0.0f, 0.0f, -1.0f, 0.0f};
        ambient_light_level = 0.5f;
        num_lamps = 0;
        num_potential_lamps = 0;
        gShinyTexture = nullptr;
    }
    void TearDown() override {
        gShinyTexture = nullptr;
        FPURestore();
    }

    // Lights one vertex with the given normal, identity transforms.
    _OGLSMPVERTEX LightOne(const _OGLSMPVERTEX& in, float nx, float ny, float nz) {
        const float normals[3] = {nx, ny, nz};
        _OGLSMPVERTEX out = kUntouched;
        TransformVertArrayAndLit(&in, &out, normals, &ident, &ident, &origin, 1);
        return out;
    }

    MATRIX ident = Identity();
    VECTOR origin = {0.0f, 0.0f, 0.0f, 0.0f};
};

TEST_F(VertexTransform, PositionIsRowVectorTimesMatrixPlusTranslation) {
    const MATRIX m = QuarterTurn();
    const VECTOR v = {10.0f, 20.0f, 30.0f, 0.0f};
    const _OGLSMPVERTEX in[2] = {Vertex(1, 2, 3, 9, 9, 9), Vertex(-4, 0, 8, 9, 9, 9)};
    _OGLSMPVERTEX out[2] = {kUntouched, kUntouched};
    TransformVertArrayNonLit(in, out, &m, &v, 2);
    // x' = -z + 10, y' = y + 20, z' = x + 30
    EXPECT_EQ(out[0].x, 7.0f);
    EXPECT_EQ(out[0].y, 22.0f);
    EXPECT_EQ(out[0].z, 31.0f);
    EXPECT_EQ(out[1].x, 2.0f);
    EXPECT_EQ(out[1].y, 20.0f);
    EXPECT_EQ(out[1].z, 26.0f);
}

TEST_F(VertexTransform, NonLitFunctionsWriteOnlyTheirFields) {
    const _OGLSMPVERTEX in = Vertex(1, 2, 3, 50, 60, 70, 80, 0.25f, 0.5f);

    _OGLSMPVERTEX out = kUntouched;
    TransformVertArrayNonLit(&in, &out, &ident, &origin, 1);
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.z, 3.0f);
    EXPECT_EQ(out.r, kUntouched.r);
    EXPECT_EQ(out.a, kUntouched.a);
    EXPECT_EQ(out.u, kUntouched.u);
    EXPECT_EQ(out.v, kUntouched.v);

    out = kUntouched;
    TransformVertArrayNonLit_Col(&in, &out, &ident, &origin, 1);
    EXPECT_EQ(out.y, 2.0f);
    EXPECT_EQ(out.r, 50);
    EXPECT_EQ(out.g, 60);
    EXPECT_EQ(out.b, 70);
    EXPECT_EQ(out.a, 80);
    EXPECT_EQ(out.u, kUntouched.u);
    EXPECT_EQ(out.v, kUntouched.v);
}

TEST_F(VertexTransform, CountZeroWritesNothing) {
    const _OGLSMPVERTEX in = Vertex(1, 2, 3, 50, 60, 70);
    const float normals[3] = {0, 0, -1};
    _OGLSMPVERTEX out = kUntouched;
    TransformVertArrayNonLit(&in, &out, &ident, &origin, 0);
    TransformVertArrayNonLit_Col(&in, &out, &ident, &origin, 0);
    TransformVertArrayAndLit(&in, &out, normals, &ident, &ident, &origin, 0);
    const vec3 cell = {0.5f, 0.5f, 0.0f};
    TransformVertArrayAndLit_AtlasUV(&in, &out, normals, &ident, &ident, &origin, &cell, 0);
    EXPECT_EQ(std::memcmp(&out, &kUntouched, sizeof out), 0);
}

TEST_F(VertexTransform, SunAndAmbientLightFactor) {
    struct Case {
        const char* name;
        float nz;          // normal (0, 0, nz) against the sun (0, 0, -1): s = -nz
        float ambient;
        uint8_t in;
        uint8_t want;
    };
    const Case cases[] = {
        {"facing away: ambient alone", 1.0f, 0.5f, 200, 100},
        {"facing away: ambient above 1 saturates", 1.0f, 1.5f, 200, 255},
        {"partly lit", -0.25f, 0.5f, 200, 150},
        {"s + ambient above 1 is cut to 1", -1.0f, 0.5f, 200, 200},
        {"white stays white", -1.0f, 0.5f, 255, 255},
        {"ambient 0 and s 0", 0.0f, 0.0f, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ambient_light_level = c.ambient;
        const _OGLSMPVERTEX out = LightOne(Vertex(5, 6, 7, c.in, c.in, c.in, 77, 0.125f, 0.75f), 0.0f, 0.0f, c.nz);
        EXPECT_EQ(out.r, c.want);
        EXPECT_EQ(out.g, c.want);
        EXPECT_EQ(out.b, c.want);
        EXPECT_EQ(out.a, 77);
        EXPECT_EQ(out.u, 0.125f);
        EXPECT_EQ(out.v, 0.75f);
        EXPECT_EQ(out.x, 5.0f);
    }
}

TEST_F(VertexTransform, LightDirectionIsTurnedByTheLightingMatrixWhichStaysCurrent) {
    // The sun (0, 0, -1) turned by a quarter turn points along +x.
    MATRIX r = QuarterTurn();
    const _OGLSMPVERTEX in = Vertex(0, 0, 0, 200, 200, 200);
    const float normals[3] = {1.0f, 0.0f, 0.0f};
    _OGLSMPVERTEX out = kUntouched;
    ambient_light_level = 0.0f;
    TransformVertArrayAndLit(&in, &out, normals, &ident, &r, &origin, 1);
    EXPECT_EQ(out.r, 200);
    EXPECT_EQ(GetRotMatrix(), &r);

    // Without the turn the same normal is edge-on to the sun.
    EXPECT_EQ(LightOne(in, 1.0f, 0.0f, 0.0f).r, 0);
}

TEST_F(VertexTransform, LampTermsAddedToTheTransformedPosition) {
    ambient_light_level = 0.0f;
    // A lamp 100 units ahead of the camera with radius 16.
    lamps[0] = MakeLamp(0.0f, 0.0f, 100.0f, 16, 200.0f, 100.0f, 40.0f);
    num_lamps = 1;
    potential_lamps[0] = 0;
    struct Case {
        const char* name;
        float z;           // model-space z; the translation adds 100
        uint8_t r, g, b;
    };
    const Case cases[] = {
        {"at the centre: the full lamp colour", 0.0f, 200, 100, 40},
        {"exactly at the radius: nothing", 16.0f, 0, 0, 0},
        {"beyond the radius: nothing", -17.0f, 0, 0, 0},
        {"a quarter of the way in squared distance", 8.0f, 150, 75, 30},   // t = (256 - 64) / 256
    };
    const VECTOR ahead = {0.0f, 0.0f, 100.0f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        num_potential_lamps = 1;
        const _OGLSMPVERTEX in = Vertex(0, 0, c.z, 0, 0, 0);
        const float normals[3] = {0, 0, 1};
        _OGLSMPVERTEX out = kUntouched;
        TransformVertArrayAndLit(&in, &out, normals, &ident, &ident, &ahead, 1);
        EXPECT_EQ(out.r, c.r);
        EXPECT_EQ(out.g, c.g);
        EXPECT_EQ(out.b, c.b);
    }
}

TEST_F(VertexTransform, LampIsNotScaledByTheVertexColourAndSaturates) {
    lamps[0] = MakeLamp(0.0f, 0.0f, 0.0f, 16, 100.0f, 100.0f, 100.0f);
    num_lamps = 1;
    potential_lamps[0] = 0;
    num_potential_lamps = 1;
    // 255 lit with k = 1, plus a lamp: stays 255. 20 lit with k = 1, plus 100: 120.
    const _OGLSMPVERTEX out = LightOne(Vertex(0, 0, 0, 255, 20, 0), 0.0f, 0.0f, -1.0f);
    EXPECT_EQ(out.r, 255);
    EXPECT_EQ(out.g, 120);
    EXPECT_EQ(out.b, 100);
}

TEST_F(VertexTransform, AtMostFourLampsAndTheCountIsLowered) {
    ambient_light_level = 0.0f;
    for (int i = 0; i < 6; ++i) {
        lamps[i] = MakeLamp(0.0f, 0.0f, 0.0f, 64, 10.0f, float(i), 0.0f);
        potential_lamps[i] = i;
    }
    num_lamps = 6;
    num_potential_lamps = 6;
    const _OGLSMPVERTEX out = LightOne(Vertex(0, 0, 0, 0, 0, 0), 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(out.r, 40);
    EXPECT_EQ(out.g, 0 + 1 + 2 + 3);
    EXPECT_EQ(num_potential_lamps, 4);
}

TEST_F(VertexTransform, LampIndexOutsideTheListAddsNothing) {
    ambient_light_level = 0.0f;
    lamps[0] = MakeLamp(0.0f, 0.0f, 0.0f, 64, 50.0f, 50.0f, 50.0f);
    num_lamps = 1;
    potential_lamps[0] = 0;
    potential_lamps[1] = 99;
    potential_lamps[2] = -1;
    num_potential_lamps = 3;
    EXPECT_EQ(LightOne(Vertex(0, 0, 0, 0, 0, 0), 0.0f, 0.0f, 1.0f).r, 50);
    num_potential_lamps = -2;
    EXPECT_EQ(LightOne(Vertex(0, 0, 0, 0, 0, 0), 0.0f, 0.0f, 1.0f).r, 0);
}

// Arrays of 4, 6 and 14 vertices go through their fixed-size members; each vertex is checked
// against values worked by hand, for every lamp count. The model is turned a quarter turn and
// moved by (10, 20, 30): camera (x', y', z') = (10 - z, y + 20, x + 30). The sun lies along -z
// with ambient 0.5, so a normal (0, 0, -1) gives k = 1, (0, 0, 1) gives k = 0.5 (dark side) and
// (0, 0, -0.25) gives k = 0.75. The four lamps sit at camera (0, 0, 100) with radius 16
// (r^2 = 256); the even vertices lie 8 from them (d^2 = 64: each lamp adds 0.75 of its colour),
// the odd ones far away. Lamp j's colour is (8 (j + 1), 4, 0): with L lamps a near vertex gains
// 6 + 12 + 18 + 24 (first L terms) in red and 3 L in green.
TEST_F(VertexTransform, FixedSizeMembersGiveHandWorkedResults) {
    struct Want {
        float x, y, z;          // camera space
        uint8_t r, g, b;        // lit, without lamps
    };
    // Vertex i: colour (8 i, 200 - 4 i, 255), normal by i % 3 (k = 1, 0.5, 0.75), u = i / 16,
    // v = 1 - i / 16, alpha i.
    const Want want[14] = {
        {8, 0, 100, 0, 200, 255},      {21, 1, 51, 4, 98, 127},      {0, 8, 100, 12, 144, 191},
        {23, 3, 53, 24, 188, 255},     {-8, 0, 100, 16, 92, 127},    {25, 5, 55, 30, 135, 191},
        {0, -8, 100, 48, 176, 255},    {27, 7, 57, 28, 86, 127},     {0, 0, 108, 48, 126, 191},
        {29, 9, 59, 72, 164, 255},     {0, 0, 92, 40, 80, 127},      {31, 11, 61, 66, 117, 191},
        {8, 0, 100, 96, 152, 255},     {33, 13, 63, 52, 74, 127},
    };
    const int kLampRed[5] = {0, 6, 18, 36, 60};   // 0.75 x (8 + 16 + 24 + 32), term by term
    const float kNormalZ[3] = {-1.0f, 1.0f, -0.25f};

    std::vector<_OGLSMPVERTEX> in(14);
    std::vector<float> normals(3 * 14, 0.0f);
    for (int i = 0; i < 14; ++i) {
        const Want& w = want[i];
        // Model position from the wanted camera position: x = z' - 30, y = y' - 20, z = 10 - x'.
        in[size_t(i)] = Vertex(w.z - 30.0f, w.y - 20.0f, 10.0f - w.x, uint8_t(8 * i), uint8_t(200 - 4 * i), 255,
                               uint8_t(i), float(i) / 16.0f, 1.0f - float(i) / 16.0f);
        normals[size_t(3 * i + 2)] = kNormalZ[i % 3];
    }
    const MATRIX m = QuarterTurn();
    MATRIX r = Identity();
    const VECTOR v = {10.0f, 20.0f, 30.0f, 0.0f};
    for (int j = 0; j < 4; ++j) {
        lamps[j] = MakeLamp(0.0f, 0.0f, 100.0f, 16, float(8 * (j + 1)), 4.0f, 0.0f);
        potential_lamps[j] = j;
    }
    num_lamps = 4;

    for (int n : {4, 6, 14}) {
        for (int l = 0; l <= 4; ++l) {
            std::vector<_OGLSMPVERTEX> out(size_t(n), kUntouched);
            num_potential_lamps = l;
            TransformVertArrayAndLit(in.data(), out.data(), normals.data(), &m, &r, &v, n);
            for (int i = 0; i < n; ++i) {
                SCOPED_TRACE(testing::Message() << n << " vertices, " << l << " lamps, vertex " << i);
                const Want& w = want[i];
                const bool near = i % 2 == 0;
                const _OGLSMPVERTEX& o = out[size_t(i)];
                EXPECT_EQ(o.x, w.x);
                EXPECT_EQ(o.y, w.y);
                EXPECT_EQ(o.z, w.z);
                EXPECT_EQ(o.r, w.r + (near ? kLampRed[l] : 0));
                EXPECT_EQ(o.g, w.g + (near ? 3 * l : 0));
                EXPECT_EQ(o.b, w.b);
                EXPECT_EQ(o.a, i);
                EXPECT_EQ(o.u, float(i) / 16.0f);
                EXPECT_EQ(o.v, 1.0f - float(i) / 16.0f);
            }
        }
    }
}

TEST_F(VertexTransform, AtlasMembersMoveTextureCoordinatesIntoTheCell) {
    const _OGLSMPVERTEX in[2] = {Vertex(0, 0, 0, 100, 100, 100, 9, 0.0f, 0.0f),
                                 Vertex(0, 0, 0, 100, 100, 100, 9, 1.0f, 0.5f)};
    const float normals[6] = {0, 0, 1, 0, 0, 1};
    _OGLSMPVERTEX out[2] = {kUntouched, kUntouched};
    const vec3 cell = {0.5f, 0.25f, 0.0f};
    TransformVertArrayAndLit_AtlasUV(in, out, normals, &ident, &ident, &origin, &cell, 2);
    EXPECT_EQ(out[0].u, 0.5f);
    EXPECT_EQ(out[0].v, 0.25f);
    EXPECT_EQ(out[1].u, 0.75f);
    EXPECT_EQ(out[1].v, 0.375f);
    EXPECT_EQ(out[1].r, 50);
    EXPECT_EQ(out[1].a, 9);
}

class SphereMap : public VertexTransform {
protected:
    void SetUp() override {
        VertexTransform::SetUp();
        shine = {};
        shine.x = 64;
        shine.y = 32;
        shine.width = 127;    // half picture: 63 texels; quarter: 31
        shine.height = 63;    // half picture: 31 texels; quarter: 15
        gShinyTexture = &shine;
        car = {};
    }
    // u and v of one vertex whose turned normal is (1, 0, 0): u = ubase, v = vbase + 15/256.
    std::pair<float, float> UV() {
        const _OGLSMPVERTEX in = Vertex(1, 2, 3, 7, 7, 7, 7);
        const float normals[3] = {1.0f, 0.0f, 0.0f};
        _OGLSMPVERTEX out = kUntouched;
        TransformVertsAndCalcSpereMapTexCoord(&in, &out, normals, &ident, &ident, &origin, &car, 1);
        return {out.u, out.v};
    }

    TEXTURE_DETAILS shine;
    _CAR_DATA car;
};

TEST_F(SphereMap, CarAtTheOriginUsesThePicturesOwnCorner) {
    const _OGLSMPVERTEX in = Vertex(1, 2, 3, 7, 7, 7, 7, 0.9f, 0.9f);
    const float normals[3] = {0.0f, 0.0f, 1.0f};
    _OGLSMPVERTEX out = kUntouched;
    TransformVertsAndCalcSpereMapTexCoord(&in, &out, normals, &ident, &ident, &origin, &car, 1);
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.z, 3.0f);
    EXPECT_EQ(out.r, 100);
    EXPECT_EQ(out.g, 100);
    EXPECT_EQ(out.b, 100);
    EXPECT_EQ(out.a, 255);
    // n'x = 0, n'z = 1: u = 64/256 + 31/256, v = 32/256.
    EXPECT_FLOAT_EQ(out.u, 95.0f / 256.0f);
    EXPECT_FLOAT_EQ(out.v, 32.0f / 256.0f);
}

TEST_F(SphereMap, NormalIsTurnedByTheLightingMatrix) {
    MATRIX r = QuarterTurn();   // (0, 0, 1) turns to (-1, 0, 0)
    const _OGLSMPVERTEX in = Vertex(0, 0, 0, 7, 7, 7);
    const float normals[3] = {0.0f, 0.0f, 1.0f};
    _OGLSMPVERTEX out = kUntouched;
    TransformVertsAndCalcSpereMapTexCoord(&in, &out, normals, &ident, &r, &origin, &car, 1);
    EXPECT_FLOAT_EQ(out.u, (64.0f + 62.0f) / 256.0f);   // (1 - -1) * 31
    EXPECT_FLOAT_EQ(out.v, (32.0f + 15.0f) / 256.0f);   // (1 - 0) * 15
}

// The window slides one texel per 256 world units and wraps within the half picture; the car's
// position is rounded to the nearest multiple of 256 with halves to even, even though the game
// rounds toward zero.
TEST_F(SphereMap, WindowSlidesWithTheCarsPosition) {
    struct Case {
        int32_t x, z;
        int du, dv;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {256, 0, 62, 0},          // a = 1: one texel toward lower u, wrapped to the far end
        {-256, 0, 1, 0},
        {127, 0, 0, 0},
        {128, 0, 0, 0},           // 0.5 -> 0
        {129, 0, 62, 0},
        {384, 0, 61, 0},          // 1.5 -> 2
        {640, 0, 61, 0},          // 2.5 -> 2
        {-128, 0, 0, 0},          // -0.5 -> 0
        {-384, 0, 2, 0},          // -1.5 -> -2
        {63 * 256, 0, 0, 0},      // a full half picture wraps back
        {0, 256, 0, 1},           // z moves toward higher v
        {0, 33 * 256 + 128, 0, 3},   // 33.5 -> 34, mod 31
        {0, -256, 0, 30},
        {2147483647, 0, 31, 0},   // 8388608: -8388608 mod 63 = 31
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " z " << c.z);
        car.world_pos[0] = c.x;
        car.world_pos[2] = c.z;
        const auto [u, v] = UV();
        EXPECT_FLOAT_EQ(u, float(64 + c.du) / 256.0f);
        EXPECT_FLOAT_EQ(v, float(32 + c.dv) / 256.0f + 15.0f / 256.0f);
    }
}

TEST_F(SphereMap, TinyOrMissingPictureDoesNotDivideByZero) {
    shine.width = 1;
    shine.height = 0;
    car.world_pos[0] = 5000;
    car.world_pos[2] = -7000;
    auto [u, v] = UV();
    EXPECT_FLOAT_EQ(u, 64.0f / 256.0f);
    EXPECT_FLOAT_EQ(v, 32.0f / 256.0f);

    gShinyTexture = nullptr;
    std::tie(u, v) = UV();
    EXPECT_EQ(u, 0.0f);
    EXPECT_EQ(v, 0.0f);
}

}  // namespace
