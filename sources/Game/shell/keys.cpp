/*
 * Turns the key map and the accelerometer into the input a tick works with: pad bits, the
 * head-turn target, clip distances, and tilt angle and speed. The event pump writes KeyMap at its
 * own pace; ReadInput keeps two snapshots of it so that CheckKey can tell a new press from a held
 * key, while FillPad and the look keys ask only whether a key is down. Tilt readings come from the
 * joystick or, without one, are made up from the steering key and the time it has been held, and
 * both kinds go through the same two formulas. All state is global and ResetInput puts most of it
 * back to its start.
 */
#include "Game/shell/keys.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/object.h"
#include "Game/hud/pause.h"
#include "Game/replay/director.h"
#include "Game/replay/replay.h"
#include "platform/display/desktop_keys.h"

uint8_t KeyMap[kKeyMapBytes] = {};
uint8_t PrevKeyMap[kKeyMapBytes] = {};
uint8_t KeySet[kKeySetBytes] = {};
uint8_t UserKeys[kKeySetBytes] = {};
uint8_t JoySet[kJoySetBytes] = {};
uint8_t InputDevice = 0;
uint8_t moveup = 0, movedown = 0, camerarotateright = 0, camerarotateleft = 0, cameraforward = 0, cameraback = 0;
int32_t gHeadTurnTarget = 0;
int32_t gTicksTillKeysActive = 0;
int32_t gAllowCheatKeys = 0;
int32_t gRumbleStrength = 0;
int32_t gRumbleRequested = 0;
_SDL_Joystick* g_joystick = nullptr;
float oldAcceX = 0.0f, oldAcceY = 0.0f;

namespace {
// KeySet positions and the pad bit each sets.
struct PadKey {
    int position;
    int32_t bit;
};
// Positions 11 to 13 are left out because they are the look keys, which turn the head and set no
// pad bit.
constexpr PadKey kPadKeys[] = {{4, 0x8},  {5, 0x4},  {6, 0x2},  {7, 0x1},   {8, 0x10},
                               {9, 0x20}, {10, 0x40}, {14, 0x80}, {15, 0x100}};

constexpr int kFarClipNearer = 0, kFarClipFarther = 1, kMirrorClipNearer = 2, kMirrorClipFarther = 3;
constexpr int kLookOneWay = 11, kLookOtherWay = 12, kLookBack = 13;
constexpr float kClipStep = 3000.0f;

uint8_t LastRead[kKeyMapBytes] = {};   // the key map at the last ReadInput

// Scan code 0 means that no key is assigned, so it must not be looked up in the map.
bool Held(int position) {
    const uint8_t scan = KeySet[position];
    return scan != 0 && KeyMap[scan] != 0;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The clip-distance keys: one step per press, kept within the ranges of the first edition.
void CheckClipKeys() {
    // The step is taken first and then clamped: from 16000 a nearer step gives 13000, which
    // becomes 15000.
    if (CheckKey(KeySet[kFarClipNearer])) frustrum_far_clip = Clamp(frustrum_far_clip - kClipStep, 15000.0f, 45000.0f);
    if (CheckKey(KeySet[kFarClipFarther])) frustrum_far_clip = Clamp(frustrum_far_clip + kClipStep, 15000.0f, 45000.0f);
    if (CheckKey(KeySet[kMirrorClipNearer])) mirror_far_clip = Clamp(mirror_far_clip - kClipStep, 15000.0f, 42000.0f);
    if (CheckKey(KeySet[kMirrorClipFarther])) mirror_far_clip = Clamp(mirror_far_clip + kClipStep, 15000.0f, 42000.0f);
}

}  // namespace

int CheckKey(int scan) {
    if (scan < 0 || scan >= kKeyMapBytes) return 0;
    // Compares the live map with the snapshot before the last one, so a press stays visible from
    // the read that first sees it until the next read.
    return KeyMap[scan] != 0 && PrevKeyMap[scan] == 0 ? 1 : 0;
}

void FillPad(int32_t* pad) {
    *pad = 0;
    moveup = movedown = camerarotateright = camerarotateleft = cameraforward = cameraback = 0;
    // The clearing above comes before this return, so in this mode the pad word is 0 and not left
    // over from the last tick.
    if (ReplayMode == 2) return;
    for (const PadKey& k : kPadKeys)
        if (Held(k.position)) *pad |= k.bit;
}

void CheckCameraKeys() {
    // Looking back wins over the side keys. The values are 16.16: 0x8000000 is 2048, half a turn,
    // and 0x4000000 is 1024, a quarter. Both half turns face backwards; the sign picks the way
    // round, following a positive target already set, and it stays the same while the key is held.
    if (Held(kLookBack))
        gHeadTurnTarget = gHeadTurnTarget > 0 ? int32_t(0x8000000) : int32_t(0xF8000000u);
    else if (Held(kLookOneWay))
        gHeadTurnTarget = int32_t(0x4000000);
    else if (Held(kLookOtherWay))
        gHeadTurnTarget = int32_t(0xFC000000u);
    else
        gHeadTurnTarget = 0;
}

void CheckMiscKeys() {
    CheckClipKeys();
    // The clip keys have already acted by now, so they work in a pause and under the director too.
    // The head-turn target keeps its last value here.
    if (GamePaused || Director.mode != 0) return;
    CheckCameraKeys();
}

// The per-tick read: what the key map held at the last read becomes the previous map, so that
// CheckKey sees each press once.
int ReadInput() {
    // The order matters: the old snapshot must move to PrevKeyMap before it is overwritten. A key
    // that goes down before read 1 gives previous 0, a press; at read 2 previous is 1, no press.
    std::memcpy(PrevKeyMap, LastRead, sizeof PrevKeyMap);
    std::memcpy(LastRead, KeyMap, sizeof LastRead);
    return 1;
}
int InitDirectInput() { return 1; }
int SetJoystickDevice(int) { return 1; }
int SetJoystickDeadZone(int) { return 1; }
void KillDirectInput() {}
void UpdateForces() {}
int GetJoystickDevice() { return 0; }
int IsJoyButtonPressed(int) { return 0; }
int SetForceDirection(int, int) { return 0; }

void SetRumbleStrength(int strength) {
    gRumbleStrength = strength;
    gRumbleRequested = 1;
}

int AnyKeyPressed() {
    for (uint8_t k : KeyMap)
        if (k & 0x80) return 1;
    return 0;
}

int KeyBeingPressed() {
    // This moves the snapshots on as well, so an extra call within a tick can use up a press that
    // CheckKey would still have reported.
    ReadInput();
    for (uint8_t k : KeyMap)
        if (k) return 1;
    return 0;
}

int PauseAfterKeypress() {
    // After ResetKeyPause(3) three calls return 1 and the fourth returns 0.
    if (gTicksTillKeysActive > 0) {
        --gTicksTillKeysActive;
        return 1;
    }
    return 0;
}

void ResetKeyPause(int ticks) { gTicksTillKeysActive = ticks; }

namespace {
// The first edition's mouse buttons: the current and the previous state of each. Nothing writes
// them on this platform (the touch input reads the fingers directly), so both stay 0.
struct MouseButtons {
    int32_t current[2] = {};
    int32_t previous[2] = {};
} mouse;

int ButtonReleased(int b) { return mouse.previous[b] != 0 && mouse.current[b] == 0 ? 1 : 0; }
void ClearButton(int b) { mouse.current[b] = mouse.previous[b] = 0; }
}  // namespace

int CheckMouseButton1() { return ButtonReleased(0); }
int CheckMouseButton2() { return ButtonReleased(1); }
void ClearMouseButton1() { ClearButton(0); }
void ClearMouseButton2() { ClearButton(1); }

namespace {
// The steering key the device's tilt follows and the game clock when it went down.
struct KeyTilt {
    int steer = 0;
    uint32_t since_ms = 0;
} key_tilt;
}  // namespace

void KeyTiltAxes(int orientation, int steer, uint32_t held_ms, int* axis0, int* axis1) {
    if (steer == 0) {
        // Gravity along the axis that points down when the device is held level.
        switch (orientation) {
        case 4: *axis0 = -32768; *axis1 = 0; break;
        case 2: *axis0 = 32767; *axis1 = 0; break;
        case 1: *axis0 = 0; *axis1 = 32767; break;
        default: *axis0 = 0; *axis1 = 0; break;
        }
        return;
    }
    constexpr float kFullTiltDegrees = 70.0f;
    constexpr uint32_t kFullTiltMs = 1000;
    // Example: 500 ms to the right is 35 degrees, so c = 26841 and s = 18794. Orientation 1 gives
    // axes (18794, 26841), which TiltAngleFromAxes turns into 1592 of 4096 per quarter turn.
    const float degrees = kFullTiltDegrees * float(std::min(held_ms, kFullTiltMs)) / float(kFullTiltMs);
    const float theta = float(steer > 0 ? 1 : -1) * degrees * float(M_PI) / 180.0f;
    const int c = int(std::lround(32767.0f * std::cos(theta))), s = int(std::lround(32767.0f * std::sin(theta)));
    // The signs differ by orientation so that a right tilt gives a positive angle in all three.
    switch (orientation) {
    case 4: *axis0 = -c; *axis1 = s; break;
    case 2: *axis0 = c; *axis1 = -s; break;
    case 1: *axis0 = s; *axis1 = c; break;
    default: *axis0 = 0; *axis1 = 0; break;
    }
}

void ReadAccelerometer(int* axis0, int* axis1) {
    if (g_joystick) {
        *axis0 = SDL_JoystickGetAxis(g_joystick, 0);
        *axis1 = SDL_JoystickGetAxis(g_joystick, 1);
        return;
    }
    // No accelerometer: the steering keys tilt the device, further the longer the game's clock has
    // seen the same key held.
    const int steer = DesktopKeys_Steering();
    if (steer == 0) {
        // Forgetting the key on release makes the next press start from level again.
        key_tilt = {};
        KeyTiltAxes(GetGameOrientation(), 0, 0, axis0, axis1);
        return;
    }
    const uint32_t now = GameClockNow();
    // A change of side restarts the time too, so the tilt begins again at 0 degrees. The unsigned
    // subtraction below survives a wrap of the clock.
    if (steer != key_tilt.steer) key_tilt = {steer, now};
    KeyTiltAxes(GetGameOrientation(), steer, now - key_tilt.since_ms, axis0, axis1);
}

int TiltAngleFromAxes(int orientation, int axis0, int axis1) {
    const float ax = float(axis0) / 32768.0f;
    const float ay = float(-axis1) / 32768.0f;
    float angle = 0.0f;
    switch (orientation) {
    case 1: angle = std::atan2(ax, -ay); break;
    case 2: angle = std::atan2(ay, ax); break;
    case 4: angle = std::atan2(-ay, -ax); break;
    default: return 0;
    }
    return int(angle * 4096.0f / float(M_PI / 2.0));
}

int TiltSpeedFromAxes(int orientation, int axis0, int axis1) {
    const float ax = float(axis0) / 32768.0f;
    const float ay = float(-axis1) / 32768.0f;
    const float dx = (ax - oldAcceX) * 30.0f;
    const float dy = (ay - oldAcceY) * 30.0f;
    // Stored before the early returns, so that the next call compares with this reading even if
    // this one yields 0. A second call with the same reading returns 0.
    oldAcceX = ax;
    oldAcceY = ay;
    if (orientation != 1 && orientation != 2 && orientation != 4) return 0;
    const float length2 = ax * ax + ay * ay;
    // Guards the division when both axes read 0.
    if (length2 == 0.0f) return 0;
    // The cross product over the squared length is about the angle turned, in radians, times 30.
    // From axes (-32768, 0) to (-32768, 1024) the result is 3836.
    return int((ax * dy - ay * dx) / length2 * 4096.0f);
}

int GetPhoneRotLeftRight() {
    int a0 = 0, a1 = 0;
    ReadAccelerometer(&a0, &a1);
    return TiltAngleFromAxes(GetGameOrientation(), a0, a1);
}

int GetPhoneRotSpeedLeftRight() {
    int a0 = 0, a1 = 0;
    ReadAccelerometer(&a0, &a1);
    return TiltSpeedFromAxes(GetGameOrientation(), a0, a1);
}

void ResetInput() {
    std::memset(KeyMap, 0, sizeof KeyMap);
    std::memset(PrevKeyMap, 0, sizeof PrevKeyMap);
    // Cleared together with the other maps, or the next ReadInput would bring an old key back as
    // the previous state.
    std::memset(LastRead, 0, sizeof LastRead);
    controller_bits = 0;
    moveup = movedown = camerarotateright = camerarotateleft = cameraforward = cameraback = 0;
    gHeadTurnTarget = 0;
    gTicksTillKeysActive = 0;
    gRumbleStrength = 0;
    gRumbleRequested = 0;
    g_joystick = nullptr;
    oldAcceX = oldAcceY = 0.0f;
    key_tilt = {};
}
