// The smoke and flames a car gives off while it is drawn: exhaust, a smoking engine and a burning
// engine. Car-space points from the car's cosmetics row are turned by the car's drawn rotation and
// placed at the car (whose record keeps y upward).
#include <cstdlib>
#include <cstring>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Core/shared/car_level_data.h"
#include "D3DGlide/car_draw/CCarRender.h"
#include "D3DGlide/car_draw/car_render_externals.h"
#include "Game/vehicles/car_externals.h"
#include "Game/world/effects.h"

namespace {

inline constexpr size_t kExhaustOffset = 176;
inline constexpr size_t kEngineOffset = 192;
inline constexpr size_t kFlameOffset = 208;

bool ValidCar(int car) {
    if (car >= 0 && car < kCarDataRecords) return true;
    LogTextF("Car effects: no car record %d\n", car);
    return false;
}

const CAR_COSMETICS& Cosmetics(int car) {
    const int row = car_data[car].model;
    return car_cosmetics[row < kCarCosmeticsRows ? row : 0];
}

VECTOR CarPoint(const CAR_COSMETICS& row, size_t offset) {
    VECTOR p{0, 0, 0, 0};
    std::memcpy(&p, row.bytes + offset, 3 * sizeof(float));
    return p;
}

// Turns a car-space point by the car's body rotation and places it at the car.
VECTOR ToWorld(int car, VECTOR p) {
    SetRotMatrix(&float_body_mat[car]);
    MatrixRotateB(&p);
    const _CAR_DATA& c = car_data[car];
    p.x += static_cast<float>(c.world_pos[0]);
    p.y += static_cast<float>(-c.world_pos[1]);
    p.z += static_cast<float>(c.world_pos[2]);
    return p;
}

}  // namespace

void AddExhaustSmoke(int car, int speed) {
    if (GamePaused || !ValidCar(car)) return;
    VECTOR p = CarPoint(Cosmetics(car), kExhaustOffset);
    p.z -= static_cast<float>(car_data[car].zone_damage[3] >> 6);
    VECTOR point = ToWorld(car, p);
    VECTOR drift{0, 0, 5, 0};
    SetRotMatrix(&float_body_mat[car]);
    MatrixRotateB(&drift);
    Setup_Smoke(&point, 20, 50, 2, speed, &drift, 1);
    if (car == 0 && gCheatFlags[1]) Setup_Flame(&point, rand() % 4 + 8);
}

void AddSmokingEngine(int car, int dark, int speed) {
    if (GamePaused || !ValidCar(car)) return;
    VECTOR point = ToWorld(car, CarPoint(Cosmetics(car), kEngineOffset));
    VECTOR drift;
    GetSmokeDrift(&drift, 0);
    Setup_Smoke(&point, 70, 250, dark ? 1 : 2, speed, &drift, 0);
}

void AddFlamingEngine(int car) {
    if (GamePaused || !ValidCar(car)) return;
    const VECTOR flame = CarPoint(Cosmetics(car), kFlameOffset);
    for (int j = 1; j >= 0; --j) {
        const int offset = FlameOffset[car][j];
        if (FlameCount[car][j]-- <= 1) {
            FlameCount[car][j] = rand() % 8;
            FlameLife[car][j] = rand() % 4 + 8;
            FlameOffset[car][j] = rand() % 64 - 32;
        }
        VECTOR p = flame;
        p.x += static_cast<float>(offset);
        VECTOR point = ToWorld(car, p);
        Setup_Flame(&point, FlameLife[car][j]);
    }
}
