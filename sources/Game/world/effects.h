// The effect pools and the effects list: debris, smoke, flames, sparks, ground debris, light pools.
#pragma once

struct VECTOR;

void StartOfEffectsFrame();
void HandleEffects();
void InitialiseDebris();
void AddGroundDebris();
void DisplayEffects();
void DrawCarPools();
void DrawAllPedShadows();
void PreLampStreak();
// One long-lived smoke puff at world position `pos` drifting by `drift`, growing by `step` from
// `size` to `end_size`; `kind` 1 is dark smoke; `rise` (negative upwards) per step; a nonzero
// `jitter` varies the drift a little. Chimneys, vents and drums of the animated scenery.
void Setup_SlowSmoke(VECTOR* pos, VECTOR* drift, int size, int end_size, int step, int shade, int kind, float rise,
                     int jitter);
// One smoke puff at `pos` growing from `size` to `end_size`: `type` 1 dark engine smoke (fading
// with `speed`), 2 light smoke (faint exhaust when `light` is nonzero), 3 and others tinted dust;
// `drift` is its initial velocity per step.
void Setup_Smoke(VECTOR* pos, int size, int end_size, int type, int speed, VECTOR* drift, int light);
// The wind that smoke drifts with, advanced first when `advance` is nonzero.
void GetSmokeDrift(VECTOR* out, int advance);
