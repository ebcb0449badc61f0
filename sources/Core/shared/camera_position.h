// The camera's world position as the drawing code reads it. Written by the camera each tick and
// before each frame is drawn; every drawer subtracts it to get camera-relative positions.
#pragma once
#include "Core/runtime/math_types.h"

extern VECTOR camera_position;   // world units in the renderers' frame (y down)
