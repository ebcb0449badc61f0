// The parked-car rows of the car-park scene: filled by the geometry proxy as it converts models,
// read by the parked-car drawing.
#include "Engine/batcher/flat_cars.h"

FLAT_CAR_MODEL g_flatCarModels[kFlatCarRows] = {
    {nullptr, 107, 3}, {nullptr, 108, 5}, {nullptr, 112, 8}, {nullptr, 110, 9}, {nullptr, 114, 12}};
int g_flatCar = 0;
