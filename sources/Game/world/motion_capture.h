// The pedestrians' motion-capture clips.
#pragma once

void InitMotionCaptureData();
void FreeMotionCaptureData();
