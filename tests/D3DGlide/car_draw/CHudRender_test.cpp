#include "D3DGlide/car_draw/CHudRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/runtime/app.h"
#include "D3DGlide/glide2x.h"
#include "fixtures/fixture_files.h"
#include "fixtures/hud_writer.h"
#include "fixtures/png_writer.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"
#include "support/test_pictures.h"

namespace {
constexpr const char* kPath = "data\\hud\\description.txt";

class HudRender : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        display_width = 480;
        display_height = 320;
        grClipWindow(0, 0, 480, 320);
        hud().Reset();
    }
    void TearDown() override { hud().Reset(); }
    static CHudRender& hud() { return CHudRender::Instance(); }
    // The sample atlas and `text` as the description.
    void Load(const std::string& text) {
        ASSERT_TRUE(WriteFixtureFile(root.path(), "data/hud/hud_atlas.png", HudAtlasPng(SampleHudDescription())));
        ASSERT_TRUE(WriteFixtureText(root.path(), "data/hud/description.txt", text));
        hud().LoadHudAtlas(kPath);
    }
    void LoadSample() { Load(HudDescriptionText(SampleHudDescription())); }
    std::string DebugLog() const { return ReadTextFile(root.documents("debug.log")); }

    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(HudRender, TheSampleDescriptionGivesSizesTextureCoordinatesAndPositions) {
    LoadSample();
    CHudRender& h = hud();
    EXPECT_EQ(h.m_imageName, "data\\hud\\hud_atlas.png");
    EXPECT_EQ(h.m_texture.width, 256);
    // SPEEDOMETR: (128, 48)-(192, 112) normal, 128 rows lower highlighted, in a 256 x 256 atlas.
    EXPECT_EQ(h.m_size[11].width, 64);
    EXPECT_EQ(h.m_size[11].height, 64);
    EXPECT_FLOAT_EQ(h.m_atlas[11].x0, 0.5f);
    EXPECT_FLOAT_EQ(h.m_atlas[11].y0, 0.1875f);
    EXPECT_FLOAT_EQ(h.m_atlas[11].x1, 0.75f);
    EXPECT_FLOAT_EQ(h.m_atlas[11].y1, 0.4375f);
    EXPECT_FLOAT_EQ(h.m_atlasHL[11].y0, 0.6875f);
    // BAR_DAMAGE 128 x 16.
    EXPECT_EQ(h.m_size[8].width, 128);
    EXPECT_EQ(h.m_size[8].height, 16);
    EXPECT_EQ(h.m_pos[0][13].x, 330);
    EXPECT_EQ(h.m_pos[1][18].x, 100);
    EXPECT_EQ(h.m_pos[2][14].y, 270);
    EXPECT_EQ(h.m_pos[1][0].x, -1);   // the D-pad is not placed in the joystick layout
    // The compile clears both HUD states and sets the wedge points.
    for (int e = 0; e < kHudElements; ++e) {
        EXPECT_EQ(h.MainState().elementTouch[e], -1);
        EXPECT_EQ(h.GhostState().elementTouch[e], -1);
    }
    EXPECT_FLOAT_EQ(h.m_dpadPoints[5].x, -37.26f);
    EXPECT_FLOAT_EQ(h.m_dpadPoints[0].y, 366.26f);
}

TEST_F(HudRender, EntriesAreReadOnlyWithSpacesAroundEveryToken) {
    struct Case {
        const char* entry;
        HudRect want;      // normal rectangle of JOY_TABLET in pixels, before the compile
        const char* log;   // a log line expected, or null
    };
    const Case cases[] = {
        {"JOY_TABLET = ( 1 2 3 4 )", {1, 2, 3, 4}, nullptr},
        {"JOY_TABLET=(1,2,3,4)", {0, 0, 0, 0}, "line 2: unknown atlas entry 'JOY_TABLET=(1,2,3,4)'"},
        {"JOY_TABLET = ( 40 -24 )", {40, -24, 0, 0}, "line 2: JOY_TABLET has 2 values, 4 expected"},
        {"JOY_TABLET ( 1 2 3 4 )", {0, 0, 0, 0}, "line 2: 'JOY_TABLET' without '=' skipped"},
        {"JOY_TABLET = ( 1 2 3 4 5 )", {1, 2, 3, 4}, "line 2: JOY_TABLET has 5 values, 4 expected"},
        {"JOY_TABLET = ( 1 x 3 4 )", {1, 0, 3, 4}, "line 2: 'x' is not a number"},
        // Values no atlas or screen can hold, or that are not numbers at all, are refused.
        {"JOY_TABLET = ( 1 1e30 3 4 )", {1, 0, 3, 4}, "line 2: '1e30' is out of range, read as 0"},
        {"JOY_TABLET = ( 1 2 nan 4 )", {1, 2, 0, 4}, "line 2: 'nan' is out of range, read as 0"},
        {"JOY_TABLET = ( -100000 100000 3 4 )", {-100000, 100000, 3, 4}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        hud().Reset();
        hud().m_parsing = 1;
        const std::string text = std::string("AtlasElements {\n") + c.entry + "\n}\n";
        EXPECT_EQ(hud().Parse(text.c_str()), 1);
        const HudRect& got = hud().m_atlas[kHudJoyTablet];
        EXPECT_EQ(got.x0, c.want.x0);
        EXPECT_EQ(got.y0, c.want.y0);
        EXPECT_EQ(got.x1, c.want.x1);
        EXPECT_EQ(got.y1, c.want.y1);
        if (c.log) { EXPECT_NE(DebugLog().find(c.log), std::string::npos) << DebugLog(); }
    }
}

TEST_F(HudRender, TwoNumbersGiveASizeFromTheOriginAndPositionsKeepTheirFirstTwoValues) {
    Load("Image { source = data\\hud\\hud_atlas.png }\nAtlasElements {\n PAUSE = ( 40 -24 )\n}\n"
         "HudPositions {\n Scheme = JOYSTICK {\n PAUSE = ( 7 8 9 )\n }\n}\n");
    EXPECT_EQ(hud().m_size[kHudPause].width, 40);
    EXPECT_EQ(hud().m_size[kHudPause].height, 24);
    EXPECT_EQ(hud().m_pos[1][kHudPause].x, 7);
    EXPECT_EQ(hud().m_pos[1][kHudPause].y, 8);
    EXPECT_EQ(hud().m_pos[0][kHudPause].x, 0);   // not placed in the file: stays at the start value
    // A position far past any screen is refused (read as 0) rather than converted.
    Load("Image { source = data\\hud\\hud_atlas.png }\nHudPositions {\n Scheme = JOYSTICK {\n PAUSE = ( 3e9 8 )\n }\n}\n");
    EXPECT_EQ(hud().m_pos[1][kHudPause].x, 0);
    EXPECT_EQ(hud().m_pos[1][kHudPause].y, 8);
    EXPECT_NE(DebugLog().find("line 4: '3e9' is out of range, read as 0"), std::string::npos) << DebugLog();
}

TEST_F(HudRender, ASectionWithoutItsBraceStopsTheParseAndLogsItsLine) {
    hud().m_parsing = 1;
    EXPECT_EQ(hud().Parse("AtlasElements {\n PAUSE = ( 1 2 3 4 )\n}\nHudPositions\nPAUSE = ( 5 6 )\n"), 0);
    EXPECT_EQ(hud().m_atlas[kHudPause].x1, 3.0f);
    EXPECT_NE(DebugLog().find("line 4: section HudPositions without '{'"), std::string::npos) << DebugLog();
}

TEST_F(HudRender, AMissingFileOrAtlasLeavesTheLayoutAsItWas) {
    LoadSample();
    const int width = hud().m_size[11].width;
    hud().LoadHudAtlas("data\\hud\\missing.txt");
    EXPECT_EQ(hud().m_size[11].width, width);
    EXPECT_EQ(hud().m_pos[0][13].x, 330);
    // A reload gives the same texture coordinates (the pixel values are read anew).
    LoadSample();
    EXPECT_FLOAT_EQ(hud().m_atlas[11].x0, 0.5f);
    // An image that does not load: the compile fails and the rectangles stay in pixels.
    ASSERT_TRUE(WriteFixtureText(root.path(), "data/hud/description.txt",
                                 "Image { source = data\\hud\\nothing.png }\nAtlasElements {\n PAUSE = ( 0 0 30 30 )\n}\n"));
    hud().LoadHudAtlas(kPath);
    EXPECT_EQ(hud().m_atlas[kHudPause].x1, 30.0f);
    EXPECT_EQ(hud().m_size[kHudPause].width, 32);   // the sizes of the previous compile
}

// Hit tests over the three sample layouts. Centre and half sizes are worked from the sample's
// positions and picture sizes (rectangle elements: half width, half height of the picture; the
// cross x 1.5; the radio buttons x 4).
TEST_F(HudRender, HitTestsOverTheThreeLayouts) {
    LoadSample();
    struct Case {
        int layout, element, x, y, hw, hh;
    };
    const Case cases[] = {
        {0, kHudSpeedometer, 240, 40, 32, 32}, {0, kHudPause, 455, 25, 16, 16},    {0, kHudBackPedal, 330, 270, 16, 24},
        {0, kHudAccelPedal, 440, 270, 16, 24}, {0, kHudAccBurnout, 385, 220, 16, 16}, {0, kHudAccBrake, 385, 290, 16, 16},
        {0, kHudRadioButtonLeft, 180, 300, 16, 16}, {0, kHudBarDamage, 356, 32, 64, 8},
        {1, kHudJoyTablet, 100, 260, 16, 16},  {1, kHudJoyCrossUp, 400, 222, 12, 12}, {1, kHudJoyCrossRight, 428, 250, 12, 12},
        {1, kHudJoyCrossDown, 400, 278, 12, 12}, {1, kHudJoyCrossLeft, 372, 250, 12, 12}, {1, kHudPause, 455, 25, 16, 16},
        {2, kHudBackPedal, 60, 270, 16, 24},   {2, kHudAccelPedal, 420, 270, 16, 24}, {2, kHudAccBurnout, 420, 210, 16, 16},
        {2, kHudAccBrake, 60, 210, 16, 16},    {2, kHudRadioButtonRight, 300, 300, 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " element " << c.element);
        hud().SwitchControlScheme(c.layout);
        EXPECT_TRUE(hud().IsPtInElement(c.x, c.y, c.element));
        EXPECT_TRUE(hud().IsPtInElement(c.x - c.hw + 1, c.y - c.hh + 1, c.element));
        EXPECT_TRUE(hud().IsPtInElement(c.x + c.hw - 1, c.y + c.hh - 1, c.element));
        EXPECT_FALSE(hud().IsPtInElement(c.x - c.hw, c.y, c.element));   // on the edge: outside
        EXPECT_FALSE(hud().IsPtInElement(c.x + c.hw, c.y, c.element));
        EXPECT_FALSE(hud().IsPtInElement(c.x, c.y + c.hh, c.element));
        for (int other = 0; other < 3; ++other) {   // placed in another layout only: no hit there
            if (other == c.layout || hud().m_pos[other][c.element].x >= 0) continue;
            hud().SwitchControlScheme(other);
            EXPECT_FALSE(hud().IsPtInElement(c.x, c.y, c.element));
        }
    }
    // The D-pad wedges (layout 0): points on each wedge's bisector 60 pixels out from (81, 248).
    const int wedge[8][2] = {{81, 188}, {141, 248}, {81, 308}, {21, 248}, {39, 206}, {123, 206}, {123, 290}, {39, 290}};
    hud().SwitchControlScheme(0);
    for (int e = 0; e < 8; ++e) {
        SCOPED_TRACE(e);
        for (int other = 0; other < 8; ++other)
            EXPECT_EQ(hud().IsPtInElement(wedge[e][0], wedge[e][1], other), other == e);
        // Beyond the ring's chord (radius 128 at the bisector ends near 118): outside.
        const int dx = wedge[e][0] - 81, dy = wedge[e][1] - 248;
        EXPECT_FALSE(hud().IsPtInElement(81 + dx * 2, 248 + dy * 2, e));
    }
    // Points away from every control hit nothing in any layout.
    for (int layout = 0; layout < 3; ++layout) {
        hud().SwitchControlScheme(layout);
        for (const auto& p : {std::pair{240, 160}, std::pair{300, 120}, std::pair{470, 160}})
            for (int e = 0; e < kHudElements; ++e) EXPECT_FALSE(hud().IsPtInElement(p.first, p.second, e)) << e;
    }
}

TEST_F(HudRender, TheKnobMovesWithTheJoystickOffsetAndTheClusterOwnerFollowsTheLayout) {
    LoadSample();
    hud().SwitchControlScheme(1);
    hud().SetJoystickOffset(40);
    EXPECT_TRUE(hud().IsPtInElement(140, 260, kHudJoyTablet));
    EXPECT_FALSE(hud().IsPtInElement(100 - 10, 260, kHudJoyTablet));
    EXPECT_TRUE(hud().IsInAccZone(400, 222));
    EXPECT_FALSE(hud().IsInAccZone(400, 250));   // the cross centre is not a pedal
    hud().SetAccZoneTouch(3);
    EXPECT_EQ(hud().Sel().accZoneTouch[1], 3);
    EXPECT_EQ(hud().Sel().accZoneTouch[0], -1);
    hud().SwitchControlScheme(0);
    EXPECT_EQ(hud().GetAccZoneTouch(), -1);
    hud().SetAccZoneTouch(-1);
    EXPECT_EQ(hud().Sel().accZoneTouch[1], -1);
}

TEST(HudState, StoredFormRoundTripsAndKeepsItsByteLayout) {
    SHudState s{};
    for (int e = 0; e < kHudElements; ++e) {
        s.highlighted[e] = e & 1;
        s.elementTouch[e] = e % 9 - 1;
    }
    s.accZoneTouch[0] = 2;
    s.accZoneTouch[1] = -1;
    s.hudScheme = 2;
    s.joystickOffset = -80;
    uint8_t bytes[kHudStateBytes];
    SerialiseHudState(s, bytes);
    // hudScheme at 240, joystickOffset at 244, little-endian.
    EXPECT_EQ(bytes[240], 2);
    EXPECT_EQ(bytes[244], 0xB0);
    EXPECT_EQ(bytes[247], 0xFF);
    EXPECT_EQ(bytes[116], 0xFF);   // elementTouch[0] = -1
    SHudState back{};
    ASSERT_TRUE(DeserialiseHudState(bytes, &back));
    uint8_t again[kHudStateBytes];
    SerialiseHudState(back, again);
    EXPECT_EQ(std::memcmp(bytes, again, kHudStateBytes), 0);
}
// A stored HUD state is restored only when every control's owner is a finger 0..7 or -1 and its
// layout is 0, 1 or 2; otherwise it is refused whole and the current state stays as it was.
TEST(HudState, AStateWithAnOwnerOrLayoutOutOfRangeIsRefused) {
    CHudRender& hud = CHudRender::Instance();
    hud.Reset();
    hud.SwitchControlScheme(1);
    hud.SetElementTouch(3, kHudJoyTablet);
    hud.SetAccZoneTouch(5);
    uint8_t current[kHudStateBytes];
    CHudRender_StoreCurrentState(current);
    SHudState wanted = hud.Sel();
    wanted.hudScheme = 2;
    wanted.elementTouch[kHudPause] = 7;
    wanted.accZoneTouch[0] = -1;
    struct Case {
        const char* name;
        void (*damage)(SHudState&);
    };
    const Case cases[] = {
        {"an owner of 8", [](SHudState& s) { s.elementTouch[kHudDPadLeft] = 8; }},
        {"an owner of -2", [](SHudState& s) { s.elementTouch[kHudMinimapRight] = -2; }},
        {"a pedal-cluster owner of 9", [](SHudState& s) { s.accZoneTouch[1] = 9; }},
        {"a pedal-cluster owner of -5", [](SHudState& s) { s.accZoneTouch[0] = -5; }},
        {"layout 3", [](SHudState& s) { s.hudScheme = 3; }},
        {"layout -1", [](SHudState& s) { s.hudScheme = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SHudState damaged = wanted;
        c.damage(damaged);
        uint8_t bytes[kHudStateBytes];
        SerialiseHudState(damaged, bytes);
        SHudState read{};
        EXPECT_FALSE(DeserialiseHudState(bytes, &read));
        CHudRender_RestoreCurrentState(bytes, 1);
        uint8_t after[kHudStateBytes];
        CHudRender_StoreCurrentState(after);
        EXPECT_EQ(std::memcmp(after, current, kHudStateBytes), 0);
    }
    // The same state in range is taken.
    uint8_t bytes[kHudStateBytes];
    SerialiseHudState(wanted, bytes);
    CHudRender_RestoreCurrentState(bytes, 1);
    EXPECT_EQ(hud.Sel().hudScheme, 2);
    EXPECT_EQ(hud.GetElementTouch(kHudPause), 7);
    hud.Reset();
}
}  // namespace

#include "Core/runtime/game_flags.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/glide2x.h"
#include "Game/glesDev/glesDev.h"

TEST_FILE_READS_PICTURES();

namespace {
// Red, green and blue within 3 (the blend leaves the surface's alpha as it likes).
bool NearRgb(Rgba got, Rgba want) {
    want.a = got.a;
    return NearColour(got, want, 3);
}

// The sample atlas's colour of an element's picture.
Rgba AtlasColour(int element, bool highlighted) {
    uint8_t rgb[3];
    SampleHudColour(element, highlighted, rgb);
    return {rgb[0], rgb[1], rgb[2], 255};
}

TEST_F(HudRender, TheControlsOfEachLayoutAreDrawnFromTheAtlas) {
    LoadSample();
    SetGlesQuadHooks({Draw2DTexturedQuadTC_NEW});
    struct Probe {
        int layout, element, x, y;   // a point well inside the element's picture
        bool drawn;
    };
    const Probe probes[] = {
        {0, kHudBackPedal, 330, 280, true},  {0, kHudAccBurnout, 385, 225, true}, {0, kHudJoyTablet, 100, 260, false},
        {1, kHudJoyTablet, 100, 265, true},  {1, kHudJoyCrossRight, 428, 252, true}, {1, kHudBackPedal, 330, 280, false},
        {2, kHudAccelPedal, 420, 280, true}, {2, kHudAccBrake, 60, 212, true},   {2, kHudDPadLeft, 21, 248, false},
    };
    const int orientation = GetGameOrientation();
    for (int layout = 0; layout < 3; ++layout) {
        SCOPED_TRACE(layout);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        hud().SwitchControlScheme(layout);
        hud().SetHighlighted(kHudAccBurnout, layout == 0);
        hud().Render();
        hud().Render_Pause();
        const SurfaceSnapshot shot;
        ASSERT_TRUE(shot.ok());
        {
            std::vector<uint8_t> rgb;
            for (int y = 0; y < 320; ++y)
                for (int x = 0; x < 480; ++x) {
                    const Rgba c = shot.Landscape(x, y, orientation);
                    rgb.insert(rgb.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
                }
            const std::string path = TestPicturePath("hud_layout_" + std::to_string(layout) + ".png");
            EXPECT_TRUE(WriteTestPicture(path, PngBytes(480, 320, 3, rgb),
                                         "the touch HUD's layout " + std::to_string(layout) +
                                             " alone on black, its burnout control highlighted in layout 0, with the pause screen's controls"))
                << path;
        }
        for (const Probe& p : probes) {
            if (p.layout != layout) continue;
            SCOPED_TRACE(p.element);
            const Rgba got = shot.Landscape(p.x, p.y, orientation);
            const Rgba want = p.drawn ? AtlasColour(p.element, p.element == kHudAccBurnout) : Rgba{0, 0, 0, 255};
            EXPECT_TRUE(NearRgb(got, want)) << ToString(got) << " want " << ToString(want);
        }
        // The pause button in every layout.
        EXPECT_TRUE(NearRgb(shot.Landscape(450, 30, orientation), AtlasColour(kHudPause, false)));
    }
    SetGlesQuadHooks({nullptr});
}

TEST_F(HudRender, BarsFillTheirFrameByTheFractionAndTheSpeedometerIsDrawn) {
    LoadSample();
    SetGlesQuadHooks({Draw2DTexturedQuadTC_NEW});
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // BAR_DAMAGE at (356, 32), 128 x 16: the fill starts at x 356 - 64 + 3 = 295, is 2 x 60 x 0.5 =
    // 60 wide and (8 - 3) x 2 = 10 high from y 32 - 8 + 3 = 27.
    hud().Render_DamageBar(0.5f, "");
    // A fraction above 1 fills the whole width of the felony bar (356, 66): 120 from x 295.
    hud().Render_FelonyBar(1.5f, "");
    hud().Render_Speedometer(0.0f, 42, 255);
    const SurfaceSnapshot shot;
    const int o = GetGameOrientation();
    EXPECT_TRUE(NearRgb(shot.Landscape(301, 32, o), {255, 0, 0, 255})) << ToString(shot.Landscape(301, 32, o));
    EXPECT_TRUE(NearRgb(shot.Landscape(352, 32, o), {255, 0, 0, 255}));
    EXPECT_TRUE(NearRgb(shot.Landscape(360, 32, o), AtlasColour(kHudBarDamage, false)))
        << ToString(shot.Landscape(360, 32, o));
    EXPECT_TRUE(NearRgb(shot.Landscape(301, 66, o), {0, 96, 255, 255}));
    EXPECT_TRUE(NearRgb(shot.Landscape(411, 66, o), {0, 96, 255, 255}));
    // The dial's picture away from its printed texts.
    EXPECT_TRUE(NearRgb(shot.Landscape(214, 14, o), AtlasColour(kHudSpeedometer, false)))
        << ToString(shot.Landscape(214, 14, o));
    SetGlesQuadHooks({nullptr});
}

TEST_F(HudRender, AnEmptyBarsPanelStandsApartFromItsFilling) {
    LoadSample();
    SetGlesQuadHooks({Draw2DTexturedQuadTC_NEW});
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    hud().Render_DamageBar(0.0f, "");
    hud().Render_DamageBar2(0.0f, "");
    hud().Render_FelonyBar(0.0f, "");
    const SurfaceSnapshot shot;
    const int o = GetGameOrientation();
    // Each bar's middle, empty, against the colour that fills it: red for both damage bars, blue
    // for the felony bar. A channel far apart keeps an empty bar from reading as a full one.
    struct Bar {
        int y;
        Rgba fill;
    };
    for (const Bar& b : {Bar{32, {255, 0, 0, 255}}, Bar{100, {255, 0, 0, 255}}, Bar{66, {0, 96, 255, 255}}}) {
        SCOPED_TRACE(b.y);
        const Rgba got = shot.Landscape(356, b.y, o);
        const int apart = std::max({std::abs(got.r - b.fill.r), std::abs(got.g - b.fill.g), std::abs(got.b - b.fill.b)});
        EXPECT_GE(apart, 150) << ToString(got);
        EXPECT_FALSE(NearRgb(got, {0, 0, 0, 255})) << "the panel is drawn";
    }
    SetGlesQuadHooks({nullptr});
}
}  // namespace
