// The 3-D car-park (motel) scene of the front end: the state other subsystems read.
#pragma once

// 1 while the car-park scene runs (set when it is entered, cleared when it is left); the texture
// loader and the converted models then use the car-park handling.
extern int gDoMotelRoom;
