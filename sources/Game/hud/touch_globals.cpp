// The touch states and the chase car's pad word. Each entry point of the touch input that the
// shell calls lives in a file of its own (touch_accept, touch_state, touch_screen_reset,
// touch_mouse_status, input_init, touch_input), so that a shell test can stand in for any of them.
#include "Game/hud/touch_input.h"

TouchState mainTouchState;
TouchState ghostTouchState;
TouchState* currentState = nullptr;
int gInputSystemInit = 0;
int32_t ghost_controller_bits = 0;
