// The engine's frame: start and end of each drawn frame on the Glide-style device.
#pragma once

extern unsigned char do_clear;   // 1: frame start clears the colour buffer (else depth only)

// Fog mode for the frame, then clears the buffers as do_clear says.
void StartOfFrame();
// Swaps the buffers and resets the viewport after a scale change.
void EndOfFrame();
