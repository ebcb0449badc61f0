// What the replays' pad streams take from the touch input and the HUD (PAD_STREAM_HOOKS of
// Game/replay/pad_streams.h, which the game's wiring installs): the input snapshot of a touch
// stream's first record, the accepted touch commands of each recorded tick, and the playback of
// stored commands through the same acceptance step as live input. Game thread only.
#pragma once
#include <cstdint>

// The current touch state (1892 bytes, stored form) and then the selected HUD state (248 bytes):
// kInputStateBytes at `out`.
void StoreInputState(uint8_t* out);
// The touch states re-initialised, the main one current, then the stored touch state and HUD
// state of a snapshot (kInputStateBytes at `in`) restored over the current ones.
void RestoreInputState(const uint8_t* in);
// The accepted commands queued in the current touch state for the recorder, 10 bytes each in
// stored form (command s32, x, y, touch s16, little-endian), at most 128; the queue is emptied.
// Returns the count.
int TakeTouchCommands(uint8_t* out);
// Makes the main touch state current, remembering which was (a stream record's playback starts).
void BeginTouchReplay();
// One stored command (10 bytes) applied to the current state as playback (source 1).
void ReplayTouchCommand(const uint8_t* command);
// The three derivation commands at (0, 0) with touch 0, as playback: guide detect-move, accept
// move and joystick move directions, so that the state derives its steering as live input does.
void DeriveTouchSteering();
// Makes the touch state remembered by BeginTouchReplay current again.
void EndTouchReplay();
