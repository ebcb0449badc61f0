/*
 * Turns distances from the map's low edge into cells, and a cell into its region, parities and
 * slot.
 */
#include "Game/world/map_position.h"

#include <algorithm>

#include "Engine/3dfx/gfxinit.h"
#include "Game/world/level_map.h"

MAP_POSITION camera = {};
MAP_POSITION player = {};

int32_t MapCellCoord(float from_edge) {
    const float cells = from_edge * cell_recip;
    // NaN is unequal to itself; clamp would pass it on to an undefined integer conversion.
    if (!(cells == cells)) return 0;
    return int32_t(std::clamp(cells, -2.0e9f, 2.0e9f));
}

void SetMapPosition(MAP_POSITION& p, int32_t cell_x, int32_t cell_z) {
    p.previous_region = p.region;
    p.cell_x = cell_x;
    p.cell_z = cell_z;
    p.cell = cell_x + cells_across * cell_z;
    if (region_size > 0) {
        // Truncates toward zero: at size 40, cell -1 gives region 0, remainder -1.
        p.region_x = cell_x / region_size;
        p.region_z = cell_z / region_size;
        p.cell_in_region_x = cell_x % region_size;
        p.cell_in_region_z = cell_z % region_size;
    } else {
        p.region_x = p.region_z = p.cell_in_region_x = p.cell_in_region_z = 0;
    }
    p.region = p.region_x + regions_across * p.region_z;
    p.x_parity = uint8_t(p.region_x & 1);
    p.z_parity = uint8_t(p.region_z & 1);
    // Region (3, 2) has parities 1 and 0, so slot 1.
    p.slot = uint8_t(p.x_parity | (p.z_parity << 1));
}
