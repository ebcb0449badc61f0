#include "Game/replay/camera.h"
#include "pending/pending.h"

// A camera at angle 0: both matrices the identity.
