// Map positions of the streamed city: the cell and region of the camera (`camera`) and of the
// position that drives streaming (`player`). Computed by the map streaming each tick; read by the
// renderers, the lamps and the visibility tests.
#pragma once
#include <cstdint>

struct MAP_POSITION {
    int32_t cell_x, cell_z;                     // cell coordinates
    int32_t cell;                               // cell_x + cells_across * cell_z
    int32_t region;                             // region_x + regions_across * region_z
    int32_t region_x, region_z;                 // cell / region_size
    int32_t cell_in_region_x, cell_in_region_z; // cell % region_size
    int32_t previous_region;                    // region before the last update; -1 after a reset
    uint8_t x_parity, z_parity;                 // region_x & 1, region_z & 1
    uint8_t slot;                               // x_parity | (z_parity << 1)
};

extern MAP_POSITION camera;
extern MAP_POSITION player;
