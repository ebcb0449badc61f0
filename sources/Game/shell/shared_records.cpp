// The records the whole game shares that their subsystems write and lower layers read (the car
// table), defined at the bottom so that every layer that reads one links without its writer.
#include "Game/vehicles/car_data.h"

_CAR_DATA car_data[kCarDataRecords] = {};

// The camera's projection distance and fly-by flag (written by the camera and the fly-bys, read by
// the drawing system and the map streaming).
#include "Game/replay/camera_projection.h"

float DIST = 1152.0f;
int32_t FlyBy = 0;
