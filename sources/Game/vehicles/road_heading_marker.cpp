// The road heading marker (ai_snapshot.h). Kept apart from the snapshot code so that programs of
// the simulation alone, which never draw, do not link the drawing it goes through.
#include "Game/vehicles/ai_snapshot.h"

#include "D3DGlide/glide2x.h"
#include "Game/world/effect_shading.h"
#include "Game/world/effects_screen.h"
#include "Game/world/roads.h"

void ShowRoadHeading(const VECTOR* position) {
    if (position == nullptr) return;
    const int direction = ROADS_GetRoadHeading(position->x, position->z);
    if (direction < 0 || direction > 3) return;
    // Ahead and to the right of each lane direction, in world x and z.
    static constexpr float kAhead[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    static constexpr float kRight[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    constexpr float kLength = 100.0f, kHalfBase = 50.0f;
    const float* f = kAhead[direction];
    const float* r = kRight[direction];
    const float x = position->x, y = position->y - 5.0f, z = position->z;   // up is -y
    const VECTOR world[3] = {{x + f[0] * kLength, y, z + f[1] * kLength, 0},
                             {x + r[0] * kHalfBase, y, z + r[1] * kHalfBase, 0},
                             {x - r[0] * kHalfBase, y, z - r[1] * kHalfBase, 0}};
    VECTOR view[3];
    for (int i = 0; i < 3; ++i) view[i] = effect_shading::ToCamera(world[i]);
    if (last_state != kCombineIterated) {
        if (grColorCombine)
            grColorCombine(kGrCombineFunctionLocal, kGrCombineFactorZero, kGrCombineLocalIterated,
                           kGrCombineOtherConstant, 0);
        last_state = kCombineIterated;
    }
    if (last_trans_on != kBlendOpaque) {
        if (grAlphaBlendFunction) grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendOne, kGrBlendZero);
        last_trans_on = kBlendOpaque;
    }
    static constexpr uint8_t kWhite[3] = {255, 255, 255};
    SendEffectTriangle(view, kWhite);
}
