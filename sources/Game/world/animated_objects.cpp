/*
 * Ties each level's table of animated objects to the models loaded for that level, and cycles the
 * neon colours in a palette. InitAnimatingObjects picks the table by GameLevel, writes the
 * matching model index into each row and flags those models as animated. It relies on the level's
 * models being loaded already, because it searches them by name. DoNeonColourCycle is separate: it
 * uses game_frame and neon_table to shift palette entries in place.
 */
#include "Game/world/animated_objects.h"

#include <cstring>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/model.h"
#include "Game/world/level_models.h"
#include "Game/world/smashables.h"
#include "Game/world/weather.h"

namespace {

// The rows are not const because InitAnimatingObjects stores model indexes in them. A row added to
// or removed from one of the four tables also needs a new count in Level_NumAnimatedObjects, or
// the static_assert stops the build.
ANIMATED_OBJECT level0[] = {
    {0, -1, "TLIGHT01", 0, 0, 0, 0, 0, 0, 0, 0},
    {1, -1, "TLIGHT02", 0, 0, 0, 0, 0, 0, 0, 0},
    {5, -1, "TAR_DRUM", 0, -308, 0, 0, 4, 200, 1, 0},
    {10, -1, "LAMP", -370, -2195, 0, 0, 0, 96, 7, 0},
    {10, -1, "LAMP2", -300, -1780, 0, 0, 0, 96, 7, 0},
    {11, -1, "DLAMP", 1020, -2400, 100, 0, -890, 96, 7, 0},
    {13, -1, "OLDLIGHT", 0, -735, 0, 0, 0, 48, 0, 0},
    {7, 453, "YELLOW", 26, -380, 1390, 0, 30, 16, 6, 0},
    {8, 452, "WHITE", 300, -2737, -20, 0, 35, 16, 6, 0},
    {8, -1, "RED2", 1370, -380, -16, 0, 40, 16, 8, 0},
    {8, -1, "YACHT", -120, -2930, -16, 0, 35, 16, 6, 0},
};
ANIMATED_OBJECT level1[] = {
    {2, -1, "TLIGHT01", 0, 0, 0, 0, 0, 0, 0, 0},
    {5, -1, "TAR_DRUM", 0, -308, 0, 0, 4, 200, 1, 0},
    {10, -1, "LAMP", -370, -2195, 0, 0, 0, 96, 7, 0},
    {10, -1, "LAMP2", -420, -2680, 0, 0, 0, 96, 7, 0},
    {11, -1, "DLAMP", 2200, -5450, 100, 0, 0, 128, 0, 0},
    {13, -1, "OLDLIGHT", 0, -670, 0, 0, 0, 96, 0, 0},
    {14, -1, "OLIGHT2", -20, -550, 0, 0, 0, 80, 0, 0},
    {7, -1, "BOAT1", 26, -380, 1348, 0, 30, 24, 6, 0},
    {8, -1, "BOAT2", 300, -2737, -20, 0, 35, 24, 6, 0},
};
ANIMATED_OBJECT level2[] = {
    {3, -1, "TLIGHT01", 0, 0, 0, 0, 0, 0, 0, 0},
    {10, -1, "LAMP", -500, -2320, 0, 0, 0, 96, 0, 0},
    {10, -1, "LAMP2", -500, -2320, 0, 0, 0, 96, 0, 0},
    {10, -1, "LAMP3", -500, -2320, 0, 0, 0, 96, 0, 0},
    {11, -1, "DLAMP", 1520, -3920, 100, 0, -1520, 96, 0, 0},
    {11, -1, "DLAMP2", 1520, -3920, 100, 0, -1520, 96, 0, 0},
    {13, -1, "OLDLIGHT", 0, -670, 0, 0, 0, 96, 0, 0},
};
ANIMATED_OBJECT level3[] = {
    {4, -1, "TLIGHT01", 0, 0, 0, 0, 0, 0, 0, 0},
    {4, -1, "TLIGHT02", 0, 0, 0, 0, 0, 0, 0, 0},
    {10, -1, "LAMP", -500, -2280, 0, 0, 0, 96, 0, 0},
    {11, -1, "DLAMP", 1520, -3920, 100, 0, -1520, 96, 0, 0},
    {13, -1, "OLDLIGHT", 0, -1190, 0, 0, 0, 96, 0, 0},
    {15, -1, "MANHOLE", 0, 30, 0, 0, 0, 0, 2, 0},
    {12, -1, "GRENPOLE", 0, -688, 0, 0, 0, 64, 8, 0},
    {12, -1, "REDPOLE", 0, -688, 0, 0, 0, 64, 6, 0},
    {6, -1, "CONE3", 0, -610, 0, 0, 0, 0, 2, 0},
    {5, -1, "TAR_DRUM", 0, -200, 0, 0, 3, 200, 1, 0},
    {7, -1, "SPEEDBT", -16, -380, 1326, 0, 40, 24, 8, 0},
    {8, -1, "YACHT", 300, -2737, -20, 0, 35, 24, 6, 0},
    {9, -1, "TUGBOAT", 275, -1155, 0, 0, 40, 0, 1, 0},
};

}  // namespace

ANIMATED_OBJECT* Level_AnimatingObjectPtrs[kAnimatedObjectLevels] = {level0, level1, level2, level3};
const int32_t Level_NumAnimatedObjects[kAnimatedObjectLevels] = {11, 9, 7, 13};
int32_t num_anim_objects = 0;

// First entry, last entry and frame mask of each run. A run moves when game_frame & mask is 0, so
// masks 1, 3 and 7 mean every 2nd, 4th and 8th frame. The row starting with 0 ends the table, so a
// run cannot begin at palette entry 0.
const NEON_RUN neon_table[16] = {
    {1, 7, 1},      {8, 11, 7},     {12, 13, 7},    {14, 15, 7},  {16, 31, 1},  {32, 47, 1},
    {48, 55, 3},    {56, 63, 3},    {64, 71, 3},    {72, 79, 3},  {80, 95, 1},  {96, 103, 3},
    {104, 111, 3},  {112, 119, 3},  {120, 127, 3},  {0, 0, 0},
};

static_assert(sizeof level0 / sizeof level0[0] == 11 && sizeof level1 / sizeof level1[0] == 9 &&
              sizeof level2 / sizeof level2[0] == 7 && sizeof level3 / sizeof level3[0] == 13);

void FindSmashableObjects() { FindSmashableModels(); }

void InitAnimatingObjects() {
    FindSmashableObjects();
    // Done before the level check, so levels without a table get their lamps set for day or night
    // too.
    SetStreetLampPolys(gNight);
    // Levels 4 and above have no table.
    if (GameLevel < 0 || GameLevel >= kAnimatedObjectLevels) {
        num_anim_objects = 0;
        return;
    }
    num_anim_objects = Level_NumAnimatedObjects[GameLevel];
    ANIMATED_OBJECT* rows = Level_AnimatingObjectPtrs[GameLevel];
    for (int r = 0; r < num_anim_objects; ++r) {
        ANIMATED_OBJECT& row = rows[r];
        // The rows above all have names, so the search decides their index anew for each level.
        const int index = row.name ? FindModelWithName(row.name) : row.model;
        if (index < 0 || index >= num_level_models) {
            row.model = -1;   // unmatched, also when an earlier game's level had the model
            continue;
        }
        row.model = index;
        if (model_pointers[index]) model_pointers[index]->flags |= kModelAnimated;
        // Models that are instances of the matched one carry their own flags, so they are marked
        // as well.
        for (int m = 0; m < num_level_models; ++m)
            if (model_pointers[m] && model_pointers[m]->instance_of == index) model_pointers[m]->flags |= kModelAnimated;
    }
}

void DoNeonColourCycle() {
    if (GamePaused || !gDoLightFlare) return;
    uint8_t (*palette)[4] = gPalette[kNeonPalette];
    for (const NEON_RUN& run : neon_table) {
        if (run.first == 0) break;
        // A run whose mask shares a bit with the frame number waits: mask 3 skips frames 5, 6 and
        // 7 and moves on frame 8.
        if (run.mask & game_frame) continue;
        uint8_t last[4];
        // Rotates the run up by one entry of four bytes. The last colour is saved first because
        // the move overwrites it, and memmove is needed since the ranges overlap. Entries 8 to 11
        // holding A B C D become D A B C, and are back in order after four moves, 32 frames.
        std::memcpy(last, palette[run.last], sizeof last);
        std::memmove(palette[run.first + 1], palette[run.first], size_t(run.last - run.first) * 4);
        std::memcpy(palette[run.first], last, sizeof last);
    }
}

void LightBillBoards() {}
