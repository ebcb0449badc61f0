/*
 * Runs a cone trail: loads it, detects the player's car reaching cones, scores the hits and hands
 * the next few cones to the drawing hook. LoadTrailData has to succeed first, since handling and
 * drawing do nothing while mission.cone_count is 0. next_cone links the two: a hit moves it on,
 * and both look ahead from it. A separate recorder drops cones along the car's path and saves them
 * in the same layout that LoadTrailData reads.
 */
#include "Game/missions/trail_blazer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Core/runtime/math_types.h"
#include "Core/runtime/memory.h"
#include "Core/shared/car_data.h"
#include "Core/shared/score_record.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_draw.h"
#include "Game/missions/mission_local.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/road_surface.h"
#include "Game/world/level_models.h"
#include "Game/world/smashables.h"

// Owned here: allocated by LoadTrailData and released by FreeTrailData.
TRAIL_DATA* pTrailData = nullptr;
int32_t next_cone = 0;
int32_t next_flying_cone = 0;
// A ring of knocked-over cones, where a fifth hit reuses the first slot.
_OUT_CELL_OBJECT cone_queue[4] = {};
int32_t TestTrail = 0, SaveTrail = 0, TrailSpacing = 0, TrailStarted = 0, cones_recorded = 0;

namespace {

constexpr const char* kTrailFile = "TRAIL.DAT";
constexpr int kDefaultSmashSample = 38;

struct TrailState {
    std::vector<TRAIL_DATA> recording;   // the designer's cones, written whole at the end
    uint16_t record_counter = 0;
    bool recording_open = false;
} s;

// Silent unless the debug key is set. Failures that must show regardless go straight to LogTextF.
__attribute__((format(printf, 1, 2))) void Log(const char* fmt, ...) {
    if (!gDebugLogKeyMissionScript) return;
    va_list args;
    va_start(args, fmt);
    LogTextV(fmt, args);
    va_end(args);
}

bool Running() { return mission.objective == 7 || TestTrail; }

void Hit(const TRAIL_DATA& cone) {
    // The time bonus is given only while the countdown is active.
    if (zms_countdown.flags & 0x4) zms_countdown.ticks += MissionEasy() ? 75 : 50;
    const _CAR_DATA& car = car_data[0];
    _OUT_CELL_OBJECT& flying = cone_queue[next_flying_cone];
    flying = {};
    flying.model = mission.trail_model;
    flying.x = float(cone.x);
    flying.y = float(cone.y);
    flying.z = float(cone.z);
    const int32_t motion[3] = {car.vel[0] / 4096, -17, car.vel[2] / 4096};
    damage_object(&flying, motion);
    // The mask works as a wrap because the queue has four slots, a power of two.
    next_flying_cone = (next_flying_cone + 1) & 3;
    const MODEL* model = mission.trail_model >= 0 && mission.trail_model < num_level_models &&
                                 mission.trail_model < kMaxLevelModels
                             ? model_pointers[mission.trail_model]
                             : nullptr;
    // Without a valid model or a table row, the default sample is played.
    const SMASHABLE_OBJECT* row = model ? SmashableRow(model) : nullptr;
    if (SimulationSound().Play3DSound)
        SimulationSound().Play3DSound(row ? row->sound : kDefaultSmashSample, -1, float(car.world_pos[0]),
                               -float(car.world_pos[1]), float(car.world_pos[2]));
    // Continues after the cone that was hit, so missed ones are given up: hitting cone 12 while 10
    // is next makes 13 next, yet cones_hit rises by just one.
    next_cone = cone.index + 1;
    ++mission.cones_hit;
    global_score.score = mission.cones_hit;
}

void Finish() {
    // Running tests for objective 7, so this value also stops the trail's handling and drawing.
    mission.objective = 0x7FFF;
    ZMSHandleTimer(&zms_countdown);
    // Copied after ZMSHandleTimer so that the recorded time includes that last call's effect.
    global_score.race_time = zms_countdown;
}

}  // namespace

// Each cone takes 12 bytes and the marker 4, so three cones make 40 bytes. The index is not
// stored, because the position in the file gives it.
std::vector<uint8_t> TrailFileBytes(const std::vector<TRAIL_DATA>& cones) {
    ByteWriter w;
    for (const TRAIL_DATA& c : cones) {
        w.s32le(c.x);
        w.s32le(c.y);
        w.s32le(c.z);
    }
    w.s32le(kTrailEndMarker);
    return w.take();
}

void FreeTrailData() {
    delete[] pTrailData;
    pTrailData = nullptr;
    // The zero count keeps HandleTrailBlazer and DrawTrailblazer from reading the released array.
    mission.cone_count = 0;
    mission.cones_hit = 0;
}

// Returns 1 on success and 0 on failure. An earlier trail is dropped before the file is opened, so
// a failed load leaves none. A file holding just the marker succeeds with no cones and a null
// pTrailData.
int LoadTrailData(const char* name) {
    if (!name) return 0;
    Log("Attempting to read Trailblazer data file: \"%s\"", name);
    if (pTrailData) {
        Log("Trail data already exists in memory, removing.");
        FreeTrailData();
    }
    size_t size = 0;
    uint8_t* file = static_cast<uint8_t*>(FileLoadAllocAtMost(name, 1, kTrailMaxFileBytes, &size));
    if (!file) {
        LogTextF("Failed to acces Trailblazer data file.\n");
        return 0;
    }
    // Deliberate: a file too short for its end marker holds no cones (the count would be negative).
    if (size < 4) {
        LogTextF("Trailblazer data file %s is %zu bytes, shorter than its end marker: no cones", name, size);
        DebugFree(file);
        return 0;
    }
    // The size check above keeps the subtraction from wrapping. Leftover bytes are ignored: 45
    // bytes still give three cones.
    const size_t count = (size - 4) / 12;
    // The nothrow form returns null when memory runs out, so the file buffer can still be released
    // below.
    pTrailData = count ? new (std::nothrow) TRAIL_DATA[count]() : nullptr;
    if (count && !pTrailData) {
        LogTextF("Unable to allocate memory for trail data.  Function failed.");
        DebugFree(file);
        return 0;
    }
    ByteReader r(file, size);
    for (size_t i = 0; i < count; ++i) {
        // Hit relies on index matching the array position when it moves next_cone on.
        pTrailData[i].index = int32_t(i);
        pTrailData[i].x = r.s32le();
        pTrailData[i].y = r.s32le();
        pTrailData[i].z = r.s32le();
    }
    DebugFree(file);
    mission.cone_count = int32_t(count);
    next_cone = 0;
    Log("Trail data has loaded successfully.\n");
    global_score.race_time = MISSION_TIMER{};
    next_flying_cone = 0;
    for (_OUT_CELL_OBJECT& c : cone_queue) c = {};
    return 1;
}

void InitTestTrail() { LoadTrailData(kTrailFile); }
void ExitTestTrail() { FreeTrailData(); }

void HandleTrailBlazer(TRAIL_DATA* trail) {
    if (!Running() || !trail || mission.cone_count <= 0) return;
    const _CAR_DATA& car = car_data[0];
    // Kept apart from next_cone, which Hit changes inside the loop. The window stays fixed for
    // this tick, and several cones in reach all count.
    const int32_t first = next_cone;
    for (int k = 0; k < kTrailLookAhead; ++k) {
        const int32_t i = first + k;
        if (i < 0 || i >= mission.cone_count) break;
        const TRAIL_DATA& cone = trail[i];
        // Height is left out: only x and z decide a hit.
        const int32_t d = MissionDistance(car.world_pos[0] - cone.x, car.world_pos[2] - cone.z);
        // A test trail is shown but its cones cannot be hit.
        if (d > kTrailHitDistance || TestTrail) continue;
        Hit(cone);
        // Compares the position along the trail, not the number of hits, so skipped cones count
        // towards the finish too.
        if (next_cone >= kTrailConesToFinish) {
            Finish();
            return;
        }
    }
}

void DrawTrailblazer(TRAIL_DATA* trail) {
    const MISSION_DRAW_HOOKS& draw = MissionDrawHooks();
    if (!Running() || !trail || mission.cone_count <= 0 || !draw.draw_cones) return;
    // Near the end fewer cones remain than the look-ahead, and the count shrinks to match.
    const int32_t count = mission.cone_count - next_cone < kTrailLookAhead ? mission.cone_count - next_cone : kTrailLookAhead;
    if (count <= 0) return;
    draw.draw_cones(trail, next_cone, count, TestTrail ? kTrailTestModel : mission.trail_model);
}

void InitSaveTrail() {
    s.recording.clear();
    s.record_counter = 0;
    // Opens the recording, but no cone is stored until the start key sets TrailStarted.
    s.recording_open = true;
    TrailStarted = 0;
    cones_recorded = 0;
}

void ControlSaveTrail() {
    const MISSION_HOOKS& h = MissionHooks();
    if (h.key_held && h.key_held(kTrailRecordStartKey)) TrailStarted = 1;
    // Tested second, so stop wins when both keys are held.
    if (h.key_held && h.key_held(kTrailRecordStopKey)) TrailStarted = 0;
    if (!TrailStarted || !s.recording_open || cones_recorded >= kTrailMaxRecorded) return;
    if (s.record_counter == 0) {
        const _CAR_DATA& car = car_data[0];
        const IVECTOR at{car.world_pos[0], 0, car.world_pos[2], 0};
        // The cone takes the map's height under the car, negated, instead of the car's own height.
        s.recording.push_back({cones_recorded, car.world_pos[0], -MapHeightInt(&at), car.world_pos[2], 0});
        ++cones_recorded;
    }
    ++s.record_counter;
    // A cone is stored whenever the counter is 0, so one falls every TrailSpacing + 1 calls: a
    // spacing of 9 gives one in ten.
    if (s.record_counter > uint16_t(TrailSpacing)) s.record_counter = 0;
}

void ExitSaveTrail() {
    if (!s.recording_open) return;
    // Closed before saving, so a second call does nothing even if the write fails.
    s.recording_open = false;
    const std::vector<uint8_t> bytes = TrailFileBytes(s.recording);
    if (!FileSave(kTrailFile, 1, bytes.data(), bytes.size())) {
        LogTextF("Trail recording: %s could not be written", kTrailFile);
        return;
    }
    // Read back, as the designer checks the recording.
    size_t size = 0;
    uint8_t* file = static_cast<uint8_t*>(FileLoadAllocWithSize(kTrailFile, 1, &size));
    const size_t count = file && size >= 4 ? (size - 4) / 12 : 0;
    ByteReader r(file, file ? size : 0);
    // z starts at -1, which the check below takes to mean that no cone was read.
    int32_t x = 0, z = -1;
    for (size_t i = 0; i < count; ++i) {
        x = r.s32le();
        // Reads past y to keep the reader in step. After the loop x and z hold the last cone.
        r.s32le();
        z = r.s32le();
    }
    if (file) DebugFree(file);
    if (count == 0 || !r.ok() || z == -1) {
        Log("Trail Not Recorded");
        return;
    }
    Log("Last Cone: x = %d, z = %d\n", int(x), int(z));
    Log("End Car Position: x = %d, z = %d\n", int(car_data[0].world_pos[0]), int(car_data[0].world_pos[2]));
}
