// The mixer's platform glue: SDL 1.2 audio output (22050 Hz, signed 16-bit little-endian, mono,
// 512 samples per callback) whose callback runs the mix on SDL's audio thread. With no sound
// device SDL's dummy driver stands in (tests, CI); without it and without a device the output stays
// closed, the game runs silent and one log line says so.
#pragma once
#include <cstdint>

// Returns 1 and does nothing else.
int alSoundOpenPlayback();
// Opens and starts the SDL output with the mixer callback: 1 when it opened, 0 when it did not
// (logged "No sound device: the game runs silent (<SDL's reason>)"; the audio library's own reports
// of the missing device are kept off the terminal).
int alSoundResetPlayback();
// Closes the SDL output (no callback runs after it returns).
void alSoundStopPlayback();
// Does nothing.
void alSoundClosePlayback();
// The SDL callback: fills the whole block (length in bytes) with the mix.
void mixAudio(void* user_data, uint8_t* stream, int length);
