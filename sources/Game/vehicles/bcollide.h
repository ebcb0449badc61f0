// The collision primitives of the car simulation and the car damage model: the oriented-box test
// between two cars (collided3d, CarCarCollision3), the ground-plane box pair with its swept time
// of impact and contact point (bFindCollisionTime, bFindCollisionPoint) that the car-to-building
// collision uses, and the six damage zones of a car (DamageCar3D for car hits, DamageCar for
// building hits). Called by the car-to-car contacts of the time step and by CarBuildingCollision.
// Integer fixed point: 4096 = 1.0 in axes, sines and cosines; angles 4096 per turn. Game thread.
#pragma once
#include <cstdint>

struct _CAR_DATA;

// One oriented box of the three-dimensional test. The scaled axes (axis x half extent, rounded)
// are filled by collided3d.
struct BOX_3D {
    int32_t axis[3][4];        // unit axes (4096), x, y, z and a spare word
    int32_t centre[4];         // world units
    int32_t half[3];           // half extents along axis 0, 1, 2
    int32_t scaled[3][4];
};

// What collided3d found.
struct BOX_CONTACT {
    int32_t depth;             // least penetration; 0x40000000 before any axis
    int32_t point[4];          // contact point: a corner of one box, world units
    int32_t normal[4];         // length 4096, from the first box toward the second
    int32_t upper;             // 1: the corner lies on the positive side of its box's axis 2
};

// 1 when boxes a and b overlap (a touching face counts), 0 when an axis separates them. Fills
// both boxes' scaled axes and `out` (depth, contact point, normal and upper flag of the axis of
// least penetration; the earlier axis wins ties).
int collided3d(BOX_3D* a, BOX_3D* b, BOX_CONTACT* out);
// One step of collided3d's axis loop for `box`'s axis `axis` against `other`; the normal is stored
// negated when `sign` is negative. Returns 0 when that axis separates the boxes, else 1. Nothing in
// the game calls it.
int PointFaceCheck(BOX_3D* box, int axis, BOX_3D* other, BOX_CONTACT* out, int sign);
// The oriented-box test of two car records (boxes from their orientation, position and model
// collision box; a pursuing police car gets a smaller box against traffic). On overlap writes the
// depth, contact point, normal (from a toward b) and lift (a's scaled vertical axis when the
// contact corner is on its upper side, else 0) and returns 1; on 0 the outputs are untouched.
int CarCarCollision3(_CAR_DATA* a, _CAR_DATA* b, int32_t* depth, int32_t point[3], int32_t normal[3],
                     int32_t lift[3]);

// One box in the ground plane (x, z). The projections and reaches are left by the overlap test.
struct BOX_2D {
    int32_t centre[4];         // x, spare, z, spare
    int32_t forward[4];        // (sin angle, cos angle) in x and z
    int32_t side[4];           // (cos angle, -sin angle)
    int32_t step[4];           // movement of the centre over the step examined
    int32_t angle;             // 0 to 4095 (may run outside while a step is examined)
    int32_t half_length;       // along the forward axis
    int32_t half_width;        // along the side axis
    int32_t forward_proj;
    int32_t side_proj;
    int32_t forward_reach;
    int32_t side_reach;
    int32_t angle_step;        // turn of the angle over the step examined
};
// The moving car first, the obstacle second.
struct BOX_2D_PAIR {
    BOX_2D box[2];
};
struct BOX_2D_HIT {
    int32_t point[4];          // x, y (left to the caller), z
    int32_t normal[4];         // x, 0, z: from box 0 toward box 1
    int32_t depth;
    int32_t embedded;          // 1: the boxes already overlapped at the start of the step
};

// Sets a ground-plane box's two axes from its angle.
void bSetBoxAxes(BOX_2D* box);
// The ground-plane overlap test of the pair's current axes (box 1's axes first); stores each
// tested axis's projection and reach in the box that owns it and stops at the first separating
// axis. 1 on overlap.
int bOverlap2d(BOX_2D_PAIR* pair);
// Recomputes both boxes' axes from their angles and runs the overlap test. Nothing in the game
// calls it.
int bcollided2d(BOX_2D_PAIR* pair);
// Time of first contact within the step (16 to 4096, 4096 the end), by eight bisections; leaves
// both boxes at that time (their steps halved) and sets the hit's embedded flag. The pair must
// overlap at the end of the step.
int bFindCollisionTime(BOX_2D_PAIR* pair, BOX_2D_HIT* hit);
// Contact point, normal and depth of the axis of least penetration, from the projections and
// reaches the last overlap test left.
void bFindCollisionPoint(BOX_2D_PAIR* pair, BOX_2D_HIT* hit);

// The damage zone of a point relative to a car's centre, given its coordinates across the car (x,
// world units) and along it (l): 0 front -x, 1 front +x, 2 middle +x, 3 rear +x, 4 rear -x,
// 5 middle -x; `quarter` is a quarter of the car's length.
int DamageZone(int32_t x, int32_t l, int32_t quarter);
// Damages the zone of a car hit by another car at `hit` (relative to its centre, world axes) with
// the closing speed `strength`; 1 when damage was applied, 0 when the hit was ignored (cheats,
// too weak).
int DamageCar3D(_CAR_DATA* car, const int32_t hit[3], int32_t strength);
// Damages the zone of a car (box 0 of `pair`) hit at the world point `point` by a building with
// impact `strength`; hits below 40960 do nothing. Checks no cheats.
void DamageCar(_CAR_DATA* car, const BOX_2D_PAIR* pair, const int32_t point[3], int32_t strength);
