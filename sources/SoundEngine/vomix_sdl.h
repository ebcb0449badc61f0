// The mixer's platform glue: SDL 1.2 audio output (22050 Hz, signed 16-bit little-endian, mono,
// 512 samples per callback) whose callback runs the mix on SDL's audio thread. With no sound
// device (SDL's ALSA driver finding none) SDL's dummy driver stands in: the mix runs in time and
// nobody hears it, and one log line says so. Tests and CI ask for the dummy driver themselves.
#pragma once
#include <cstdint>

// Returns 1 and does nothing else.
int alSoundOpenPlayback();
// Opens and starts the SDL output with the mixer callback: 1 when a device opened, 0 when none did
// (logged "No sound device: the game runs silent (<SDL's reason>)"; the audio library's own reports
// of the missing device are kept off the terminal). Without a device the callback still runs on
// SDL's dummy driver, so that sounds end when they would; only when even that fails does the
// output stay closed.
int alSoundResetPlayback();
// Closes the SDL output (no callback runs after it returns).
void alSoundStopPlayback();
// Does nothing.
void alSoundClosePlayback();
// The SDL callback: fills the whole block (length in bytes) with the mix, or with silence while the
// output is muted.
void mixAudio(void* user_data, uint8_t* stream, int length);
// The player's sound switch (1 muted, 0 heard). Muted, the callback still runs the mix, so that
// every sound plays on and ends in time, and hands the device silence. Any thread.
void alSoundSetMuted(int muted);
int alSoundMuted();
