// The effect pools and the effects list: debris, smoke, flames, sparks, ground debris, light pools.
// Fixed pools with free stacks: a starter that finds its switch off, its texture missing or its
// pool full adds fewer particles or none. Particles move on even ticks only. Game thread only.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"

struct TEXTURE_DETAILS;

// One smoke-pool record; the light lists and the effects list use the same record.
struct _SMOKE {
    VECTOR position;
    VECTOR view;
    VECTOR velocity;  // puff: velocity per step; spark: its position one step back
    VECTOR accel;     // puff: taken off velocity each step; spark: velocity; slow smoke: rise in y
    VECTOR trail;     // spark: its position two steps back
    int32_t size;
    int32_t end_size;
    int32_t shade;
    int32_t fade;
    int32_t growth;
    uint16_t life;
    uint16_t half_life;
    int32_t flags;
    uint16_t slot;
    uint16_t phase;
    _SMOKE* prev;
    _SMOKE* next;
};

// One debris piece (the leaf pool uses the same record with fields of its own).
struct _DEBRIS {
    int32_t position[3];
    int32_t velocity[3];
    int16_t life;
    uint16_t flags;
    int16_t slot;
    uint16_t spin;
    int32_t spin_speed;
    int32_t kind;
    int32_t bounces;
    uint8_t colour[3];
};

inline constexpr int kSmokeRecords = 50;
inline constexpr int kDebrisRecords = 200;

// Flag bits of pool records.
inline constexpr int32_t kEffectLive = 0x2;
inline constexpr int32_t kEffectPuff = 0x4;
inline constexpr int32_t kEffectSpark = 0x8;
inline constexpr int32_t kEffectFlame = 0x1000;
inline constexpr int32_t kEffectSinkingPuff = 0x2000;
inline constexpr int32_t kEffectLightExhaust = 0x4000;
inline constexpr int32_t kEffectWaterSpray = 0x8000;
inline constexpr int32_t kEffectTintedPuff = 0x10000;
inline constexpr int32_t kEffectSlowDark = 0x80000;
inline constexpr int32_t kEffectSlowLight = 0x100000;

extern _SMOKE smoke[kSmokeRecords];
extern int16_t smoke_alloc[kSmokeRecords];
extern int next_smoke;
extern _DEBRIS debris[kDebrisRecords];
extern int16_t debris_alloc[kDebrisRecords];
extern int next_debris;

// Per-car flame state, two flames each: cars 0 to 65, since the mission chase car (record 65)
// can burn too and must not share another car's entries.
inline constexpr int kFlameCars = 66;
extern int FlameOffset[kFlameCars][2];
extern int FlameLife[kFlameCars][2];
extern int FlameCount[kFlameCars][2];

// The smoke wind's angle counters (0 to 4095).
extern int index1, index2, index3;

// Four switches set to 1 at level start: cop roof lights, back indicators, traffic-light glows.
extern int32_t EffectsInfo[4];

extern TEXTURE_DETAILS *debris_texture, *spark_texture, *smoke_texture, *bird1_texture, *bird2_texture;
extern TEXTURE_DETAILS* litter_texture[4];
extern TEXTURE_DETAILS *cop_texture, *lightflare_texture, *haze_texture, *spotlight_texture, *leaf_texture;
extern TEXTURE_DETAILS *flare_texture, *sun_texture, *copflare_texture, *pool_texture, *pedshadow_texture;

extern const uint8_t gPlayerCarDebrisColour[18][3];

// The debris triangles turned through 256 orientations (three corners each).
extern VECTOR debris_rot1[256][3];
extern VECTOR debris_rot2[256][3];
// Fills a table of 256 orientations of a three-cornered piece (debris, leaves, litter): entry i
// holds the corners turned by 16 i about x and 96 i about y (of 4096 per turn).
void BuildRotationTable(VECTOR table[256][3], const VECTOR (&corners)[3]);

// The road height (y up) under `position` (road_height.h).
int EffectsRoadHeight(const VECTOR& position);
void EffectsStoreLightReflection(const VECTOR& point, int kind, int level);
int EffectsDisplayedFrames();   // frames drawn in this game (DisplayedFrames of the game loop)

// Pool operations: a slot index, or -1 when the pool is full.
int AllocateSmoke();
void ReleaseSmoke(int slot);
int AllocateDebris();
void ReleaseDebris(int slot);

void StartOfEffectsFrame();
void HandleEffects();
void HandleSmokeTable();
// One effect step of one live pool record, as HandleSmokeTable and HandleEffects take them: a
// puff (drifts in the wind, grows and fades), a spark (flies, bounces or splits on the road), a
// flame (rises, grows then shrinks), a water spray particle (rises and grows). Each ends the
// record when its shade or life runs out.
void HandleSmoke(_SMOKE* puff);
void HandleSpark(_SMOKE* spark);
void HandleFlame(_SMOKE* flame);
void HandleWater(_SMOKE* spray);
// A debris piece's step: its life counted down (released at the end), then MoveDebris: it flies,
// falls, spins and bounces off the road, ending at its third landing.
void HandleDebris(_DEBRIS* piece);
void MoveDebris(_DEBRIS* piece);
void InitialiseDebris();
void ResetAllDebris();
void GetEffectTextures();
void AddGroundDebris();
void DisplayEffects();
void DrawCarPools();
void DrawAllPedShadows();
void PreLampStreak();

// Up to `count` sparks at `pos` (y down); `vel` in 1/4096 units per step, y up. Kind 0 a short
// burst, 1 a long burst whose sparks split when they land, 2 a scattered burst.
void Setup_Sparks(IVECTOR* pos, IVECTOR* vel, int count, int kind);
// Up to `count` debris pieces at `pos` (y up), `vel` in 1/4096 units (y up). Kinds 0 to 4 are car
// pieces flung at random (model 0 in the player car's colour, others glass), 5 and up grey pieces.
void Setup_Debris(IVECTOR* pos, IVECTOR* vel, int count, int kind, int model);
// The same two starters as the car physics calls them, with float vectors: each component is
// truncated toward zero to the integer the starters take.
void Setup_Sparks(VECTOR* pos, VECTOR* vel, int count, int kind);
void Setup_Debris(VECTOR* pos, VECTOR* vel, int count, int kind, int model);
// One smoke puff on an even tick: type 1 dark engine smoke weakening with `speed`, 2 exhaust or
// light smoke (`light` nonzero for the faint exhaust), anything else tinted dark smoke.
void Setup_Smoke(VECTOR* pos, int size, int end_size, int type, int speed, VECTOR* drift, int light);
// One long-lived smoke puff at world position `pos` drifting by `drift`, growing by `step` from
// `size` to `end_size`; `kind` 1 is dark smoke; `rise` (negative upwards) per step; a nonzero
// `jitter` varies the drift a little. Chimneys, vents and drums of the animated scenery.
void Setup_SlowSmoke(VECTOR* pos, VECTOR* drift, int size, int end_size, int step, int shade, int kind, float rise,
                     int jitter);
// One flame particle at `pos` with `life` 8 to 11 (which picks its colour), on even ticks.
void Setup_Flame(VECTOR* pos, int life);
// The wind, advanced first when `advance` is nonzero.
void GetSmokeDrift(VECTOR* out, int advance);

// One lens-flare disc: its texture (set at level start), colour, and the intensity, screen
// position (pixels) and size the lens flare writes before it draws the disc.
struct _FLARE_DATA {
    const char* name;
    TEXTURE_DETAILS* texture;
    uint8_t colour[3];
    float intensity;
    float x, y;
    float size;
};
inline constexpr int kLensFlareDiscs = 8;
extern _FLARE_DATA flares[kLensFlareDiscs];
extern _FLARE_DATA sun, sunflare;
extern const float flare_sizes[kLensFlareDiscs];
extern float gFlareScale;

// The separate level-start steps that InitialiseDebris carries out together.
void InitialiseFlare();   // the flare discs' and the sun's textures
void InitialiseSmoke();   // the smoke pool empty
void InitialiseFlames();  // the per-car flame tables cleared
void InitialiseLitter();  // the debris pool empty, the ground-debris queue empty, rotation tables

// One debris piece at `pos` (y down) moving by `vel` per step, with its life, spin speed and
// colour; nothing while paused, without the debris texture or with the pool full.
void AddDebris(const IVECTOR* pos, const IVECTOR* vel, int life, int spin_speed, const uint8_t colour[3]);
// Up to 20 water-spray particles scattered within 200 of a car at world position `car` (y down),
// `height` above it.
void AddWaterSpray(const VECTOR* car, int height);

// Steps of the effects module that have nothing to do; nothing in the game calls them.
void BeginInitialiseEffects();
void PlacePoolForCar(int car);      // no car light pool is ever queued
void AddTrafficLamp();

// The effects renderer's drawing steps, installed by the renderer; null ones are left out.
struct EFFECTS_DRAW_HOOKS {
    void (*DisplayDebris)();             // the debris pieces, with inv_camera_matrix current
    void (*DisplaySortedEffectsList)();  // the effects list of smoke_table
};
void SetEffectsDrawHooks(const EFFECTS_DRAW_HOOKS& hooks);
// The effects list drawn through the renderer's hook (DisplayEffects does this itself).
void DisplaySortedEffectsList();
// The level-2 spot lights: their blend state only, the beams never show.
void DrawSpotLights();
extern int gCarPoolsToDraw, gPedShadowsToDraw;
// The flat textured templates of car light pools and pedestrian shadows: a texture page, four
// corner indices, the corners' texture coordinates (left top, right top, right bottom, left
// bottom) and a shade per colour channel. Filled at level start; nothing adds pools or shadows.
struct POLY_TEMPLATE {
    int tpage;
    uint8_t corner[4];
    float u[4], v[4];
    uint8_t shade[3];
};
extern POLY_TEMPLATE gPoolPoly, gPedPoly;
void InitialiseLightPool();   // from the "CARPOOL6" entry, when the level has it
void InitialisePedShadow();   // from the "CARLIGHT" entry
// The level-2 spot-light beams: six records of twelve numbers (their values are never drawn).
inline constexpr int kSpotLights = 6;
extern int32_t spotl[kSpotLights][12];
void InitialiseSpotLights();
// The numbers of a beam record this module reads: its heading (0..4095), the speed and amplitude
// of its sweep (angle units), its length on the screen, its half width (angle) and its intensity.
inline constexpr int kBeamHeading = 0, kBeamSweepSpeed = 1, kBeamSweepAmplitude = 2, kBeamLength = 3,
                     kBeamWidth = 4, kBeamIntensity = 5;
// One beam: notes the tick in frame_count, then, unless it points away from the camera, sends a fan
// of three screen-space triangles along its swinging direction to the clipped-triangle entry point.
void DrawSpotLight(const int32_t beam[12]);
extern int frame_count;
