// A test program of its own: it stands in for the tyre-track functions that the other tests of
// its folder link.
// The car effects and player-car checks: tyre tracks, the skid sound, the dust and pitch kick of a
// take-off, the chase car's tracks, the mission failure of a player's car left on its side, the
// start of its sinking (in the driving city's lake, off the map), and the published damage. The
// car records are set by hand on the driving city's roads and lake; the sound calls are recorded
// through the sound hooks, the tyre-track calls by the fakes below; the dust is read from the
// debris pool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/math_types.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/mission_record.h"
#include "Core/shared/texture_details_types.h"
#include "Game/missions/mission.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/vehicle_test_env.h"
#include "Game/world/effects.h"
#include "Game/world/weather.h"

namespace {

struct SkidCall {
    int channel;
    int volume;
};
struct PosCall {
    int channel;
    float x, y, z;
};
struct TrackCall {
    int position;
    int continuous;   // the continuation flag as it stood when the piece was laid
};

// What the effects asked of the sound, particle and tyre-track code.
struct Recorded {
    std::vector<SkidCall> volumes;
    std::vector<PosCall> positions;
    std::vector<SkidCall> frequencies;
    std::vector<TrackCall> tracks, other_tracks;
    int track_positions = 0, old_positions = 0, grass_checks = 0;
    int other_positions = 0, other_old_positions = 0;
    _CAR_DATA* other_car = nullptr;
} rec;

}  // namespace

namespace {
// The sound hooks the effects reach the sound through, recording.
void RecordVolume(int channel, int volume) { rec.volumes.push_back({channel, volume}); }
void RecordPosition(int channel, float x, float y, float z) { rec.positions.push_back({channel, x, y, z}); }
void RecordFrequency(int channel, int frequency) { rec.frequencies.push_back({channel, frequency}); }
void InstallRecordingSoundHooks() {
    SIMULATION_SOUND_HOOKS hooks{};
    hooks.SetSoundVol = RecordVolume;
    hooks.SetSoundPos = RecordPosition;
    hooks.SetSoundFreq = RecordFrequency;
    SetSimulationSoundHooks(hooks);
}
}  // namespace
void GetTyreTrackPositions() { ++rec.track_positions; }
void SetTyreTrackOldPositions() { ++rec.old_positions; }
void AddTyreTrack(int position) { rec.tracks.push_back({position, continuous_track}); }
void AddOtherTyreTrack(int position) { rec.other_tracks.push_back({position, other_continuous_track}); }
void GetCarTyreTrackPositions(_CAR_DATA* car, VECTOR*) {
    ++rec.other_positions;
    rec.other_car = car;
}
void SetOtherTyreTrackOldPositions(VECTOR*) { ++rec.other_old_positions; }
void CheckAddGrass() { ++rec.grass_checks; }

namespace {

std::vector<int> Positions(const std::vector<TrackCall>& calls) {
    std::vector<int> out;
    for (const TrackCall& c : calls) out.push_back(c.position);
    return out;
}
std::vector<int> States(const int32_t* s) { return {s[0], s[1], s[2], s[3]}; }

TEXTURE_DETAILS dust_texture{};

// The live pieces of the debris pool.
std::vector<_DEBRIS> LiveDebris() {
    std::vector<_DEBRIS> out;
    for (const _DEBRIS& d : debris)
        if (d.flags & kEffectLive) out.push_back(d);
    return out;
}
// One CheckCarEffects with the debris pool emptied first: the dust pieces it threw.
std::vector<_DEBRIS> DustOfOneTick(int car) {
    InitialiseLitter();
    CheckCarEffects(car);
    return LiveDebris();
}

class CarEffectsTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        rec = {};
        InstallRecordingSoundHooks();
        GamePaused = 0;
        FlyBy = 0;
        gDoRain = gDoSnow = 0;
        std::fill(std::begin(gCheatFlags), std::end(gCheatFlags), 0);
        mission = {};
        PlayerWipedOutTimer = 0;
        DebrisTimer = 0;
        WasOnGround = 0;
        lay_down_tracks = rear_only = continuous_track = other_continuous_track = 0;
        for (int i = 0; i < 4; ++i) last_track_state[i] = other_last_track_state[i] = -1;
        gDebugLogKeyMission = 1;
        debris_texture = &dust_texture;
        gDoDebris = 1;
        InitialiseLitter();
        Upright(car_data[0], DrivingCity().start);
    }
    void TearDown() override {
        gDebugLogKeyMission = 0;
        debris_texture = nullptr;
        InitialiseLitter();
        gDoRain = gDoSnow = 0;
        GamePaused = FlyBy = 0;
        std::fill(std::begin(gCheatFlags), std::end(gCheatFlags), 0);
        SetSimulationSoundHooks({});
        VehicleTest::TearDown();
    }
    // A car at rest on its four wheels at a spot of the city.
    static void Upright(_CAR_DATA& car, VehicleCitySpot at) {
        car = {};
        car.model = 3;
        car.world_pos[0] = at.x;
        car.world_pos[1] = -40;
        car.world_pos[2] = at.z;
        car.mat[0] = car.mat[4] = car.mat[8] = 4096;
        car.wheels_on_ground = 4;
        for (_CAR_WHEEL& w : car.wheel) w.susp = 20;
    }
    static void Airborne(_CAR_DATA& car) {
        car.wheels_on_ground = 0;
        for (_CAR_WHEEL& w : car.wheel) w.susp = 0;
    }
    std::string Log() const { return ReadTextFile(root_.documents("debug.log")); }
};

}  // namespace

TEST_F(CarEffectsTest, SkidVolumeFromTheRearSlip) {
    struct Case {
        const char* name;
        int32_t rear_slip;
        int32_t burnout;
        int32_t wheels;
        bool rain, snow;
        uint8_t grass1, grass3;
        int volume;         // the channel 4 volume set
        bool placed;        // the channel is placed with the default rate
    };
    const Case cases[] = {
        {"no slip: silent", 0, 0, 4, false, false, 0, 0, -10000, false},
        {"at 15000: silent", 15000, 0, 4, false, false, 0, 0, -10000, false},
        {"15001: L = 1", 15001, 0, 4, false, false, 0, 0, -9999, true},
        {"-15001: the size counts", -15001, 0, 4, false, false, 0, 0, -9999, true},
        {"15003: L = 2", 15003, 0, 4, false, false, 0, 0, -9998, true},
        {"34997: L = 9999", 34997, 0, 4, false, false, 0, 0, -1, true},
        {"34998: L = 10000, full", 34998, 0, 4, false, false, 0, 0, 0, true},
        {"60000: held at full", 60000, 0, 4, false, false, 0, 0, 0, true},
        {"34998 in rain", 34998, 0, 4, true, false, 0, 0, -3000, true},
        {"15001 in snow", 15001, 0, 4, false, true, 0, 0, -12999, true},
        {"burnout without slip: L = 10000", 0, 1, 4, false, false, 0, 0, 0, true},
        {"burnout in rain", 0, 1, 2, true, false, 0, 0, -3000, true},
        {"both rear wheels on grass", 34998, 0, 4, false, false, 1, 1, -10000, true},
        {"both rear wheels on grass in rain", 34998, 0, 4, true, false, 1, 1, -13000, true},
        {"one rear wheel on grass", 34998, 0, 4, false, false, 1, 0, 0, true},
        {"a burnout with no wheel down", 40000, 1, 0, false, false, 0, 0, -10000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec = {};
        Upright(car_data[0], DrivingCity().start);
        _CAR_DATA& car = car_data[0];
        car.world_pos[1] = -120;
        car.rear_slip = c.rear_slip;
        car.burnout = c.burnout;
        car.wheels_on_ground = c.wheels;
        car.wheel[1].surface = c.grass1;
        car.wheel[3].surface = c.grass3;
        gDoRain = c.rain;
        gDoSnow = c.snow;
        CheckCarEffects(0);
        ASSERT_EQ(rec.volumes.size(), 1u);
        EXPECT_EQ(rec.volumes[0].channel, 4);
        EXPECT_EQ(rec.volumes[0].volume, c.volume);
        if (c.placed) {
            ASSERT_EQ(rec.positions.size(), 1u);
            EXPECT_EQ(rec.positions[0].channel, 4);
            EXPECT_EQ(rec.positions[0].x, float(car.world_pos[0]));
            EXPECT_EQ(rec.positions[0].y, 120.0f);   // y turned upward
            EXPECT_EQ(rec.positions[0].z, float(car.world_pos[2]));
            ASSERT_EQ(rec.frequencies.size(), 1u);
            EXPECT_EQ(rec.frequencies[0].channel, 4);
            EXPECT_EQ(rec.frequencies[0].volume, -1);
        } else {
            EXPECT_TRUE(rec.positions.empty());
            EXPECT_TRUE(rec.frequencies.empty());
        }
    }
}

TEST_F(CarEffectsTest, OnlyThePlayersCarAndOnlyWhileRunning) {
    car_data[0].rear_slip = 30000;
    CheckCarEffects(1);
    CheckCarEffects(65);
    GamePaused = 1;
    CheckCarEffects(0);
    EXPECT_TRUE(rec.volumes.empty());
    EXPECT_EQ(rec.track_positions, 0);
    EXPECT_EQ(rec.grass_checks, 0);
    EXPECT_TRUE(rec.tracks.empty());
    GamePaused = 0;
    CheckCarEffects(0);
    EXPECT_EQ(rec.volumes.size(), 1u);
    EXPECT_EQ(rec.track_positions, 1);
    EXPECT_EQ(rec.grass_checks, 1);
}

TEST_F(CarEffectsTest, TracksOfARearSkidThenAFrontSkid) {
    _CAR_DATA& car = car_data[0];
    car.rear_slip = 20000;
    // A rear skid lays positions 0 and 2 only; the first pieces start new tracks.
    CheckCarEffects(0);
    EXPECT_EQ(lay_down_tracks, 1);
    EXPECT_EQ(rear_only, 1);
    ASSERT_EQ(Positions(rec.tracks), (std::vector<int>{0, 2}));
    EXPECT_EQ(rec.tracks[0].continuous, 0);
    EXPECT_EQ(rec.tracks[1].continuous, 0);
    EXPECT_EQ(States(last_track_state), (std::vector<int>{1, -1, 1, -1}));
    EXPECT_EQ(rec.track_positions, 1);
    EXPECT_EQ(rec.old_positions, 1);

    // Next tick the same pieces continue; a front skid as well lays all four, 1 and 3 anew.
    rec = {};
    car.front_slip = -15001;
    CheckCarEffects(0);
    EXPECT_EQ(rear_only, 0);
    ASSERT_EQ(Positions(rec.tracks), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(rec.tracks[0].continuous, 1);
    EXPECT_EQ(rec.tracks[1].continuous, 0);
    EXPECT_EQ(rec.tracks[2].continuous, 1);
    EXPECT_EQ(rec.tracks[3].continuous, 0);
    EXPECT_EQ(States(last_track_state), (std::vector<int>{1, 1, 1, 1}));

    // The skid ends: no pieces, every track ends, the old positions still move on.
    rec = {};
    car.front_slip = car.rear_slip = 0;
    CheckCarEffects(0);
    EXPECT_EQ(lay_down_tracks, 0);
    EXPECT_TRUE(rec.tracks.empty());
    EXPECT_EQ(States(last_track_state), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(rec.old_positions, 1);
    EXPECT_EQ(rec.track_positions, 1);
}

TEST_F(CarEffectsTest, AFrontSkidAloneLaysAllFourAndMakesNoSkidSound) {
    _CAR_DATA& car = car_data[0];
    car.front_slip = 16000;
    car.wheel[3].susp = 0;   // one wheel off the road leaves no piece
    CheckCarEffects(0);
    EXPECT_EQ(Positions(rec.tracks), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(States(last_track_state), (std::vector<int>{1, 1, 1, -1}));
    ASSERT_EQ(rec.volumes.size(), 1u);
    EXPECT_EQ(rec.volumes[0].volume, -10000);
}

TEST_F(CarEffectsTest, NoTracksOnWaterOrOffTheMap) {
    const VehicleCity& city = DrivingCity();
    struct Case {
        const char* name;
        VehicleCitySpot at;
    };
    const Case cases[] = {
        {"the lake", city.water},
        {"far off the map", {5000000, 5000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec = {};
        Upright(car_data[0], c.at);
        car_data[0].rear_slip = 40000;   // L = 12501: full volume
        car_data[0].front_slip = 30000;
        for (int32_t& s : last_track_state) s = 1;
        CheckCarEffects(0);
        EXPECT_TRUE(rec.tracks.empty());
        EXPECT_EQ(States(last_track_state), (std::vector<int>{-1, -1, -1, -1}));
        // Skidding tracks that find no ground do not move the old positions on.
        EXPECT_EQ(rec.old_positions, 0);
        EXPECT_EQ(rec.track_positions, 1);
        // The skid is still heard.
        ASSERT_EQ(rec.volumes.size(), 1u);
        EXPECT_EQ(rec.volumes[0].volume, 0);
    }
    // The same skid on the road lays tracks.
    rec = {};
    Upright(car_data[0], city.start);
    car_data[0].rear_slip = 30000;
    CheckCarEffects(0);
    EXPECT_EQ(Positions(rec.tracks), (std::vector<int>{0, 2}));
}

TEST_F(CarEffectsTest, ABurnoutInTheAirLaysNoTracks) {
    _CAR_DATA& car = car_data[0];
    Airborne(car);
    car.burnout = 1;
    car.rear_slip = 40000;
    CheckCarEffects(0);
    EXPECT_EQ(lay_down_tracks, 0);
    EXPECT_TRUE(rec.tracks.empty());
    ASSERT_EQ(rec.volumes.size(), 1u);
    EXPECT_EQ(rec.volumes[0].volume, -10000);
}

TEST_F(CarEffectsTest, ThePitchKickComesOncePerTakeOff) {
    _CAR_DATA& car = car_data[0];
    // Column 0 of the orientation: (4000, -300, 819).
    car.mat[0] = 4000;
    car.mat[3] = -300;
    car.mat[6] = 819;
    car.ang_vel[0] = 10;
    car.ang_vel[1] = 20;
    car.ang_vel[2] = 30;
    CheckCarEffects(0);   // on the road
    EXPECT_EQ(WasOnGround, 1);
    EXPECT_EQ(car.ang_vel[0], 10);

    Airborne(car);
    CheckCarEffects(0);
    EXPECT_EQ(car.ang_vel[0], 10 + 200000);
    EXPECT_EQ(car.ang_vel[1], 20 - 15000);
    EXPECT_EQ(car.ang_vel[2], 30 + 40950);
    EXPECT_EQ(WasOnGround, 0);
    EXPECT_EQ(DebrisTimer, 49);
    CheckCarEffects(0);   // still flying: no second kick
    EXPECT_EQ(car.ang_vel[0], 200010);
    EXPECT_EQ(DebrisTimer, 48);

    // Landing (one wheel is enough) ends the dust; the next take-off kicks again.
    car.wheel[2].susp = 5;
    CheckCarEffects(0);
    EXPECT_EQ(DebrisTimer, 0);
    EXPECT_EQ(WasOnGround, 1);
    Airborne(car);
    CheckCarEffects(0);
    EXPECT_EQ(car.ang_vel[0], 400010);
    EXPECT_EQ(car.ang_vel[1], -29980);
    EXPECT_EQ(car.ang_vel[2], 81930);
}

TEST_F(CarEffectsTest, DustFollowsATakeOffForAtMost44Ticks) {
    _CAR_DATA& car = car_data[0];
    car.model = 7;
    CheckCarEffects(0);
    Airborne(car);
    std::srand(12345);
    std::vector<int> ticks_with_dust;
    std::vector<_DEBRIS> dust;
    for (int tick = 1; tick <= 80; ++tick) {
        const std::vector<_DEBRIS> thrown = DustOfOneTick(0);
        // At most one throw a tick, of 3 pieces.
        EXPECT_TRUE(thrown.empty() || thrown.size() == 3u) << thrown.size() << " pieces at tick " << tick;
        if (!thrown.empty()) ticks_with_dust.push_back(tick);
        dust.insert(dust.end(), thrown.begin(), thrown.end());
    }
    // The timer reads 49 after the first airborne tick and 44 after the sixth: no dust before;
    // it reaches 0 after the 50th tick, so none after.
    ASSERT_FALSE(ticks_with_dust.empty());
    EXPECT_GE(ticks_with_dust.front(), 6);
    EXPECT_LE(ticks_with_dust.back(), 49);
    EXPECT_EQ(DebrisTimer, 0);
    // Grey dust (kind 5, which keeps its velocity of 0) within 256 of the car's x and z, 200 below
    // its world y, which the pool keeps negated.
    for (const _DEBRIS& d : dust) {
        EXPECT_GE(d.position[0], car.world_pos[0] - 256);
        EXPECT_LE(d.position[0], car.world_pos[0] + 255);
        EXPECT_EQ(d.position[1], -(car.world_pos[1] - 200));
        EXPECT_GE(d.position[2], car.world_pos[2] - 256);
        EXPECT_LE(d.position[2], car.world_pos[2] + 255);
        EXPECT_EQ(d.velocity[0], 0);
        EXPECT_EQ(d.velocity[1], 0);
        EXPECT_EQ(d.velocity[2], 0);
        EXPECT_EQ(d.kind, 5);
        EXPECT_EQ(d.colour[0], 60);
        EXPECT_EQ(d.colour[2], 60);
    }
    // The dust grows thinner as the timer falls: the first 22 eligible ticks (timer 44 to 23)
    // see more of it than the last 22 (timer 22 to 1), over many take-offs.
    int early = 0, late = 0;
    for (int flight = 0; flight < 40; ++flight) {
        Upright(car, DrivingCity().start);
        CheckCarEffects(0);
        Airborne(car);
        for (int tick = 1; tick <= 50; ++tick)
            if (!DustOfOneTick(0).empty()) (tick <= 27 ? early : late) += 1;
    }
    EXPECT_GT(early, late);
}

TEST_F(CarEffectsTest, TrainingSkipsTheTakeOffEffects) {
    gDoTraining = 1;
    _CAR_DATA& car = car_data[0];
    WasOnGround = 1;
    Airborne(car);
    car.mat[0] = 4096;
    CheckCarEffects(0);
    gDoTraining = 0;
    EXPECT_EQ(car.ang_vel[0], 0);
    EXPECT_EQ(DebrisTimer, 0);
    EXPECT_EQ(WasOnGround, 1);
    EXPECT_EQ(rec.grass_checks, 0);
    EXPECT_TRUE(LiveDebris().empty());
    EXPECT_EQ(rec.volumes.size(), 1u);   // the skid channel is still kept up to date
}

TEST_F(CarEffectsTest, TheChaseCarsTracks) {
    struct Case {
        const char* name;
        int32_t front_slip, rear_slip, burnout, wheels;
        std::vector<int> laid;
        std::vector<int> states;
    };
    const Case cases[] = {
        {"front skid: positions 0 and 2", -16000, 0, 0, 4, {0, 2}, {1, -1, 1, -1}},
        {"rear skid: positions 1 and 3", 0, 15001, 0, 4, {1, 3}, {-1, 1, -1, 1}},
        {"burnout: positions 1 and 3", 0, 0, 1, 4, {1, 3}, {-1, 1, -1, 1}},
        {"both: all four", 20000, 20000, 0, 4, {0, 1, 2, 3}, {1, 1, 1, 1}},
        {"at 15000: none", 15000, 15000, 0, 4, {}, {-1, -1, -1, -1}},
        {"rear skid in the air: none", 0, 30000, 0, 0, {}, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec = {};
        for (int32_t& s : other_last_track_state) s = 1;
        _CAR_DATA& chase = car_data[65];
        Upright(chase, DrivingCity().start);
        chase.front_slip = c.front_slip;
        chase.rear_slip = c.rear_slip;
        chase.burnout = c.burnout;
        chase.wheels_on_ground = c.wheels;
        CheckOtherCarEffects(65);
        EXPECT_EQ(Positions(rec.other_tracks), c.laid);
        for (const TrackCall& t : rec.other_tracks) EXPECT_EQ(t.continuous, 1);   // the states were 1
        EXPECT_EQ(States(other_last_track_state), c.states);
        EXPECT_EQ(rec.other_positions, 1);
        EXPECT_EQ(rec.other_car, &chase);
        EXPECT_EQ(rec.other_old_positions, 1);
        // The player's tracks and sounds are not touched.
        EXPECT_TRUE(rec.tracks.empty());
        EXPECT_TRUE(rec.volumes.empty());
        EXPECT_EQ(States(last_track_state), (std::vector<int>{-1, -1, -1, -1}));
    }
}

TEST_F(CarEffectsTest, TheChaseCarLeavesNoTracksWhilePausedOrInRain) {
    _CAR_DATA& chase = car_data[65];
    Upright(chase, DrivingCity().start);
    chase.front_slip = chase.rear_slip = 30000;
    for (int32_t& s : other_last_track_state) s = 1;
    GamePaused = 1;
    CheckOtherCarEffects(65);
    GamePaused = 0;
    gDoRain = 1;
    CheckOtherCarEffects(65);
    gDoRain = 0;
    EXPECT_TRUE(rec.other_tracks.empty());
    EXPECT_EQ(rec.other_positions, 0);
    EXPECT_EQ(rec.other_old_positions, 0);
    EXPECT_EQ(States(other_last_track_state), (std::vector<int>{1, 1, 1, 1}));
    // A wheel off the road breaks its track.
    chase.wheel[0].susp = 0;
    CheckOtherCarEffects(65);
    EXPECT_EQ(Positions(rec.other_tracks), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(States(other_last_track_state), (std::vector<int>{-1, 1, 1, 1}));
}

TEST_F(CarEffectsTest, ACarOnItsSideFailsTheMissionOnThe301stTick) {
    car_data[0].wheels_on_ground = 2;
    for (int tick = 1; tick <= 300; ++tick) {
        FailIfPlayerUpsideDown();
        ASSERT_NE(mission.objective, kObjectiveFailed) << tick;
    }
    EXPECT_EQ(PlayerWipedOutTimer, 300);
    EXPECT_EQ(Log().find("wiped out"), std::string::npos);
    FailIfPlayerUpsideDown();
    EXPECT_EQ(mission.objective, 0xFF0);
    EXPECT_EQ(mission.fail_reason, 2);
    EXPECT_EQ(mission.end_ticks, 90);
    EXPECT_NE(Log().find("OBJECTIVE_FAILED ZMS_FAILED_SMASHED - player wiped out time"), std::string::npos);

    // Once failed, nothing more happens.
    mission.end_ticks = 40;
    FailIfPlayerUpsideDown();
    EXPECT_EQ(mission.end_ticks, 40);
    EXPECT_EQ(PlayerWipedOutTimer, 301);
}

TEST_F(CarEffectsTest, RightingTheCarOnThe300thTickStartsTheCountAgain) {
    _CAR_DATA& car = car_data[0];
    car.wheels_on_ground = 1;
    for (int tick = 1; tick <= 299; ++tick) FailIfPlayerUpsideDown();
    car.wheels_on_ground = 3;
    FailIfPlayerUpsideDown();   // the 300th tick: back on three wheels
    EXPECT_EQ(PlayerWipedOutTimer, 0);
    car.wheels_on_ground = 0;   // on its roof
    for (int tick = 1; tick <= 300; ++tick) FailIfPlayerUpsideDown();
    EXPECT_NE(mission.objective, kObjectiveFailed);
    FailIfPlayerUpsideDown();
    EXPECT_EQ(mission.objective, kObjectiveFailed);
}

TEST_F(CarEffectsTest, TheLimitAndWhatHoldsTheCount) {
    struct Case {
        const char* name;
        int cheat_word;      // -1 none
        int fail_tick;
    };
    const Case cases[] = {
        {"no cheats", -1, 301},
        {"cheat word 6", 6, 601},
        {"the super-fast car", 1, 601},
        {"another cheat word", 3, 301},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mission = {};
        PlayerWipedOutTimer = 0;
        std::fill(std::begin(gCheatFlags), std::end(gCheatFlags), 0);
        if (c.cheat_word >= 0) gCheatFlags[c.cheat_word] = 1;
        car_data[0].wheels_on_ground = 2;
        int failed_at = 0;
        for (int tick = 1; tick <= 700 && !failed_at; ++tick) {
            FailIfPlayerUpsideDown();
            if (mission.objective == kObjectiveFailed) failed_at = tick;
        }
        EXPECT_EQ(failed_at, c.fail_tick);
    }

    // Paused ticks and fly-by ticks do not count.
    mission = {};
    std::fill(std::begin(gCheatFlags), std::end(gCheatFlags), 0);
    PlayerWipedOutTimer = 299;
    GamePaused = 1;
    for (int i = 0; i < 10; ++i) FailIfPlayerUpsideDown();
    GamePaused = 0;
    FlyBy = 1;
    for (int i = 0; i < 10; ++i) FailIfPlayerUpsideDown();
    FlyBy = 0;
    EXPECT_EQ(PlayerWipedOutTimer, 299);
    EXPECT_NE(mission.objective, kObjectiveFailed);
    // A car righted while paused still resets the count.
    car_data[0].wheels_on_ground = 4;
    GamePaused = 1;
    FailIfPlayerUpsideDown();
    GamePaused = 0;
    EXPECT_EQ(PlayerWipedOutTimer, 0);
}

TEST_F(CarEffectsTest, AMissionAlreadyFailedIsLeftAlone) {
    mission.objective = kObjectiveFailed;
    mission.fail_reason = 5;
    mission.end_ticks = 12;
    car_data[0].wheels_on_ground = 0;
    PlayerWipedOutTimer = 500;
    FailIfPlayerUpsideDown();
    EXPECT_EQ(mission.fail_reason, 5);
    EXPECT_EQ(mission.end_ticks, 12);
    EXPECT_EQ(PlayerWipedOutTimer, 500);
}

TEST_F(CarEffectsTest, ThePlayersDamageIsPublished) {
    car_data[0].total_damage = 12345;
    car_data[1].total_damage = 999;
    gPlayerCarDamage = -1;
    CalcPlayerCarDamage();
    EXPECT_EQ(gPlayerCarDamage, 12345);
    car_data[0].total_damage = 0;
    CalcPlayerCarDamage();
    EXPECT_EQ(gPlayerCarDamage, 0);
}

namespace {

// The sinking of the player's car: half its ground probes in water, or its position off the road
// map, starts it (once, with a line in the log); nothing starts it once the mission is over.
class SinkingTest : public CarEffectsTest {
protected:
    void SetUp() override {
        CarEffectsTest::SetUp();
        gSinking = 0;
    }
    void TearDown() override {
        gSinking = 0;
        CarEffectsTest::TearDown();
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(SinkingTest, WaterUnderHalfTheCarOrLeavingTheRoadMapStartsTheSinking) {
    const VehicleCity& city = DrivingCity();
    const CityPlan& plan = city.plan;
    // The map's last column and first row, and just beyond them (the road query's unit edges).
    const int32_t east_edge = int32_t(plan.UnitX(plan.grid.width - 1)) + 750;
    const int32_t north_edge = int32_t(plan.UnitZ(0)) + 750;
    struct Case {
        const char* name;
        VehicleCitySpot at;
        int32_t in_water;
        const char* sinks;   // the log's words, or null: no sinking
    };
    const Case cases[] = {
        {"on the road", city.start, 0, nullptr},
        {"on the grass", city.grass, 0, nullptr},
        {"one probe in the water", city.water, 1, nullptr},
        {"two probes in the water", city.water, 2, "in the water"},
        {"all four in the water", city.water, 4, "in the water"},
        {"the last unit's east edge", {east_edge - 1, city.grass.z}, 0, nullptr},
        {"just east of the map", {east_edge, city.grass.z}, 0, "off the road map"},
        {"the first row's north edge", {city.grass.x, north_edge - 1}, 0, nullptr},
        {"just north of the map", {city.grass.x, north_edge + 1500}, 0, "off the road map"},
        {"far away", {5000000, -5000000}, 0, "off the road map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSinking = 0;
        Upright(car_data[0], c.at);
        car_data[0].in_water = c.in_water;
        const size_t before = Log().size();
        CheckPlayerSinking();
        EXPECT_EQ(gSinking, c.sinks ? 1 : 0);
        const std::string log = Log().substr(before);
        EXPECT_EQ(Count(log, "The player's car sinks"), c.sinks ? 1u : 0u) << log;
        if (c.sinks) {
            EXPECT_NE(log.find(std::string("The player's car sinks ") + c.sinks), std::string::npos) << log;
        }
        // The mission itself goes on: the game loop's sinking step ends it.
        EXPECT_EQ(mission.objective, 0);
    }
}

TEST_F(SinkingTest, ItStartsOnceAndNeverAfterTheMissionIsOver) {
    const VehicleCity& city = DrivingCity();
    Upright(car_data[0], city.water);
    car_data[0].in_water = 4;
    const size_t before = Log().size();
    for (int tick = 0; tick < 5; ++tick) CheckPlayerSinking();
    EXPECT_EQ(gSinking, 1);
    EXPECT_EQ(Count(Log().substr(before), "The player's car sinks"), 1u);

    struct Case {
        const char* name;
        int32_t objective;
    };
    const Case over[] = {{"failed", kObjectiveFailed}, {"completed", kObjectiveCompleted}, {"completed, flagged", kObjectiveCompleted | 0x7}};
    for (const Case& c : over) {
        SCOPED_TRACE(c.name);
        gSinking = 0;
        mission.objective = c.objective;
        CheckPlayerSinking();
        EXPECT_EQ(gSinking, 0);
    }
    // An objective still to reach leaves it to start.
    mission.objective = 0x7FFF;
    CheckPlayerSinking();
    EXPECT_EQ(gSinking, 1);
}

// Driven from the grass west across the road and into the lake at the map's west edge, the car
// sinks in the water, before it could leave the map.
TEST_F(SinkingTest, ACarDrivenIntoTheLakeSinksThere) {
    const VehicleCity& city = DrivingCity();
    const CityPlan& plan = city.plan;
    const int32_t lake_east = int32_t(plan.UnitX(3)) + 750, map_west = int32_t(plan.UnitX(0)) - 750;
    PlacePlayer(int32_t(plan.UnitX(7)), city.water.z, 3072);   // facing -x
    const size_t before = Log().size();
    int sank_at = -1;
    int32_t x_before = car_data[0].world_pos[0];
    for (int tick = 0; tick < 400 && sank_at < 0; ++tick) {
        Tick(0x2);   // accelerate
        CheckPlayerSinking();
        if (gSinking) sank_at = tick;
        ASSERT_LE(car_data[0].world_pos[0], x_before + 5) << "the car must head west";
        x_before = car_data[0].world_pos[0];
    }
    ASSERT_GE(sank_at, 0) << "the car never sank";
    const _CAR_DATA& car = car_data[0];
    EXPECT_GE(car.in_water, 2);
    EXPECT_LT(car.world_pos[0], lake_east);     // over the lake ...
    EXPECT_GT(car.world_pos[0], map_west);      // ... not past the map's edge
    EXPECT_NE(Log().find("The player's car sinks in the water", before), std::string::npos) << Log();
}

}  // namespace
