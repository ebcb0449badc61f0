#include "Game/replay/camera_position.h"
#include "pending/pending.h"

// A camera at the world origin.
PENDING_WEAK VECTOR camera_position = {0.0f, 0.0f, 0.0f, 0.0f};
