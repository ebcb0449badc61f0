#include "Game/shell/loadingbar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "Engine/3dfx/gfxinit.h"
#include "SoundEngine/CSoundManager.h"
#include "fakes/fakes.h"

// Recording fakes of the loading-screen drawing and the music. The frame itself is the engine's
// (with no drawing device chosen it draws nothing).
namespace {
struct Calls {
    int music_stops = 0;
    std::vector<float> bar_widths;
    std::vector<unsigned char> clear_during_frame;
} calls;
}  // namespace

// Of the fakes' calls (fakes/), the music's stops are counted.
void CountMusicStops(const std::string& call) {
    if (call == "StopBackgroundMusic") ++calls.music_stops;
    // The loading bar's frames: "DrawGouraudBar_NEW(x,y,w,h,r0,g0,b0,r1,g1,b1,...)".
    const std::string bar = "DrawGouraudBar_NEW(";
    if (call.rfind(bar, 0) != 0) return;
    std::vector<float> args;
    for (size_t at = bar.size(); at < call.size();) {
        size_t end = call.find_first_of(",)", at);
        args.push_back(std::stof(call.substr(at, end - at)));
        at = end + 1;
    }
    ASSERT_EQ(args.size(), 16u);
    EXPECT_EQ(args[0], 48.0f);
    EXPECT_EQ(args[1], 286.0f);
    EXPECT_EQ(args[3], 20.0f);
    EXPECT_EQ(args[4], 0);
    EXPECT_EQ(args[7], 64);
    EXPECT_EQ(args[8], 192);
    EXPECT_EQ(args[9], 255);
    calls.bar_widths.push_back(args[2]);
    calls.clear_during_frame.push_back(do_clear);
}

class LoadingBar : public testing::Test {
protected:
    void SetUp() override {
        calls = {};
        ResetFakes();
        FakeRecorder = CountMusicStops;
        do_clear = 0;
        SetLoadProgressHooks({CountLoadedBytes, UpdateLoadingBarPercent});   // as the game's wiring does
    }
    void TearDown() override { StopLoadingBar(); }
};

TEST_F(LoadingBar, RectangleOnTheLandscapeDisplay) {
    EXPECT_EQ(StartLoadingBarNormal(1000), 1);
    EXPECT_EQ(gLoadingBarX, 48);
    EXPECT_EQ(gLoadingBarWidth, 382);
    EXPECT_EQ(gLoadingBarY, 286);
    EXPECT_EQ(gLoadingBarHeight, 20);
    EXPECT_EQ(gNextUpdate, 131072u);   // 128 KB
    EXPECT_EQ(gDoLoadingBar, 1);
    EXPECT_EQ(calls.music_stops, 1);
}

TEST_F(LoadingBar, OneByteExpectedDrawsOnceAtZero) {
    StartLoadingBarNormal(1);
    UpdateLoadingBar();
    ASSERT_EQ(calls.bar_widths.size(), 1u);
    EXPECT_EQ(calls.bar_widths[0], 0.0f);
    gTotalBytesRead = 500000;
    UpdateLoadingBar();
    EXPECT_EQ(calls.bar_widths.size(), 1u);
    // Every frame of the bar clears colour, and do_clear is restored afterwards.
    EXPECT_EQ(calls.clear_during_frame[0], 1);
    EXPECT_EQ(do_clear, 0);
}

TEST_F(LoadingBar, PercentClampsAtOne) {
    StartLoadingBarNormal(1);
    UpdateLoadingBarPercent(0.7f);
    UpdateLoadingBarPercent(0.7f);
    EXPECT_EQ(gLoadingBarPercentage, 1.0f);
    ASSERT_EQ(calls.bar_widths.size(), 2u);
    EXPECT_FLOAT_EQ(calls.bar_widths[0], 382.0f * 0.7f);
    EXPECT_EQ(calls.bar_widths[1], 382.0f);
}

TEST_F(LoadingBar, ReadsInPiecesCountOnceAndRedrawOnThresholds) {
    std::vector<unsigned char> bytes(200000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    StartLoadingBarNormal(400000);
    std::vector<unsigned char> into(bytes.size());
    EXPECT_EQ(KolvexFRead(into.data(), into.size(), 1, f), 1);
    EXPECT_EQ(into, bytes);
    EXPECT_EQ(gTotalBytesRead, 200000u);
    ASSERT_EQ(calls.bar_widths.size(), 1u);   // 200000 passed the first point at 131072
    EXPECT_EQ(gNextUpdate, 331072u);   // 200000 + 128 KB
    EXPECT_FLOAT_EQ(calls.bar_widths[0], 382.0f * 0.5f);

    // A short read reports failure but still counts what was asked for.
    std::rewind(f);
    std::fseek(f, 199990, SEEK_SET);
    uint32_t words[4];
    EXPECT_EQ(KolvexFRead(words, 4, 4, f), 0);
    EXPECT_EQ(gTotalBytesRead, 200016u);
    std::fclose(f);
}

// The bar is redrawn once the bytes read pass the next point, 128 KB (131072 bytes) after the
// previous redraw (the first point at 131072 itself): reaching a point is not passing it.
TEST_F(LoadingBar, RedrawnEachTime128KilobytesMoreHaveBeenRead) {
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> bytes(300000, 3);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    StartLoadingBarNormal(1000000);
    struct Step {
        size_t read;            // bytes read by this call (in one-byte items: no 65535 pieces)
        uint32_t total;         // bytes read since the start
        size_t frames;          // bar frames drawn so far
        uint32_t next;          // the next redraw point
    };
    const Step steps[] = {
        {131071, 131071, 0, 131072},
        {1, 131072, 0, 131072},        // at the point: not past it
        {1, 131073, 1, 262145},        // past it: drawn, next point 131073 + 131072
        {131072, 262145, 1, 262145},
        {1, 262146, 2, 393218},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.total);
        EXPECT_EQ(KolvexFRead(bytes.data(), 1, st.read, f), 1);
        EXPECT_EQ(gTotalBytesRead, st.total);
        EXPECT_EQ(calls.bar_widths.size(), st.frames);
        EXPECT_EQ(gNextUpdate, st.next);
    }
    EXPECT_FLOAT_EQ(calls.bar_widths[1], 382.0f * 262146.0f / 1000000.0f);
    std::fclose(f);
}

TEST_F(LoadingBar, NoRedrawWhileInactive) {
    FILE* f = std::tmpfile();
    std::vector<unsigned char> bytes(300000, 1);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    gTotalBytesRead = 0;
    gNextUpdate = 0;
    EXPECT_EQ(KolvexFRead(bytes.data(), bytes.size(), 1, f), 1);
    EXPECT_TRUE(calls.bar_widths.empty());
    std::fclose(f);
}
