// Detail options that the renderers read (set by the options record and the detail presets).
#pragma once
#include <cstdint>

extern int32_t gDoRearViewMirror;   // nonzero while the rear-view mirror is shown; 0 at each game start
