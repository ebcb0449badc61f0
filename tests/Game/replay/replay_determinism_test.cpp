// A game recorded as the player's pad stream plays back bit for bit: a scripted drive through the
// driving city with 64 traffic cars is recorded for 3,000 ticks through the car control step, the
// recording is closed as at a game's end and then replayed from its file, and every car record is
// compared byte for byte at every tick.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Core/runtime/random.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay_setup.h"
#include "Game/vehicles/car_record.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/vehicle_test_env.h"
#include "Game/world/roads.h"

namespace {

constexpr int kTicks = 3000;

// The scripted player: long runs of throttle with steering that changes every few seconds, a
// brake now and then and a hand-brake turn, so the car meets the traffic and the kerbs.
uint32_t ScriptBits(int t) {
    uint32_t bits = t % 500 < 380 ? kPadAccelerate : kPadBrake;
    switch ((t / 90) % 6) {
        case 1: bits |= kPadSteerUp; break;
        case 3: bits |= kPadSteerDown | kPadFastSteer; break;
        case 4: if (t % 90 < 12) bits |= kPadHandBrake | kPadSteerUp; break;
        default: break;
    }
    if (t % 700 == 650) bits |= kPadHorn;
    return bits;
}

class ReplayDeterminism : public VehicleTest {
protected:
    void StartGame() {
        const VehicleCity& city = DrivingCity();
        RandomInit(54321, 217265);
        PlacePlayer(city.start.x, city.start.z);
        gTrafficDensity = 64;
        BuildJunctionPingInfo();
        InitialiseAI();
        InitialiseCarHandling();
        ROADS_InitTrafficLights();
        InitReplayGlobals();
    }
    // One tick as the game loop runs it: the player's bits, the car control step, the traffic.
    void GameTick(uint32_t live_bits) {
        controller_bits = int32_t(live_bits);
        num_active_cars = 0;
        ControlCars();
        ControlAI();
        ROADS_ControlTrafficLights();
        GlobalTimeStep();
        ++game_frame;
    }
    static std::vector<uint8_t> CarRecords() {
        std::vector<uint8_t> all(kCarDataBytes * kCarDataRecords);
        for (int i = 0; i < kCarDataRecords; ++i) WriteCarData(car_data[i], &all[kCarDataBytes * size_t(i)]);
        return all;
    }
};

TEST_F(ReplayDeterminism, ThreeThousandTicksWithTrafficReplayByteForByte) {
    StartGame();
    ReplayMode = 1;
    ASSERT_EQ(InitPadRecording(0), 1);
    std::vector<std::vector<uint8_t>> recorded;
    recorded.reserve(kTicks);
    const int32_t start_x = car_data[0].world_pos[0], start_z = car_data[0].world_pos[2];
    int most_traffic = 0;
    for (int t = 0; t < kTicks; ++t) {
        GameTick(ScriptBits(t));
        recorded.push_back(CarRecords());
        most_traffic = std::max(most_traffic, int(num_civilian_ai_cars));
    }
    // The traffic took part (the car drives on toward the city's edge, where it thins out).
    EXPECT_GT(most_traffic, 20);
    EXPECT_GT(std::abs(car_data[0].world_pos[0] - start_x) + std::abs(car_data[0].world_pos[2] - start_z), 3000);
    DeInitPadPlayRec();
    ASSERT_TRUE(FileExists(root_.documents("replaydata_user_temp.pads")));

    TearDown();
    SetUp();
    StartGame();
    CopyPadName(PlayerPadName, "ReplayData\\User\\$TEMP$.PADS");
    PlayerPadNameIsInAppDir = 0;
    ReplayMode = 2;
    InitReplayCars();
    ASSERT_NE(PadStateRead[0].buffer, nullptr);
    EXPECT_EQ(FinalReplayRec[0], kTicks + 1);   // every tick and the closing record
    for (int t = 0; t < kTicks; ++t) {
        GameTick(0x20);   // live input is ignored while the stream drives the car
        const std::vector<uint8_t> now = CarRecords();
        for (int i = 0; i < kCarDataRecords; ++i) {
            const size_t at = kCarDataBytes * size_t(i);
            ASSERT_EQ(std::memcmp(&now[at], &recorded[size_t(t)][at], kCarDataBytes), 0)
                << "car " << i << " differs at tick " << t;
        }
    }
    DeInitPadPlayRec();
}

}  // namespace
