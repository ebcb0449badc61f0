// The lamps of cars as glows and flares of the frame's light lists: headlights, brake and tail
// lights, reversing lights, indicators and police roof bars. Called while cars are drawn; which
// lights a car shows is the caller's choice. Game thread only.
#pragma once
#include <cstdint>

#include "Game/world/weather.h"   // gDoPlayerHeadlight: the player's headlights are switched on

// Each car's indicator phase 0..31: cars 0 to 65, since the last traffic slot drives record 65
// (the chase car of a mission) and it must not share another car's phase.
extern uint8_t gLightTableNo[66];
extern const uint8_t gIndicatorLookup[16];

void AddBrakeLight(int car);
void AddSideLights(int car);
// The two reversing-light glows of a car (the renderer also asks by car record).
void AddReverseLight(int car);
// The same for a car record (its id); nothing for a null one.
struct _CAR_DATA;
void AddReverseLight(_CAR_DATA* car);
// Indicator glows of side 0, side 1 or both (2).
void AddIndicatorLight(int car, int side);
// One indicator glow at a car-space lamp point; kind 64 front, 128 back.
struct VECTOR;
void AddSingleIndicator(int car, VECTOR* lamp, int kind);
// The eight flares of a police roof bar following the siren clock.
void AddCopCarLight(int car, short* clock, float brightness);
