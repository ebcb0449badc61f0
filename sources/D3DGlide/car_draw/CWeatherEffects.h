// The weather renderer: snow flakes, rain streaks and the splashes of rain on the ground, drawn as
// additive camera-space quads through the batcher with depth writes off, and the fog of bad
// weather. It reads the weather list and textures of the weather module. Game thread only.
#pragma once

class CWeatherEffects {
public:
    static CWeatherEffects& Instance() { return m_Instance; }
    void DrawSnow();
    void DrawRainDrops();
    void DisplaySplashes();
    void SetWeatherFog(bool weather);

private:
    static CWeatherEffects m_Instance;
};

void CWeatherEffects_DrawSnow_NEW();
void CWeatherEffects_DrawRainDrops_NEW();
// The frame's names for the two above (weather.h's snow and rain, drawn).
void DrawSnow();
void DrawRainDrops();
