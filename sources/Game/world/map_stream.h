// The streamed map: four region slots of scenery cells around the player, refilled from the region
// file as the player nears a region border, together with the slots' road grids (roads.h). A slot
// is chosen by region parity, (region x & 1) | ((region z & 1) << 1), so any 2 x 2 block of
// neighbouring regions fills the four slots exactly once. Each tick the world renderer's tick pass
// calls ControlMap(0); the game and car-park initialisations call InitMap after the level load.
// Game thread only; streaming happens in the tick, so the renderer always walks complete slots.
//
// A slot's cells (level_map.h): cell_ptrs entries s x region_size^2 + (cell in region), cells
// entries s x kSlotCellData .., cell_objects entries num_straddlers + s x kSlotObjects .. .
#pragma once
#include <cstdint>
#include <span>

#include "Core/runtime/math_types.h"
#include "Game/world/level_map.h"

// The region in each slot, -1 when empty.
extern int32_t regions_unpacked[kRegionSlots];

// 0: updates `camera` (from camera_position) and `player` (the camera in the car park and during a
// fly-by, else car 65 while a chase is recorded or replayed outside training mode 2, else car 0)
// and streams around `player`. Any other value does nothing.
void ControlMap(int draw);
// Unpacks the neighbours of `player`'s region that lie within 20 cells (low side) or 19 cells (high
// side) of its position and are not in a slot yet: east or west, north or south, then the diagonal.
void CheckUnpackNewRegions();
// What the streaming asks of the game above it (the game's wiring installs it).
struct MAP_STREAM_HOOKS {
    int (*roads_only)();   // the route navigator: unpack regions for their roads only (null: whole regions)
};
void SetMapStreamHooks(const MAP_STREAM_HOOKS& hooks);
// The lamps' visibility test (LAMP_HOOKS of the engine, installed by the world's wiring): 1 when a
// world position lies in the camera cell's visibility set.
int LampPositionVisible(const VECTOR* position);
// Loads region `region` into slot `slot`: its cell lists, cell table and objects (unless the roads-
// only query says so), then its road grids. A region outside the map writes a line on
// standard output (once per slot and region in a row: a car off the map asks every tick) and
// changes nothing. A block that cannot be read, has an unknown packing code or
// exceeds the slot's capacity leaves the slot's cells empty (logged); the region still counts as
// unpacked so that it is not read again every tick.
void UnpackRegion(int region, int slot);
// Unpacks one region block held in memory (`block`: the bytes the region file holds for region
// `region`, which only names it in log lines) into slot `slot`'s cell lists, cell table and objects.
// Every count, list link, object number and model is checked first: true when the block was
// unpacked; false (logged) when it is damaged or exceeds the slot's capacity, with the slot's cells
// left empty. Needs the map of a parsed level (level_map.h: the cell tables, region_size, the
// straddlers; level_models.h: the model count); false with nothing done without one. Any bytes are
// safe: the region file's reader and the fuzz tests come through here.
bool UnpackRegionBlock(std::span<const uint8_t> block, int region, int slot);
// First streaming after a level load: the lamps' visibility test installed, every model active,
// positions updated, all slots emptied, the player's region and its needed neighbours unpacked.
void InitMap();
// Empties the slots and unpacks around the current `player` record again.
void ResetMap();
// The cell number (cell x + cells_across x cell z) of a world position. Nothing in the game calls it.
int GetCell(const VECTOR* position);
