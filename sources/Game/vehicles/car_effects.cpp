// The car effects and player-car checks (declared in cars.h): tyre tracks, the skid sound and the
// dust and pitch kick of a take-off for the player's car, the tracks of the chase car, the mission
// failure of a player's car left on its side or roof, the start of its sinking (in water or off the
// road map), and the player's published damage.
#include <cstdlib>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/math_types.h"
#include "Core/shared/camera_projection.h"
#include "Engine/3dfx/model.h"
#include "Game/missions/mission.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_fixed.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/tyre_tracks.h"
#include "Game/world/effects.h"
#include "Game/world/level_models.h"
#include "Game/world/roads.h"
#include "Game/world/weather.h"

namespace {

using carfx::Abs;

constexpr uint16_t kWaterFlag = 0x80;
constexpr int kSkidChannel = 4;
// Ground probes of the player's car in water (of four) that make it sink: half the car is over it.
constexpr int32_t kSinkingWaterProbes = 2;

// A tile with a level model that is not water lies under the point.
bool TrackableGround(int32_t x, int32_t z) {
    if (!ROADS_GetRoadInfo(x, z)) return false;
    const int surface = RouteData.info;
    if (surface < 0 || surface >= kMaxLevelModels || !model_pointers[surface]) return false;
    return (model_pointers[surface]->flags & kWaterFlag) == 0;
}

// Lays position `p` for wheel `p` when it touches; `state` is that position's last-track state.
template <typename Add>
void LayTrack(const _CAR_DATA& car, int p, int32_t* states, uint8_t* continuous, Add add) {
    if (car.wheel[p].susp != 0) {
        *continuous = states[p] != -1;
        add(p);
        states[p] = 1;
    } else {
        states[p] = -1;
    }
}

}  // namespace

void CheckCarEffects(int index) {
    if (index != 0 || GamePaused) return;
    _CAR_DATA& car = car_data[0];
    lay_down_tracks = 0;
    int32_t level = 0;
    if (car.wheels_on_ground != 0 && (car.burnout || Abs(car.rear_slip) > 15000)) {
        lay_down_tracks = 1;
        rear_only = 1;
        level = car.burnout ? 10000 : (Abs(car.rear_slip) - 15000) / 2 + 1;
    }
    if (!gDoTraining) {
        bool touching = false;
        for (const _CAR_WHEEL& w : car.wheel) touching = touching || w.susp != 0;
        if (touching) {
            DebrisTimer = 0;
            WasOnGround = 1;
        } else {
            if (WasOnGround) {
                for (int c = 0; c < 3; ++c) car.ang_vel[c] += 50 * car.mat[3 * c];
                WasOnGround = 0;
                DebrisTimer = 50;
            }
            if (DebrisTimer != 0) {
                --DebrisTimer;
                // Visual only: the standard library's generator, not the game's.
                if (DebrisTimer <= 44 && (std::rand() & 63) < DebrisTimer) {
                    VECTOR at{float(car.world_pos[0] - 256 + (std::rand() & 511)), float(car.world_pos[1] - 200),
                              float(car.world_pos[2] - 256 + (std::rand() & 511)), 0.0f};
                    VECTOR still{0.0f, 0.0f, 0.0f, 0.0f};
                    Setup_Debris(&at, &still, 3, 5, car.model);
                }
            }
        }
        CheckAddGrass();
    }
    if (Abs(car.front_slip) > 15000) {
        rear_only = 0;
        lay_down_tracks = 1;
    }
    if (level == 0) {
        SimulationSound().SetSoundVol(kSkidChannel, -10000);
    } else {
        SimulationSound().SetSoundPos(kSkidChannel, float(car.world_pos[0]), float(-car.world_pos[1]), float(car.world_pos[2]));
        SimulationSound().SetSoundFreq(kSkidChannel, -1);
        int volume = (car.wheel[1].surface && car.wheel[3].surface) ? -10000 : carfx::Min(level, 10000) - 10000;
        if (gDoRain || gDoSnow) volume -= 3000;
        SimulationSound().SetSoundVol(kSkidChannel, volume);
    }
    GetTyreTrackPositions();
    if (!lay_down_tracks || !TrackableGround(car.world_pos[0], car.world_pos[2])) {
        if (!lay_down_tracks) SetTyreTrackOldPositions();
        for (int32_t& s : last_track_state) s = -1;
        return;
    }
    for (int p = 0; p < 4; ++p) {
        if ((p & 1) && rear_only) {
            last_track_state[p] = -1;
            continue;
        }
        LayTrack(car, p, last_track_state, &continuous_track, AddTyreTrack);
    }
    SetTyreTrackOldPositions();
}

void CheckOtherCarEffects(int index) {
    if (GamePaused || gDoRain || index < 0 || index >= kCarDataRecords) return;
    _CAR_DATA& car = car_data[index];
    const int32_t c = Abs(car.front_slip);
    const bool d = car.wheels_on_ground != 0 && (car.burnout || Abs(car.rear_slip) > 15000);
    VECTOR positions[4] = {};
    GetCarTyreTrackPositions(&car, positions);
    if (d || c > 15000) {
        for (int p = 0; p < 4; ++p) {
            const bool wanted = (p & 1) ? d : c > 15000;
            if (wanted)
                LayTrack(car, p, other_last_track_state, &other_continuous_track, AddOtherTyreTrack);
            else
                other_last_track_state[p] = -1;
        }
    } else {
        for (int32_t& s : other_last_track_state) s = -1;
    }
    SetOtherTyreTrackOldPositions(positions);
}

void FailIfPlayerUpsideDown() {
    if (mission.objective == kObjectiveFailed) return;
    if (car_data[0].wheels_on_ground >= 3)
        PlayerWipedOutTimer = 0;
    else if (!GamePaused && !FlyBy)
        ++PlayerWipedOutTimer;
    const int32_t limit = (gCheatFlags[6] || gCheatFlags[1]) ? 600 : 300;
    if (PlayerWipedOutTimer > limit) {
        if (gDebugLogKeyMission) LogTextF("OBJECTIVE_FAILED ZMS_FAILED_SMASHED - player wiped out time");
        mission.objective = kObjectiveFailed;
        mission.fail_reason = 2;
        mission.end_ticks = 90;
    }
}

void CheckPlayerSinking() {
    if (gSinking || mission.objective == kObjectiveFailed || (mission.objective & kObjectiveCompleted)) return;
    const _CAR_DATA& car = car_data[0];
    const bool in_water = car.in_water >= kSinkingWaterProbes;
    if (!in_water && !ROADS_IsOffRoadMap(car.world_pos[0], car.world_pos[2])) return;
    gSinking = 1;
    LogTextF("The player's car sinks %s at (%d, %d)", in_water ? "in the water" : "off the road map",
             int(car.world_pos[0]), int(car.world_pos[2]));
}

void CalcPlayerCarDamage() { gPlayerCarDamage = car_data[0].total_damage; }
