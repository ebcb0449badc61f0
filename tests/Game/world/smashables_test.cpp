// Smashable objects: a hit, the flight and landing of the pieces, the street lamps' knocks, the
// snapshot, and what happens when the region of a flying object is streamed in again.
#include "Game/world/smashables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Core/runtime/game_flags.h"
#include "Game/world/level_models.h"
#include "Game/world/scenery.h"

namespace {

class SmashablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        region_size = 2;
        num_straddlers = 0;
        ASSERT_TRUE(InitCellData(0));
        InitialiseSmashableObjects();
        GamePaused = 0;
    }
    void TearDown() override { KillCellData(); }
    _OUT_CELL_OBJECT& Object(int i, float x = 1000.0f, float y = 0.0f, float z = 2000.0f) {
        cell_objects[i] = {0, 3, x, y, z, 0.0f, 0, 0};
        return cell_objects[i];
    }
};

TEST_F(SmashablesTest, AHitLaunchesThePieceAndHidesTheObject) {
    _OUT_CELL_OBJECT& o = Object(10, 1234.7f);
    const int32_t v[3] = {5000, 0, -3000};
    EXPECT_EQ(damage_object(&o, v), 0);
    const DAMAGED_OBJECT& d = damaged_object[0];
    EXPECT_EQ(d.object, &o);
    EXPECT_EQ(d.x, 1234);
    EXPECT_EQ(d.vx, 4);      // 5000 >> 10
    EXPECT_EQ(d.vz, -3);     // -3000 >> 10, toward minus infinity
    // (-5000 + -3000) >> 1 = -4000: spin +-2000, the climb held to -150.
    EXPECT_EQ(std::abs(d.spin), 2000);
    EXPECT_EQ(d.vy, -150);
    EXPECT_EQ(o.x, kSmashedObjectX);
    EXPECT_EQ(giSmashablesHit, 1);
    EXPECT_EQ(NextDamagedPmeter, 1);
    // Hitting the flying piece again only counts a tick.
    EXPECT_EQ(damage_object(&o, v), 1);
    EXPECT_EQ(damaged_object[0].ticks, 1);
    EXPECT_EQ(giSmashablesHit, 1);
}

TEST_F(SmashablesTest, ASeventhHitTakesTheOldestSlot) {
    const int32_t v[3] = {0, 0, 0};
    for (int i = 0; i < 7; ++i) damage_object(&Object(i), v);
    EXPECT_EQ(damaged_object[0].object, &cell_objects[6]);
    EXPECT_EQ(damaged_object[1].object, &cell_objects[1]);
    EXPECT_EQ(cell_objects[0].x, kSmashedObjectX);   // the first stays hidden
    EXPECT_EQ(NextDamagedPmeter, 1);
}

TEST_F(SmashablesTest, PiecesFallAndStopOrBounceOnLanding) {
    struct Case { int16_t vy; bool stays; int16_t want_vy; };
    const Case cases[] = {{20, false, 0}, {21, true, -5}, {100, true, -25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vy);
        InitialiseSmashableObjects();
        _OUT_CELL_OBJECT& o = Object(3, kSmashedObjectX, 60.0f);   // below the landing height 50
        damaged_object[0] = {0, 0, 1, 500, 0, c.vy, 0, 0, &o};
        MoveSmashable_object();
        EXPECT_EQ(damaged_object[0].object != nullptr, c.stays);
        if (c.stays) {
            EXPECT_EQ(damaged_object[0].vy, c.want_vy);
            EXPECT_EQ(o.y, 49.0f);
        }
    }
    // In the air: a step of half the speeds, gravity 8.
    InitialiseSmashableObjects();
    _OUT_CELL_OBJECT& o = Object(4, kSmashedObjectX, -300.0f, 100.0f);
    damaged_object[0] = {0, 0, 1, 500, 10, -40, -7, 0, &o};
    MoveSmashable_object();
    EXPECT_EQ(damaged_object[0].x, 505);
    EXPECT_EQ(o.y, -320.0f);
    EXPECT_EQ(o.z, 97.0f);
    EXPECT_EQ(damaged_object[0].vy, -32);
    EXPECT_EQ(damaged_object[0].ticks, 1);
    GamePaused = 1;
    MoveSmashable_object();
    EXPECT_EQ(damaged_object[0].ticks, 1);
}

TEST_F(SmashablesTest, AFlyingObjectWhoseRegionIsReadAgainIsLeftAlone) {
    _OUT_CELL_OBJECT& o = Object(5, 700.0f, -500.0f);
    const int32_t v[3] = {0, 0, 0};
    damage_object(&o, v);
    // The region is streamed out and in: the slot holds the object as the file has it.
    Object(5, 700.0f, 0.0f);
    MoveSmashable_object();
    EXPECT_EQ(damaged_object[0].object, nullptr);
    EXPECT_EQ(o.x, 700.0f);
    EXPECT_EQ(o.y, 0.0f);
}

TEST_F(SmashablesTest, ALampBreaksOnItsFourthKnockOnly) {
    EXPECT_EQ(damage_lamp(0), 0);
    EXPECT_EQ(damage_lamp(0), 0);
    EXPECT_EQ(damage_lamp(0), 0);
    EXPECT_EQ(damage_lamp(0), 1);
    EXPECT_EQ(damage_lamp(0), 0);
    // Four more new lamps: the fifth distinct one replaces the entry written first.
    for (int32_t id : {11, 12, 13}) damage_lamp(id);
    EXPECT_EQ(damage_lamp(14), 0);
    EXPECT_EQ(damaged_lamp[0].id, 14);
    EXPECT_EQ(damage_lamp(-1), 0);   // not a map object
    EXPECT_EQ(LampId(&cell_objects[9]), 9);
}

TEST_F(SmashablesTest, SnapshotRoundTripAndRefusal) {
    const int32_t v[3] = {2048, 0, 0};
    _OUT_CELL_OBJECT& o = Object(8, 300.0f);
    damage_object(&o, v);
    damage_lamp(42);
    uint8_t block[kSmashableStateBytes];
    SmashableStateSave(block);
    const DAMAGED_OBJECT saved = damaged_object[0];
    InitialiseSmashableObjects();
    Object(8, 300.0f);   // the map as read again
    ASSERT_TRUE(SmashableStateLoad(block));
    EXPECT_EQ(damaged_object[0].object, &cell_objects[8]);
    EXPECT_EQ(damaged_object[0].x, saved.x);
    EXPECT_EQ(damaged_object[0].vy, saved.vy);
    EXPECT_EQ(cell_objects[8].x, kSmashedObjectX);
    EXPECT_EQ(damaged_lamp[0].id, 42);
    EXPECT_EQ(giSmashablesHit, 1);
    // The object word at byte 24 of the first piece names an object the map does not have.
    block[24] = 0xFF;
    block[25] = 0xFF;
    block[26] = 0xFF;
    block[27] = 0x7F;
    InitialiseSmashableObjects();
    EXPECT_FALSE(SmashableStateLoad(block));
    EXPECT_EQ(damaged_object[0].object, nullptr);
    EXPECT_FALSE(SmashableStateLoad(std::span<const uint8_t>(block, 10)));
}

TEST_F(SmashablesTest, TheTableAndModelSwitches) {
    EXPECT_STREQ(smashable[0].name, "CONE");
    EXPECT_STREQ(smashable[kSmashableKinds - 1].name, "WOODBAR");
    EXPECT_EQ(smashable[kSmashableKinds].name, nullptr);
    EXPECT_EQ(smashable[45].sound, 31);   // BENCH
    ModelActive[7] = 1;
    EXPECT_EQ(EnableModel(7, 0), 1);
    EXPECT_EQ(ModelActive[7], 0);
    EXPECT_EQ(EnableModel(5000, 1), 0);
}

}  // namespace
