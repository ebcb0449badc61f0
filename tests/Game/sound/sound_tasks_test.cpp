// The game sound tasks over a recording back end, with the sample data's lists loaded.
#include "Game/sound/sound_tasks.h"
#include "Game/sound/sound_wiring.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Game/sound/game_sound.h"
#include "Game/sound/sound_test_backend.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/weather.h"
#include "fixtures/fixture_files.h"
#include "fixtures/sample_list_writer.h"
#include "support/temp_root.h"

using namespace sound_test;

namespace {

class SoundTasksTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartRecordingLayer();
        ResetSoundTasks();
        std::memset(car_data, 0, sizeof car_data);
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
        camera_position = VECTOR{};
        game_frame = 1;
        gDoInterview = gDoTraining = gTrainingMode = gDoRain = 0;
        gMissionRecording = gMissionReplaying = 0;
        ASSERT_TRUE(WriteSampleLists(root.path()));
        LoadSounds("master.zss", 0);
        LoadSounds("cops.zss", 0x8000);
        LoadSounds("bank0.zss", 0xF000);
        ClearCallLog();
    }
    void TearDown() override {
        StopRecordingLayer();
        ResetSoundTasks();
        game_frame = 0;
        gDoInterview = gDoRain = 0;
    }
    // Channel 15 reports its sound as ended at the next update.
    void EndSpeech() {
        channel_status[kSpeechChannel] = 32;
        UpdateSound(0);
    }
    TempDataRoot root;
};

TEST_F(SoundTasksTest, StartGameSoundsPutsThePermanentSoundsOnLockedChannels) {
    struct Case {
        const char* name;
        int interview, rain;
        bool siren, rain_channel;
    };
    const Case cases[] = {{"plain game", 0, 0, true, false}, {"interview", 1, 0, false, false}, {"rain", 0, 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gDoInterview = c.interview;
        gDoRain = c.rain;
        StartGameSounds();
        EXPECT_EQ(GetChannelSample(0), 0);
        EXPECT_EQ(GetChannelSample(1), 34);
        EXPECT_EQ(GetChannelSample(17), 35);
        EXPECT_EQ(GetChannelSample(4), 6);
        EXPECT_EQ(GetChannelSample(2), 10);
        EXPECT_EQ(GetChannelSample(7), c.siren ? 7 : 65535);
        EXPECT_EQ(GetChannelSample(11), c.rain_channel ? 21 : 65535);
        for (int ch : {0, 1, 2, 3, 4, 15, 17}) EXPECT_EQ(Channels[ch].locked, 1) << ch;
        EXPECT_EQ(Channels[7].locked, c.siren ? 1 : 0);
        // Sent at once; the engine at its default volume afterwards.
        EXPECT_EQ(Channels[0].state & CH_PLAYING, CH_PLAYING);
        EXPECT_EQ(Channels[0].volume, 0);
        EXPECT_EQ(Channels[1].volume, -10000);
    }
}

TEST_F(SoundTasksTest, TheSpeechQueue) {
    for (int id : {0xF000, 0xF001, 0xF002, 0xF003, 0xF004}) AddToSpeechQueue(id);
    EXPECT_EQ(SpeechQueue[3], 0xF003);
    EXPECT_EQ(SpeechQueue[4], -1);   // the fifth was dropped
    EXPECT_EQ(IsSpeechPlaying(), 1);
    // One entry per tick while the channel is free.
    SoundTasks(0);
    EXPECT_EQ(GetChannelSample(kSpeechChannel), GetSampleNumberToSplitted(0xF000));
    UpdateSound(0);
    SoundTasks(0);
    EXPECT_EQ(SpeechQueuePos, 1);   // the channel is busy: nothing more
    EndSpeech();
    SoundTasks(0);
    EXPECT_EQ(SpeechQueuePos, 2);
    // Position 2 with entries 2 and 3 taken: a new id is dropped although 0 and 1 are free.
    SpeechQueue[0] = SpeechQueue[1] = -1;
    AddToSpeechQueue(0xF008);
    EXPECT_EQ(SpeechQueue[0], -1);
    EXPECT_EQ(SpeechQueue[1], -1);
    // A sequence while the channel plays is dropped whole.
    UpdateSound(0);
    PlaySpeechSeq(0x8000, 0x8001, -1, -1);
    EXPECT_EQ(SpeechQueue[0], -1);
    EXPECT_EQ(SpeechQueue[2], 0xF002);
}

TEST_F(SoundTasksTest, ThunderClapsOnTheSixteenthTick) {
    TriggerThunder(0);
    for (int tick = 1; tick <= 15; ++tick) {
        SoundTasks(0);
        EXPECT_EQ(CountCalls("DuplicateSample(22,17)"), 0) << tick;
    }
    SoundTasks(0);
    EXPECT_EQ(CountCalls("DuplicateSample(22,17)"), 1) << DescribeCalls();
    EXPECT_EQ(SndThunderTimer, -1);
    const int f = Channels[17].frequency;
    EXPECT_GE(f, 11904);
    EXPECT_LE(f, 11904 + 0x1FFF);
}

TEST_F(SoundTasksTest, EngineRevs) {
    _CAR_DATA& car = car_data[0];
    // Burnout from low revs: 8800 at once.
    car.burnout = 1;
    car.revs = 100;
    ControlEngineRevs(0);
    EXPECT_EQ(car.revs, 8800);
    EXPECT_EQ(car.gear, 0);
    // Burnout from above 20720: over-rev, 720 less per tick, silent meanwhile.
    car.revs = 21000;
    car.idle_level = 3000;
    ControlEngineRevs(0);
    EXPECT_EQ(car.revs, 20280);
    EXPECT_EQ(car.changing_gear, 1);
    EXPECT_EQ(car.idle_level, 0);
    ControlEngineRevs(0);
    EXPECT_EQ(car.revs, 20000);   // within 720: the target
    EXPECT_EQ(car.changing_gear, 0);
    // Standing still: the revs fall by 720 per tick while above 720, then drop to 0.
    car.burnout = 0;
    car.forward_speed = 0;
    car.revs = 1500;
    ControlEngineRevs(0);
    EXPECT_EQ(car.revs, 780);
    ControlEngineRevs(0);
    EXPECT_EQ(car.revs, 60);
    ControlEngineRevs(0);
    EXPECT_EQ(car.revs, 0);
}

// The sound engine's restart after a pause in a game: the tick's tasks run (a burnout from low
// revs would take the engine to 8800 in gear 0) and the permanent sounds are back on their
// channels, yet the player's car record is the one it was before.
TEST_F(SoundTasksTest, TheRestartAfterAPauseLeavesThePlayersCarAsItWas) {
    _CAR_DATA& car = car_data[0];
    car.burnout = 1;
    car.revs = 100;
    car.gear = 2;
    car.changing_gear = 1;
    car.world_pos[0] = 1234;
    StopGameSounds();
    PauseSounds();
    ClearCallLog();
    RestartGameSoundsAfterPause();
    EXPECT_EQ(SoundPaused, 0);
    EXPECT_EQ(GetChannelSample(0), 0);     // the engine sample, as StartGameSounds puts it
    EXPECT_EQ(GetChannelSample(17), 35);
    EXPECT_EQ(car.revs, 100);
    EXPECT_EQ(car.gear, 2);
    EXPECT_EQ(car.changing_gear, 1);
    EXPECT_EQ(car.world_pos[0], 1234);
}

TEST_F(SoundTasksTest, GearsAndTargetRevs) {
    // Forward speed 300 << 11 under drive: gear 0 shifts up past 245 to gear 1 (300 < 390);
    // target 300 x 60 = 18000, reached by steps of 800.
    _CAR_DATA& car = car_data[0];
    car.forward_speed = 300 << 11;
    car.drive_torque = 100;
    car.revs = 17500;
    ControlEngineRevs(0);
    EXPECT_EQ(car.gear, 1);
    EXPECT_EQ(car.revs, 18000);
    // Coasting at 100: down to gear 0 (100 < 130), target 100 x 90.
    car.drive_torque = 0;
    car.forward_speed = 100 << 11;
    car.revs = 9000;
    ControlEngineRevs(0);
    EXPECT_EQ(car.gear, 0);
    EXPECT_EQ(car.revs, 9000);
}

TEST_F(SoundTasksTest, TheEngineChannelPitchFollowsTheRevs) {
    StartGameSounds();
    _CAR_DATA& car = car_data[0];
    car.revs = 8000;
    car.idle_level = 1280;
    UpdateEngineSound(0);
    // n = 8000 / 4 + 1000 - 1280 / 128 = 2990; 2990 x 11025 / 4096 = 8048.0...
    EXPECT_EQ(Channels[0].frequency, 8048);
}

TEST_F(SoundTasksTest, ThePoliceSirenFollowsTheNearestPursuer) {
    StartGameSounds();
    camera_position = VECTOR{3000.0f, 0.0f, 3000.0f, 0.0f};   // cell (2, 2)
    auto pursuer = [](int slot, int cx, int cz) {
        CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
        ai.state = kAiPursuit;
        ai.model = 1;
        ai.cop_slot = 1;
        cop_data[0].light_level = 1.0f;   // its lights at full brightness
        ai.cell_x = cx;
        ai.cell_z = cz;
    };
    pursuer(9, 7, 2);    // distance 5
    pursuer(4, 2, 5);    // distance 3
    pursuer(6, 5, 2);    // distance 3: a tie, the lower slot wins
    civilian_ai_data[2] = civilian_ai_data[4];
    civilian_ai_data[2].model = 2;   // a bad guy's car has no siren
    car_data[5].world_pos[0] = 123;
    game_frame = 63;
    SoundTasks(0);
    EXPECT_EQ(SndCop1, -1);   // not a search tick
    game_frame = 64;
    SoundTasks(0);
    EXPECT_EQ(SndCop1, 5);
    EXPECT_EQ(Channels[7].volume, -100);
    EXPECT_EQ(Channels[7].frequency, 11025);   // light level 1.0
    EXPECT_EQ(Channels[7].track, car_data[5].world_pos);
    // Between searches the siren keeps its car.
    civilian_ai_data[4].state = kAiMoving;
    game_frame = 65;
    SoundTasks(0);
    EXPECT_EQ(SndCop1, 5);
    SoundTasks(1);   // forced
    EXPECT_EQ(SndCop1, 7);
}

TEST_F(SoundTasksTest, ACarAlarmSoundsUntilItsCarLeavesTheKnockedState) {
    car_data[3].world_pos[0] = 500;
    car_data[3].world_pos[1] = 20;
    TriggerAlarm(3);
    EXPECT_EQ(CarNumAlarm, 3);
    EXPECT_EQ(GetChannelSample(10), 11);
    EXPECT_EQ(Channels[10].position[1], 20.0f);   // first placed without the y turned
    civilian_ai_data[2].knocked = 1;
    SoundTasks(0);
    EXPECT_EQ(Channels[10].position[1], -20.0f);
    EXPECT_EQ(CarNumAlarm, 3);
    // A knocked car's alarm is not started again.
    ClearCallLog();
    TriggerAlarm(3);
    EXPECT_EQ(CountCalls("RestartChannel(10)"), 0);
    civilian_ai_data[2].knocked = 0;
    SoundTasks(0);
    EXPECT_EQ(CarNumAlarm, -1);
    EXPECT_EQ(ChannelInUse(10), 0);
    // Cars outside the traffic's records are ignored.
    TriggerAlarm(0);
    TriggerAlarm(70);
    EXPECT_EQ(CarNumAlarm, -1);
}

TEST_F(SoundTasksTest, TheTaxiPassengersSpinReactionComesOnTheSeventySecondTick) {
    gBitchingMode = 3;
    StartGameSounds();
    game_frame = 1000;
    car_data[0].ang_vel[1] = 301 << 12;
    for (int tick = 1; tick <= 71; ++tick, ++game_frame) {
        ControlBitchingSounds(0);
        ASSERT_EQ(SpeechQueue[0], -1) << tick;
    }
    ControlBitchingSounds(0);
    EXPECT_EQ(SpeechQueue[0], 0xF000 + 2);
}

// The sound layer's wiring gives the simulation its sounds: the cars', the police radio, the
// missions' samples, bank and speech queue, and the replays' pause and listener.
TEST_F(SoundTasksTest, TheSimulationsSoundRecordReachesTheLayer) {
    WireSound();
    // A mission's flat sample at the table's rate, and its speech queue before the radio speaks.
    EXPECT_EQ(SimulationSound().SpeechPlaying(), 0);
    SimulationSound().QueueSpeech(0xF001);
    EXPECT_EQ(SpeechQueue[0], 0xF001);
    EXPECT_EQ(SimulationSound().SpeechPlaying(), 1);
    ClearSpeechQueue();
    SimulationSound().PlaySound(0xF002, 13, 0);
    EXPECT_EQ(GetChannelSample(13), GetSampleNumberToSplitted(0xF002));
    ASSERT_EQ(SimulationSound().Play3DSound(3, 3, 1.0f, 2.0f, 3.0f), 3);
    EXPECT_EQ(GetChannelSample(3), 3);
    SimulationSound().SetSoundVol(3, -700);
    EXPECT_EQ(Channels[3].volume, -700);
    SimulationSound().TriggerAlarm(4);
    EXPECT_EQ(CarNumAlarm, 4);
    // The radio: the speech channel's idle time, and a sample started on it (which restarts it).
    TimeSinceLastSpeech = 300;
    EXPECT_EQ(SimulationSound().TicksSinceSpeech(), 300);
    SimulationSound().PlaySpeech(0x8004);
    EXPECT_EQ(GetChannelSample(kSpeechChannel), SoundIDFixups[8] + 4);   // bank 8 (the police list), sample 4
    EXPECT_EQ(SimulationSound().TicksSinceSpeech(), 0);
    // The replays' pause of every sound and its end.
    SimulationSound().PauseSounds();
    EXPECT_EQ(SoundPaused, 1);
    SimulationSound().UnPauseSounds();
    EXPECT_EQ(SoundPaused, 0);
    SetSimulationSoundHooks({});
}

}  // namespace
