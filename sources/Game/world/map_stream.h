// The streamed map around the camera.
#pragma once

// Re-initialises the streamed map around the camera (regions, models, debris).
void InitMap();
