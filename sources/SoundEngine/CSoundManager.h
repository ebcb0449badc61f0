// The sound manager: music, streams and the audio context.
#pragma once

// Stops the streamed background music.
void StopBackgroundMusic();
