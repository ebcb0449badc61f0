// Visibility sets: which cells of the 31 x 31 square around a cell can be seen from it (row =
// z offset + 15, column = x offset + 15, the cell itself at row 15, column 15). The sets stay
// run-length coded in the mapped ".pvs" file (pvs_loader.h); the world renderer decodes the
// camera cell's set into CurrentPVS once per frame, and the renderers, the lamps and the police
// ask PositionVisible with it. Game thread only.
//
// Decoding: n = pvs_square_sq, plus 1 when that is not a multiple of 8 (962 for the only supported
// square). A cell's stream is groups {u8 c, u8 k, k literal bytes}: 8c flags of 1, then 8 flags
// per literal byte, low bit first; decoding stops after n flags. Flags are written as bytes 0 or 1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "Core/runtime/math_types.h"

inline constexpr size_t kCurrentPVSBytes = 10000;
inline constexpr size_t kPvsDecodeBytes = 962;   // what a decode writes: out must hold this much
extern uint8_t CurrentPVS[kCurrentPVSBytes];     // one flag (0 or 1) per cell of the square, row-major

// Decodes the set of cell `cell` (cell x in region + region_size x cell z in region) of region
// `region` into `out`. With no ".pvs" mapped, or a cell table word of 0 (its low 30 bits), every
// cell is visible (SendFullCell). A region or cell outside the map, a table or stream outside the
// mapping, or a stream that ends before n flags is damaged data: no cell is visible, and a log line
// names each such region once per mapping (for cells outside the map: one line when a camera leaves
// for a region not named yet, none while it stays off).
void GetPVSRegionCell(int region, int cell, uint8_t* out);
// The decode of GetPVSRegionCell on a visibility sets file held in memory (`pvs`: the whole ".pvs"
// file): the same results and log lines, `out` holding kPvsDecodeBytes. Needs the map of a parsed
// level (num_regions, region_size, pvs_square_sq, level_map.h); any bytes are safe.
void DecodePVSCell(std::span<const uint8_t> pvs, int region, int cell, uint8_t* out);
// The first region whose cell table, or the start of one of whose cells' streams, lies outside
// `pvs` (a file cut short); -1 when all lie inside. Needs the map of a parsed level, as above.
int FirstPVSRegionOutside(std::span<const uint8_t> pvs);
// Computes the cell of `position` (world units), gives it through cell_x and cell_z and decodes
// its set into `out`. A position off the map has no set of its own: every cell is visible.
void GetVisSetAtPosition(const VECTOR* position, uint8_t* out, int* cell_x, int* cell_z);
// Sets pvs_square_sq bytes of `out` to 1.
void SendFullCell(uint8_t* out);

// 1 when the cell of `position` (world units; y is not used) is marked in `set`, the set of the
// camera cell (camera_cell_x, camera_cell_z); 0 when it is not, or lies more than view_dist cells
// away in x or z.
int PositionVisible(const VECTOR* position, const uint8_t* set, int camera_cell_x, int camera_cell_z);
// The same for a cell number (cell x + cells_across x cell z). Nothing in the game calls it.
int CellVisible(int cell, const uint8_t* set, int camera_cell_x, int camera_cell_z);
