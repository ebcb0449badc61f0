// Detail options that the renderers read (set by the options record and the detail presets).
#pragma once
#include <cstdint>

extern int32_t gDoRearViewMirror;   // nonzero while the rear-view mirror is shown; 0 at each game start

// The other detail settings; each game's initialisation fixes them (the first edition's detail
// options).
extern int32_t gDoDebris, gDrawShadows, gDoLensFlare, gDoLightFlare, gFogAllowed, gDoMultiColouredCars;
extern int32_t gRealTimeLights, gDrawMap, gDoTexturedTyreTracks, gDoTyreTracks, gDoDetailedShadows, gDoSmoke;
extern int32_t gDoShinyCars, gUltraLamps, DrawSubmergedObjects;
extern float mirror_far_clip;   // world units: the rear-view mirror's far clip
