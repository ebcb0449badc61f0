#include "Game/replay/camera.h"
#include "pending/pending.h"

// A camera at angle 0: both matrices the identity.
PENDING_WEAK CAMERA_ANGLE camera_angle = {0, 0, 0, 0};
PENDING_WEAK MATRIX camera_matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}};
PENDING_WEAK MATRIX inv_camera_matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}};
