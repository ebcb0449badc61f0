// Weather and the day's light: the sun or moon direction that vertex lighting uses, rain, snow,
// lightning and its thunder clap's timer, dawn and dusk, the sky colour and the night lamps.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"

struct TEXTURE_DETAILS;

inline constexpr int kWeatherEntries = 100;
// One rain drop or snow flake (52 bytes).
struct RAIN_ENTRY {
    int32_t position[3];      // world units, y down
    int32_t reserved12;
    int32_t screen[2];        // camera-space x and y of the previous tick, truncated
    int32_t reserved24[2];
    float camera[3];          // camera-space position of this tick
    int32_t reserved44;
    uint8_t stage;            // ticks visible, up to 2
    uint8_t flicker;          // 0 to 31, new each tick (rain)
    int16_t number;           // the entry's own number
};
static_assert(sizeof(RAIN_ENTRY) == 52);
// The weather list. The entries in use are kept packed at the front of the array: the first
// `count` entries are the live ones, in the order the renderers draw them.
struct RAIN_LIST {
    int32_t count;
    int32_t stack[kWeatherEntries];
    RAIN_ENTRY entries[kWeatherEntries];
};

extern int32_t gDoRain, gDoSnow, gDoLightning, gDoDawn, gDoDusk;
extern int32_t gNumLightReflections;
extern uint8_t gDawnRed, gDawnGreen, gDawnBlue;
extern uint8_t gDuskRed, gDuskGreen, gDuskBlue;
extern uint8_t gNightRed, gNightGreen, gNightBlue;   // 128 each unless changed
extern RAIN_LIST* gNormalRainList;   // the one list, always present
extern RAIN_LIST* gRainList;

void InitEffectGlobals();
// A dry day: no night, rain or snow, what the front end goes back to at the end of every game.
void ResetWeatherChoice();
void SetupLightning();
void SetupRain(RAIN_LIST* list);
void SetupSnow(RAIN_LIST* list);
void AddSnow();
void HandleSnow();
void AddRainDrops();
void HandleRainDrops();
void DoDawn();
void DoDusk();
void DoNightSpecificStuff();
void ChangeSkyRGB(int red, int green, int blue);
// The weather textures ("SNOW", "SPLASH", "RFLECT"), prepared for quads: x, y the near texel
// corner, width and height the far one. Null when the level has none.
extern TEXTURE_DETAILS* gSnowTexture;
extern TEXTURE_DETAILS* gSplashTexture;
extern TEXTURE_DETAILS* gLightReflectTexture;

// Snow gusts: the wind added to every flake each tick, the wind it moves toward, and the gust's
// age and length in ticks.
extern int32_t snow_gust_xadd, snow_gust_zadd, snow_gust_target_xadd, snow_gust_target_zadd;
extern int32_t snow_gust_count, snow_gust_count_max;

// The ramps of dawn and dusk: progress of the light blend (0 to 1) and its per-step increments.
extern float DawnParam, Ls_Xstep, Ls_Ystep, Ls_Zstep, Amb_step;
// The light's per-axis intensities, recomputed by ChangeLightLevel.
// Recomputes the per-axis light intensities after light_source or ambient_light_level changed.
void ChangeLightLevel();
extern float axis_light_intensity_left, axis_light_intensity_right, axis_light_intensity_up,
    axis_light_intensity_down, axis_light_intensity_front, axis_light_intensity_back;

// Lightning: 0 waiting, 1 flashing; the timer counts drawn frames.
extern int32_t gLightningState, gLightningTimer;

// Night lamps: the beacon phase (0 to 127), the player's headlight switch and state.
extern int32_t gLightFrame, gDoPlayerHeadlight, PlayerLightsOn;

// The wet-road lights of this frame: a position and the two bytes of the caller.
inline constexpr int kStoredReflections = 100;
struct STORED_REFLECTION {
    VECTOR position;
    uint8_t kind, brightness;
    uint8_t reserved[14];   // the streak renderer's own
};
extern STORED_REFLECTION gStoredReflections[kStoredReflections];
void StoreLightReflection(const VECTOR* position, int kind, int brightness);

// 1 when world (x, z) lies under a roof or bridge (y is ignored).
int CheckForVavavOvido(int x, int y, int z);

// What the weather needs of the renderers; their wiring installs it. A null slot changes nothing.
// The cars carrying a beacon come from the simulation (WORLD_CAR_HOOKS); the thunder clap is a
// timer the sound task reads (SndThunderTimer).
struct WEATHER_HOOKS {
    void (*sky_colour)(int red, int green, int blue);   // the drawn sky colour
    void (*street_lamps)(int lit);                      // the street lamps' look
};
// The thunder clap: ticks until the sound task plays it (counted down by the sound task once per
// tick), -1 none. TriggerThunder arms it `delay` + 15 ticks ahead; the lightning arms it.
extern int32_t SndThunderTimer;
void TriggerThunder(int delay);
void SetWeatherHooks(const WEATHER_HOOKS& hooks);
void SetStreetLampPolys(int lit);
// Lightning, run by DoNightSpecificStuff.
void DoLightning();
