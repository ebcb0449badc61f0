// What the game loop and the game initialisation use of the police and the felony rating.
#pragma once
#include <cstdint>

struct FELONY_DATA;

extern int32_t gBatterPlayer;               // the cop flag traced each tick
extern int32_t gOpponentBarForCarDestroy;   // 0 at each game start
extern int32_t gPuppyDogCop;                // 0 at each game start
extern FELONY_DATA gFelonyData;

void InitCops();
void ControlCops();
void CheckCopsWithPedestrians();
void CheckPlayerMiscFelonies(FELONY_DATA* data);
