// Drawing of jointed bodies: pedestrians of the pedestrian pool and the figures of the mini cut
// scenes. A body is one small model per body part hung on the motion-capture skeleton
// (hierarchy_tree, bone_lengths) and posed by one rotation per bone of a clip frame. Game thread
// only.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"
#include "Game/world/motion_capture.h"

struct PEDESTRIAN;

// ped_trans, model_base and bad_guy_num are the motion-capture module's (motion_capture.h).

// The colour palette of each of the five pedestrian palette indices.
inline constexpr int kPedestrianPalettes = 5;
extern const int pedestrian_palette_table[kPedestrianPalettes];

// One pedestrian of the pool, posed from its clip frame (blended while it changes clip), into the
// batcher's open pass. Skipped beyond 15000 units (octagonal) from the camera, outside the frustum
// or in a cell the camera cannot see. While it blends, a countdown outside 0..5 is clamped into the
// record; a record drawn through a const pointer is only read.
void DrawPedestrian(PEDESTRIAN* p);
void DrawPedestrian(const PEDESTRIAN* p);

// The world renderer's pedestrian pass (CMapRender::DisplayPedestrians).
void DisplayPedestrians_NEW();
// The frame's name for it.
void DisplayPedestrians();

// Draws the subtree of `node` of pedestrian p: `bones` the bone rotations (one per bone number),
// q the accumulated rotation, `position` the offset from ped_trans so far.
void WalkMotionObject(const PEDESTRIAN* p, const QUATERNION* bones, const HIERARCHY_NODE* node,
                      const QUATERNION* q, const VECTOR* position);
// The same walk for a cut-scene figure: no head turn, bodies ped3base / ped4base by bad_guy_num,
// parts drawn with DrawObjectOS.
void TrimmedWalkMotionObject(const QUATERNION* bones, const HIERARCHY_NODE* node, const QUATERNION* q,
                             const VECTOR* position);
// Opens a batching pass when none is open, draws the cut-scene figure as TrimmedWalkMotionObject
// does and ends the pass (CACHING_FrameEnd). The caller sets ped_trans and bad_guy_num first.
void TrimmedWalkMotionObject_NEW(const QUATERNION* bones, const HIERARCHY_NODE* node, const QUATERNION* q,
                                 const VECTOR* position);
