// Street lamps: the level's lamps by map sector (from the lamp chunk, lamp_chunk.h) and the five
// lamps of the mission script. Every drawn frame at night ProcessLamps offers the lamps of the
// sectors around the player's car, and the mission lamps near it, to the frame's lamp list
// (AddLamp, which culls them and keeps at most 20). Flickering lamps use the standard library's
// rand, never the game's own generator, so replays are not affected. Game thread only.
#pragma once
#include <cstdint>

// A lamp as stored (40 bytes: s32 kind, f32 radius, f32 x, y, z, 4 bytes, s32 red, green, blue,
// 4 bytes).
struct STREET_LAMP {
    int32_t kind;             // 1 flickering, 2 blinking, anything else steady
    float radius;             // world units
    float x, y, z;            // world position (y down)
    int32_t spare20;
    int32_t red, green, blue; // 0 to 255
    int32_t spare36;
};
static_assert(sizeof(STREET_LAMP) == 40);

// One sector's lamps in the sector map.
struct LAMP_SECTOR {
    int32_t count;            // lamps
    STREET_LAMP* lamps;       // owned by the sector map (DebugMalloc); null when count is 0
};

inline constexpr int kLampSectors = 4096;   // capacity of the sector map
inline constexpr int kMissionLamps = 5;

// Set by the mission script's lamp commands.
extern STREET_LAMP MissionLamps[kMissionLamps];
extern int32_t MissionLampsStatus[kMissionLamps];   // nonzero: on
// 16-step frame counter of the blinking lamps (0 to 15); runs on across games.
extern int32_t lamp_frame;

// Stores `value` under `key`: replaces (and frees) the lamps of a used slot with that key, else
// takes the first unused slot, else appends. False (logged) when the map's 4096 slots are full;
// the value is then not stored and stays the caller's.
bool LampSectorsPush(int key, LAMP_SECTOR value);
// The lamps and count under `key`, or null and 0.
void LampSectorsFind(int key, STREET_LAMP** lamps, int* count);
// 1 when no sector is stored.
int LampSectorsIsEmpty();
// Frees every sector's lamps and empties the map.
void DestroyLampsNew();
// The same (the game, demo and car-park initialisations and exits).
void DestroyLamps();

// Once per drawn frame: at night, and while the level has lamps, offers the lamps of the 13 x 13
// sectors (21 x 21 with gUltraLamps) around car 0 and the mission lamps within about 30,000 units
// of it. Flickering lamps drop out one frame in four on average (not while paused); blinking lamps
// are lit in the second half of every 16 frames.
void ProcessLamps();
