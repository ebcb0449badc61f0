// What the car renderer calls and reads of the car effects: the car light and smoke emitters, and
// the car-shadow picture that the tyre-track module prepares. Game thread only.
#pragma once
#include <cstdint>

struct TEXTURE_DETAILS;

// ---- Car emitters, called while a car is drawn (car record 0 to 65)
void AddHeadLights(int car);
void AddExhaustSmoke(int car, int speed);
// Engine smoke: dark when `dark` is nonzero, else light.
void AddSmokingEngine(int car, int dark, int speed);
void AddFlamingEngine(int car);

// ---- The car-shadow picture ("CARSHAD"): null until a level with it is loaded. The corners are
// texel coordinates (0 to 256 within the page) matched to the car's footprint corners 0, 1, 3
// and 2; shadow_w and shadow_h are the spans between them.
extern TEXTURE_DETAILS* gShadowTexture;
extern float shadow0_u, shadow0_v, shadow1_u, shadow1_v, shadow2_u, shadow2_v, shadow3_u, shadow3_v;
extern float shadow_w, shadow_h;
