// The renderer layer's fakes (fakes.h): the world's drawing passes, the sky and the water.
#include "fakes/fakes.h"

#include "D3DGlide/car_draw/sky.h"
#include "Game/vehicles/cars.h"
#include "Game/world/world_draw.h"

int32_t horizon_angle = 0;

void DrawMap(int pass) { FakeRecorder("DrawMap(" + std::to_string(pass) + ")"); }
void DrawTransparentObjects() { FakeRecorder("DrawTransparentObjects"); }
void InitHorizon() { FakeRecorder("InitHorizon"); }
void DrawHorizon() { FakeRecorder("DrawHorizon"); }
void DrawWater() { FakeRecorder("DrawWater"); }
void DrawCar(int car, int slot) {
    FakeRecorder("DrawCar(" + std::to_string(car) + "," + std::to_string(slot) + ")");
}
void DrawCivilianCars() { FakeRecorder("DrawCivilianCars"); }
