// Tyre tracks: which wheels a skid marks, how segments join into strips, the rings' wrap, the
// corners of a segment, grass, and the pictures' preparation.
#include "Game/vehicles/tyre_tracks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "Core/shared/detail_options.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/car_render_externals.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/cars.h"
#include "Game/world/level.h"
#include "Game/world/weather.h"
#include "vehicle_test_env.h"

namespace {

class TyreTracksTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        gDoTyreTracks = 1;
        gDoSmoke = 0;
        gDoRain = 0;
        GamePaused = 0;
        tinfo_block = nullptr;
        num_textures = 0;
        InitTyreTracks();
    }
    // Lays one segment on `wheel` from `from` to `to` (x, height, z), as a continuation or not.
    void Lay(int wheel, IVECTOR from, IVECTOR to, int continuing) {
        tyre_save_positions[wheel] = from;
        tyre_new_positions[wheel] = to;
        continuous_track = uint8_t(continuing);
        AddTyreTrack(wheel);
    }
    std::array<int32_t, 4> Counts() const {
        return {num_tyre_tracks[0], num_tyre_tracks[1], num_tyre_tracks[2], num_tyre_tracks[3]};
    }
    // The player's car standing on (x, z) with all four wheels on the ground.
    void Stand(int32_t x, int32_t z) {
        PlacePlayer(x, z);
        _CAR_DATA& car = car_data[0];
        car.wheels_on_ground = 4;
        for (_CAR_WHEEL& w : car.wheel) w.susp = 30;
    }
};

struct SkidCase {
    const char* name;
    int32_t rear_slip, front_slip, burnout;
    int lifted_wheel;   // -1 none
    std::array<int32_t, 4> rings;
};

TEST_F(TyreTracksTest, ASkidMarksTheWheelsItNames) {
    const SkidCase cases[] = {
        {"no skid", 0, 0, 0, -1, {0, 0, 0, 0}},
        {"rear skid just below the threshold", 15000, 0, 0, -1, {0, 0, 0, 0}},
        {"rear skid", 15001, 0, 0, -1, {1, 0, 1, 0}},
        {"rear skid the other way", -20000, 0, 0, -1, {1, 0, 1, 0}},
        {"burnout", 0, 0, 1, -1, {1, 0, 1, 0}},
        {"front skid", 0, 20000, 0, -1, {1, 1, 1, 1}},
        {"front and rear skid", 20000, -20000, 0, -1, {1, 1, 1, 1}},
        {"front skid, wheel 3 off the ground", 0, 20000, 0, 3, {1, 1, 1, 0}},
        {"rear skid, wheel 2 off the ground", 20000, 0, 0, 2, {1, 0, 0, 0}},
    };
    for (const SkidCase& c : cases) {
        SCOPED_TRACE(c.name);
        InitTyreTracks();
        Stand(DrivingCity().start.x, DrivingCity().start.z);
        _CAR_DATA& car = car_data[0];
        car.rear_slip = c.rear_slip;
        car.front_slip = c.front_slip;
        car.burnout = c.burnout;
        if (c.lifted_wheel >= 0) car.wheel[c.lifted_wheel].susp = 0;
        CheckCarEffects(0);
        EXPECT_EQ(Counts(), c.rings);
    }
}

TEST_F(TyreTracksTest, NoTracksOnWaterOrWithTracksSwitchedOff) {
    Stand(DrivingCity().water.x, DrivingCity().water.z);
    car_data[0].front_slip = 20000;
    CheckCarEffects(0);
    EXPECT_EQ(Counts(), (std::array<int32_t, 4>{0, 0, 0, 0}));

    gDoTyreTracks = 0;
    Lay(0, {0, 0, 0, 0}, {0, 0, 100, 0}, 0);
    EXPECT_EQ(num_tyre_tracks[0], 0);
}

TEST_F(TyreTracksTest, ContinuingSegmentsJoinIntoAStrip) {
    // Segment by segment on wheel 1: whether it continues, then the expected joined byte and the
    // strip marks of every segment laid so far.
    struct Step {
        int continuing;
        uint8_t joined;
        std::array<int16_t, 5> marks;
    };
    const Step steps[] = {
        {1, 0, {0, 0, 0, 0, 0}},   // the wheel's first segment never joins
        {1, 1, {0, 2, 0, 0, 0}},
        {1, 1, {0, 1, 2, 0, 0}},   // the former newest becomes a middle segment
        {0, 0, {0, 1, 2, 0, 0}},   // the wheel skipped a tick: a new strip starts
        {1, 1, {0, 1, 2, 0, 2}},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Lay(1, {0, 0, 100 * i, 0}, {0, 0, 100 * (i + 1), 0}, steps[i].continuing);
        EXPECT_EQ(track_buffer[1][i].joined, steps[i].joined);
        for (int k = 0; k <= i; ++k) EXPECT_EQ(track_buffer[1][k].strip_mark, steps[i].marks[k]) << "segment " << k;
    }
    EXPECT_EQ(num_tyre_tracks[1], 5);
    EXPECT_EQ(Cont[1], 1);
}

TEST_F(TyreTracksTest, AFullRingOverwritesItsOldestSegment) {
    for (int i = 0; i < 128; ++i) Lay(2, {i, 0, 0, 0}, {i + 1, 0, 0, 0}, 1);
    EXPECT_EQ(num_tyre_tracks[2], 128);
    EXPECT_EQ(tyre_track_offset[2], 0);
    EXPECT_FLOAT_EQ(track_buffer[2][127].corner[3][0], 128.0f);

    Lay(2, {500, 0, 0, 0}, {501, 0, 0, 0}, 1);   // the 129th
    EXPECT_EQ(num_tyre_tracks[2], 128);
    EXPECT_EQ(tyre_track_offset[2], 1);
    EXPECT_FLOAT_EQ(track_buffer[2][0].corner[3][0], 501.0f);
    EXPECT_EQ(track_buffer[2][0].strip_mark, 2);
    EXPECT_EQ(track_buffer[2][127].strip_mark, 1);
    EXPECT_FLOAT_EQ(track_buffer[2][128].corner[3][0], 0.0f);   // slots past 128 stay unused

    for (int i = 0; i < 127; ++i) Lay(2, {i, 0, 0, 0}, {i + 1, 0, 0, 0}, 1);
    EXPECT_EQ(tyre_track_offset[2], 0);   // wrapped all the way round
    Lay(2, {0, 0, 0, 0}, {1, 0, 0, 0}, 1);
    EXPECT_EQ(tyre_track_offset[2], 1);
}

TEST_F(TyreTracksTest, CornersLieBesideTheWheelsLineAboveTheGround) {
    // Travel along -z (from z 0 to z -100) at ground height 100: the direction (100, 0) has the
    // angle 1024, so a = 3072, sin a = -1, cos a = 0: the side offset is 50 units toward -x.
    Lay(3, {10, 100, 0, 0}, {10, 100, -100, 0}, 0);
    const TYRE_TRACK& s = track_buffer[3][0];
    const float expected[4][3] = {{-40, -120, 0}, {10, -120, 0}, {-40, -120, -100}, {10, -120, -100}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(s.corner[c][k], expected[c][k], 1e-3) << c << "," << k;

    // Travel along +x at ground 0: direction (0, -100) has the angle 2048, a = 2048: offset -50 z.
    Lay(0, {0, 0, 0, 0}, {100, 0, 0, 0}, 0);
    EXPECT_NEAR(track_buffer[0][0].corner[0][0], 0.0f, 1e-3);
    EXPECT_NEAR(track_buffer[0][0].corner[0][2], -50.0f, 1e-3);
    EXPECT_NEAR(track_buffer[0][0].corner[2][0], 100.0f, 1e-3);
    EXPECT_NEAR(track_buffer[0][0].corner[0][1], -20.0f, 1e-3);
}

TEST_F(TyreTracksTest, GrassMarksTheSegmentAndMutesTheSkid) {
    const VehicleCitySpot grass = DrivingCity().grass, road = DrivingCity().start;
    AllowSkidSound = 1;
    Lay(0, {grass.x, 0, grass.z - 10, 0}, {grass.x, 0, grass.z, 0}, 0);
    EXPECT_EQ(track_buffer[0][0].grass, 1);
    EXPECT_EQ(AllowSkidSound, 0);
    Lay(0, {road.x, 0, road.z - 10, 0}, {road.x, 0, road.z, 0}, 0);
    EXPECT_EQ(track_buffer[0][1].grass, 0);
    EXPECT_EQ(AllowSkidSound, 1);
}

TEST_F(TyreTracksTest, BurnoutSkidSoundFollowsTheRearSurfaces) {
    struct Case {
        int32_t burnout;
        uint8_t wheel1, wheel3;
        int32_t before, after;
    };
    const Case cases[] = {
        {0, 1, 1, 1, 1},   // no burnout: untouched
        {1, 1, 0, 1, 0},
        {1, 0, 0, 0, 1},
        {1, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        car_data[0].burnout = c.burnout;
        car_data[0].wheel[1].surface = c.wheel1;
        car_data[0].wheel[3].surface = c.wheel3;
        AllowSkidSound = c.before;
        CheckAddGrass();
        EXPECT_EQ(AllowSkidSound, c.after);
    }
}

TEST_F(TyreTracksTest, PicturesArePreparedForQuads) {
    TEXTURE_DETAILS entries[2] = {};
    std::memcpy(entries[0].name, "SKID", 4);
    entries[0] = {{'S', 'K', 'I', 'D'}, 3, 10, 20, 31, 15, {}};
    entries[1] = {{'C', 'A', 'R', 'S', 'H', 'A', 'D'}, 4, 64, 0, 63, 127, {}};
    tinfo_block = entries;
    num_textures = 2;
    gDoTexturedTyreTracks = 1;
    InitTyreTracks();
    ASSERT_EQ(gTyreTexture, &entries[0]);
    EXPECT_EQ(entries[0].x, 10);
    EXPECT_EQ(entries[0].y, 21);
    EXPECT_EQ(entries[0].width, 41);    // far u: 31 + 10
    EXPECT_EQ(entries[0].height, 35);   // far v: 15 - 1 + 21
    EXPECT_EQ(gDoTexturedTyreTracks, 1);

    InitShadow();
    EXPECT_EQ(gShadowTexture, &entries[1]);
    EXPECT_FLOAT_EQ(shadow0_u, 65.5f);
    EXPECT_FLOAT_EQ(shadow0_v, 1.5f);
    EXPECT_FLOAT_EQ(shadow1_u, 126.5f);
    EXPECT_FLOAT_EQ(shadow2_v, 126.5f);
    EXPECT_FLOAT_EQ(shadow3_u, 65.5f);
    EXPECT_FLOAT_EQ(shadow_w, 61.0f);
    EXPECT_FLOAT_EQ(shadow_h, 125.0f);

    tinfo_block = nullptr;
    num_textures = 0;
    InitTyreTracks();
    EXPECT_EQ(gTyreTexture, nullptr);
    EXPECT_EQ(gDoTexturedTyreTracks, 0);
}

}  // namespace
