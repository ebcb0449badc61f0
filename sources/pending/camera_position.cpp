#include "Game/replay/camera_position.h"
#include "pending/pending.h"

// A camera at the world origin.
