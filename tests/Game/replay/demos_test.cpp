// Car control from pads: which car takes which bits in each replay mode and training mode, in
// which queue order; the attract demos in turn; the replay camera list when full.
#include "Game/replay/demos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/replay/pad_streams.h"
#include "Game/replay/replay_setup.h"
#include "Game/vehicles/vehicle_test_env.h"
#include "Game/world/roads.h"

namespace {

// The demo hook's lambda captures nothing, so it reports through this list. The list outlives a
// test, which is why the test that uses it clears it first.
std::vector<std::string> g_games;

class CarControl : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        InitReplayGlobals();
        mission.objective = 0;
        LeadCarFinished = LeadCarLost = LeadCarHit = 0;
        ChasePlayerReplay = 0;
        PlacePlayer(DrivingCity().start.x, DrivingCity().start.z);
        // The chase car, slot 65, stands 30000 units further along z than the player's start.
        const IVECTOR at{DrivingCity().start.x, 0, DrivingCity().start.z + 30000, 0};
        InitCarPhysics(&car_data[65], &at);
        car_data[65].model = 3;
        num_active_cars = 0;
    }
    void TearDown() override {
        DeInitPadPlayRec();
        VehicleTest::TearDown();
    }
    // Row 1 (the chase car) reads `records` run-length records of `bits`, one tick each.
    static void ChaseStream(int records, uint16_t bits) {
        PAD_STATE& d = PadStateRead[1];
        // Five bytes a record plus one spare that `buffer_len` leaves out: 3 records allocate 16
        // bytes and declare 15.
        d.buffer = new uint8_t[size_t(records) * 5 + 1];
        for (int i = 0; i < records; ++i) {
            uint8_t* r = d.buffer + 5 * i;
            // The bits are stored low byte first, so 0x02 becomes the bytes 0, 2, 0, 0, 0.
            r[0] = 0, r[1] = uint8_t(bits), r[2] = uint8_t(bits >> 8), r[3] = r[4] = 0;
        }
        d.buffer_len = records * 5;
        d.end_of_file = 1;
        FinalReplayRec[1] = records;
    }
    // Row 0 (the player) reads a touch stream of one record.
    static void PlayerStream(uint16_t bits) {
        PAD_STATE& d = PadStateRead[0];
        // The trailing `()` zeroes the whole buffer. The bits follow the input-state block, and
        // since just their low byte is written, a value above 0xFF would lose its upper half.
        d.buffer = new uint8_t[kInputStateBytes + 2]();
        d.buffer[kInputStateBytes] = uint8_t(bits);
        d.buffer_len = int32_t(kInputStateBytes + 2);
        d.end_of_file = 1;
        FinalReplayRec[0] = 1;
    }
    static std::vector<int> Queue() {
        std::vector<int> q;
        // Subtracting the array's base turns each queued pointer back into a car slot, e.g.
        // `car_data + 65` into 65.
        for (int k = 0; k < num_active_cars; ++k) q.push_back(int(active_car_list[k] - car_data));
        return q;
    }
};

TEST_F(CarControl, ModesFeedTheirCarsInOrder) {
    struct Case {
        const char* name;
        uint8_t mode;
        int training_mode;   // -1 no training
        bool chase_player_replay;
        std::vector<int> queue;
        int32_t chase_records_used;
        int32_t player_records_written;
    };
    const Case cases[] = {
        {"off", 0, -1, false, {}, 0, 0},
        {"live: the player, recorded", 1, -1, false, {0}, 0, 1},
        {"replay: the player from row 0", 2, -1, false, {0}, 0, 0},
        {"chase, live player: chase car first", 3, -1, false, {65, 0}, 1, 1},
        {"chase replay", 3, -1, true, {65, 0}, 1, 0},
        {"training mode 3 feeds neither", 3, 3, false, {}, 0, 0},
        {"training mode 0 feeds only the chase car", 3, 0, false, {65}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has run this once already; running it again for each case gives every row
        // an empty queue and fresh replay globals.
        SetUp();
        ReplayMode = c.mode;
        gDoTraining = c.training_mode >= 0;
        gTrainingMode = c.training_mode >= 0 ? c.training_mode : 0;
        ChasePlayerReplay = c.chase_player_replay;
        // Recording is opened wherever the player could be driven live. That includes both
        // training rows, so their expected count of 0 shows that nothing was written although
        // recording was open.
        if (c.mode == 1 || (c.mode == 3 && !c.chase_player_replay)) {
            ASSERT_EQ(InitPadRecording(0), 1);
        }
        ChaseStream(3, 0x02);
        PlayerStream(0x0A);
        // The live pad's bits differ from both streams (0x02 and 0x0A), so the value left here
        // after the call tells which source was used.
        controller_bits = 0x22;
        ControlCars();
        EXPECT_EQ(Queue(), c.queue);
        EXPECT_EQ(PadReplayNum[1], c.chase_records_used);
        EXPECT_EQ(PadRecNumRec, c.player_records_written);
        if (c.chase_player_replay) {
            EXPECT_EQ(controller_bits, 0x0A);   // the HUD shows the replayed input
        }
        // Training state is global and would otherwise carry over into the next case or test.
        gDoTraining = gTrainingMode = 0;
        DeInitPadPlayRec();
    }
}

// The set-up matches the "chase replay" row above, where one record is used; the mission objective
// is what differs.
TEST_F(CarControl, DoneMissionStopsTheChaseCarsStream) {
    ReplayMode = 3;
    ChasePlayerReplay = 1;
    ChaseStream(3, 0x02);
    PlayerStream(0x0A);
    mission.objective = 0x7FFF;
    ControlCars();
    EXPECT_EQ(PadReplayNum[1], 0);   // the chase car took the neutral pad
    EXPECT_EQ(car_data[65].hand_brake, 1);
    mission.objective = 0;
}

TEST_F(CarControl, AttractDemosPlayInTurn) {
    g_games.clear();
    DEMO_HOOKS hooks{};
    hooks.start_game_from_frontend = [](int keep, int playback) {
        // The two arguments are printed side by side, so "11" means both were 1. " demo" is added
        // if both flags are set while the hook runs; the checks at the end show them cleared again
        // afterwards.
        g_games.push_back(std::string(ReplayName) + " " + std::to_string(keep) + std::to_string(playback) +
                          (gBotchRoads && gbPlayingDemo ? " demo" : ""));
    };
    SetDemoHooks(hooks);
    for (int i = 0; i < 5; ++i) StartRollingDemo(-1);
    // After five turns (0, 1, 2, 3, 0) the next is 1. Demo 2 plays out of turn, and the following
    // -1 still gives DEMO1.
    StartRollingDemo(2);   // a chosen one leaves the turn alone
    StartRollingDemo(-1);
    const std::vector<std::string> want = {"DEMO0 11 demo", "DEMO1 11 demo", "DEMO2 11 demo", "DEMO3 11 demo",
                                           "DEMO0 11 demo", "DEMO2 11 demo", "DEMO1 11 demo"};
    EXPECT_EQ(g_games, want);
    EXPECT_EQ(gBotchRoads, 0);
    EXPECT_EQ(gbPlayingDemo, 0);
    SetDemoHooks({});
}

TEST_F(CarControl, FullReplayCameraListIsLeftAlone) {
    ClearReplayCameras();
    // A tick other than 0, so that the 0 found in the new entry cannot be the current tick.
    game_frame = 40;
    SaveReplayCamera(0);
    EXPECT_EQ(FinalRepCamRec, 1);
    EXPECT_EQ(ReplayCameras[0].frame, 0);   // appended at the end: no tick stored
    FinalRepCamRec = kReplayCameras;
    RepCamRecNum = 0;
    // 7 is neither 0 nor the current tick 40, so a write of either into the full list would show.
    ReplayCameras[0].frame = 7;
    SaveReplayCamera(0);
    EXPECT_EQ(FinalRepCamRec, kReplayCameras);
    EXPECT_EQ(ReplayCameras[0].frame, 7);
    ClearReplayCameras();
}

}  // namespace
