#include "D3DGlide/car_draw/ped_draw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Core/runtime/maths.h"
#include "Core/runtime/quaternion.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "D3DGlide/car_draw/CMapRender.h"
#include "D3DGlide/car_draw/map_render_local.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/vehicles/road_surface.h"
#include "Game/world/effects.h"
#include "Game/world/level_models.h"
#include "Game/world/map_position.h"
#include "Game/world/pedestrians.h"
#include "Game/world/visibility.h"

const int pedestrian_palette_table[kPedestrianPalettes] = {14, 26, 28, 29, 30};

namespace {

constexpr int kDrawDistance = 15000;
constexpr float kCullRadius = 800.0f;

const VECTOR kZero{0.0f, 0.0f, 0.0f, 0.0f};

// v * M (a row vector, as the engine rotates points): the same turn the batcher gives a part drawn
// with the inverse of M, so that bones and parts stay together.
VECTOR Turn(const MATRIX& m, const float v[3]) {
    return {v[0] * m.m[0][0] + v[1] * m.m[1][0] + v[2] * m.m[2][0],
            v[0] * m.m[0][1] + v[1] * m.m[1][1] + v[2] * m.m[2][1],
            v[0] * m.m[0][2] + v[1] * m.m[1][2] + v[2] * m.m[2][2], 0.0f};
}

// World offset from ped_trans turned into camera space.
VECTOR CameraSpace(const VECTOR& position) {
    SetRotMatrix(&inv_camera_matrix);
    VECTOR v{position.x - camera_position.x + ped_trans.x, position.y - camera_position.y + ped_trans.y,
             position.z - camera_position.z + ped_trans.z, 0.0f};
    MatrixRotate(&v);
    return v;
}

const MODEL* PartModel(int index) {
    if (index < 0 || index >= num_level_models || index >= kMaxLevelModels) return nullptr;
    return model_pointers[index];
}

// The frame record of a clip number (1..4) and frame, or null when that clip holds no such frame.
const uint8_t* FrameOf(int clip, int frame) {
    if (clip < 1 || clip > kMotionClips || !MC_Data[clip - 1]) return nullptr;
    if (frame < 0 || frame >= mcd_frames[clip - 1]) return nullptr;
    return MotionFrame(clip - 1, frame);
}

// The joint step shared by both walks: the child rotation and the child position.
void JointStep(const QUATERNION* bones, const HIERARCHY_NODE* node, const QUATERNION* q, const VECTOR* position,
               QUATERNION* child_q, VECTOR* child_position) {
    MulQuaternions(&bones[node->bone], q, child_q);
    MATRIX parent{};
    Quaternion2Matrix(q, &parent);
    const VECTOR offset = Turn(parent, bone_lengths[node->bone]);
    *child_position = {position->x + offset.x, position->y + offset.y, position->z + offset.z, 0.0f};
}

bool ChildInRange(uint8_t child) { return child < kHierarchyNodes; }

// The bone rotations of a frame record (after its 16-byte root), copied out of the packed record.
void CopyBones(const uint8_t* frame, QUATERNION* out) {
    std::memcpy(out, frame + 16, sizeof(QUATERNION) * size_t(num_objects));
}

}  // namespace

namespace {

// Walks the skeleton from `node`, accumulating the joints, and hands each body part's node with
// its camera-space place and rotation to `draw_part`.
template <typename DrawPart>
void WalkSkeleton(const QUATERNION* bones, const HIERARCHY_NODE* node, const QUATERNION* q, const VECTOR* position,
                  const DrawPart& draw_part) {
    if (node->children == kHierarchyLeaf) {
        VECTOR at = CameraSpace(*position);
        MATRIX m{};
        Quaternion2Matrix(q, &m);
        draw_part(node, m, at);
        return;
    }
    QUATERNION child_q{};
    VECTOR child_position{};
    JointStep(bones, node, q, position, &child_q, &child_position);
    for (int c = 0; c < node->children && c < 6; ++c)
        if (ChildInRange(node->child[c]))
            WalkSkeleton(bones, &hierarchy_tree[node->child[c]], &child_q, &child_position, draw_part);
}

}  // namespace

void WalkMotionObject(const PEDESTRIAN* p, const QUATERNION* bones, const HIERARCHY_NODE* node, const QUATERNION* q,
                      const VECTOR* position) {
    WalkSkeleton(bones, node, q, position, [p](const HIERARCHY_NODE* part, MATRIX& m, VECTOR& at) {
        if (part->bone == ped1head || part->bone == ped2head) RotMatrixY(&m, p->head_angle);
        MATRIX rotation{};
        InvertMatrix(&m, &rotation);
        CGameDrawFuncs::Instance().DrawObjectOS(PartModel(part->bone + model_base), &rotation, &at);
    });
}

void TrimmedWalkMotionObject(const QUATERNION* bones, const HIERARCHY_NODE* node, const QUATERNION* q,
                             const VECTOR* position) {
    WalkSkeleton(bones, node, q, position, [](const HIERARCHY_NODE* part, MATRIX& m, VECTOR& at) {
        MATRIX rotation{};
        InvertMatrix(&m, &rotation);
        const int base = (bad_guy_num & 1) ? ped4base : ped3base;
        CGameDrawFuncs::Instance().DrawObjectOS(PartModel(part->bone + base), &rotation, &at);
    });
}

void TrimmedWalkMotionObject_NEW(const QUATERNION* bones, const HIERARCHY_NODE* node, const QUATERNION* q,
                                 const VECTOR* position) {
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    SetOpaqueTexturedState();
    batcher.CACHING_FrameBegin();
    TrimmedWalkMotionObject(bones, node, q, position);
    batcher.CACHING_FrameEnd();
}

void DrawPedestrian(const PEDESTRIAN* p) {
    const uint8_t* frame = FrameOf(p->clip, p->frame);
    if (!frame) return;
    const bool blending = (p->flags & kPedBlending) != 0;
    // The blend factor from the countdown read as clamped to 0..5.
    float f = 1.0f;
    const uint8_t* other = nullptr;
    if (blending) {
        f = p->blend > 4 ? 0.0f : p->blend < 0 ? 1.0f : float(5 - p->blend) / 5.0f;
        other = FrameOf(p->next_clip, 0);
    }
    float root[4], other_root[4];
    std::memcpy(root, frame, sizeof root);
    if (other) {
        std::memcpy(other_root, other, sizeof other_root);
        for (int k = 0; k < 3; ++k) root[k] += (other_root[k] - root[k]) * (1.0f - f);
    }
    ped_trans = {p->position.x, p->position.y + root[1], p->position.z, 0.0f};

    const int dx = std::abs(int(p->position.x) - int(camera_position.x));
    const int dz = std::abs(int(p->position.z) - int(camera_position.z));
    if ((dx > dz ? dx + dz / 2 : dz + dx / 2) > kDrawDistance) return;
    if (!FrustrumCheck(&ped_trans, kCullRadius)) return;
    if (!PositionVisible(&ped_trans, CurrentPVS, camera.cell_x, camera.cell_z)) return;

    QUATERNION q{};
    EulerToQuaternion(&p->rotation, &q);
    model_base = p->body_model;
    QUATERNION bones[kMaxBones];
    if (other) {
        LerpObjects(other, frame, f);
        std::memcpy(bones, lerp_quaternions, sizeof bones);
    } else {
        CopyBones(frame, bones);
    }
    WalkMotionObject(p, bones, &hierarchy_tree[0], &q, &kZero);
}

void DrawPedestrian(PEDESTRIAN* p) {
    if (p->flags & kPedBlending) p->blend = std::clamp(p->blend, 0, 5);
    DrawPedestrian(static_cast<const PEDESTRIAN*>(p));
}

void CMapRender::DisplayPedestrians() {
    if (max_pedestrians == 0) return;
    gPedShadowsToDraw = 0;
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    // Bodies are solid whatever the pass before left blending at.
    SetOpaqueTexturedState();
    batcher.CACHING_FrameBegin();
    for (int palette = 0; palette < kPedestrianPalettes; ++palette) {
        SwapPalette(pedestrian_palette_table[palette]);
        for (const PEDESTRIAN& p : pedestrians) {
            if (p.palette != palette || !(p.flags & kPedActive)) continue;
            // The body stands on the road surface. It is drawn from a copy: the record keeps its own
            // height and countdown, since how many frames are drawn per tick varies and the drawing
            // must change nothing the simulation reads, traces or stores in a snapshot.
            PEDESTRIAN drawn = p;
            drawn.position.y = float(-224 - MapHeight(&p.position));
            DrawPedestrian(&drawn);
        }
    }
    batcher.CACHING_FrameEnd();
}

void DisplayPedestrians_NEW() { CMapRender::Instance().DisplayPedestrians(); }

void DisplayPedestrians() { DisplayPedestrians_NEW(); }
