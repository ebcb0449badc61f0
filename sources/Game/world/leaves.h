// Leaves and litter a fast car whips up or a hit tree sheds, and the small flock of birds a hit
// tree sometimes sends up. They move in the effect step (even ticks) and take pool slots, but
// nothing draws them. Game thread only.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"

// One leaf or piece of litter.
struct LEAF {
    float position[3];  // world, y down
    float velocity[3];  // drift per step
    int16_t life;       // 700, never counted down
    uint16_t flags;     // 0x2 live
    int16_t slot;
    uint16_t spin;      // 0..255
    int32_t spin_speed; // 2..5
    uint8_t colour[3];
    uint16_t flutter1, flutter2;           // angles 0..4095
    uint8_t flutter_step1, flutter_step2;  // 192..255
    uint8_t leaf_kind;                     // 1 a leaf, 2 to 5 litter
};

struct BIRD {
    float position[3];
    float velocity[3];
    int16_t life;  // steps left
    int16_t wing;  // wing-beat counter
};

inline constexpr int kLeafRecords = 100;
inline constexpr int kBirds = 10;

extern LEAF leaf[kLeafRecords];
extern int16_t leaf_alloc[kLeafRecords];
extern int next_leaf;
extern BIRD bird[kBirds];
extern int gNumBirds;
extern VECTOR leaf_rot[256][3];
extern VECTOR litter_rot[256][3];

int AllocateLeaf();
void ReleaseLeaf(int slot);

// Up to `count` leaves (kind 1) or litter (kinds 2 to 5) around `pos`.
void AddLeaf(VECTOR* pos, int count, int kind);
// A flock of `count` birds at `pos` (at most 10), unless one is flying.
void CreateBirds(VECTOR* pos, int count);
void HandleLeaves();
void HandleBirds();
void InitialiseLeaves();
void InitialiseBirds();
// Leaves stirred by a passing car: both do nothing, and nothing in the game calls them.
void SwirlLeaves(int car);
void PlaceLeavesBeforeCar(int car);
// The leaves, litter and birds as they would be drawn: each live leaf or piece of litter a
// triangle of its rotation table at its spin, in its colour, and each flying bird a triangle of
// its wings (up for the first half of a beat); all sent through the older effect drawing
// (effects_screen.h), which the device does not show. Nothing in the game calls them. Nothing
// without the textures of their kind; points nearer the camera than 50 are left out.
void DisplayLeaf(LEAF* piece);
void DisplayLeaves();
void DisplayBirds();
