// The light flares of scenery: the glows of traffic lights and lit lamps that the scenery drawing
// adds for its animated objects while the frame is drawn. `object` is the map cell object whose
// world position and angle place the light; (x, y, z) is the light's offset in its frame.
#pragma once

struct _OUT_CELL_OBJECT;

// One traffic light: state 512 red, 2048 green, 1024 amber, anything else nothing.
void AddTrafficLight(_OUT_CELL_OBJECT* object, float x, float y, float z, int state);
// The haze of a lit scenery lamp at night.
void AddHazeLight(_OUT_CELL_OBJECT* object, float x, float y, float z, int kind, int size, int level);
// A street lamp that can be knocked out: its haze and a dynamic lamp, dimmed by hits.
void AddDamageStreetLight(_OUT_CELL_OBJECT* object, float x, float y, float z, int kind, int size);
