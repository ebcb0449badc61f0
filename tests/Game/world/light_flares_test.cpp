/*
 * Tests the effects collected anew for each frame: light flares, haze, traffic lights, street
 * lamps and brake lights, together with smoke puffs. The Add functions fill fixed arrays, and the
 * list builders then link their records and the live puffs into smoke_table, ordered from far to
 * near for drawing. All of this lives in globals, so the fixture resets them before each test, and
 * tests that change others put them back themselves. The camera sits at the origin without
 * rotation, which lets the tests give depths directly as z. The later tests cover the drawing
 * steps and the table of light kinds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/world/city_test_files.h"
#include "Game/world/effects.h"
#include "Game/world/level_map.h"
#include "Game/world/light_flares.h"
#include "Game/world/smashables.h"
#include "Game/world/weather.h"

namespace {

// Only its address matters here: a null lightflare_texture stops flares from being added.
TEXTURE_DETAILS texture{};

class LightFlaresTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAllDebris();
        StartOfEffectsFrame();
        PreLampStreak();
        std::memset(Known_Lamps, 0, sizeof(Known_Lamps));
        std::memset(damaged_lamp, 0, sizeof(damaged_lamp));
        camera_position = {0, 0, 0, 0};
        std::memset(&inv_camera_matrix, 0, sizeof(inv_camera_matrix));
        for (int i = 0; i < 3; ++i) inv_camera_matrix.m[i][i] = 1.0f;  // camera space = world
        lightflare_texture = &texture;
        haze_texture = &texture;
        gDoLightFlare = 1;
        gNight = 1;
        GamePaused = 0;
        // Turns on every entry of EffectsInfo, so that no effect is missing because of an option.
        for (int32_t& e : EffectsInfo) e = 1;
    }
    void TearDown() override {
        lightflare_texture = haze_texture = nullptr;
        gNight = 0;
    }
    // Reads the depths in list order. The record's address decides the field: puffs from the
    // `smoke` array have their camera depth in view.z, while brake lights and flares have it in
    // position.z.
    static std::vector<float> ListedDepths() {
        std::vector<float> out;
        for (const _SMOKE* e = smoke_table; e != nullptr; e = e->next)
            out.push_back(e >= smoke && e < smoke + kSmokeRecords ? e->view.z : e->position.z);
        return out;
    }
};

_OUT_CELL_OBJECT Object(float z) {
    _OUT_CELL_OBJECT o{};
    o.z = z;
    return o;
}

TEST_F(LightFlaresTest, TheEffectsListRunsFromFarToNearWhateverTheOrderOfAdding) {
    VECTOR near{0, 0, 70, 0}, far{0, 0, 110, 0}, world{};  // flares lose 10 of depth
    AddLightFlare(&near, &world, 0, 0, 4, 0, -1, -1);
    AddLightFlare(&far, &world, 0, 0, 4, 0, -1, -1);
    const int slot = AllocateSmoke();
    smoke[slot].flags = kEffectLive | kEffectPuff;
    smoke[slot].position = {0, 0, 80, 0};
    AddSmokeToSortedList();
    AddBrakeLightsToSortedList();
    AddLightFlaresToSortedList();
    // The near flare was added first and still comes last: 110 - 10 = 100, then the puff at 80,
    // then 70 - 10 = 60.
    EXPECT_EQ(ListedDepths(), (std::vector<float>{100, 80, 60}));
    // The list is linked both ways, so the last entry must also lead back to the middle one.
    EXPECT_EQ(smoke_table->next->next->prev, smoke_table->next);
}

TEST_F(LightFlaresTest, EntriesNearerThanFiftyAreLeftOut) {
    brake_lights_array[0].position.z = 49;
    brake_lights_array[1].position.z = 50;
    num_brake_lights = 2;
    AddBrakeLightsToSortedList();
    // A depth of exactly 50 is still listed; 49 is not, although both lights are counted in
    // num_brake_lights.
    ASSERT_NE(smoke_table, nullptr);
    EXPECT_EQ(smoke_table, &brake_lights_array[1]);
    EXPECT_EQ(smoke_table->next, nullptr);
}

TEST_F(LightFlaresTest, OfTwoEqualDepthsTheLaterComesFirst) {
    brake_lights_array[0].position.z = 90;
    brake_lights_array[1].position.z = 90;
    num_brake_lights = 2;
    AddBrakeLightsToSortedList();
    // A new entry goes in ahead of those with the same depth, so equal entries end up in reverse
    // order of adding.
    EXPECT_EQ(smoke_table, &brake_lights_array[1]);
    EXPECT_EQ(smoke_table->next, &brake_lights_array[0]);
}

TEST_F(LightFlaresTest, AFlareKeepsItsKindDirectionAndOwner) {
    VECTOR view{1, 2, 300, 0}, world{7, 8, 9, 0};
    AddLightFlare(&view, &world, 12, 3000, 4 | 0x800000, 1, 5, 2);
    const _SMOKE& f = light_flares_array[0];
    EXPECT_EQ(num_light_flares, 1);
    // Only the camera position loses the 10 of depth: 300 becomes 290.
    EXPECT_FLOAT_EQ(f.position.z, 290.0f);
    // In a flare `view` holds the world position and `position` the camera one, the other way
    // round from a puff.
    EXPECT_FLOAT_EQ(f.view.x, 7.0f);
    EXPECT_EQ(f.flags, 0x820002);
    // The 0x800000 passed along with the kind goes into `flags`. What stays in `life` is the kind
    // 4 plus 0x80, so the kind cannot be read from this field without masking.
    EXPECT_EQ(f.life, 4 + 0x80);
    EXPECT_EQ(f.slot, 12);
    EXPECT_EQ(f.phase, 3000);
    // The last two arguments are stored in the size fields, which do not hold sizes in a flare.
    EXPECT_EQ(f.size, 5);
    EXPECT_EQ(f.end_size, 2);
}

TEST_F(LightFlaresTest, AFullFlareListTakesNoMore) {
    VECTOR view{0, 0, 300, 0}, world{};
    for (int i = 0; i < kLightFlares + 5; ++i) AddLightFlare(&view, &world, 0, 0, 4, 0, -1, -1);
    EXPECT_EQ(num_light_flares, kLightFlares);
    // light_flares points to the next free record. With the list full it stands at the end of the
    // array and must not move on.
    EXPECT_EQ(light_flares, light_flares_array + kLightFlares);
}

TEST_F(LightFlaresTest, AFullFlareListIsSaidOnceNotForEveryLampLeftOut) {
    TempDataRoot root;
    // The message is given once only, and other tests in this program fill the list too. Without
    // the reset it could already have been used up.
    ResetLogOnce();
    VECTOR view{0, 0, 300, 0}, world{};
    for (int frame = 0; frame < 3; ++frame) {
        StartOfEffectsFrame();
        for (int i = 0; i < kLightFlares + 4; ++i) AddLightFlare(&view, &world, 0, 0, 4, 0, -1, -1);
    }
    const std::string log = DebugLogText(root);
    const std::string line = "Light flares: the list of 300 is full";
    const size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    // Three frames with 4 lamps too many leave out 12 lamps, yet the line may appear only once.
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

TEST_F(LightFlaresTest, AFullFlareListTakesNoHazeOrTrafficLightEither) {
    VECTOR view{0, 0, 300, 0}, world{};
    for (int i = 0; i < kLightFlares; ++i) AddLightFlare(&view, &world, 0, 0, 4, 0, -1, -1);
    _OUT_CELL_OBJECT o = Object(400);
    AddHazeLight(&o, 0, 0, 0, 7, 40, 200);
    AddTrafficLight(&o, 0, 0, 0, 512);
    EXPECT_EQ(num_light_flares, kLightFlares);
    EXPECT_EQ(light_flares, light_flares_array + kLightFlares);
    // Had the haze or the traffic light written over the last record, `life` would be 7 or 0x81
    // here.
    EXPECT_EQ(light_flares_array[kLightFlares - 1].life, 4);  // the last flare is left as it was
}

TEST_F(LightFlaresTest, NoFlaresWhenSwitchedOffOrWithoutTheirTexture) {
    VECTOR view{0, 0, 300, 0}, world{};
    gDoLightFlare = 0;
    AddLightFlare(&view, &world, 0, 0, 4, 0, -1, -1);
    // The switch goes back on before the texture is taken away, so each condition is tested alone.
    gDoLightFlare = 1;
    lightflare_texture = nullptr;
    AddLightFlare(&view, &world, 0, 0, 4, 0, -1, -1);
    EXPECT_EQ(num_light_flares, 0);
}

TEST_F(LightFlaresTest, TrafficLightStatesGiveRedGreenOrAmber) {
    // The kind is -1 for states that give no light.
    struct Case { int state; int kind; } cases[] = {{512, 1}, {2048, 2}, {1024, 3}, {0, -1}, {256, -1}};
    for (const Case& c : cases) {
        StartOfEffectsFrame();
        _OUT_CELL_OBJECT o = Object(400);
        gDoLightFlare = 0;  // traffic lights show even with flares switched off
        AddTrafficLight(&o, 0, 0, 0, c.state);
        // The call has to leave the switch as it found it, even though it adds a flare while the
        // switch is off.
        EXPECT_EQ(gDoLightFlare, 0);
        if (c.kind < 0) {
            EXPECT_EQ(num_light_flares, 0) << c.state;
            continue;
        }
        ASSERT_EQ(num_light_flares, 1) << c.state;
        // The kind is stored with 0x80 added, so state 512 gives 1 + 128 = 129.
        EXPECT_EQ(light_flares_array[0].life, c.kind + 0x80);
    }
}

TEST_F(LightFlaresTest, ATrafficLightSeenAgainKeepsItsKnownLampEntry) {
    _OUT_CELL_OBJECT o = Object(400);
    AddTrafficLight(&o, 0, 0, 0, 512);
    // On first sight the lamp has no earlier entry, so end_size is -1 and StreakCount1 goes up.
    EXPECT_EQ(light_flares_array[0].end_size, -1);
    EXPECT_EQ(StreakCount1, 1);
    // Stands for the step to the next frame. The same lamp is then found at entry 0, gets the flag
    // 0x200000 and is not counted as new.
    PreLampStreak();
    StartOfEffectsFrame();
    AddTrafficLight(&o, 0, 0, 0, 512);
    EXPECT_EQ(light_flares_array[0].end_size, 0);
    EXPECT_EQ(light_flares_array[0].flags & 0x200000, 0x200000);
    EXPECT_EQ(StreakCount1, 0);
}

TEST_F(LightFlaresTest, HazeShowsOnlyAtNight) {
    _OUT_CELL_OBJECT o = Object(400);
    gNight = 0;
    AddHazeLight(&o, 0, 0, 0, 7, 40, 200);
    EXPECT_EQ(num_light_flares, 0);
    gNight = 1;
    AddHazeLight(&o, 0, 0, 0, 7, 40, 200);
    ASSERT_EQ(num_light_flares, 1);
    EXPECT_EQ(light_flares_array[0].flags, 0x40002);
    EXPECT_EQ(light_flares_array[0].life, 7);
    // A haze uses the record in its own way: the kind is in `life`, the light level in `half_life`
    // and the argument 40 in `phase`. The street lamp tests below read the level from `half_life`
    // as well.
    EXPECT_EQ(light_flares_array[0].half_life, 200);
    EXPECT_EQ(light_flares_array[0].phase, 40);
    // This is the world position, so the depth stays at the object's 400.
    EXPECT_FLOAT_EQ(light_flares_array[0].view.z, 400.0f);
}

TEST_F(LightFlaresTest, InTheRainAtNightAHazeStoresAStreakOfItsKindOrOfKindZero) {
    _OUT_CELL_OBJECT o = Object(400);
    gNight = 1;
    gDoRain = 1;
    gNumLightReflections = 0;
    AddHazeLight(&o, 0, 0, 0, 7, 40, 200);
    AddHazeLight(&o, 0, 0, 0, 3, 40, 300);   // not a lamp kind of its own: kind 0, level held to 255
    gDoRain = 0;
    AddHazeLight(&o, 0, 0, 0, 7, 40, 200);   // dry: no streak
    ASSERT_EQ(gNumLightReflections, 2);
    EXPECT_EQ(gStoredReflections[0].kind, 7);
    EXPECT_EQ(gStoredReflections[0].brightness, 200);
    EXPECT_FLOAT_EQ(gStoredReflections[0].position.z, 400.0f);
    EXPECT_EQ(gStoredReflections[1].kind, 0);
    EXPECT_EQ(gStoredReflections[1].brightness, 255);
    // The fixture does not reset this count, so the test clears it before and after use.
    gNumLightReflections = 0;
}

// Street lamps are objects of the map: their identity is their place among the cell objects.
class StreetLampTest : public LightFlaresTest {
protected:
    // Points cell_objects at an array owned by the fixture, sized for every region slot. An
    // object's index in it is then its lamp number.
    void SetUp() override {
        LightFlaresTest::SetUp();
        saved_objects = cell_objects;
        saved_straddlers = num_straddlers;
        num_straddlers = 0;
        objects.assign(size_t(kRegionSlots) * kSlotObjects, _OUT_CELL_OBJECT{});
        cell_objects = objects.data();
    }
    void TearDown() override {
        // The array goes away with the fixture, so the global pointer has to be put back first.
        cell_objects = saved_objects;
        num_straddlers = saved_straddlers;
        GamePaused = 0;
        LightFlaresTest::TearDown();
    }
    // Map object `index` at depth z.
    _OUT_CELL_OBJECT& Lamp(int index, float z) {
        // Returns a reference into the array because a lamp is known by its address: a copy would
        // lie outside the map objects and have no number.
        objects[size_t(index)].z = z;
        return objects[size_t(index)];
    }
    std::vector<_OUT_CELL_OBJECT> objects;
    _OUT_CELL_OBJECT* saved_objects = nullptr;
    int32_t saved_straddlers = 0;
};

TEST_F(StreetLampTest, ALampKnockedOnceFlickersAtFullLevelAndOneOutsideTheMapIsNeverFound) {
    _OUT_CELL_OBJECT& o = Lamp(5, 400);
    damaged_lamp[1] = {0, 5};   // the first knock enters the lamp with no hits counted
    GamePaused = 1;
    AddDamageStreetLight(&o, 0, 0, 0, 7, 40);
    ASSERT_EQ(num_light_flares, 1);
    EXPECT_EQ(light_flares_array[0].half_life, 255);   // 255 - 64 x 0, no flicker while paused
    GamePaused = 0;
    // A fixed seed makes the flicker the same on every run.
    std::srand(3);
    int below = 0;
    for (int i = 0; i < 20; ++i) {
        StartOfEffectsFrame();
        AddDamageStreetLight(&o, 0, 0, 0, 7, 40);
        ASSERT_EQ(num_light_flares, 1);
        EXPECT_GE(light_flares_array[0].half_life, 128);   // 255 less at most 127
        // Counts the frames in which the flicker took something off the full level of 255.
        below += light_flares_array[0].half_life < 255;
    }
    EXPECT_GT(below, 15) << "a knocked lamp flickers";
    // An object that is not one of the map's has no identity (-1): empty entries (-1) do not
    // match it, and it glows at full level.
    StartOfEffectsFrame();
    _OUT_CELL_OBJECT outside = Object(400);
    ASSERT_EQ(LampId(&outside), -1);
    // Three hits would put the lamp out if -1 were matched with -1, so the flare that still
    // appears proves that the entry is skipped.
    damaged_lamp[1] = {3, -1};
    AddDamageStreetLight(&outside, 0, 0, 0, 7, 40);
    ASSERT_EQ(num_light_flares, 1);
    EXPECT_EQ(light_flares_array[0].half_life, 255);
}

TEST_F(StreetLampTest, AStreetLampDimsWithHitsAndGoesOutAtThree) {
    _OUT_CELL_OBJECT& o = Lamp(0, 400);
    damaged_lamp[0] = {1, LampId(&o)};
    GamePaused = 1;  // no flicker
    AddDamageStreetLight(&o, 0, 0, 0, 7, 40);
    ASSERT_EQ(num_light_flares, 1);
    // One hit takes off 64: 255 - 64 = 191.
    EXPECT_EQ(light_flares_array[0].half_life, 191);
    StartOfEffectsFrame();
    GamePaused = 0;
    AddDamageStreetLight(&o, 0, 0, 0, 7, 40);
    // The flicker takes at most 127 more, so the lowest level is 191 - 127 = 64.
    EXPECT_GE(light_flares_array[0].half_life, 64);
    EXPECT_LE(light_flares_array[0].half_life, 191);
    StartOfEffectsFrame();
    damaged_lamp[0].hits = 3;
    AddDamageStreetLight(&o, 0, 0, 0, 7, 40);
    // At three hits no flare is added at all, although 255 - 64 x 3 would leave 63.
    EXPECT_EQ(num_light_flares, 0);
}

TEST_F(StreetLampTest, AStreetLampGivesADynamicLampAtItsHeightUntilItIsOut) {
    _OUT_CELL_OBJECT& o = Lamp(77, 400);
    o.x = 30;
    o.y = -5;
    // The fixture does not manage the pending lamps, so the count is kept and put back at the end.
    const int kept = num_pending_lamps;
    num_pending_lamps = 0;
    AddDamageStreetLight(&o, 0, -120, 0, 7, 40);  // never hit: full level
    ASSERT_EQ(num_pending_lamps, 1);
    EXPECT_FLOAT_EQ(plamps[0].x, 30.0f);
    EXPECT_FLOAT_EQ(plamps[0].y, -125.0f);  // the object's y plus the lamp's
    EXPECT_FLOAT_EQ(plamps[0].z, 400.0f);
    EXPECT_EQ(plamps[0].radius, 2000);
    EXPECT_FLOAT_EQ(plamps[0].red, 255.0f);
    EXPECT_FLOAT_EQ(plamps[0].blue, 255.0f);
    damaged_lamp[2] = {2, LampId(&o)};
    GamePaused = 1;
    AddDamageStreetLight(&o, 0, -120, 0, 7, 40);
    // No frame starts in between, so the second lamp is added behind the first.
    ASSERT_EQ(num_pending_lamps, 2);
    EXPECT_FLOAT_EQ(plamps[1].green, 127.0f);  // 255 - 64 x 2
    damaged_lamp[2].hits = 3;
    AddDamageStreetLight(&o, 0, -120, 0, 7, 40);
    EXPECT_EQ(num_pending_lamps, 2);
    gNight = 0;
    // With the hits back at 0 the lamp would shine again, so only daylight can be what stops it.
    damaged_lamp[2].hits = 0;
    AddDamageStreetLight(&o, 0, -120, 0, 7, 40);  // nothing by day
    EXPECT_EQ(num_pending_lamps, 2);
    GamePaused = 0;
    num_pending_lamps = kept;
}

TEST_F(LightFlaresTest, StartOfFrameEmptiesTheListsButNotTheSmoke) {
    VECTOR view{0, 0, 300, 0}, world{};
    AddLightFlare(&view, &world, 0, 0, 4, 0, -1, -1);
    num_brake_lights = 3;
    brake_lights_array[2].flags = 0x20;
    const int slot = AllocateSmoke();
    smoke[slot].flags = kEffectLive | kEffectPuff;
    StartOfEffectsFrame();
    EXPECT_EQ(num_light_flares, 0);
    EXPECT_EQ(num_brake_lights, 0);
    // The records that were in use are cleared as well, not just the counts.
    EXPECT_EQ(brake_lights_array[2].flags, 0);
    EXPECT_EQ(light_flares_array[0].flags, 0);
    EXPECT_EQ(smoke_table, nullptr);
    // One puff was allocated after the reset, so a value of 1 shows that the smoke was kept.
    EXPECT_EQ(next_smoke, 1);
}

// Starts at -1 so that a hook that was never called differs from an empty list, which gives 0. It
// is a global because the hook captures nothing.
int drawn_entries = -1;

TEST_F(LightFlaresTest, TheFrameStepListsTheEffectsForTheRenderer) {
    SetEffectsDrawHooks({nullptr, [] {
                             drawn_entries = 0;
                             for (const _SMOKE* e = smoke_table; e != nullptr; e = e->next) ++drawn_entries;
                         }});
    VECTOR view{0, 0, 300, 0}, world{};
    AddLightFlare(&view, &world, 0, 0, 4, 0, -1, -1);
    brake_lights_array[0].position.z = 120;
    num_brake_lights = 1;
    DisplayEffects();
    DisplayEffects();  // a second frame without a tick between lists the same two once
    // Takes the test's hook out again, so that later frames do not call it.
    SetEffectsDrawHooks({});
    EXPECT_EQ(drawn_entries, 2);
    // The flare lies at 300 - 10 = 290, farther than the brake light at 120, and so heads the
    // list.
    EXPECT_EQ(smoke_table, &light_flares_array[0]);
}

TEST_F(LightFlaresTest, TheSortedListIsBuiltAfreshFromPuffsBrakeLightsAndFlares) {
    VECTOR at{0, 0, 80, 0};
    const int slot = AllocateSmoke();
    smoke[slot].flags = kEffectLive | kEffectPuff;
    smoke[slot].position = at;
    VECTOR near{0, 0, 70, 0}, far{0, 0, 110, 0}, world{};
    AddLightFlare(&near, &world, 0, 0, 4, 0, -1, -1);   // listed at 60
    AddLightFlare(&far, &world, 0, 0, 4, 0, -1, -1);    // listed at 100
    brake_lights_array[0].position.z = 49;              // too near
    brake_lights_array[1].position.z = 90;
    num_brake_lights = 2;
    CreateSortedEffectsList();
    EXPECT_EQ(ListedDepths(), (std::vector<float>{100, 90, 80, 60}));
    // Building again must start from an empty list; adding to the old one would list entries twice
    // or break the links.
    CreateSortedEffectsList();
    EXPECT_EQ(ListedDepths(), (std::vector<float>{100, 90, 80, 60}));
}

TEST_F(LightFlaresTest, OnlyLevelTwoSpotLightsSetTheirBlend) {
    const int level = GameLevel;
    // Set to 0 first, so that the 4 chosen at level 2 is seen as a change.
    last_trans_on = 0;
    GameLevel = 1;
    DrawSpotLights();
    EXPECT_EQ(last_trans_on, 0);
    GameLevel = 2;
    DrawSpotLights();
    EXPECT_EQ(last_trans_on, 4);
    GameLevel = level;
}

// Collects the values passed to grDepthMask, whose replacement in the test captures nothing and so
// needs a global.
std::vector<int> depth_mask_calls;

TEST_F(LightFlaresTest, LightPoolsAndPedShadowsLeaveDepthWritesAsTheyFoundThem) {
    TEXTURE_DETAILS pool{};
    pool_texture = &pool;
    pedshadow_texture = &pool;
    const int kept = bDepthBufferStatus, kept_device = got_3d_device, kept_palette = LastPaletteNo;
    auto* const kept_mask = grDepthMask;
    got_3d_device = 1;
    LastPaletteNo = 0;  // palette 0 already chosen: no table is sent
    grDepthMask = [](int enable) { depth_mask_calls.push_back(enable); };
    // Both starting states are tried, since code that simply switched depth writes back on would
    // pass with 1 alone.
    for (int before : {0, 1}) {
        depth_mask_calls.clear();
        bDepthBufferStatus = before;
        gCarPoolsToDraw = 3;
        DrawCarPools();
        // The first call turns depth writes off for the drawing, the second restores the earlier
        // state.
        EXPECT_EQ(depth_mask_calls, (std::vector<int>{0, before})) << before;
        EXPECT_EQ(bDepthBufferStatus, before);
        EXPECT_EQ(gCarPoolsToDraw, 0);
        depth_mask_calls.clear();
        gPedShadowsToDraw = 2;
        DrawAllPedShadows();
        EXPECT_EQ(depth_mask_calls, (std::vector<int>{0, before})) << before;
        EXPECT_EQ(gPedShadowsToDraw, 0);
    }
    // `pool` is a local variable, so the global pointers to it must not outlive the test.
    pool_texture = pedshadow_texture = nullptr;
    depth_mask_calls.clear();
    gCarPoolsToDraw = 4;
    DrawCarPools();  // no pool picture: the count is dropped and nothing else happens
    EXPECT_EQ(gCarPoolsToDraw, 0);
    EXPECT_TRUE(depth_mask_calls.empty());
    grDepthMask = kept_mask;
    got_3d_device = kept_device;
    LastPaletteNo = kept_palette;
    bDepthBufferStatus = kept;
}

TEST(LightKinds, TheTableHoldsTheHeadlightAndRoofLampKinds) {
    // The rows are checked by index, so a row inserted ahead of them would shift the values and
    // fail here.
    EXPECT_EQ(light_colour[4].red, 255);
    EXPECT_FLOAT_EQ(light_colour[4].far_size, 110.0f);
    EXPECT_EQ(light_colour[4].flags, 15);
    EXPECT_EQ(light_colour[3].green, 180);
    EXPECT_EQ(light_colour[12].blue, 255);
    EXPECT_FLOAT_EQ(light_colour[12].near_size, 128.0f);
}

}  // namespace
