#include <gtest/gtest.h>

#include <cstdint>

#include "Game/world/roads.h"

namespace {

TEST(TrafficLights, TheCycleRunsSixTwoSixTwoSecondsWithWestEastTwoPhasesAhead) {
    ROADS_InitTrafficLights();
    EXPECT_EQ(JunctionLightsTimer, 300);
    EXPECT_EQ(JunctionLightsNS, 1);
    EXPECT_EQ(JunctionLightsWE, 3);
    EXPECT_EQ(JunctionLightsChanged, 0);
    struct Phase {
        int ticks;   // ticks run since the previous row
        int ns, we, timer, changes;
    };
    const Phase phases[] = {
        {299, 1, 3, 1, 0},   // one tick before the change
        {1, 2, 4, 100, 1},   // after 300 ticks
        {99, 2, 4, 1, 1},
        {1, 3, 1, 300, 2},   // after 100 more
        {300, 4, 2, 100, 3},
        {100, 1, 3, 300, 4}, // back to the start after 800 ticks
    };
    for (const Phase& p : phases) {
        for (int i = 0; i < p.ticks; ++i) ROADS_ControlTrafficLights();
        SCOPED_TRACE(testing::Message() << "NS " << p.ns);
        EXPECT_EQ(JunctionLightsNS, p.ns);
        EXPECT_EQ(JunctionLightsWE, p.we);
        EXPECT_EQ(JunctionLightsTimer, p.timer);
        EXPECT_EQ(JunctionLightsChanged, p.changes);
    }
    // 64 more cycles of four changes: the count wraps back to 4.
    for (int i = 0; i < 64 * 800; ++i) ROADS_ControlTrafficLights();
    EXPECT_EQ(JunctionLightsChanged, 4);
    EXPECT_EQ(JunctionLightsNS, 1);
}

TEST(TrafficLights, CheckpointBlockRoundTrips) {
    ROADS_InitTrafficLights();
    for (int i = 0; i < 345; ++i) ROADS_ControlTrafficLights();
    uint8_t block[kRoadsStateBytes];
    for (uint8_t& b : block) b = 0xEE;
    RoadsStateSave(block);
    // Timer 55 (little-endian), NS 2, WE 4, one change; the last byte is not written.
    const uint8_t want[kRoadsStateBytes] = {55, 0, 0, 0, 2, 4, 1, 0xEE};
    for (size_t i = 0; i < kRoadsStateBytes; ++i) EXPECT_EQ(block[i], want[i]) << i;

    ROADS_InitTrafficLights();
    RoadsStateLoad(block);
    EXPECT_EQ(JunctionLightsTimer, 55);
    EXPECT_EQ(JunctionLightsNS, 2);
    EXPECT_EQ(JunctionLightsWE, 4);
    EXPECT_EQ(JunctionLightsChanged, 1);
    uint8_t again[kRoadsStateBytes];
    for (uint8_t& b : again) b = 0xEE;
    RoadsStateSave(again);
    for (size_t i = 0; i < kRoadsStateBytes; ++i) EXPECT_EQ(again[i], block[i]) << i;
}

TEST(TrafficLights, ADamagedCheckpointRejoinsTheCycleAtOnce) {
    // Timer 0 and phases outside 1 to 4: the next tick changes phase into the cycle.
    const uint8_t block[kRoadsStateBytes] = {0, 0, 0, 0, 9, 0, 7, 0};
    RoadsStateLoad(block);
    ROADS_ControlTrafficLights();
    EXPECT_GE(JunctionLightsNS, 1);
    EXPECT_LE(JunctionLightsNS, 4);
    EXPECT_GE(JunctionLightsWE, 1);
    EXPECT_LE(JunctionLightsWE, 4);
    EXPECT_GT(JunctionLightsTimer, 0);
    EXPECT_EQ(JunctionLightsChanged, 8);
}

TEST(TrafficLights, TheLowestTimerAnyCheckpointCanHoldChangesThePhaseAtOnce) {
    // Timer -2^31, north-south green (1), west-east red (3): the next tick moves both on, to 2 and
    // 4, with the short phase's 100 ticks.
    const uint8_t block[kRoadsStateBytes] = {0, 0, 0, 0x80, 1, 3, 0, 0};
    RoadsStateLoad(block);
    ASSERT_EQ(JunctionLightsTimer, INT32_MIN);
    ROADS_ControlTrafficLights();
    EXPECT_EQ(JunctionLightsNS, 2);
    EXPECT_EQ(JunctionLightsWE, 4);
    EXPECT_EQ(JunctionLightsTimer, 100);
    EXPECT_EQ(JunctionLightsChanged, 1);
    // A timer of 2 counts down to 1, and the tick after changes the phase.
    ROADS_InitTrafficLights();
    JunctionLightsTimer = 2;
    ROADS_ControlTrafficLights();
    EXPECT_EQ(JunctionLightsTimer, 1);
    EXPECT_EQ(JunctionLightsNS, 1);
    ROADS_ControlTrafficLights();
    EXPECT_EQ(JunctionLightsNS, 2);
    EXPECT_EQ(JunctionLightsTimer, 100);
}

}  // namespace
