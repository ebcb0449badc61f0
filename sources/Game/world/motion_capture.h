// The pedestrians' motion-capture clips: the walk, run, dive and sitting clips read from their
// ".MCD" files at the start of each game, the body and head models found by name, the skeleton
// (bone offsets and hierarchy) the clips carry, and the blend of two poses. Game thread only.
//
// The .MCD file, little-endian: s32 skeleton flag, s32 bone count B (1 to 32), s32 frame count F;
// with the skeleton flag, B bone offsets (three f32) and 48 hierarchy nodes (8 bytes); then F frames
// of f32 root x, y, z and B rotations f32 x, y, z, w. A clip in memory is F frame records of
// 16 + 20 x B bytes: the root {0, height, forward step from the previous frame, 1.0} and B
// QUATERNIONs (spare float 1.0); the records of a clip fit its 22,936-byte buffer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Core/runtime/math_types.h"

inline constexpr int kMotionClips = 4;               // walk, run, dive, sitting
inline constexpr size_t kMotionClipBytes = 22936;    // one clip buffer
inline constexpr int kMaxBones = 32;
inline constexpr int kHierarchyNodes = 48;
inline constexpr uint8_t kHierarchyLeaf = 255;       // child count of a node that draws its part

enum : int { kClipWalk = 0, kClipRun = 1, kClipDive = 2, kClipSitting = 3 };

// A node of the skeleton, as stored in the file.
struct HIERARCHY_NODE {
    uint8_t bone;          // the rotation, offset and model part (body base + bone) it applies
    uint8_t children;      // child count, or kHierarchyLeaf
    uint8_t child[6];      // indices of the child nodes in the table
};
static_assert(sizeof(HIERARCHY_NODE) == 8);

// Bytes of one frame record of a clip with `bones` bones.
constexpr size_t MotionFrameBytes(int bones) { return 16 + 20 * size_t(bones); }

extern uint8_t* MC_Data[kMotionClips];                // DebugMalloc'd buffers, null when not loaded
extern int32_t mcd_frames[kMotionClips];
extern const char* const mcd_fnames[kMotionClips + 1];
extern int32_t num_objects;                           // bone count of the last file read
extern float bone_lengths[kMaxBones][4];              // {x, y, z, 1.0}; entry 0 the origin
extern HIERARCHY_NODE hierarchy_tree[kHierarchyNodes];
extern QUATERNION lerp_quaternions[kMaxBones];
// Body and head models (model indices; heads relative to their body after the start of a game).
extern int32_t ped1base, ped2base, ped3base, ped4base;
extern int32_t ped1head, ped2head, ped3head, ped4head;
extern int32_t model_base;                            // the body the renderer is walking
extern VECTOR ped_trans;                              // world translation of the figure drawn last
extern int32_t bad_guy_num;                           // cut-scene figure: odd ones wear ped4base
extern int32_t pedestrian_data_ok;                    // 1: models and clips in place

// Start of a game: finds the models and loads the four clips. 1 on success; 0 (pedestrians off,
// logged) when a model or clip is missing or a clip is refused. A clip whose bone count differs
// from the clips before it is refused whole: the bone count and skeleton in force stay.
int InitMotionCaptureData();
// Reads the clip at game path `path` into `buffer` (kMotionClipBytes). Returns the frames stored;
// 0 (logged, naming the file) when the file cannot be opened, has no frames (its bone count and
// skeleton are still taken), or is refused: a short file, a bone
// count outside 1..32, more frames than the buffer holds, or a hierarchy whose bone or child
// indices are out of range or that loops. A refused file changes nothing. The trim counts drop
// frames from the front and back (the game passes 0, 0).
int LoadMCDFile(const char* path, uint8_t* buffer, int trim_front, int trim_back);
// lerp_quaternions := a + t (b - a) per bone of two frame records (x, y, z and w; not normalised).
void LerpObjects(const uint8_t* frame_a, const uint8_t* frame_b, float t);
// End of a game: frees the clip buffers.
void FreeMotionCaptureData();

// The frame record `frame` of clip `clip` (no range check: callers keep frame below mcd_frames).
inline uint8_t* MotionFrame(int clip, int frame) {
    return MC_Data[clip] + size_t(frame) * MotionFrameBytes(num_objects);
}
