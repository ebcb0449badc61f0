// The animated-object drawer of CGameDrawFuncs: traffic-light heads, glowing lamps and poles,
// bobbing boats and smoking drums, driven by the level's animated-object table.
#include "Engine/batcher/CGameDrawFuncs.h"

#include <algorithm>
#include <cstdlib>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Game/world/animated_objects.h"
#include "Game/world/effects.h"
#include "Game/world/level_map.h"
#include "Game/world/light_flares.h"
#include "Game/world/roads.h"

namespace {
// On any level above this one DrawAnimatingObject returns at once, with neither effects nor model
// drawn.
constexpr int kLastAnimatedLevel = 4;
constexpr int kTrafficRed = 512, kTrafficAmber = 1024, kTrafficGreen = 2048;

struct LightOffset {
    float x, y, z;
};

// Traffic-light lamps of one head kind in one phase (offsets in the object's frame).
struct TrafficLamps {
    // Number of entries of `lamp` in use; the third head kind has one lamp, and its second entry
    // is never read.
    int count;
    LightOffset lamp[2];
    int state;
};

// By head kind (0, 1, then 2 to 4 alike) and phase (1 or 2, 3, 4).
const TrafficLamps kTrafficLamps[3][3] = {
    {{2, {{-648, -944, -50}, {136, -944, -50}}, kTrafficRed},
     {2, {{-460, -944, -50}, {324, -944, -50}}, kTrafficGreen},
     {2, {{-554, -944, -50}, {230, -944, -50}}, kTrafficAmber}},
    {{2, {{-648, -944, -50}, {348, -944, -50}}, kTrafficRed},
     {2, {{-460, -944, -50}, {536, -944, -50}}, kTrafficGreen},
     {2, {{-554, -944, -50}, {442, -944, -50}}, kTrafficAmber}},
    {{1, {{-717, -1470, -78}}, kTrafficRed},
     {1, {{-716, -1239, -78}}, kTrafficGreen},
     {1, {{-717, -1355, -78}}, kTrafficAmber}},
};


// The phase of the junction lights that a head at angle a (0 to 4095) shows.
int JunctionPhase(int a) {
    // Half a turn is 2048, so the second range is 9 steps either side of it, while the first
    // covers 0 to 9. Any other angle, such as 1024, reads JunctionLightsWE.
    const bool north_south = (a >= 0 && a <= 9) || (a >= 2039 && a <= 2057);
    return north_south ? JunctionLightsNS : JunctionLightsWE;
}

void EmitTrafficLights(_OUT_CELL_OBJECT* o, int kind, int a) {
    const int phase = JunctionPhase(a);
    // A phase outside 1 to 4 lights no lamp; the check also keeps the table index below in range.
    if (phase < 1 || phase > 4) return;
    // Kinds 2 to 4 share the last row, and phases 1 and 2 share the first column. Kind 4 in phase
    // 3 reads kTrafficLamps[2][1], one green lamp at (-716, -1239, -78).
    const TrafficLamps& lamps = kTrafficLamps[kind < 2 ? kind : 2][phase <= 2 ? 0 : phase - 2];
    for (int i = 0; i < lamps.count; ++i)
        AddTrafficLight(o, lamps.lamp[i].x, lamps.lamp[i].y, lamps.lamp[i].z, lamps.state);
}

// Starts one puff at o's position plus (x, y, z). The offset is added along the world axes, so a
// caller whose offset must turn with the object rotates it first.
void Smoke(const _OUT_CELL_OBJECT* o, float x, float y, float z, int size, int end_size, int step, int shade, int kind,
           float rise) {
    VECTOR at = {o->x + x, o->y + y, o->z + z, 0.0f};
    VECTOR drift = {0.0f, 0.0f, 0.0f, 0.0f};
    Setup_SlowSmoke(&at, &drift, size, end_size, step, shade, kind, rise, 1);
}
}  // namespace

void CGameDrawFuncs::DrawAnimatingObject(const MODEL* m, _OUT_CELL_OBJECT* o) {
    if (!m || !o || GameLevel > kLastAnimatedLevel) return;
    // The mask wraps the angle into the rotation table's range, negative angles included, because
    // `a` indexes matrix_mem below.
    const int a = o->angle & (kObjectRotations - 1);
    const ANIMATED_OBJECT* table =
        GameLevel >= 0 && GameLevel < kAnimatedObjectLevels ? Level_AnimatingObjectPtrs[GameLevel] : nullptr;
    // Without a table the loop is skipped and the model is still drawn, at rest.
    const int rows = table ? num_anim_objects : 0;
    // Table rows name the master model, so an instance looks itself up under its master's number.
    const int master = m->instance_of != -1 ? m->instance_of : o->model;
    // WholeUnits holds the sum to +-2^30, so adding the frame counter cannot overflow (positions
    // come from level files and may be anything).
    const int bob_phase = WholeUnits(o->x + o->z) + game_frame;
    // Total bob of the matching rows of kinds 7 to 9. It moves the model at the end, while each
    // lamp or puff uses its own row's bob.
    float bob_sum = 0.0f;

    for (int i = 0; i < rows; ++i) {
        const ANIMATED_OBJECT& row = table[i];
        if (row.model != master || row.kind < 0 || row.kind >= 16) continue;
        const int p1 = row.a, p2 = row.b, p3 = row.c;
        // The table index runs from 0 to 4080 in steps of 16, so the bob repeats every 256 frames.
        // At bob_phase 0 it reads entry 2048. The object's x and z are part of the phase, which
        // keeps neighbours from moving in step.
        const float bob = float(p1) * fsintab[16 * ((bob_phase + 128) & 255)];
        switch (row.kind) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
                EmitTrafficLights(o, row.kind, a);
                break;
            case 5: {
                // Drawn every frame, though used in one of eight; moving it under the test would
                // change the sequence that later rand() calls see.
                const int r = std::rand();
                if (game_frame % 8 == 7) Smoke(o, row.x, row.y, row.z, 80 + r % 64, 300, p1, p2, p3, -2.0f);
                break;
            }
            case 6: {
                const int w = 40 + std::rand() % 32;
                if (game_frame % 8 == 3) Smoke(o, row.x, row.y, row.z, w, 6 * w, 2, 120, p3, -1.5f);
                break;
            }
            case 7:
                bob_sum += bob;
                AddHazeLight(o, row.x, row.y + bob, row.z, p3, p2, 256);
                break;
            case 8:
                bob_sum += bob;
                // Bit 0x20 shows the lamp for 32 frames and hides it for 32. The bob is added
                // either way, so the model keeps moving while the lamp is dark.
                if (bob_phase & 0x20) AddHazeLight(o, row.x, row.y + bob, row.z, p3, p2, 256);
                break;
            case 9: {
                bob_sum += bob;
                const int r = std::rand();
                if (!matrix_mem) break;
                // Turns the row's x and z offset by the object's own rotation, so the smoke stays
                // at the same spot of the model. Height needs no turning, as only the x and z
                // terms are used.
                const auto& M = matrix_mem[a].m;
                const float x = row.x * M[0][0] + row.z * M[2][0];
                const float z = row.x * M[0][2] + row.z * M[2][2];
                if (game_frame % 8 == 7) Smoke(o, x, row.y + bob, z, 200 + r % 64, 500, 7, 200, p3, -1.0f);
                break;
            }
            case 10:
            case 12:
            case 14:
                AddHazeLight(o, row.x, row.y, row.z, p3, p2, 256);
                break;
            case 11:
                AddHazeLight(o, row.x, row.y, row.z, p3, p2, 256);
                // The second lamp shares y and z with the first and takes its x from p1.
                AddHazeLight(o, float(p1), row.y, row.z, p3, p2, 256);
                break;
            case 13:
                AddDamageStreetLight(o, row.x, row.y, row.z, p3, p2);
                break;
            case 15: {
                // Two statements fix which random number sets the size (50 to 81) and which the
                // rise (-0.1 to -1.1).
                const int first = std::rand();
                const int second = std::rand();
                const int size = 50 + first % 32;
                if (game_frame % 8 == 3)
                    Smoke(o, row.x, row.y, row.z, size, 5 * size, 4, 50, 2, -(float(second % 16) / 15.0f + 0.1f));
                break;
            }
        }
    }

    // MatrixRotate works on the current matrix, so it is set here, after the effect calls of the
    // loop.
    SetRotMatrix(&inv_camera_matrix);
    VECTOR position = {o->x - camera_position.x, o->y + bob_sum - camera_position.y, o->z - camera_position.z, 0.0f};
    MatrixRotate(&position);
    DrawObjectOSReuseMatrices(m, a, &position);
}
