// The view-arc tables (declared in view_arcs.h), apart from the functions that fill them so that
// the game's initialisation can be linked with stand-ins of those functions.
#include "Game/world/view_arcs.h"

VIEW_ARC view_arc[kViewArcs] = {};
VIEW_ARC* arc_view = nullptr;
VIEW_ARC* normal_view_arc = nullptr;
VIEW_ARC* mirror_view_arc = nullptr;
int32_t gRearViewMirrorAvailable = 0;
