// Keeps the game camera out of the scenery: pushes it out of the large collision boxes of the
// streamed map cell it stands in, pulls the follow distance in when that happens and lets it grow
// back when it does not, and optionally keeps it 250 units above the road. Also answers whether
// the director's free camera may move to a point, and can lift the camera above the cars near it.
// Reads the streamed map (level_map.h), the level models' collision boxes and the car table;
// writes camera_position and gCameraDistance. Game thread only.
//
// Box frame of a point P for box B of scenery object O, with the yaw rotation R(a) of rows
// (cos a, 0, sin a), (0, 1, 0), (-sin a, 0, cos a): u = (Px - Ox) R00 + (Pz - Oz) R20 - B.x,
// v = (Px - Ox) R02 + (Pz - Oz) R22 - B.z for R(O angle); a box with a yaw of its own turns (u, v)
// once more by R(B yaw); h = Py - Oy - B.y.
#pragma once

// Pushes the camera out of every type-0 box (half sizes + 50, both horizontal halves of 300 or
// more) of the accepted objects of its cell, to the nearest side face. 1 when it was pushed at
// least once; 0 otherwise, also while the game is paused without the director and while no map
// is loaded (then nothing else happens either). Not pushed: gCameraDistance grows by
// gCameraExpandSpeed up to gCameraMaxDistance. With ground_clamp non-zero the camera then stays at
// least 250 above the road surface under it.
int CameraCollisionCheck(int ground_clamp);
// 1 when the camera may move from camera_position to (x, y, z) (camera coordinates): 0 when the
// point lies inside a type-0 box (half sizes + 2) of the cell of the point or of the camera, or,
// at the box's height, the way there crosses it.
int CameraMoveAllowed(float x, float y, float z);
// Lifts the camera to 300 units above every car near it: the player's car and each car 1 to 64
// whose traffic record is in use. Within 1020 units (horizontally) of a car the camera rises by
// sqrt(min((1020^2 - d^2) / 250000, 1)) of its shortfall below car height + 300, so it is lifted
// fully up to about 889 units away and partly beyond. Nothing in the game calls it.
void CameraCarCollisionCheck();
