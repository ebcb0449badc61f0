// Smashable objects: street furniture (model flag 0x400) that a car knocks flying instead of
// hitting it like a wall. Holds the table of named smashable models with their sounds, the six
// flying pieces and their flight, the four most recently knocked street lamps (a lamp breaks on
// its fourth knock), and the per-model switches and time bonuses that mission scripts set. A
// smashed object is hidden in the streamed map (x moved far away) and stays hidden until its
// region is streamed in again, which rebuilds the region's objects. MoveSmashable_object
// (scenery.h) runs once per tick. Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "Game/world/level_map.h"

struct MODEL;

// One named smashable model: the model (found by name at each game start; null when the level
// lacks it), its name, the sound sample it makes and two columns nothing reads.
struct SMASHABLE_OBJECT {
    MODEL* model;
    const char* name;
    int32_t sound;
    int32_t volume;
    int32_t rate;
};
inline constexpr int kSmashableKinds = 48;
extern SMASHABLE_OBJECT smashable[kSmashableKinds + 1];   // ended by a row of zeros

// A flying piece.
struct DAMAGED_OBJECT {
    int32_t ticks;             // ticks in flight
    int32_t spin;              // +- half the initial vertical speed
    int32_t spin_direction;    // +1 or -1
    int32_t x;                 // the object's real x (the map holds it hidden)
    int16_t vx, vy, vz;        // speeds; vy negative is upward
    int16_t spare;
    _OUT_CELL_OBJECT* object;  // null: the slot is free
};
inline constexpr int kDamagedObjects = 6;
extern DAMAGED_OBJECT damaged_object[kDamagedObjects];
extern int32_t NextDamagedPmeter;   // the slot the next hit takes, 0 to 5

struct DAMAGED_LAMP {
    uint8_t hits;
    int32_t id;                // the lamp's identity (LampId)
};
inline constexpr int kDamagedLamps = 4;
extern DAMAGED_LAMP damaged_lamp[kDamagedLamps];
extern int32_t NextDamagedLamp;     // the entry the next new lamp takes, 0 to 3

extern int32_t ModelTimeBonus[1152];   // seconds awarded for smashing each model (mission scripts)
extern int32_t giSmashablesHit;        // objects smashed in this game

// The x a smashed object is hidden at.
inline constexpr float kSmashedObjectX = -20000000.0f;

// What a smash needs of the modules above the world; null entries leave their step out.
struct SMASHABLE_HOOKS {
    void (*ReportCarnage)(int model);       // carnage scoring (called while carnage_flags bit 0)
    const int32_t* carnage_flags;
    void (*AddTimeBonus)(int seconds);      // the mission's time bonus
    bool (*PaybackNear)();                  // payback on and the nearest target within its radius
};
void SetSmashableHooks(const SMASHABLE_HOOKS& hooks);

// Clears the counters, the flying pieces, the lamp entries and the time bonuses (game start and
// snapshot reset).
void InitialiseSmashableObjects();
// Finds the table's models by name in the loaded level (at each game start).
void FindSmashableModels();
// The table row of a model, or null when the model is not listed.
const SMASHABLE_OBJECT* SmashableRow(const MODEL* model);
// A hit on a smashable object with the impact vector v: 1 when it was already flying, else 0
// (it starts flying and is hidden from the map).
int damage_object(_OUT_CELL_OBJECT* object, const int32_t v[3]);
// A knock on a street lamp; 1 when this knock (its fourth) breaks it.
int damage_lamp(int32_t lamp_id);
// The identity of a lamp object: its index among the map's objects (-1 for an object elsewhere).
int32_t LampId(const _OUT_CELL_OBJECT* object);
// Sets a model's switch (1 shown and colliding, 0 hidden); the old value (0 for a bad model).
int EnableModel(int model, int value);

// The state kept in a snapshot: the flying pieces (each object as its index among the map's
// objects, -1 none), the lamp entries and the counters, little-endian field by field.
inline constexpr size_t kSmashableStateBytes = 6 * 28 + 4 + 4 * 5 + 4 + 4;
void SmashableStateSave(uint8_t out[kSmashableStateBytes]);
// Restores the state and hides the flying objects again. False (logged, nothing changed) when an
// index or counter is out of range.
bool SmashableStateLoad(std::span<const uint8_t> in);
