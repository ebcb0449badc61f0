/*
 * Pins the exact integer results of the car orientation maths and of the code that places cars,
 * sets up the car table and saves its handling state. The maths tests work on local arrays only
 * and compare whole results, so a changed rounding step shows up as a difference of one. The
 * fixture tests write the shared globals, call one entry point and read the globals back. Several
 * of them first plant values that the call must replace or must leave alone, so the order of
 * planting, calling and checking matters.
 */
#include "Core/runtime/game_flags.h"
#include "Game/vehicles/car_handling.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "Game/vehicles/vehicle_test_env.h"

namespace {

using Quat = std::array<int32_t, 4>;
using Mat = std::array<int16_t, 9>;

// The scaling is a single approximate step, not an exact square root, which is why a w of 4000
// ends at 4093 and not 4096. A unit input is a fixed point: 4096^2 >> 13 is 2048, so k is 4096.
// Very short inputs give the identity instead, with the switch somewhere between len2 400 and
// 1024.
TEST(CarOrientation, QuaternionNormalisation) {
    struct Case {
        const char* name;
        Quat in, want;
    };
    // k = 6144 - (len2 >> 13); c' = (c k + 2048) >> 12.
    const Case cases[] = {
        {"unit stays", {0, 0, 0, 4096}, {0, 0, 0, 4096}},
        {"short w: len2 16000000, k 4191", {0, 0, 0, 4000}, {0, 0, 0, 4093}},
        {"mixed: len2 16140000, k 4174", {100, 200, 300, 4000}, {102, 204, 306, 4076}},
        {"negative: k 4174 rounds toward minus infinity", {-100, -200, -300, -4000}, {-102, -204, -306, -4076}},
        {"len2 1024 is still scaled (k 6144)", {32, 0, 0, 0}, {48, 0, 0, 0}},
        {"len2 400 becomes the identity", {10, 10, 10, 10}, {0, 0, 0, 4096}},
        {"zero becomes the identity", {0, 0, 0, 0}, {0, 0, 0, 4096}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quat q = c.in;
        // Works in place, hence the copy of the const case.
        NormaliseQuaternion(q.data());
        EXPECT_EQ(q, c.want);
    }
}

// Each product is rounded on its own before the sums are formed. In the general case xy gives 977
// and wz gives 2930, so entry 1 is 977 - 2930 = -1953 and entry 3 is 977 + 2930 = 3907. Rounding
// the sum once could differ by one.
TEST(CarOrientation, QuaternionToMatrix) {
    struct Case {
        const char* name;
        Quat q;
        Mat want;
    };
    // Each term (a b + 1024) >> 11.
    const Case cases[] = {
        {"identity", {0, 0, 0, 4096}, {4096, 0, 0, 0, 4096, 0, 0, 0, 4096}},
        {"quarter turn about y: 2896^2 terms give 4095", {0, 2896, 0, 2896}, {1, 0, 4095, 0, 4096, 0, -4095, 0, 1}},
        {"half turn about y", {0, 4096, 0, 0}, {-4096, 0, 0, 0, 4096, 0, 0, 0, -4096}},
        {"general, not normalised",
         {1000, 2000, 3000, 2000},
         {-2252, -1953, 3418, 3907, -787, 1953, -488, 3907, 1655}},
        {"negative products round toward minus infinity", {-1000, 2000, 0, 0}, {2143, -977, 0, -977, 3608, 0, 0, 0, 1655}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mat m{};
        LongQuaternion2Matrix(c.q.data(), m.data());
        EXPECT_EQ(m, c.want);
    }
}

// The 13 words are position (0-2), quaternion (3-6), velocity (7-9) and angular velocity (10-12).
// In the first case -300 >> 8 is -2, and 81920 gives w = 10, so word 4 becomes (10 * 4096 + 2048)
// >> 12 = 10.
TEST(CarOrientation, DerivativeOfAState) {
    struct Case {
        const char* name;
        std::array<int32_t, 13> state;
        std::array<int32_t, 13> want;
    };
    // Position part vel >> 8; w = (ang_vel + 4096) >> 13; quaternion part ((...) + 2048) >> 12.
    const Case cases[] = {
        {"spin about y",
         {1, 2, 3, 0, 0, 0, 4096, 8192, -300, 256, 0, 81920, 0},
         {32, -2, 1, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"general quaternion, w = (-2, 5, 2)",
         {0, 0, 0, 1000, 2000, 3000, 4000, 0, 0, 0, -20000, 40000, 12288},
         {0, 0, 0, 1, 7, 0, -3, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<int32_t, 13> d{};
        // The last six words of the result must be 0. A non-zero fill shows that ComputeDelta
        // writes them and does not rely on a cleared buffer.
        d.fill(99);
        ComputeDelta(c.state.data(), d.data());
        EXPECT_EQ(d, c.want);
    }
}

class CarHandlingTest : public VehicleTest {};

// A full turn is 4096 heading units. The 2897 from the 45 degree case carries into the matrix:
// (2897^2 + 1024) >> 11 is 4098, so the diagonal is 4096 - 4098 = -2.
TEST_F(CarHandlingTest, OrientationFromHeading) {
    struct Case {
        const char* name;
        int32_t heading;
        Quat quat;
        Mat mat;
    };
    // quat = (0, sin h/2, 0, cos h/2), normalised; sin 45 degrees is 2896 in the table, which the
    // normalisation raises to 2897 (len2 16773632, k 4097).
    const Case cases[] = {
        {"facing +z", 0, {0, 0, 0, 4096}, {4096, 0, 0, 0, 4096, 0, 0, 0, 4096}},
        {"facing -z", 2048, {0, 4096, 0, 0}, {-4096, 0, 0, 0, 4096, 0, 0, 0, -4096}},
        {"facing +x", 1024, {0, 2897, 0, 2897}, {-2, 0, 4098, 0, 4096, 0, -4098, 0, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _CAR_DATA& car = car_data[3];
        car = {};
        car.heading = c.heading;
        car.world_pos[0] = 1000;
        car.world_pos[1] = 37;
        car.world_pos[2] = -2000;
        TempBuildHandlingMatrix(&car, 1);
        EXPECT_EQ((Quat{car.quat[0], car.quat[1], car.quat[2], car.quat[3]}), c.quat);
        Mat m;
        std::memcpy(m.data(), car.mat, sizeof car.mat);
        EXPECT_EQ(m, c.mat);
        // fpos holds the world position times 16, while pos takes it unscaled.
        EXPECT_EQ(car.fpos[0], 16000);
        EXPECT_EQ(car.fpos[2], -32000);
        EXPECT_EQ(car.pos[1], 37);
        EXPECT_EQ(car.world_pos[2], -2000);
    }
}

TEST_F(CarHandlingTest, CarAtRest) {
    _CAR_DATA& car = car_data[7];
    // Garbage in every byte means that each value checked below must come from InitCarPhysics. The
    // identity quaternion also shows that the stale heading is not used here.
    std::memset(&car, 0xAB, sizeof car);
    localOnGrass = 1;
    gTimeInWater = 0;
    const IVECTOR at{100, -5, 3000, 0};
    InitCarPhysics(&car, &at);
    EXPECT_EQ(car.id, 0);
    EXPECT_EQ(car.fpos[0], 1600);
    EXPECT_EQ(car.fpos[1], -80);
    EXPECT_EQ(car.pos[2], 3000);
    EXPECT_EQ(car.world_pos[1], -5);
    EXPECT_EQ(car.quat[3], 4096);
    EXPECT_EQ(car.mat[0], 4096);
    EXPECT_EQ(car.mat[4], 4096);
    EXPECT_EQ(car.mat[8], 4096);
    EXPECT_EQ(car.mat[1], 0);
    EXPECT_EQ(car.accel[1], -10922);
    EXPECT_EQ(car.speed, 0);
    EXPECT_EQ(car.zone_damage[3], 0);
    EXPECT_EQ(localOnGrass, 0);
    EXPECT_EQ(gTimeInWater, 15);
}

TEST_F(CarHandlingTest, TableSetUpAtAGameStart) {
    const VehicleCity& city = DrivingCity();
    const IVECTOR at{city.start.x, 0, city.start.z, 0};
    InitCarPhysics(&car_data[0], &at);
    // A half turn, seen again below as mat[0] = -4096.
    car_data[0].heading = 2048;
    // Entry 12 lies in the range that is reset, entry 65 outside it, so one speed must vanish and
    // the other survive.
    car_data[12].speed = 40;
    car_data[65].speed = 77;
    car_data[65].model = 1;
    num_active_cars = 5;
    hit_delay = 9;
    InitialiseCarHandling();

    const _CAR_DATA& p = car_data[0];
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.model, 0);
    EXPECT_EQ(p.idle_level, 10000);
    // Stood on the flat road: the wheel points (y -150 in the car) touch the road at y 0.
    EXPECT_EQ(p.world_pos[0], city.start.x);
    // The wheel points lie 150 below the car's origin, so the origin ends at 0 + 150, and fpos at
    // 150 * 16 = 2400.
    EXPECT_EQ(p.world_pos[1], 150);
    EXPECT_EQ(p.fpos[1], 2400);
    EXPECT_EQ(p.mat[0], -4096);
    for (const _CAR_WHEEL& w : p.wheel) EXPECT_EQ(w.susp, 16);
    // The reset entries get id 0 whatever their index; only entry 65 is expected to carry its own
    // index.
    for (int i = 1; i <= 64; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(car_data[i].id, 0);
        EXPECT_EQ(car_data[i].speed, 0);
        EXPECT_EQ(car_data[i].accel[1], -10922);
        EXPECT_EQ(car_data[i].quat[3], 4096);
    }
    EXPECT_EQ(car_data[65].id, 65);
    EXPECT_EQ(car_data[65].speed, 77);
    EXPECT_EQ(car_data[65].model, 1);
    EXPECT_EQ(num_active_cars, 0);
    EXPECT_EQ(hit_delay, 0);
    EXPECT_EQ(WasOnGround, 1);
    EXPECT_EQ(last_track_state[2], -1);
}

// A height of 999 is far from where the road would put the car, so any placement would be noticed.
TEST_F(CarHandlingTest, RecordedChasesKeepThePlayersCarWhereItIs) {
    car_data[0].world_pos[1] = 999;
    gMissionRecording = 1;
    gAutobrake = 0;
    InitialiseCarHandling();
    EXPECT_EQ(car_data[0].world_pos[1], 999);
    EXPECT_EQ(gAutobrake, 1);
    // Cleared so that the second pass tests the replay flag alone.
    gMissionRecording = 0;
    gMissionReplaying = 1;
    InitialiseCarHandling();
    EXPECT_EQ(car_data[0].world_pos[1], 999);
}

TEST_F(CarHandlingTest, PingedCarStandsOnTheRoad) {
    const VehicleCity& city = DrivingCity();
    _CAR_DATA& car = car_data[4];
    // The starting height of 500 must not matter: the result is the ramp height plus the 150 wheel
    // offset.
    const IVECTOR at{city.ramp_start.x, 500, city.ramp_foot_z + 750, 0};   // the ramp's middle: height 150
    InitCarPhysics(&car, &at);
    InitPingedCar(&car, nullptr);
    EXPECT_EQ(car.world_pos[1], 150 + 150);
    for (const _CAR_WHEEL& w : car.wheel) EXPECT_EQ(w.susp, 16);
}

TEST_F(CarHandlingTest, CheckpointBlockRoundTrips) {
    // i stays below 100, so each word of _tp has its own value, and _d0 holds the negatives. A
    // shifted record or swapped tables would then show.
    for (int k = 0; k < kCarDataRecords; ++k)
        for (int i = 0; i < kIntegrationWords; ++i) {
            _tp[k][i] = k * 100 + i;
            _d0[k][i] = -(k * 100 + i);
            _d1[k][i] = k ^ i;
        }
    num_active_cars = 3;
    // The queue is deliberately out of index order. The block stores car indices, not pointers,
    // and must keep their order.
    active_car_list[0] = &car_data[65];
    active_car_list[1] = &car_data[0];
    active_car_list[2] = &car_data[12];
    hit_delay = 31;
    wetness = 10000;
    DebrisTimer = 4;
    WasOnGround = 0;
    std::vector<uint8_t> block(kHandlingStateBytes, 0xEE);
    HandlingStateSave(block.data());
    // Each table takes 66 records * 13 words * 4 bytes = 3432 bytes, so the count follows three of
    // them at 10296. The queue starts at 10308 and has 66 four-byte slots, which ends it at 10572.
    EXPECT_EQ(block[10296], 3);
    EXPECT_EQ(block[10308], 65);
    EXPECT_EQ(block[10312], 0);
    EXPECT_EQ(block[10316], 12);
    EXPECT_EQ(block[10572], 4);
    EXPECT_EQ(block[10573], 0xEE);   // untouched
    EXPECT_EQ(block[3432 + 4 * 13], 0x9C);   // _d0[1][0] = -100 = 0xFFFFFF9C
    const std::vector<uint8_t> saved = block;

    std::memset(_tp, 0, sizeof _tp);
    std::memset(_d0, 0, sizeof _d0);
    num_active_cars = 0;
    // Null pointers here force the load to rebuild the queue from the stored indices.
    std::memset(active_car_list, 0, sizeof active_car_list);
    hit_delay = wetness = 0;
    DebrisTimer = 0;
    WasOnGround = 1;
    ASSERT_TRUE(HandlingStateLoad(block.data()));
    EXPECT_EQ(num_active_cars, 3);
    EXPECT_EQ(active_car_list[0], &car_data[65]);
    EXPECT_EQ(active_car_list[1], &car_data[0]);
    EXPECT_EQ(active_car_list[2], &car_data[12]);
    EXPECT_EQ(_tp[40][7], 4007);
    EXPECT_EQ(_d0[1][0], -100);
    EXPECT_EQ(hit_delay, 31);
    EXPECT_EQ(wetness, 10000);
    EXPECT_EQ(DebrisTimer, 4);
    EXPECT_EQ(WasOnGround, 0);
    // The same 0xEE fill is needed, because bytes that the save skips are compared too.
    std::vector<uint8_t> again(kHandlingStateBytes, 0xEE);
    HandlingStateSave(again.data());
    EXPECT_EQ(again, saved);
}

TEST_F(CarHandlingTest, CheckpointWithBadQueueIsRefused) {
    num_active_cars = 1;
    active_car_list[0] = &car_data[0];
    std::vector<uint8_t> good(kHandlingStateBytes, 0);
    HandlingStateSave(good.data());
    struct Case {
        const char* name;
        size_t at;
        uint8_t value;
    };
    // Each case breaks one byte. The count and the queue entries are little-endian, so offsets
    // 10299 and 10311 are top bytes and set the sign. 67 is one more than the queue's 66 slots,
    // and 66 is one past the last car index, 65.
    const Case cases[] = {
        {"67 queued cars", 10296, 67},
        {"a negative count", 10299, 0x80},
        {"queue entry names car 66", 10308, 66},
        {"queue entry names car -1", 10311, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad = good;
        bad[c.at] = c.value;
        // Differs from the saved count of 1, so a load that wrote the count before refusing the
        // block would be caught.
        num_active_cars = 9;
        hit_delay = 5;
        EXPECT_FALSE(HandlingStateLoad(bad.data()));
        EXPECT_EQ(num_active_cars, 9);
        EXPECT_EQ(hit_delay, 5);
    }
}

}  // namespace
