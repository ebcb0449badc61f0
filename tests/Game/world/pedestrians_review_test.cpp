// The pedestrians' interest in the player's car, the head turn toward it, the dive's speed by the
// distance from the car and the end of a dive, each on one hand-set record without a city.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Game/world/motion_capture.h"
#include "Game/world/pedestrians.h"
#include "fixtures/fsin_writer.h"
#include "support/temp_root.h"

namespace {

// `frames` records of one bone whose root steps -10 along z from the second frame on.
std::vector<uint8_t> StepClip(int frames) {
    std::vector<uint8_t> out(size_t(frames) * (16 + 20));
    for (int f = 0; f < frames; ++f) {
        const float record[9] = {0.0f, -500.0f, f == 0 ? 0.0f : -10.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
        std::memcpy(&out[size_t(f) * 36], record, sizeof record);
    }
    return out;
}

class PedestrianReview : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSampleSineTable(root_.path()));
        ASSERT_TRUE(LoadSineTable());
        for (uint8_t*& clip : MC_Data) clip = nullptr;
        for (int32_t& f : mcd_frames) f = 0;
        num_objects = 1;
        GamePaused = 0;
        car_data[0] = {};
        std::memset(pedestrians, 0, sizeof pedestrians);
        pedestrian_count = 1;
    }
    void TearDown() override {
        for (uint8_t*& clip : MC_Data) clip = nullptr;
        for (int32_t& f : mcd_frames) f = 0;
        std::memset(pedestrians, 0, sizeof pedestrians);
        pedestrian_count = 0;
        car_data[0] = {};
    }
    // Slot 0 active at (x, z), heading `heading`, with the given type and clip.
    static PEDESTRIAN& At(float x, float z, int heading, int type, int clip) {
        PEDESTRIAN& p = pedestrians[0];
        p.flags = kPedActive;
        p.type = int16_t(type);
        p.clip = clip;
        p.frame_step = 1;
        p.position = {x, 0.0f, z, 0.0f};
        p.rotation = {2048, int16_t(heading), 0};
        return p;
    }

    TempDataRoot root_;
};

// Interest: 10 while the player's car does a burnout, divided by q = (int)(dx² + dz²) / 1500
// for q of 1 to 5, none for q above 5 (no clips are loaded, so the walk's look-ahead does nothing).
TEST_F(PedestrianReview, InterestFallsWithTheSquaredDistanceOverFifteenHundred) {
    struct Case {
        float dz;
        int burnout;
        int interest;
    };
    const Case cases[] = {
        {30, 1, 10},   // 900: q 0, undivided
        {39, 1, 10},   // 1521: q 1
        {55, 1, 5},    // 3025: q 2
        {70, 1, 3},    // 4900: q 3
        {80, 1, 2},    // 6400: q 4
        {90, 1, 2},    // 8100: q 5
        {95, 1, 0},    // 9025: q 6
        {30, 0, 0},    // no burnout
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dz);
        car_data[0].burnout = c.burnout;
        PEDESTRIAN& p = At(0.0f, c.dz, 0, 1, 1);
        p.interest = 77;
        PedestrianAction_WalkToTarget(&p);
        EXPECT_EQ(p.interest, c.interest);
    }
}

// The squared distance is summed in float before it is divided. Under round-to-nearest,
// 54.772254943847656 squared is 2999.99991..., whose nearest float is 3000 (floats there lie 1/4096
// apart): q = 2 and the interest 10 / 2 = 5, where an exact square would give q = 1 and 10. Likewise
// 67.08203887939453 squared is 4499.99994..., 4500 in float: q = 3, interest 3 (not 10 / 2 = 5). A
// pedestrian 100,000 away (a square past any int) has none.
TEST_F(PedestrianReview, TheInterestDistanceIsSummedInFloat) {
    std::fenv_t saved;
    std::fegetenv(&saved);
    std::fesetround(FE_TONEAREST);
    struct Case {
        float dx, dz;
        int interest;
    };
    const Case cases[] = {
        {0.0f, 54.772254943847656f, 5},
        {67.08203887939453f, 0.0f, 3},
        {0.0f, 54.77225112915039f, 10},   // 2999.9995 in float: q 1
        {100000.0f, -100000.0f, 0},
    };
    car_data[0].burnout = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dz);
        PEDESTRIAN& p = At(c.dx, c.dz, 0, 3, 4);
        p.interest = 77;
        HandlePedestrianSit(&p);
        EXPECT_EQ(p.interest, c.interest);
    }
    std::fesetenv(&saved);
}

// The car 1000 along -z from the pedestrian: Arc_Tan(0, 1000) = 0, so d = ((heading + 2048)
// mod 4096) - 2048; the head turns by d mod 4096 within -840..840, for a walker (clip 1) or a
// sitter (type 3), and looks ahead otherwise.
TEST_F(PedestrianReview, TheHeadTurnsTowardTheCarWithinEightHundredForty) {
    car_data[0].world_pos[2] = -1000;
    struct Case {
        int heading, type, clip;
        int head_angle;
    };
    const Case cases[] = {
        {500, 1, 1, 500},    {840, 1, 1, 840},   {841, 1, 1, 0},  {4000, 1, 1, 4000},   // d = -96
        {3256, 1, 1, 3256},                                                            // d = -840
        {3255, 1, 1, 0},                                                               // d = -841
        {500, 3, 4, 500},    {500, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        PEDESTRIAN& p = At(0.0f, 0.0f, c.heading, c.type, c.clip);
        p.head_angle = 123;
        PedestrianAction_WalkToTarget(&p);
        EXPECT_EQ(p.head_angle, c.head_angle);
    }
}

// Heading 0 carries a clip step (0, -10) to (0, -10) in the world. The dive's step is scaled by
// 4 - min(D / 275, 3), D the octagonal distance from the player's car before the step.
TEST_F(PedestrianReview, ADiveSlowsWithTheDistanceFromTheCar) {
    std::vector<uint8_t> dive = StepClip(12);
    MC_Data[2] = dive.data();
    mcd_frames[2] = 12;
    struct Case {
        int car_x, car_z;
        float scale;
    };
    const Case cases[] = {
        {0, 0, 4},       {274, 0, 4},   {275, 0, 3},   {549, 0, 3},   {550, 0, 2},
        {825, 0, 1},     {20000, 0, 1}, {-300, -200, 3},   // 300 + 200 / 2 = 400
        {0, 824, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.car_x << "," << c.car_z);
        car_data[0].world_pos[0] = c.car_x;
        car_data[0].world_pos[2] = c.car_z;
        PEDESTRIAN& p = At(0.0f, 0.0f, 0, 1, 3);
        p.frame = 0;
        p.frame_count = 12;
        StepPedestrianAnimation(&p);
        EXPECT_EQ(p.frame, 1);
        EXPECT_EQ(DIVE_SCALE, c.scale);
        EXPECT_NEAR(p.position.z, -10.0f * c.scale, 1e-3f);
        EXPECT_NEAR(p.position.x, 0.0f, 1e-3f);
    }
}

// A dive ends when the next step reaches the clip's end: a jogger runs on at one frame a tick, a
// walker or a sitter walks on; the turn bits are cleared every tick of the dive.
TEST_F(PedestrianReview, ADiveEndsIntoTheRunForAJoggerAndTheWalkOtherwise) {
    mcd_frames[0] = 8;
    mcd_frames[1] = 6;
    struct Case {
        int type, frame;
        int clip, frame_count, frame_after;
    };
    const Case cases[] = {
        {1, 10, 3, 12, 10},   // 11 < 12: diving on
        {1, 11, 1, 8, 0},     {2, 11, 2, 6, 0},   {3, 11, 1, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "," << c.frame);
        PEDESTRIAN& p = At(0.0f, 0.0f, 0, c.type, 3);
        p.frame = c.frame;
        p.frame_count = 12;
        p.frame_step = 1;
        p.clip_variant = 4;
        p.head_angle = 300;
        p.flags |= kPedTurnDown | kPedTurnUp;
        PedestrianAction_Dive(&p);
        EXPECT_EQ(p.flags & (kPedTurnDown | kPedTurnUp), 0u);
        EXPECT_EQ(p.clip, c.clip);
        EXPECT_EQ(p.frame_count, c.frame_count);
        EXPECT_EQ(p.frame, c.frame_after);
        if (c.clip != 3) {
            EXPECT_EQ(p.clip_variant, 0);
            EXPECT_EQ(p.frame_step, 1);
            EXPECT_EQ(p.head_angle, 0);
        }
    }
}

}  // namespace
