// Animated objects and neon. Each city (levels 0 to 3) has a fixed table of the scenery models
// that do more than stand still (traffic-light heads, lamps and poles with a glow, bobbing boats,
// smoking drums and manholes); at game start the named models are marked animated (model flag
// 0x4, also on the level's models that are instances of them), so the renderer draws their
// objects through its animated-object drawing. Each tick the neon palette (palette 19) turns,
// which makes the neon signs flow. Game thread only.
#pragma once
#include <cstdint>

// Game start: resolves the smashable models, sets the street lamps' night or day look and marks
// the current level's animated models.
void InitAnimatingObjects();
// Each tick, unless paused or with light flares off: turns the neon palette's runs.
void DoNeonColourCycle();
// Dawn and dusk: nothing to do (bill boards keep their look).
void LightBillBoards();
// Resolves the smashable table's models by name (null for a model the level lacks).
void FindSmashableObjects();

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
inline constexpr uint16_t kModelAnimated = 0x4;   // model flag: objects drawn as animated
extern ANIMATED_OBJECT* Level_AnimatingObjectPtrs[kAnimatedObjectLevels];
extern const int32_t Level_NumAnimatedObjects[kAnimatedObjectLevels];
extern int32_t num_anim_objects;

// Neon: runs of entries of palette 19 that turn by one entry each time the tick has no bit in
// common with the mask; a row with first 0 ends the table.
struct NEON_RUN {
    int32_t first, last, mask;
};
inline constexpr int kNeonPalette = 19;
extern const NEON_RUN neon_table[16];
