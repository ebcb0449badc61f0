// The sound of a full-screen video, played through the mixer: the video library (platform layer)
// decodes and resamples it and hands it over through the sink installed at start-up; this module is
// that sink. One streaming mixer source fed with blocks of 22050 Hz mono signed 16-bit samples,
// kept at most about one and a half seconds ahead of what the mixer has played. Game thread.
#pragma once
#include <cstdint>

// Creates the source. False (logged) when the rate is not the mixer's 22050 Hz or no source is free.
bool VideoSound_Open(int rate_hz);
// Queues up to `count` samples; returns how many were taken: 0 while 1.5 s or more wait unplayed,
// when not open or for no samples. Starts the source again when it ran dry.
int VideoSound_Queue(const int16_t* samples, int count);
// Stops the source and releases it with its blocks. Safe when not open.
void VideoSound_Close();
// Writes one line of the video library to the program's log.
void VideoSound_Log(const char* line);
// Samples taken since the last open (for tests).
int64_t VideoSound_SamplesTaken();
