// The leaf pool and the bird flock.
#include "Game/world/leaves.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/model.h"
#include "Game/world/effect_shading.h"
#include "Game/world/effects.h"
#include "Game/world/free_stack.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/roads.h"
#include "Game/world/scenery_counters.h"

using effect_shading::CosA;
using effect_shading::SinA;

LEAF leaf[kLeafRecords];
// Entries from next_leaf up are the free slots. Releases can come in any order and overwrite
// entries below, so the part before next_leaf is not a reliable list of the leaves in use.
int16_t leaf_alloc[kLeafRecords];
int next_leaf = 0;
// The life of bird[0] also tells CreateBirds whether a flock is still flying.
BIRD bird[kBirds];
int gNumBirds = 0;
VECTOR leaf_rot[256][3];
VECTOR litter_rot[256][3];

int AllocateLeaf() { return TakeFreeSlot(leaf_alloc, &next_leaf, kLeafRecords); }

// Call it once per taken slot: a second call would put the slot on the stack twice, and two leaves
// would then share one record. Clearing the flags makes HandleLeaves skip the record.
void ReleaseLeaf(int slot) {
    leaf[slot].flags = 0;
    ReturnFreeSlot(leaf_alloc, &next_leaf, slot);
}

void InitialiseLeaves() {
    std::memset(leaf, 0, sizeof(leaf));
    std::memset(leaf_alloc, 0, sizeof(leaf_alloc));
    // The leaf triangle stands upright in the plane z = 0, while the litter triangle lies flat in
    // the plane y = 0.
    BuildRotationTable(leaf_rot, {{-30, 7, 0, 0}, {0, -7, 0, 0}, {30, 7, 0, 0}});
    BuildRotationTable(litter_rot, {{-35, 0, 40, 0}, {40, 0, 35, 0}, {-30, 0, -35, 0}});
    for (int i = 0; i < kLeafRecords; ++i) {
        leaf_alloc[i] = static_cast<int16_t>(i);
        // Each record knows its own index, so HandleLeaves can release it without working out the
        // slot.
        leaf[i].slot = static_cast<int16_t>(i);
    }
    next_leaf = 0;
}

// CreateBirds looks only at this field, so clearing it is enough to let a new flock start.
void InitialiseBirds() { bird[0].life = 0; }

void SwirlLeaves(int) {}
void PlaceLeavesBeforeCar(int) {}

void AddLeaf(VECTOR* pos, int count, int kind) {
    if (!gDoDebris || debris_texture == nullptr || count <= 0) return;
    for (int n = 0; n < count; ++n) {
        const int slot = AllocateLeaf();
        // When the pool runs out, the leaves already placed stay and the rest of the batch is
        // dropped.
        if (slot < 0) return;
        LEAF& l = leaf[slot];
        // The mask gives even numbers from 0 to 254, so the offset runs from -128 to 126.
        l.position[0] = pos->x + static_cast<float>((rand() & 254) - 128);
        l.position[1] = pos->y;
        l.position[2] = pos->z + static_cast<float>((rand() & 254) - 128);
        l.velocity[0] = l.velocity[1] = l.velocity[2] = 0;
        l.life = 700;
        // This is the bit HandleLeaves tests to find leaves in use.
        l.flags = 2;
        l.spin_speed = rand() % 4 + 2;
        int c[3];
        // Kind 1 is mixed in colour: a quarter white, a quarter greenish and half reddish. The
        // other kinds are white to pale yellow.
        if (kind == 1) {
            const int r = rand() % 4;
            if (r == 0) {
                c[0] = c[1] = c[2] = 255;
            } else if (r == 1) {
                c[0] = 110 + rand() % 64;
                c[1] = 170;
                c[2] = 130;
            } else {
                c[0] = 190;
                c[1] = 130 + rand() % 64;
                c[2] = 130;
            }
            l.spin = static_cast<uint16_t>(rand() & 254);
        } else {
            c[0] = c[1] = 255;
            c[2] = 192 + rand() % 64;
            // Gives -16 to 15 wrapped into the table, that is steps 240 to 255 or 0 to 15, so
            // these leaves start close to the unturned shape.
            l.spin = static_cast<uint16_t>(((rand() % 32) - 16) & 255);
        }
        for (int i = 0; i < 3; ++i) {
            // In dim light the colour is scaled by the light level plus 0.3: at 0.2, 190 becomes
            // 95. The limit of 0.7 keeps the factor from passing 1, so a channel can't go over
            // 255.
            if (ambient_light_level <= 0.7f) c[i] = static_cast<int>(static_cast<float>(c[i]) * (ambient_light_level + 0.3f));
            l.colour[i] = static_cast<uint8_t>(c[i]);
        }
        l.flutter1 = static_cast<uint16_t>(rand() % 4096);
        l.flutter2 = static_cast<uint16_t>(rand() % 4096);
        // Steps of 192 to 255 in a cycle of 4096 repeat after about 16 to 21 updates. The two
        // separate steps keep the sway from looking regular.
        l.flutter_step1 = static_cast<uint8_t>(192 + rand() % 64);
        l.leaf_kind = static_cast<uint8_t>(kind);
        l.flutter_step2 = static_cast<uint8_t>(192 + rand() % 64);
    }
}

void HandleLeaves() {
    const _CAR_DATA& car = car_data[0];
    for (LEAF& l : leaf) {
        if (!(l.flags & 2)) continue;
        const int dx = std::abs(static_cast<int>(l.position[0]) - car.pos[0]);
        const int dz = std::abs(static_cast<int>(l.position[2]) - car.pos[2]);
        // Approximates the distance without a square root, as the longer side plus half the
        // shorter. Offsets of 9000 and 8000 give 13000 and stay; 10000 and 8000 give 14000 and are
        // released.
        if (std::max(dx, dz) + std::min(dx, dz) / 2 > 13500) {
            // Releasing inside the loop is fine because it walks the records, not the free stack.
            // Distance is what ends a leaf here; `life` is not counted down.
            ReleaseLeaf(l.slot);
            continue;
        }
        l.flutter1 = static_cast<uint16_t>((l.flutter1 + l.flutter_step1) % 4096);
        l.flutter2 = static_cast<uint16_t>((l.flutter2 + l.flutter_step2) % 4096);
        // Each sum lies between -2 and 2, so the sideways speed reaches at most 20 on each axis.
        const float a = SinA(l.flutter1) + SinA(l.flutter2);
        const float b = CosA(l.flutter1) + CosA(l.flutter2);
        l.velocity[0] = 10.0f * a;
        l.velocity[2] = 10.0f * b;
        const VECTOR at{l.position[0], l.position[1], l.position[2], 0};
        // Road height counts upwards and y downwards, hence the minus sign; the extra 10 holds the
        // leaf just above the surface.
        const float ground = static_cast<float>(-EffectsRoadHeight(at) - 10);
        if (l.position[1] >= ground) {
            // A landed leaf neither spins nor drifts. If the ground under it were lower at a later
            // update, it would start falling again.
            l.position[1] = ground;
        } else {
            VECTOR wind;
            GetSmokeDrift(&wind, 0);
            l.spin = static_cast<uint16_t>((l.spin + l.spin_speed) & 255);
            l.position[0] += l.velocity[0] + wind.x;
            l.position[1] += l.velocity[1];
            l.position[2] += l.velocity[2] + wind.z;
        }
        // Set after the move, so it takes effect at the next update. It lies between -1 and 7,
        // mostly downwards with a slight lift at times.
        l.velocity[1] = 2.0f * a + 3.0f;
    }
}

void CreateBirds(VECTOR* pos, int count) {
    // A new flock is refused while the first bird lives. All birds start with the same life and
    // count down together, so the first one speaks for the flock.
    if (bird1_texture == nullptr || bird2_texture == nullptr || bird[0].life != 0) return;
    // The flock has room for ten birds; a larger count is held to that.
    if (count > kBirds) {
        LogTextF("CreateBirds: %d birds asked, %d fit\n", count, kBirds);
        count = kBirds;
    }
    gNumBirds = std::max(count, 0);
    for (int i = 0; i < gNumBirds; ++i) {
        BIRD& b = bird[i];
        b.position[0] = pos->x + static_cast<float>(rand() % 64 - 32);
        b.position[1] = pos->y + static_cast<float>(rand() % 64 - 32);
        b.position[2] = pos->z + static_cast<float>(rand() % 64 - 32);
        b.velocity[0] = static_cast<float>(rand() % 64 - 32);
        // Gives -5 to -20, which is upwards because y grows downwards.
        b.velocity[1] = static_cast<float>(-(rand() % 16) - 5);
        b.velocity[2] = static_cast<float>(rand() % 64 - 32);
        b.life = 60;
        b.wing = 10;
    }
}

void HandleBirds() {
    for (int i = 0; i < gNumBirds; ++i) {
        BIRD& b = bird[i];
        if (b.life <= 0) continue;
        // Counts from 10 down to 0 and starts again, a cycle of 11 updates.
        b.wing = b.wing == 0 ? 10 : static_cast<int16_t>(b.wing - 1);
        --b.life;
        for (int k = 0; k < 3; ++k) b.position[k] += b.velocity[k];
    }
}

void AddGroundDebris() {
    if (!gDoDebris || gDoInterview) return;
    const int32_t speed = car_data[0].forward_speed;
    if (speed >= -99999 && speed <= 99999) return;  // both ends count as slow
    ground_debris_ptr = ground_debris;
    for (int i = 0; i < kGroundDebrisSlots && ground_debris[i] != nullptr; ++i) {
        const _OUT_CELL_OBJECT* o = ground_debris[i];
        const int x = WholeUnits(o->x), z = WholeUnits(o->z);
        const int dx = std::abs(x - static_cast<int>(camera_position.x));
        const int dz = std::abs(z - static_cast<int>(camera_position.z));
        // An object must lie in a square ring around the camera, over 11999 away on at least one
        // axis and no more than 15000 on either. One that does not ends the whole pass, as does
        // having more than 80 leaves in use.
        if (dx > 15000 || dz > 15000 || (dx <= 11999 && dz <= 11999) || next_leaf > 80) return;
        const int r = rand();
        const int px = x - 1024 + r % 2048;
        const int pz = z - 1024 + rand() % 2048;
        // Fills RouteData, whose height the next line reads, so the order matters.
        ROADS_GetRoadInfo(px, pz);
        VECTOR point{static_cast<float>(px), static_cast<float>(-RouteData.height), static_cast<float>(pz), 0};
        // The model index is checked against the table before use; without a model the leaves get
        // one of the kinds 2 to 5.
        const MODEL* model = o->model >= 0 && o->model < kMaxLevelModels ? model_pointers[o->model] : nullptr;
        const int kind = model != nullptr && (model->flags & 0x2000) ? 1 : 2 + rand() % 4;
        // Reuses the first random number, giving 1 to 4 leaves for the object.
        AddLeaf(&point, r % 4 + 1, kind);
        ++ground_debris_ptr;
    }
}
