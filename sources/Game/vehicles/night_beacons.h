// Which cars show a police beacon at night: the world's night lamps ask the car simulation through
// WEATHER_HOOKS.beacon_cars, installed by the sound layer's wiring. Game thread only.
#pragma once

// With `pursuit` 0: car record 0 when the player drives the police car with its siren on. With
// `pursuit` 1: the car records of the traffic's police cars in pursuit whose beacon is lit (its
// police record's light level at least 0.01). Writes up to `room` records; returns the count.
int NightBeaconCars(int pursuit, int* records, int room);
