// Fly-by files and the camera spline: loading, refusing damaged files, the frame-to-parameter
// cubic, and a flight from its first point to its end.
#include "Game/replay/flyby.h"

#include <gtest/gtest.h>

#include <string>

#include "Core/runtime/app.h"
#include "Core/shared/mission_record.h"
#include "Game/replay/camera_test_support.h"
#include "fixtures/fixture_files.h"
#include "fixtures/flyby_writer.h"
#include "support/temp_root.h"

namespace {

// Builds last + 1 points, indices 0 to last inclusive, on a straight line, so a test can work out
// the camera from the frame alone. With spacing 10, frame 20 is point 2: x 200, z 100, zoom 386.
std::vector<FlyByPointText> Points(int last, int spacing = 10) {
    std::vector<FlyByPointText> points;
    for (int i = 0; i <= last; ++i) {
        FlyByPointText p;
        p.index = i;
        p.x = 100.0f * float(i);
        p.y = -1000.0f;
        p.z = 50.0f * float(i);
        p.zoom = 384.0f + float(i);
        p.frame = spacing * i;
        points.push_back(p);
    }
    return points;
}

std::string g_name;
// Reads g_name at the moment of the call, so a test has to set g_name before it calls
// InitialiseFlyBy. A name that does not fit is cut to kFlyByNameBytes, terminator included.
void NameHook(char* name) { std::snprintf(name, kFlyByNameBytes, "%s", g_name.c_str()); }
bool g_skip = false;
void SkipKeys(CAMERA_KEYS* k) { k->skip = g_skip ? 1 : 0; }

class FlyByFiles : public testing::Test {
protected:
    // The control points, the mission title count and the hooks are globals that outlive a test.
    // Clearing the points matters to checks on unused slots, such as bit 0 of the flags in slot 7.
    void SetUp() override {
        ResetCameraWorld();
        for (FLYBY_POINT& p : control_points) p = {};
        mission.message_ticks = 0;
        display_height = 320;
        g_skip = false;
        SetCameraHooks({SkipKeys, NameHook});
        FlyBy = 0;
    }
    void TearDown() override { SetCameraHooks({}); }
    // Writes the text under a lower-case path and loads it by an upper-case name with backslashes,
    // so each load also depends on the name being mapped to the file. Calls overwrite the same
    // file, which lets one test load several texts. Returns the loader's result: 1 for accepted, 0
    // for refused.
    int Load(const std::string& text) {
        EXPECT_TRUE(WriteFixtureText(root.path(), "scripts/flyby/test.fbz", text));
        char name[kFlyByNameBytes] = "SCRIPTS\\FLYBY\\TEST.FBZ";
        return LoadFlyByData(name);
    }
    std::string Log() { return ReadTextFile(root.documents("debug.log")); }
    TempDataRoot root;
};

TEST_F(FlyByFiles, TheLastPointIsCopiedIntoTheNextSlot) {
    // Points(5) fills slots 0 to 5 and the copy goes to slot 6, which becomes last_control_point.
    // The copy keeps the values of point 5: x 500 and frame 50.
    ASSERT_EQ(Load(FlyByText(Points(5))), 1);
    EXPECT_EQ(last_control_point, 6);
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(control_points[i].flags & 1, 1) << i;
    EXPECT_EQ(control_points[7].flags & 1, 0);
    EXPECT_FLOAT_EQ(control_points[6].position.x, 500.0f);
    EXPECT_EQ(control_points[6].frame, 50);
    // Rotation w comes first in the file.
    std::vector<FlyByPointText> p = Points(2);
    // Two different values are needed here: with equal ones, swapped w and x would pass unnoticed.
    p[1].qw = 0.5f;
    p[1].qx = 0.25f;
    ASSERT_EQ(Load(FlyByText(p)), 1);
    EXPECT_FLOAT_EQ(control_points[1].rotation.w, 0.5f);
    EXPECT_FLOAT_EQ(control_points[1].rotation.x, 0.25f);
    EXPECT_FLOAT_EQ(control_points[1].zoom, 385.0f);
}

struct Damage {
    const char* what;
    std::string text;
    const char* logged;
};

// The text with the first number after the first `label` replaced by `number`.
std::string Replaced(std::string text, const std::string& label, const std::string& number) {
    // The label must occur in the text, with the exact padding the writer uses. Because the first
    // match is taken, the change lands in point 0, and for "Rotation: " on its w, which ends at
    // the next comma.
    const size_t at = text.find(label) + label.size();
    const size_t end = text.find_first_of(",\n", at);
    return text.replace(at, end - at, number);
}

TEST_F(FlyByFiles, DamagedFilesAreRefusedWithALogLine) {
    std::vector<FlyByPointText> high = Points(3);
    high[3].index = 31;
    std::vector<FlyByPointText> negative = Points(2);
    negative[1].index = -1;
    std::string wrong = FlyByText(Points(2));
    wrong.replace(0, 6, "KOLVAX");
    const std::string full = FlyByText(Points(2));
    // The numbers sit on different sides of the float limits. 1e39 does not fit a float at all;
    // 3e38 fits, but its square overflows, so the length cannot be computed; -5e20 is an ordinary
    // finite float and is refused only because positions have a tighter range.
    const Damage cases[] = {
        {"point index 31", FlyByText(high), "names point 31"},
        {"point index -1", FlyByText(negative), "names point -1"},
        {"wrong first line", wrong, "is not a fly-by file"},
        {"cut inside a block", CutFlyByText(Points(2), full.find("Zoom") + 2), "incomplete block"},
        {"no end line", FlyByText(Points(2), false), "ends before"},
        {"empty file", "", "is not a fly-by file"},
        {"no points", FlyByText({}), "holds no points"},
        {"rotation too large for a float", Replaced(full, "Rotation: ", "1e39"), "point 0 holds a number out of range"},
        {"rotation of infinity", Replaced(full, "Rotation: ", "inf"), "point 0 holds a number out of range"},
        {"rotation not a number", Replaced(full, "Rotation: ", "nan"), "point 0 holds a number out of range"},
        {"rotation too long to normalise", Replaced(full, "Rotation: ", "3e38"), "point 0 holds a number out of range"},
        {"position off every map", Replaced(full, "Position: ", "-5e20"), "point 0 holds a number out of range"},
        {"position not a number", Replaced(full, "Position: ", "nan"), "point 0 holds a number out of range"},
        {"zoom of infinity", Replaced(full, "Zoom:     ", "inf"), "point 0 holds a number out of range"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.text), 0);
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    }
    // No test step writes this file. Called directly, the loader reports "cannot open"; a flight
    // started through InitialiseFlyBy logs a plain notice for an absent file instead.
    char missing[kFlyByNameBytes] = "SCRIPTS\\FLYBY\\NONE.FBZ";
    EXPECT_EQ(LoadFlyByData(missing), 0);
    EXPECT_NE(Log().find("cannot open SCRIPTS\\FLYBY\\NONE.FBZ"), std::string::npos);
}

TEST_F(FlyByFiles, ADamagedFileStartsNoFlight) {
    std::vector<FlyByPointText> high = Points(3);
    high[2].index = 40;
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/flyby/bad.fbz", FlyByText(high)));
    g_name = "SCRIPTS\\FLYBY\\BAD.FBZ";
    InitialiseFlyBy();
    EXPECT_EQ(FlyBy, 0);
    EXPECT_EQ(FBflags, 0);
}

// A mission's fly-by is optional: without its file the game starts at once, and the log says so
// in plain words, not as a failure (the failure line stays for a file that is there but bad).
TEST_F(FlyByFiles, AMissionWithoutAFlyByFileStartsAtOnceWithoutAFailureLine) {
    g_name = "SCRIPTS\\FLYBY\\MISSION47.FBZ";
    // Set to 1 beforehand so that the 0 expected below shows InitialiseFlyBy clearing it, not just
    // the value left by SetUp.
    FlyBy = 1;
    InitialiseFlyBy();
    EXPECT_EQ(FlyBy, 0);
    EXPECT_EQ(FBflags, 0);
    const std::string log = Log();
    EXPECT_NE(log.find("No fly-by for this mission (no file SCRIPTS\\FLYBY\\MISSION47.FBZ): the game starts at once"),
              std::string::npos)
        << log;
    // "rror" matches both "Error" and "error".
    for (const char* word : {"cannot open", "not found", "missing", "damaged", "rror"})
        EXPECT_EQ(log.find(word), std::string::npos) << word << "\n" << log;
}

// A fly-by file that exists but cannot be read as one is still a failure in the log.
TEST_F(FlyByFiles, AMissionFlyByFileThatCannotBeReadIsLogged) {
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/flyby/mission48.fbz", "not a fly-by\n"));
    g_name = "SCRIPTS\\FLYBY\\MISSION48.FBZ";
    InitialiseFlyBy();
    EXPECT_EQ(FlyBy, 0);
    EXPECT_NE(Log().find("LoadFlyByData: SCRIPTS\\FLYBY\\MISSION48.FBZ is not a fly-by file"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("No fly-by for this mission"), std::string::npos) << Log();
}

TEST(FlyBySpline, FramesMapToTheSplineParameter) {
    // Starts outside the range 0 to 1, so a call that left t unwritten would fail the first check.
    float t = -1;
    // Even spacing 10: d = 10, e = -10, b = 20, M = 0.1, N = 0.2: t(15) = 0.5.
    ScalarInterp(15, &t, 0, 10, 20, 30);
    EXPECT_NEAR(t, 0.5f, 1e-6f);
    ScalarInterp(10, &t, 0, 10, 20, 30);
    EXPECT_NEAR(t, 0.0f, 1e-6f);
    ScalarInterp(20, &t, 0, 10, 20, 30);
    EXPECT_NEAR(t, 1.0f, 1e-5f);
    // Uneven: f2 - f0 = 30: M = 0.1, N = 1/6; x = 10: 1/3 + 1 - 1/3 = 1; x = 5: 0.5 + 1/12 - 1/24.
    ScalarInterp(20, &t, 0, 10, 20, 40);
    EXPECT_NEAR(t, 1.0f, 1e-5f);
    ScalarInterp(15, &t, 0, 10, 20, 40);
    EXPECT_NEAR(t, 0.5f + 1.0f / 12.0f - 1.0f / 24.0f, 1e-5f);
    // Mirrored ends: f-1 = f0 takes e = -d, f2 = f1 takes b = 2d: the even case again.
    ScalarInterp(15, &t, 10, 10, 20, 20);
    EXPECT_NEAR(t, 0.5f, 1e-6f);
}

// At t = 0 and t = 1 the outer values 7 and 9 must have no weight at all. Halfway, the values 0,
// 16, 32, 16 give 0 + 9 + 18 - 1 = 26.
TEST(FlyBySpline, CatmullRomWeightsPassThroughTheMiddlePoints) {
    EXPECT_FLOAT_EQ(FloatInterp(0.0f, 7, 1, 2, 9), 1.0f);
    EXPECT_FLOAT_EQ(FloatInterp(1.0f, 7, 1, 2, 9), 2.0f);
    // t = 0.5: weights -1/16, 9/16, 9/16, -1/16.
    EXPECT_FLOAT_EQ(FloatInterp(0.5f, 0, 16, 32, 16), 16.0f * 9 / 16 + 32.0f * 9 / 16 - 1.0f);
}

// Each segment needs a neighbour on both sides. Point 0 serves only as the one before segment 1-2,
// so the flight starts at point 1, frame 10; the copied slot 6 is the one after segment 4-5.
TEST_F(FlyByFiles, AFlightRunsFromPointOneThroughEachPointToTheEnd) {
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/flyby/mission7.fbz", FlyByText(Points(5))));
    g_name = "SCRIPTS\\FLYBY\\MISSION7.FBZ";
    InitialiseFlyBy();
    ASSERT_EQ(FlyBy, 1);
    EXPECT_EQ(FlyByFrame(), 10);
    EXPECT_FLOAT_EQ(camera_position.x, 100.0f);
    EXPECT_EQ(FBflags & 1, 1);
    EXPECT_EQ(wide_screen_height, 320 * 3072);
    EXPECT_EQ(step_increase, 320 * 8);

    int ticks = 0;
    std::vector<int> segments;
    // The tick limit keeps a flight that never ends from hanging the test.
    while (!EndofFlyBy && ticks < 1000) {
        // Read before RunFlyBy, which places the camera for this frame and then advances it.
        // Frames 10 to 49 make the 40 counted ticks; the call at frame 50 ends the flight and is
        // not counted.
        const int frame = FlyByFrame();
        RunFlyBy();
        if (EndofFlyBy) break;
        ++ticks;
        if (segments.empty() || segments.back() != FlyBySegment()) segments.push_back(FlyBySegment());
        // At a point's own frame the camera stands on it.
        if (frame % 10 == 0) {
            EXPECT_NEAR(camera_position.x, 10.0f * float(frame), 0.01f) << frame;
            EXPECT_NEAR(camera_position.z, 5.0f * float(frame), 0.01f) << frame;
            EXPECT_NEAR(DIST, 384.0f + float(frame / 10), 0.001f) << frame;
        }
    }
    // Segments 1-2 .. 4-5, ending when the frame reaches that of point 5.
    EXPECT_EQ(segments, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ticks, 40);
    EXPECT_EQ(FlyByFrame(), 50);
    EXPECT_EQ(FBflags, 0);
    // Forty steps of 320 * 8 would reach only 320 * 3392, so this expects the end of the flight to
    // set the full height.
    EXPECT_EQ(wide_screen_height, 320 * 4096);
    EXPECT_EQ(current_camera_yangle, 2048);
}

TEST_F(FlyByFiles, TheBarsOpenOverTheLast128Ticks) {
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/flyby/long.fbz", FlyByText(Points(3, 100))));
    g_name = "SCRIPTS\\FLYBY\\LONG.FBZ";
    InitialiseFlyBy();
    // The copied end point has frame 300; the bars start moving at frame 300 - 127 = 173.
    while (FlyByFrame() < 173) RunFlyBy();
    EXPECT_EQ(wide_screen_height, 320 * 3072);
    RunFlyBy();
    EXPECT_EQ(wide_screen_height, 320 * 3072 + 320 * 8);
    // One step was taken above and 127 follow, 128 in all. At 8 a step that is 1024, exactly the
    // way from 3072 to 4096.
    for (int i = 0; i < 127 && !EndofFlyBy; ++i) RunFlyBy();
    EXPECT_EQ(wide_screen_height, 320 * 4096);
}

TEST_F(FlyByFiles, TheTitleHoldsTheFlightAndTheSkipKeyUntilItHasCountedDown) {
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/flyby/t.fbz", FlyByText(Points(5))));
    g_name = "SCRIPTS\\FLYBY\\T.FBZ";
    InitialiseFlyBy();
    mission.message_ticks = 3;
    g_skip = true;
    // The skip key is already held, yet for three ticks the flight stays at frame 10 and does not
    // end; title_fade drops by 12 over them. The fourth call finds the count at zero and obeys the
    // key.
    for (int i = 0; i < 3; ++i) RunFlyBy();
    EXPECT_EQ(EndofFlyBy, 0);
    EXPECT_EQ(FlyByFrame(), 10);
    EXPECT_EQ(title_fade, 204 - 12);
    RunFlyBy();
    EXPECT_EQ(EndofFlyBy, 1);
    EXPECT_EQ(camera_has_changed, 1);
}

TEST_F(FlyByFiles, PointsWithTheSameFrameAreSkippedInOneTick) {
    std::vector<FlyByPointText> p = Points(5);
    p[3].frame = 20;   // segment 2-3 is empty
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/flyby/same.fbz", FlyByText(p)));
    g_name = "SCRIPTS\\FLYBY\\SAME.FBZ";
    InitialiseFlyBy();
    // Ten calls cover frames 10 to 19, all in segment 1-2. The next call, at frame 20, must move
    // on two segments at once and put the camera at point 3, x 300, not at point 2.
    for (int i = 0; i < 10; ++i) RunFlyBy();
    EXPECT_EQ(FlyBySegment(), 1);
    RunFlyBy();   // frame 20: point 2 and point 3 are both passed
    EXPECT_EQ(FlyBySegment(), 3);
    EXPECT_NEAR(camera_position.x, 300.0f, 0.01f);
}

}  // namespace
