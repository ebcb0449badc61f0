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

// The mission target markers.
#include "D3DGlide/car_draw/CTargetRender.h"

const _TARGET_MODEL arrow_model{}, exclamation_model{}, watch_model{}, stop_model{};
void CTargetRender_DrawTarget(const _TARGET_MODEL*, const IVECTOR* position, const IVECTOR*, const IVECTOR*) {
    FakeRecorder("CTargetRender_DrawTarget(" + std::to_string(position->x) + "," + std::to_string(position->z) + ")");
}

// The set pieces' drawing and the helicopter's flight.
#include "Game/missions/set_pieces.h"

void ControlChopper(int pass) { FakeRecorder("ControlChopper(" + std::to_string(pass) + ")"); }
void DrawCrate() { FakeRecorder("DrawCrate"); }
void DrawExplosion() { FakeRecorder("DrawExplosion"); }
