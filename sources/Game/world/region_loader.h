// The region file (the level file's name + ".rgn"), kept open for streaming the map's regions.
#pragma once

// Closes an open region file and opens the current level's (end of the level load).
void CRegionLoader_Reset();
