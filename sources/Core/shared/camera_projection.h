// What the drawing system's 3-D projection reads of the camera.
#pragma once
#include <cstdint>

// Projection distance of the current camera: 384 for the normal game cameras, 384 to 2112 for the
// replay cameras; 1152 after the drawing-system start and each game's initialisation.
extern float DIST;
// (The far clip distance of the view, frustrum_far_clip, is the engine's frustum's: object.h.)
// Nonzero while a scripted camera fly-by runs instead of the game camera.
extern int32_t FlyBy;
