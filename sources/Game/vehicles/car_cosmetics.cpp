#include "Game/vehicles/car_cosmetics.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/visibility.h"

namespace {

// The fields of a cosmetics row, stored at their offsets by Encode. The lamps, the roof-light
// height, the exhaust, the engine and its flames are placed through the drawn body's rotation, so
// they are in the body model's frame (y down, the front toward -z); the wheel and body points and
// the collision box are in the simulation's car frame (z forward, y up).
struct Point16 {
    int16_t x, y, z;
};
struct RowFields {
    float headlight[2][3], front_indicator[2][3], back_indicator[2][3], rear_lamp[2][3];
    float reversing_lamp[3];
    float roof_light_height;
    float exhaust[3], engine[3], engine_flame[3];
    Point16 wheels[4];   // 0 front right, 1 rear right, 2 front left, 3 rear left
    int16_t engine_power;
    uint16_t light_flags;
    Point16 body[12];
    int16_t col_box[3];   // half extents x, y, z
};

class RowWriter {
public:
    constexpr void At(size_t offset) { at_ = offset; }
    constexpr void U16(uint16_t v) {
        row_.bytes[at_++] = uint8_t(v & 0xFF);
        row_.bytes[at_++] = uint8_t(v >> 8);
    }
    constexpr void S16(int16_t v) { U16(uint16_t(v)); }
    constexpr void F32(float v) {
        const uint32_t bits = std::bit_cast<uint32_t>(v);
        U16(uint16_t(bits & 0xFFFF));
        U16(uint16_t(bits >> 16));
    }
    constexpr void Floats(const float* v) {
        for (int i = 0; i < 3; ++i) F32(v[i]);
    }
    constexpr void Point(const Point16& p) {
        S16(p.x);
        S16(p.y);
        S16(p.z);
        S16(0);
    }
    constexpr CAR_COSMETICS Row() const { return row_; }

private:
    CAR_COSMETICS row_{};
    size_t at_ = 0;
};

constexpr CAR_COSMETICS Encode(const RowFields& f) {
    RowWriter w;
    for (int side = 0; side < 2; ++side) {
        w.At(size_t(side * 16));
        w.Floats(f.headlight[side]);
        w.At(size_t(32 + side * 16));
        w.Floats(f.front_indicator[side]);
        w.At(size_t(64 + side * 16));
        w.Floats(f.back_indicator[side]);
        w.At(size_t(96 + side * 16));
        w.Floats(f.rear_lamp[side]);
    }
    w.At(128);
    w.Floats(f.reversing_lamp);
    w.At(164);
    w.F32(f.roof_light_height);
    w.At(176);
    w.Floats(f.exhaust);
    w.At(192);
    w.Floats(f.engine);
    w.At(208);
    w.Floats(f.engine_flame);
    w.At(224);
    for (const Point16& p : f.wheels) w.Point(p);
    w.S16(f.engine_power);
    w.U16(f.light_flags);
    for (const Point16& p : f.body) w.Point(p);
    for (int16_t v : f.col_box) w.S16(v);
    return w.Row();
}

// The made-up player cars, tuned to drive on the sample roads and sized for the game's camera
// views: a saloon 960 long, 420 wide and 305 high, and for type 10 a police car 1040 x 440 x 315
// with a stronger engine. The wheel points' y is the ride height (150); the first four body
// points are the footprint's corners. The drawn body's origin is at the ride height: its lamps
// stand before the middle of its lamp faces (16 beyond the body's ends, the faces 1.5 beyond
// them, so that a lamp's glow, a flat picture facing the camera, is not hidden by the face), its
// exhaust under the rear bumper, its bonnet 45 above the origin, where the engine smokes and
// burns, the saloon's roof 155 and the top of the police car's light bar 197.
constexpr RowFields kSaloon = {
    {{164.85f, -4, -496}, {-164.85f, -4, -496}},
    {{189, -4, -496}, {-189, -4, -496}},
    {{189, -14, 496}, {-189, -14, 496}},
    {{164.85f, -14, 496}, {-164.85f, -14, 496}},
    {84, -14, 496},
    -155,
    {105, 65, 480},
    {0, -45, -288},
    {0, -45, -288},
    {{218, -150, 300}, {218, -150, -300}, {-218, -150, 300}, {-218, -150, -300}},
    6000,
    0,
    {{210, -70, 380}, {210, -70, -380}, {-210, -70, 380}, {-210, -70, -380}, {0, 0, 480}, {0, 0, -480},
     {210, 0, 0}, {-210, 0, 0}, {210, 155, 480}, {-210, 155, 480}, {210, 155, -480}, {-210, 155, -480}},
    {210, 152, 480},
};
constexpr RowFields kPolice = {
    {{172.7f, -4, -536}, {-172.7f, -4, -536}},
    {{198, -4, -536}, {-198, -4, -536}},
    {{198, -14, 536}, {-198, -14, 536}},
    {{172.7f, -14, 536}, {-172.7f, -14, 536}},
    {88, -14, 536},
    -197,
    {110, 65, 520},
    {0, -45, -312},
    {0, -45, -312},
    {{228, -150, 325}, {228, -150, -325}, {-228, -150, 325}, {-228, -150, -325}},
    7500,
    0,
    {{220, -70, 420}, {220, -70, -420}, {-220, -70, 420}, {-220, -70, -420}, {0, 0, 520}, {0, 0, -520},
     {220, 0, 0}, {-220, 0, 0}, {220, 165, 520}, {-220, 165, 520}, {220, 165, -520}, {-220, 165, -520}},
    {220, 157, 520},
};
constexpr int kPlayerPoliceType = 10;

constexpr std::array<CAR_COSMETICS, kPlayerCarTypes> AllPlayerCars() {
    std::array<CAR_COSMETICS, kPlayerCarTypes> rows{};
    for (int t = 0; t < kPlayerCarTypes; ++t) rows[size_t(t)] = Encode(t == kPlayerPoliceType ? kPolice : kSaloon);
    return rows;
}
constexpr std::array<CAR_COSMETICS, kPlayerCarTypes> kPlayerCars = AllPlayerCars();

// a - b as a signed angle -2048..2047.
int AngleDifference(int a, int b) { return ((a - b + 2048) & 4095) - 2048; }

}  // namespace

const CAR_COSMETICS player_car_cosmetics[kPlayerCarTypes] = {
    kPlayerCars[0],  kPlayerCars[1],  kPlayerCars[2],  kPlayerCars[3],  kPlayerCars[4],  kPlayerCars[5],
    kPlayerCars[6],  kPlayerCars[7],  kPlayerCars[8],  kPlayerCars[9],  kPlayerCars[10], kPlayerCars[11],
    kPlayerCars[12], kPlayerCars[13], kPlayerCars[14], kPlayerCars[15], kPlayerCars[16], kPlayerCars[17],
};

void InitCarCosmetics() {
    int type = gPlayerCarModelType;
    if (type < 0 || type >= kPlayerCarTypes) {
        LogFailure("InitCarCosmetics: player car type %d; the cosmetics of type 0 are used", type);
        type = 0;
    }
    std::memcpy(car_cosmetics[0].bytes, player_car_cosmetics[type].bytes, kCarCosmeticsBytes);
}

int32_t GetCarDamage(int slot) {
    if (slot < 0 || slot >= kAiRecords) {
        LogFailure("GetCarDamage: no traffic slot %d", slot);
        return 0;
    }
    return car_data[slot + 1].total_damage;
}

int SelectGangCar() {
    const _CAR_DATA& player = car_data[PlayerCar];
    const VECTOR at = {float(player.world_pos[0]), float(player.world_pos[1]), float(player.world_pos[2]), 0.0f};
    static uint8_t seen[kPvsDecodeBytes];
    int cell_x = 0, cell_z = 0;
    GetVisSetAtPosition(&at, seen, &cell_x, &cell_z);
    const int player_heading = player.heading & 4095;

    int choice = -1;
    for (int slot = 0; slot < kTrafficSlots; ++slot) {
        const CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
        if (ai.gang_car) return slot;
        if (choice >= 0 || ai.cop_slot != 0 || ai.model == 1 || ai.state != kAiMoving) continue;
        const _CAR_DATA& c = car_data[slot + 1];
        if (c.total_damage != 0) continue;
        const VECTOR p = {float(c.world_pos[0]), float(c.world_pos[1]), float(c.world_pos[2]), 0.0f};
        if (PositionVisible(&p, seen, cell_x, cell_z)) continue;
        const int heading = c.heading & 4095;
        if (std::abs(AngleDifference(heading, player_heading)) < 1024) continue;
        const int to_player = Arc_Tan(player.world_pos[0] - c.world_pos[0], player.world_pos[2] - c.world_pos[2]);
        if (std::abs(AngleDifference(to_player, heading)) > 712) continue;
        choice = slot;
    }
    if (choice >= 0) civilian_ai_data[choice].gang_car = 1;
    return choice;
}
