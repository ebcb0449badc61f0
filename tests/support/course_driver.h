// The player of the integration tests driving the sample courses' games from the keys, as a player
// follows them: the trail blazer's cones in order and the checkpoint race's checkpoints, round the
// route's two turns. Each function gives the controller bits of one tick (support/game_player.h).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Core/shared/car_data.h"
#include "Game/missions/mission_script.h"
#include "Game/missions/trail_blazer.h"
#include "fixtures/game_mode_writer.h"

// The player's car driven at world point (x, z): the wheel turned toward it while the car points
// more than a little away, the speed held at `top` units a tick (the accelerator below it, the
// brake well above it).
inline uint32_t DriveAt(int x, int z, int top) {
    const _CAR_DATA& c = car_data[0];
    // A heading of h points along (sin, cos) of h x 2 pi / 4096 in (x, z); 0x8 turns it down, 0x4 up.
    const double want = std::atan2(double(x - c.world_pos[0]), double(z - c.world_pos[2])) * 2048.0 / M_PI;
    int error = (int(std::lround(want)) - c.heading) & 4095;
    if (error >= 2048) error -= 4096;
    const int speed = c.forward_speed / 4096;
    // A wide turn takes the keys' fast steering (0x10), which turns the wheel to the lock a finger
    // on the screen reaches.
    uint32_t bits = std::abs(error) > 200 ? 0x10 : 0;
    if (error > 24) bits |= 0x4;
    if (error < -24) bits |= 0x8;
    if (speed < top) bits |= 0x2;
    if (speed > top + 20) bits |= 0x1;
    return bits;
}

// The point `ahead` further along `course`'s driving line than the point of the line nearest the
// car: aimed at, it carries the car round each turn as a driver takes it.
inline RoutePoint PointAhead(const SampleCourse& course, int ahead) {
    const std::vector<RoutePoint> path = SampleCoursePath(course);
    const _CAR_DATA& c = car_data[0];
    const double px = c.world_pos[0], pz = c.world_pos[2];
    double best = 1e30, along = 0, walked = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        const double ax = path[i - 1].x, az = path[i - 1].z, dx = path[i].x - ax, dz = path[i].z - az;
        const double length = std::hypot(dx, dz);
        if (length <= 0) continue;
        const double u = std::clamp(((px - ax) * dx + (pz - az) * dz) / (length * length), 0.0, 1.0);
        const double d = std::hypot(ax + dx * u - px, az + dz * u - pz);
        if (d < best) {
            best = d;
            along = walked + u * length;
        }
        walked += length;
    }
    double left = along + ahead;
    for (size_t i = 1; i < path.size(); ++i) {
        const double dx = path[i].x - path[i - 1].x, dz = path[i].z - path[i - 1].z;
        const double length = std::hypot(dx, dz);
        if (left <= length) {
            const double u = length > 0 ? left / length : 0;
            return {int(path[i - 1].x + dx * u), int(path[i - 1].z + dz * u)};
        }
        left -= length;
    }
    return path.back();
}

// The speed to drive at on `course`: slow near its turns, fast elsewhere.
inline int CourseSpeed(const SampleCourse& course) {
    const std::vector<RoutePoint> route = SampleCourseRoute(course);
    const _CAR_DATA& c = car_data[0];
    for (size_t turn = 1; turn + 1 < route.size(); ++turn)
        if (std::abs(route[turn].x - c.world_pos[0]) + std::abs(route[turn].z - c.world_pos[2]) < 7000) return 40;
    return 120;
}

// Trail blazer on `course`: along the route, through its cones; nothing once the trail is done.
inline uint32_t DriveTheTrail(const SampleCourse& course = kSampleCourses[0]) {
    if (next_cone < 0 || next_cone >= kSampleTrailCones) return 0;
    const RoutePoint at = PointAhead(course, 1000);
    return DriveAt(at.x, at.z, CourseSpeed(course));
}

// The checkpoint race on `course`: nothing until GO, then along the line through the checkpoints.
inline uint32_t DriveTheCheckpointRace(const SampleCourse& course = kSampleCourses[0]) {
    if (!(Checkpoint.flags & 0x4)) return 0;
    const RoutePoint at = PointAhead(course, 1000);
    return DriveAt(at.x, at.z, CourseSpeed(course));
}
