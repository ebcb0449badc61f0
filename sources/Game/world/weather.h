// Weather and the day's light: the sun or moon direction that vertex lighting uses, rain, snow,
// lightning, dawn and dusk, the sky colour and the countdown words.
#pragma once
#include <cstdint>

#include "Game/shell/math_types.h"

struct RAIN_LIST;

extern int32_t gDoRain, gDoSnow, gDoLightning, gDoDawn, gDoDusk;
extern int32_t gNumLightReflections;
extern uint8_t gDawnRed, gDawnGreen, gDawnBlue;
extern uint8_t gDuskRed, gDuskGreen, gDuskBlue;
extern uint8_t gNightRed, gNightGreen, gNightBlue;   // 128 each unless changed
extern RAIN_LIST* gNormalRainList;
extern RAIN_LIST* gRainList;

void InitEffectGlobals();
void SetupLightning();
void SetupRain(RAIN_LIST* list);
void SetupSnow(RAIN_LIST* list);
void AddSnow();
void HandleSnow();
void AddRainDrops();
void HandleRainDrops();
void DrawSnow();
void DrawRainDrops();
void DoDawn();
void DoDusk();
void DoNightSpecificStuff();
void ChangeSkyRGB(int red, int green, int blue);
// Draws the countdown word while it runs.
void Draw3dText();
