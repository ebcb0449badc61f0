// View arcs: which map cells around the camera each heading can see.
#pragma once
#include <cstdint>

struct VIEW_ARC {
    int16_t pairs[32][2];
};
static_assert(sizeof(VIEW_ARC) == 128);

inline constexpr int kViewArcs = 256;
extern VIEW_ARC view_arc[kViewArcs];   // "FRUSTRUM.DAT"
extern VIEW_ARC* arc_view;              // the table in use (set to view_arc before each tick and frame)
extern VIEW_ARC* normal_view_arc;       // derived at game start (DebugMalloc); freed at game exit

void LoadViewArc();
void CalculateMirrorViewArc(float distance);
void CalculateNormalViewArc();
void KillMirrorViewArc();
void CPVSLoader_Clear();
