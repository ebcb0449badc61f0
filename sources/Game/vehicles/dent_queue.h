// The denting queue: the physics and the collision passes queue a car whose zone damage changed,
// and once per tick the queue is emptied. Only the player's car has a dentable model (its clean
// and damaged models blended by the renderer); queued traffic and police cars are dropped. Also the
// per-game set-up of the car model tables, the player's damage-zone vertex lists, the shine
// picture and the hub caps. QueueDentCar is declared in car_externals.h; ProcessDentQueue,
// ActualDentCar, InitHubcap and FreeTextDents in cars.h. Game thread only.
#pragma once
#include <array>
#include <cstdint>

#include "Core/shared/player_car_model.h"   // kPlayerCarTypes

struct MODEL;

inline constexpr int kDentQueueEntries = 64;
extern int32_t DentQueue[kDentQueueEntries];   // car id - 1 (-1 the player's car)
extern int32_t NumCarsToDent;                  // entries in use

// Car models by the car's `model` row: 0 the player's, 1 the police car, 2 and 3 the first
// civilian model, 4 to 11 the civilian models 2 to 9. Null where the level lacks the model.
extern MODEL* gCarCleanModelPtr[12];
extern MODEL* gCarDamModelPtr[12];
extern MODEL* gCarLowModelPtr[12];

// The built-in damage-zone vertex lists of the 18 player car types: per type six zones of 80
// vertex numbers (-1 ends a shorter list), 960 bytes.
inline constexpr int kZoneBlockEntries = 480;
using PlayerZoneTable = std::array<std::array<int16_t, kZoneBlockEntries>, kPlayerCarTypes>;
extern const PlayerZoneTable gPlayerDamageZoneVerts;

// Hub caps: four, attached, with timers from the game's random generator.
struct HUBCAP {
    int32_t attached;
    int32_t offset[3];
};
extern HUBCAP gHubcap[4];
extern int32_t gHubcapTime;
extern int32_t CalcHubcapTime[4];
extern int32_t CalcHubcapNum;

// The repair key: all four hub caps attached again.
void FixHubcaps();
// Copies a width x height rectangle of 16-bit pixels between two images 256 pixels wide; a
// height (or width) of 0 or less copies nothing.
void BlitTexture(const uint16_t* source, int x, int y, int width, int height, uint16_t* destination, int dx, int dy);
// Clears the dent queue, finds the car models by name and copies the player's damage-zone lists
// into gDamageZoneVerts. The level loader runs it twice outside the car-park scene (through its
// level hooks).
void InitialiseDenting();
// Do nothing (kept for their callers).
void CreateDentableCar(int slot);
void MoveHubcap();
