// Scripted camera fly-bys: the flight that opens a mission, along a Catmull-Rom spline through up
// to 32 control points read from a text file ("SCRIPTS\FLYBY\MISSION%d.FBZ"), each with a
// position (camera coordinates), a rotation quaternion, a zoom (DIST) and the fly-by frame at which
// the camera passes it. The car-park scene moves its cameras with the same loader and spline.
// While FlyBy is set the tick calls RunFlyBy instead of ControlCamera and the game frame counter
// stands still; each drawn frame ends with FBEndOfFrame (camera_links.h). Game thread only.
//
// File: the first line "KOLVEX Fly-By Text-file", then blocks of a label line, "%d" (the point
// index, 0 to 30), "Position: x, y, z", "Rotation: w, x, y, z", "Zoom: z", "Frame: f"; the label
// "End of Fly-By" ends the file. The point after the last one read is a copy of it, so that the
// spline has a point past the end.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"

inline constexpr int kFlyByPoints = 32;
inline constexpr int kFlyByLastIndex = kFlyByPoints - 2;   // the copy of the last point needs a slot
inline constexpr int kFlyByNameBytes = 256;                // name buffers handed to the loader

// One control point (52 bytes).
struct FLYBY_POINT {
    VECTOR position;         // camera coordinates (y the negated world y)
    QUATERNION rotation;
    float zoom;              // DIST at this point
    int32_t flags;           // bit 0: in use
    int32_t frame;           // fly-by frame at which the camera passes the point
    int32_t spare;
};
static_assert(sizeof(FLYBY_POINT) == 52);

extern FLYBY_POINT control_points[kFlyByPoints];
extern int32_t last_control_point;   // index of the copy of the last point read
extern int32_t FlyBy;                // a fly-by runs
extern int32_t EndofFlyBy;           // the fly-by ended this tick (the game loop then restores the view)
extern int32_t FBflags;              // bit 0: fly-by active (the overlays read it)
extern int32_t main_display_height;  // display height at the start
extern int32_t wide_screen_height;   // picture height between the bars, display height x 4096 open
extern int32_t step_increase;        // opening step of the bars per tick
extern int32_t title_fade;           // fade of the mission title: 204, -4 per tick while it shows
extern int32_t screen_fade;          // 255 while the title shows, -2 per tick of flight, not below 0
extern QUATERNION FBcamera_rotation; // normalised rotation of the last spline evaluation
extern uint8_t camera_has_changed;   // 1 when a fly-by ends early (the light flares read it)

// Reads a fly-by file (install directory) into control_points. 1 when it was read completely;
// 0 (logged, file closed) when it cannot be opened, has the wrong first line, a block is
// incomplete or a point index lies outside 0 to 30. Points read before the bad block stay loaded.
// `name` is at least 30 bytes and is also used as the line buffer.
int LoadFlyByData(char* name);
// Loads the mission's fly-by (GameMode, through the name-variant hook) and starts it, or leaves
// FlyBy 0 when there is none or it cannot be read. A mission without a fly-by file is normal (the
// game starts at once, one neutral log line); a file that exists but cannot be read is logged.
void InitialiseFlyBy();
// One tick of the flight (the title first, then the spline from point 1).
void RunFlyBy();
// Places the camera at `frame` on the segment that starts at control_points[point] (1 to 29:
// the segment needs the points before and after it). A point outside that range places nothing.
void SetCameraOnSpline(int frame, int point);
// The spline parameter 0 to 1 of `frame` on the segment from the point of frame f0 to that of f1,
// with the frames of the points before (fm1) and after (f2) shaping its ends; written to `t`.
void ScalarInterp(int frame, float* t, int fm1, int f0, int f1, int f2);
// Catmull-Rom blends of four values at t (nothing in the game calls them).
float FloatInterp(float t, float a, float b, float c, float d);
void VectorInterp(float t, const VECTOR* a, const VECTOR* b, const VECTOR* c, const VECTOR* d, VECTOR* out);
void QuaternionInterp(float t, const QUATERNION* a, const QUATERNION* b, const QUATERNION* c,
                      const QUATERNION* d, QUATERNION* out);

// The fly-by's own frame counter and current segment (the car-park scene and tests read them).
int32_t FlyByFrame();
int32_t FlyBySegment();
