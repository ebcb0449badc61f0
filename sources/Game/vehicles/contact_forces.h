// The force pass of the physics time step: for one queued car, the forces and torques of one tick
// from gravity, the mission bomb's blast, the body's contacts with the road and the four wheels
// (suspension, drive, braking, sideways grip by role, surface and difficulty), stored in the
// record's accel and ang_accel with the per-tick driving values (speed, forward_speed, the slips,
// wheels_on_ground, the wheel bytes; collided = 0). Called by GlobalTimeStep for each queued car
// in queue order. Game thread only.
#pragma once

struct _CAR_DATA;

void ComputeCarForces(_CAR_DATA* car);
