// Trail blazer: the driving game in which the player knocks down a trail of cones laid through the
// city, one after the other, against the clock. The cones come from a cone file ("TRAIL.DAT", or
// the file the script's LOADTRAIL names); while the mission's objective is 7 each tick tests the
// player's car against the next five cones, sends each one hit flying, adds a little time and counts
// the score, and the objective completes once the hundredth cone is down. A designer mode records a
// cone file by driving, and a test mode shows a trail without knocking it down. The game's tick
// calls HandleTrailBlazer (and ControlSaveTrail while recording), the frame DrawTrailblazer
// (mission.h). Game thread only.
//
// Cone file (little-endian, no header): cones of three s32 {x, y, z} (world units; y the ground
// height, negative upwards), then the s32 end marker 0x7FFFFFFF. Cones = (file size - 4) / 12.
#pragma once
#include <cstdint>
#include <vector>

#include "Game/world/level_map.h"

// One loaded cone (20 bytes).
struct TRAIL_DATA {
    int32_t index;   // 0, 1, 2 ... in file order
    int32_t x, y, z;
    int32_t spare;
};
static_assert(sizeof(TRAIL_DATA) == 20);

inline constexpr int32_t kTrailEndMarker = 0x7FFFFFFF;
inline constexpr int kTrailConesToFinish = 100;
inline constexpr int kTrailLookAhead = 5;
inline constexpr int32_t kTrailHitDistance = 499;   // by the missions' distance rule
inline constexpr int kTrailTestModel = 426;
inline constexpr int kTrailRecordStartKey = 63, kTrailRecordStopKey = 64;   // key-map codes
inline constexpr int kTrailMaxRecorded = 100;
// The largest cone file read: 65536 cones (the game plays 100 and records at most 100) and the end
// marker. A longer file is refused unread.
inline constexpr size_t kTrailMaxFileBytes = 4 + 12 * size_t(65536);

extern TRAIL_DATA* pTrailData;        // the loaded cones (mission.cone_count of them), or null
extern int32_t next_cone;             // the first cone not yet knocked or passed
extern int32_t next_flying_cone;      // the flying-cone record the next hit takes (0..3)
extern _OUT_CELL_OBJECT cone_queue[4];   // hit cones in the form of smashable objects
// Designer switches (0 in a game): show the loaded trail without knocking cones, record a trail,
// ticks between recorded cones minus one; recording under way, cones written.
extern int32_t TestTrail, SaveTrail, TrailSpacing, TrailStarted, cones_recorded;

// Loads a cone file (install directory): 1, or 0 when it is missing, unreadable or shorter than
// its end marker (logged; no cones then).
int LoadTrailData(const char* name);
// Frees the cones: cone_count and cones_hit 0.
void FreeTrailData();
// The bytes of a cone file holding these cones (x, y, z each) and the end marker.
std::vector<uint8_t> TrailFileBytes(const std::vector<TRAIL_DATA>& cones);

