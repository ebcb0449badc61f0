// The engine core's object functions: the view frustum and its sphere test, the table of object
// rotations about the vertical axis with its per-frame axis precalculation, and the lamps (point
// lights of the frame, in camera space, that the vertex lighting adds). The game loop rebuilds the
// frustum each tick and frame, each game's initialisation builds the rotation table, and the frame
// drawing fills the lamp list before models are lit. Game thread only.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"

struct MODEL;

// ---- View frustum

// A plane of the frustum in world space: the signed distance of a point p is
// nx*p.x + ny*p.y + nz*p.z - d, positive outside the view.
struct FRUSTRUM_PLANE {
    float nx, ny, nz;
    float d;
};

extern FRUSTRUM_PLANE frustrum_far, frustrum_near, frustrum_left, frustrum_right, frustrum_top,
    frustrum_bottom;
// Cosine and sine of 475 angle units (sine-table entries 1499 and 475): the tilt of the side planes.
extern float FRUS_XY;
extern float FRUS_Z;

extern float frustrum_far_clip;   // world units; objects beyond it are not drawn (60000 at start)
extern int ooz_far_clip;          // the projection's far clip as an integer depth (56250 at start)

// Builds the six planes from camera_matrix and camera_position: the four side planes pass through
// the eye, tilted FRUS_Z : FRUS_XY (41.75 degrees off the view axis, wider than the screen at any
// projection distance of the game), the near plane lies 50 units ahead, the far plane
// frustrum_far_clip ahead. Leaves camera_matrix the current rotation.
void SetupFrustrum();
// New far clip: ooz_far_clip := clip + clip / 4, frustrum_far_clip := clip, far plane rebuilt
// (the others are kept). Leaves camera_matrix the current rotation.
void ChangeFarPlane(int clip);
// 1 when the sphere (world position p, radius) may be visible, 0 when it lies wholly outside one
// of the planes (tested far, near, left, right, top, bottom). A sphere touching a plane counts as
// visible. The two are the same test.
int FrustrumCheck(const VECTOR* p, float radius);
int FrustrumCheckFar(const VECTOR* p, float radius);

// ---- Object rotation table

inline constexpr int kObjectRotations = 4096;

// 4096 / step yaw rotations (DebugMalloc): matrix k turns by (k * step) mod 4096 about y, rows
// (cos a, 0, sin a), (0, 1, 0), (-sin a, 0, cos a). Null while no table is built. Its readers
// index it by an angle 0 to 4095, which only the table of step 1 covers.
extern MATRIX* matrix_mem;
// camera_matrix x matrix_mem[k] (MulMatrixB) for the four axis angles k = 0, 1024, 2048, 3072,
// and the frame stamp at which each angle's entry was computed.
extern MATRIX calculated_matrix[kObjectRotations];
extern int current_matrix_computed_val[kObjectRotations];
// light_source turned by each of the four axis rotations.
extern VECTOR prerot_light_source[4];

// Builds matrix_mem with 4096 / step matrices (each game uses step 1), replacing an earlier table.
// False, with a fatal-error log line and matrix_mem null, when step is not 1 to 4096 or the memory
// cannot be had: the game's initialisation must then fail its load, since the scenery drawing
// needs the table.
bool CalcObjectRotationMatrices(int step);
// Frees matrix_mem and sets it to null.
void DestroyObjectRotationMatrices();
// Per frame, for the angles 0, 1024, 2048 and 3072: calculated_matrix, its stamp
// (current_object_computed_value) and prerot_light_source. Nothing unless matrix_mem holds all
// 4096 rotations.
void GenerateAxisPrecalcs();

// ---- Lamps

inline constexpr int kMaxLamps = 20;

// A point light of the frame, in camera space.
struct LAMP {
    float x, y, z;              // camera-relative position in the camera's axes
    int radius;                 // range in world units
    float red, green, blue;     // 0 to 255
    float radius_squared;       // radius * radius
    float inv_radius_squared;   // 1 / radius_squared
};

// A lamp offered during the simulation tick, in world space, added to the frame's list later.
struct PENDING_LAMP {
    float x, y, z;
    int radius;
    float red, green, blue;
};

extern LAMP lamps[kMaxLamps];
extern int num_lamps;                       // lamps of this frame, in the order added
extern PENDING_LAMP plamps[kMaxLamps];
extern int num_pending_lamps;
extern int potential_lamps[kMaxLamps];      // indices into lamps that reach the model being lit
extern int num_potential_lamps;

// Empties the frame's lamp list (start of each drawn frame).
void FlushLamps();
// What the lamps ask of the world above them (the world's wiring installs it; while the slot is
// empty every position counts as visible).
struct LAMP_HOOKS {
    int (*position_visible)(const VECTOR* position);   // in the camera cell's visibility set
};
void SetLampHooks(const LAMP_HOOKS& hooks);
// Adds a lamp at world position p when the list has room and it can light something visible:
// its position must pass the visibility test and its sphere must pass the frustum
// (while the rear-view mirror is on, its position mirrored through the camera may pass instead).
// Stored in camera space (leaves inv_camera_matrix the current rotation) with its colour scaled
// by gLampDawnScale / 256 and, at night, doubled up to 255. Otherwise dropped without notice.
void AddLamp(const VECTOR* position, int radius, int red, int green, int blue);
// Mirrors the frame's lamps for a pass seen through the rear-view mirror: negates the depth (z) of
// each of the num_lamps lamps.
void RotateLampsForMirror();
// Queues a lamp for the frame; dropped without notice when 20 are queued.
void AddPendingLamp(const VECTOR* position, int radius, int red, int green, int blue);
// Fills potential_lamps with the lamps of the frame whose range reaches the bounding sphere of
// model m at camera-space position p (squared distance below (lamp radius + m's radius) squared).
// A null model reaches no lamp.
void CalcVisibleLamps(const VECTOR* position, const MODEL* m);
