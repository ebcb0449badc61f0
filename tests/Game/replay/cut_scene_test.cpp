// The mini cut scenes: where the figures start, how they walk and arrive, when a scene ends and how
// the camera follows the walk. The player's car stands at the origin facing +x (direction angle
// 1024), so its doors are A = (0, 200) and B = (0, -200); no road map is loaded, so the ground is at
// height 0 everywhere.
#include "Game/replay/cut_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/quaternion.h"
#include "Core/runtime/random.h"
#include "Engine/3dfx/object.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/camera_test_support.h"
#include "Game/world/motion_capture.h"
#include "fixtures/fixture_files.h"
#include "support/temp_root.h"

namespace {

// The test clips: one bone; every frame's root height 10. Walk: 8 frames, forward steps -8 on even
// frames and -12 on odd ones, so any two frames in a row step -20. Run: 6 frames of -20 each.
constexpr int kWalkFrames = 8;
constexpr int kRunFrames = 6;
constexpr float kRootHeight = 10.0f;

struct DrawCall {
    int32_t figure;
    VECTOR trans;
    const QUATERNION* bones;
    QUATERNION rotation;
};
std::vector<DrawCall> draws;
std::vector<int> palettes;
int options_loads = 0;

void RecordPalette(int palette) { palettes.push_back(palette); }
// What the renderer reads: the figure number and place the scene has set, the bones and rotation.
void RecordDraw(const QUATERNION* bones, const QUATERNION* rotation) {
    draws.push_back({bad_guy_num, ped_trans, bones, *rotation});
}
// The saved options hold the bumper view as the player's car view.
int LoadOptions() {
    ++options_loads;
    CARcameraview = 8;
    return 1;
}

int32_t Octagonal(float dx, float dz) {
    const int32_t ax = std::abs(int32_t(dx)), az = std::abs(int32_t(dz));
    return std::max(ax, az) + std::min(ax, az) / 2;
}

class CutScene : public testing::Test {
protected:
    void SetUp() override {
        FPUInit();
        ResetCameraWorld();
        car_data[0].angles[1] = 1024;
        car_data[0].heading = 1024;
        CARcameraview = 8;
        DIST = 1152.0f;
        BuildClip(0, kWalkFrames, [](int f) { return f % 2 == 0 ? -8.0f : -12.0f; });
        BuildClip(1, kRunFrames, [](int) { return -20.0f; });
        num_objects = 1;
        CutSceneActive = StartCutScene = CutToCar = 0;
        CutSceneDelay = 0;
        MCS_NumBadGuys = 1;
        MCS_Run = 0;
        MCS_DropOff = 0;
        MCS_Axis = 0;
        MCS_StartPosition = {0.0f, 0.0f, 1200.0f, 0.0f};
        MCS_EndPosition = {0.0f, 0.0f, 1200.0f, 0.0f};
        MCS_CameraStart = MCS_CameraEnd = {};
        MCS_ZoomStart = MCS_ZoomEnd = 0.0f;
        MCS_CameraPositionsSet = 0;
        for (BAD_GUY& g : bad_guys) g = {};
        CarDoorPosition = {};
        side = 0;
        start_dist = current_distance = 0;
        RandomInit(1234, 5678);
        draws.clear();
        palettes.clear();
        options_loads = 0;
        CUT_SCENE_DRAW_HOOKS drawing;
        drawing.select_palette = RecordPalette;
        drawing.draw_figure = RecordDraw;
        SetCutSceneDrawHooks(drawing);
        SetCutSceneHooks({LoadOptions});
    }
    void TearDown() override {
        for (int c = 0; c < 2; ++c) MC_Data[c] = nullptr, mcd_frames[c] = 0;
        SetCutSceneDrawHooks({});
        SetCutSceneHooks({});
        GamePaused = 0;
        FPURestore();
    }
    template <typename StepOf>
    void BuildClip(int clip, int frames, StepOf step) {
        clips_[clip].assign(kMotionClipBytes, 0);
        for (int f = 0; f < frames; ++f) {
            float* r = reinterpret_cast<float*>(clips_[clip].data() + size_t(f) * MotionFrameBytes(1));
            r[0] = 0.0f;
            r[1] = kRootHeight;
            r[2] = step(f);
            r[3] = 1.0f;
            r[4] = 0.0f, r[5] = 0.0f, r[6] = 0.0f, r[7] = 1.0f, r[8] = 1.0f;   // bone 0: identity
        }
        MC_Data[clip] = clips_[clip].data();
        mcd_frames[clip] = frames;
    }
    // A started scene whose figure 0 stands at (x, z), at frame `frame` of its clip, with no delay.
    void StartWithLeadAt(float x, float z, int32_t frame = 0) {
        StartMiniCutScene();
        bad_guys[0].position = {x, 0.0f, z, 0.0f};
        bad_guys[0].frame = frame;
        bad_guys[0].delay = 0;
    }
    std::vector<uint8_t> clips_[2];
};

// ---- Start

TEST_F(CutScene, TheNearerDoorIsTheGoalAndItsDistanceTheWalksLength) {
    struct Case {
        const char* what;
        VECTOR start, end;
        int32_t mode;
        uint8_t side;
        float door_x, door_z;
        int32_t length;
    };
    const Case cases[] = {
        // (0, 1200): 1000 from A, 1400 from B.
        {"start beside door A", {0, 0, 1200, 0}, {}, 0, 0, 0.0f, 200.0f, 1000},
        // (300, -600): from A sqrt(300^2 + 800^2) = 854.4; from B 500.
        {"start nearer door B", {300, 0, -600, 0}, {}, 0, 1, 0.0f, -200.0f, 500},
        // (500, 0): 538.5 from both doors; a tie takes B.
        {"a tie takes door B", {500, 0, 0, 0}, {}, 0, 1, 0.0f, -200.0f, 538},
        // Mode 2: the walk runs from the start to the end point, (0, 1200) to (600, 2000): 1000.
        {"mode 2 measures start to end", {0, 0, 1200, 0}, {600, 0, 2000, 0}, 2, 0, 0.0f, 200.0f, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MCS_StartPosition = c.start;
        MCS_EndPosition = c.end;
        MCS_DropOff = c.mode;
        GetDoorPosition();
        EXPECT_EQ(side, c.side);
        EXPECT_NEAR(CarDoorPosition.x, c.door_x, 0.01f);
        EXPECT_NEAR(CarDoorPosition.z, c.door_z, 0.01f);
        EXPECT_EQ(start_dist, c.length);
    }
}

TEST_F(CutScene, TheStartPlacesTheFiguresAndTheCameraBesideTheCar) {
    struct Case {
        const char* what;
        int32_t mode, requested, run, axis;
        int32_t placed;
    };
    const Case cases[] = {
        {"pick-up, four walkers spread along x", 0, 4, 0, 0, 4},
        {"pick-up, five runners cut to four, spread along z", 0, 5, 1, 3, 4},
        {"drop-off, two walkers at the door", 1, 2, 0, 0, 2},
        {"mode 2, one runner", 2, 1, 1, 0, 1},
        {"no figures", 0, 0, 0, 0, 0},
        {"a negative count gives none", 0, -3, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        MCS_DropOff = c.mode;
        MCS_NumBadGuys = c.requested;
        MCS_Run = c.run;
        MCS_Axis = c.axis;
        MCS_StartPosition = {0.0f, 7.0f, 1200.0f, 0.0f};
        MCS_EndPosition = {0.0f, 9.0f, 2200.0f, 0.0f};

        // The draws the start makes, in its order: spread (not in a drop-off), frame, delay.
        RandomInit(1234, 5678);
        struct Expect { float x, z; int32_t frame, delay; };
        std::vector<Expect> want;
        const int frames = c.run ? kRunFrames : kWalkFrames;
        int32_t delay = 0;
        for (int k = 0; k < c.placed; ++k) {
            Expect e{0.0f, 200.0f, 0, delay};
            if (c.mode != 1) {
                const float spread = float((Random() & 511) - 256);
                e = {c.axis == 0 ? spread : 0.0f, c.axis == 0 ? 1200.0f : 1200.0f + spread, 0, delay};
            }
            e.frame = Random() % frames;
            delay += (Random() & 15) + (c.run ? 20 : 40);
            want.push_back(e);
        }
        RandomInit(1234, 5678);

        StartMiniCutScene();
        EXPECT_EQ(CutSceneActive, 1);
        EXPECT_EQ(CutSceneDelay, 50);
        EXPECT_EQ(cameraview, 7);
        if (c.requested > 4) {
            EXPECT_EQ(MCS_NumBadGuys, 4);
        }
        for (int k = c.placed; k < kMaxBadGuys; ++k) EXPECT_EQ(bad_guys[k].active, 0) << k;
        for (int k = 0; k < c.placed; ++k) {
            SCOPED_TRACE(k);
            const BAD_GUY& g = bad_guys[k];
            EXPECT_EQ(g.active, 1);
            EXPECT_EQ(g.clip, c.run ? 2 : 1);
            EXPECT_EQ(g.delay, want[size_t(k)].delay);
            EXPECT_EQ(g.frame, want[size_t(k)].frame);
            EXPECT_NEAR(g.position.x, want[size_t(k)].x, 0.01f);
            EXPECT_NEAR(g.position.z, want[size_t(k)].z, 0.01f);
            // The start point or the door is copied whole: y comes along.
            EXPECT_EQ(g.position.y, c.mode == 1 ? 0.0f : 7.0f);
            // Walkers follow one another by 40 to 55 ticks, runners by 20 to 35.
            if (k > 0) {
                const int gap = g.delay - bad_guys[k - 1].delay;
                EXPECT_GE(gap, c.run ? 20 : 40);
                EXPECT_LE(gap, c.run ? 35 : 55);
            }
        }
        // The camera's target: 800 on the far side of the car from door A, i.e. at (0, -800).
        EXPECT_NEAR(CameraPos.x, 0.0f, 0.01f);
        EXPECT_NEAR(CameraPos.z, -800.0f, 0.01f);
        EXPECT_FLOAT_EQ(CameraPos.y, 1024.0f);   // -0 - (-1024)
        // In a drop-off and in mode 2 the goal becomes the end point.
        if (c.mode != 0) {
            EXPECT_EQ(CarDoorPosition.z, 2200.0f);
            EXPECT_EQ(CarDoorPosition.y, 9.0f);
        } else {
            EXPECT_NEAR(CarDoorPosition.z, 200.0f, 0.01f);
        }
    }
}

// The same start worked by hand: the generator seeded (1234, 5678) draws 155948504, 263854424,
// 1781461228, 1240678044, 1604431099, 748355732, 866228061, 1434335445, 226768623, 964993583,
// 285709893, 2010294862; per walker a spread ((r & 511) - 256), a frame (r mod 8) and a gap
// ((r & 15) + 40).
TEST_F(CutScene, FourWalkersTakeTheirSpreadsFramesAndDelaysFromThreeDrawsEach) {
    MCS_NumBadGuys = 4;
    MCS_StartPosition = {0.0f, 7.0f, 1200.0f, 0.0f};
    RandomInit(1234, 5678);
    StartMiniCutScene();
    const struct {
        float x;
        int32_t frame, delay;
    } want[4] = {
        {216.0f, 0, 0},      // 216, 0, gap 12 + 40
        {-100.0f, 3, 52},    // -100, 3, gap 4 + 40
        {93.0f, 5, 96},      // 93, 5, gap 15 + 40
        {-209.0f, 5, 151},   // -209, 5
    };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(bad_guys[k].position.x, want[k].x);
        EXPECT_EQ(bad_guys[k].position.z, 1200.0f);
        EXPECT_EQ(bad_guys[k].frame, want[k].frame);
        EXPECT_EQ(bad_guys[k].delay, want[k].delay);
    }
}

TEST_F(CutScene, TheCameraStandsOppositeDoorB) {
    MCS_StartPosition = {0.0f, 0.0f, -1200.0f, 0.0f};
    StartMiniCutScene();
    EXPECT_EQ(side, 1);
    EXPECT_NEAR(CameraPos.x, 0.0f, 0.01f);
    EXPECT_NEAR(CameraPos.z, 800.0f, 0.01f);
}

TEST_F(CutScene, WithoutTheClipTheSceneRunsEmptyAndEnds) {
    MC_Data[0] = nullptr;
    mcd_frames[0] = 0;
    MCS_NumBadGuys = 2;
    StartCutScene = 1;
    bad_guys[1].active = 1;   // left over from an earlier scene
    ControlMiniCutScene(0);
    EXPECT_EQ(bad_guys[0].active, 0);
    EXPECT_EQ(bad_guys[1].active, 0);
    for (int tick = 2; tick <= 50; ++tick) ControlMiniCutScene(0);
    EXPECT_EQ(CutSceneActive, 0);
    EXPECT_EQ(CutToCar, 1);
}

TEST_F(CutScene, TheTickGoesThroughTheFiguresTheScriptCountsAtMostFour) {
    // A scene set up figure by figure: one walker 1000 from its goal at (0, 200), no delay.
    CutSceneActive = 1;
    CutSceneDelay = 50;
    CarDoorPosition = {0.0f, 0.0f, 200.0f, 0.0f};
    bad_guys[0] = {1, 1, 0, 0, {0.0f, 0.0f, 1200.0f, 0.0f}};
    MCS_NumBadGuys = 1;
    ControlMiniCutScene(0);
    // Frames 0 and 1 step -8 and -12 toward the goal (heading 0, along -z from the figure).
    EXPECT_NEAR(bad_guys[0].position.z, 1180.0f, 0.01f);
    EXPECT_EQ(current_distance, 1000);
    EXPECT_EQ(CutSceneDelay, 50);
    // The count raised past four by a script: only the four figures there are are looked at.
    MCS_NumBadGuys = 9;
    ControlMiniCutScene(0);
    EXPECT_NEAR(bad_guys[0].position.z, 1160.0f, 0.01f);
    EXPECT_EQ(CutSceneActive, 1);
}

// ---- Walking and arriving

TEST_F(CutScene, AWalkerStepsTwoClipFramesATickTowardItsGoalAndArrives) {
    StartWithLeadAt(0.0f, 1200.0f);
    // Heading from the door (0, 200) to the figure is 0 (+z): each tick moves z by the two frames'
    // steps, -20, and the frame on by 2 modulo 8.
    ControlMiniCutScene(0);
    EXPECT_NEAR(bad_guys[0].position.z, 1180.0f, 0.01f);
    EXPECT_NEAR(bad_guys[0].position.x, 0.0f, 0.01f);
    EXPECT_EQ(bad_guys[0].frame, 2);
    EXPECT_EQ(current_distance, 1000);
    for (int tick = 2; tick <= 4; ++tick) ControlMiniCutScene(0);
    EXPECT_EQ(bad_guys[0].frame, 0);
    EXPECT_NEAR(bad_guys[0].position.z, 1120.0f, 0.01f);

    // Before tick n the figure is 1000 - 20 (n - 1) from the door: tick 49 finds it 40 away, below
    // 50, and it stops at z = 240.
    for (int tick = 5; tick <= 48; ++tick) ControlMiniCutScene(0);
    EXPECT_EQ(bad_guys[0].active, 1);
    EXPECT_EQ(current_distance, 60);
    ControlMiniCutScene(0);
    EXPECT_EQ(bad_guys[0].active, 0);
    EXPECT_EQ(current_distance, 40);
    EXPECT_NEAR(bad_guys[0].position.z, 240.0f, 0.01f);

    // The linger: 50 ticks counted from the arrival tick, so the scene ends on tick 98.
    EXPECT_EQ(CutSceneDelay, 49);
    for (int tick = 50; tick <= 97; ++tick) ControlMiniCutScene(0);
    EXPECT_EQ(CutSceneActive, 1);
    ControlMiniCutScene(0);
    EXPECT_EQ(CutSceneActive, 0);
    EXPECT_EQ(CutToCar, 1);
    EXPECT_NEAR(bad_guys[0].position.z, 240.0f, 0.01f);
}

TEST_F(CutScene, TheWalkUsesFramesFAndFPlusOneOfTheClip) {
    // A three-frame clip of steps -5, -10, -30.
    BuildClip(0, 3, [](int f) { return f == 0 ? -5.0f : f == 1 ? -10.0f : -30.0f; });
    StartWithLeadAt(0.0f, 1200.0f, 2);
    ControlMiniCutScene(0);   // frames 2 and 0: -35
    EXPECT_NEAR(bad_guys[0].position.z, 1165.0f, 0.01f);
    EXPECT_EQ(bad_guys[0].frame, 1);
    ControlMiniCutScene(0);   // frames 1 and 2: -40
    EXPECT_NEAR(bad_guys[0].position.z, 1125.0f, 0.01f);
    EXPECT_EQ(bad_guys[0].frame, 0);
    ControlMiniCutScene(0);   // frames 0 and 1: -15
    EXPECT_NEAR(bad_guys[0].position.z, 1110.0f, 0.01f);
    EXPECT_EQ(bad_guys[0].frame, 2);
}

TEST_F(CutScene, TheHeadingTurnsTheStepTowardTheGoal) {
    struct Case {
        const char* what;
        float x, z;        // figure
        float want_x, want_z;
    };
    // Goal (0, 200). A step of -20 along the heading from the goal to the figure.
    const Case cases[] = {
        {"from +z", 0.0f, 1200.0f, 0.0f, 1180.0f},
        {"from -z", 0.0f, -800.0f, 0.0f, -780.0f},
        {"from +x", 1000.0f, 200.0f, 980.0f, 200.0f},
        {"from -x", -1000.0f, 200.0f, -980.0f, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        StartWithLeadAt(c.x, c.z);
        ControlMiniCutScene(0);
        EXPECT_NEAR(bad_guys[0].position.x, c.want_x, 0.01f);
        EXPECT_NEAR(bad_guys[0].position.z, c.want_z, 0.01f);
    }
}

TEST_F(CutScene, WhilePausedTheFiguresKeepTheirPlacesAndFrames) {
    StartWithLeadAt(0.0f, 1200.0f, 3);
    GamePaused = 1;
    for (int tick = 0; tick < 5; ++tick) ControlMiniCutScene(0);
    EXPECT_EQ(bad_guys[0].position.z, 1200.0f);
    EXPECT_EQ(bad_guys[0].frame, 3);
    EXPECT_EQ(CutSceneActive, 1);
}

TEST_F(CutScene, AFigureOnItsGoalWhenItsDelayEndsArrivesAtOnceUndrawn) {
    StartMiniCutScene();
    bad_guys[0].position = {0.0f, 0.0f, 230.0f, 0.0f};   // 30 from the door
    bad_guys[0].delay = 2;
    ControlMiniCutScene(0);
    ControlMiniCutScene(0);
    EXPECT_EQ(bad_guys[0].delay, 0);
    EXPECT_EQ(bad_guys[0].active, 1);
    ControlMiniCutScene(1);
    EXPECT_EQ(bad_guys[0].active, 0);
    EXPECT_TRUE(draws.empty());
}

// A whole scene from the script's request to its end: every figure reaches its goal, and the scene
// ends on the 50th tick counted from the tick in which the last one arrived (from the start tick
// when there are none).
TEST_F(CutScene, ScenesOfEveryKindEndFiftyTicksAfterTheLastArrival) {
    struct Case {
        const char* what;
        int32_t mode, requested, run;
        int32_t figures;
        float goal_x, goal_z;
    };
    const Case cases[] = {
        {"pick-up, no figures", 0, 0, 0, 0, 0.0f, 200.0f},
        {"pick-up, one walker", 0, 1, 0, 1, 0.0f, 200.0f},
        {"pick-up, four runners", 0, 4, 1, 4, 0.0f, 200.0f},
        {"pick-up, five walkers", 0, 5, 0, 4, 0.0f, 200.0f},
        {"drop-off, four walkers", 1, 4, 0, 4, 0.0f, 1200.0f},
        {"drop-off, one runner", 1, 1, 1, 1, 0.0f, 1200.0f},
        {"mode 2, four runners", 2, 4, 1, 4, 0.0f, 2200.0f},
        {"mode 2, one walker", 2, 1, 0, 1, 0.0f, 2200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        MCS_DropOff = c.mode;
        MCS_NumBadGuys = c.requested;
        MCS_Run = c.run;
        MCS_EndPosition = {0.0f, 0.0f, c.mode == 2 ? 2200.0f : 1200.0f, 0.0f};
        StartCutScene = 1;
        int last_arrival = 0, end = 0;
        for (int tick = 1; tick <= 600 && !end; ++tick) {
            ControlMiniCutScene(0);
            if (tick == 1) {
                EXPECT_EQ(StartCutScene, 0);
            }
            bool all_in = true;
            for (int k = 0; k < c.figures; ++k) all_in = all_in && bad_guys[k].active == 0;
            if (all_in && !last_arrival) last_arrival = tick;
            if (!CutSceneActive) end = tick;
        }
        ASSERT_NE(end, 0);
        EXPECT_EQ(MCS_NumBadGuys, c.figures);
        EXPECT_EQ(end, last_arrival + 49);
        if (c.figures == 0) {
            EXPECT_EQ(end, 50);
        }
        for (int k = 0; k < c.figures; ++k) {
            SCOPED_TRACE(k);
            EXPECT_LT(Octagonal(bad_guys[k].position.x - c.goal_x, bad_guys[k].position.z - c.goal_z), 50);
        }
        EXPECT_EQ(CutToCar, 1);
        EXPECT_EQ(MCS_CameraPositionsSet, 0);
    }
}

TEST_F(CutScene, WithBothCameraPositionsTheEndLeavesTheCameraWhereItIs) {
    MCS_NumBadGuys = 0;
    MCS_CameraPositionsSet = 2;
    StartCutScene = 1;
    for (int tick = 1; tick <= 50; ++tick) ControlMiniCutScene(0);
    EXPECT_EQ(CutSceneActive, 0);
    EXPECT_EQ(CutToCar, 0);
    EXPECT_EQ(MCS_CameraPositionsSet, 0);
}

// ---- The ends

TEST_F(CutScene, TheLeadFigureTooFarFromItsGoalEndsTheSceneAtOnce) {
    struct Case {
        const char* what;
        float z;             // figure 0 at (0, z); the door at (0, 200)
        int32_t positions;   // camera commands given
        bool ends;
        int32_t cut_to_car;
    };
    const Case cases[] = {
        {"exactly 20000 goes on", 20200.0f, 0, false, 0},
        {"20001 ends and cuts to the car", 20201.0f, 0, true, 1},
        {"20001 with a fixed camera path ends without the cut", 20201.0f, 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        StartWithLeadAt(0.0f, c.z);
        MCS_CameraPositionsSet = c.positions;
        DIST = 600.0f;
        CameraPos.y = -900.0f;
        current_camera_xangle = 300;
        ControlMiniCutScene(0);
        EXPECT_EQ(CutSceneActive, c.ends ? 0 : 1);
        EXPECT_EQ(CutToCar, c.cut_to_car);
        if (c.ends) {
            EXPECT_EQ(cameraview, 8);   // the player's car view, from the saved options
            EXPECT_EQ(options_loads, 1);
            EXPECT_EQ(current_camera_xangle, 0);
            EXPECT_EQ(current_camera_yangle, 3072);   // (1024 + 2048) & 4095
            EXPECT_EQ(DIST, 384.0f);
            EXPECT_EQ(CameraPos.y, -256.0f);
            EXPECT_EQ(MCS_CameraPositionsSet, 0);
        } else {
            EXPECT_EQ(cameraview, 7);
            EXPECT_EQ(options_loads, 0);
        }
    }
}

TEST_F(CutScene, CutToCarPutsTheCameraBackAndDoesNothingElse) {
    StartWithLeadAt(0.0f, 1200.0f);
    CutToCar = 1;
    DIST = 700.0f;
    ControlMiniCutScene(1);
    EXPECT_EQ(CutToCar, 0);
    EXPECT_EQ(options_loads, 1);
    EXPECT_EQ(DIST, 384.0f);
    EXPECT_EQ(bad_guys[0].position.z, 1200.0f);   // nobody walked
    EXPECT_TRUE(draws.empty());
}

TEST_F(CutScene, CutToCarAfterTheSceneRunsTheCameraInTheCarViews) {
    CutToCar = 1;
    car_data[0].world_pos[0] = 1000;
    car_data[0].world_pos[2] = 5000;
    ControlMiniCutScene(0);
    EXPECT_EQ(CutToCar, 0);
    EXPECT_EQ(cameraview, 8);
    EXPECT_EQ(CARcameraview, 8);
    EXPECT_EQ(current_camera_xangle, 0);
    EXPECT_EQ(DIST, 384.0f);
    // The bumper view of a car at (1000, 0, 5000) facing +x: 350 ahead of it.
    EXPECT_NEAR(camera_position.x, 1350.0f, 1.0f);
    EXPECT_NEAR(camera_position.z, 5000.0f, 1.0f);
}

// ---- Drawing

class CutSceneDrawing : public CutScene {
protected:
    // The camera at (x, -214, z) turned by `yaw` (0 looks along +z), its frustum built.
    void Camera(float x, float z, int16_t yaw) {
        camera_position = {x, -214.0f, z, 0.0f};
        camera_angle = {0, yaw, 0, 0};
        frustrum_far_clip = 20000.0f;
        BuildWorldMatrix();
        SetupFrustrum();
    }
};

TEST_F(CutSceneDrawing, AVisibleFigureIsDrawnAtItsGroundPointWithItsFramesBones) {
    MCS_NumBadGuys = 2;
    StartWithLeadAt(0.0f, 1200.0f, 0);
    bad_guys[1].delay = 1;
    Camera(0.0f, 0.0f, 0);
    ControlMiniCutScene(0);   // the lead walks to z 1180, frame 2; figure 1's delay runs out
    ControlMiniCutScene(1);
    ASSERT_EQ(draws.size(), 2u);
    const DrawCall& d = draws[0];
    EXPECT_EQ(d.figure, 0);
    // Ground point: -224 - 0 plus the frame's root height 10; z moved by frame 2's step, -8.
    EXPECT_NEAR(d.trans.x, 0.0f, 0.01f);
    EXPECT_NEAR(d.trans.y, -214.0f, 0.01f);
    EXPECT_NEAR(d.trans.z, 1172.0f, 0.01f);
    // Frame 2 of one-bone records of 16 + 20 bytes, past its 16-byte root: 2 x 36 + 16 = 88.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(d.bones), MC_Data[0] + 88);
    // Angles (2048, 0, 0): half a turn about x, the quaternion (1, 0, 0, 0).
    EXPECT_NEAR(d.rotation.x, 1.0f, 1e-5f);
    EXPECT_NEAR(d.rotation.y, 0.0f, 1e-5f);
    EXPECT_NEAR(d.rotation.z, 0.0f, 1e-5f);
    EXPECT_NEAR(d.rotation.w, 0.0f, 1e-5f);
    EXPECT_EQ(model_base, ped3base);
    EXPECT_EQ(draws[1].figure, 1);
    // The draw pass selects the figures' palette and moves nobody.
    EXPECT_EQ(palettes, std::vector<int>{14});
    EXPECT_NEAR(bad_guys[0].position.z, 1180.0f, 0.01f);
    EXPECT_EQ(bad_guys[0].frame, 2);
}

TEST_F(CutSceneDrawing, FiguresBeyondRangeOrBehindTheCameraAreNotDrawn) {
    struct Case {
        const char* what;
        float camera_x, camera_z;
        int16_t yaw;
        float figure_x, figure_z;
        bool drawn;
        int tested;   // the frustum result left in do_z_clipping: 1 in view, 0 out, -7 not tested
    };
    // The figure's drawing point is its position moved by frame 0's step, 8, toward the door (0, 200).
    const Case cases[] = {
        {"in view", 0.0f, 0.0f, 0, 0.0f, 1208.0f, true, 1},
        // 16000 along z from the camera: beyond 15000, neither tested nor drawn.
        {"beyond range", 0.0f, -14800.0f, 0, 0.0f, 1208.0f, false, -7},
        // dx 12000, dz 6000 from the camera: the estimate 15000 is still in range.
        {"at the edge of range", 0.0f, 0.0f, int16_t((-Arc_Tan(2, 1)) & 4095), 12008.0f, 6004.0f, true, 1},
        // dx 12000, dz 6001: 15000.5 truncated, but the estimate takes 12000 + 3000 = 15000.
        {"one past the edge along z", 0.0f, -1.0f, int16_t((-Arc_Tan(2, 1)) & 4095), 12008.0f, 6004.0f, true, 1},
        // dx 15001: out of range.
        {"one past the edge along x", 0.0f, 1200.0f, 3072, 15009.0f, 1200.0f, false, -7},
        {"behind the camera", 0.0f, 3000.0f, 0, 0.0f, 1208.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        StartWithLeadAt(c.figure_x, c.figure_z);
        Camera(c.camera_x, c.camera_z, c.yaw);
        model_base = -7;
        do_z_clipping = -7;
        ControlMiniCutScene(1);
        EXPECT_EQ(draws.size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(model_base, c.drawn ? ped3base : -7);
        EXPECT_EQ(bad_guys[0].active, 1);
        if (c.tested == 1)
            EXPECT_NE(do_z_clipping, 0);
        else
            EXPECT_EQ(do_z_clipping, c.tested);
    }
}

TEST_F(CutSceneDrawing, TheDrawPassStartsNoScene) {
    StartCutScene = 1;
    ControlMiniCutScene(1);
    EXPECT_EQ(CutSceneActive, 0);
    EXPECT_EQ(StartCutScene, 1);
    EXPECT_TRUE(palettes.empty());
    ControlMiniCutScene(0);
    EXPECT_EQ(CutSceneActive, 1);
}

// ---- The camera

class CutSceneCamera : public CutScene {
protected:
    // A running pick-up from (0, 1200): door A, a walk of 1000; figure 0 `distance` from the door.
    void Running(int32_t distance, int32_t mode = 0) {
        MCS_DropOff = mode;
        StartWithLeadAt(0.0f, 200.0f + float(distance));
        current_distance = distance;
        if (mode != 0) start_dist = 1000;
    }
};

TEST_F(CutSceneCamera, BothCameraPositionsGiveTheFixedPathFromStartToEnd) {
    MCS_CameraPositionsSet = 2;
    MCS_CameraStart = {1000.0f, -500.0f, 0.0f, 0.0f};
    MCS_CameraEnd = {0.0f, -300.0f, 2000.0f, 0.0f};
    MCS_ZoomStart = 193.0f;
    MCS_ZoomEnd = 772.0f;
    struct Case {
        int32_t distance;
        float x, y, z, dist;
    };
    const Case cases[] = {
        {1000, 1000.0f, -500.0f, 0.0f, 193.0f},     // t 4096: the start
        {2000, 1000.0f, -500.0f, 0.0f, 193.0f},     // twice the walk is still t 4096
        {500, 500.0f, -400.0f, 1000.0f, 482.5f},    // t 2048: halfway
        {250, 250.0f, -350.0f, 1500.0f, 627.25f},   // t 1024
        {0, 0.0f, -300.0f, 2000.0f, 772.0f},        // t 0: the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Running(c.distance);
        PlaceCameraCutScene();
        EXPECT_NEAR(camera_position.x, c.x, 0.01f);
        EXPECT_NEAR(camera_position.y, c.y, 0.01f);
        EXPECT_NEAR(camera_position.z, c.z, 0.01f);
        EXPECT_NEAR(CameraPos.x, c.x, 0.01f);
        EXPECT_NEAR(CameraPos.z, c.z, 0.01f);
        EXPECT_NEAR(DIST, c.dist, 0.01f);
    }
}

TEST_F(CutSceneCamera, OneCameraPositionIsNotAFixedPath) {
    MCS_CameraPositionsSet = 1;
    MCS_CameraStart = {1000.0f, -500.0f, 0.0f, 0.0f};
    Running(1000);
    camera_position = {0.0f, 0.0f, 0.0f, 0.0f};
    PlaceCameraCutScene();
    // The target beside the car (0, -800) at 1024 above the ground: one eighth of the way.
    EXPECT_EQ(camera_position.x, 0.0f);
    EXPECT_EQ(camera_position.y, -128.0f);
    EXPECT_EQ(camera_position.z, -100.0f);
    EXPECT_EQ(DIST, 1152.0f);
}

TEST_F(CutSceneCamera, TheHeightFollowsTheWalkAndTheCameraEasesAnEighth) {
    struct Case {
        const char* what;
        int32_t mode, distance;
        int32_t elevation;    // MCS_SETSTARTHEIGHT, or 0 for the camera's own values
        float target_y;
        float dist;           // DIST afterwards
    };
    const Case cases[] = {
        // Pick-up: -g - q - 200 with q = distance x 824 / 1000.
        {"pick-up at the start", 0, 1000, 0, -1024.0f, 1152.0f},
        {"pick-up halfway", 0, 500, 0, -612.0f, 1152.0f},
        {"pick-up at the end", 0, 0, 0, -200.0f, 1152.0f},
        // Drop-off: -g + q + e.
        {"drop-off at the start", 1, 1000, 0, -200.0f, 1152.0f},
        {"drop-off at the end", 1, 0, 0, -1024.0f, 1152.0f},
        // Mode 2 also zooms: 784 - 0.097656 t.
        {"mode 2 at the start", 2, 1000, 0, -200.0f, 384.0f},
        {"mode 2 halfway", 2, 500, 0, -612.0f, 584.0f},
        {"mode 2 at the end", 2, 0, 0, -1024.0f, 784.0f},
        // A script height of -600 gives a step of 400: from 600 down to 200 above the ground.
        {"pick-up from a script height", 0, 1000, -600, -600.0f, 1152.0f},
        {"pick-up halfway from a script height", 0, 500, -600, -400.0f, 1152.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.elevation) {
            CAMERA_START_ELEVATION = c.elevation;
            CAMERA_DELTA = -200 - c.elevation;
        }
        Running(c.distance, c.mode);
        camera_position = {80.0f, 0.0f, 0.0f, 0.0f};
        PlaceCameraCutScene();
        EXPECT_FLOAT_EQ(CameraPos.y, c.target_y);
        // (target - now) truncated, divided by 8 toward zero.
        EXPECT_EQ(camera_position.y, float(int(c.target_y) / 8));
        EXPECT_EQ(camera_position.z, -100.0f);
        EXPECT_EQ(camera_position.x, 70.0f);
        EXPECT_NEAR(DIST, c.dist, 0.01f);
    }
}

TEST_F(CutSceneCamera, WhilePausedTheCameraDoesNotEase) {
    Running(1000);
    camera_position = {80.0f, -50.0f, 30.0f, 0.0f};
    GamePaused = 1;
    PlaceCameraCutScene();
    EXPECT_EQ(camera_position.x, 80.0f);
    EXPECT_EQ(camera_position.y, -50.0f);
    EXPECT_EQ(camera_position.z, 30.0f);
}

TEST_F(CutSceneCamera, AWalkOfLengthZeroPutsTheCameraAtItsEnd) {
    struct Case {
        const char* what;
        int32_t mode, positions;
        float target_y, dist;
    };
    const Case cases[] = {
        {"pick-up starting on the door", 0, 0, -200.0f, 1152.0f},
        {"drop-off starting on the door", 1, 0, -1024.0f, 1152.0f},
        {"mode 2 from a point to itself", 2, 0, -1024.0f, 784.0f},
        {"fixed path", 0, 2, -300.0f, 772.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Door A is at (0, 200): start there; mode 2 ends there too.
        MCS_StartPosition = MCS_EndPosition = {0.0f, 0.0f, 200.0f, 0.0f};
        MCS_DropOff = c.mode;
        MCS_CameraPositionsSet = c.positions;
        MCS_CameraStart = {1000.0f, -500.0f, 0.0f, 0.0f};
        MCS_CameraEnd = {0.0f, -300.0f, 2000.0f, 0.0f};
        MCS_ZoomStart = 193.0f;
        MCS_ZoomEnd = 772.0f;
        StartMiniCutScene();
        ASSERT_EQ(start_dist, 0);
        current_distance = 30;
        PlaceCameraCutScene();
        EXPECT_FLOAT_EQ(CameraPos.y, c.target_y);
        EXPECT_NEAR(DIST, c.dist, 0.01f);
    }
}

TEST_F(CutSceneCamera, TheCameraAimsAtTheLeadFigure) {
    struct Case {
        const char* what;
        VECTOR camera;
        float figure_y;
        int pitch, yaw;
    };
    // The figure at (0, 0); the fixed path holds the camera still.
    const Case cases[] = {
        // 1000 along +x, 1000 up: looking along -x (yaw -3072 = 1024), down by an eighth of a turn.
        {"from +x, above", {1000.0f, -1000.0f, 0.0f, 0.0f}, 0.0f, 512, 1024},
        // 1000 along -z, level with the figure's stored height: yaw 0, pitch 0.
        {"from -z, level", {0.0f, -300.0f, -1000.0f, 0.0f}, 300.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        MCS_CameraPositionsSet = 2;
        MCS_CameraStart = MCS_CameraEnd = c.camera;
        Running(1000);
        bad_guys[0].position = {0.0f, c.figure_y, 0.0f, 0.0f};
        PlaceCameraCutScene();
        EXPECT_EQ(current_camera_xangle, c.pitch);
        EXPECT_EQ(camera_angle.x, c.pitch);
        EXPECT_EQ(current_camera_yangle, c.yaw);
        EXPECT_EQ(camera_angle.y, c.yaw);
        EXPECT_EQ(camera_angle.z, 0);
    }
}

TEST_F(CutSceneCamera, TheGameCameraHandsViewSevenToTheScene) {
    MCS_CameraPositionsSet = 2;
    MCS_CameraStart = MCS_CameraEnd = {1000.0f, -1000.0f, 0.0f, 0.0f};
    MCS_ZoomStart = MCS_ZoomEnd = 500.0f;
    Running(1000);
    ControlCamera(0);
    EXPECT_EQ(cameraview, 7);
    EXPECT_EQ(camera_position.x, 1000.0f);
    EXPECT_EQ(DIST, 500.0f);
    // No scene: the cut-scene camera places nothing.
    CutSceneActive = 0;
    camera_position = {5.0f, 6.0f, 7.0f, 0.0f};
    PlaceCameraCutScene();
    EXPECT_EQ(camera_position.x, 5.0f);
}

// ---- A scene from the mission script

// The tick's order: the scene, the camera, later the mission script. The script asks for a scene,
// waits for it and goes on in the tick in which it ends; the next tick puts the camera back on
// the car.
TEST_F(CutScene, TheScriptWaitsWhileTheCameraWatchesTheScene) {
    TempDataRoot root;
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission7.zms",
                                 "MCS_SETSTARTCOORD 0 0 1200\nMCS_SETNUMBADGUYS 1\nMCS_SETWALK\nMCS_DROPOFF 0\n"
                                 "MCS_ACTIVATE\nMCS_WAITFORSCENE\nUSERVAR1 5\nWAIT 0\n"));
    ASSERT_EQ(LoadMission(7), 1);
    int end = 0;
    for (int tick = 1; tick <= 400 && !end; ++tick) {
        ControlMiniCutScene(0);
        ControlCamera(0);
        MissionHandler();
        if (tick >= 2 && CutSceneActive) {
            EXPECT_EQ(cameraview, 7);
            EXPECT_EQ(mission.user_var[0], 0);
        }
        if (tick >= 2 && !CutSceneActive) end = tick;
    }
    ASSERT_NE(end, 0);
    EXPECT_EQ(mission.user_var[0], 5);
    EXPECT_EQ(bad_guys[0].active, 0);
    // The camera has eased to within an eighth step of its target beside the car.
    EXPECT_LT(std::fabs(camera_position.y - CameraPos.y), 8.0f);
    EXPECT_LT(std::fabs(camera_position.x - 0.0f), 8.0f);
    EXPECT_LT(std::fabs(camera_position.z + 800.0f), 8.0f);
    EXPECT_EQ(CutToCar, 1);
    ControlMiniCutScene(0);
    ControlCamera(0);
    EXPECT_EQ(CutToCar, 0);
    EXPECT_EQ(cameraview, 8);
    DestroyMissionScript();
}

// ---- Determinism

// The state the simulation carries from tick to tick, hashed field by field.
uint64_t SceneHash() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return uint64_t(u);
    };
    for (const BAD_GUY& g : bad_guys) {
        mix(g.active), mix(g.clip), mix(uint64_t(uint16_t(g.delay))), mix(uint64_t(uint32_t(g.frame)));
        mix(bits(g.position.x)), mix(bits(g.position.y)), mix(bits(g.position.z));
    }
    mix(uint64_t(CutSceneActive)), mix(uint64_t(CutSceneDelay)), mix(uint64_t(CutToCar));
    mix(uint64_t(uint32_t(current_distance)));
    mix(gRandomState.s1), mix(gRandomState.s2);
    return h;
}

TEST_F(CutScene, TheSameInputsGiveTheSameTicksWhateverTheFramesDrawn) {
    auto run = [&](int frames_per_tick) {
        SetUp();
        MCS_NumBadGuys = 4;
        MCS_Run = 1;
        MCS_Axis = 1;
        StartCutScene = 1;
        std::vector<uint64_t> hashes;
        for (int tick = 0; tick < 200; ++tick) {
            ControlMiniCutScene(0);
            hashes.push_back(SceneHash());
            for (int f = 0; f < frames_per_tick; ++f) ControlMiniCutScene(1);
        }
        return hashes;
    };
    const std::vector<uint64_t> no_frames = run(0);
    EXPECT_EQ(run(0), no_frames);
    EXPECT_EQ(run(1), no_frames);
    EXPECT_EQ(run(3), no_frames);
}

}  // namespace
