// The motel scene's car position: the scene's first camera point, which the car placement of the
// scene puts the player's car at.
#include "Core/runtime/math_types.h"
#include "Game/replay/flyby.h"
#include "Game/vehicles/cop_externals.h"

void SetMotelCamera(IVECTOR* out) {
    if (!out) return;
    out->x = int32_t(control_points[1].position.x);
    out->y = int32_t(control_points[1].position.y);
    out->z = int32_t(control_points[1].position.z);
}
