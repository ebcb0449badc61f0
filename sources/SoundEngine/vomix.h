// The software mixer and the platform audio output it runs on.
#pragma once

// Allocates the mixer's tables and opens the audio output with the mixer callback (the program's first call).
void vomixInitialize();
// Closes the audio output and frees the mixer (the program's last call).
void vomixDestroy();
