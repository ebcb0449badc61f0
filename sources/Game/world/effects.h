// The effect pools and the effects list: debris, smoke, flames, sparks, ground debris, light pools.
#pragma once

void StartOfEffectsFrame();
void HandleEffects();
void InitialiseDebris();
void AddGroundDebris();
void DisplayEffects();
void DrawCarPools();
void DrawAllPedShadows();
void PreLampStreak();
