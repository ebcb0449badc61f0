// The records the whole game shares that their subsystems write and lower layers read (the car
// table and its denting tables, the running mission and the score record, the camera's
// projection), defined at the bottom so that every layer that reads one links without its writer.
#include "Core/shared/camera.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "Core/shared/car_level_data.h"
#include "Core/shared/dawn_lamps.h"
#include "Core/shared/daylight.h"
#include "Core/shared/denting.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/light_levels.h"
#include "Core/shared/mission_record.h"
#include "Core/shared/player_car_model.h"
#include "Core/shared/score_record.h"
#include "Core/shared/shiny_texture.h"

_CAR_DATA car_data[kCarDataRecords] = {};
// The cosmetics rows, read raw from the level's cosmetics file (row 0 then overwritten with the
// player's car type).
CAR_COSMETICS car_cosmetics[kCarCosmeticsRows] = {};
MISSION_DATA mission = {};   // written by the mission handler, read by the level loader
GAME_SCORE global_score = {};   // written by the game starts and the lap timing, read by the replays

// The denting tables: filled by the level's denting file and the denting set-up, read by the
// renderer's denting and shine of the player's car.
int16_t gDamageZoneVerts[kDamageZoneVertsEntries] = {};
uint8_t gCarShinyPolyLookup[kCarDentLookupBytes] = {};
uint8_t gCarPolyDentRegionLookup[kCarDentLookupBytes] = {};
TEXTURE_DETAILS* gShinyTexture = nullptr;

// The player's car type of the current game: written by the game's set-up and the mission scripts
// (from the car chosen in the car park), read by the texture loading, the car drawing, the debris
// and the car's handling.
int gPlayerCarModelType = 0;

// The camera's projection distance and fly-by flag (written by the camera and the fly-bys, read by
// the drawing system and the map streaming).
float DIST = 1152.0f;
int32_t FlyBy = 0;

// The camera's change flags (camera.h).
uint8_t lastcameraview = 0;
uint8_t CamerasChanged = 0;

// The day's light: read by the lighting and fog of the lower layers, ramped by the weather module.
int gNight = 0;
float ambient_light_level = 0.5f;
float gAmbientLightDay = 0.0f, gAmbientLightNight = 0.0f;
VECTOR gLightSourceDay = {0.0f, 0.0f, -1.0f, 0.0f};
VECTOR gLightSourceNight = {0.0f, 0.0f, -1.0f, 0.0f};
int32_t gDawnTimer = 0;
int32_t gLampDawnScale = 255;

// The renderer's detail switches: written by the options record and the detail presets, read by
// the renderers and the world below them.
int32_t gDoRearViewMirror = 0;
int32_t gDoDebris = 0, gDrawShadows = 0, gDoLensFlare = 0, gDoLightFlare = 0, gFogAllowed = 0;
int32_t gDoMultiColouredCars = 0, gRealTimeLights = 0, gDrawMap = 0, gDoTexturedTyreTracks = 0;
int32_t gDoTyreTracks = 0, gDoDetailedShadows = 1, gDoSmoke = 0, gDoShinyCars = 0, gUltraLamps = 0;
int32_t DrawSubmergedObjects = 0;
float mirror_far_clip = 15000.0f;
