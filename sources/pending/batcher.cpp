/*
 * Accepts the two vertices of a line and draws nothing; neither pointer is followed.
 */
#include "D3DGlide/car_draw/CGameDrawFuncs.h"
#include "pending/pending.h"

PENDING_WEAK void DrawSimpleLine(const GrVertex*, const GrVertex*) { PENDING_ONCE("DrawSimpleLine"); }
