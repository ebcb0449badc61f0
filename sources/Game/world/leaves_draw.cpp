// The leaves, litter and birds as they would be drawn, through the world's older effect drawing.
#include "Game/world/leaves.h"

#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Game/world/effects.h"
#include "Game/world/effects_screen.h"

namespace {

// A world point relative to the camera, turned into camera space.
VECTOR LeafToCamera(float x, float y, float z) {
    VECTOR v{x - camera_position.x, y - camera_position.y, z - camera_position.z, 0};
    MatrixRotate(&v);
    return v;
}

}  // namespace

void DisplayLeaf(LEAF* piece) {
    if (piece == nullptr || !(piece->flags & kEffectLive)) return;
    const bool is_leaf = piece->leaf_kind == 1;
    const int litter = piece->leaf_kind - 2;
    if (is_leaf ? leaf_texture == nullptr : (litter < 0 || litter > 3 || litter_texture[litter] == nullptr)) return;
    const VECTOR* corners = is_leaf ? leaf_rot[piece->spin & 255] : litter_rot[piece->spin & 255];
    VECTOR c[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = LeafToCamera(piece->position[0] + corners[i].x, piece->position[1] + corners[i].y,
                            piece->position[2] + corners[i].z);
        if (c[i].z < 50.0f) return;
    }
    SendEffectTriangle(c, piece->colour);
}

void DisplayLeaves() {
    SetRotMatrix(&inv_camera_matrix);
    for (LEAF& l : leaf)
        if (l.flags & kEffectLive) DisplayLeaf(&l);
}

void DisplayBirds() {
    if (bird1_texture == nullptr || bird2_texture == nullptr) return;
    SetRotMatrix(&inv_camera_matrix);
    const uint8_t rgb[3] = {255, 255, 255};
    for (int i = 0; i < gNumBirds && i < kBirds; ++i) {
        const BIRD& b = bird[i];
        if (b.life <= 0) continue;
        // Wings up for the first half of a beat, down for the second.
        const float tip = b.wing >= 5 ? -10.0f : 10.0f;
        VECTOR c[3] = {LeafToCamera(b.position[0] - 20.0f, b.position[1] + tip, b.position[2]),
                       LeafToCamera(b.position[0], b.position[1], b.position[2]),
                       LeafToCamera(b.position[0] + 20.0f, b.position[1] + tip, b.position[2])};
        if (c[0].z < 50.0f || c[1].z < 50.0f || c[2].z < 50.0f) continue;
        SendEffectTriangle(c, rgb);
    }
}
