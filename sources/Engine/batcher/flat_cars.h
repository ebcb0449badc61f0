// The parked cars of the 3-D car-park (motel) scene. While the scene runs, each converted model of
// version 3 becomes the next parked car (written by the geometry proxy); the car drawing draws a
// parked car with its row's texture set and glass.
#pragma once

struct MODEL;

struct FLAT_CAR_MODEL {
    const MODEL* model;     // null until a model is converted into this row
    int texture_set;        // the car's texture set
    int glass_car;          // car model number of its glass mesh
};

inline constexpr int kFlatCarRows = 5;
// Initially {null, 107, 3}, {null, 108, 5}, {null, 112, 8}, {null, 110, 9}, {null, 114, 12}.
extern FLAT_CAR_MODEL g_flatCarModels[kFlatCarRows];
// The next row to fill, 0 to 5; 0 after the geometry proxy is cleared.
extern int g_flatCar;
