#include "Game/vehicles/dent_queue.h"

#include <cstdio>
#include <cstring>

#include "Core/runtime/log.h"
#include "Core/runtime/random.h"
#include "Core/shared/car_level_data.h"
#include "Core/shared/denting.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/player_car_model.h"
#include "Core/shared/shiny_texture.h"
#include "Engine/batcher/GeometryProxy.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/cars.h"
#include "Game/world/level_models.h"
#include "Game/world/texture_details.h"

int32_t DentQueue[kDentQueueEntries] = {};
int32_t NumCarsToDent = 0;
MODEL* gCarCleanModelPtr[12] = {};
MODEL* gCarDamModelPtr[12] = {};
MODEL* gCarLowModelPtr[12] = {};
HUBCAP gHubcap[4] = {};
int32_t gHubcapTime = 0;
int32_t CalcHubcapTime[4] = {};
int32_t CalcHubcapNum = 0;

namespace {

// The made-up player cars' damage zones, as vertex numbers of their body models. The body is drawn
// turned half a turn about y (its float matrix negates x and z), so the car's front is the model's
// -z end and the car's +x side the model's -x side. The model's vertices 0 to 9 are the outline of
// its +x side from the front bottom to the rear bottom (front bottom, front top, bonnet middle
// bottom and top, windscreen base bottom and top, rear window base bottom and top, rear top, rear
// bottom), 10 to 19 the same on its -x side; 20 to 27 the front's lamp, plate and bumper on +x, 28
// to 35 on -x; 36 to 43 the rear's on +x, 44 to 51 on -x. A front zone holds its side's front end
// and bonnet middle, a rear zone its side's rear end, a middle zone its side's middle.
struct ZoneVertices {
    int16_t first, last;   // a run of vertex numbers; first -1 ends the zone
};
constexpr ZoneVertices kZoneRuns[6][3] = {
    {{0, 3}, {20, 27}, {-1, -1}},     // 0: front, car -x (model +x)
    {{10, 13}, {28, 35}, {-1, -1}},   // 1: front, car +x (model -x)
    {{14, 17}, {-1, -1}, {-1, -1}},   // 2: middle, car +x
    {{18, 19}, {44, 51}, {-1, -1}},   // 3: rear, car +x
    {{8, 9}, {36, 43}, {-1, -1}},     // 4: rear, car -x
    {{4, 7}, {-1, -1}, {-1, -1}},     // 5: middle, car -x
};

constexpr std::array<int16_t, kZoneBlockEntries> SampleCarZoneBlock() {
    std::array<int16_t, kZoneBlockEntries> block{};
    for (int16_t& v : block) v = -1;
    for (int zone = 0; zone < 6; ++zone) {
        size_t at = size_t(zone * 80);
        for (const ZoneVertices& run : kZoneRuns[zone])
            for (int v = run.first; run.first >= 0 && v <= run.last; ++v) block[at++] = int16_t(v);
    }
    return block;
}

constexpr std::array<std::array<int16_t, kZoneBlockEntries>, kPlayerCarTypes> AllTypes() {
    std::array<std::array<int16_t, kZoneBlockEntries>, kPlayerCarTypes> all{};
    for (auto& block : all) block = SampleCarZoneBlock();
    return all;
}

constexpr int32_t kHubcapOffsets[4][3] = {{205, 20, 290}, {-205, 20, 290}, {205, 20, -275}, {-205, 20, -275}};

void AttachHubcaps() {
    for (int i = 0; i < 4; ++i) {
        gHubcap[i].attached = 1;
        for (int c = 0; c < 3; ++c) gHubcap[i].offset[c] = kHubcapOffsets[i][c];
    }
}

void ResetTavsVariables() {
    std::memset(DentQueue, 0, sizeof DentQueue);
    NumCarsToDent = 0;
    for (int i = 0; i < 12; ++i) gCarCleanModelPtr[i] = gCarDamModelPtr[i] = gCarLowModelPtr[i] = nullptr;
    std::memset(gHubcap, 0, sizeof gHubcap);
    gHubcapTime = 0;
    std::memset(CalcHubcapTime, 0, sizeof CalcHubcapTime);
    CalcHubcapNum = 0;
}

void DentPlayerCar() {
    if (gCarCleanModelPtr[0] && gCarDamModelPtr[0]) ApplyDentingOnCar_NEW(gCarCleanModelPtr[0], gCarDamModelPtr[0]);
}

MODEL* Named(const char* format, int n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return FindModelPtrWithName(name);
}

}  // namespace

const PlayerZoneTable gPlayerDamageZoneVerts = AllTypes();

void QueueDentCar(int car) {
    for (int i = 0; i < NumCarsToDent; ++i)
        if (DentQueue[i] == car) return;
    if (NumCarsToDent < kDentQueueEntries) {
        DentQueue[NumCarsToDent++] = car;
        return;
    }
    // Deliberate: a full queue keeps its entries, except that the player's car (the only one
    // whose dents show) takes the place of the last entry.
    if (car == -1) DentQueue[kDentQueueEntries - 1] = -1;
}

void ProcessDentQueue() {
    for (int i = NumCarsToDent - 1; i >= 0; --i)
        if (DentQueue[i] == -1) DentPlayerCar();
    NumCarsToDent = 0;
}

int ActualDentCar(int car) {
    if (car == -1) DentPlayerCar();
    return car;
}

void InitialiseDenting() {
    ResetTavsVariables();
    NumCarsToDent = 0;
    gShinyTexture = GetTextureDetails("CARSHINE");
    if (!gShinyTexture) gDoShinyCars = 0;
    int type = gPlayerCarModelType;
    if (type < 0 || type >= kPlayerCarTypes) {
        LogFailure("InitialiseDenting: player car type %d", type);
        type = 0;
    }
    std::memcpy(gDamageZoneVerts, gPlayerDamageZoneVerts[size_t(type)].data(), sizeof(int16_t) * kZoneBlockEntries);
    std::memset(gCarShinyPolyLookup, 1, 500);
    gCarCleanModelPtr[0] = Named("PLAYERCAR%dCLEAN", type + 1);
    gCarDamModelPtr[0] = Named("PLAYERCAR%dDAM", type + 1);
    gCarLowModelPtr[0] = gCarCleanModelPtr[0];
    gCarCleanModelPtr[1] = FindModelPtrWithName("COPCARCLEAN");
    gCarDamModelPtr[1] = FindModelPtrWithName("COPCARDAM");
    gCarLowModelPtr[1] = FindModelPtrWithName("COPCARLOW");
    for (int i = 2; i < 4; ++i) {
        gCarCleanModelPtr[i] = FindModelPtrWithName("CIVCAR1CLEAN");
        gCarDamModelPtr[i] = FindModelPtrWithName("CIVCAR1DAM");
        gCarLowModelPtr[i] = FindModelPtrWithName("CIVCAR1LOW");
    }
    for (int i = 4; i < 12; ++i) {
        gCarCleanModelPtr[i] = Named("CIVCAR%dCLEAN", i - 2);
        gCarDamModelPtr[i] = Named("CIVCAR%dDAM", i - 2);
        gCarLowModelPtr[i] = Named("CIVCAR%dLOW", i - 2);
    }
}

void InitHubcap() {
    gHubcapTime = Random() & 2047;
    CalcHubcapNum = 0;
    for (int32_t& t : CalcHubcapTime) t = Random() & 2047;
    AttachHubcaps();
}

void FixHubcaps() { AttachHubcaps(); }

void BlitTexture(const uint16_t* source, int x, int y, int width, int height, uint16_t* destination, int dx, int dy) {
    if (!source || !destination || width <= 0 || height <= 0) return;
    for (int row = 0; row < height; ++row)
        std::memcpy(destination + (dy + row) * 256 + dx, source + (y + row) * 256 + x, sizeof(uint16_t) * size_t(width));
}

void FreeTextDents() {}
void CreateDentableCar(int) {}
void MoveHubcap() {}
