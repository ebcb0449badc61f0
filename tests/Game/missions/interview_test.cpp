// The interview's rules and the training's ghost trail: the test's per-tick step fed a tick's pad
// bits and the player's car as the physics would leave it (speed, yaw rate, place, damage), as the
// pad step of the player's car feeds it.
#include "Game/missions/interview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Core/shared/texture_details_types.h"
#include "Game/missions/interview_display.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_sound.h"
#include "fixtures/fsin_writer.h"
#include "support/temp_root.h"

namespace {

// The profile's mission difficulty, as the test sets it (0 normal, 1 easy).
int g_difficulty = 0;

struct Heard {
    std::vector<int> stop_pads;   // set_stop_pad_reads arguments
    std::vector<int> speech;      // samples queued
    int banks = 0;
    bool speaking = false;
} heard;

constexpr int32_t kUnit = 4096;   // one world unit per tick in forward_speed and ang_vel

class Interview : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSampleSineTable(root.path()));
        ASSERT_TRUE(LoadSineTable());
        FPUInit();
        heard = {};
        MISSION_HOOKS h{};
        h.set_stop_pad_reads = [](int on) { heard.stop_pads.push_back(on); };
        h.mission_difficulty = [] { return g_difficulty; };
        SetMissionHooks(h);
        SIMULATION_SOUND_HOOKS sound{};   // the speech queue and the bank are the sound layer's
        sound.QueueSpeech = [](int sample) { heard.speech.push_back(sample); };
        sound.SpeechPlaying = [] { return heard.speaking ? 1 : 0; };
        sound.LoadSoundBank = [](int) { ++heard.banks; };
        SetSimulationSoundHooks(sound);
        g_difficulty = 0;
        mission = {};
        car_data[0] = {};
        car_data[65] = {};
        GamePaused = 0;
        GameLevel = 4;
        GameMode = 0;
        gDoTraining = 0;
        gRecordTraining = 0;
        gMissionRecording = 0;
        gbGameDemo = 1;   // no parked cars: there is no traffic to place them
        gTrainingMode = 2;
        game_frame = 0;
    }
    void TearDown() override {
        SetMissionHooks({});
        SetSimulationSoundHooks({});
        gbGameDemo = 0;
        gDoTraining = 0;
        gLineTexture = nullptr;
        FPURestore();
    }
    void Start() {
        InitInterview();
        gbGameDemo = 0;
    }
    // One tick with these bits; the first runs the start of the test.
    static void Tick(int bits = 0) {
        DoTrainingMode(bits);
        ++game_frame;
    }
    static void Car(int32_t forward, int32_t yaw, int x = -10240, int z = -21504) {
        car_data[0].forward_speed = forward;
        car_data[0].ang_vel[1] = yaw;
        car_data[0].world_pos[0] = x;
        car_data[0].world_pos[2] = z;
    }
    TempDataRoot root;
};

TEST_F(Interview, TheStartSetsTheTestUpAndTheFirstTickLetsThePlayerDrive) {
    Start();
    EXPECT_EQ(giInterviewState, kInterviewStarting);
    EXPECT_EQ(heard.stop_pads, (std::vector<int>{1}));
    EXPECT_EQ(heard.banks, 1);
    EXPECT_EQ(TasksComplete, 2);   // normal: accelerator and cruise control are not on its sheet
    EXPECT_EQ(TaskStatus[kTaskAccelerator], 1);
    EXPECT_EQ(TaskStatus[kTaskCruise], 1);
    Tick();
    EXPECT_EQ(giInterviewState, kInterviewRunning);
    EXPECT_EQ(heard.stop_pads, (std::vector<int>{1, 0}));
    EXPECT_EQ(giTrainingSpeechCounter, 250);   // "show us"
    EXPECT_EQ(StopwatchText(), " 01:30");
}

TEST_F(Interview, NinetySecondsOnTheStopwatchRunOutAndTheTextFlashesFromAQuarterLeft) {
    Start();
    int flashing_from = -1, failed_at = -1;
    for (int k = 1; k <= 4600 && failed_at < 0; ++k) {
        Tick();
        if (flashing_from < 0 && giStopwatchFlashDir != 0) flashing_from = k;
        if (giInterviewState == kInterviewFailed) failed_at = k;
        if (k == 2251) {
            EXPECT_EQ(StopwatchText(), " 00:45");
        }
    }
    // The hand moves 0.91 a tick from the second tick: past 3072 after 3376 steps, round after
    // 4502 (0.91 x 4502 = 4096.8; the rounding toward zero of the sums may take one more).
    EXPECT_NEAR(flashing_from, 3378, 1);
    EXPECT_NEAR(failed_at, 4504, 1);
    EXPECT_EQ(StopwatchText(), " 00:00");
    EXPECT_EQ(gInterviewFrames, 0);
    // The end: out of time with no task done (two preset) and its speech, the objective failed.
    Tick();
    EXPECT_EQ(mission.objective, 0xFF0);
    EXPECT_EQ(mission.end_ticks, 300);
    EXPECT_EQ(gbTrainingOver, 1);
    EXPECT_EQ(heard.speech.back(), kInterviewBankBase + 6);   // fewer than five (2) done, not fewer than 2
}

TEST_F(Interview, OnEasyFiveSimpleTasksPassTheTest) {
    g_difficulty = 1;
    Start();
    EXPECT_EQ(TasksComplete, 6);
    Tick();
    Car(51 * kUnit, 0);
    Tick(0x40 | 0x20 | 0x1 | 0x2 | 0x80);
    EXPECT_EQ(TasksComplete, 11);
    EXPECT_EQ(giInterviewState, kInterviewPassed);
    // The brake test's speech; then the pass is announced once.
    EXPECT_EQ(heard.speech, (std::vector<int>{kInterviewBankBase + 3}));
    Tick();
    EXPECT_EQ(mission.objective, 0x8000);
    EXPECT_EQ(mission.end_ticks, 150);
    EXPECT_EQ(gbTrainingOver, 1);
    EXPECT_GE(heard.speech.back(), kInterviewBankBase + 10);
    EXPECT_LE(heard.speech.back(), kInterviewBankBase + 12);
}

TEST_F(Interview, SlowBurnoutsAndHandBrakesDoNotCount) {
    g_difficulty = 1;
    Start();
    Tick();
    Car(50 * kUnit + 4095, 0);   // 50 as a whole number
    Tick(0x40 | 0x20 | 0x2);
    EXPECT_EQ(TaskStatus[kTaskBurnout], 0);
    EXPECT_EQ(TaskStatus[kTaskHandBrake], 0);
    EXPECT_EQ(TaskStatus[kTaskAccelerator], 0);
    Tick(0x80);
    EXPECT_EQ(TaskStatus[kTaskCruise], 1);
    EXPECT_EQ(TasksComplete, 7);
    EXPECT_EQ(TaskCompleted(kTaskCruise), 0);   // done already: nothing changes
    EXPECT_EQ(TasksComplete, 7);
}

TEST_F(Interview, DamageMarksComeOncePerFortyTicksAndTheFourthFailsOnNormalOnly) {
    for (int difficulty : {0, 1}) {
        SCOPED_TRACE(difficulty);
        g_difficulty = difficulty;
        Start();
        Tick();
        int marks_seen[6] = {};
        for (int k = 0; k < 200; ++k) {
            if (k % 41 == 0 || k % 41 == 20) gCarCarCollision = 1;   // a second hit within 40 ticks
            Tick();
            if (k / 41 < 6) marks_seen[k / 41] = giInterviewDamage;
        }
        EXPECT_EQ(marks_seen[0], 1);
        EXPECT_EQ(marks_seen[3], 4);
        EXPECT_EQ(giInterviewDamage, 4);   // marks stop at four
        EXPECT_EQ(giInterviewState, difficulty == 0 ? kInterviewFailed : kInterviewRunning);
    }
    // Scraped paint: the damage / 8 more than 30 above its reference.
    g_difficulty = 0;
    Start();
    Tick();
    car_data[0].total_damage = 248;   // 31
    Tick();
    EXPECT_EQ(giInterviewDamage, 1);
    car_data[0].total_damage = 496;   // within the cooldown the reference follows
    Tick();
    EXPECT_EQ(giInterviewDamage, 1);
}

TEST_F(Interview, SpinsNeedTheirTicksOfYawRate) {
    struct Case {
        const char* what;
        int task;
        int32_t forward, yaw;
        int first_bits;   // bits of the first tick (the 180 needs the hand brake then)
        int ticks;        // ticks of the rate before the task is done
    };
    const Case cases[] = {
        {"360: 72 ticks above 300", kTask360, 0, 301 * kUnit, 0, 72},
        {"180: the hand brake, then 42 ticks above 250", kTask180, 0, 251 * kUnit, 0x20, 42},
        {"reverse 180: reversing above 100, then 41 ticks above 200", kTaskReverse180, -101 * kUnit, 201 * kUnit, 0, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        Tick();
        Car(c.forward, c.yaw);
        for (int k = 1; k < c.ticks; ++k) {
            Tick(k == 1 ? c.first_bits : 0);
            ASSERT_EQ(TaskStatus[c.task], 0) << k;
        }
        Tick();
        EXPECT_EQ(TaskStatus[c.task], 1);
    }
    // A 180 started without the hand brake never counts.
    Start();
    Tick();
    Car(0, 251 * kUnit);
    for (int k = 0; k < 100; ++k) Tick();
    EXPECT_EQ(TaskStatus[kTask180], 0);
    // A 360 whose rate drops for a tick starts again.
    Start();
    Tick();
    Car(0, 301 * kUnit);
    for (int k = 0; k < 60; ++k) Tick();
    Car(0, 300 * kUnit);
    Tick();
    Car(0, 301 * kUnit);
    for (int k = 0; k < 71; ++k) Tick();
    EXPECT_EQ(TaskStatus[kTask360], 0);
    Tick();
    EXPECT_EQ(TaskStatus[kTask360], 1);
}

TEST_F(Interview, TheSpeedTaskNeedsSixFastTicksThenASlowOneWithoutAMarkOrReversing) {
    Start();
    Tick();
    Car(737281, 0);
    for (int k = 0; k < 6; ++k) Tick();
    Car(81919, 0);
    Tick();
    EXPECT_EQ(TaskStatus[kTaskSpeed], 1);
    Start();
    Tick();
    Car(737281, 0);
    for (int k = 0; k < 6; ++k) Tick();
    Car(-1, 0);   // reversing: the count starts again
    Tick();
    Car(81919, 0);
    Tick();
    EXPECT_EQ(TaskStatus[kTaskSpeed], 0);
    EXPECT_EQ(ReachedSpeed, 0);
}

// The middle of each zone of the test ground.
void CarInZone(int zone) {
    static const int kColumnX[3] = {-5000, -10000, -16000};
    static const int kRowZ[5] = {-9000, -12000, -15000, -18000, -21000};
    car_data[0].world_pos[0] = kColumnX[zone % 3];
    car_data[0].world_pos[2] = kRowZ[zone / 3];
}

TEST_F(Interview, SlalomsAndLapsAreZoneWalksInEitherDirection) {
    EXPECT_EQ(GetInterviewZone(-7452, -10459), 0);
    EXPECT_EQ(GetInterviewZone(-7453, -10460), 4);
    EXPECT_EQ(GetInterviewZone(-13526, -19460), 14);
    struct Case {
        const char* what;
        std::vector<int> walk;
        int task;
    };
    std::vector<int> slalom(kSlalomLeft, kSlalomLeft + 16), lap(kLapZones, kLapZones + 12);
    slalom.push_back(kSlalomLeft[0]);
    // The zone history starts cleared to zeros, a visit of zone 0: each walk starts there.
    std::vector<int> lap_back{0};
    lap_back.insert(lap_back.end(), lap.rbegin(), lap.rend());
    lap.push_back(lap[0]);
    std::vector<int> right(kSlalomRight, kSlalomRight + 16);
    right.push_back(kSlalomRight[0]);   // from zone 1: the zeros before it walk nothing
    const Case cases[] = {{"slalom left", slalom, kTaskSlalom},
                          {"slalom right", right, kTaskSlalom},
                          {"a lap", lap, kTaskLap},
                          {"a lap the other way", lap_back, kTaskLap}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarInZone(0);
        Start();
        Tick();
        for (size_t i = 0; i < c.walk.size(); ++i) {
            CarInZone(c.walk[i]);
            Tick();
            Tick();   // waiting in a zone adds nothing to the history
            EXPECT_EQ(TaskStatus[c.task], i + 1 == c.walk.size() ? 1 : 0) << i;
        }
    }
}

TEST_F(Interview, TheHelpLineAppearsOnThe252ndCallAndStaysUntilItsTaskIsDone) {
    g_difficulty = 1;
    InitInterviewTasks();
    TaskStatus[kTaskAccelerator] = 0;
    HandleHelpMessages();   // whatever came before, the accelerator's line is the current one now
    TaskStatus[kTaskAccelerator] = 1;
    TaskStatus[kTaskBrake] = 1;
    int first = -1;
    for (int call = 1; call <= 260; ++call) {
        const int shown = HandleHelpMessages();
        if (first < 0 && shown) first = call;
        if (call >= 252) {
            EXPECT_EQ(shown, 362) << call;
        }
    }
    EXPECT_EQ(first, 252);
    TaskStatus[kTaskBurnout] = 1;
    for (int call = 1; call <= 251; ++call) EXPECT_EQ(HandleHelpMessages(), 0) << call;
    EXPECT_EQ(HandleHelpMessages(), 363);
    g_difficulty = 0;
    EXPECT_EQ(HandleHelpMessages(), 0);   // not on the normal difficulty
}

TEST_F(Interview, StrikeThroughsGrowThreeTexelsATickToTheLineWidth) {
    TEXTURE_DETAILS line{};
    line.width = 100;
    Start();   // the level has no LINE: set one now
    gLineTexture = &line;
    TaskStatus[kTaskBrake] = 1;
    int full_at = -1;
    for (int tick = 1; tick <= 40 && full_at < 0; ++tick) {
        HandleCrossouts();
        if (CrossoutTimers[kTaskBrake] == 100) full_at = tick;
    }
    EXPECT_EQ(full_at, 34);   // 100 / 3 taken upward
    EXPECT_EQ(CrossoutTimers[kTaskBurnout], 0);
}

TEST_F(Interview, TheSheetIsNamedByLanguageAndDifficulty) {
    EXPECT_EQ(IviewTaskTextureName(4, 0), "levels\\iview\\tasks\\tasks_is_orig.pvr");
    EXPECT_EQ(IviewTaskTextureName(0, 1), "levels\\iview\\tasks\\tasks_en_easy.pvr");
    EXPECT_EQ(IviewTaskTextureName(5, 1), "levels\\iview\\tasks\\tasks_jp_easy.pvr");
    EXPECT_EQ(IviewTaskTextureName(9, 2), "levels\\iview\\tasks\\tasks_en.pvr");
}

// ---- The ghost trail ----

class GhostTrail : public Interview {
protected:
    void SetUp() override {
        Interview::SetUp();
        GameLevel = 5;
        gDoTraining = 1;
        gTrainingMode = 1;
        InitGhostTrail();
        giInterviewState = kInterviewRunning;
        gTrainingOffPath = 0;
        gOffPathTimer = 0;
        giTrainingSpeechCounter = 0;
    }
};

TEST_F(GhostTrail, EntriesAreLaidEveryFourTicksBlackThenWhiteAndFade) {
    game_frame = 0;
    AddToGhostTrail();
    EXPECT_EQ(gGhostTrail[0].valid, 1);
    EXPECT_EQ(gGhostTrail[0].red, 0);
    for (game_frame = 1; game_frame < 4; ++game_frame) AddToGhostTrail();
    EXPECT_EQ(gGhostTrail[1].valid, 0);
    AddToGhostTrail();   // frame 4: entry 1 written, entry 0 turns white
    EXPECT_EQ(gGhostTrail[0].red, 255);
    EXPECT_EQ(gGhostTrail[1].valid, 1);
    for (int fade = 1; fade <= 85; ++fade) {
        ++game_frame;
        AddToGhostTrail();
        if (fade == 63) {
            EXPECT_EQ(gGhostTrail[0].green, 3);
            EXPECT_EQ(gGhostTrail[0].blue, 3);
            EXPECT_EQ(gGhostTrail[0].red, 255 - 3 * 63);
        }
    }
    EXPECT_EQ(gGhostTrail[0].red, 0);
    EXPECT_EQ(gGhostTrail[0].green, 3);
}

TEST_F(GhostTrail, TheRingWrapsAfter160Ticks) {
    for (game_frame = 0; game_frame < 160; ++game_frame) AddToGhostTrail();
    EXPECT_EQ(gGhostWrap, 1);
    EXPECT_EQ(gCurrentGhostTrail, 0);
    EXPECT_LT(gGhostTrail[39].red, 255);
    AddToGhostTrail();   // frame 160 rewrites entry 0; entry 39 turns white
    EXPECT_EQ(gGhostTrail[39].red, 255);
    EXPECT_EQ(gGhostTrail[0].red, 0);
}

TEST_F(GhostTrail, TheEdgePointsLieEitherSideOfTheGhostBehindItsCentre) {
    car_data[65].world_pos[0] = 1000;
    car_data[65].world_pos[2] = 2000;
    car_data[65].heading = 0;   // along +z
    game_frame = 0;
    AddToGhostTrail();
    EXPECT_FLOAT_EQ(gGhostTrail[0].first[2], 1800.0f);
    EXPECT_FLOAT_EQ(gGhostTrail[0].second[2], 1800.0f);
    EXPECT_FLOAT_EQ(std::abs(gGhostTrail[0].first[0] - gGhostTrail[0].second[0]), 400.0f);
    EXPECT_FLOAT_EQ((gGhostTrail[0].first[0] + gGhostTrail[0].second[0]) / 2, 1000.0f);
    EXPECT_FLOAT_EQ(gGhostTrail[0].first[1], -10.0f);   // 10 above the road, y down
}

TEST_F(GhostTrail, StrayingIsWarnedEveryTickAndCountedOncePerThirtyTicks) {
    // Two entries: the check needs the newest left out and one more.
    for (game_frame = 0; game_frame <= 8; game_frame += 4) AddToGhostTrail();
    ASSERT_EQ(gCurrentGhostTrail, 3);
    for (int i = 0; i < 3; ++i) {
        gGhostTrail[i].first[0] = 0, gGhostTrail[i].first[2] = 0;
        gGhostTrail[i].second[0] = 1, gGhostTrail[i].second[2] = 0;
    }
    car_data[0].world_pos[0] = 1750;   // 1750 + 1749: on the edge of the trail
    CloseToTrail();
    EXPECT_EQ(gTrainingOffPath, 0);
    EXPECT_EQ(giTrainingSpeechCounter, 0);
    car_data[0].world_pos[0] = 1751;   // 3501
    for (int tick = 0; tick < 61; ++tick) {
        giTrainingSpeechCounter = 0;
        CloseToTrail();
        EXPECT_EQ(giTrainingSpeechCounter, 150) << tick;
    }
    EXPECT_EQ(gTrainingOffPath, 3);   // ticks 0, 30 and 60
    g_difficulty = 1;                  // never on easy
    giTrainingSpeechCounter = 0;
    CloseToTrail();
    EXPECT_EQ(giTrainingSpeechCounter, 0);
}

TEST_F(GhostTrail, BeforeTheSecondEntryNothingIsChecked) {
    game_frame = 0;
    AddToGhostTrail();
    car_data[0].world_pos[0] = 100000;
    CloseToTrail();
    EXPECT_EQ(gTrainingOffPath, 0);
    EXPECT_EQ(giTrainingSpeechCounter, 0);
}

TEST_F(GhostTrail, TheEndOfTheGhostsRunPassesTheStageOnce) {
    mission.end_ticks = 0;
    EndOfTrainingReplay();
    EXPECT_EQ(giInterviewState, kInterviewPassed);
    EXPECT_EQ(heard.stop_pads, (std::vector<int>{1}));
    EndOfTrainingReplay();
    EXPECT_EQ(heard.stop_pads, (std::vector<int>{1}));
    // The stage's end: announced without a message in training mode 1, the objective complete.
    DoTrainingMode(0);
    EXPECT_EQ(mission.objective, 0x8000);
    EXPECT_EQ(mission.end_ticks, 150);
    EXPECT_TRUE(heard.speech.empty());
}

}  // namespace
