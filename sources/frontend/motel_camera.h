// The motel scene's camera paths: the camera rests at numbered views and glides between them along
// a spline through the points of a fly-by file ("SCRIPTS\FLYBY\FLAT%d.FBZ" for the room of a city,
// "SCRIPTS\FLYBY\CARSEL%d.FBZ" for a car park). The room's views lie on a ring of 25 points, the
// car parks' on rings of 10 or 15; the room's close-ups each on a point of their own. Game thread
// only.
#pragma once
#include <cstdint>

#include "Game/replay/flyby.h"

inline constexpr int kMotelViews = 17;
inline constexpr int kMotelPathNodes = 10;

extern int32_t from_camera, to_camera;   // the view the camera rests at or glides to; the target
extern FLYBY_POINT sequence[kMotelPathNodes];
extern int32_t num_nodes, local_node, current_frame;

// Loads the room's points of city `level`; a missing file ends the program with "Files missing,
// please reinstall".
void InitMotelCameras(int level);
// No path runs.
void ResetCamera();
// One tick of the running path; returns `p` unchanged.
int FollowCameraPath(int p = 0);
// Frees the motel camera buffer (nothing holds one).
void FreeMotelCameras();
// The camera set at a view's resting point at once (matrices, DIST, position).
void SetCameraAtView(int view);
