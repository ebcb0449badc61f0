// The weather renderer's bridges.
#pragma once

// 1 while rain or snow falls: the fog of the weather.
void CWeatherEffects_SetWeatherFog(int on);
