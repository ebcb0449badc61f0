/*
 * Feeds hand-built smoke, lamp, flare, debris and road-reflection records to the effect drawing
 * code and checks what comes out at three levels: the vertices held by the batcher, the GL calls
 * recorded, and pixels of the headless screen. The drawing code works from globals (camera, clip
 * limits, texture pointers, weather switches, cached blend state), so the fixture sets them before
 * each test and clears many of them afterwards. A test that calls one entry point reads its
 * vertices back by texture page without opening a frame, and resets the batcher between cases.
 * Tests of whole passes follow the order of blend changes and draws instead. The lens flare and
 * road streak fixtures build on the same setup and add a few globals of their own.
 */
#include "D3DGlide/car_draw/CEffectsDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/fpu.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/renderer_wiring.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/replay/camera_control.h"
#include "Game/world/effects.h"
#include "Game/world/light_flares.h"
#include "Game/world/weather.h"
#include "fixtures/fsin_writer.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {

// Adjusted effect texture entries: left 32, top 64, right 95, bottom 127 (over 256).
constexpr float kS0 = 32 / 256.0f, kT0 = 64 / 256.0f, kS1 = 95 / 256.0f, kT1 = 127 / 256.0f;
// width and height hold the right and bottom edges of the picture, not its extent. 95 / 256 and
// 127 / 256 are therefore kS1 and kT1 as they stand, with no left or top edge added.
TEXTURE_DETAILS Entry(uint8_t page) {
    TEXTURE_DETAILS t{};
    t.tpage = page;
    t.x = 32;
    t.y = 64;
    t.width = 95;
    t.height = 127;
    return t;
}
// The page numbers differ so that the vertices of one effect can be told from those of another,
// since Held looks them up by page. The entries are not const because the roof lamps' one is
// changed below.
TEXTURE_DETAILS smoke_entry = Entry(1), spark_entry = Entry(2), lamp_entry = Entry(3), flare_entry = Entry(4),
                cop_flare_entry = Entry(5), debris_entry = Entry(6), streak_entry = Entry(7);
// The roof lamps' own flare picture sits at the page's corner (left 0, top 0, right 31, bottom 31).
const bool kCopFlareAtCorner = [] {
    // This runs while the file's globals are initialised, after cop_flare_entry because that is
    // defined earlier in the same file. The bool exists to make the lambda run. With left at 0, a
    // roof lamp's u differs from the kS0 of the other entries, which a later test relies on.
    cop_flare_entry.x = cop_flare_entry.y = 0;
    cop_flare_entry.width = cop_flare_entry.height = 31;
    return true;
}();

// The components are ints so that a failed check prints them as numbers; a byte type would be
// streamed as characters. They also let a wanted value be written without narrowing.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }
Rgb ColourOf(const _OGLSMPVERTEX& v) { return {v.r, v.g, v.b}; }

// Puts the camera at the world origin, unturned and looking along +z, on a 480 x 320 view. World
// and camera coordinates then agree, so the wanted corners can be worked out directly from the
// numbers in a record.
class EffectsDraw : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        // The table has to be on disk before LoadSineTable runs. The angle tests below count on
        // it, with 4096 units to a whole turn.
        ASSERT_TRUE(WriteSampleSineTable(root.path()));
        ASSERT_TRUE(LoadSineTable());
        FPUInit();
        CGameDrawFuncs::Instance().Reset();
        // The projection distance. The lens flare tests change it to move the sun on the screen:
        // the level camera sees the sun at 0.3125 x DIST from the centre, so 120 here.
        DIST = 384.0f;
        FlyBy = 0;
        display_width = 480;
        display_height = 320;
        screen_scale = 1.0f;
        screen_xmid = 240.0f + VERTEX_SNAPPER;
        screen_ymid = 160.0f + VERTEX_SNAPPER;
        clipxmin = 0;
        clipymin = 0;
        clipxmax = 480;
        clipymax = 320;
        // Two separate far limits. Puffs stop at 56250, while headlight flares fade to nothing at
        // 45000 and debris ends at half of 45000.
        ooz_far_clip = 56250;
        frustrum_far_clip = 45000.0f;
        camera_position = {0, 0, 0, 0};
        camera_angle = {};
        // Cleared first because only the diagonal is written after it; any element left over from
        // a test that turned the camera would skew the view.
        std::memset(&inv_camera_matrix, 0, sizeof inv_camera_matrix);
        for (int i = 0; i < 3; ++i) inv_camera_matrix.m[i][i] = 1.0f;
        SetRotMatrix(&inv_camera_matrix);
        CamPerspectiveMode = 0;
        smoke_texture = &smoke_entry;
        spark_texture = &spark_entry;
        cop_texture = &lamp_entry;
        // Haze shares the lamp entry, so Held(lamp_entry) returns haze as well as lamp glows.
        haze_texture = &lamp_entry;
        lightflare_texture = &flare_entry;
        copflare_texture = &cop_flare_entry;
        debris_texture = &debris_entry;
        gLightReflectTexture = &streak_entry;
        for (int32_t& e : EffectsInfo) e = 1;
        gDoRain = gDoSnow = gDoDawn = gDoDusk = 0;
        gNight = 0;
        gNumLightReflections = 0;
        gDoLensFlare = 1;
        // Start values that differ from the blends the passes below are checked for (0, 3 and 5),
        // so a value left by an earlier test cannot be mistaken for one that the pass has set.
        last_state = -1;
        last_trans_on = 255;
        smoke_table = nullptr;
    }
    void TearDown() override {
        // The globals outlive the test, while some of what they point to does not: smoke_table may
        // still hold the address of a record on a finished test's stack. Clearing them keeps later
        // tests from walking such a list or drawing with these textures.
        CGameDrawFuncs::Instance().Reset();
        smoke_texture = spark_texture = cop_texture = haze_texture = lightflare_texture = copflare_texture = nullptr;
        debris_texture = nullptr;
        gLightReflectTexture = nullptr;
        gDoRain = gNight = 0;
        gNumLightReflections = 0;
        smoke_table = nullptr;
        FPURestore();
    }
    // What the batcher holds for a texture page (the entry points append without a frame open).
    static std::vector<_OGLSMPVERTEX> Held(const TEXTURE_DETAILS& t) {
        const CGameDrawFuncs& draw = CGameDrawFuncs::Instance();
        const int bucket = CGameDrawFuncs::GetBucket(t.tpage);
        const _OGLSMPVERTEX* v = draw.GetVertexes(bucket);
        // Copies the range, so the result stays usable after the batcher is reset or filled again.
        return {v, v + draw.GetNumVertexes(bucket)};
    }
    // The view point is filled in directly, as DisplaySmoke and DisplayFlame draw from it without
    // needing a world position. Its x and y (10, 20) are the anchor in the corner sums below.
    static _SMOKE Puff(int32_t flags, int size, float z, int shade) {
        _SMOKE s{};
        s.flags = flags;
        s.size = size;
        s.view = {10, 20, z, 0};
        s.shade = shade;
        return s;
    }
    // The two points swap the roles their names suggest. The glow is drawn, depth tested and
    // angled from position, which is relative to the camera, while view is what goes into the
    // streak store as the lamp's world position. They are set far apart so that a mix-up shows.
    // slot is the pitch and phase the yaw.
    static _SMOKE Lamp(int32_t flags, float z, int slot, int phase) {
        _SMOKE s{};
        s.flags = flags;
        s.position = {0, 0, z, 0};
        s.view = {100, -500, 3000, 0};
        s.slot = uint16_t(slot);
        s.phase = uint16_t(phase);
        return s;
    }

    TempDataRoot root;
    HeadlessGlesScreen screen;
    // One instance serves all the tests, so anything it keeps carries over from one to the next.
    CEffectsDraw& fx = *CEffectsDraw::Instance();
};

// Both depth limits are exclusive: 300 is refused and 301 drawn, and 56250, the value of
// ooz_far_clip, is refused. The width step is tried at 322 because 321 halves to 160 just as 320
// does.
TEST_F(EffectsDraw, APuffIsDrawnInsideItsDepthWindowUpToWidth320) {
    const struct {
        int size;
        float z;
        bool drawn;
    } cases[] = {{320, 1000, true}, {322, 1000, false}, {100, 300, false}, {100, 301, true}, {100, 56250, false}};
    for (const auto& c : cases) {
        // Held returns whatever has been added since the last reset, so without this the second
        // drawn case would find eight vertices instead of four.
        CGameDrawFuncs::Instance().Reset();
        _SMOKE puff = Puff(0x6, c.size, c.z, 80);
        fx.DisplaySmoke(&puff);
        EXPECT_EQ(Held(smoke_entry).size(), c.drawn ? 4u : 0u) << "size " << c.size << " at depth " << c.z;
    }
}

// The corners run top left, top right, bottom right, bottom left. The halving drops a unit, so a
// puff of size 101 is 101 high but 100 wide: x from 10 - 50 to 10 + 50, y from 20 - 101 up to the
// anchor at 20.
TEST_F(EffectsDraw, APuffStandsOnItsAnchorPointWithAnIntegerHalfWidth) {
    _SMOKE puff = Puff(0x6, 101, 1000, 80);
    fx.DisplaySmoke(&puff);
    const std::vector<_OGLSMPVERTEX> v = Held(smoke_entry);
    ASSERT_EQ(v.size(), 4u);
    // Half width 101 >> 1 = 50; the quad rises 101 from (10, 20).
    const float want[4][4] = {{-40, -81, kS0, kT0}, {60, -81, kS1, kT0}, {60, 20, kS1, kT1}, {-40, 20, kS0, kT1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[size_t(i)].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].y, want[i][1]) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].z, 1000.0f);
        EXPECT_FLOAT_EQ(v[size_t(i)].u, want[i][2]) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].v, want[i][3]) << i;
        EXPECT_EQ(v[size_t(i)].a, 255);
    }
}

// Bits above the common 0x6 pick the colour rule. Plain smoke adds 8 to blue before the limits are
// applied: 80 gives 88, and -5 gives red and green 0 but blue 3. The tinted products are
// truncated, 1.29 x 50 = 64.5 giving 64.
TEST_F(EffectsDraw, APuffIsColouredByItsKind) {
    const struct {
        int32_t flags;
        int shade;
        Rgb want;
    } cases[] = {
        {0x0006, 80, {80, 80, 88}},        // plain smoke, a touch of blue
        {0x4006, 40, {40, 40, 40}},        // light exhaust
        {0x2006, 200, {200, 200, 200}},    // dark engine smoke
        {0x80006, 90, {90, 90, 90}},       // slow dark smoke
        {0x10006, 50, {30, 64, 84}},       // tinted: 0.6, 1.29 and 1.69 of the shade
        {0x0006, 300, {255, 255, 255}},    // engine smoke above the byte's range shows at full
        {0x0006, -5, {0, 0, 3}},           // a negative component gives 0
    };
    for (const auto& c : cases) {
        CGameDrawFuncs::Instance().Reset();
        _SMOKE puff = Puff(c.flags, 100, 1000, c.shade);
        fx.DisplaySmoke(&puff);
        const std::vector<_OGLSMPVERTEX> v = Held(smoke_entry);
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(ColourOf(v[0]), c.want) << std::hex << c.flags << std::dec << " shade " << c.shade;
    }
}

// The colour comes from a table indexed by life, not from the shade, which stays at 80 throughout.
// Life 10 and life 11 give the same colour, so a flame at its starting life does not read past the
// last entry.
TEST_F(EffectsDraw, AFlameTakesItsColourFromItsLifeAndAStartingLifeOf11ShowsTheLastColour) {
    const struct {
        int life;
        Rgb want;
    } cases[] = {{0, {7, 7, 7}}, {3, {60, 0, 0}}, {8, {60, 55, 35}}, {10, {70, 70, 70}}, {11, {70, 70, 70}}};
    for (const auto& c : cases) {
        CGameDrawFuncs::Instance().Reset();
        _SMOKE flame = Puff(0x1002, 50, 1000, 80);
        flame.life = uint16_t(c.life);
        fx.DisplayFlame(&flame);
        const std::vector<_OGLSMPVERTEX> v = Held(smoke_entry);
        ASSERT_EQ(v.size(), 4u) << "life " << c.life;
        EXPECT_EQ(ColourOf(v[0]), c.want) << "life " << c.life;
    }
    CGameDrawFuncs::Instance().Reset();
    // The near limit is the one puffs have: depth 300 itself is refused.
    _SMOKE near = Puff(0x1002, 50, 300, 80);
    fx.DisplayFlame(&near);
    EXPECT_TRUE(Held(smoke_entry).empty());
}

// The head comes from view, already relative to the camera, but the trail is a world point and has
// the camera position taken off. The streak is 5 wide at the head and 10 at the trail. The
// texture's top edge joins the first corner to the last, so the order of the corners matters.
TEST_F(EffectsDraw, ASparkStreaksBackToWhereItWasTwoStepsAgo) {
    camera_position = {100, 0, 0, 0};
    _SMOKE spark{};
    spark.flags = 0xA;
    spark.view = {0, 0, 1000, 0};
    spark.trail = {200, 50, 1500, 0};   // (100, 50, 1500) from the camera
    spark.shade = 30;
    spark.size = 0;
    fx.DisplaySpark(&spark);
    const std::vector<_OGLSMPVERTEX> v = Held(spark_entry);
    ASSERT_EQ(v.size(), 4u);
    const float want[4][5] = {{0, 0, 1000, kS1, kT0},
                              {5, 0, 1000, kS1, kT1},
                              {100, 50, 1500, kS0, kT1},
                              {110, 50, 1500, kS0, kT0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[size_t(i)].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].y, want[i][1]) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].z, want[i][2]) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].u, want[i][3]) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].v, want[i][4]) << i;
    }
    // Kind 0 adds 30 to red and leaves green and blue at the shade.
    EXPECT_EQ(ColourOf(v[0]), (Rgb{60, 30, 30}));
}

// For sparks, size holds the kind rather than a width. The shade is cut to its low byte, then kind
// 0 adds 30 to red with no upper limit: 250 + 30 = 280 wraps to 24, and 0x150 becomes 0x50, giving
// red 0x6E.
TEST_F(EffectsDraw, SparkColoursByKindAndNoScatteredSparks) {
    const struct {
        int kind, shade;
        bool drawn;
        Rgb want;
    } cases[] = {{0, 30, true, {60, 30, 30}},
                 {1, 30, true, {30, 30, 30}},
                 {0, 250, true, {24, 250, 250}},   // the red channel wraps round the byte
                 {0, 0x150, true, {0x6E, 0x50, 0x50}},   // the low byte of the shade
                 {2, 60, false, {}}};
    for (const auto& c : cases) {
        CGameDrawFuncs::Instance().Reset();
        _SMOKE spark{};
        spark.flags = 0xA;
        spark.view = {0, 0, 1000, 0};
        spark.trail = {0, 0, 1200, 0};
        spark.shade = c.shade;
        spark.size = c.kind;
        fx.DisplaySpark(&spark);
        const std::vector<_OGLSMPVERTEX> v = Held(spark_entry);
        ASSERT_EQ(v.size(), c.drawn ? 4u : 0u) << "kind " << c.kind;
        if (c.drawn) {
            EXPECT_EQ(ColourOf(v[0]), c.want) << "kind " << c.kind << " shade " << c.shade;
        }
    }
}

// The full colour (255, 10, 10) is multiplied by the cosine of the angle between lamp and camera,
// then truncated: 255 x 0.7071 = 180.3 gives 180 and 10 x 0.7071 gives 7. A cosine of zero or less
// draws nothing. Depth 50 is the nearest that is drawn.
TEST_F(EffectsDraw, ABrakeLightGlowsByHowSquarelyItFacesTheCamera) {
    const struct {
        float z;
        int phase;
        bool drawn;
        Rgb want;
    } cases[] = {{1000, 0, true, {255, 10, 10}},      // straight at the camera
                 {1000, 512, true, {180, 7, 7}},      // 512 off: cos 45 degrees
                 {1000, 3584, true, {180, 7, 7}},     // 512 off the other way
                 // 800 off, the widest the brake-lamp list lets through: cos 70.3125 degrees
                 // = 0.33689, so 85.9 and 3.37.
                 {1000, 800, true, {85, 3, 3}},
                 {1000, 1024, false, {}},             // 1024 off: edge on
                 {1000, 2048, false, {}},             // facing away
                 {49, 0, false, {}},
                 {50, 0, true, {255, 10, 10}}};
    for (const auto& c : cases) {
        CGameDrawFuncs::Instance().Reset();
        _SMOKE lamp = Lamp(0x20, c.z, 0, c.phase);
        fx.DrawBrakeLight(&lamp);
        const std::vector<_OGLSMPVERTEX> v = Held(lamp_entry);
        ASSERT_EQ(v.size(), c.drawn ? 4u : 0u) << "phase " << c.phase << " depth " << c.z;
        if (!c.drawn) continue;
        EXPECT_EQ(ColourOf(v[0]), c.want) << "phase " << c.phase;
        // Corners 0 and 2 are opposite ones. The vertices are in camera space before perspective,
        // so the glow measures 40 across at depth 50 and at depth 1000 alike.
        EXPECT_FLOAT_EQ(v[0].x, -20.0f);
        EXPECT_FLOAT_EQ(v[0].y, -20.0f);
        EXPECT_FLOAT_EQ(v[2].x, 20.0f);
        EXPECT_FLOAT_EQ(v[2].y, 20.0f);
    }
    EXPECT_EQ(gNumLightReflections, 0) << "no streaks while dry";
}

// Only camera_angle changes here; the view matrix and the lamp's place stay as they were, which
// leaves the sum of the two yaws as the one thing under test. The sum has to wrap at 4096 for the
// first lamp to count as facing.
TEST_F(EffectsDraw, ALampFacesACameraTurnedByAQuarterWhenItsYawIsMinusTheCameras) {
    camera_angle.y = 1024;
    _SMOKE facing = Lamp(0x20, 1000, 0, 3072);   // 1024 + 3072 = one whole turn
    fx.DrawBrakeLight(&facing);
    std::vector<_OGLSMPVERTEX> v = Held(lamp_entry);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(ColourOf(v[0]), (Rgb{255, 10, 10}));
    CGameDrawFuncs::Instance().Reset();
    _SMOKE as_before = Lamp(0x20, 1000, 0, 0);   // 1024 off
    fx.DrawBrakeLight(&as_before);
    EXPECT_TRUE(Held(lamp_entry).empty());
}

// A streak needs rain, night and a lamp that is drawn. The lamp turned away adds nothing, and the
// last call, made by day, leaves the count at 1. Straight on, the stored brightness is the full
// 255.
TEST_F(EffectsDraw, WhileItRainsAtNightABrakeLightThatFacesTheCameraStoresAStreak) {
    gDoRain = 1;
    gNight = 1;
    _SMOKE facing = Lamp(0x20, 1000, 0, 0);
    _SMOKE away = Lamp(0x20, 1000, 0, 2048);
    fx.DrawBrakeLight(&facing);
    fx.DrawBrakeLight(&away);
    ASSERT_EQ(gNumLightReflections, 1);
    EXPECT_EQ(gStoredReflections[0].kind, 5);
    EXPECT_EQ(gStoredReflections[0].brightness, 255);
    EXPECT_FLOAT_EQ(gStoredReflections[0].position.y, -500.0f);   // the lamp's world position
    gNight = 0;
    fx.DrawBrakeLight(&facing);
    EXPECT_EQ(gNumLightReflections, 1) << "rain by day stores none";
}

// The front indicator falls off linearly instead of by cosine: 200 x (1024 - 400) / 1024 = 121.9,
// truncated to 121. It also stops before 800 off, where that formula would still give 43. The
// reversing light is a fixed grey that takes nothing from life.
TEST_F(EffectsDraw, IndicatorAndReversingGlows) {
    const struct {
        int32_t flags;
        int phase, life;
        bool back_switch;
        bool drawn;
        Rgb want;
    } cases[] = {
        {0x40, 0, 200, true, true, {200, 0, 0}},        // front, straight on
        {0x40, 400, 200, true, true, {121, 0, 0}},      // 400 off: 200 x 624 / 1024
        {0x40, 800, 200, true, false, {}},              // 800 off
        {0x80, 0, 0x17F, true, true, {127, 0, 0}},      // back: the low byte, no angle test
        {0x80, 0, 200, false, false, {}},               // back indicators switched off
        {0x100, 0, 0, true, true, {100, 100, 100}},     // reversing light
    };
    for (const auto& c : cases) {
        CGameDrawFuncs::Instance().Reset();
        // Set for each case, so that the one with the back indicators off does not carry over into
        // the reversing light after it.
        EffectsInfo[2] = c.back_switch ? 1 : 0;
        _SMOKE lamp = Lamp(c.flags, 1000, 0, c.phase);
        lamp.life = uint16_t(c.life);
        if (c.flags == 0x40)
            fx.DrawFrontIndicatorLight(&lamp);
        else if (c.flags == 0x80)
            fx.DrawBackIndicatorEffect(&lamp);
        else
            fx.DrawReverseLight(&lamp);
        const std::vector<_OGLSMPVERTEX> v = Held(lamp_entry);
        ASSERT_EQ(v.size(), c.drawn ? 4u : 0u) << std::hex << c.flags << std::dec << " phase " << c.phase;
        if (c.drawn) {
            EXPECT_EQ(ColourOf(v[0]), c.want) << std::hex << c.flags << std::dec << " phase " << c.phase;
        }
    }
}

TEST_F(EffectsDraw, HazeTakesItsKindsColourScaledByItsLevel) {
    // In a haze record phase gives the size, not a yaw: the 10 here becomes a half size of 40.
    // life picks the colour and half_life scales it over 256, so 128 x 128 / 256 = 64.
    _SMOKE haze = Lamp(0x40002, 1000, 0, 10);
    haze.life = 7;         // (128, 128, 80)
    haze.half_life = 128;  // half strength
    fx.DrawLightHazeEffect(&haze);
    std::vector<_OGLSMPVERTEX> v = Held(lamp_entry);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(ColourOf(v[0]), (Rgb{64, 64, 40}));
    EXPECT_FLOAT_EQ(v[0].x, -40.0f);   // half size 4 x 10
    CGameDrawFuncs::Instance().Reset();
    haze.life = 20;   // no such kind
    fx.DrawLightHazeEffect(&haze);
    EXPECT_TRUE(Held(lamp_entry).empty());
}

// A light flare seen by a camera at the origin looking along +z.
_SMOKE Flare(int life, float z, int phase, int slot = 0) {
    // life picks the kind of lamp (0x81 a traffic red, 0x84 a headlight, 0x85 a brake light, 11 a
    // roof lamp), phase is its yaw and slot its pitch. view stays zero, as the look is worked out
    // from position.
    _SMOKE s{};
    s.flags = 0x20002;
    s.life = uint16_t(life);
    s.position = {0, 0, z, 0};
    s.phase = uint16_t(phase);
    s.slot = uint16_t(slot);
    return s;
}

// Each result is a base plus a share of A: c = 0.5 + 0.5 x A, b = 60 + 50 x A and c_blue = 0.4 +
// 0.6 x A. The bases appear alone in the far-distance test below. The angle is just the depth over
// 16 here, since yaw and bearing are both 0.
TEST_F(EffectsDraw, AHeadlightFlareStraightOnBrightensAndGrowsWithTheAngleFallOff) {
    // z 5000: A = (cos 0 x cos 0 x cos 500)^3 = 0.3732519.
    const FLARE_LOOK look = LightFlareLook(Flare(0x84, 5000, 0));
    ASSERT_TRUE(look.drawn);
    EXPECT_NEAR(look.c, 0.6866260f, 1e-4);
    EXPECT_NEAR(look.b, 78.66260f, 1e-2);
    EXPECT_NEAR(look.c_blue, 0.6239511f, 1e-4);
    EXPECT_EQ(look.angle, 5000 >> 4);
}

TEST_F(EffectsDraw, ADirectionalFlareShowsUpTo1173OffItsYawAndFadesPast1024) {
    // Traffic red (row flags 1 and 4): 1173 off, A = (cos 1173 x cos 500)^3 = -0.0043417, then
    // everything is scaled by ((1174 - 1173) / 150)^3.
    const FLARE_LOOK edge = LightFlareLook(Flare(0x81, 5000, 1173));
    ASSERT_TRUE(edge.drawn);
    // Checked as ratios because the values are tiny: about 0.9 and 99.8 divided by 150 cubed. An
    // absolute tolerance such as 1e-4 would also accept zero.
    EXPECT_NEAR(edge.c / 2.665380e-7f, 1.0f, 1e-3);
    EXPECT_NEAR(edge.b / 2.956531e-5f, 1.0f, 1e-3);
    // 4096 - 1173 is 1173 the other way round, so the limit is the same on both sides.
    EXPECT_TRUE(LightFlareLook(Flare(0x81, 5000, 4096 - 1173)).drawn);
    EXPECT_FALSE(LightFlareLook(Flare(0x81, 5000, 1174)).drawn);
    EXPECT_FALSE(LightFlareLook(Flare(0x81, 5000, 4096 - 1174)).drawn);
    EXPECT_FALSE(LightFlareLook(Flare(0x81, 5000, 2048)).drawn) << "facing away";
    // Pitch has a tighter limit than yaw: 1023 is shown and 1024 is not, with no fading band up to
    // 1173.
    EXPECT_FALSE(LightFlareLook(Flare(0x81, 5000, 0, 1024)).drawn) << "1024 off in pitch";
    EXPECT_TRUE(LightFlareLook(Flare(0x81, 5000, 0, 1023)).drawn);
}

// Past depth 10240 the angle part is gone and c falls linearly to zero, at 45000 or, in the normal
// camera, at 15000 for rows with flag 8. Example: 0.5 x (15000 - 12000) / (15000 - 10240) =
// 0.3151. The size b does not shrink with the distance.
TEST_F(EffectsDraw, FarFlaresDimWithDistanceAndBrakeLightsSoonerInTheNormalCamera) {
    const struct {
        int life;
        float z;
        int mode;
        float c;
    } cases[] = {
        {0x84, 12000, 1, 0.4746836f},   // 0.5 x (45000 - 12000) / (45000 - 10240)
        {0x84, 45000, 1, 0.0f},         // a headlight flare adds nothing from 45000
        {0x84, 12000, 0, 0.3151261f},   // row flag 8 in the normal camera: / (15000 - 10240)
        {0x85, 15000, 0, 0.0f},         // brake light gone from 15000 in the normal camera
    };
    for (const auto& c : cases) {
        CamPerspectiveMode = uint8_t(c.mode);
        const FLARE_LOOK look = LightFlareLook(Flare(c.life, c.z, 0));
        // A flare whose c has reached 0 still counts as drawn. The last part of the test shows the
        // result: four black vertices, which add nothing under the additive blend.
        ASSERT_TRUE(look.drawn);
        EXPECT_NEAR(look.c, c.c, 1e-5) << "depth " << c.z << " mode " << c.mode;
        EXPECT_NEAR(look.c_blue, 0.8f * c.c, 1e-5);
        EXPECT_FLOAT_EQ(look.b, c.life == 0x84 ? 60.0f : 40.0f);
    }
    CamPerspectiveMode = 0;
    CGameDrawFuncs::Instance().Reset();
    _SMOKE gone = Flare(0x84, 45000, 0);
    CamPerspectiveMode = 1;
    fx.DrawLightFlareEffect(&gone);
    const std::vector<_OGLSMPVERTEX> v = Held(flare_entry);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(ColourOf(v[0]), (Rgb{0, 0, 0}));
    CamPerspectiveMode = 0;
}

TEST_F(EffectsDraw, AFlareIsASquareOfItsHalfSizeTurnedAboutItsCentre) {
    _SMOKE flare = Flare(0x84, 5000, 0);
    // So small an offset at depth 5000 turns the bearing by about 4 and 5 units of 4096. A barely
    // changes, and b stays within the tolerance of its straight-on value.
    flare.position.x = 30;
    flare.position.y = -40;
    fx.DrawLightFlareEffect(&flare);
    const std::vector<_OGLSMPVERTEX> v = Held(flare_entry);
    ASSERT_EQ(v.size(), 4u);
    // Half side b = 78.6626: each corner b x sqrt 2 from the centre, each next a quarter turn on.
    const float b = 78.66260f;
    for (int i = 0; i < 4; ++i) {
        const float dx = v[size_t(i)].x - 30, dy = v[size_t(i)].y + 40;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), b * std::sqrt(2.0f), 0.05f) << i;
        const _OGLSMPVERTEX& n = v[size_t((i + 1) % 4)];
        // Two neighbouring corner offsets with a dot product of 0 are a quarter turn apart.
        // Together with the equal distances this proves a square whatever angle it was turned by.
        EXPECT_NEAR(dx * (n.x - 30) + dy * (n.y + 40), 0.0f, 0.5f) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].z, 5000.0f);
    }
    // White at c = 0.68663 with the blue channel from c' = 0.62395 (row flag 2).
    EXPECT_EQ(ColourOf(v[0]), (Rgb{175, 175, 159}));
}

TEST_F(EffectsDraw, LampsPlacedPastTheIntRangeAreSeenFarOffToTheirSide) {
    // A lamp 3e9 to the right at depth 1000 is taken as 2^30 to the right: Arc_Tan(2^30, 1000) is
    // 1024 - round(1024 x 1000 / 2^30) = 1024, so a traffic-red flare facing the camera is 1024
    // off across (still shown up to 1173) and turned by 0 + 1024 + (1000 >> 4) = 1086; one 3e9 to
    // the left is 1024 off the other way, turned by -1024 + 62 = -962.
    _SMOKE right = Flare(0x81, 1000, 0);
    // 3e9 is above the largest int, 2147483647, and converting such a float to int is undefined in
    // C++, so the limit of 2^30 has to be applied before the conversion.
    right.position.x = 3.0e9f;
    const FLARE_LOOK seen_right = LightFlareLook(right);
    ASSERT_TRUE(seen_right.drawn);
    EXPECT_EQ(seen_right.angle, 1086);
    _SMOKE left = Flare(0x81, 1000, 0);
    left.position.x = -3.0e9f;
    const FLARE_LOOK seen_left = LightFlareLook(left);
    ASSERT_TRUE(seen_left.drawn);
    EXPECT_EQ(seen_left.angle, -962);
    // A brake lamp there is edge on (1024 off) and not drawn.
    _SMOKE lamp = Lamp(0x20, 1000, 0, 0);
    lamp.position.x = 3.0e9f;
    fx.DrawBrakeLight(&lamp);
    EXPECT_TRUE(Held(lamp_entry).empty());
}

TEST_F(EffectsDraw, RoofLampsAreNotDirectionalAndUseTheirOwnTexture) {
    // At depth 3000 a headlight would still gain from the angle. Here c is exactly 1 and b exactly
    // 128, so no angle part has been added.
    const FLARE_LOOK look = LightFlareLook(Flare(11, 3000, 0));
    ASSERT_TRUE(look.drawn);
    EXPECT_FLOAT_EQ(look.c, 1.0f);
    EXPECT_FLOAT_EQ(look.b, 128.0f);
    _SMOKE large_red = Flare(11, 3000, 0);
    fx.DrawLightFlareEffect(&large_red);
    std::vector<_OGLSMPVERTEX> v = Held(cop_flare_entry);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(ColourOf(v[0]), (Rgb{255, 0, 0}));
    EXPECT_FLOAT_EQ(v[0].u, 0.0f) << "the roof lamps' own picture";
    CGameDrawFuncs::Instance().Reset();
    // With no picture of its own the flare falls back to lightflare_texture, so its vertices move
    // to that entry's page and u becomes 32 / 256.
    copflare_texture = nullptr;
    fx.DrawLightFlareEffect(&large_red);
    v = Held(flare_entry);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].u, kS0) << "without its own picture a roof lamp uses the flare picture";
}

// DrawDebris also writes to the record. A piece with a corner too near, or one as far off as half
// the far clip, is not drawn and has its life cut to 1; a piece in between keeps its life. Each
// piece takes three vertices, against the four of the other effects here.
TEST_F(EffectsDraw, DebrisPiecesAreTrianglesOfTheirRotationTableAndTooNearOnesEnd) {
    InitialiseLitter();
    SetRotMatrix(&inv_camera_matrix);   // as the effects display does before the debris
    _DEBRIS piece{};
    piece.flags = 2;
    piece.life = 50;
    piece.position[2] = 1000;
    piece.colour[0] = 10;
    piece.colour[1] = 20;
    piece.colour[2] = 30;
    fx.DrawDebris(&piece);
    std::vector<_OGLSMPVERTEX> v = Held(debris_entry);
    ASSERT_EQ(v.size(), 3u);
    // Entry 0 is the template unturned: (-10, 10), (0, -10), (10, 10).
    const float want[3][4] = {{-10, 10, kS0, kT0}, {0, -10, kS1, kT0}, {10, 10, kS0, kT1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(v[size_t(i)].x, want[i][0], 1e-3) << i;
        EXPECT_NEAR(v[size_t(i)].y, want[i][1], 1e-3) << i;
        EXPECT_FLOAT_EQ(v[size_t(i)].u, want[i][2]);
        EXPECT_FLOAT_EQ(v[size_t(i)].v, want[i][3]);
        EXPECT_EQ(ColourOf(v[size_t(i)]), (Rgb{10, 20, 30}));
    }
    CGameDrawFuncs::Instance().Reset();
    piece.kind = 1;   // the small triangle
    fx.DrawDebris(&piece);
    v = Held(debris_entry);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NEAR(v[0].x, -7.0f, 1e-3);
    EXPECT_EQ(piece.life, 50);

    CGameDrawFuncs::Instance().Reset();
    piece.position[2] = 224;   // a corner at depth 224
    fx.DrawDebris(&piece);
    EXPECT_TRUE(Held(debris_entry).empty());
    EXPECT_EQ(piece.life, 1);
    // The near case has just set life to 1. Without putting it back, the last check would pass
    // even if the far limit did nothing.
    piece.life = 50;
    piece.position[2] = 22500;   // half the far clip of 45000
    fx.DrawDebris(&piece);
    EXPECT_TRUE(Held(debris_entry).empty());
    EXPECT_EQ(piece.life, 1);
}

// The list mixes both sorts: light and brake belong to the additive pass, dark and tinted to the
// darkening one. The darkening blend multiplies the screen by 1 - source, so a shade of 200 leaves
// 55 / 255 of what is behind it. Were the dark puffs drawn in list order, the brake glow would be
// added over the first of them.
TEST_F(EffectsDraw, DarkPuffsAreDrawnAfterEveryOtherEffectWithTheDarkeningBlend) {
    _SMOKE light = Puff(0x6, 100, 2000, 80);
    _SMOKE dark = Puff(0x2006, 100, 1500, 200);
    _SMOKE brake = Lamp(0x20, 1000, 0, 0);
    _SMOKE tinted = Puff(0x10006, 100, 900, 100);
    smoke_table = &light;
    light.next = &dark;
    dark.next = &brake;
    brake.next = &tinted;
    cameraview = 2;
    lastcameraview = 0;
    GlCallRecorder gl;
    DisplaySortedEffectsList_NEW();
    // Additive first, then the darkening pass, then additive again.
    const int additive = gl.Find("glBlendFunc");
    // Checked before use: a negative result cast to size_t would index far outside the recorded
    // calls. Each later search starts from the previous find, which is what proves the order.
    ASSERT_GE(additive, 0) << gl.Describe();
    EXPECT_EQ(gl.calls()[size_t(additive)].args, (std::vector<double>{GL_ONE, GL_ONE}));
    const int first_draw = gl.Find("glDrawElements", additive);
    ASSERT_GT(first_draw, additive);
    const int darkening = gl.Find("glBlendFunc", first_draw);
    ASSERT_GT(darkening, first_draw) << gl.Describe();
    EXPECT_EQ(gl.calls()[size_t(darkening)].args, (std::vector<double>{GL_ZERO, GL_ONE_MINUS_SRC_COLOR}));
    const int dark_draw = gl.Find("glDrawElements", darkening);
    ASSERT_GT(dark_draw, darkening);
    const int back = gl.Find("glBlendFunc", dark_draw);
    ASSERT_GT(back, dark_draw);
    EXPECT_EQ(gl.calls()[size_t(back)].args, (std::vector<double>{GL_ONE, GL_ONE}));
    EXPECT_EQ(last_trans_on, 3);
    EXPECT_EQ(lastcameraview, 2);
    // The dark puffs were chained for their pass and the chain ended.
    EXPECT_EQ(dark.next, &tinted);
    // The pass rewrites next, and brake has dropped out of the chain between dark and tinted. The
    // list therefore cannot be walked again in its old order after drawing.
    EXPECT_EQ(tinted.next, nullptr);
}

TEST_F(EffectsDraw, AnEmptyListLeavesTheBlendAdditiveAndTheDepthWritesAsTheyWere) {
    // Depth writes are on and the blend is not additive beforehand, so the checks can tell a state
    // that was put back or newly set from one that was never touched.
    EnableDepthMask(1);
    last_trans_on = 0;
    cameraview = 5;
    DisplaySortedEffectsList_NEW();
    EXPECT_EQ(last_trans_on, 3);
    EXPECT_EQ(last_state, 4);
    EXPECT_EQ(bDepthBufferStatus, 1);
    EXPECT_EQ(lastcameraview, 5);
    EXPECT_FALSE(CGameDrawFuncs::Instance().IsCaching());
}

// Even with no texture the blend goes from additive to opaque and the batcher's frame is closed. A
// frame left open would make the next pass start while caching is still on.
TEST_F(EffectsDraw, TheDebrisPassIsOpaqueAndNeedsItsTexture) {
    last_trans_on = 3;
    debris_texture = nullptr;
    DisplayDebris_NEW();
    EXPECT_EQ(last_trans_on, 0);
    EXPECT_FALSE(CGameDrawFuncs::Instance().IsCaching());
}

TEST_F(EffectsDraw, TheEffectsDisplayDrawsThroughTheInstalledHooks) {
    // The hooks have to be in place before DisplayEffects, which reaches the list pass through
    // them. The odd values of last_trans_on and cameraview show that it really ran.
    WireRenderers();
    StartOfEffectsFrame();
    last_trans_on = 7;
    cameraview = 9;
    lastcameraview = 0;
    DisplayEffects();
    // The list pass ran (it leaves the blend additive and remembers the view)...
    EXPECT_EQ(lastcameraview, 9);
    EXPECT_EQ(last_trans_on, 3);
    // Taken out again so that later tests do not draw through them. The checks above are EXPECTs,
    // which carry on after a failure, so this line is still reached.
    SetEffectsDrawHooks({});
}

// ---- Lens flare

class LensFlare : public EffectsDraw {
protected:
    void SetUp() override {
        EffectsDraw::SetUp();
        for (_FLARE_DATA& f : flares) {
            f.texture = &flare_entry;
            // No computed intensity is negative in these tests, so -1 still being there afterwards
            // means the disc was not worked out at all.
            f.intensity = -1;
        }
    }
    void TearDown() override {
        End2DProjection();
        for (_FLARE_DATA& f : flares) f.texture = nullptr;
        EffectsDraw::TearDown();
    }
    // Black screen, the lens flare, then the colour of a corner of the view no disc reaches.
    static Rgba CornerAfterFlare() {
        grClipWindow(0, 0, 480, 320);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawLensFlare_NEW();
        // The drawing has to be complete before the snapshot reads the pixels.
        glFinish();
        const SurfaceSnapshot shot;
        return shot.Landscape(6, 6, GetGameOrientation());
    }
};

TEST_F(LensFlare, TheSunAtTheScreenCentrePutsEveryDiscThereAtHalfIntensityWithAFullWash) {
    // A camera pitched up so that the sun's direction (0, -10000, 32000) lies along its depth.
    const float len = std::sqrt(10000.0f * 10000.0f + 32000.0f * 32000.0f), c = 32000.0f / len, s = 10000.0f / len;
    // The sun lands in the centre because the transform takes its coefficients down the columns:
    // y' = 0.9545 x -10000 + 0.2983 x 32000 = 0. Taken along the rows, the same numbers would give
    // about -19090.
    inv_camera_matrix.m[1][1] = c;
    inv_camera_matrix.m[1][2] = -s;
    inv_camera_matrix.m[2][1] = s;
    inv_camera_matrix.m[2][2] = c;
    const Rgba corner = CornerAfterFlare();
    // Intensity falls linearly with the sun's distance h from the centre, 0.5 x (1 - h / 480). It
    // is 0.5 here, and 0.375 and 0.25 at the h of 120 and 240 in the next two tests.
    for (int k = 0; k < kLensFlareDiscs; ++k) {
        EXPECT_NEAR(flares[k].x, 240.0f, 0.01f) << k;
        EXPECT_NEAR(flares[k].y, 160.0f, 0.01f) << k;
        EXPECT_NEAR(flares[k].intensity, 0.5f, 1e-4) << k;
    }
    EXPECT_FLOAT_EQ(flares[4].size, 192.0f);
    EXPECT_TRUE(NearColour({corner.r, corner.g, corner.b, 255}, {140, 140, 140, 255}, 2)) << ToString(corner);
    EXPECT_EQ(last_state, -1);
}

TEST_F(LensFlare, DiscsLieOnTheLineThroughTheCentreAndTheWashFadesWithTheSunsDistance) {
    // Camera level: the sun at y' = -0.3125, h = 384 x 0.3125 = 120 of a radius of 480.
    const Rgba corner = CornerAfterFlare();
    EXPECT_FLOAT_EQ(flares[0].intensity, 0.375f);
    EXPECT_FLOAT_EQ(flares[0].x, 240.0f);
    // Each unit of m moves a disc 6.25 toward the sun, which is up the screen here: 160 + 9 x 6.25
    // = 216.25 for this disc and 160 - 5 x 6.25 = 128.75 for disc 7.
    EXPECT_FLOAT_EQ(flares[0].y, 216.25f);    // m = -9: far across the centre from the sun
    EXPECT_FLOAT_EQ(flares[7].y, 128.75f);    // m = 5: on the sun's side
    EXPECT_FLOAT_EQ(flares[0].size, 48.0f);
    // The wash fades twice as fast as the discs, 140 x (1 - h / 240): 70 at h = 120 and nothing
    // from 240 on.
    EXPECT_TRUE(NearColour({corner.r, corner.g, corner.b, 255}, {70, 70, 70, 255}, 2)) << ToString(corner);
}

TEST_F(LensFlare, AtHalfTheRadiusTheDiscsAreAtAQuarterAndThereIsNoWash) {
    DIST = 768.0f;   // h = 240 = a / 2
    const Rgba corner = CornerAfterFlare();
    EXPECT_FLOAT_EQ(flares[3].intensity, 0.25f);
    EXPECT_TRUE(NearColour({corner.r, corner.g, corner.b, 255}, {0, 0, 0, 255}, 1)) << ToString(corner);
}

TEST_F(LensFlare, OutsideTheRadiusNothingIsDrawnAndTheCombineStateIsForgotten) {
    DIST = 1536.0f;   // h = 480 = a
    // Being out of range is found later than being switched off: here last_state is reset to -1
    // though no disc is worked out, while in the next test a switch leaves it untouched.
    last_state = 4;
    CornerAfterFlare();
    EXPECT_FLOAT_EQ(flares[0].intensity, -1.0f);
    EXPECT_EQ(last_state, -1);
}

TEST_F(LensFlare, NoFlareAtNightAtDawnAtDuskInRainOrSwitchedOffOrWithTheSunBehind) {
    // The switches are tried one at a time, each put back to 0 before the next, so every one of
    // them is shown to stop the flare by itself.
    int32_t* const switches[] = {&gNight, &gDoDawn, &gDoDusk, &gDoRain};
    for (int32_t* flag : switches) {
        *flag = 1;
        last_state = 7;
        CornerAfterFlare();
        EXPECT_EQ(last_state, 7);
        EXPECT_FLOAT_EQ(flares[0].intensity, -1.0f);
        *flag = 0;
    }
    gDoLensFlare = 0;
    CornerAfterFlare();
    EXPECT_FLOAT_EQ(flares[0].intensity, -1.0f);
    gDoLensFlare = 1;
    // Negating x and z together is a half turn about the vertical axis, which puts the sun's depth
    // at -32000.
    inv_camera_matrix.m[0][0] = -1;   // turned round: the sun lies behind
    inv_camera_matrix.m[2][2] = -1;
    CornerAfterFlare();
    EXPECT_FLOAT_EQ(flares[0].intensity, -1.0f);
}

TEST_F(LensFlare, ADiscWhollyOffTheScreenIsNotDrawn) {
    _FLARE_DATA disc{"CARLIGHT", &flare_entry, {200, 0, 0}, 1.0f, -50.0f, 100.0f, 64.0f};
    // Half size 64 x 0.5 x 480 / 640 = 24: at x = -50 the disc ends at -26.
    GlCallRecorder gl;
    fx.DisplayFlare(&disc, 0);
    EXPECT_EQ(gl.Count("glDrawArrays"), 0);
    disc.x = -20;   // reaches +4
    fx.DisplayFlare(&disc, 0);
    // The recorder counts across both calls, so a total of 1 means that the second disc alone was
    // drawn.
    EXPECT_EQ(gl.Count("glDrawArrays"), 1);
}

// ---- Wet-road light streaks

class LightStreaks : public EffectsDraw {
protected:
    void SetUp() override {
        EffectsDraw::SetUp();
        // y points down, so the eye is at -200 with the road at 0. A streak lying 28 above the
        // road is then at -28 + 200 = 172 in camera space.
        camera_position = {0, -200, 0, 0};   // 200 above the road
    }
    static STORED_REFLECTION Stored(float x, float y, float z, int kind, int level) {
        STORED_REFLECTION r{};
        r.position = {x, y, z, 0};
        r.kind = uint8_t(kind);
        r.brightness = uint8_t(level);
        return r;
    }
};

// The near_ fields belong to the end at the lamp and the far_ fields to the viewer's end, so
// near_depth (2000) is the larger depth. The lamp's 800 is counted from the streak's own level:
// 828 - 28.
TEST_F(LightStreaks, ALampHigh800ThrowsAStreak90WideAtItsEndAnd30AtTheViewersEnd) {
    LIGHT_STREAK s{};
    ASSERT_TRUE(LightStreakCorners(Stored(0, -828, 2000, 7, 255), &s));
    EXPECT_EQ(s.near_right - s.near_left, 90);
    EXPECT_EQ(s.near_left, -45);
    EXPECT_EQ(s.near_y, 172);   // 28 above the road, 200 below the eye
    EXPECT_FLOAT_EQ(s.near_depth, 2000.0f);
    // f = 0.7 - 2000 / 8000 = 0.45 of the way from the camera.
    EXPECT_NEAR(s.far_depth, 900.0f, 1.0f);   // the road point's z is truncated
    EXPECT_EQ(s.far_right - s.far_left, 30);
    EXPECT_EQ(s.far_middle - s.far_left, 15);
    EXPECT_EQ(s.far_left, -15);
    EXPECT_EQ(s.far_y, 172);
}

// f drops below 0.3 from depth 3200 on. Without the floor this streak would run to depth 800, and
// lamps beyond 5600 would put its end behind the camera.
TEST_F(LightStreaks, AFarLampsStreakStillReachesThirtyPerCentOfTheWay) {
    LIGHT_STREAK s{};
    ASSERT_TRUE(LightStreakCorners(Stored(0, -828, 4000, 7, 255), &s));
    EXPECT_FLOAT_EQ(s.far_depth, 1200.0f);   // f = 0.2, raised to 0.3
}

TEST_F(LightStreaks, StreaksOffTheScreenBehindTheCameraOrOfNoKindAreLeftOut) {
    LIGHT_STREAK s{};
    EXPECT_FALSE(LightStreakCorners(Stored(5000, -828, 2000, 7, 255), &s));   // far off to the right
    EXPECT_FALSE(LightStreakCorners(Stored(0, -828, -100, 7, 255), &s));
    // 49000 is still inside ooz_far_clip (56250), so that limit alone would let this streak
    // through.
    EXPECT_FALSE(LightStreakCorners(Stored(0, -828, 49000, 7, 255), &s));   // past the far clip
    EXPECT_FALSE(LightStreakCorners(Stored(0, -828, 2000, 14, 255), &s));
    // A lamp placed past the int range lies far off the screen.
    EXPECT_FALSE(LightStreakCorners(Stored(3.0e9f, -828, 2000, 7, 255), &s));
    EXPECT_FALSE(LightStreakCorners(Stored(0, -3.0e9f, 2000, 7, 255), &s));
}

// The red kinds are drawn in a first pass with a plain additive blend. The second pass multiplies
// the source by the screen and adds it, screen x (1 + source), so a black patch of road stays
// black under it. Nine indices in the first draw mean one streak, so the other lamp was held back.
TEST_F(LightStreaks, RedLampsAreAddedAndOtherLampsBrightenTheRoadInItsOwnColour) {
    gStoredReflections[0] = Stored(0, -828, 2000, 5, 255);
    gStoredReflections[1] = Stored(100, -828, 3000, 7, 255);
    gNumLightReflections = 2;
    GlCallRecorder gl;
    DisplayLightReflections_NEW();
    const int additive = gl.Find("glBlendFunc");
    ASSERT_GE(additive, 0) << gl.Describe();
    EXPECT_EQ(gl.calls()[size_t(additive)].args, (std::vector<double>{GL_ONE, GL_ONE}));
    const int red_draw = gl.Find("glDrawElements", additive);
    ASSERT_GT(red_draw, additive);
    EXPECT_EQ(gl.calls()[size_t(red_draw)].args[1], 9.0) << "three triangles";
    const int multiply = gl.Find("glBlendFunc", red_draw);
    ASSERT_GT(multiply, red_draw);
    EXPECT_EQ(gl.calls()[size_t(multiply)].args, (std::vector<double>{GL_DST_COLOR, GL_ONE}));
    EXPECT_GT(gl.Find("glDrawElements", multiply), multiply);
    EXPECT_EQ(last_trans_on, 5);
}

TEST_F(LightStreaks, EachStreakIsThreeTrianglesInItsKindsColourNearestFirst) {
    // Entry 0: a lamp 800 up at depth 2000 (far row at depth 900); entry 1: one at depth 3000,
    // 100 to the right (far row at about 975). Walked from the last, entry 0 goes in front.
    gStoredReflections[0] = Stored(0, -828, 2000, 7, 255);
    gStoredReflections[1] = Stored(100, -828, 3000, 7, 255);
    gNumLightReflections = 2;
    DisplayLightReflections_NEW();
    // Kind 7 is not a red lamp: both are drawn in the second pass, whose vertices the batcher's
    // buffer still holds after drawing them.
    const CGameDrawFuncs& draw = CGameDrawFuncs::Instance();
    const _OGLSMPVERTEX* v = draw.GetVertexes(CGameDrawFuncs::GetBucket(streak_entry.tpage));
    // (128, 128, 80) x 255 >> 9.
    for (int i = 0; i < 18; ++i) EXPECT_EQ(ColourOf(v[i]), (Rgb{63, 63, 39})) << i;
    // Entry 0's corners: A (-45, 172, 2000), B (45, 172, 2000), R (15, 172, 900),
    // D (-15, 172, 900), E (0, 172, 900); triangles (E, B, R), (A, E, D), (A, E, B).
    const float sm = (kS0 + kS1) / 2;
    // The columns are x, depth, u and v; y is the same for all the corners and is checked
    // separately. The middle corner E takes u halfway across the picture.
    const float want[9][5] = {{0, 900, sm, kT1},   {45, 2000, kS1, kT0}, {15, 900, kS1, kT1},
                              {-45, 2000, kS0, kT0}, {0, 900, sm, kT1},   {-15, 900, kS0, kT1},
                              {-45, 2000, kS0, kT0}, {0, 900, sm, kT1},   {45, 2000, kS1, kT0}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, 172.0f) << i;
        EXPECT_NEAR(v[i].z, want[i][1], 1.0f) << i;
        EXPECT_FLOAT_EQ(v[i].u, want[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].v, want[i][3]) << i;
    }
    // Then entry 1: its near left corner A at 100 - (180 >> 2) = 55, depth 3000.
    EXPECT_FLOAT_EQ(v[12].x, 55.0f);
    // Entry 1 begins at vertex 9 with triangle (E, B, R), so vertex 12 opens its second triangle
    // and is corner A.
    EXPECT_FLOAT_EQ(v[12].z, 3000.0f);
    // Drawing leaves the stored entries as the lamps stored them.
    EXPECT_FLOAT_EQ(gStoredReflections[1].position.x, 100.0f);
    EXPECT_FLOAT_EQ(gStoredReflections[1].position.y, -828.0f);
    EXPECT_FLOAT_EQ(gStoredReflections[1].position.z, 3000.0f);
    EXPECT_EQ(gStoredReflections[1].kind, 7);
    EXPECT_EQ(gStoredReflections[1].brightness, 255);
    // Drawing does not empty the store either, so without a reset of the count elsewhere the same
    // streaks would be drawn again.
    EXPECT_EQ(gNumLightReflections, 2);
}

TEST_F(LightStreaks, NothingWithoutTheStreakTexture) {
    gStoredReflections[0] = Stored(0, -828, 2000, 5, 255);
    gNumLightReflections = 1;
    // The stored lamp is one that the earlier test draws, so the missing texture is the sole
    // reason for finding no draw call.
    gLightReflectTexture = nullptr;
    GlCallRecorder gl;
    DisplayLightReflections_NEW();
    EXPECT_EQ(gl.Count("glDrawElements"), 0);
}

}  // namespace
