// The records the whole game shares that their subsystems write and lower layers read (the car
// table), defined at the bottom so that every layer that reads one links without its writer.
#include "Game/vehicles/car_data.h"

_CAR_DATA car_data[kCarDataRecords] = {};
