/*
 * Pins down the game's random number generator: how two seeds become state, the exact first value,
 * repeatability and saving. The state is global, so the tests seed it first. While a mission is
 * being recorded or replayed, draws come from the tick counter instead and the state stays put.
 */
#include "Game/shell/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "Game/replay/replay.h"
#include "Game/shell/game_flags.h"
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
    // Worked by hand: s1 = 54321 * 69069; s2 = 177 ^ (177 >> 15) = 177, then ^ (177 << 17).
    const uint32_t s1 = 54321u * 69069u;
    const uint32_t s2 = 177u ^ (177u << 17);
    EXPECT_EQ(Random(), int((s1 ^ s2) & 0x7FFFFFFFu));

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

// Zero seeds are exempt from being forced odd, since a state of 1 and 1 would give non-zero draws.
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
    // The sign bit is masked off here too, so tick -1 gives 0x7FFFFFFF.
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
    // Reseeding differently proves that the load alone brings the sequence back.
    RandomInit(1, 1);
    RandomLoad(saved);
    EXPECT_EQ(Draw(5), next);
}
