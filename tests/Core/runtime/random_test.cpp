#include "Core/runtime/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "Core/runtime/game_flags.h"
#include "Game/replay/replay.h"
#include "Game/shell/game_loop.h"

namespace {
std::vector<int> Draw(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(Random());
    return out;
}
}  // namespace

TEST(Random, SeedingAndFirstValues) {
    RandomInit(54321, 217265);
    EXPECT_EQ(gRandomState.s1, 54321u);
    EXPECT_EQ(gRandomState.s2, 177u);
    // Worked by hand from the seeds (217265 = 0x350B1, and 0x350B1 & 0x7FE | 1 = 0xB1 = 177):
    //   1: s1 = 54321 * 69069 = 3751897149 = 0xDFA1683D; s2 = 0xB1 ^ (0xB1 << 17) = 0x016200B1;
    //      r = 0xDFA1683D ^ 0x016200B1 = 0xDEC3688C, & 0x7FFFFFFF = 0x5EC3688C = 1589864588.
    //   2: s1 = 0xDFA1683D * 69069 mod 2^32 = 0xAEC891D9; s2 ^= s2 >> 15 (0x2C4): 0x01620275,
    //      s2 ^= s2 << 17 (0x04EA0000): 0x05880275; r = 0xAB4093AC & 0x7FFFFFFF = 0x2B4093AC.
    //   3: s1 = 0xB7DDCFC5; s2 = 0x17420965; r = 0xA09FC6A0 & 0x7FFFFFFF = 0x209FC6A0.
    EXPECT_EQ(Random(), 1589864588);
    EXPECT_EQ(gRandomState.s1, 0xDFA1683Du);
    EXPECT_EQ(gRandomState.s2, 0x016200B1u);
    EXPECT_EQ(Random(), 0x2B4093AC);
    EXPECT_EQ(gRandomState.s2, 0x05880275u);
    EXPECT_EQ(Random(), 0x209FC6A0);
    EXPECT_EQ(gRandomState.s1, 0xB7DDCFC5u);
    EXPECT_EQ(gRandomState.s2, 0x17420965u);

    RandomInit(2, 0x801);   // a even: forced odd; b keeps bits 1..10 only
    EXPECT_EQ(gRandomState.s1, 3u);
    EXPECT_EQ(gRandomState.s2, 1u);
}

TEST(Random, SameSeedSameSequence) {
    RandomInit(54321, 217265);
    auto a = Draw(1000);
    RandomInit(54321, 217265);
    EXPECT_EQ(Draw(1000), a);
    for (int v : a) EXPECT_GE(v, 0);
}

TEST(Random, ZeroSeedsGiveZeroForEver) {
    RandomInit(0, 0);
    for (int v : Draw(10)) EXPECT_EQ(v, 0);
}

TEST(Random, ChaseRecordingReturnsTheTickAndLeavesTheState) {
    RandomInit(54321, 217265);
    const RANDOM_STATE before = gRandomState;
    gMissionRecording = 1;
    game_frame = 1234;
    EXPECT_EQ(Random(), 1234);
    EXPECT_EQ(Random(), 1234);
    gMissionRecording = 0;
    gMissionReplaying = 1;
    game_frame = -1;
    EXPECT_EQ(Random(), 0x7FFFFFFF);
    gMissionReplaying = 0;
    game_frame = 0;
    EXPECT_EQ(gRandomState.s1, before.s1);
    EXPECT_EQ(gRandomState.s2, before.s2);
}

TEST(Random, SaveAndLoadEightBytes) {
    RandomInit(54321, 217265);
    Random();
    uint8_t saved[kRandomStateBytes];
    RandomSave(saved);
    EXPECT_EQ(saved[0], uint8_t(gRandomState.s1));
    EXPECT_EQ(saved[4], uint8_t(gRandomState.s2));
    auto next = Draw(5);
    RandomInit(1, 1);
    RandomLoad(saved);
    EXPECT_EQ(Draw(5), next);
}
