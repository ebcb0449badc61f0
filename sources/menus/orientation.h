// The landscape orientation the player chose in the options, as the drawing code needs it.
#pragma once

// 4 by default; 2 is the other side (1, 2 or 4 in play). The projections turn by +90 degrees for
// 2 and by -90 degrees otherwise.
int GetGameOrientation();
