/*
 * Logs once and ignores the requested fog setting; no fog state changes.
 */
#include "D3DGlide/car_draw/weather_effects.h"
#include "pending/pending.h"

PENDING_WEAK void CWeatherEffects_SetWeatherFog(int) {
    PENDING_ONCE("CWeatherEffects_SetWeatherFog");
}
