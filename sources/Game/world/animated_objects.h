// Animated objects and neon.
#pragma once
#include <cstdint>

void InitAnimatingObjects();
void DoNeonColourCycle();

// One row of a city's animated-object table: which model it applies to and what its objects do.
struct ANIMATED_OBJECT {
    int32_t kind;           // 0 to 15: traffic-light head, smoke, bobbing boat, glow, street light
    int32_t model;          // level model index, filled at game start from the name; -1 unmatched
    const char* name;       // the model's name in the level's model names
    float x, y, z;          // offset of the effect from the object's origin (object frame)
    int32_t reserved;
    int16_t a, b, c, d;     // parameters (d is 0 in every row)
};

// The tables of cities 0 to 3 (no table on the other levels) and the current level's row count.
inline constexpr int kAnimatedObjectLevels = 4;
extern ANIMATED_OBJECT* Level_AnimatingObjectPtrs[kAnimatedObjectLevels];
extern int32_t num_anim_objects;
