// Lap times, bars and the map-dot pulses.
#include "Game/hud/lap_times.h"

#include <gtest/gtest.h>

#include "Core/runtime/game_flags.h"
#include "Core/shared/mission_record.h"
#include "Game/hud/overlays.h"
#include "Game/shell/frontend_loop.h"

namespace {
// Flags stay 0, so a time built here doesn't count as a recorded lap until a test sets them. Ticks
// matter only to the cases with a capped timer.
MISSION_TIMER Time(int minutes, int seconds, int hundredths, int ticks = 0) {
    MISSION_TIMER t{};
    t.minutes = minutes;
    t.seconds = seconds;
    t.hundredths = hundredths;
    t.ticks = ticks;
    return t;
}

// Each test plays the mission timer by hand: Lap() sets it to a running race time and
// UpdateBestLap() works out the lap from the mark left in global_score.race_time. The results are
// read from last_lap, best_lap and global_score, which are globals, so SetUp starts from a cleared
// score.
class LapTimes : public ::testing::Test {
protected:
    void SetUp() override {
        global_score = GAME_SCORE{};
        // Must come before InitLapTimes, which goes by the game type when it sets up best_lap.
        global_score.type = 11;
        InitLapTimes();
        mission.timer = &timer_;
    }
    // timer_ dies with the fixture, so the global pointer to it must not outlive the test.
    void TearDown() override { mission.timer = nullptr; }
    // `t` is the race time at the end of the lap, not the lap's length. Returns 1 when the lap
    // becomes the best.
    int Lap(const MISSION_TIMER& t) {
        timer_ = t;
        return UpdateBestLap();
    }
    MISSION_TIMER timer_{};
};

TEST_F(LapTimes, LapIsTheExactDifferenceOfTheTimers) {
    // best_lap points into the score, so clearing global_score clears the best lap as well.
    ASSERT_EQ(best_lap, &global_score.best_lap);
    EXPECT_EQ(Lap(Time(0, 30, 70)), 1);   // the first lap is always the best
    EXPECT_EQ(Lap(Time(1, 30, 20)), 0);   // 0:59.50 is slower than 0:30.70
    EXPECT_EQ(last_lap.minutes, 0);
    EXPECT_EQ(last_lap.seconds, 59);
    EXPECT_EQ(last_lap.hundredths, 50);
    // 8 marks a recorded lap; CompareLapTimes treats a time without it as no lap.
    EXPECT_EQ(last_lap.flags, 8u);
    EXPECT_EQ(global_score.race_time.minutes, 1);
    EXPECT_EQ(global_score.race_time.seconds, 30);
    EXPECT_EQ(best_lap->seconds, 30);
    EXPECT_EQ(best_lap->hundredths, 70);
}

TEST_F(LapTimes, LapsThatBorrowASecondOrAMinute) {
    // The previous lap's mark (the score's race time) and the timer at the end of this lap; the
    // lap is their exact difference, field by field with borrows, or from the frame counts when
    // either timer shows a capped 59 minutes.
    struct Case {
        const char* name;
        MISSION_TIMER mark, now;
        int minutes, seconds, hundredths;
    };
    // A frame lasts 20 ms, or 2 hundredths. So 6002 frames give 12004 hundredths, which is
    // 2:00.04, and 49 frames give 98 hundredths.
    const Case cases[] = {
        {"hundredths equal: no borrow", Time(0, 5, 50), Time(0, 10, 50), 0, 5, 0},
        {"hundredths borrow a second", Time(0, 30, 70), Time(0, 31, 20), 0, 0, 50},
        {"one hundredth short", Time(0, 30, 21), Time(0, 31, 20), 0, 0, 99},
        {"seconds equal after the borrow", Time(0, 30, 20), Time(1, 30, 80), 1, 0, 60},
        {"the borrowed second borrows a minute", Time(0, 30, 70), Time(1, 30, 20), 0, 59, 50},
        {"seconds borrow a minute", Time(1, 45, 10), Time(3, 15, 10), 1, 30, 0},
        {"both borrow across minutes", Time(2, 59, 99), Time(4, 0, 0), 1, 0, 1},
        // Only the new timer capped: 183001 - 176999 = 6002 frames = 2:00.04 (not 1:00.01).
        {"capped timer: frames", Time(58, 59, 98, 176999), Time(59, 59, 99, 183001), 2, 0, 4},
        // Both capped: 49 frames.
        {"both capped: frames", Time(59, 59, 99, 180500), Time(59, 59, 99, 180549), 0, 0, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called again for each case to clear the score, so a best lap from the case before can't
        // carry over. The mark has to be set after it, or it would be wiped.
        SetUp();
        global_score.race_time = c.mark;
        Lap(c.now);
        EXPECT_EQ(last_lap.minutes, c.minutes);
        EXPECT_EQ(last_lap.seconds, c.seconds);
        EXPECT_EQ(last_lap.hundredths, c.hundredths);
        EXPECT_EQ(last_lap.flags, 8u);
        // The end of this lap is the mark of the next one.
        EXPECT_EQ(global_score.race_time.minutes, c.now.minutes);
        EXPECT_EQ(global_score.race_time.seconds, c.now.seconds);
        EXPECT_EQ(global_score.race_time.hundredths, c.now.hundredths);
    }
}

// 1:20.00 - 0:40.00 ties the best and returns 0; 1:59.99 - 1:20.00 is one hundredth faster and
// returns 1.
TEST_F(LapTimes, AnEqualLapKeepsTheEarlierBest) {
    EXPECT_EQ(Lap(Time(0, 40, 0)), 1);
    EXPECT_EQ(Lap(Time(1, 20, 0)), 0);    // 0:40.00 again
    EXPECT_EQ(Lap(Time(1, 59, 99)), 1);   // 0:39.99
    EXPECT_EQ(best_lap->seconds, 39);
    EXPECT_EQ(best_lap->hundredths, 99);
}

TEST_F(LapTimes, CappedTimerCountsFrames) {
    // Mark and timer both show 59:59.99, so subtracting the fields would give zero; only the
    // ticks, 4217 - 1000, tell them apart.
    global_score.race_time = Time(59, 59, 99, 1000);
    // 3217 frames of 20 ms later: 64.34 s = 1:04.34.
    EXPECT_EQ(Lap(Time(59, 59, 99, 4217)), 1);
    EXPECT_EQ(last_lap.minutes, 1);
    EXPECT_EQ(last_lap.seconds, 4);
    EXPECT_EQ(last_lap.hundredths, 34);
}

TEST_F(LapTimes, DirtTrackTakesTheTimerAsTheLap) {
    global_score.type = 6;
    // Run again because the type changed after SetUp had already called it.
    InitLapTimes();
    EXPECT_EQ(Lap(Time(2, 3, 4)), 1);
    EXPECT_EQ(last_lap.minutes, 2);
    EXPECT_EQ(last_lap.seconds, 3);
    EXPECT_EQ(last_lap.hundredths, 4);
}

TEST_F(LapTimes, GamesWithoutLapsRecordNothing) {
    global_score.type = 2;
    global_score.valid = 1;
    global_score.score = 9;
    InitLapTimes();
    EXPECT_EQ(best_lap, nullptr);
    EXPECT_EQ(global_score.valid, 0);
    EXPECT_EQ(global_score.score, 0);
    EXPECT_EQ(Lap(Time(0, 10, 0)), 0);
    EXPECT_EQ(last_lap.flags, 0u);
    // valid was cleared to 0 for type 2, so the 1 expected below comes from InitLapTimes for type
    // 1.
    global_score.type = 1;
    InitLapTimes();
    EXPECT_EQ(global_score.valid, 1);
}

TEST(LapTimeHelpers, PackedTimeAndComparison) {
    const MISSION_TIMER a = Time(1, 2, 3);
    // One byte per field, minutes highest, so comparing packed values orders times correctly.
    EXPECT_EQ(TimeToInt(&a), 0x010203);
    MISSION_TIMER b = Time(1, 2, 4);
    b.flags = 8;
    MISSION_TIMER c = b;
    c.flags = 0;
    EXPECT_EQ(CompareLapTimes(&c, &a), 1);   // no lap recorded
    EXPECT_EQ(CompareLapTimes(&b, &a), 1);   // slower
    // `a` itself has flags 0, so its copy needs the recorded mark before it can win: 1:02.03
    // against 1:02.04 gives 0.
    MISSION_TIMER d = a;
    d.flags = 8;
    EXPECT_EQ(CompareLapTimes(&d, &b), 0);
}

TEST(LapTimeHelpers, SubtractTimeBorrowsFromSecondsAndMinutes) {
    struct Case {
        MISSION_TIMER a, b;
        int minutes, seconds, hundredths;
    };
    const Case cases[] = {
        {Time(1, 30, 20), Time(0, 30, 70), 0, 59, 50},   // borrows a second
        {Time(2, 0, 0), Time(0, 59, 99), 1, 0, 1},       // borrows a second and a minute
        {Time(0, 10, 50), Time(0, 5, 25), 0, 5, 25},     // no borrow
    };
    for (const Case& c : cases) {
        // Filled with nines so that a field SubtractTime failed to write would show. For 2:00.00 -
        // 0:59.99, the hundredths borrow to give 1, the seconds borrow to give 0, and one minute
        // is left.
        MISSION_TIMER out = Time(9, 9, 9);
        SubtractTime(&c.a, &c.b, &out);
        EXPECT_EQ(out.minutes, c.minutes);
        EXPECT_EQ(out.seconds, c.seconds);
        EXPECT_EQ(out.hundredths, c.hundredths);
    }
}

// The last two arguments pick the side and the row: 1, 0 puts the bar at the right in the upper
// row, and 0, 1 at the left in the lower.
TEST(PercentageBars, ArmedRightOrLeftUpperOrLower) {
    OVERLAY_BAR bar{};
    InitPercentageBar(&bar, 80.0f, 0x00FF00, "Opponent?", 1, 0);
    EXPECT_EQ(bar.x, 624.0f);
    EXPECT_EQ(bar.y, 30.0f);
    EXPECT_EQ(bar.flags, 2);
    EXPECT_EQ(bar.green, 255.0f);
    EXPECT_EQ(bar.red, 0.0f);
    EXPECT_EQ(bar.width, 165.0f);
    EXPECT_EQ(bar.height, 18.0f);
    EXPECT_EQ(bar.active, 1);
    // Reuses the same bar, so position, flags and colour from the first call must be overwritten.
    // 0x123456 splits into red 0x12 = 18 and blue 0x56 = 86.
    InitPercentageBar(&bar, 10.0f, 0x123456, "Scare?", 0, 1);
    EXPECT_EQ(bar.x, 16.0f);
    EXPECT_EQ(bar.y, 75.0f);
    EXPECT_EQ(bar.flags, 0);
    EXPECT_EQ(bar.red, 18.0f);
    EXPECT_EQ(bar.blue, 86.0f);
}

// GamePaused decides which scale moves: the map dot's while the game runs, the other while it is
// paused. The one not moving keeps its value.
TEST(DotPulse, RisesByFiveHundredthsAndWrapsAtOne) {
    GamePaused = 0;
    gMapDotScale = 0.9f;
    gFSMDotScale = 0.5f;
    HandleOverlays();
    EXPECT_NEAR(gMapDotScale, 0.95f, 1e-6);
    HandleOverlays();
    // The step from 0.95 reaches 1, so the scale restarts at exactly -1; the rises need a
    // tolerance because 0.05 has no exact float value.
    EXPECT_EQ(gMapDotScale, -1.0f);
    EXPECT_EQ(gFSMDotScale, 0.5f);
    GamePaused = 1;
    HandleOverlays();
    EXPECT_NEAR(gFSMDotScale, 0.55f, 1e-6);
    EXPECT_EQ(gMapDotScale, -1.0f);
    // A global, put back so that later tests don't start paused.
    GamePaused = 0;
}
}  // namespace
