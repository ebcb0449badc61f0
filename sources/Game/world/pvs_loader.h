// The visibility sets (the level file's name + ".pvs"), mapped read-only for the game.
#pragma once

// Unmaps an open set file and maps the current level's (end of the level load).
void CPVSLoader_Reset();
