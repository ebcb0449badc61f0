// The light flares of scenery: the glows of traffic lights and lit lamps that the scenery drawing
// adds for its animated objects while the frame is drawn. `object` is the map cell object whose
// world position and angle place the light; (x, y, z) is the light's offset in its frame.
#pragma once

struct _OUT_CELL_OBJECT;

// One traffic light: state 512 red, 2048 green, 1024 amber, anything else nothing.
void AddTrafficLight(_OUT_CELL_OBJECT* object, float x, float y, float z, int state);
// The haze of a lit scenery lamp at night.
void AddHazeLight(_OUT_CELL_OBJECT* object, float x, float y, float z, int kind, int size, int level);
// A street lamp that can be knocked out: its haze and a dynamic lamp, dimmed by hits.
void AddDamageStreetLight(_OUT_CELL_OBJECT* object, float x, float y, float z, int kind, int size);

#include <cstdint>

#include "Core/runtime/math_types.h"

struct _SMOKE;

// One light kind: colour, sizes near and far, brightness floor and fall-off flags.
struct LIGHT_KIND {
    int32_t red, green, blue;
    float near_size, far_size, floor;
    int32_t flags;
};
inline constexpr int kLightKinds = 14;
extern const LIGHT_KIND light_colour[kLightKinds];

inline constexpr int kLightFlares = 300;
inline constexpr int kBrakeLights = 200;
extern _SMOKE light_flares_array[kLightFlares];
extern _SMOKE* light_flares;
extern int num_light_flares;
extern _SMOKE brake_lights_array[kBrakeLights];
extern _SMOKE* brake_lights;
extern int num_brake_lights;

// Appends one light flare: `view` camera space, `world` the lamp's world position.
void AddLightFlare(VECTOR* view, VECTOR* world, int pitch, int yaw, int kind, int directional, int car, int lamp);

// The lamps of traffic lights seen from frame to frame.
struct KNOWN_LAMP {
    intptr_t key;
    uint16_t seen;
    uint16_t frame;
};
inline constexpr int kKnownLamps = 30;
extern KNOWN_LAMP Known_Lamps[kKnownLamps];
extern intptr_t NewLamp[kKnownLamps];
extern int StreakCount1;
extern int LightIndex;
// Looks a traffic-light lamp up: its index (marked seen), or -1 (queued as new when there is room).
int FindLampStreak(intptr_t key);

// The frame's effects list, farthest first.
extern _SMOKE* smoke_table;
// The frame's effects list built afresh: the live smoke-pool records, then the brake-light list,
// then the light flares, each at depth 50 or more, farthest first.
void CreateSortedEffectsList();
void AddSmokeToSortedList();
void AddBrakeLightsToSortedList();
void AddLightFlaresToSortedList();
// Links `entry` in front of the first entry whose key is not greater than `key`.
void InsertSortedEffect(_SMOKE* entry, float key);
