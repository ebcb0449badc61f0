// The two projections under which all drawing happens, turned a quarter turn from the game's
// landscape screen (display_width x display_height, 480 x 320) to the 320 x 480 portrait surface
// on the side the player chose (GetGameOrientation: 2 turns by +90 degrees, anything else by -90).
// The 3-D projection takes camera-space geometry in world units; the 2-D projection takes landscape
// screen pixels (x 0 to 480 to the right, y 0 to 320 downwards). Also face culling and our own
// gluPerspective. GL context current; game thread only.
#pragma once

// Perspective for camera space: field of view 60 x 384 / DIST degrees (60 during a fly-by), near
// and far planes at 10 and 60,000 world units, one world unit = 0.002 eye units with y and z
// flipped. Ends an active 2-D projection first. Not built again while the one built last is in
// force (no 2-D projection since, no End3DProjection) and DIST, FlyBy, the game orientation and
// the display size are as they were; the model-view matrix is then current as after a build.
// Whoever changes the projection or model-view matrix other than through this module must leave
// them as they were (push and pop) or call End3DProjection.
void Begin3DProjection();
// Perspective straight from the world: 41.830833 degrees, aspect display_width / display_height,
// near and far planes at 10 and 60,000 world units, not turned for the portrait surface; the
// model-view takes world positions to the camera (camera_position, inv_camera_matrix), whose y
// (down) and z (forward) are flipped into GL's eye axes. Ends an active 2-D projection first.
void Begin3DProjectionWithCam();
// Marks the 3-D projection as no longer in force.
void End3DProjection();
// End3DProjection, then Begin3DProjection.
void ForceBegin3DProjection();
// Screen-pixel projection: pushes the model-view matrix, turns depth test, depth writes and face
// culling off (the depth state through the device, so that its caches follow). Does nothing when
// already active.
void Begin2DProjection();
// Pops the model-view matrix, turns depth test and depth writes back on (through the device). Does
// nothing when the 2-D projection is not active. The projection matrix is left for the next
// Begin3DProjection.
void End2DProjection();

// Culls back faces, counter-clockwise faces being the front faces.
void EnableFaceCulling();
void DisableFaceCulling();

// Multiplies the current matrix by the perspective matrix of the field of view `fovy` (degrees),
// aspect ratio and near and far planes, as the GLU call of the same name does. Nothing happens
// when far - near is 0, the sine of half the angle is 0 or the aspect is 0.
void gluPerspective(float fovy, float aspect, float z_near, float z_far);

// Back to the start state: neither projection active. GL state is not touched.
void ResetProjections();
