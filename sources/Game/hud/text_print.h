// The 2-D text printer of the overlays lives with the renderers; the game reaches it here.
#pragma once
#include "D3DGlide/car_draw/text_print.h"
