/*
 * Fills the hook records through which the world calls back into missions, felony, traffic and
 * denting, and hands each to its setter. It only installs pointers and runs no simulation step.
 */
#include "Game/vehicles/simulation_wiring.h"

#include "Game/missions/carnage.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/dent_queue.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/night_beacons.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/effects.h"
#include "Game/world/pedestrians.h"
#include "Game/world/smashables.h"
#include "Game/world/world_car_hooks.h"
#include "Game/world/world_wiring.h"

void WireSimulation() {
    WireWorld();

    // Empty braces clear every field first, so a hook that is not assigned here is null rather
    // than garbage.
    SMASHABLE_HOOKS smashables{};
    smashables.ReportCarnage = ReportCarnage;
    // The address is passed, so the world sees the current flags and not their value at wiring
    // time.
    smashables.carnage_flags = &carnage_flags;
    smashables.AddTimeBonus = MissionTimeBonus;
    smashables.PaybackNear = MissionPaybackNear;
    SetSmashableHooks(smashables);

    // A restored pedestrian snapshot may name up to kMaxPathPingPoints spawn points, all read here.
    static_assert(kMaxPathPingPoints <= kMaxPingPoints);
    PEDESTRIAN_HOOKS pedestrians{};
    pedestrians.NoteFelony = [](int offence, int amount) { NoteFelony(offence, amount); };
    pedestrians.pre_rotated_boxes = pre_rotated_boxes;
    pedestrians.num_path_ping_points = &num_path_ping_points;
    // Does not check the index; callers must stay below num_path_ping_points.
    pedestrians.PathPingPoint = [](int index, int32_t* x, int32_t* z) {
        *x = path_ping_points[index].x;
        *z = path_ping_points[index].z;
    };
    SetPedestrianHooks(pedestrians);

    WORLD_CAR_HOOKS cars{};
    cars.set_up_denting = InitialiseDenting;
    cars.beacon_cars = NightBeaconCars;
    SetWorldCarHooks(cars);
}
