// What the game loop and the game initialisation use of the car simulation: the player's car, the
// physics step, damage and denting, the car effects and the car drawing.
#pragma once
#include <cstdint>

extern int32_t PlayerCar;              // the player's car record (0)
extern int32_t speed;                  // 0 at each game start
extern int32_t wetness;                // 10000 with rain or snow, else 0
extern int32_t player_damage_factor;   // 100 at each game start
extern int32_t gPlayerCarDamage;       // the player car's total damage, copied each tick
extern int32_t steeringTorque;         // 0 while the physics step does not run
extern int32_t num_active_cars;        // cars queued for this tick's physics step

void GlobalTimeStep();
void FailIfPlayerUpsideDown();
// Starts the sinking of the player's car (gSinking; the game loop's sinking step does the rest)
// when half or more of its four ground probes found water this tick, or when its position lies off
// the road map. Once per tick after the physics step; nothing once sinking or once the mission has
// failed or been completed.
void CheckPlayerSinking();
void ProcessDentQueue();
void CalcPlayerCarDamage();
void CheckCarEffects(int car);
void CheckOtherCarEffects(int car);
// -1 re-dents the player's car model from its zone damages; returns its argument.
int ActualDentCar(int car);
void InitCarCosmetics();
void InitHubcap();
void InitPlayerCarPosition();
void FreeTextDents();
