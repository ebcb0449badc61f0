// What the pad streams take from the touch input: the input snapshot of a stream's first record
// (the touch state, then the HUD state), the queued commands of a recorded tick in their stored
// form, and the playback of stored commands with the main touch state current. Through the game's
// wiring the recorder and the player reach exactly these.
#include "Game/shell/pad_stream_links.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/shared/score_record.h"
#include "Game/hud/touch_state.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "Game/shell/game_wiring.h"
#include "support/temp_root.h"

namespace {

constexpr int kDirtTrack = 6;

class PadStreamLinks : public testing::Test {
protected:
    void SetUp() override {
        TouchState_ResetModule();
        TouchState_Init();
        // A recorded dirt-track game: accepted live commands are queued for the recorder.
        global_score.type = kDirtTrack;
        ReplayMode = 1;
        TouchState_ResetQueue();
    }
    void TearDown() override {
        TouchState_ResetModule();
        global_score = {};
        ReplayMode = 0;
    }
    static void Live(int kind, int16_t x, int16_t y, int16_t touch) {
        const TouchCommand c{kind, x, y, touch};
        AcceptTouchCommand(&c, 0);
    }
};

// Each queued command is 10 bytes: the kind as a 32-bit word, then x, y and the finger as 16-bit
// words, little-endian; the queue is empty afterwards.
TEST_F(PadStreamLinks, TheQueuedCommandsAreTakenInTheirStoredForm) {
    Live(TouchCommandSwitchControlScheme, 3, 0, 0);
    ASSERT_EQ(mainTouchState.queueCount, 1);   // the live command queued for the recorder
    mainTouchState.queue[1] = TouchCommand{TouchCommandJoysticUpdate, 300, -2, 5};
    mainTouchState.queueCount = 2;
    uint8_t out[kMaxStreamTouchCommands * kStreamTouchCommandBytes] = {};
    ASSERT_EQ(TakeTouchCommands(out), 2);
    const uint8_t want[20] = {16, 0, 0, 0, 3, 0, 0, 0, 0, 0,          // scheme 3
                              9, 0, 0, 0, 0x2C, 0x01, 0xFE, 0xFF, 5, 0};   // (300, -2), finger 5
    EXPECT_EQ(std::vector<uint8_t>(out, out + 20), std::vector<uint8_t>(want, want + 20));
    EXPECT_EQ(TouchState_GetCurrentConst()->queueCount, 0);
    EXPECT_EQ(TakeTouchCommands(out), 0);
}

// A stored command played back acts on the current state like the live one, and is not queued.
TEST_F(PadStreamLinks, APlayedBackCommandActsAndIsNotQueued) {
    const uint8_t scheme5[kStreamTouchCommandBytes] = {16, 0, 0, 0, 5, 0, 0, 0, 0, 0};
    BeginTouchReplay();
    ReplayTouchCommand(scheme5);
    EndTouchReplay();
    EXPECT_EQ(mainTouchState.scheme, 5);
    EXPECT_EQ(mainTouchState.queueCount, 0);
}

// The snapshot is the current touch state then the HUD state; restoring it re-initialises the
// touch states and brings the stored one back as the main state's.
TEST_F(PadStreamLinks, TheInputSnapshotComesBackWhole) {
    Live(TouchCommandSwitchControlScheme, 3, 0, 0);
    ASSERT_EQ(mainTouchState.scheme, 3);
    std::vector<uint8_t> snapshot(kInputStateBytes, 0xEE);
    StoreInputState(snapshot.data());
    std::vector<uint8_t> touch(kTouchStateBytes);
    TouchState_StoreCurrentState(touch.data());
    EXPECT_TRUE(std::equal(touch.begin(), touch.end(), snapshot.begin()));
    Live(TouchCommandSwitchControlScheme, 1, 0, 0);
    TouchState_Switch(0);   // the ghost state current, as it may be when a stream starts
    RestoreInputState(snapshot.data());
    EXPECT_EQ(TouchState_GetCurrentConst(), &mainTouchState);
    EXPECT_EQ(mainTouchState.scheme, 3);
}

// Playback makes the main state current for the record and then the one before it again.
TEST_F(PadStreamLinks, PlaybackLeavesTheStateItFoundCurrent) {
    TouchState_Switch(0);
    BeginTouchReplay();
    EXPECT_EQ(TouchState_GetCurrentConst(), &mainTouchState);
    DeriveTouchSteering();
    EndTouchReplay();
    EXPECT_EQ(TouchState_GetCurrentConst(), &ghostTouchState);
}

// Through the game's wiring, the player of a recorded touch stream brings the recorded input
// snapshot back (it no longer reads as zeros) before it returns the first record's bits.
TEST_F(PadStreamLinks, ThePlayerOfAStreamRestoresItsRecordedSnapshot) {
    TempDataRoot root;
    WireGame();
    Live(TouchCommandSwitchControlScheme, 3, 0, 0);
    std::vector<uint8_t> stream(kInputStateBytes);
    StoreInputState(stream.data());
    stream.insert(stream.end(), {0x02, 0x00});   // the first record's bits: accelerate
    Live(TouchCommandSwitchControlScheme, 1, 0, 0);
    ASSERT_EQ(mainTouchState.scheme, 1);
    PAD_STATE& row = PadStateRead[0];
    FreePadState(row);
    row.buffer = new uint8_t[stream.size()];
    std::memcpy(row.buffer, stream.data(), stream.size());
    row.buffer_len = int32_t(stream.size());
    row.end_of_file = 1;
    ClearPadRow(0);
    FinalReplayRec[0] = 1;
    EXPECT_EQ(GetRecordedPad(0), 0x02);
    EXPECT_EQ(mainTouchState.scheme, 3);
    FreePadState(row);
}

}  // namespace
