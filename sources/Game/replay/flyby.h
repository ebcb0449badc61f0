// Scripted camera fly-bys at the start of missions (FlyBy itself is in camera_projection.h).
#pragma once
#include <cstdint>

extern int32_t EndofFlyBy;     // set when the fly-by has ended

void InitialiseFlyBy();        // starts the mission's fly-by (sets FlyBy)
void RunFlyBy();               // one tick of the fly-by camera
void FBEndOfFrame();           // ends a frame during a fly-by (titles, fade, buffer swap)
