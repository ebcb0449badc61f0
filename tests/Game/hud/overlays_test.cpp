// The overlay bars' per-level set-up, the per-frame bar values and labels, the police indicators
// and the hit bar.
#include "Game/hud/overlays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/mission_record.h"
#include "Core/shared/mission_timer.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/level_overlays.h"
#include "Game/hud/map_draw.h"
#include "Game/hud/overhead_map.h"
#include "Game/hud/touch_routing.h"
#include "Game/missions/mission_script.h"
#include "Game/missions/set_pieces.h"
#include "Game/replay/director.h"
#include "Game/shell/frontend_loop.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/effects.h"
#include "Game/world/level_textures.h"
#include "SoundEngine/CSoundManager.h"
#include "fixtures/bar_writer.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fsin_writer.h"
#include "support/gl_fixture.h"
#include "support/hud_screen.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {
void ExpectBar(const OVERLAY_BAR& b, float x, float y, float maximum, float r, float g, float bl, int flags) {
    EXPECT_EQ(b.x, x);
    EXPECT_EQ(b.y, y);
    EXPECT_EQ(b.width, 165.0f);
    EXPECT_EQ(b.height, 18.0f);
    EXPECT_EQ(b.value, 0.0f);
    EXPECT_EQ(b.maximum, maximum);
    EXPECT_EQ(b.red, r);
    EXPECT_EQ(b.green, g);
    EXPECT_EQ(b.blue, bl);
    EXPECT_STREQ(b.label, "?");
    EXPECT_EQ(b.flags, flags);
    EXPECT_EQ(b.active, 1);
}

class Overlays : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenHudScreen(screen, root));
        std::memset(car_data, 0, sizeof car_data);
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
        std::memset(gCheatFlags, 0, sizeof gCheatFlags);
        DamageBar = FelonyBar = OpponentBar = {};
        global_score = {};
        MaxPlayerDamage = 12000;
        gChaseRamMode = 0;
        gDoCrates = 0;
    }
    void TearDown() override {
        gChaseRamMode = 0;
        gDoCrates = 0;
        FelonyRating = 0;
        gPlayerCarDamage = 0;
        GameLevel = 0;
    }
    bool Shows(int x, int y, Rgba want, int tolerance = 4) {
        Rgba got = SurfaceSnapshot().Landscape(x, y, GetGameOrientation());
        want.a = got.a;
        const bool ok = NearColour(got, want, tolerance);
        if (!ok) ADD_FAILURE() << "at (" << x << ", " << y << "): " << ToString(got) << ", want " << ToString(want);
        return ok;
    }
    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(Overlays, TheBarsAreSetUpPerGameType) {
    // A mission game: damage and felony bars; the chase-and-ram bar on the right.
    global_score.type = 9;
    gChaseRamMode = 1;
    gChaseModeHitsRequired = 5;
    map_flash_timer = 40;
    arrow_phase = 7;
    gMapDotScale = 0.5f;
    InitOverlays();
    ExpectBar(DamageBar, 16, 30, 12000, 255, 0, 0, 0);
    ExpectBar(FelonyBar, 16, 75, 4095, 0, 0, 255, 0);
    ExpectBar(OpponentBar, 624, 30, 5, 0, 255, 0, 2);
    EXPECT_EQ(map_flash_timer, 0);
    EXPECT_EQ(arrow_phase, 0);
    EXPECT_EQ(gMapDotScale, 0.0f);

    // The driving games show no felony bar; a crate mission's bar holds 80.
    for (int type : {1, 2, 3, 4, 6, 7, 11}) {
        SCOPED_TRACE(type);
        global_score.type = type;
        gChaseRamMode = 0;
        gDoCrates = 1;
        InitOverlays();
        EXPECT_EQ(FelonyBar.active, 0);
        ExpectBar(OpponentBar, 624, 30, 80, 0, 255, 0, 2);
    }
    // Neither: no opponent bar. Types above 11 count as outside the driving games.
    gDoCrates = 0;
    global_score.type = 12;
    InitOverlays();
    EXPECT_EQ(OpponentBar.active, 0);
    EXPECT_EQ(FelonyBar.active, 1);
}

TEST_F(Overlays, TheMapTexturesAreFoundOrTheirAbsenceLogged) {
    // A level with both entries: both found, nothing logged about them.
    TEXTURE_DETAILS entries[3] = {};
    std::memcpy(entries[0].name, "ROAD", 4);
    std::memcpy(entries[1].name, "MAP_X", 5);
    std::memcpy(entries[2].name, "DOT", 3);
    TEXTURE_DETAILS* const kept_block = tinfo_block;
    const int32_t kept_count = num_textures;
    tinfo_block = entries;
    num_textures = 3;
    ResetLog();
    InitOverlays();
    EXPECT_EQ(gMapTexture, &entries[1]);
    EXPECT_EQ(gFullscreenMapTexture, &entries[1]);
    EXPECT_EQ(gDotTexture, &entries[2]);
    std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_EQ(log.find("InitOverlays"), std::string::npos) << log;
    // A level without them: no references, and a line names each missing entry.
    num_textures = 1;
    ResetLog();
    InitOverlays();
    EXPECT_EQ(gMapTexture, nullptr);
    EXPECT_EQ(gFullscreenMapTexture, nullptr);
    EXPECT_EQ(gDotTexture, nullptr);
    log = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(log.find("InitOverlays: texture MAP_X not found"), std::string::npos) << log;
    EXPECT_NE(log.find("InitOverlays: texture DOT not found"), std::string::npos) << log;
    tinfo_block = kept_block;
    num_textures = kept_count;
}

TEST_F(Overlays, WithTheNoDamageCheatTheDamageBarIsLeftAlone) {
    gCheatFlags[3] = 1;
    DamageBar.x = 99;
    DamageBar.active = 0;
    gPlayerCarDamage = 500;
    InitOverlays();
    EXPECT_EQ(DamageBar.x, 99.0f);
    EXPECT_EQ(DamageBar.active, 0);
    EXPECT_EQ(FelonyBar.active, 1);   // type 0: the felony bar as usual
    DisplayOverlays();
    EXPECT_EQ(DamageBar.value, 0.0f);   // not updated either
}

// Each frame the opponent bar takes the mission's value: here the gang car's damage.
TEST_F(Overlays, TheOpponentBarTakesTheGangCarsDamageFromTheMission) {
    global_score.type = 9;
    InitOverlays();
    mission.objective = 8;
    mission.gang_slot = 3;
    civilian_ai_data[3].gang_car = 1;
    car_data[4].total_damage = 1500;
    DisplayOverlays();
    EXPECT_EQ(OpponentBar.value, 1500.0f);
    car_data[4].total_damage = 2100;
    DisplayOverlays();
    EXPECT_EQ(OpponentBar.value, 2100.0f);
    mission = {};
}

TEST_F(Overlays, EachFrameRefreshesTheValuesLabelsAndRectangles) {
    global_score.type = 5;   // getaway
    InitOverlays();
    const int row = GetVariableIndex("DAMAGEBAR");
    ASSERT_GE(row, 0);
    SetStringMissionVariable(row, "Van");
    gPlayerCarDamage = 3000;
    FelonyRating = 100;
    struct Case {
        int level;
        float felony;
    };
    // A getaway on a city level shows 682; on levels 4 to 6 the value is not refreshed.
    for (const Case& c : {Case{0, 682}, Case{7, 682}, Case{5, 0}}) {
        SCOPED_TRACE(c.level);
        GameLevel = c.level;
        FelonyBar.value = 0;
        DisplayOverlays();
        EXPECT_EQ(FelonyBar.value, c.felony);
    }
    EXPECT_EQ(DamageBar.value, 3000.0f);
    EXPECT_STREQ(DamageBar.label, "Van");
    EXPECT_EQ(DamageBar.x, 400.0f);
    EXPECT_EQ(DamageBar.y, 20.0f);
    EXPECT_EQ(FelonyBar.y, 50.0f);
    EXPECT_EQ(OpponentBar.x, 140.0f);
    EXPECT_EQ(OpponentBar.y, 170.0f);
    EXPECT_EQ(OpponentBar.width, 130.0f);
    // The mini map's centre at 480 x 320 and scale 1.
    EXPECT_FLOAT_EQ(overlay_map_x_centre, 46.0f);
    EXPECT_NEAR(overlay_map_y_centre, 47.33f, 0.01f);
}

// The bars go to the HUD renderer as fill ratios: each is drawn at its HUD element as a quad from
// 3 pixels inside the element's left edge, (half width - 4) x 2 x ratio wide. With elements 108 x 26
// the damage bar at (100, 100) fills from x 49 to 49 + 100 x ratio over rows 90 to 110, the
// opponent bar at (100, 200) likewise over rows 190 to 210, and the felony bar at (300, 100) from
// x 249; the damage bars in red, the felony bar in blue (0, 96, 255).
TEST_F(Overlays, TheBarsAreHandedToTheHudAsRatiosOutsideTrainingOnly) {
    CHudRender& hud = CHudRender::Instance();
    hud.Reset();
    const int elements[3][3] = {{kHudBarDamage, 100, 100}, {kHudBarDamage2, 100, 200}, {kHudBarFelony, 300, 100}};
    for (const auto& e : elements) {
        hud.m_pos[0][e[0]] = {e[1], e[2]};
        hud.m_size[e[0]] = {108, 26};
    }
    const int32_t draw_map = gDrawMap;
    gDrawMap = 0;   // no mini map or speedometer over the probes
    global_score.type = 5;   // getaway: the felony bar is set up
    gDoCrates = 1;           // the crate's bar, 80 knocks full
    InitOverlays();
    MaxPlayerDamage = 4000;  // taken again every frame: 1000 / 4000 = 0.25
    gPlayerCarDamage = 1000;
    ExBoxDamage = 40;        // 0.5
    GameLevel = 0;           // the getaway's felony: 682 / 4095 = 0.1665, 16.7 pixels
    auto red = [](Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    auto blue = [](Rgba c) { return c.r < 60 && c.g > 70 && c.g < 130 && c.b > 200; };
    struct Case {
        const char* what;
        int training, interview, type, no_damage_cheat, no_pursuit_cheat;
        bool damage, opponent, felony;
    };
    const Case cases[] = {
        {"play", 0, 0, 5, 0, 0, true, true, true},
        {"training", 1, 0, 5, 0, 0, false, false, false},
        {"interview", 0, 1, 5, 0, 0, false, false, false},
        {"training on the dirt track", 1, 0, 6, 0, 0, true, false, false},
        {"time trial interview", 0, 1, 11, 0, 0, true, false, false},
        {"no-damage cheat", 0, 0, 5, 1, 0, false, true, true},
        {"police cannot pursue", 0, 0, 5, 0, 1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grBufferClear(0, 0, 0xFFFF);
        gDoTraining = c.training;
        gDoInterview = c.interview;
        global_score.type = c.type;
        gCheatFlags[3] = uint8_t(c.no_damage_cheat);
        gCheatFlags[2] = uint8_t(c.no_pursuit_cheat);
        DamageBar.value = 1000;   // the cheat stops the damage value's refresh, not its bar's test
        DisplayOverlays();
        const SurfaceSnapshot shot;
        auto at = [&](int x, int y) { return shot.Landscape(x, y, GetGameOrientation()); };
        EXPECT_EQ(red(at(70, 100)), c.damage);
        EXPECT_FALSE(red(at(80, 100)));   // past 25 %
        EXPECT_EQ(red(at(95, 200)), c.opponent);
        EXPECT_FALSE(red(at(105, 200)));  // past 50 %
        EXPECT_EQ(blue(at(262, 100)), c.felony);
        EXPECT_FALSE(blue(at(270, 100)));
    }
    gDoTraining = gDoInterview = 0;
    gCheatFlags[2] = gCheatFlags[3] = 0;
    ExBoxDamage = 0;
    gDrawMap = draw_map;
    hud.Reset();
}

TEST_F(Overlays, PursuingPoliceBehindShowAnIndicator) {
    struct Case {
        int dx, dz, state, cop;
        int probe_x;
        int red;   // at the probe near the bottom edge
    };
    // The player at the origin facing heading 0; z backward is negative.
    // (0, -800): position 0, intensity 262128 / 700 = 374, drawn 255. (400, -800): q = 300,
    // position 266 x 300 / 800 = 99, tip x int(355 x 480 / 512) = 332. (0, -40000): intensity
    // 262128 / 5600 = 46.
    const Case cases[] = {
        {0, -800, kAiPursuit, 1, 240, 255},
        {400, -800, kAiPursuit, 1, 332, 255},
        {0, -40000, kAiPursuit, 1, 240, 46},
        {500, 0, kAiPursuit, 1, 240, 0},        // beside: rz = 0
        {0, 800, kAiPursuit, 1, 240, 0},        // ahead
        {0, -800, kAiMoving, 1, 240, 0},        // not pursuing
        {0, -800, kAiPursuit, 0, 240, 0},       // not a police car
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dz << " " << c.state << " " << c.cop);
        grBufferClear(0, 0, 0xFFFF);
        civilian_ai_data[0].state = uint8_t(c.state);
        civilian_ai_data[0].cop_slot = uint8_t(c.cop);
        car_data[1].world_pos[0] = c.dx;
        car_data[1].world_pos[2] = c.dz;
        DrawCopIndicators();
        Shows(c.probe_x, 315, {c.red, 0, 0, 255});
    }
    // Turned half round, the car at +z is behind.
    grBufferClear(0, 0, 0xFFFF);
    car_data[0].heading = 2048;
    civilian_ai_data[0].state = kAiPursuit;
    civilian_ai_data[0].cop_slot = 1;
    car_data[1].world_pos[0] = 0;
    car_data[1].world_pos[2] = 800;
    DrawCopIndicators();
    Shows(240, 315, {255, 0, 0, 255});
}

TEST_F(Overlays, AHitBarFillsInItsTypesColour) {
    // 195 x 10.67 pixels from x 142.5, top 160 + (160 - (10.67 + 100)) = 209.33; middle line 214.67.
    DrawHitBar(0.5f, 100, 1);
    Shows(190, 214, {0, 250, 0, 255}, 12);   // near the middle line
    Shows(260, 214, {0, 0, 0, 255});         // beyond the half filled
    Shows(190, 200, {0, 0, 0, 255});         // above the bar
    grBufferClear(0, 0, 0xFFFF);
    DrawHitBar(3.0f, 100, 2);                // held to full
    Shows(330, 214, {0, 0, 250, 255}, 12);
    grBufferClear(0, 0, 0xFFFF);
    DrawHitBar(1.0f, 100, 5);                // only the frame
    Shows(190, 214, {0, 0, 0, 255});
    bool frame = false;
    const SurfaceSnapshot shot;
    for (int y = 207; y <= 210; ++y) {
        const Rgba c = shot.Landscape(200, y, GetGameOrientation());
        frame = frame || (c.r > 120 && c.r < 135 && c.g > 120 && c.g < 135);
    }
    EXPECT_TRUE(frame);
}

TEST_F(Overlays, AHitBarOnAnOddHeightTakesTheWholePixelHalf) {
    // At height 321 the halves are 160 whole pixels: bh = 10.7 and the top is
    // 160 + (160 - (10.7 + 100)) = 209.3, so the bottom frame line spans 220.0 to 221.0. The 320-row
    // surface shows the 321-row layout at 320/321: 219.3 to 220.3, covering row 219's centre.
    // (Half of 321 taken as 160.5 inside would put the line at 220.5 to 221.5, row 220.)
    display_height = 321;
    DrawHitBar(1.0f, 100, 1);
    display_height = 320;
    const SurfaceSnapshot shot;
    const Rgba line = shot.Landscape(200, 219, GetGameOrientation());
    const Rgba below = shot.Landscape(200, 220, GetGameOrientation());
    EXPECT_TRUE(NearColour(line, {127, 127, 127, line.a}, 4)) << ToString(line);
    EXPECT_TRUE(NearColour(below, {0, 0, 0, below.a}, 4)) << ToString(below);
}
}  // namespace

namespace {
std::string Describe(const std::vector<OVERLAY_TEXT>& texts) {
    std::string s;
    for (const OVERLAY_TEXT& t : texts)
        s += std::to_string(t.x) + "," + std::to_string(t.y) + " " + t.text + " m" + std::to_string(t.mode) + " " +
             std::to_string(t.r) + "/" + std::to_string(t.g) + "/" + std::to_string(t.b) + "\n";
    return s;
}

class GameTexts : public Overlays {
protected:
    // Records that live as long as the test, for the overlay globals to point at until TearDown.
    HIGH_SCORE_ENTRY race_record{};
    MISSION_TIMER best_record{};

    void TearDown() override {
        record_race = record_lap = nullptr;
        best_lap = nullptr;
        last_lap = {};
        mission.cones_hit = mission.cone_count = 0;
        gLapCount = gNumLaps = 0;
        Overlays::TearDown();
    }
};

TEST_F(GameTexts, LapGamesShowTheLapAndTheTimes) {
    // No string tables are loaded: every S(n) is empty, so the captions show their formats.
    HIGH_SCORE_ENTRY race{};
    race.time.flags = 8;
    race.time.minutes = 3;
    race.time.seconds = 7;
    MISSION_TIMER best{};
    best.flags = 8;
    best.minutes = 1;
    best.seconds = 5;
    record_race = &race;
    record_lap = nullptr;   // no best-lap record
    best_lap = &best;
    last_lap = {};          // no lap yet
    global_score.type = 11;
    gLapCount = 2;
    gNumLaps = 5;
    const std::string want =
        "460,170  m0 255/255/128\n"
        "570,170 2/5 m0 255/255/255\n"
        "460,200 :  m0 255/255/128\n"
        "570,200 --:-- m0 255/255/128\n"
        "460,225 :  m0 255/255/128\n"
        "570,225 01:05 m0 255/255/128\n"
        "16,175  m0 255/255/128\n"
        "16,200 :  m0 255/255/128\n"
        "126,200 --:-- m0 255/255/128\n"
        "16,225 :  m0 255/255/128\n"
        "126,225 03:07 m0 255/255/128\n";
    EXPECT_EQ(Describe(GameSpecificOverlayTexts()), want);
    // The dirt track counts laps against a text; a recorded last lap shows.
    global_score.type = 6;
    last_lap.flags = 8;
    last_lap.minutes = 0;
    last_lap.seconds = 59;
    const std::vector<OVERLAY_TEXT> dirt = GameSpecificOverlayTexts();
    ASSERT_EQ(dirt.size(), 11u);
    EXPECT_EQ(dirt[1].text, "2/");
    EXPECT_EQ(dirt[3].text, "00:59");
}

TEST_F(GameTexts, TrailAndTimedGamesShowTheirRecords) {
    HIGH_SCORE_ENTRY race{};
    record_race = &race;   // an entry without a stored time counts as unset
    mission.cones_hit = 4;
    mission.cone_count = 20;
    global_score.type = 1;
    EXPECT_EQ(Describe(GameSpecificOverlayTexts()),
              "630,160  m2 255/255/128\n"
              "630,185 4/20 m2 255/255/255\n"
              "10,160  m0 255/255/128\n"
              "10,195 :  m0 255/255/128\n"
              "120,195 - m0 255/255/128\n"
              "10,220 :  m0 255/255/128\n"
              "120,220 --:-- m0 255/255/128\n");
    race.score = 17;
    race.time.flags = 8;
    race.time.minutes = 2;
    race.time.seconds = 30;
    const std::vector<OVERLAY_TEXT> set = GameSpecificOverlayTexts();
    EXPECT_EQ(set[4].text, "17");
    EXPECT_EQ(set[6].text, "02:30");
    global_score.type = 3;
    EXPECT_EQ(Describe(GameSpecificOverlayTexts()), "10,160 : 02:30 m0 255/255/128\n");
    for (int type : {0, 4, 5, 8, 9, 10}) {
        global_score.type = type;
        EXPECT_TRUE(GameSpecificOverlayTexts().empty()) << type;
    }
}

// With the sample string pack the driving games' captions read as words in English and French
// (S(185) "Best" / "Meilleur", 187 "Last lap" / "Dernier", 189 "Best race" / "Course", 190
// "Checkpoints", 193 "Score", 400 "Record"), and in German as the English words.
class LanguageTexts : public GameTexts {
protected:
    void SetUp() override {
        GameTexts::SetUp();
        ASSERT_TRUE(WriteSampleTexts(root.path()));
        InitStringMng();
        ASSERT_EQ(GetCurrentStringMngPack(), kLanguageEnglish);
    }
    void TearDown() override {
        DeinitStringMng();
        carnage_score = 0;
        mission.checkpoint = nullptr;
        GameTexts::TearDown();
    }
};

TEST_F(LanguageTexts, FrenchPutsASpaceBeforeEveryColon) {
    HIGH_SCORE_ENTRY& race = race_record;
    race.time.flags = 8;
    race.time.minutes = 2;
    race.time.seconds = 30;
    MISSION_TIMER& best = best_record;   // no best lap yet
    best_lap = &best;
    record_race = &race;
    record_lap = nullptr;
    gLapCount = 1;
    gNumLaps = 3;
    struct Case {
        int language;
        const char* lap_caption;      // caption format of S(187) at (460, 200)
        const char* record_caption;   // caption format of S(189) at (16, 225)
        const char* timed;            // the survival game's record in the time format
        const char* untimed;          // the same without a record time
    };
    const Case cases[] = {
        {kLanguageEnglish, "Last lap: ", "Best race: ", "Best: 02:30", "Best: --:--"},
        {kLanguageFrench, "Dernier : ", "Course : ", "Meilleur : 02:30", "Meilleur : --:--"},
        {kLanguageGerman, "Letzte: ", "Rennen: ", "Beste: 02:30", "Beste: --:--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetCurrentStringMngPack(c.language);
        race.time.flags = 8;
        global_score.type = 11;
        const std::vector<OVERLAY_TEXT> lap = GameSpecificOverlayTexts();
        ASSERT_EQ(lap.size(), 11u);
        EXPECT_EQ(lap[1].text, "1/3");
        EXPECT_EQ(lap[2].text, c.lap_caption);
        EXPECT_EQ(lap[5].text, "--:--");   // the best lap's flags word is not 8
        EXPECT_EQ(lap[9].text, c.record_caption);
        EXPECT_EQ(lap[10].text, "02:30");
        global_score.type = 3;
        std::vector<OVERLAY_TEXT> timed = GameSpecificOverlayTexts();
        ASSERT_EQ(timed.size(), 1u);
        EXPECT_EQ(timed[0].text, c.timed);
        race.time.flags = 0;
        timed = GameSpecificOverlayTexts();
        ASSERT_EQ(timed.size(), 1u);
        EXPECT_EQ(timed[0].text, c.untimed);
    }
}

TEST_F(LanguageTexts, CheckpointGamesCountTheCheckpoints) {
    CHECKPOINT_DATA checkpoints{};
    checkpoints.index = 3;
    checkpoints.count = 8;
    mission.checkpoint = &checkpoints;
    HIGH_SCORE_ENTRY race{};
    race.time.flags = 8;
    race.time.minutes = 1;
    race.time.seconds = 9;
    record_race = &race;
    global_score.type = 2;
    EXPECT_EQ(Describe(GameSpecificOverlayTexts()),
              "630,160 Checkpoints m2 255/255/128\n"
              "630,185 3/8 m2 255/255/255\n"
              "10,160 Best: 01:09 m0 255/255/128\n");
}

TEST_F(LanguageTexts, CarnageShowsTheScoreAndTheRecordAsMoney) {
    carnage_score = 1005;
    HIGH_SCORE_ENTRY race{};   // no stored time: the record shows as 0
    race.score = 12345;
    record_race = &race;
    global_score.type = 7;
    EXPECT_EQ(Describe(GameSpecificOverlayTexts()),
              "630,200 Score: m2 255/255/128\n"
              "630,230 $ 1,005 m2 255/255/255\n"
              "16,170 Record m0 255/255/128\n"
              "16,200 Score: m0 255/255/128\n"
              "16,230 $ 0 m0 255/255/128\n");
    // In French the caption has a space before its colon and the record, now set, its own digit groups.
    SetCurrentStringMngPack(kLanguageFrench);
    race.time.flags = 8;
    const std::vector<OVERLAY_TEXT> french = GameSpecificOverlayTexts();
    ASSERT_EQ(french.size(), 5u);
    EXPECT_EQ(french[0].text, "Score :");
    EXPECT_EQ(french[3].text, "Score :");
    EXPECT_EQ(french[4].text, "12 345 $");
}
// ---- questions the touch controls and the HUD ask ----

TEST(OverlayQuestions, CruiseControlIsOfferedOutOfTrainingAndInTheInterview) {
    struct Case {
        int training, level, want;
    };
    const Case cases[] = {{0, 0, 1}, {0, 5, 1}, {1, 0, 0}, {1, 5, 0}, {1, 4, 1}};
    for (const Case& c : cases) {
        gDoTraining = c.training;
        GameLevel = c.level;
        EXPECT_EQ(IsNeedTouchCruiseControl(), c.want) << c.training << " " << c.level;
    }
    gDoTraining = 0;
    GameLevel = 0;
}

TEST(OverlayQuestions, TheCruiseSpeedoIsDrawnOnlyWithOverlaysUnrecordedAndUnpaused) {
    struct Case {
        int draw_map, recording, paused, want;
    };
    const Case cases[] = {{1, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 2, 0}};
    const int32_t draw_map = gDrawMap;
    for (const Case& c : cases) {
        gDrawMap = c.draw_map;
        gRecordTraining = c.recording;
        GamePaused = c.paused;
        EXPECT_EQ(IsNeedDrawSpeedoCruiseControl(), c.want) << c.draw_map << c.recording << c.paused;
    }
    gDrawMap = draw_map;
    gRecordTraining = 0;
    GamePaused = 0;
}

TEST(OverlayQuestions, TheRadioCaptionNamesThePlayingStation) {
    TempDataRoot root;
    ASSERT_TRUE(WriteSampleTexts(root.path()));
    InitStringMng();
    ASSERT_EQ(GetCurrentStringMngPack(), 0);   // English
    struct Case {
        int playlist, resume;
        int want;                              // the string id of the caption
    };
    const Case cases[] = {
        {1, -1, 341},   // playlist n: string 340 + n
        {3, -1, 343},
        {0, -1, 2},     // no playlist: "off"
        {-1, -1, 2},
        {3, 0, 2},      // the sound waits to be rebuilt
    };
    for (const Case& c : cases) {
        gCurrentPlaylist = c.playlist;
        g_iResumeCounter = c.resume;
        EXPECT_EQ(std::string(getCurRadioStation()), SampleText(0, c.want)) << c.playlist << " " << c.resume;
    }
    gCurrentPlaylist = -1;
    g_iResumeCounter = -1;
    DeinitStringMng();
}

// Target shadows draw nothing on this platform; what shows is the frame state around them: fog
// off for the loop and back on, palette 0 left selected; nothing at all in training or without
// the shadow texture.
std::vector<int> fog_calls;
void RecordFog(int mode) { fog_calls.push_back(mode); }

TEST(TargetShadows, FogIsOffAroundTheLoopAndPaletteZeroStaysSelected) {
    TEXTURE_DETAILS shadow{};
    struct Case {
        TEXTURE_DETAILS* texture;
        int training;
        std::vector<int> fog;
        int palette_after;
    };
    const Case cases[] = {
        {&shadow, 0, {0, 2}, 0},
        {nullptr, 0, {}, 7},
        {&shadow, 1, {}, 7},
    };
    auto* const saved_fog = grFogMode;
    const unsigned char saved_fogging = do_fogging;
    for (const Case& c : cases) {
        grFogMode = RecordFog;
        do_fogging = 1;
        fog_calls.clear();
        pedshadow_texture = c.texture;
        gDoTraining = c.training;
        MissionTargets[0] = {};
        MissionTargets[0].flags = 0x1;
        SwapPalette(7);
        DrawAllTargetShadows();
        EXPECT_EQ(fog_calls, c.fog);
        EXPECT_EQ(SwapPalette(7), c.palette_after);
    }
    grFogMode = saved_fog;
    do_fogging = saved_fogging;
    pedshadow_texture = nullptr;
    gDoTraining = 0;
    MissionTargets[0] = {};
}
}  // namespace
