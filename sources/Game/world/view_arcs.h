// View arcs: for each of 256 camera headings, which cells of the 31 x 31 square around the camera's
// cell lie inside the field of view. Loaded from "FRUSTRUM.DAT" once per game start, before the
// level file; the game loop points arc_view at view_arc before each tick and frame, and the world
// renderer visits the cells of the heading's arc that the visibility set marks. Game thread only.
//
// "FRUSTRUM.DAT": s32 not used, then 256 arcs of 32 s16 pairs, little-endian. Pair 0: the first
// row of the arc and its number of rows (-1, 0: no rows); pair r + 1 (r = 0 to 30): the first
// column of row r (-1: none) and its number of columns. Rows and, per row, columns are contiguous.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

struct VIEW_ARC {
    int16_t pairs[32][2];
};
static_assert(sizeof(VIEW_ARC) == 128);

inline constexpr int kViewArcs = 256;
inline constexpr int kViewArcSquare = 31;                   // cells per side of the square
inline constexpr size_t kViewArcTableBytes = kViewArcs * sizeof(VIEW_ARC);
inline constexpr size_t kViewArcFileBytes = 4 + kViewArcTableBytes;

extern VIEW_ARC view_arc[kViewArcs];   // "FRUSTRUM.DAT"; all zero until loaded
extern VIEW_ARC* arc_view;              // the table in use (set to view_arc before each tick and frame)
extern VIEW_ARC* normal_view_arc;       // derived at game start (DebugMalloc); freed at game exit
extern VIEW_ARC* mirror_view_arc;       // the rear-view mirror's arcs (DebugMalloc), or null
extern int32_t gRearViewMirrorAvailable;

// The arc of a camera heading (4096 per turn): heading / 16, the heading taken modulo a turn.
inline int ViewArcNumber(int heading) { return (heading & 4095) >> 4; }

// Reads "FRUSTRUM.DAT" into view_arc: 0 when read; -1 when it does not open or is too short (logged),
// with view_arc unchanged. An arc whose rows or columns leave the square is emptied (logged).
int LoadViewArc();
// The parse of LoadViewArc on the file's bytes held in memory: 0 when `bytes` holds the whole file
// (bytes past it are not read), with each arc that leaves the square emptied (logged); -1 (logged)
// when it is shorter, with view_arc unchanged. Any bytes are safe.
int ParseViewArcBytes(std::span<const uint8_t> bytes);
// Derive normal_view_arc (far distance frustrum_far_clip) and mirror_view_arc (far distance
// `distance`) from view_arc: each arc expanded, cells whose offset (dx, dz) has dx^2 + dz^2 above
// the distance squared cleared, compressed again. Without memory for the mirror's table,
// gDoRearViewMirror becomes 0.
void CalculateNormalViewArc();
void CalculateMirrorViewArc(float distance);
// Frees the mirror's table and clears gRearViewMirrorAvailable.
void KillMirrorViewArc();
// An arc from 31 x 31 flags (row-major): per row the first set column and the number of set flags
// from it to the row's end; pair 0 the first row with a set flag and the number of such rows.
void CompressViewArc(const uint8_t* flags, VIEW_ARC* out);
