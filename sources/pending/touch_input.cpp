/*
 * Swallows touch and key input: each call logs once and drops its arguments, so no command reaches
 * the game through here.
 */
#include "Game/hud/touch_input.h"
#include "pending/pending.h"

// No bit is set at the start, and UpdateKeys does not change that.
PENDING_WEAK int32_t ghost_controller_bits = 0;
PENDING_WEAK void TouchState_SetMouseStatus(int, int16_t, int16_t, int32_t) {
    PENDING_ONCE("TouchState_SetMouseStatus");
}
PENDING_WEAK void TouchScreen_ResetAll() {
    PENDING_ONCE("TouchScreen_ResetAll");
}
PENDING_WEAK void UpdateKeys() {
    PENDING_ONCE("UpdateKeys");
}
// The command array is not read, so null is accepted whatever the count.
PENDING_WEAK void AcceptTouchCommand(const TouchCommand*, int) {
    PENDING_ONCE("AcceptTouchCommand");
}
PENDING_WEAK void InitInputSys() {
    PENDING_ONCE("InitInputSys");
}
PENDING_WEAK void RenderInput() {
    PENDING_ONCE("RenderInput");
}
