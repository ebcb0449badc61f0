// Visibility sets: which cells of the 31 x 31 square around the camera's cell can be seen from it.
// The world renderer decodes the camera cell's set into CurrentPVS once per frame; the renderers
// and the lamps ask PositionVisible with it. Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Game/shell/math_types.h"

inline constexpr size_t kCurrentPVSBytes = 10000;
extern uint8_t CurrentPVS[kCurrentPVSBytes];   // one flag (0 or 1) per cell of the square, row-major

// 1 when the cell of `position` (world units) is marked in `set`, the set of the camera cell
// (camera_cell_x, camera_cell_z); 0 when it is not, or lies beyond the square.
int PositionVisible(const VECTOR* position, const uint8_t* set, int camera_cell_x, int camera_cell_z);
