/*
 * Defines the view arc table and two pointers that begin at null. Neither loading nor calculating
 * an arc assigns them, so they must be tested before use.
 */
#include "Game/world/view_arcs.h"
#include "pending/pending.h"

PENDING_WEAK VIEW_ARC view_arc[kViewArcs] = {};
PENDING_WEAK VIEW_ARC* arc_view = nullptr;
PENDING_WEAK VIEW_ARC* normal_view_arc = nullptr;
PENDING_WEAK void LoadViewArc() {
    PENDING_ONCE("LoadViewArc");
}
PENDING_WEAK void CalculateMirrorViewArc(float) {
    PENDING_ONCE("CalculateMirrorViewArc");
}
PENDING_WEAK void CalculateNormalViewArc() {
    PENDING_ONCE("CalculateNormalViewArc");
}
PENDING_WEAK void KillMirrorViewArc() {
    PENDING_ONCE("KillMirrorViewArc");
}
// Lives here with the view arcs, while CPVSLoader_Reset has a source file of its own.
PENDING_WEAK void CPVSLoader_Clear() {
    PENDING_ONCE("CPVSLoader_Clear");
}
