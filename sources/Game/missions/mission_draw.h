// What the missions draw through the renderers: the event scripts' models, trail blazer's cones,
// the mission texts and timer, and the countdown words. The renderers sit above the simulation;
// their wiring installs this record. A null slot draws nothing (the simulation alone, as its
// runner and tests link it, draws nothing). Game thread, during the frame's drawing.
#pragma once

struct TRAIL_DATA;

struct MISSION_DRAW_HOOKS {
    // Draws the models of every active event that are not destroyed (DisplayEvents).
    void (*display_events)();
    // Draws the live cones first .. first + count - 1 of `cones` that exist, with `model`.
    void (*draw_cones)(const TRAIL_DATA* cones, int first, int count, int model);
    // 2-D text at a design point (640 x 480 design space), white, drop-shadowed, in `font` with
    // justification `mode`, at `scale` (1 full size).
    void (*draw_text)(const char* text, int x, int y, int font, int mode, float scale);
    // Draws countdown or race word `word` (the 3-D words: "3", "2", "1", GO and the race's).
    void (*draw_word)(int word);
};
// Installs the record (a copy, reporting each empty slot).
void SetMissionDrawHooks(const MISSION_DRAW_HOOKS& hooks);
const MISSION_DRAW_HOOKS& MissionDrawHooks();
