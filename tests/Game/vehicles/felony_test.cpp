// The felony rating: offences, recurrence, rise and decay, the cop counts of the bands and the
// police sight test.
#include <gtest/gtest.h>

#include <cstring>

#include "Core/runtime/fpu.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/traffic_externals.h"
#include "fixtures/fsin_writer.h"
#include "support/temp_root.h"

namespace {

// Fixture for the felony tests, which work on globals shared by the whole program, so SetUp puts
// them back to a known state before each test. The rating and the sight data are separate:
// changing FelonyRating has no effect on CopSightData until ManageCopSightData runs, and
// NoteFelony picks its unwanted or wanted value from the sight data.
class FelonyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Paired with FPURestore in TearDown, which googletest runs even when an ASSERT below ends
        // SetUp early.
        FPUInit();
        ASSERT_TRUE(WriteSampleSineTable(root_.path()));
        ASSERT_TRUE(LoadSineTable());
        // Zeroed records put the player's car and the cop's car both at the origin, which
        // SightTest relies on for its distances.
        std::memset(car_data, 0, sizeof car_data);
        std::memset(gCheatFlags, 0, sizeof gCheatFlags);
        GameMode = 0;
        GamePaused = 0;
        gUseCopModel = 1;
        InitialiseFelonyData(&gFelonyData);
        // Must follow InitialiseFelonyData, because the ranges are worked out from the rating it
        // has just cleared; this gives the narrow close range of 4000.
        ManageCopSightData(&CopSightData);
        CopsCanSeePlayer = 1;
    }
    void TearDown() override { FPURestore(); }
    TempDataRoot root_;
};

TEST_F(FelonyTest, FirstOffenceLiftsToTheWantedBand) {
    NoteFelony(&gFelonyData, 4, 4096);
    EXPECT_EQ(FelonyRating, 682);
    EXPECT_EQ(LastFelony, 4);
    // Not again until its recurrence timer (64) has run down.
    NoteFelony(&gFelonyData, 4, 4096);
    EXPECT_EQ(FelonyRating, 682);
    // Once wanted (wide sight data) a collision adds 682, speeding nothing.
    ManageCopSightData(&CopSightData);
    EXPECT_EQ(CopSightData.close_range, 8000);
    NoteFelony(&gFelonyData, 5, 4096);
    EXPECT_EQ(FelonyRating, 1364);
    NoteFelony(&gFelonyData, 2, 4096);
    EXPECT_EQ(FelonyRating, 1364);
}

TEST_F(FelonyTest, EveryOffenceByTheTable) {
    // Per offence: the rating it adds while the player is unwanted (narrow sight) and once wanted
    // (wide sight, the rating at 1000), and the recurrence timer it starts.
    struct Case {
        int offence;
        int32_t unwanted, wanted, delay;
    };
    const Case cases[] = {
        {0, 682, 0, 128},  {1, 682, 75, 0},   {2, 682, 0, 128},  {3, 682, 0, 64},
        {4, 682, 682, 64}, {5, 682, 682, 32}, {6, 682, 682, 32}, {7, 682, 25, 64},
        {8, 682, 0, 128},  {9, 682, 0, 256},  {10, 682, 0, 64},
    };
    // Each case resets twice: the first reset brings the rating back to 0 for the narrow data, the
    // second clears the recurrence timer that the first NoteFelony started, which would otherwise
    // block the repeat.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offence);
        InitialiseFelonyData(&gFelonyData);
        ManageCopSightData(&CopSightData);
        ASSERT_EQ(CopSightData.close_range, 4000);
        NoteFelony(&gFelonyData, c.offence, 4096);
        EXPECT_EQ(FelonyRating, c.unwanted);
        EXPECT_EQ(gFelonyData.offence[c.offence].recurrence_timer, c.delay);
        EXPECT_EQ(LastFelony, c.offence);

        InitialiseFelonyData(&gFelonyData);
        FelonyRating = 1000;
        ManageCopSightData(&CopSightData);
        ASSERT_EQ(CopSightData.close_range, 8000);
        NoteFelony(&gFelonyData, c.offence, 4096);
        EXPECT_EQ(FelonyRating, 1000 + c.wanted);
    }
    FelonyRating = 0;
}

TEST_F(FelonyTest, OffencesNeedACopWatching) {
    CopsCanSeePlayer = 0;
    NoteFelony(&gFelonyData, 4, 4096);
    EXPECT_EQ(FelonyRating, 0);
    CopsCanSeePlayer = 1;
    gUseCopModel = 0;
    NoteFelony(&gFelonyData, 4, 4096);
    EXPECT_EQ(FelonyRating, 0);
    gUseCopModel = 1;
    // The third argument scales the value with 4096 as one: 682 * 2048 / 4096 = 341. That this
    // call counts also shows that the two ignored calls started no recurrence timer.
    NoteFelony(&gFelonyData, 4, 2048);   // half the value
    EXPECT_EQ(FelonyRating, 341);
}

TEST_F(FelonyTest, OffenceNumbersOutsideTheTableAreRefused) {
    // The table runs from 0 to 10, so 11 is the first number past its end. A refused number leaves
    // LastFelony at its initial -1 too.
    NoteFelony(&gFelonyData, 11, 4096);
    NoteFelony(&gFelonyData, -1, 4096);
    EXPECT_EQ(FelonyRating, 0);
    EXPECT_EQ(LastFelony, -1);
}

// Offence 1 starts a recurrence timer of 0, so the second call is not held back as it would be for
// offence 4.
TEST_F(FelonyTest, PedestrianDodgesCountEveryTick) {
    FelonyRating = 682;
    ManageCopSightData(&CopSightData);
    NoteFelony(&gFelonyData, 1, 4096);
    NoteFelony(&gFelonyData, 1, 4096);
    EXPECT_EQ(FelonyRating, 682 + 75 + 75);
}

TEST_F(FelonyTest, RatingClampsAtTheTop) {
    FelonyRating = 4000;
    ManageCopSightData(&CopSightData);
    NoteFelony(&gFelonyData, 4, 4096);
    // 4000 + 682 would be 4682; the rating stops at 4095.
    EXPECT_EQ(FelonyRating, 4095);
    EXPECT_EQ(IncreaseFelonyRating(500), 4095);
    EXPECT_EQ(FelonyRating, 4095);
}

TEST_F(FelonyTest, UnwantedRatingEbbsOnePointIn63Ticks) {
    FelonyRating = 1;
    for (int i = 0; i < 62; ++i) AdjustFelony(&gFelonyData);
    EXPECT_EQ(FelonyRating, 1);
    AdjustFelony(&gFelonyData);
    EXPECT_EQ(FelonyRating, 0);
}

TEST_F(FelonyTest, WantedAndSeenRatingCreepsUpAndTimersRunDown) {
    FelonyRating = 682;
    // The rating is already 682, but the sight data has not been refreshed, so the unwanted value
    // applies; with wide data offence 3 would add nothing.
    NoteFelony(&gFelonyData, 3, 4096);   // narrow data at the start: +682
    EXPECT_EQ(FelonyRating, 1364);
    EXPECT_EQ(gFelonyData.offence[3].recurrence_timer, 64);
    // 63 ticks raise the rating by one point and take the timer from 64 to 1. Stopping there
    // leaves a timer that a single further tick would change, so the unseen ticks below are a real
    // check.
    for (int i = 0; i < 63; ++i) AdjustFelony(&gFelonyData);
    EXPECT_EQ(FelonyRating, 1365);
    EXPECT_EQ(gFelonyData.offence[3].recurrence_timer, 1);
    // Unseen: no rise, the timers stand.
    CopsCanSeePlayer = 0;
    for (int i = 0; i < 100; ++i) AdjustFelony(&gFelonyData);
    EXPECT_EQ(FelonyRating, 1365);
    EXPECT_EQ(gFelonyData.offence[3].recurrence_timer, 1);
}

TEST_F(FelonyTest, CopsWantedByBand) {
    max_active_cops = 8;
    // Pairs on either side of each threshold. From 682 the bands are 853 wide: 1535, 2388, 3241
    // and 4094 each add a cop, and ratings below 682 still give one.
    const int cases[][2] = {{0, 1}, {681, 1}, {682, 1}, {1534, 1}, {1535, 2}, {2387, 2},
                            {2388, 3}, {3240, 3}, {3241, 4}, {4093, 4}, {4094, 5}, {4095, 5}};
    for (const auto& c : cases) EXPECT_EQ(CopsWantedForRating(c[0]), c[1]) << c[0];
    max_active_cops = 2;
    EXPECT_EQ(CopsWantedForRating(4095), 2);
    EXPECT_EQ(CopsWantedForRating(100), 1);
    // SetUp does not reset this global, so the test does it itself.
    max_active_cops = 0;
}

TEST_F(FelonyTest, SightTest) {
    COP_DATA cop{};
    cop.car = &car_data[1];
    cop.heading = 0;   // looking along +z
    FelonyRating = 682;
    ManageCopSightData(&CopSightData);   // close 8000, far 25000, view 1024
    struct Case {
        int mode;
        int32_t z;
        int seen;
    } cases[] = {
        {0, 20000, 1},    // ahead, within far range
        {0, 30000, 0},    // ahead, too far
        {0, -20000, 0},   // behind
        {0, -5000, 1},    // behind but close
        {346, 5000, 1},   // whole units: within the close range
        // 65536 units ahead: its square is 2^32, which 32 bits would wrap to 0 ("close").
        {346, 65536, 0},
        {346, 92682, 0},
    };
    // 92682 squared is 8589953124, which 32 bits would wrap to 18532, far below the close range
    // squared (64000000).
    for (const Case& c : cases) {
        GameMode = c.mode;
        // Both position fields get the same z, so a case does not depend on which of them a mode
        // reads.
        car_data[0].pos[2] = car_data[0].world_pos[2] = c.z;
        EXPECT_EQ(CopCanSeePlayer(&CopSightData, &cop), c.seen) << c.mode << " " << c.z;
    }
    GameMode = 0;
}

TEST_F(FelonyTest, FelonyBlockRoundTripAndRefusal) {
    LastFelony = 7, cop_respawn_timer = 33, FelonyIncreaseTimer = 12, FelonyDecreaseTimer = 5;
    uint8_t block[kFelonyStateBytes];
    FelonyStateSave(block);
    const uint8_t expected[8] = {7, 0, 0, 0, 33, 0, 0, 0};
    EXPECT_EQ(std::memcmp(block, expected, 8), 0);
    // Overwritten so that the checks after the load can pass only if the values came from the
    // block.
    LastFelony = -1, cop_respawn_timer = 0, FelonyIncreaseTimer = 0;
    FelonyStateLoad(block);
    EXPECT_EQ(LastFelony, 7);
    EXPECT_EQ(cop_respawn_timer, 33);
    EXPECT_EQ(FelonyIncreaseTimer, 12);
    // Byte 16 is the low byte of the saved increase timer. The load refuses the value and the
    // timer keeps its 12.
    block[16] = 99;   // increase timer past its time: it would never come round
    FelonyStateLoad(block);
    EXPECT_EQ(FelonyIncreaseTimer, 12);
}

}  // namespace
