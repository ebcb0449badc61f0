#include <gtest/gtest.h>

#include <cstring>

#include "D3DGlide/car_draw/CCarRender.h"
#include "D3DGlide/car_draw/car_render_externals.h"
#include "Game/shell/game_clock.h"
#include "Game/shell/game_flags.h"
#include "Game/vehicles/car_data.h"
#include "Game/vehicles/car_level_data.h"
#include "Game/world/effects.h"
#include "Game/world/texture_details_types.h"
#include "saves/detail_options.h"

namespace {

class CarEffectsTest : public testing::Test {
protected:
    void SetUp() override {
        SetEffectsHooks({});
        ResetAllDebris();
        GamePaused = 0;
        game_frame = 0;
        gDoSmoke = 1;
        saved_car = car_data[3];
        saved_row = car_cosmetics[2];
        car_data[3] = {};
        car_data[3].model = 2;
        car_data[3].world_pos[0] = 1000;
        car_data[3].world_pos[1] = 40;   // y up
        car_data[3].world_pos[2] = -500;
        std::memset(&float_body_mat[3], 0, sizeof(MATRIX));
        for (int i = 0; i < 3; ++i) float_body_mat[3].m[i][i] = 1.0f;
        const float exhaust[3] = {20, 10, -200};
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
    const _SMOKE& s = smoke[smoke_alloc[0]];
    EXPECT_EQ(s.flags, 0x4006);  // the faint exhaust kind
    // (1000 + 20, -40 + 10, -500 - 210); the faint kind moves x and z by at most 0x15.
    EXPECT_GE(s.position.x, 1020.0f);
    EXPECT_LE(s.position.x, 1041.0f);
    EXPECT_FLOAT_EQ(s.position.y, -30.0f);
    EXPECT_GE(s.position.z, -710.0f);
    EXPECT_LE(s.position.z, -689.0f);
    EXPECT_FLOAT_EQ(s.velocity.z, 5.0f);
}

TEST_F(CarEffectsTest, ABurningEngineGivesTwoFlamesAndChoosesItsFlameState) {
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
    FlameCount[65][0] = FlameCount[65][1] = 5;
    AddFlamingEngine(65);
    EXPECT_EQ(FlameCount[65][0], 4);
    EXPECT_EQ(FlameCount[65][1], 4);
}

TEST_F(CarEffectsTest, NothingWhilePaused) {
    GamePaused = 1;
    AddExhaustSmoke(3, 0);
    AddSmokingEngine(3, 1, 0);
    AddFlamingEngine(3);
    EXPECT_EQ(next_smoke, 0);
}

}  // namespace
