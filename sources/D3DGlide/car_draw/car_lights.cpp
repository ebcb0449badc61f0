// Car lamps as entries of the light-flare and brake-light lists.
#include "D3DGlide/car_draw/car_lights.h"

#include <cstring>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Core/shared/car_level_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "D3DGlide/car_draw/CCarRender.h"
#include "D3DGlide/car_draw/car_render_externals.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/effects.h"
#include "Game/world/light_flares.h"

uint8_t gLightTableNo[66];
static_assert(sizeof(gLightTableNo) == kCarDataRecords);
// Two identical pulses of eight entries. The index is the car's phase halved, so each entry lasts
// two steps and a pulse sixteen: phase 9 gives entry 4, the peak of 255.
const uint8_t gIndicatorLookup[16] = {0, 63, 127, 191, 255, 191, 127, 63, 0, 63, 127, 191, 255, 191, 127, 63};

namespace {

inline constexpr float kNearest = 50.0f;

const CAR_COSMETICS& Cosmetics(int car) {
    const int row = car_data[car].model;
    return car_cosmetics[row < kCarCosmeticsRows ? row : 0];
}

VECTOR CarPoint(int car, size_t offset) {
    VECTOR p{0, 0, 0, 0};
    std::memcpy(&p, Cosmetics(car).bytes + offset, 3 * sizeof(float));
    return p;
}

// Lamp layout bits as used below: 0x8000 twin front lamps, 0x4000 twin rear lamps, 0x2000 and
// 0x1000 the same pairs stacked along y, bits 10-11 the front spacing and bits 8-9 the rear
// spacing.
uint16_t LightFlags(int car) {
    uint16_t f;
    std::memcpy(&f, Cosmetics(car).bytes + 258, sizeof(f));
    return f;
}

// Leaves the car's matrix as the current rotation, as ToCamera leaves the camera's. Each sets its
// own before rotating, so calls to the two can alternate. The y position is negated because the
// record keeps y upward.
VECTOR ToWorld(int car, VECTOR p) {
    SetRotMatrix(&float_body_mat[car]);
    MatrixRotateB(&p);
    const _CAR_DATA& c = car_data[car];
    p.x += static_cast<float>(c.world_pos[0]);
    p.y += static_cast<float>(-c.world_pos[1]);
    p.z += static_cast<float>(c.world_pos[2]);
    return p;
}

VECTOR ToCamera(const VECTOR& world) {
    VECTOR v{world.x - camera_position.x, world.y - camera_position.y, world.z - camera_position.z, 0};
    SetRotMatrix(&inv_camera_matrix);
    MatrixRotate(&v);
    return v;
}

// Angles have 4096 units to the turn and the mask wraps negative results: camera 100 and yaw 3000
// give -1052, which becomes 3044. Callers accept a window centred on 2048. Only directions are
// compared; the camera's position plays no part.
int Facing(int yaw) { return (2048 - camera_angle.y - yaw) & 4095; }

bool ValidCar(int car) { return car >= 0 && car < kCarDataRecords; }

// Car record n has AI record n - 1; car 0 has none and never counts as parked.
bool Parked(int car) { return car > 0 && car - 1 < kAiRecords && civilian_ai_data[car - 1].state == 1; }

// The lamps of one group: one, or a twin pair at +-s along x or along y.
int GroupLamps(int car, VECTOR base, bool twin, bool stacked, int spacing_bits, VECTOR out[2]) {
    if (!twin) {
        out[0] = ToWorld(car, base);
        return 1;
    }
    // Half the spacing is 10, 14, 18 or 22 units for bits 0 to 3, applied in car space so that the
    // pair turns with the body.
    const float s = static_cast<float>(10 + 4 * spacing_bits);
    VECTOR a = base, b = base;
    if (stacked) {
        a.y -= s;
        b.y += s;
    } else {
        a.x -= s;
        b.x += s;
    }
    out[0] = ToWorld(car, a);
    out[1] = ToWorld(car, b);
    return 2;
}

// Brake, tail, reversing and indicator glows all draw on this one list. The count is tested before
// the cursor moves, so a full list gives null and callers stop there.
_SMOKE* NextBrakeLight() {
    if (num_brake_lights >= kBrakeLights) return nullptr;
    ++num_brake_lights;
    return brake_lights++;
}

// The rear lamps (brake or tail): group B with zone 4, then group A with zone 3.
void RearLamps(int car, int yaw, bool flares) {
    const _CAR_DATA& c = car_data[car];
    const uint16_t lf = LightFlags(car);
    struct Group { size_t offset; int zone; int lamp; } groups[2] = {{112, 4, 4}, {96, 3, 6}};
    for (const Group& g : groups) {
        const int d = c.zone_damage[g.zone];
        // A group at damage 500 or more shows no lamps. Below that the lamps shift along z with
        // the damage, by up to 3 units: damage 300 gives 300 >> 7 = 2.
        if (d >= 500) continue;
        VECTOR base = CarPoint(car, g.offset);
        base.z -= static_cast<float>(d >> 7);
        VECTOR lamps[2];
        const int n = GroupLamps(car, base, lf & 0x4000, lf & 0x1000, (lf >> 8) & 3, lamps);
        VECTOR first = ToCamera(lamps[0]);
        // The first lamp's depth decides for the whole group; a twin's second lamp is not tested
        // by itself.
        if (first.z < kNearest) continue;
        for (int i = 0; i < n; ++i) {
            VECTOR view = ToCamera(lamps[i]);
            _SMOKE* e = NextBrakeLight();
            if (e == nullptr) return;
            e->flags = 0x20;
            // Here position takes the camera-space point and view the world-space one. Likewise
            // size and end_size carry the car number and the lamp number (4 to 7), not sizes.
            e->position = view;
            e->view = lamps[i];
            e->slot = static_cast<uint16_t>(c.angles[0]);
            e->phase = static_cast<uint16_t>(yaw);
            e->size = car;
            e->end_size = g.lamp + i;
            if (flares && gNight) AddLightFlare(&view, &lamps[i], c.angles[0], yaw, 5, 1, -1, -1);
        }
    }
}

}  // namespace

void AddHeadLights(int car) {
    if (!ValidCar(car)) return;
    if (car == 0 && !gDoPlayerHeadlight) return;
    if (Parked(car)) return;
    const _CAR_DATA& c = car_data[car];
    const int yaw = (c.heading + 2048) & 4095;
    const int r = Facing(yaw);
    // The window reaches 1536 units, or 135 degrees, either side of 2048, so headlights drop out
    // only when turned well away. Brake lights get a narrower one of 800 units.
    if (r < 512 || r > 3584) return;
    const uint16_t lf = LightFlags(car);
    struct Group { size_t offset; int zone; int lamp; } groups[2] = {{16, 0, 0}, {0, 1, 2}};
    for (const Group& g : groups) {
        const int d = c.zone_damage[g.zone];
        if (d >= 1000) continue;
        VECTOR base = CarPoint(car, g.offset);
        base.z += static_cast<float>(d >> 6);
        VECTOR lamps[2];
        const int n = GroupLamps(car, base, lf & 0x8000, lf & 0x2000, (lf >> 10) & 3, lamps);
        VECTOR first = ToCamera(lamps[0]);
        if (first.z < kNearest || !gNight) continue;
        AddLightFlare(&first, &lamps[0], c.angles[0], yaw, 4 | 0x800000, 1, car, g.lamp);
        if (n == 2) {
            VECTOR second = ToCamera(lamps[1]);
            AddLightFlare(&second, &lamps[0], c.angles[0], (yaw + 50) & 4095, 4 | 0x800000, 1, car, g.lamp + 1);
        }
    }
}

void AddBrakeLight(int car) {
    if (!ValidCar(car) || num_brake_lights >= kBrakeLights) return;
    const int yaw = car_data[car].heading & 4095;
    const int r = Facing(yaw);
    if (r < 1248 || r > 2848) return;
    RearLamps(car, yaw, true);
}

void AddSideLights(int car) {
    if (!ValidCar(car) || num_brake_lights >= kBrakeLights || !gNight) return;
    if (car == 0 && !gDoPlayerHeadlight) return;
    if (Parked(car)) return;
    RearLamps(car, car_data[car].heading & 4095, false);
}

void AddReverseLight(_CAR_DATA* cp) {
    if (cp != nullptr) AddReverseLight(static_cast<int>(cp->id));
}

// One stored point serves both sides, mirrored in x. Each side has its own damage zone, so one
// glow can go out while the other stays. No facing test is made.
void AddReverseLight(int car) {
    if (!ValidCar(car) || num_brake_lights >= kBrakeLights) return;
    const _CAR_DATA* cp = &car_data[car];
    const VECTOR lamp = CarPoint(car, 128);
    struct Side { float x; int zone; } sides[2] = {{lamp.x, 4}, {-lamp.x, 3}};
    for (const Side& s : sides) {
        const int d = cp->zone_damage[s.zone];
        if (d >= 500) continue;
        const VECTOR view = ToCamera(ToWorld(car, {s.x, lamp.y, lamp.z - static_cast<float>(d >> 7), 0}));
        if (view.z < kNearest) continue;
        _SMOKE* e = NextBrakeLight();
        if (e == nullptr) return;
        e->flags = 0x100;
        e->position = view;
        e->view = {0, 0, view.z, 0};
    }
}

void AddSingleIndicator(int car, VECTOR* lamp, int kind) {
    const _CAR_DATA& c = car_data[car];
    const int yaw = kind == 128 ? (c.heading & 4095) : ((c.heading + 2048) & 4095);
    const VECTOR view = ToCamera(ToWorld(car, *lamp));
    const int r = Facing(yaw);
    if (r < 1148 || r > 2948 || view.z < kNearest) return;
    _SMOKE* e = NextBrakeLight();
    if (e == nullptr) return;
    e->flags = kind;
    e->position = view;
    e->view = view;
    // Phase 21 gives entry 10, brightness 127. A zero entry still takes up a place in the list.
    e->life = gIndicatorLookup[(gLightTableNo[car] % 32) / 2];
    e->slot = static_cast<uint16_t>(c.angles[0]);
    e->phase = static_cast<uint16_t>(yaw);
}

void AddIndicatorLight(int car, int side) {
    if (!ValidCar(car)) return;
    const _CAR_DATA& c = car_data[car];
    struct Lamp { int side; size_t offset; int zone; int kind; } lamps[4] = {
        {0, 64, 3, 128}, {0, 32, 1, 64}, {1, 80, 4, 128}, {1, 48, 0, 64}};
    for (const Lamp& l : lamps) {
        if (side != 2 && side != l.side) continue;
        if (c.zone_damage[l.zone] >= 500) continue;
        VECTOR p = CarPoint(car, l.offset);
        AddSingleIndicator(car, &p, l.kind);
    }
    // The phase moves once per call, even when damaged lamps added nothing, so calling twice a
    // frame for one car would double its blink rate. A pause freezes it.
    if (!GamePaused) gLightTableNo[car] = static_cast<uint8_t>((gLightTableNo[car] + 1) % 32);
}

void AddCopCarLight(int car, short* clock, float brightness) {
    if (!ValidCar(car)) return;
    const _CAR_DATA& c = car_data[car];
    if (!EffectsInfo[1] || c.mat[4] < 100 || brightness < 0.01f) return;
    // The flare switch is forced on for the loop and put back after it, so no return may come in
    // between.
    const int32_t saved = gDoLightFlare;
    gDoLightFlare = 1;
    float roof;
    std::memcpy(&roof, Cosmetics(car).bytes + 164, sizeof(roof));
    static const float xs[8] = {112, 90, 68, 48, -112, -90, -68, -48};
    // Taken into 0..7 whatever the clock's sign (a restored clock may be negative).
    int p = ((*clock + 512 * car) >> 9) & 7;
    // The phase steps by one per lamp, and lamps at 2 or less light up. With clock 1000 and car 3,
    // p starts at (1000 + 1536) >> 9 = 4, so lamps 5 and 6 reach 1 and 2 and get kinds 12 and 10.
    for (int i = 0; i < 8; ++i) {
        if (i > 0) p = p % 8 + 1;
        if (p > 2) continue;
        const bool plus = i < 4;
        const int kind = p == 1 ? (plus ? 11 : 12) : (plus ? 9 : 10);
        VECTOR view = ToCamera(ToWorld(car, {xs[i], roof, 0, 0}));
        AddLightFlare(&view, &view, c.angles[0], (c.heading + 2048) & 4095, kind, 0, -1, -1);
    }
    gDoLightFlare = saved;
}

