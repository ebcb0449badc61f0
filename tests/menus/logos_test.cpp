// The start-up logos as the start-up shows them (CLogo_StartDisplayWait with "logoq", then "logoz",
// 3000 ms each) on the sample's logo images, on a clock of this test: each frame is 10 ms later and
// the clock passes 2^32 during the first logo. The frame loop's frame end and event pump are routed
// through this file (by the linker) to read each frame back and to drive the clock.
#include "menus/logos.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "fixtures/video_writer.h"
#include "support/gl_fixture.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

extern "C" void __real__Z10EndOfFramev();
extern "C" void __wrap__Z10EndOfFramev();
extern "C" void __real__Z17HandleWinMessagesv();
extern "C" void __wrap__Z17HandleWinMessagesv();

namespace {
constexpr uint32_t kStart = 0xFFFFFFFFu - 1000u;   // the clock wraps 1001 ms into the first logo
uint32_t fake_now = kStart;
uint32_t FakeNow() { return fake_now; }
// The tick timer's clock: it moves only while the timer sleeps.
uint64_t game_us = 0;
uint32_t GameNow() { return uint32_t(game_us / 1000); }
void GameSleep(uint32_t microseconds) { game_us += microseconds; }

struct Frame {
    uint32_t t = 0;       // ms since the logo started
    uint32_t tick_clock = 0;   // the tick timer's clock at the frame's end
    int fade = 0;
    int colour = 0;       // the vertex colour byte
    bool displayed = false;
    Rgba probe;           // a pixel of the logo
};

struct Recorder {
    uint32_t started = kStart;
    std::vector<Frame> frames;
    int probe_x = 0, probe_y = 0;
    std::function<void(uint32_t t)> at_frame;   // after each recorded frame
    std::function<void(uint32_t t)> at_pump;    // at each pump while interrupted
    std::string png_name;                       // written at t == 150
} rec;
}  // namespace

void __wrap__Z10EndOfFramev() {
    CLogo* logo = CLogo::GetInstance();
    Frame f;
    f.t = fake_now - rec.started;
    f.tick_clock = GameNow();
    f.fade = logo->fade();
    f.colour = logo->ColourByte();
    f.displayed = logo->displayed();
    SurfaceSnapshot shot;
    f.probe = shot.Landscape(rec.probe_x, rec.probe_y, 0);
    if (f.t == 150 && !rec.png_name.empty())
        SaveLandscapeFrame(shot, 0, VIDEO_FRAME_DIR, rec.png_name.c_str(),
                           "a start-up logo 150 ms into its fade-in: the picture at half brightness over the screen");
    rec.frames.push_back(f);
    __real__Z10EndOfFramev();
    if (rec.at_frame) rec.at_frame(f.t);
    fake_now += 10;
}

void __wrap__Z17HandleWinMessagesv() {
    __real__Z17HandleWinMessagesv();
    if (g_iPauseCount) {
        fake_now += 50;
        if (rec.at_pump) rec.at_pump(fake_now - rec.started);
    }
}

namespace {
class StartupLogos : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(WriteSampleLogos(root.path()));
        ClearFullDisplay(1);
        CLogo_SetClock(FakeNow);
        fake_now = kStart;
        game_us = 1000000;
        SetGameClock(GameNow);
        SetGameSleeper(GameSleep);
        ResetTickTimer();
        rec = Recorder{};
        g_bAppExit = 0;
    }
    void TearDown() override {
        CLogo_SetClock(nullptr);
        SetGameClock(nullptr);
        SetGameSleeper(nullptr);
        ResetTickTimer();
        ResetInterruptState();
        g_bAppExit = 0;
        CLogo::GetInstance()->DisplayOutit();
    }
    // Shows one logo as the start-up does, recording its frames.
    void Show(const char* name, int probe_x, int probe_y) {
        rec.frames.clear();
        rec.started = fake_now;
        rec.probe_x = probe_x;
        rec.probe_y = probe_y;
        CLogo_StartDisplayWait(CLogo_GetInstance(), name, 3000);
    }
    const Frame* At(uint32_t t) const {
        for (const Frame& f : rec.frames)
            if (f.t == t) return &f;
        return nullptr;
    }

    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(StartupLogos, EachFadesInOverThreeHundredMsHoldsAndFadesOutOverTheLastThreeHundred) {
    struct Logo {
        const char* name;
        int which;
        int x, y;   // a bright pixel of its picture
    };
    const Logo logos[] = {{"logoq", 0, 330, 160}, {"logoz", 1, 240, 160}};
    // t: ms since the logo started; fade: the brightness level 0 to 300; colour: fade / 300 x 255.
    struct Row {
        uint32_t t;
        int fade;
        int colour;
    };
    const Row rows[] = {{0, 0, 0}, {150, 150, 127}, {300, 300, 255}, {1500, 300, 255}, {2700, 300, 255}, {3000, 0, 0}};
    for (const Logo& logo : logos) {
        SCOPED_TRACE(logo.name);
        rec.png_name = std::string("logo_") + logo.name + "_150ms.png";
        Show(logo.name, logo.x, logo.y);
        uint8_t texel[4];
        SampleLogoPixel(logo.which, logo.x, logo.y, texel);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.t);
            const Frame* f = At(row.t);
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(f->displayed);
            EXPECT_EQ(f->fade, row.fade);
            EXPECT_EQ(f->colour, row.colour);
            // The texels darkened by the colour byte (blending off, the vertex colour modulating).
            const Rgba want{texel[0] * row.colour / 255, texel[1] * row.colour / 255, texel[2] * row.colour / 255,
                            f->probe.a};
            EXPECT_TRUE(NearColour(f->probe, want, 3)) << ToString(f->probe) << " want " << ToString(want);
        }
        // The frame after the end frees the image and ends the wait: frames at 0, 10, ... 3010.
        ASSERT_EQ(rec.frames.size(), 302u);
        EXPECT_EQ(rec.frames.back().t, 3010u);
        EXPECT_FALSE(rec.frames.back().displayed);
        EXPECT_FALSE(CLogo_IsDisplay(CLogo_GetInstance()));
        // The log tells that the logo was shown, for a watcher that missed so short a screen.
        EXPECT_NE(ReadTextFile(root.documents("debug.log")).find(std::string("Logo ") + logo.name + " shown: 302 frames\n"),
                  std::string::npos);
    }
}

// The logos' loop is paced by the game tick like every other loop: fifty frames a second, never as
// fast as the screen takes them. The tick timer starts at the first frame (no boundary before it);
// from then on each frame waits for the next 20 ms tick.
TEST_F(StartupLogos, EachFrameWaitsForTheNextTick) {
    Show("logoq", 330, 160);
    ASSERT_EQ(rec.frames.size(), 302u);
    for (size_t i = 2; i < rec.frames.size(); ++i)
        ASSERT_EQ(rec.frames[i].tick_clock - rec.frames[i - 1].tick_clock, kTickMs) << "frame " << i;
}

TEST_F(StartupLogos, AMissingImageIsSkippedAtOnceWithItsMessage) {
    std::filesystem::remove(root.install("logoq.pvr"));
    testing::internal::CaptureStdout();
    Show("logoq", 330, 160);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(rec.frames.empty());
    EXPECT_NE(out.find("CLogo::DisplayInit() - image \"logoq\" not loaded!!!\n"), std::string::npos) << out;
    EXPECT_EQ(ReadTextFile(root.documents("debug.log")).find("Logo logoq shown"), std::string::npos);
    // The next logo shows as usual.
    Show("logoz", 240, 160);
    EXPECT_EQ(rec.frames.size(), 302u);
}

TEST_F(StartupLogos, AQuitRequestEndsTheWaitAtOnceLeavingTheImageLoaded) {
    rec.at_frame = [](uint32_t t) {
        if (t == 1000) g_bAppExit = 1;
    };
    Show("logoq", 330, 160);
    EXPECT_EQ(rec.frames.back().t, 1000u);
    EXPECT_TRUE(CLogo_IsDisplay(CLogo_GetInstance()));
}

TEST_F(StartupLogos, AnInterruptionDrawsNothingAndTheLogoEndsAtTheFirstFrameAfterItsTimeRanOut) {
    rec.at_frame = [](uint32_t t) {
        if (t == 1000) InterruptBegin();
    };
    rec.at_pump = [](uint32_t t) {
        if (t >= 3500 && g_iPauseCount) InterruptEnd();
    };
    Show("logoq", 330, 160);
    ASSERT_GE(rec.frames.size(), 2u);
    // Frames to 1000 ms, none while away, then one frame that frees the image.
    EXPECT_EQ(rec.frames.size(), 102u);
    const Frame& last = rec.frames.back();
    EXPECT_GE(last.t, 3500u);
    EXPECT_FALSE(last.displayed);
    EXPECT_EQ(rec.frames[rec.frames.size() - 2].t, 1000u);
}
}  // namespace
