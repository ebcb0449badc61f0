// Map positions of the streamed city: the cell and region of the camera (`camera`) and of the
// position that drives streaming (`player`). Computed by the map streaming each tick (ControlMap,
// map_stream.h); read by the renderers, the lamps, the visibility tests and the snapshots.
//
// The cell of a world point (x, z) is cell x = int((units_across_halved + x) x cell_recip), cell z
// = int((units_down_halved + z) x cell_recip), truncating toward zero; cell (0, 0) is the map's
// corner at (-units_across_halved, -units_down_halved). Only a cell size of 3000 is supported.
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

// The cell coordinate of a distance in world units from the map's low edge (units_across_halved +
// x, or units_down_halved + z): truncation of d x cell_recip, kept inside the int range.
int32_t MapCellCoord(float from_edge);
// Sets `p` to cell (cell_x, cell_z) and the region values derived from it; previous_region
// becomes the region `p` held before. Without a loaded map (region_size 0) the region values are 0.
void SetMapPosition(MAP_POSITION& p, int32_t cell_x, int32_t cell_z);
