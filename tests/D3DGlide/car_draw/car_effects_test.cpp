/*
 * Checks the smoke and flames that cars give off: exhaust puffs, engine smoke and the two flames
 * of a burning engine. The fixture puts car 3 at a known place with an unturned body, so each
 * expected position is the car's position plus a point from its model's cosmetics row. The
 * emitters put their particles in the shared smoke pool, where next_smoke counts them and
 * smoke_alloc gives their slots in the order they were started. Flames also depend on a count, a
 * life and an offset kept for each car and flame from call to call, so tests that rely on these
 * set them first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "Core/shared/car_level_data.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/CCarRender.h"
#include "D3DGlide/car_draw/car_render_externals.h"
#include "Game/world/effects.h"

namespace {

class CarEffectsTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAllDebris();
        GamePaused = 0;
        // An even tick, since AddExhaustSmoke starts nothing on an odd one.
        game_frame = 0;
        gDoSmoke = 1;
        // Car 3 and row 2 are shared globals, so they are saved before the lines below overwrite
        // them, and TearDown puts them back.
        saved_car = car_data[3];
        saved_row = car_cosmetics[2];
        car_data[3] = {};
        car_data[3].model = 2;
        car_data[3].world_pos[0] = 1000;
        car_data[3].world_pos[1] = 40;   // y up
        car_data[3].world_pos[2] = -500;
        // With an identity body matrix the model's points are added unturned, and the height of 40
        // up counts as -40 in effect space: the exhaust (20, 10, -200) lands at (1020, -30, -700).
        std::memset(&float_body_mat[3], 0, sizeof(MATRIX));
        for (int i = 0; i < 3; ++i) float_body_mat[3].m[i][i] = 1.0f;
        const float exhaust[3] = {20, 10, -200};
        // The row is raw bytes, so points are copied in as three floats: the exhaust at 176, the
        // engine at 192 and the flame at 208.
        std::memcpy(car_cosmetics[2].bytes + 176, exhaust, sizeof(exhaust));
        const float flame[3] = {0, 30, 150};
        std::memcpy(car_cosmetics[2].bytes + 208, flame, sizeof(flame));
    }
    void TearDown() override {
        car_data[3] = saved_car;
        car_cosmetics[2] = saved_row;
    }
    static int Live() {
        int n = 0;
        for (const _SMOKE& s : smoke) n += (s.flags & kEffectLive) ? 1 : 0;
        return n;
    }
    _CAR_DATA saved_car{};
    CAR_COSMETICS saved_row{};
};

TEST_F(CarEffectsTest, ExhaustSmokeLeavesTheExhaustMovedInByRearDamage) {
    car_data[3].zone_damage[3] = 640;  // 10 units further in
    AddExhaustSmoke(3, 0);
    ASSERT_EQ(next_smoke, 1);
    // The particle is reached through smoke_alloc because its slot in the pool need not be 0.
    const _SMOKE& s = smoke[smoke_alloc[0]];
    EXPECT_EQ(s.flags, 0x4006);  // the faint exhaust kind
    // (1000 + 20, -40 + 10, -500 - 210); the faint kind moves x and z by at most 0x15.
    EXPECT_GE(s.position.x, 1020.0f);
    // 0x15 is 21, which gives 1020 to 1041 in x and -710 to -689 in z; y is not shifted, so it is
    // compared exactly.
    EXPECT_LE(s.position.x, 1041.0f);
    EXPECT_FLOAT_EQ(s.position.y, -30.0f);
    EXPECT_GE(s.position.z, -710.0f);
    EXPECT_LE(s.position.z, -689.0f);
    EXPECT_FLOAT_EQ(s.velocity.z, 5.0f);
}

TEST_F(CarEffectsTest, ABurningEngineGivesTwoFlamesAndChoosesItsFlameState) {
    // A count of 0 makes both flames due, so the ranges below are those of a fresh choice.
    FlameCount[3][0] = FlameCount[3][1] = 0;
    AddFlamingEngine(3);
    EXPECT_EQ(Live(), 2);
    for (int j = 0; j < 2; ++j) {
        EXPECT_GE(FlameLife[3][j], 8);
        EXPECT_LE(FlameLife[3][j], 11);
        EXPECT_GE(FlameOffset[3][j], -32);
        EXPECT_LE(FlameOffset[3][j], 31);
    }
}

TEST_F(CarEffectsTest, TheChaseCarBurnsWithItsOwnFlameState) {
    car_data[65].model = 2;
    // A count of 5 is not yet due, so the call only takes one off each.
    FlameCount[65][0] = FlameCount[65][1] = 5;
    AddFlamingEngine(65);
    EXPECT_EQ(FlameCount[65][0], 4);
    EXPECT_EQ(FlameCount[65][1], 4);
}

TEST_F(CarEffectsTest, NothingWhilePaused) {
    // Tick and smoke switch would both allow particles here, so only the pause can hold them back.
    GamePaused = 1;
    AddExhaustSmoke(3, 0);
    AddSmokingEngine(3, 1, 0);
    AddFlamingEngine(3);
    EXPECT_EQ(next_smoke, 0);
}

TEST_F(CarEffectsTest, AFlameGoesWhereItsOffsetWasAndLivesAsItsNewChoiceSays) {
    // Flame 1 keeps its state; flame 0 is due for a new choice (count 1).
    FlameCount[3][1] = 5;
    FlameOffset[3][1] = -20;
    FlameLife[3][1] = 10;
    // Flame 0's old offset and life lie outside what a new choice can give (-32..31, 8..11), so
    // the flame shows which of the two it took.
    FlameCount[3][0] = 1;
    FlameOffset[3][0] = 40;
    FlameLife[3][0] = 50;
    AddFlamingEngine(3);
    ASSERT_EQ(next_smoke, 2);
    EXPECT_EQ(FlameCount[3][1], 4);
    const _SMOKE& second = smoke[smoke_alloc[0]];  // flame 1 is started first
    const _SMOKE& first = smoke[smoke_alloc[1]];
    EXPECT_EQ(second.flags, 0x1002);
    EXPECT_EQ(second.life, 10);
    EXPECT_GE(second.position.x, 980.0f);  // 1000 + 0 - 20, moved by 0 to 3
    EXPECT_LE(second.position.x, 983.0f);
    EXPECT_FLOAT_EQ(second.position.y, -10.0f);  // -40 + 30
    EXPECT_GE(second.position.z, -350.0f);       // -500 + 150
    EXPECT_LE(second.position.z, -347.0f);
    EXPECT_EQ(second.size, 50);
    EXPECT_EQ(second.shade, 80);
    // A new offset could give at most 1000 + 31 + 3 = 1034, so an x from 1040 up shows the old
    // offset of 40 was used: the place is fixed before the new choice, the life after it.
    EXPECT_GE(first.position.x, 1040.0f);  // the offset before the new choice
    EXPECT_LE(first.position.x, 1043.0f);
    EXPECT_GE(first.life, 8);  // the life of the new choice, 8 to 11, not the old 50
    EXPECT_LE(first.life, 11);
    EXPECT_EQ(first.life, FlameLife[3][0]);
    EXPECT_GE(FlameLife[3][0], 8);
    EXPECT_LE(FlameLife[3][0], 11);
    EXPECT_GE(FlameCount[3][0], 0);
    EXPECT_LE(FlameCount[3][0], 7);
}

TEST_F(CarEffectsTest, EngineSmokeTakesTheWindWithoutTurningIt) {
    const float engine[3] = {0, 50, 100};
    std::memcpy(car_cosmetics[2].bytes + 192, engine, sizeof(engine));
    // With all three indices at 0 the wind adds no speed, hence the zero velocities below.
    index1 = index2 = index3 = 0;  // a still wind
    // The second argument picks the kind: 1 gives the dark smoke with 0x2000 in its flags, 0 the
    // light one.
    AddSmokingEngine(3, 1, 0);
    AddSmokingEngine(3, 0, 0);
    ASSERT_EQ(next_smoke, 2);
    const _SMOKE& dark = smoke[smoke_alloc[0]];
    const _SMOKE& light = smoke[smoke_alloc[1]];
    EXPECT_EQ(dark.flags, 0x2006);
    EXPECT_EQ(light.flags, 0x0006);
    EXPECT_EQ(dark.size, 70);
    EXPECT_EQ(dark.end_size, 250);
    EXPECT_FLOAT_EQ(dark.position.y, 10.0f);  // -40 + 50
    EXPECT_FLOAT_EQ(dark.velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(dark.velocity.z, 0.0f);
    // Adding smoke must leave the wind indices alone, or the wind would turn faster the more
    // engines smoke.
    EXPECT_EQ(index1, 0);
    EXPECT_EQ(index3, 0);
}

TEST_F(CarEffectsTest, WithTheCheatThePlayersExhaustAlsoSpitsFlamesOnEvenTicks) {
    // The fixture looks after car 3 only, so this test saves and restores the player's record,
    // matrix and cheat flag itself.
    const _CAR_DATA saved_player = car_data[0];
    const MATRIX saved_body = float_body_mat[0];
    const int32_t saved_cheat = gCheatFlags[1];
    car_data[0] = car_data[3];
    float_body_mat[0] = float_body_mat[3];
    auto count = [](int32_t flags) {
        int n = 0;
        for (const _SMOKE& s : smoke) n += (s.flags & kEffectLive) && s.flags == flags ? 1 : 0;
        return n;
    };
    gCheatFlags[1] = 1;
    AddExhaustSmoke(0, 0);
    EXPECT_EQ(count(0x4006), 1);
    ASSERT_EQ(count(0x1002), 1);
    // The flame is found by its flags, so the test does not depend on whether puff or flame starts
    // first.
    for (const _SMOKE& s : smoke) {
        if (s.flags != 0x1002) continue;
        EXPECT_GE(s.life, 8);
        EXPECT_LE(s.life, 11);
        // At the exhaust: (1000 + 20, -40 + 10, -500 - 200), moved by 0 to 3 in x and z.
        EXPECT_GE(s.position.x, 1020.0f);
        EXPECT_LE(s.position.x, 1023.0f);
        EXPECT_FLOAT_EQ(s.position.y, -30.0f);
        EXPECT_GE(s.position.z, -700.0f);
        EXPECT_LE(s.position.z, -697.0f);
    }
    game_frame = 1;  // neither puffs nor flames start on odd ticks
    AddExhaustSmoke(0, 0);
    game_frame = 0;
    AddExhaustSmoke(3, 0);  // another car: smoke only
    // The pool is not emptied between calls, so these are running totals: the odd tick added
    // nothing and car 3 one puff.
    EXPECT_EQ(count(0x1002), 1);
    EXPECT_EQ(count(0x4006), 2);
    gCheatFlags[1] = 0;
    AddExhaustSmoke(0, 0);
    EXPECT_EQ(count(0x1002), 1);
    EXPECT_EQ(count(0x4006), 3);
    car_data[0] = saved_player;
    float_body_mat[0] = saved_body;
    gCheatFlags[1] = saved_cheat;
}

}  // namespace
