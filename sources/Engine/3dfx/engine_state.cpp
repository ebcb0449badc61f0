// Engine globals that the world and the simulation read (gfxinit.h), apart from the drawing
// system's start so that code reading them links without the drawing device: the map's scale, the
// stamps that mark computed objects and vertices, the fog switch that replays set and the dark
// night that mission scripts set.
#include "Engine/3dfx/drawing_mode.h"
#include "Engine/3dfx/gfxinit.h"

float cell_recip = 0.000333333f;
int current_object_computed_value = 0;
int current_vertex_computed_value = 0;
unsigned char do_fogging = 0;
int gDarkNight = 0;
int32_t using_glide = 0;
