// Street lamps.
#pragma once

void DestroyLamps();
void ProcessLamps();
