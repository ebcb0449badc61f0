/*
 * Moves touch and HUD input between the live states and the byte form that replay streams store.
 * Recording takes a snapshot, then drains the command queue tick by tick; playback restores the
 * snapshot and feeds stored commands back between BeginTouchReplay and EndTouchReplay. That pair
 * shares one remembered state, so a second begin before the end would lose the first.
 */
#include "Game/shell/pad_stream_links.h"

#include "Core/FileSystem/ByteIO.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "Game/hud/touch_state.h"
#include "Game/replay/pad_streams.h"

static_assert(kInputStateBytes == kTouchStateBytes + kHudStateBytes);
static_assert(kStreamTouchCommandBytes == kTouchCommandBytes);
static_assert(kMaxStreamTouchCommands == kTouchQueueEntries);

namespace {
int g_replay_was_main = 1;   // the state current before the record being played

void Accept(int kind) {
    const TouchCommand command{kind, 0, 0, 0};
    AcceptTouchCommand(&command, 1);
}
}  // namespace

void StoreInputState(uint8_t* out) {
    TouchState_StoreCurrentState(out);
    CHudRender_StoreCurrentState(out + kTouchStateBytes);
}

void RestoreInputState(const uint8_t* in) {
    TouchState_Init();
    TouchState_Switch(1);
    TouchState_RestoreCurrentState(in, 1);
    CHudRender_RestoreCurrentState(in + kTouchStateBytes, 1);
}

int TakeTouchCommands(uint8_t* out) {
    const TouchState* state = TouchState_GetCurrentConst();
    if (!state) return 0;
    int n = state->queueCount;
    if (n < 0) n = 0;
    // The count is clamped on both sides, so at most 128 x 10 = 1280 bytes reach `out`.
    if (n > kTouchQueueEntries) n = kTouchQueueEntries;
    ByteWriter w;
    for (int i = 0; i < n; ++i) {
        const TouchCommand& c = state->queue[i];
        // Order and widths must match the reads in ReplayTouchCommand: 4 + 2 + 2 + 2 = 10 bytes.
        w.s32le(c.command);
        w.s16le(c.x);
        w.s16le(c.y);
        w.s16le(c.touch);
    }
    const std::vector<uint8_t> bytes = w.take();
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = bytes[i];
    // Emptied after the copy, so the next tick does not record the same commands again.
    TouchState_ResetQueue();
    return n;
}

void BeginTouchReplay() { g_replay_was_main = TouchState_Switch(1); }

void ReplayTouchCommand(const uint8_t* command) {
    ByteReader r(std::span<const uint8_t>(command, kTouchCommandBytes));
    TouchCommand c{};
    c.command = r.s32le();
    c.x = r.s16le();
    c.y = r.s16le();
    c.touch = r.s16le();
    AcceptTouchCommand(&c, 1);
}

void DeriveTouchSteering() {
    Accept(TouchCommandGuideDetectMove);
    Accept(TouchCommandAccAcceptMove);
    Accept(TouchCommandJoystickSetMoveDirections);
}

void EndTouchReplay() { TouchState_Switch(g_replay_was_main); }
