/*
 * Checks the pools behind the game's visual effects and the steps that start, move and end their
 * records: smoke, sparks, flames and spray in one pool, debris in another, leaves in a third, and
 * a small flock of birds. A pool hands out slots from a stack, where the entries below its count
 * are in use and those from the count upward are free. Records are mostly started by a Setup or
 * Add function, or filled in by hand, and then moved by HandleEffects or by a single handler.
 * Stored heights grow downward, so a smaller y is higher. The pools, switches and textures are
 * globals, which is why the fixtures set them again for each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/math_types.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Core/shared/dawn_lamps.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/player_car_model.h"
#include "Core/shared/texture_details_types.h"
#include "Game/world/city_test_files.h"
#include "Game/world/effects.h"
#include "Game/world/leaves.h"
#include "Game/world/level_map.h"
#include "Game/world/level_textures.h"
#include "Game/world/scenery_counters.h"

// The road height under the effects: `road_height` everywhere (y up), 0 unless a test sets it.
// MapHeight and MapHeightInt are linked to these in this program (tests/CMakeLists.txt).
namespace {
int road_height = 0;
}  // namespace
// The linker sends calls of the mangled name _Z9MapHeightPK6VECTOR to this __wrap_ version. extern
// "C" keeps the name from being mangled a second time, and the argument is ignored, so the road is
// flat.
extern "C" int __wrap__Z9MapHeightPK6VECTOR(const VECTOR*) { return road_height; }
extern "C" int __wrap__Z12MapHeightIntPK7IVECTOR(const IVECTOR*) { return road_height; }

namespace {

// A blank picture whose address stands for a loaded texture. Sparks and debris are refused while
// their own pointer is null.
TEXTURE_DETAILS texture{};

// Opens each test with empty pools, the game running, debris and smoke switched on and the
// textures present, so a test for a refusal needs to change just one of these.
class EffectPoolsTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAllDebris();
        GamePaused = 0;
        // Puffs started by Setup_Smoke are refused on odd ticks, so tests begin on an even one.
        game_frame = 0;
        gDoDebris = 1;
        gDoSmoke = 1;
        spark_texture = &texture;
        debris_texture = &texture;
        smoke_texture = &texture;
        bird1_texture = &texture;
        bird2_texture = &texture;
        // A fixed seed makes the draws from rand() the same on every run.
        srand(7);
    }
    void TearDown() override {
        spark_texture = debris_texture = smoke_texture = bird1_texture = bird2_texture = nullptr;
    }
    // One effect step: effects move on even ticks only.
    static void Step() {
        // The tick is put back to 0 and not advanced, so repeated steps all count as even and
        // game_frame does not tell how many were made.
        game_frame = 0;
        HandleEffects();
    }
    // Counts live records that have all the given bits set. Passing kEffectLive itself counts
    // every live record.
    static int Live(int32_t bits) {
        int n = 0;
        for (const _SMOKE& s : smoke)
            if ((s.flags & kEffectLive) && (s.flags & bits) == bits) ++n;
        return n;
    }
    // The free stack above the count holds each free slot once, and no live one.
    static void ExpectSmokeStackSound() {
        std::set<int> free;
        for (int i = next_smoke; i < kSmokeRecords; ++i) {
            EXPECT_TRUE(free.insert(smoke_alloc[i]).second) << "slot " << smoke_alloc[i] << " freed twice";
            EXPECT_EQ(smoke[smoke_alloc[i]].flags & kEffectLive, 0);
        }
        // Together with the loop this accounts for the whole pool: the live records must be as
        // many as the stack says are in use, so no slot is lost.
        EXPECT_EQ(Live(kEffectLive), next_smoke);
    }
};

VECTOR Origin() { return {0, 0, 0, 0}; }

TEST_F(EffectPoolsTest, ASmokePoolHoldsFiftyAndGivesSlotsBack) {
    // With all fifty slots taken, slot 17 is the only free one once released, so the next
    // allocation has to return it.
    for (int i = 0; i < kSmokeRecords; ++i) EXPECT_GE(AllocateSmoke(), 0);
    EXPECT_EQ(AllocateSmoke(), -1);
    ReleaseSmoke(17);
    EXPECT_EQ(AllocateSmoke(), 17);
}

TEST_F(EffectPoolsTest, ABurstOfSparksStopsWhenThePoolIsFull) {
    VECTOR pos = Origin(), drift = Origin();
    for (int i = 0; i < 45; ++i) {
        game_frame = 0;
        Setup_Smoke(&pos, 20, 50, 2, 0, &drift, 0);
    }
    // 45 puffs leave five free slots. A burst of 20 sparks fills those and drops the other 15
    // without failing.
    ASSERT_EQ(next_smoke, 45);
    IVECTOR at{0, -100, 0, 0}, vel{0, 0, 0, 0};
    Setup_Sparks(&at, &vel, 20, 0);
    EXPECT_EQ(Live(kEffectSpark), 5);
    EXPECT_EQ(next_smoke, 50);
}

TEST_F(EffectPoolsTest, SparksHaveTheLifeAndShadeOfTheirKind) {
    struct Case { int kind; int life, shade, fade; } cases[] = {{0, 10, 30, 2}, {1, 40, 120, 5}, {2, 40, 60, 5}};
    for (const Case& c : cases) {
        ResetAllDebris();
        IVECTOR at{0, -100, 0, 0}, vel{0, 0, 0, 0};
        Setup_Sparks(&at, &vel, 1, c.kind);
        // After a reset the first slot handed out stays at the bottom of the stack, so
        // smoke_alloc[0] leads to the record just started. Later tests find their records in the
        // same way.
        const _SMOKE& s = smoke[smoke_alloc[0]];
        EXPECT_EQ(s.flags, 0x0A);
        // A spark does not use size as a size: the field holds its kind, which decides what
        // happens when it lands.
        EXPECT_EQ(s.size, c.kind);
        EXPECT_EQ(s.life, c.life);
        EXPECT_EQ(s.shade, c.shade);
        EXPECT_EQ(s.fade, c.fade);
    }
}

TEST_F(EffectPoolsTest, NoSparksWhilePausedOrWithoutTheirTexture) {
    IVECTOR at{0, -100, 0, 0}, vel{0, 0, 0, 0};
    GamePaused = 1;
    Setup_Sparks(&at, &vel, 3, 0);
    // The pause is lifted before the second call, so there the null texture is all that can stop
    // the sparks.
    GamePaused = 0;
    spark_texture = nullptr;
    Setup_Sparks(&at, &vel, 3, 0);
    EXPECT_EQ(next_smoke, 0);
}

// A spark record placed by hand, so that its motion can be worked out step by step.
_SMOKE& HandSpark(int kind, float y, float fall) {
    const int slot = AllocateSmoke();
    _SMOKE& s = smoke[slot];
    s.flags = 0x0A;
    s.size = kind;
    s.position = {5, y, 7, 0};
    // For a spark, accel is the movement made in each step and velocity takes the position one
    // step back, unlike a puff, whose velocity is its movement.
    s.accel = {0, fall, 0, 0};
    s.life = 10;
    s.shade = 30;
    s.fade = 2;
    return s;
}

TEST_F(EffectPoolsTest, AKindZeroSparkBouncesOffTheRoad) {
    _SMOKE& s = HandSpark(0, -3, 10);
    Step();
    // -3 + 10 = 7 lies below the road at 0: back onto it, and (10 + 6) reversed and halved.
    EXPECT_FLOAT_EQ(s.position.y, 0.0f);
    // Gravity is added before the bounce: 10 + 6 = 16, turned round and halved to -8, so the spark
    // rises on the next step.
    EXPECT_FLOAT_EQ(s.accel.y, -8.0f);
    EXPECT_FLOAT_EQ(s.velocity.y, -3.0f);  // the position one step back
    EXPECT_EQ(s.shade, 28);
    EXPECT_EQ(s.life, 9);
}

TEST_F(EffectPoolsTest, AKindTwoSparkThatLandsIsGoneAtTheEndOfThatStep) {
    _SMOKE& s = HandSpark(2, -3, 10);
    Step();
    // The slot is given back within the landing step itself, so the record is already free when
    // HandleEffects returns.
    EXPECT_EQ(s.flags, 0);
    EXPECT_EQ(next_smoke, 0);
}

TEST_F(EffectPoolsTest, AKindOneSparkSplitsOnceIntoFiveShortSparks) {
    _SMOKE& s = HandSpark(1, -3, 10);
    // The slot number is kept because the spark's record is released during the step, and that
    // same slot is checked afterwards.
    const int slot = s.slot;
    Step();
    EXPECT_EQ(Live(kEffectSpark), 5);
    // The new sparks take later slots, so they already made their first move in this step.
    for (const _SMOKE& r : smoke) {
        if (r.flags & kEffectLive) {
            // Kind 0 bounces and does not split, so the five new sparks cannot start another
            // round.
            EXPECT_EQ(r.size, 0);
        }
    }
    EXPECT_EQ(smoke[slot].flags, 0);
    ExpectSmokeStackSound();
    // A kind 0 spark lives ten steps, so thirty are ample for the pool to empty. The stack is
    // checked after each one to catch a slot freed twice on the way.
    for (int i = 0; i < 30; ++i) {
        Step();
        ExpectSmokeStackSound();
    }
    EXPECT_EQ(next_smoke, 0);
}

TEST_F(EffectPoolsTest, EngineSmokeWeakensWithSpeed) {
    // Up to 200000 the shade stays at 255 in these rows. Above that it drops, to 244 at 300000 and
    // 48 at 700000.
    struct Case { int speed; int shade; } cases[] = {{0, 255}, {200000, 255}, {300000, 244}, {700000, 48}};
    VECTOR pos = Origin(), drift = Origin();
    for (const Case& c : cases) {
        ResetAllDebris();
        Setup_Smoke(&pos, 70, 250, 1, c.speed, &drift, 0);
        const _SMOKE& s = smoke[smoke_alloc[0]];
        EXPECT_EQ(s.shade, c.shade) << c.speed;
        EXPECT_EQ(s.flags, 0x2006);
        EXPECT_EQ(s.life, 40);
    }
}

TEST_F(EffectPoolsTest, EngineSmokeAtFullSpeedEndsAtItsFirstUpdate) {
    VECTOR pos = Origin(), drift = Origin();
    Setup_Smoke(&pos, 70, 250, 1, 800000, &drift, 0);
    // At 800000 the puff is not refused: it takes a slot, and its first update gives that slot
    // back.
    ASSERT_EQ(next_smoke, 1);
    Step();
    EXPECT_EQ(next_smoke, 0);
}

TEST_F(EffectPoolsTest, APuffSlowsToAStopOverHalfItsLife) {
    VECTOR pos = Origin(), drift{0, 0, 10, 0};
    Setup_Smoke(&pos, 20, 50, 2, 0, &drift, 0);
    _SMOKE& s = smoke[smoke_alloc[0]];
    // accel is the slowing per step, worked out so that the drift is used up at half life: a life
    // of 100 gives 50 steps, and 10 / 50 = 0.2.
    EXPECT_FLOAT_EQ(s.accel.z, 0.2f);  // 10 over 50 steps
    const float z0 = s.position.z;
    Step();
    // The move comes before the slowing, so the first step covers the full 10 and leaves 9.8 for
    // the next.
    EXPECT_FLOAT_EQ(s.position.z, z0 + 10.0f);
    EXPECT_FLOAT_EQ(s.velocity.z, 9.8f);
    EXPECT_FLOAT_EQ(s.position.y, -0.8f);  // light smoke rises
    EXPECT_EQ(s.shade, 76);
    EXPECT_EQ(s.size, 37);
    EXPECT_EQ(s.life, 99);
}

TEST_F(EffectPoolsTest, SmokeStartsOnlyOnEvenTicksAndWithSmokeSwitchedOn) {
    VECTOR pos = Origin(), drift = Origin();
    game_frame = 1;
    Setup_Smoke(&pos, 20, 50, 2, 0, &drift, 0);
    game_frame = 0;
    gDoSmoke = 0;
    Setup_Smoke(&pos, 20, 50, 2, 0, &drift, 0);
    // The other slow smoke tests start theirs on tick 1, so here the smoke switch is the only
    // thing in its way.
    game_frame = 1;
    Setup_SlowSmoke(&pos, &drift, 80, 300, 7, 62, 0, -1.0f, 0);
    EXPECT_EQ(next_smoke, 0);
    // Sparks and flames go on without smoke.
    IVECTOR at{0, -100, 0, 0}, vel{0, 0, 0, 0};
    Setup_Sparks(&at, &vel, 2, 0);
    game_frame = 0;
    Setup_Flame(&pos, 9);
    // Two sparks and one flame. None of the three smoke calls above took a slot.
    EXPECT_EQ(next_smoke, 3);
}

TEST_F(EffectPoolsTest, SlowSmokeSpreadsItsFadeOverItsLife) {
    VECTOR pos = Origin(), drift = Origin();
    game_frame = 1;
    Setup_SlowSmoke(&pos, &drift, 80, 300, 7, 62, 1, -1.0f, 0);
    const _SMOKE& s = smoke[smoke_alloc[0]];
    // Life is the change in size over the step, (300 - 80) / 7 = 31 with the rest dropped, and
    // half life is 31 / 2 = 15.
    EXPECT_EQ(s.life, 31);
    EXPECT_EQ(s.half_life, 15);
    EXPECT_EQ(s.fade, 32);  // 16 * 62 / 31
    EXPECT_EQ(s.growth, 7);
    EXPECT_EQ(s.flags, 0x80006);
    ResetAllDebris();
    Setup_SlowSmoke(&pos, &drift, 300, 80, 7, 62, 0, -1.0f, 0);
    // With the sizes swapped the puff shrinks from 300 to 80, so the step of 7 is stored as -7.
    EXPECT_EQ(smoke[smoke_alloc[0]].growth, -7);
    EXPECT_EQ(smoke[smoke_alloc[0]].flags, 0x100006);
}

// Life is the size change divided by the step, and the fade is divided by that life. A step of 0
// breaks the first division. A step of 20 over a change of 10 gives a life of 0 and breaks the
// second, so both must be turned away before a slot is taken.
TEST_F(EffectPoolsTest, SlowSmokeWithNoLifeIsRefused) {
    VECTOR pos = Origin(), drift = Origin();
    game_frame = 1;
    Setup_SlowSmoke(&pos, &drift, 80, 300, 0, 62, 1, -1.0f, 0);    // step 0
    Setup_SlowSmoke(&pos, &drift, 80, 90, 20, 62, 1, -1.0f, 0);    // step past the change
    EXPECT_EQ(next_smoke, 0);
}

TEST_F(EffectPoolsTest, AFlameGrowsThenShrinksAndFades) {
    VECTOR pos{0, -100, 0, 0};
    Setup_Flame(&pos, 8);
    _SMOKE& s = smoke[smoke_alloc[0]];
    EXPECT_EQ(s.flags, 0x1002);
    Step();
    EXPECT_FLOAT_EQ(s.position.y, -103.0f);
    EXPECT_EQ(s.size, 52);
    EXPECT_EQ(s.shade, 78);
    EXPECT_EQ(s.life, 7);
    // The first step left size 52 and life 7, so three more growing steps of 2 reach 58.
    for (int i = 0; i < 3; ++i) Step();  // life 7, 6, 5 grow
    EXPECT_EQ(s.size, 58);
    Step();  // life 4 shrinks
    EXPECT_EQ(s.size, 56);
    // Life is 3 here, so three steps end the flame and the fourth runs with the pool already
    // empty.
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_EQ(next_smoke, 0);
}

TEST_F(EffectPoolsTest, WaterSprayRisesGrowsAndEndsWhenItsShadeRunsOut) {
    // The slot is taken through AllocateSmoke even though the record is filled in by hand, since
    // the handler gives it back at the end and the stack must balance.
    const int slot = AllocateSmoke();
    ASSERT_GE(slot, 0);
    _SMOKE& s = smoke[slot];
    s.flags = kEffectLive | kEffectWaterSpray;
    s.position = {0, -50, 0, 0};
    s.size = 20;
    s.growth = 2;
    s.shade = 10;
    s.fade = 4;
    s.life = 9;
    HandleWater(&s);   // y -1, size 22, shade 6, life 8
    EXPECT_FLOAT_EQ(s.position.y, -51.0f);
    EXPECT_EQ(s.size, 22);
    EXPECT_EQ(s.shade, 6);
    EXPECT_EQ(s.life, 8);
    HandleWater(&s);   // shade 2
    EXPECT_EQ(next_smoke, 1);
    // The life would still be 6 after this call, so it is the shade running out that ends the
    // spray, and both fields are then set to 0.
    HandleWater(&s);   // shade -2: ended with shade and life 0
    EXPECT_EQ(s.shade, 0);
    EXPECT_EQ(s.life, 0);
    EXPECT_EQ(s.flags, 0);
    EXPECT_EQ(next_smoke, 0);
    ExpectSmokeStackSound();
}

TEST_F(EffectPoolsTest, AFlameStepShrinksBelowLifeFiveAndEndsWithItsLife) {
    const int slot = AllocateSmoke();
    _SMOKE& s = smoke[slot];
    s.flags = kEffectLive | kEffectFlame;
    s.position = {0, 0, 0, 0};  // a level start leaves the old records' positions
    s.size = 50;
    s.growth = 2;
    s.shade = 80;
    s.fade = 2;
    s.life = 5;
    // The turning point is tested on both sides: at life 5 the size goes from 50 to 52, and at
    // life 4 back to 50.
    HandleFlame(&s);   // at life 5 it still grows
    EXPECT_EQ(s.size, 52);
    EXPECT_FLOAT_EQ(s.position.y, -3.0f);
    EXPECT_EQ(s.life, 4);
    HandleFlame(&s);
    EXPECT_EQ(s.size, 50);
    // With a life of 1 this call brings it to 0 and releases the slot.
    s.life = 1;
    HandleFlame(&s);
    EXPECT_EQ(next_smoke, 0);
}

TEST_F(EffectPoolsTest, ADebrisStepCountsTheLifeAndTheMoveBouncesOffTheRoad) {
    const int slot = AllocateDebris();
    ASSERT_GE(slot, 0);
    _DEBRIS& d = debris[slot];
    d.flags = kEffectLive;
    d.life = 10;
    d.position[1] = -10;
    d.velocity[1] = 20;
    d.spin = 250;
    d.spin_speed = 9;
    // y -10 + 20 = 10 lies below the road at 0: one bounce back at 0 with -(int)(26 * 0.7) = -18.
    MoveDebris(&d);
    EXPECT_EQ(d.life, 10);
    EXPECT_EQ(d.position[1], 0);
    EXPECT_EQ(d.velocity[1], -18);
    EXPECT_EQ(d.bounces, 1);
    EXPECT_EQ(d.spin, 3);   // (250 + 9) mod 256
    // One life step and then the same move: 0 - 18 = -18, clear of the road, so there is no second
    // bounce.
    HandleDebris(&d);
    EXPECT_EQ(d.life, 9);
    EXPECT_EQ(d.position[1], -18);
    d.life = 1;
    HandleDebris(&d);   // its last step: released where it was
    EXPECT_EQ(d.flags, 0);
    EXPECT_EQ(d.position[1], -18);
    EXPECT_EQ(next_debris, 0);
}

TEST_F(EffectPoolsTest, NothingMovesOnOddTicksOrWhilePaused) {
    VECTOR pos{0, -100, 0, 0};
    Setup_Flame(&pos, 8);
    game_frame = 1;
    HandleEffects();
    game_frame = 0;
    GamePaused = 1;
    HandleEffects();
    // A flame rises 3 in each step it makes, so -100 shows that neither call moved it.
    EXPECT_FLOAT_EQ(smoke[smoke_alloc[0]].position.y, -100.0f);
}

TEST_F(EffectPoolsTest, ADebrisPieceEndsTheStepAfterItsThirdLanding) {
    IVECTOR at{0, 0, 0, 0}, still{0, 0, 0, 0};
    Setup_Debris(&at, &still, 1, 5, 0);
    ASSERT_EQ(next_debris, 1);
    const _DEBRIS& d = debris[debris_alloc[0]];
    EXPECT_EQ(d.colour[0], 60);
    // Falling from the road at 0 with gravity 6 it lands at steps 2, 6 and 11.
    int steps = 0;
    // The cap of 200 stops the loop if a piece never ends. At step 2 the speed 6 + 6 = 12 comes
    // back as -8, since 8.4 is truncated. At step 6 it is 10 + 6 = 16, which comes back as -11,
    // and step 11 brings the third landing.
    while (next_debris != 0 && steps < 200) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 12);
    // Releasing a slot leaves the bounce count in the record, so it can still be read here.
    EXPECT_EQ(d.bounces, 3);
}

TEST_F(EffectPoolsTest, ADebrisPieceInTheAirEndsAfterAHundredSteps) {
    IVECTOR at{0, 100000, 0, 0}, still{0, 0, 0, 0};  // far above the road
    Setup_Debris(&at, &still, 1, 5, 0);
    // In 99 steps the piece falls 6 * (0 + 1 + ... + 98) = 29106, far less than its height of
    // 100000, so it never lands and only its life can end it.
    for (int i = 0; i < 99; ++i) Step();
    EXPECT_EQ(next_debris, 1);
    Step();
    EXPECT_EQ(next_debris, 0);
}

TEST_F(EffectPoolsTest, CarDebrisTakesThePlayerCarsColourOrGlass) {
    IVECTOR at{0, 100000, 0, 0}, still{0, 0, 0, 0};
    gPlayerCarModelType = 16;
    Setup_Debris(&at, &still, 1, 0, 0);
    const _DEBRIS& own = debris[debris_alloc[0]];
    EXPECT_EQ(own.colour[0], 208);
    EXPECT_EQ(own.colour[1], 40);
    EXPECT_EQ(own.colour[2], 10);
    EXPECT_EQ(own.position[1], -100000);
    Setup_Debris(&at, &still, 1, 3, 4);
    const _DEBRIS& glass = debris[debris_alloc[1]];
    // Only the red part of the glass varies, from 111 to 126, so it is tested as a range. Green
    // and blue are fixed.
    EXPECT_GE(glass.colour[0], 111);
    EXPECT_LE(glass.colour[0], 126);
    EXPECT_EQ(glass.colour[1], 115);
    EXPECT_EQ(glass.colour[2], 145);
    EXPECT_EQ(glass.kind, 3);
    // The fixture does not set the car model, so the test puts it back itself.
    gPlayerCarModelType = 0;
}

TEST_F(EffectPoolsTest, NoDebrisWithDebrisSwitchedOffAndThePoolStopsAtTwoHundred) {
    IVECTOR at{0, 100000, 0, 0}, still{0, 0, 0, 0};
    gDoDebris = 0;
    Setup_Debris(&at, &still, 5, 5, 0);
    EXPECT_EQ(next_debris, 0);
    gDoDebris = 1;
    Setup_Debris(&at, &still, 150, 5, 0);
    // The first burst takes 150 slots and the second gets the 50 that are left.
    Setup_Debris(&at, &still, 150, 5, 0);
    EXPECT_EQ(next_debris, 200);
}

TEST_F(EffectPoolsTest, ACheckpointLoadEmptiesThePoolsAndKeepsTheSwitches) {
    VECTOR pos{0, -100, 0, 0};
    Setup_Flame(&pos, 8);
    IVECTOR at{0, 100000, 0, 0}, still{0, 0, 0, 0};
    Setup_Debris(&at, &still, 3, 5, 0);
    // The switch is set to the opposite of its usual 1, so a reset that wrote the default back
    // would be noticed. It is restored below because SetUp does not do so.
    EffectsInfo[1] = 0;
    ResetAllDebris();
    EXPECT_EQ(next_smoke, 0);
    EXPECT_EQ(next_debris, 0);
    EXPECT_EQ(Live(kEffectLive), 0);
    EXPECT_EQ(EffectsInfo[1], 0);
    EffectsInfo[1] = 1;
}

TEST_F(EffectPoolsTest, DebrisLandsOnTheRoadHeight) {
    road_height = 50;  // road at y = -50
    IVECTOR at{0, 48, 0, 0}, still{0, 0, 0, 0};
    Setup_Debris(&at, &still, 1, 5, 0);
    Step();  // y down: -48 lies below the road at -50, so the piece goes onto it
    EXPECT_EQ(debris[debris_alloc[0]].position[1], -50);
    EXPECT_EQ(debris[debris_alloc[0]].bounces, 1);
    EXPECT_EQ(debris[debris_alloc[0]].velocity[1], -4);  // 6 reversed at 0.7, truncated
    // SetUp leaves the road height alone, so a test that changes it has to set it back to 0, or
    // later pieces would land at -50.
    road_height = 0;
}

TEST_F(EffectPoolsTest, ALoneDebrisPieceKeepsItsGivenMotionLifeAndColour) {
    // AddDebris takes y already pointing down and stores -500 as given, whereas Setup_Debris takes
    // it pointing up and negates it.
    const IVECTOR at{0, -500, 0, 0}, vel{3, 0, -2, 0};
    const uint8_t colour[3] = {11, 22, 33};
    AddDebris(&at, &vel, 2, 7, colour);
    ASSERT_EQ(next_debris, 1);
    const _DEBRIS& d = debris[debris_alloc[0]];
    EXPECT_EQ(d.colour[2], 33);
    // The move uses the old velocity and gravity is added after it, so y stays at -500 in this
    // step while the speed becomes 6.
    Step();  // life 2 to 1: it moves by its velocity, falls faster by 6 and turns by 7
    EXPECT_EQ(d.position[0], 3);
    EXPECT_EQ(d.position[1], -500);
    EXPECT_EQ(d.position[2], -2);
    EXPECT_EQ(d.velocity[1], 6);
    EXPECT_EQ(d.spin, 7);
    Step();  // its life was 1: gone
    EXPECT_EQ(next_debris, 0);
    EXPECT_EQ(d.flags & kEffectLive, 0);
}

// Each obstacle is removed before the next is set, so every call is refused for one reason alone.
TEST_F(EffectPoolsTest, NoLoneDebrisWhilePausedSwitchedOffOrWithoutItsTexture) {
    const IVECTOR at{0, -500, 0, 0}, vel{0, 0, 0, 0};
    const uint8_t colour[3] = {1, 2, 3};
    GamePaused = 1;
    AddDebris(&at, &vel, 10, 1, colour);
    GamePaused = 0;
    gDoDebris = 0;
    AddDebris(&at, &vel, 10, 1, colour);
    gDoDebris = 1;
    debris_texture = nullptr;
    AddDebris(&at, &vel, 10, 1, colour);
    EXPECT_EQ(next_debris, 0);
}

TEST_F(EffectPoolsTest, WaterSprayAroundACarRisesAndGrowsAndStopsWhenThePoolIsFull) {
    const VECTOR car{1000, -300, 2000, 0};
    AddWaterSpray(&car, 50);
    ASSERT_EQ(Live(kEffectWaterSpray), 20);
    for (const _SMOKE& s : smoke) {
        if (!(s.flags & kEffectWaterSpray)) continue;
        EXPECT_LE(std::fabs(s.position.x - 1000), 200.0f);
        EXPECT_LE(std::fabs(s.position.z - 2000), 200.0f);
        EXPECT_LE(s.position.y, -350.0f);  // 50 above the car, y down
        EXPECT_GT(s.position.y, -350.0f - 32.0f);
    }
    const _SMOKE& first = smoke[smoke_alloc[0]];
    // The start height and size are copied first, since the reference follows the record and the
    // spray places its records within a range.
    const float y = first.position.y;
    const int size = first.size;
    Step();
    EXPECT_FLOAT_EQ(first.position.y, y - 1.0f);
    EXPECT_EQ(first.size, size + first.growth);
    // 20 live, then 30 more fill the pool of 50: a second ring gets none.
    AddWaterSpray(&car, 50);
    AddWaterSpray(&car, 50);
    // A call that finds room adds twenty records, so the second brings the count to 40 and the
    // third can take just the last ten.
    EXPECT_EQ(next_smoke, 50);
    ExpectSmokeStackSound();
}

TEST_F(EffectPoolsTest, TheSeparateStartUpStepsResetTheirOwnParts) {
    TEXTURE_DETAILS flare{}, sun_picture{};
    flare_texture = &flare;
    sun_texture = &sun_picture;
    InitialiseFlare();
    for (const _FLARE_DATA& f : flares) EXPECT_EQ(f.texture, &flare);
    EXPECT_EQ(sun.texture, &sun_picture);
    // The flares keep their own copy of the texture pointer, so clearing the global takes effect
    // only when InitialiseFlare runs again.
    flare_texture = sun_texture = nullptr;
    InitialiseFlare();
    EXPECT_EQ(flares[7].texture, nullptr);

    FlameCount[65][1] = 5;
    FlameLife[3][0] = 9;
    FlameOffset[0][0] = -12;
    InitialiseFlames();
    EXPECT_EQ(FlameCount[65][1], 0);
    EXPECT_EQ(FlameLife[3][0], 0);
    EXPECT_EQ(FlameOffset[0][0], 0);

    VECTOR pos{0, -100, 0, 0};
    Setup_Flame(&pos, 8);
    ASSERT_EQ(next_smoke, 1);
    InitialiseSmoke();
    EXPECT_EQ(next_smoke, 0);
    EXPECT_EQ(Live(kEffectLive), 0);

    // A made-up address that serves as a non-null mark. It must never be read through, because no
    // object lives there.
    static _OUT_CELL_OBJECT* const tree = reinterpret_cast<_OUT_CELL_OBJECT*>(0x10);
    ground_debris[0] = tree;
    // Moved on by one so that both parts of the litter queue, its slots and its pointer, have
    // something to reset.
    ground_debris_ptr = ground_debris + 1;
    const IVECTOR at{0, 100000, 0, 0}, still{0, 0, 0, 0};
    IVECTOR a = at, v = still;
    Setup_Debris(&a, &v, 3, 5, 0);
    InitialiseLitter();
    EXPECT_EQ(next_debris, 0);
    EXPECT_EQ(ground_debris[0], nullptr);
    EXPECT_EQ(ground_debris_ptr, ground_debris);
}

TEST_F(EffectPoolsTest, TheLevelStartClearsTheCameraFlagsAndACheckpointLoadDoesNot) {
    CamerasChanged = 1;
    lastcameraview = 5;
    // The same two flags go through both calls: ResetAllDebris must leave them, and
    // InitialiseDebris must clear them.
    ResetAllDebris();
    EXPECT_EQ(CamerasChanged, 1);
    EXPECT_EQ(lastcameraview, 5);
    InitialiseDebris();
    EXPECT_EQ(CamerasChanged, 0);
    EXPECT_EQ(lastcameraview, 0);
}

TEST_F(EffectPoolsTest, ThePhysicsFloatStartersTruncateTheirVectors) {
    VECTOR at{10.9f, -100.7f, -5.5f, 0}, vel{0, 0, 0, 0};
    Setup_Sparks(&at, &vel, 2, 0);
    ASSERT_EQ(next_smoke, 2);
    const _SMOKE& s = smoke[smoke_alloc[0]];
    // Truncation goes toward zero, so -100.7 becomes -100 and -5.5 becomes -5, where rounding down
    // would give -101 and -6.
    EXPECT_FLOAT_EQ(s.position.x, 10.0f);
    EXPECT_FLOAT_EQ(s.position.y, -100.0f);
    EXPECT_FLOAT_EQ(s.position.z, -5.0f);
    VECTOR up{300.6f, 200.9f, 7.2f, 0};
    Setup_Debris(&up, &vel, 1, 5, 0);
    ASSERT_EQ(next_debris, 1);
    const _DEBRIS& d = debris[debris_alloc[0]];
    EXPECT_EQ(d.position[0], 300);
    EXPECT_EQ(d.position[1], -200);   // the world y, stored negated
    EXPECT_EQ(d.position[2], 7);
}

TEST_F(EffectPoolsTest, TheLightPoolAndShadowTemplatesComeFromTheirPictures) {
    TEXTURE_DETAILS pool{}, shadow{};
    pool.tpage = 3;
    pool.x = 10;
    pool.y = 20;
    pool.width = 31;    // width - 1: the pool picture is not adjusted
    pool.height = 15;
    shadow.tpage = 6;
    shadow.x = 65;      // adjusted: left, top, right, bottom
    shadow.y = 33;
    shadow.width = 95;
    shadow.height = 63;
    pool_texture = &pool;
    pedshadow_texture = &shadow;
    InitialiseLightPool();
    InitialisePedShadow();
    EXPECT_EQ(gPoolPoly.tpage, 3);
    // Corners run left top, right top, right bottom, left bottom. The pool picture stores its
    // extent, so the right edge is 10 + 31 = 41 and the bottom 20 + 15 = 35, each over 256.
    const float pool_u[4] = {10 / 256.0f, 41 / 256.0f, 41 / 256.0f, 10 / 256.0f};
    const float pool_v[4] = {20 / 256.0f, 20 / 256.0f, 35 / 256.0f, 35 / 256.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gPoolPoly.corner[i], i);
        EXPECT_FLOAT_EQ(gPoolPoly.u[i], pool_u[i]) << i;
        EXPECT_FLOAT_EQ(gPoolPoly.v[i], pool_v[i]) << i;
    }
    EXPECT_EQ(gPoolPoly.shade[1], 255);
    EXPECT_EQ(gPedPoly.tpage, 6);
    // This picture's width already holds its right edge, so it is used as it is: 95 / 256, not (65
    // + 95) / 256.
    EXPECT_FLOAT_EQ(gPedPoly.u[1], 95 / 256.0f);
    EXPECT_FLOAT_EQ(gPedPoly.v[3], 63 / 256.0f);
    // The shadows' shade follows the dawn lamp scale: (65025 - 255 x 128) >> 8 = 126.
    gLampDawnScale = 128;
    DrawAllPedShadows();
    EXPECT_EQ(gPedPoly.shade[0], 126);
    EXPECT_EQ(gPedShadowsToDraw, 0);
    gLampDawnScale = 0;
    // Without a picture the template is set to zeros, so nothing from the earlier one remains.
    pool_texture = pedshadow_texture = nullptr;
    InitialiseLightPool();
    EXPECT_EQ(gPoolPoly.tpage, 0);
    EXPECT_FLOAT_EQ(gPoolPoly.u[1], 0.0f);
}

TEST_F(EffectPoolsTest, TheSpotLightTableIsSetOnlyOnLevelTwo) {
    // A mark of 7 shows whether the table was written: it outlives the call on level 0 and is
    // cleared on level 2.
    spotl[5][11] = 7;
    GameLevel = 0;
    InitialiseSpotLights();
    EXPECT_EQ(spotl[5][11], 7);
    GameLevel = 2;
    InitialiseSpotLights();
    EXPECT_EQ(spotl[5][11], 0);
    GameLevel = 0;
}

TEST_F(EffectPoolsTest, ASecondFlockWaitsForTheFirstAndTenBirdsFit) {
    VECTOR pos{0, -100, 0, 0};
    CreateBirds(&pos, 15);
    EXPECT_EQ(gNumBirds, 10);
    // The first flock is still flying, so this request is dropped and the count stays at 10.
    CreateBirds(&pos, 3);
    EXPECT_EQ(gNumBirds, 10);
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_EQ(bird[0].life, 0);
    // Now that the first bird's life is 0 a new flock is accepted. Asking for none makes that
    // visible, since the count falls from 10 to 0.
    CreateBirds(&pos, 0);
    EXPECT_EQ(gNumBirds, 0);
    EXPECT_EQ(bird[0].life, 0);
}

TEST_F(EffectPoolsTest, LitterAddedInTheDarkIsDimmed) {
    VECTOR pos{0, -100, 0, 0};
    // The light level is shared with other code and not set by the fixture, so it is saved here
    // and put back at the end.
    const float saved = ambient_light_level;
    ambient_light_level = 0.5f;
    AddLeaf(&pos, 1, 2);
    EXPECT_EQ(next_leaf, 1);
    EXPECT_EQ(leaf[leaf_alloc[0]].colour[0], 204);
    EXPECT_EQ(leaf[leaf_alloc[0]].colour[1], 204);
    EXPECT_EQ(leaf[leaf_alloc[0]].life, 700);
    ambient_light_level = saved;
}

TEST_F(EffectPoolsTest, GreyDebrisKeepsTheGivenVelocityWithYTurnedDown) {
    IVECTOR at{300, 200, -400, 0}, vel{8192, 4096, -8192, 0};
    // The tick also gives the starting turn, so the first piece begins at 30 and the second at 31.
    game_frame = 30;
    Setup_Debris(&at, &vel, 2, 13, 4);
    ASSERT_EQ(next_debris, 2);
    const _DEBRIS& first = debris[debris_alloc[0]];
    EXPECT_EQ(first.position[0], 300);
    EXPECT_EQ(first.position[1], -200);
    EXPECT_EQ(first.position[2], -400);
    // The given velocity counts 4096 to one unit of movement, so shifting by 12 turns 8192 into 2.
    // For y the shift comes first and the sign is turned after it.
    EXPECT_EQ(first.velocity[0], 2);    // 8192 >> 12
    EXPECT_EQ(first.velocity[1], -1);   // -(4096 >> 12)
    EXPECT_EQ(first.velocity[2], -2);   // -8192 >> 12
    EXPECT_EQ(first.spin_speed, 2);
    EXPECT_EQ(first.kind, 5);           // 13 mod 8
    EXPECT_EQ(first.life, 100);
    EXPECT_EQ(first.colour[0], 60);
    EXPECT_EQ(first.colour[1], 60);
    EXPECT_EQ(first.colour[2], 60);
    EXPECT_EQ(first.spin, 30);
    EXPECT_EQ(debris[debris_alloc[1]].spin, 31);  // (30 + 1) mod 32
}

// Only the sine entries the cases read are set: sin 0 = 0, sin 1024 = 1, cos 1024 = sin 2048 = 0.
class WindTest : public EffectPoolsTest {
protected:
    void SetUp() override {
        EffectPoolsTest::SetUp();
        // a / 1024 maps the three angles to places 0, 1 and 2 of the small array. TearDown uses
        // the same rule to put the entries back.
        for (int a : {0, 1024, 2048}) saved[a / 1024] = fsintab[a];
        fsintab[0] = 0.0f;
        fsintab[1024] = 1.0f;
        fsintab[2048] = 0.0f;
    }
    void TearDown() override {
        for (int a : {0, 1024, 2048}) fsintab[a] = saved[a / 1024];
        // The wind counters are globals that the other tests also read, so they go back to 0.
        index1 = index2 = index3 = 0;
        EffectPoolsTest::TearDown();
    }
    float saved[3]{};
};

TEST_F(WindTest, TheDriftIsReadWithoutTurningTheWind) {
    index1 = 0;
    index2 = 0;
    // index3 sets the strength, here sin 1024 = 1. The other two counters set the direction: x
    // uses their cosines, both 1 at angle 0, and z their sines, both 0.
    index3 = 1024;
    VECTOR out{};
    GetSmokeDrift(&out, 0);
    EXPECT_FLOAT_EQ(out.x, 20.0f);  // 10 * 1 * (1 + 1)
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    EXPECT_FLOAT_EQ(out.z, 0.0f);   // -10 * 1 * (0 + 0)
    EXPECT_EQ(index1, 0);
    EXPECT_EQ(index3, 1024);
}

TEST_F(WindTest, AdvancingTurnsTheThreeCountersFirst) {
    // The counters step by 3, 5 and 7, so these three starts all arrive at 1024. The drift must be
    // read after the turn, or x would not come out as 0.
    index1 = 1021;
    index2 = 1019;
    index3 = 1017;
    VECTOR out{};
    GetSmokeDrift(&out, 1);
    EXPECT_EQ(index1, 1024);
    EXPECT_EQ(index2, 1024);
    EXPECT_EQ(index3, 1024);
    EXPECT_FLOAT_EQ(out.x, 0.0f);    // 10 * 1 * (0 + 0)
    EXPECT_FLOAT_EQ(out.z, -20.0f);  // -10 * 1 * (1 + 1)
    // Each counter wraps at 4096: 4094 + 3 = 4097 becomes 1, 4093 + 5 = 4098 becomes 2 and 4090 +
    // 7 = 4097 becomes 1.
    index1 = 4094;
    index2 = 4093;
    index3 = 4090;
    // The counters now point at sine entries the fixture does not set, so only the counters are
    // checked and not the drift.
    GetSmokeDrift(&out, 1);
    EXPECT_EQ(index1, 1);
    EXPECT_EQ(index2, 2);
    EXPECT_EQ(index3, 1);
}

// With index3 at 0 the wind is still (its strength is sin 0 = 0). Each leaf's flutter angles land
// on 1024 and 0: a = sin 1024 + sin 0 = 1 and b = cos 1024 + cos 0 = 1.
TEST_F(WindTest, ALeafFluttersFallsRestsAboveTheRoadAndGoesWhenThePlayerIsFarAway) {
    const int32_t saved_pos[3] = {car_data[0].pos[0], car_data[0].pos[1], car_data[0].pos[2]};
    // The car is put at the origin so that a leaf's x and z are directly its distances from the
    // player.
    car_data[0].pos[0] = car_data[0].pos[1] = car_data[0].pos[2] = 0;
    index1 = index2 = index3 = 0;
    auto add = [](float x, float y, float z) {
        const int slot = AllocateLeaf();
        LEAF& l = leaf[slot];
        l = {};
        // Clearing the record also wiped its slot number, which has to be written back so that the
        // leaf can be released to its own slot.
        l.slot = int16_t(slot);
        l.flags = 2;
        l.position[0] = x;
        l.position[1] = y;
        l.position[2] = z;
        l.velocity[1] = 4;
        l.spin = 250;
        l.spin_speed = 9;
        l.flutter1 = 1024 - 200;
        l.flutter_step1 = 200;
        // 3896 + 200 = 4096 wraps to 0, while the first flutter reaches 824 + 200 = 1024.
        l.flutter2 = 4096 - 200;
        l.flutter_step2 = 200;
        return slot;
    };
    const int flying = add(100, -500, 200);
    const int resting = add(100, -5, 200);        // road at 0: the ground is 10 above it, y = -10
    const int edge = add(12000, -500, 3000);      // 12000 + 3000 / 2 = 13500: still near enough
    const int gone = add(12000, -500, 3002);      // 12000 + 3002 / 2 = 13501: too far
    HandleLeaves();

    const LEAF& f = leaf[flying];
    EXPECT_FLOAT_EQ(f.position[0], 110.0f);   // + 10 a
    EXPECT_FLOAT_EQ(f.position[1], -496.0f);  // + the fall of the last step
    EXPECT_FLOAT_EQ(f.position[2], 210.0f);   // + 10 b
    EXPECT_EQ(f.spin, 3);                     // (250 + 9) mod 256
    EXPECT_FLOAT_EQ(f.velocity[1], 5.0f);     // 2 a + 3 for the next step
    EXPECT_EQ(f.flutter1, 1024);
    EXPECT_EQ(f.flutter2, 0);

    const LEAF& r = leaf[resting];
    EXPECT_FLOAT_EQ(r.position[0], 100.0f);
    EXPECT_FLOAT_EQ(r.position[1], -10.0f);
    EXPECT_FLOAT_EQ(r.position[2], 200.0f);
    // A resting leaf neither turns nor drifts sideways, but its fall speed is still worked out for
    // the next step.
    EXPECT_EQ(r.spin, 250);
    EXPECT_FLOAT_EQ(r.velocity[1], 5.0f);

    EXPECT_EQ(leaf[edge].flags, 2);
    EXPECT_EQ(leaf[gone].flags, 0);
    // Four leaves were added and only the one too far away gave its slot back.
    EXPECT_EQ(next_leaf, 3);
    for (int i = 0; i < 3; ++i) car_data[0].pos[i] = saved_pos[i];
}

TEST_F(EffectPoolsTest, ABirdBeatsItsWingsAndFliesUntilItsLifeRunsOut) {
    gNumBirds = 3;
    // The values are position, velocity, life and wing. The wing counts down by one each step and
    // starts again at 10 after 0.
    bird[0] = {{0, -100, 0}, {5, -10, -3}, 60, 0};
    bird[1] = {{0, -100, 0}, {1, 1, 1}, 1, 6};
    bird[2] = {{7, 8, 9}, {1, 1, 1}, 0, 4};  // already landed: stays put
    HandleBirds();
    EXPECT_EQ(bird[0].wing, 10);  // from 0 back to 10
    EXPECT_EQ(bird[0].life, 59);
    EXPECT_FLOAT_EQ(bird[0].position[0], 5.0f);
    EXPECT_FLOAT_EQ(bird[0].position[1], -110.0f);
    EXPECT_FLOAT_EQ(bird[0].position[2], -3.0f);
    EXPECT_EQ(bird[1].wing, 5);
    // A bird with one step of life left still makes that move, from -100 to -99, and then stops.
    EXPECT_EQ(bird[1].life, 0);
    EXPECT_FLOAT_EQ(bird[1].position[1], -99.0f);
    EXPECT_EQ(bird[2].wing, 4);
    EXPECT_FLOAT_EQ(bird[2].position[0], 7.0f);
    HandleBirds();
    EXPECT_FLOAT_EQ(bird[1].position[1], -99.0f);  // its life ran out: it no longer moves
    // Cleared so that a flock with life left does not block CreateBirds in a later test.
    gNumBirds = 0;
    bird[0].life = 0;
}

TEST(EffectTextures, EachFoundEntryLosesItsFirstRowAndColumnAndHazeUsesTheCarLight) {
    TempDataRoot root;
    TEXTURE_DETAILS entries[4] = {};
    const char* names[4] = {"DEBRIS", "SMALLFLR", "CARLIGHT", "CARPOOL6"};
    for (int i = 0; i < 4; ++i) {
        std::strncpy(entries[i].name, names[i], sizeof(entries[i].name));
        entries[i].x = 10;
        entries[i].y = 20;
        entries[i].width = 31;   // 32 texels wide
        entries[i].height = 15;  // 16 texels high
    }
    // The texture table is replaced by a local array, so the old pointer and count are kept and
    // put back before that array goes out of scope.
    TEXTURE_DETAILS* saved_block = tinfo_block;
    const int32_t saved_count = num_textures;
    tinfo_block = entries;
    num_textures = 4;
    GetEffectTextures();
    EXPECT_EQ(debris_texture, &entries[0]);
    EXPECT_EQ(spark_texture, nullptr);  // the level has no "SPARK"
    EXPECT_EQ(flare_texture, &entries[2]);
    EXPECT_EQ(haze_texture, &entries[2]);
    EXPECT_EQ(pedshadow_texture, &entries[2]);
    // The light entry serves the flare, the haze and the shadow, yet it is adjusted once: its x is
    // 11 and not 13.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].x, 11) << names[i];
        EXPECT_EQ(entries[i].y, 21) << names[i];
        // The edges are worked out from the old left and top, 10 and 20, before those move in by
        // one.
        EXPECT_EQ(entries[i].width, 41) << names[i];   // 10 + 31: right edge
        EXPECT_EQ(entries[i].height, 35) << names[i];  // 20 + 15: bottom edge
    }
    EXPECT_EQ(entries[3].x, 10);  // the pool picture is left as it is
    EXPECT_EQ(entries[3].width, 31);
    // Entries the level lacks are no error: nothing is logged.
    EXPECT_EQ(DebugLogText(root).find("Effects"), std::string::npos) << DebugLogText(root);
    tinfo_block = saved_block;
    num_textures = saved_count;
    // These pointers lead into the local array, so leaving them set would give later tests dead
    // addresses.
    debris_texture = spark_texture = smoke_texture = bird1_texture = bird2_texture = nullptr;
    flare_texture = haze_texture = pedshadow_texture = nullptr;
}

TEST_F(EffectPoolsTest, TheEmptyStepsLeaveThePoolsAlone) {
    VECTOR pos{0, -100, 0, 0};
    AddLeaf(&pos, 2, 1);
    const int smoke_slot = AllocateSmoke();
    ASSERT_GE(smoke_slot, 0);
    // A live flame is placed so that a step which moved or freed smoke would have a record to act
    // on, as the two leaves do for the leaf steps.
    smoke[smoke_slot].flags = kEffectLive | kEffectFlame;
    BeginInitialiseEffects();
    PlacePoolForCar(0);
    AddTrafficLamp();
    SwirlLeaves(0);
    PlaceLeavesBeforeCar(0);
    EXPECT_EQ(next_leaf, 2);
    EXPECT_EQ(next_smoke, 1);
    EXPECT_EQ(gCarPoolsToDraw, 0);
}

// The fade counts in sixteenths of a shade, so a slow puff can lose less than one whole shade per
// step. Here 32 means two shades: 62, 60, 58.
TEST_F(EffectPoolsTest, ASlowPuffRisesDriftsAtFullThenHalfSpeedAndFadesInSixteenths) {
    const int slot = AllocateSmoke();
    _SMOKE& s = smoke[slot];
    s.flags = 0x80006;
    s.position = {100, -50, 200, 0};
    s.velocity = {4, 0, 2, 0};
    s.accel = {0, -2, 0, 0};
    s.size = 80;
    s.growth = 7;
    s.shade = 62;
    s.fade = 32;
    s.life = 16;
    s.half_life = 15;
    index1 = index2 = index3 = 0;
    HandleSmoke(&s);
    EXPECT_EQ(index1, 3);  // the wind turns once per puff
    EXPECT_EQ(index2, 5);
    EXPECT_EQ(index3, 7);
    EXPECT_FLOAT_EQ(s.position.y, -52.0f);  // -50 + (-2) + 0
    EXPECT_FLOAT_EQ(s.position.x, 104.0f);  // life 16 above 15: full drift
    EXPECT_FLOAT_EQ(s.position.z, 202.0f);
    EXPECT_EQ(s.size, 87);
    EXPECT_EQ(s.shade, 60);                 // (16 * 62 - 32) >> 4 = 960 >> 4
    // The rise is used before it is weakened: the first step moves by -2 and the second by -1.98,
    // which gives -53.98.
    EXPECT_FLOAT_EQ(s.accel.y, -1.98f);
    EXPECT_EQ(s.life, 15);
    HandleSmoke(&s);
    EXPECT_FLOAT_EQ(s.position.x, 106.0f);  // life 15 is not above 15: half the drift
    EXPECT_FLOAT_EQ(s.position.z, 203.0f);
    EXPECT_FLOAT_EQ(s.position.y, -53.98f);
    EXPECT_EQ(s.shade, 58);                 // (960 - 32) >> 4 = 928 >> 4
    EXPECT_EQ(s.life, 14);
    s.shade = 1;                            // (16 - 32) >> 4 = -1: the puff ends
    HandleSmoke(&s);
    EXPECT_EQ(s.shade, 0);
    EXPECT_EQ(s.life, 0);
    EXPECT_EQ(s.flags, 0);
    EXPECT_EQ(next_smoke, 0);
    // HandleSmoke turned the wind counters and this fixture does not reset them.
    index1 = index2 = index3 = 0;
}

TEST_F(EffectPoolsTest, ADarkPuffSinksAndALightOneRises) {
    for (int32_t flags : {0x2006, 0x0006}) {
        const int slot = AllocateSmoke();
        _SMOKE& s = smoke[slot];
        s.flags = flags;
        s.position = {0, 0, 0, 0};
        s.velocity = {1, 0, 0, 0};
        // While life is above half life this would slow the puff from 1 to 0.5. At 20 and 20 it is
        // not, so the value must have no effect.
        s.accel = {0.5f, 0, 0, 0};
        s.shade = 100;
        s.fade = 10;
        s.size = 70;
        s.growth = 25;
        s.life = 20;
        s.half_life = 20;  // life not above half life: the velocity stays
        HandleSmoke(&s);
        EXPECT_FLOAT_EQ(s.position.y, flags == 0x2006 ? 2.0f : -0.8f);
        EXPECT_FLOAT_EQ(s.position.x, 1.0f);
        EXPECT_FLOAT_EQ(s.velocity.x, 1.0f);
        EXPECT_EQ(s.shade, 90);
        EXPECT_EQ(s.size, 95);
        EXPECT_EQ(s.life, 19);
        // The slot is given back so that the pass for the other kind of puff starts from an empty
        // pool too.
        ReleaseSmoke(slot);
    }
}

// Sets up a queue of litter objects for AddGroundDebris, with the camera at the origin so that an
// object's x or z is its distance, and the car at 100000, the lowest speed that sheds litter.
class GroundDebrisTest : public EffectPoolsTest {
protected:
    void SetUp() override {
        EffectPoolsTest::SetUp();
        std::fill(ground_debris, ground_debris + kGroundDebrisSlots, nullptr);
        camera_position = {0, 0, 0, 0};
        car_data[0].forward_speed = 100000;
        gDoInterview = 0;
        for (int i = 0; i < 3; ++i) {
            objects[i] = {};
            objects[i].model = -1;  // no model: litter
        }
    }
    void TearDown() override {
        // The queue points at objects held by the fixture, so its slots are cleared before those
        // objects are destroyed.
        std::fill(ground_debris, ground_debris + kGroundDebrisSlots, nullptr);
        car_data[0].forward_speed = 0;
        EffectPoolsTest::TearDown();
    }
    _OUT_CELL_OBJECT objects[3];
};

TEST_F(GroundDebrisTest, AFastCarWhipsUpOneToFourPiecesPerQueuedObject) {
    objects[0].x = 13000;
    objects[1].z = -14000;
    ground_debris[0] = &objects[0];
    ground_debris[1] = &objects[1];
    AddGroundDebris();
    // Both objects lie between 12000 and 15000 away. Each sheds one to four pieces, which gives
    // two to eight in all.
    EXPECT_GE(next_leaf, 2);
    EXPECT_LE(next_leaf, 8);
    // The pass stops at the first empty slot and leaves the pointer there, two places on.
    EXPECT_EQ(ground_debris_ptr, ground_debris + 2);
}

TEST_F(GroundDebrisTest, AnObjectPlacedPastTheIntRangeIsTooFarAndEndsThePass) {
    // 3e9 across is far past 15000 (held to 2^30), whatever the 13000 along z.
    objects[0].x = 3.0e9f;
    objects[0].z = 13000;
    // This object would shed by itself, so no leaves at all shows that the pass ended at the first
    // one.
    objects[1].x = 13000;
    ground_debris[0] = &objects[0];
    ground_debris[1] = &objects[1];
    AddGroundDebris();
    EXPECT_EQ(next_leaf, 0);
    EXPECT_EQ(ground_debris_ptr, ground_debris);
    // The same distance on the negative side, which must not wrap round into the range that sheds.
    objects[0].x = -3.0e9f;
    AddGroundDebris();
    EXPECT_EQ(next_leaf, 0);
}

TEST_F(GroundDebrisTest, NothingAtLowSpeedInTheDrivingTestOrWithDebrisOff) {
    objects[0].x = 13000;
    ground_debris[0] = &objects[0];
    car_data[0].forward_speed = 99998;
    AddGroundDebris();
    // In reverse at 100000 the car is fast enough, so the driving test alone stops the litter
    // here, and the debris switch alone in the last call.
    car_data[0].forward_speed = -100000;
    gDoInterview = 1;
    AddGroundDebris();
    gDoInterview = 0;
    gDoDebris = 0;
    AddGroundDebris();
    EXPECT_EQ(next_leaf, 0);
}

TEST_F(GroundDebrisTest, SpeedsOfNinetyNineThousandNineHundredAndNinetyNineEitherWayAreStillSlow) {
    objects[0].x = 13000;
    ground_debris[0] = &objects[0];
    for (int32_t slow : {99999, -99999}) {
        car_data[0].forward_speed = slow;
        AddGroundDebris();
        EXPECT_EQ(next_leaf, 0) << slow;
    }
    // Speed counts by its size, so one more unit in reverse is enough, and the single object sheds
    // one to four pieces.
    car_data[0].forward_speed = -100000;
    AddGroundDebris();
    EXPECT_GE(next_leaf, 1);
    EXPECT_LE(next_leaf, 4);
}

TEST_F(GroundDebrisTest, TheFirstObjectTooNearOrTooFarEndsThePass) {
    objects[0].x = 11999;   // too near
    objects[1].x = 13000;   // would shed, but is never looked at
    ground_debris[0] = &objects[0];
    ground_debris[1] = &objects[1];
    AddGroundDebris();
    EXPECT_EQ(next_leaf, 0);
    // The two ends of the range are tried in turn, 11999 just short of it and 15001 just past it,
    // with the second object in range both times.
    objects[0].x = 15001;   // too far
    AddGroundDebris();
    EXPECT_EQ(next_leaf, 0);
}

TEST_F(GroundDebrisTest, NoMoreOnceEightyLeavesLive) {
    VECTOR pos{0, -100, 0, 0};
    // More than eighty leaves are live from the start, so an object at a good distance and a fast
    // car still add nothing.
    AddLeaf(&pos, 81, 1);
    ASSERT_EQ(next_leaf, 81);
    objects[0].x = 13000;
    ground_debris[0] = &objects[0];
    AddGroundDebris();
    EXPECT_EQ(next_leaf, 81);
}

}  // namespace
