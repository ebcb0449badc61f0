/*
 * Stores a finger's raw position and down flag in currentState for the next TouchPad_Update to
 * read.
 */
#include "Game/hud/touch_state.h"

void TouchState_SetMouseStatus(int touch, int x, int y, int down) {
    if (!currentState || touch < 0 || touch >= kTouchFingers) return;
    currentState->rawX[touch] = int16_t(x);
    currentState->rawY[touch] = int16_t(y);
    currentState->rawDown[touch] = down;
}
