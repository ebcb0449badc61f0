// What the world asks of the car simulation above it: the car code's denting set-up, run by a
// level's model conversion, and the cars whose police beacon the night lighting shows. The
// simulation's wiring installs the record; a null slot does nothing (no beacon shows).
#pragma once

struct WORLD_CAR_HOOKS {
    // The denting set-up (InitialiseDenting: the dent queue cleared, the car models found, the
    // player's damage-zone lists copied), run twice by the model conversion outside the car-park
    // scene.
    void (*set_up_denting)();
    // The cars whose police beacon shows at night: with `pursuit` 0 the player's car when it is a
    // police car with its siren on, with `pursuit` 1 the pursuing police cars of the traffic.
    // Writes up to `room` car records and returns the count.
    int (*beacon_cars)(int pursuit, int* records, int room);
};
// Installs the record (a copy, reporting each empty slot).
void SetWorldCarHooks(const WORLD_CAR_HOOKS& hooks);
const WORLD_CAR_HOOKS& WorldCarHooks();
