// Visibility of a position or a cell from the camera's cell (declared in visibility.h).
#include "Game/world/visibility.h"

#include <cstdlib>

#include "Game/world/level_map.h"
#include "Game/world/map_position.h"

namespace {

constexpr int kSquareCentre = 15;   // the lookups use the fixed centre of the 31 x 31 square

int CellVisibleAt(int cell_x, int cell_z, const uint8_t* set, int camera_cell_x, int camera_cell_z) {
    if (!set) return 0;
    const int64_t dx = int64_t(cell_x) - camera_cell_x, dz = int64_t(cell_z) - camera_cell_z;
    if (std::llabs(dx) > view_dist || std::llabs(dz) > view_dist || view_dist > kSquareCentre) return 0;
    return set[(dz + kSquareCentre) * pvs_square + dx + kSquareCentre] ? 1 : 0;
}

}  // namespace

int PositionVisible(const VECTOR* position, const uint8_t* set, int camera_cell_x, int camera_cell_z) {
    if (!position) return 0;
    return CellVisibleAt(MapCellCoord(float(units_across_halved) + position->x),
                         MapCellCoord(float(units_down_halved) + position->z), set, camera_cell_x, camera_cell_z);
}

int CellVisible(int cell, const uint8_t* set, int camera_cell_x, int camera_cell_z) {
    if (cells_across <= 0) return 0;
    return CellVisibleAt(cell % cells_across, cell / cells_across, set, camera_cell_x, camera_cell_z);
}
