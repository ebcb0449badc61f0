// The records the whole game shares that their subsystems write and lower layers read (the car
// table), defined at the bottom so that every layer that reads one links without its writer.
#include "Game/vehicles/car_data.h"
#include "Game/vehicles/car_level_data.h"
#include "Game/vehicles/denting.h"
#include "Game/vehicles/shiny_texture.h"

_CAR_DATA car_data[kCarDataRecords] = {};

// The denting tables: filled by the level's denting file and the denting set-up, read by the
// renderer's denting and shine of the player's car.
int16_t gDamageZoneVerts[kDamageZoneVertsEntries] = {};
uint8_t gCarShinyPolyLookup[kCarDentLookupBytes] = {};
uint8_t gCarPolyDentRegionLookup[kCarDentLookupBytes] = {};
TEXTURE_DETAILS* gShinyTexture = nullptr;
