// The per-texture batcher of the OpenGL ES renderers and its immediate draws.
#pragma once
#include "D3DGlide/glide_types.h"

// Draws one line at once from a to b (screen pixels, colour and alpha 0 to 255) under the 2-D
// screen projection; the Glide-style line entry points forward here.
void DrawSimpleLine(const GrVertex* a, const GrVertex* b);
