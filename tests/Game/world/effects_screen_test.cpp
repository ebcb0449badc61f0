/*
 * Replaces the renderer with recorders and checks how many triangles each effect drawing call
 * sends, where their corners land and what colours they carry. The fixture points
 * guDrawTriangleWithClip and grTexSource at functions that store vertices in sent and count
 * texture selections, and sets a camera and projection whose results can be worked out by hand.
 * Counts build up across calls, so a test clears sent before measuring the next one. TearDown puts
 * the saved pointers and projection values back, since they are globals.
 */
#include "Game/world/effects_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/world/effects.h"
#include "Game/world/leaves.h"
#include "Game/world/light_flares.h"

namespace {

TEXTURE_DETAILS texture{};
std::vector<GrVertex> sent;   // three vertices per triangle, in order

void RecordTriangle(const GrVertex* a, const GrVertex* b, const GrVertex* c) {
    sent.push_back(*a);
    sent.push_back(*b);
    sent.push_back(*c);
}
int texsource_calls = 0;
void RecordTexSource(int, uint32_t, uint32_t, void*) { ++texsource_calls; }

class EffectsScreenTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAllDebris();
        InitialiseLeaves();
        sent.clear();
        texsource_calls = 0;
        // The real pointers are saved before the recorders go in; in the other order TearDown
        // would put the recorders back.
        kept_triangle_ = guDrawTriangleWithClip;
        kept_texsource_ = grTexSource;
        guDrawTriangleWithClip = RecordTriangle;
        grTexSource = RecordTexSource;
        camera_position = {0, 0, 0, 0};
        camera_angle = {};
        std::memset(&inv_camera_matrix, 0, sizeof(inv_camera_matrix));
        for (int i = 0; i < 3; ++i) inv_camera_matrix.m[i][i] = 1.0f;  // camera space = world
        // TearDown indexes this array in the same order: screen_scale, DIST, screen_xmid,
        // screen_ymid.
        kept_ = {screen_scale, DIST, screen_xmid, screen_ymid};
        kept_far_ = ooz_far_clip;
        kept_frustrum_ = frustrum_far_clip;
        // With these values a point lands at x = 100 + x * 384 / z and y = 200 + y * 384 / z, so
        // at depth 384 one unit is one pixel.
        screen_scale = 1.0f;
        DIST = 384.0f;
        screen_xmid = 100.0f;
        screen_ymid = 200.0f;
        ooz_far_clip = 56250;
        frustrum_far_clip = 60000.0f;
        smoke_texture = spark_texture = cop_texture = debris_texture = &texture;
        for (int32_t& e : EffectsInfo) e = 1;
    }
    void TearDown() override {
        guDrawTriangleWithClip = kept_triangle_;
        grTexSource = kept_texsource_;
        screen_scale = kept_[0];
        DIST = kept_[1];
        screen_xmid = kept_[2];
        screen_ymid = kept_[3];
        ooz_far_clip = kept_far_;
        frustrum_far_clip = kept_frustrum_;
        smoke_texture = spark_texture = cop_texture = debris_texture = leaf_texture = nullptr;
        bird1_texture = bird2_texture = spotlight_texture = nullptr;
        for (auto& t : litter_texture) t = nullptr;
    }
    static int Triangles() { return int(sent.size() / 3); }

    decltype(guDrawTriangleWithClip) kept_triangle_;
    decltype(grTexSource) kept_texsource_;
    std::array<float, 4> kept_;
    int kept_far_;
    float kept_frustrum_;
};

TEST_F(EffectsScreenTest, APointIsProjectedAboutTheScreenCentre) {
    const uint8_t rgb[3] = {1, 2, 3};
    GrVertex v{};
    // At depth 768 with DIST 384 a unit of camera space is half a pixel.
    ASSERT_TRUE(ProjectEffectPoint({40, -60, 768, 0}, rgb, &v));
    // 40 * 384 / 768 = 20 is added to 100, and -60 takes 30 from 200: y keeps its sign on the way
    // to the screen.
    EXPECT_FLOAT_EQ(v.x, 120.0f);
    EXPECT_FLOAT_EQ(v.y, 170.0f);
    EXPECT_FLOAT_EQ(v.oow, 1.0f / 768.0f);
    EXPECT_FLOAT_EQ(v.r, 1.0f);
    EXPECT_FLOAT_EQ(v.b, 3.0f);
    EXPECT_FLOAT_EQ(v.a, 255.0f);
    EXPECT_FALSE(ProjectEffectPoint({0, 0, 0, 0}, rgb, &v));
    EXPECT_FALSE(ProjectEffectPoint({0, 0, -5, 0}, rgb, &v));
}

TEST_F(EffectsScreenTest, APuffIsAQuadRisingFromItsPointWithinItsDepthAndWidthLimits) {
    struct Case {
        float depth;
        int size;
        int triangles;
    };
    // The first pair tests width: 320 pixels at depth 384 is drawn, 322 is not. The rest stay at
    // 128 pixels or less and vary the depth: 300 is refused, 301 is accepted, and a depth equal to
    // ooz_far_clip is already too far.
    const Case cases[] = {{384, 320, 2}, {384, 322, 0}, {300, 100, 0}, {301, 100, 2}, {56250, 100, 0}};
    for (const Case& c : cases) {
        sent.clear();
        _SMOKE puff{};
        puff.flags = kEffectLive | kEffectPuff;
        puff.view = {0, 0, c.depth, 0};
        puff.size = c.size;
        puff.shade = 100;
        DisplaySmoke(&puff);
        EXPECT_EQ(Triangles(), c.triangles) << c.depth << " size " << c.size;
    }
    // Size 320 at depth 384 (one unit a pixel): the quad's first corner (-160, -320) from the
    // point, coloured (shade, shade, shade + 8).
    sent.clear();
    _SMOKE puff{};
    puff.flags = kEffectLive | kEffectPuff;
    puff.view = {0, 0, 384, 0};
    puff.size = 320;
    puff.shade = 100;
    DisplaySmoke(&puff);
    ASSERT_EQ(Triangles(), 2);
    // 100 - 160 = -60 and 200 - 320 = -120. The opposite corner has the point's own y of 200, so
    // the quad stands on its point instead of being centred on it.
    EXPECT_FLOAT_EQ(sent[0].x, -60.0f);
    EXPECT_FLOAT_EQ(sent[0].y, -120.0f);
    EXPECT_FLOAT_EQ(sent[2].x, 260.0f);   // (+160, 0)
    EXPECT_FLOAT_EQ(sent[2].y, 200.0f);
    EXPECT_FLOAT_EQ(sent[0].r, 100.0f);
    EXPECT_FLOAT_EQ(sent[0].b, 108.0f);
    smoke_texture = nullptr;
    sent.clear();
    DisplaySmoke(&puff);
    EXPECT_EQ(Triangles(), 0);
}

TEST_F(EffectsScreenTest, LampsNeedDepthFiftyAndTheirTexture) {
    _SMOKE lamp{};
    lamp.position = {0, 0, 50, 0};
    DrawReverseLight(&lamp);
    ASSERT_EQ(Triangles(), 2);
    EXPECT_FLOAT_EQ(sent[0].r, 100.0f);
    // Half size 20 at depth 50: 20 * 384 / 50 = 153.6 pixels from the centre.
    EXPECT_FLOAT_EQ(sent[0].x, 100.0f - 153.6f);
    sent.clear();
    lamp.position.z = 49;
    DrawReverseLight(&lamp);
    EXPECT_EQ(Triangles(), 0);
    lamp.position.z = 400;
    lamp.life = 0x1C0;   // the low byte 0xC0 is the glow
    DrawBackIndicatorEffect(&lamp);
    ASSERT_EQ(Triangles(), 2);
    // 0xC0 is 192; the whole word 0x1C0 would have given 448.
    EXPECT_FLOAT_EQ(sent[0].r, 192.0f);
    sent.clear();
    // Clearing this entry stops the lamp although its texture is still set; the next SetUp turns
    // it on again.
    EffectsInfo[2] = 0;
    DrawBackIndicatorEffect(&lamp);
    EXPECT_EQ(Triangles(), 0);
}

TEST_F(EffectsScreenTest, KindTwoSparksAreNeverSent) {
    _SMOKE spark{};
    spark.flags = kEffectLive | kEffectSpark;
    spark.view = {0, 0, 1000, 0};
    spark.trail = {0, 0, 1100, 0};
    spark.shade = 30;
    // For a spark, size holds the kind and not a width: 0 is drawn as two triangles, 2 is not
    // drawn.
    spark.size = 0;
    DisplaySpark(&spark);
    ASSERT_EQ(Triangles(), 2);
    EXPECT_FLOAT_EQ(sent[0].r, 60.0f);   // (shade + 30, shade, shade)
    EXPECT_FLOAT_EQ(sent[0].g, 30.0f);
    sent.clear();
    spark.size = 2;
    DisplaySpark(&spark);
    EXPECT_EQ(Triangles(), 0);
}

TEST_F(EffectsScreenTest, ADebrisPieceTooNearIsEndedAndNotSent) {
    _DEBRIS piece{};
    piece.flags = kEffectLive;
    piece.life = 50;
    piece.position[2] = 1000;
    DisplayDebris();   // nothing live in the pool
    EXPECT_EQ(Triangles(), 0);
    DrawDebris(&piece);
    EXPECT_EQ(Triangles(), 1);
    EXPECT_EQ(piece.life, 50);
    piece.position[2] = 200;   // every corner nearer than 224 (they lie within 10 of the point)
    piece.life = 50;
    sent.clear();
    DrawDebris(&piece);
    EXPECT_EQ(Triangles(), 0);
    // Ending a piece from the drawing call sets its life to 1, not to 0.
    EXPECT_EQ(piece.life, 1);
    // The limit itself counts as too far: 60000 / 2 = 30000 already ends the piece. Life goes back
    // to 50 because the near case left it at 1.
    piece.position[2] = 30000;   // half the far clip
    piece.life = 50;
    DrawDebris(&piece);
    EXPECT_EQ(piece.life, 1);
}

TEST_F(EffectsScreenTest, FlushingThePoolPutsEachLiveRecordInCameraSpaceAndSendsIt) {
    IVECTOR at{0, 0, 2000, 0}, vel{0, 0, 0, 0};
    game_frame = 0;
    GamePaused = 0;
    Setup_Sparks(&at, &vel, 2, 2);   // kind 2: never sent
    VECTOR near{0, 0, 20, 0};
    Setup_Flame(&near, 8);            // nearer than 50: left out
    VECTOR far{0, 0, 3000, 0};
    Setup_Flame(&far, 8);
    // The camera moves after the records are made, so their depths must be worked out in the
    // flush: the far flame is then about 2000 ahead, and the near one, at about z 20, is behind.
    camera_position = {0, 0, 1000, 0};
    FlushSmokePool();
    EXPECT_EQ(Triangles(), 2) << "only the far flame";
    // The far flame (slot 3) started within 3 of z 3000; seen from z 1000.
    EXPECT_GE(smoke[3].view.z, 2000.0f);
    EXPECT_LE(smoke[3].view.z, 2003.0f);
    EXPECT_FLOAT_EQ(sent[0].r, 60.0f);   // flame colour of life 8
    EXPECT_FLOAT_EQ(sent[0].g, 55.0f);
}

// Heading 1024 gives -1, which wraps to 4095, so the beam is built; 1025 gives 0 and is skipped.
// At the other edge 3071 gives 2046, skipped, and 3072 gives 2047, built.
TEST_F(EffectsScreenTest, SpotLightBeamsFacingAwayAreNotBuilt) {
    struct Case {
        int heading;
        bool built;
    };
    // With the camera yaw 0 a beam is skipped when (heading - 1025) mod 4096 is below 2047.
    const Case cases[] = {{0, true}, {1024, true}, {1025, false}, {2048, false}, {3071, false}, {3072, true}};
    game_frame = 77;
    for (const Case& c : cases) {
        sent.clear();
        // frame_count starts out different from game_frame, so finding 77 afterwards shows that
        // DrawSpotLight wrote it, for a skipped beam too.
        frame_count = 0;
        int32_t beam[12] = {};
        beam[kBeamHeading] = c.heading;
        beam[kBeamLength] = 100;
        beam[kBeamWidth] = 60;
        DrawSpotLight(beam);
        EXPECT_EQ(frame_count, 77);
        EXPECT_EQ(Triangles(), c.built ? 3 : 0) << c.heading;
    }
}

TEST_F(EffectsScreenTest, LevelTwoSpotLightsTakeTheirPageAndSendEveryBeam) {
    const int level = GameLevel;
    GameLevel = 2;
    InitialiseSpotLights();   // six beams, heading 0: all face the camera
    texture.tpage = 5;
    spotlight_texture = &texture;
    // -1 differs from page 5, so the first call has to select the texture; the second finds 5
    // already current and leaves the count at 1.
    last_tset = -1;
    DrawSpotLights();
    EXPECT_EQ(last_tset, 5);
    EXPECT_EQ(texsource_calls, 1);
    EXPECT_EQ(Triangles(), 18);
    DrawSpotLights();
    EXPECT_EQ(texsource_calls, 1) << "the page is already current";
    GameLevel = 1;
    sent.clear();
    DrawSpotLights();
    EXPECT_EQ(Triangles(), 0);
    // The fixture does not save GameLevel or the shared texture's page, so the test puts them back
    // itself.
    GameLevel = level;
    texture.tpage = 0;
}

TEST_F(EffectsScreenTest, LeavesAndFlyingBirdsAreSentAsOneTriangleEach) {
    VECTOR pos{0, 0, 2000, 0};
    gDoDebris = 1;
    srand(3);
    AddLeaf(&pos, 3, 1);
    DisplayLeaves();
    EXPECT_EQ(Triangles(), 0) << "no leaf texture";
    leaf_texture = &texture;
    DisplayLeaves();
    EXPECT_EQ(Triangles(), 3);
    sent.clear();
    AddLeaf(&pos, 2, 3);   // litter of kind 3 needs the second litter picture
    DisplayLeaves();
    // The three leaves are still drawn, but the two pieces of litter are passed over until their
    // own picture is set, which makes 3 + 2 = 5.
    EXPECT_EQ(Triangles(), 3);
    litter_texture[1] = &texture;
    sent.clear();
    DisplayLeaves();
    EXPECT_EQ(Triangles(), 5);

    sent.clear();
    bird1_texture = bird2_texture = &texture;
    InitialiseBirds();
    CreateBirds(&pos, 4);
    DisplayBirds();
    EXPECT_EQ(Triangles(), 4);
    sent.clear();
    // Slot 1 lies between live birds, so a count of 3 shows that the walk goes on past an ended
    // record.
    bird[1].life = 0;   // landed
    DisplayBirds();
    EXPECT_EQ(Triangles(), 3);
}

TEST_F(EffectsScreenTest, AFlareDiscIsSentUnlessItLiesWhollyOffTheScreen) {
    const int width = display_width, height = display_height, lens = gDoLensFlare;
    display_width = 640;
    display_height = 480;
    gDoLensFlare = 1;
    _FLARE_DATA disc{};
    disc.texture = &texture;
    disc.colour[0] = 200;
    disc.colour[2] = 100;
    disc.intensity = 0.5f;
    disc.size = 64;   // half size 32 with screen_scale 1 on a 640-wide display
    struct Case {
        float x, y;
        int triangles;
    };
    // Off when x + b < 0, x - b >= 640, y + b < 0 or y - b >= 480.
    const Case cases[] = {{320, 240, 2}, {-32, 240, 2}, {-33, 240, 0}, {671, 240, 2}, {672, 240, 0}, {320, 512, 0}};
    // With b = 32, -32 + 32 = 0 still touches the screen and -33 does not; 671 - 32 = 639 is the
    // last column and 672 - 32 = 640 is past it; 512 - 32 = 480 is past the last row.
    for (const Case& c : cases) {
        sent.clear();
        disc.x = c.x;
        disc.y = c.y;
        DisplayFlare(&disc, 0.0f);
        EXPECT_EQ(Triangles(), c.triangles) << c.x << "," << c.y;
    }
    disc.x = 320;
    disc.y = 240;
    sent.clear();
    DisplayFlare(&disc, 0.0f);
    ASSERT_EQ(Triangles(), 2);
    EXPECT_FLOAT_EQ(sent[0].x, 352.0f);
    EXPECT_FLOAT_EQ(sent[0].r, 100.0f);
    EXPECT_FLOAT_EQ(sent[0].g, 0.0f);
    EXPECT_FLOAT_EQ(sent[0].b, 50.0f);
    gDoLensFlare = 0;
    sent.clear();
    DisplayFlare(&disc, 0.0f);
    EXPECT_EQ(Triangles(), 0);
    display_width = width;
    display_height = height;
    gDoLensFlare = lens;
}

}  // namespace
