// Engine globals that the world reads (gfxinit.h), apart from the drawing system's start so that
// code reading them links without the drawing device: the map's scale and the stamps that mark
// computed objects and vertices.
#include "Engine/3dfx/gfxinit.h"

float cell_recip = 0.000333333f;
int current_object_computed_value = 0;
int current_vertex_computed_value = 0;
