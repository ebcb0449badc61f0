// The felony rating, the offence table, the per-tick offence checks of the player's car, the rise
// and decay, the police sight test and the police radio lines (felony.h).
#include "Game/vehicles/felony.h"

#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/score_record.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/cop_externals.h"
#include "Game/vehicles/cops.h"
#include "Game/vehicles/road_block.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/roads.h"

// Keeps the player's felony rating and everything that moves it. CheckPlayerMiscFelonies and the
// traffic AI report offences to NoteFelony, which adds to the rating only while CopsCanSeePlayer
// is set; AdjustFelony then lets the rating ebb or creep and runs the offence timers. The rating
// feeds back through ManageCopSightData: from 682 up sight becomes wide, and wide sight makes
// NoteFelony use the second column of offence values. The same rating decides the number of police
// cars, the road blocks and the radio lines.
FELONY_DATA gFelonyData;
COP_SIGHT_DATA CopSightData;
int32_t FelonyRating = 0;
int32_t FelonyIncreaseTime = 62, FelonyDecreaseTime = 62, FelonyIncreaseTimer = 0, FelonyDecreaseTimer = 0;
int32_t LastFelony = -1, LastCopMessage = -1, LastHeading = -1;
int32_t CopsCanSeePlayer = 0;
int32_t gAllowCopSpeech = 1;
int32_t gUseCopModel = 1;
int32_t gUseBadGuyModel = 0;

namespace {

// Counted down in AdjustFelony; the 0 for offence 1 lets it count at every call.
constexpr int32_t kInitialRecurrenceDelay[kFelonyOffences] = {128, 0, 128, 64, 64, 32, 32, 64, 128, 256, 64};
// At full amount the first column lifts even a rating of 0 to 682, the start of the wanted band. A
// 0 in the second column means the offence adds nothing while sight is wide.
constexpr int32_t kInitialFelonyValue[kFelonyOffences][2] = {
    {682, 0}, {682, 75}, {682, 0}, {682, 0}, {682, 682}, {682, 682}, {682, 682}, {682, 25}, {682, 0}, {682, 0}, {682, 0},
};
constexpr COP_SIGHT_DATA kNarrowSight = {4000, 12500, 512, 0};
// NoteFelony recognises wide sight by a close_range of 8000, so this number and that test must
// change together.
constexpr COP_SIGHT_DATA kWideSight = {8000, 25000, 1024, 0};

// Caps the top only. The sum comes in as 64 bits, so it cannot wrap before the test.
int32_t Clamp(int64_t v) { return v > kFelonyMax ? kFelonyMax : int32_t(v); }

int SignedAngle(int a) { return ((a + 2048) & 4095) - 2048; }

bool SightModeInWholeUnits() { return GameMode == 346 || GameMode == 347 || GameMode == 446 || GameMode == 447; }

}  // namespace

void InitialiseFelonyData(FELONY_DATA* data) {
    LastCopMessage = 0;
    LastFelony = -1;
    FelonyRating = 0;
    cop_respawn_timer = 0;
    for (int i = 0; i < kFelonyOffences; ++i) {
        data->offence[i].recurrence_timer = 0;
        data->offence[i].recurrence_delay = kInitialRecurrenceDelay[i];
        data->offence_value[i].value_unwanted = kInitialFelonyValue[i][0];
        data->offence_value[i].value_wanted = kInitialFelonyValue[i][1];
    }
    FelonyIncreaseTime = FelonyDecreaseTime = 62;
    FelonyIncreaseTimer = FelonyDecreaseTimer = 0;
    data->initialised = 1;
}

int CurrentGameType() { return global_score.type; }

// With the cheat flag set, pursuit, and with it the noting of offences, remains only for
// gPuppyDogCop or game type 3.
int IfCopsCanPursuit() {
    if (gCheatFlags[2] == 0) return 1;
    return (gPuppyDogCop || CurrentGameType() == 3) ? 1 : 0;
}

void PlayCopSpeech(int sample) {
    if (gAllowCopSpeech) SimulationSound().PlaySpeech(sample);
}

void PlayCopSpeechSeq(int a, int b, int c, int d) {
    if (gAllowCopSpeech) SimulationSound().PlaySpeechSeq(a, b, c, d);
}

void NoteFelony(FELONY_DATA* data, int offence, int amount) {
    if (!data || offence < 0 || offence >= kFelonyOffences) {
        if (gDebugLogKeyPhysicsCopAi) LogTextF("NoteFelony: offence %d refused", offence);
        return;
    }
    if (IfCopsCanPursuit() != 1 || gUseCopModel == 0 || data->offence[offence].recurrence_timer != 0 ||
        !CopsCanSeePlayer)
        return;
    LastFelony = offence;
    // The timer starts even when the value added is 0, so the offence and its radio line are held
    // back for the whole delay.
    data->offence[offence].recurrence_timer = data->offence[offence].recurrence_delay;
    const int32_t value = CopSightData.close_range == 8000 ? data->offence_value[offence].value_wanted
                                                           : data->offence_value[offence].value_unwanted;
    // An amount of 4096 adds the whole value; 2048 with a value of 682 adds 341.
    FelonyRating = Clamp(int64_t(FelonyRating) + ((int64_t(amount) * value) >> 12));
    if (offence == 4) PlayCopSpeech(0x8009);
    if (offence == 3) PlayCopSpeech(0x800B);
}

// The traffic AI's entry: offences on the game's one felony record.
void NoteFelony(int offence, int amount) { NoteFelony(&gFelonyData, offence, amount); }

int IncreaseFelonyRating(int amount) {
    const int before = FelonyRating;
    FelonyRating = Clamp(int64_t(FelonyRating) + amount);
    // Clamp has no lower limit, so a negative amount is stopped at 0 here.
    if (FelonyRating < 0) FelonyRating = 0;
    return before;
}

void AddFelonyPoints(int amount) {
    IncreaseFelonyRating(amount);
    int sample = -1;
    // The limits are 853 apart, the same bands as in CopsWantedForRating. A line plays when the
    // band differs from the last one announced, so a fall to a lower band that is still above 681
    // is announced too.
    if (FelonyRating > 3240) sample = 0x8003;
    else if (FelonyRating > 2387) sample = 0x8002;
    else if (FelonyRating > 1534) sample = 0x8001;
    else if (FelonyRating > 681) sample = 0x8000;
    if (sample >= 0 && sample != LastCopMessage) {
        PlayCopSpeech(sample);
        LastCopMessage = sample;
    }
}

void ManageCopSightData(COP_SIGHT_DATA* data) { *data = FelonyRating > 681 ? kWideSight : kNarrowSight; }

int GetCarDirectionOfTravel(const _CAR_DATA* car) {
    int d = GetCarHeading(car->heading);
    // In reverse the car travels opposite to its heading: direction 3 becomes 1.
    if (car->forward_speed < 0) d = (d + 2) & 3;
    return d;
}

int CopsWantedForRating(int rating) {
    if (rating <= 681) return 1;
    // One more car for each 853 points: 682 gives 1, 1535 gives 2, and 4094 is the first to give
    // 5, before the cap.
    int wanted = (rating - 682) / 853 + 1;
    if (wanted > max_active_cops) wanted = max_active_cops;
    return wanted;
}

int CopCanSeePlayer(const COP_SIGHT_DATA* data, const COP_DATA* cop) {
    if (!cop || !cop->car) return 0;
    const _CAR_DATA& player = car_data[0];
    const _CAR_DATA& car = *cop->car;
    // Squares of distances are taken in 64 bits: whole-unit distances across the city pass 46340.
    if (!SightModeInWholeUnits()) {
        // Positions and ranges are both divided by 16, so a close range of 4000 is tested as 250.
        // Inside it the player is seen from any side; beyond it he must be within far range and
        // half the view angle to either side, 256 (22.5 degrees) for narrow sight.
        const int64_t dx = (player.pos[0] - car.pos[0]) >> 4;
        const int64_t dz = (player.pos[2] - car.pos[2]) >> 4;
        const int64_t d2 = dx * dx + dz * dz;
        const int64_t close = data->close_range >> 4, far = data->far_range >> 4;
        if (d2 < close * close) return 1;
        const int a = Arc_Tan(int(dx), int(dz));
        const int delta = SignedAngle(cop->heading - a);
        return (delta < 0 ? -delta : delta) < data->view_angle / 2 && d2 < far * far ? 1 : 0;
    }
    const int64_t dx = int64_t(player.world_pos[0]) - car.pos[0];
    const int64_t dz = int64_t(player.world_pos[2]) - car.pos[2];
    const int64_t d2 = dx * dx + dz * dz;
    if (d2 < int64_t(data->close_range) * data->close_range) return 1;
    const int a = Arc_Tan(int(dz), int(dx));
    const int delta = ((cop->heading - a + 1024) & 4095) - 2048;
    return (delta < 0 ? -delta : delta) < data->view_angle / 2 && d2 < int64_t(data->far_range) * data->far_range
               ? 1
               : 0;
}

void CheckPlayerMiscFelonies(FELONY_DATA* data) {
    const _CAR_DATA& car = car_data[0];
    const uint16_t r = uint16_t(ROADS_GetRoadOrJunction(car.world_pos[0], car.world_pos[2]));
    if (r == 0xFFFF) {
        PlayerLastRoad = -1;
    } else if (r == 0x8000 || r >= 0x4000) {
        // On a junction: the road the player came from is kept.
    } else if (int16_t(r) != PlayerLastRoad) {
        // Asked once, on reaching a road other than the last one. Going from road 12 over a
        // junction to road 15 asks; coming back onto road 12 does not.
        if (CheckRedLights(r)) NoteFelony(data, 3, 4096);
        PlayerLastRoad = int16_t(r);
    }
    // Zones 0 and 1 are the two front zones, and both must be damaged. This test and the two below
    // hold tick after tick, so the recurrence timer is what spaces the offences out.
    if (gNight && car.zone_damage[0] > 1000 && car.zone_damage[1] > 1000) NoteFelony(data, 9, 4096);
    if (car.hand_brake || car.burnout) NoteFelony(data, 10, 4096);
    if (car.speed > 200) NoteFelony(data, 2, 4096);
}

void AdjustFelony(FELONY_DATA* data) {
    if (GamePaused) return;
    // Below the wanted band the rating ebbs whether or not the player is seen. The timer counts
    // from 0 up to 62 before the step, so a point takes 63 calls. The early return also leaves the
    // offence timers standing.
    if (FelonyRating > 0 && FelonyRating < kFelonyWanted) {
        if (FelonyDecreaseTimer == FelonyDecreaseTime) {
            FelonyDecreaseTimer = 0;
            --FelonyRating;
        } else {
            ++FelonyDecreaseTimer;
        }
        return;
    }
    // A wanted player out of sight keeps his rating: it neither rises nor falls, and the offence
    // timers wait.
    if (FelonyRating == 0 || !CopsCanSeePlayer) return;
    const _CAR_DATA& player = car_data[0];
    if (SimulationSound().TicksSinceSpeech() > 240 && player.speed > 20) {
        int d = GetCarDirectionOfTravel(&player);
        // The level turns the compass words against the map directions: on level 0, direction 3
        // becomes 4, and d & 3 picks word 0.
        if (GameLevel == 0) d += 1;
        else if (GameLevel == 1) d += 2;
        if (d != LastHeading) {
            static constexpr int kWords[4] = {0x8005, 0x8007, 0x8006, 0x8008};
            PlayCopSpeechSeq(0x8004, kWords[d & 3], -1, -1);
        }
        LastHeading = d;
    }
    if (FelonyIncreaseTimer == FelonyIncreaseTime) {
        FelonyRating = Clamp(int64_t(FelonyRating) + 1);
        FelonyIncreaseTimer = 0;
    } else {
        ++FelonyIncreaseTimer;
    }
    if (FelonyRating >= gCopData[5]) RequestRoadBlock(GetCarDirectionOfTravel(&player));
    for (auto& o : data->offence)
        if (o.recurrence_timer > 0) --o.recurrence_timer;
}

void FelonyStateSave(uint8_t* block) {
    ByteWriter w;
    // The order and the six values must match FelonyStateLoad. The rating itself and the offence
    // timers are not in this block.
    for (int32_t v : {LastFelony, cop_respawn_timer, FelonyIncreaseTime, FelonyDecreaseTime, FelonyIncreaseTimer,
                      FelonyDecreaseTimer})
        w.s32le(v);
    std::memcpy(block, w.data().data(), kFelonyStateBytes);
}

bool FelonyStateLoad(const uint8_t* block) {
    ByteReader r(block, kFelonyStateBytes);
    // Declarations in one statement are initialised left to right, so the reads follow the order
    // of saving. Everything is read and tested before the first global changes.
    const int32_t last = r.s32le(), respawn = r.s32le(), inc_time = r.s32le(), dec_time = r.s32le();
    const int32_t inc_timer = r.s32le(), dec_timer = r.s32le();
    // The timers are compared for equality with their times: a time below 0, or a timer outside
    // 0..time, would never come round again.
    if (last < -1 || last >= kFelonyOffences || respawn < 0 || inc_time < 0 || dec_time < 0 || inc_timer < 0 ||
        inc_timer > inc_time || dec_timer < 0 || dec_timer > dec_time) {
        LogTextF("FelonyStateLoad: damaged felony block refused");
        return false;
    }
    LastFelony = last;
    cop_respawn_timer = respawn;
    FelonyIncreaseTime = inc_time;
    FelonyDecreaseTime = dec_time;
    FelonyIncreaseTimer = inc_timer;
    FelonyDecreaseTimer = dec_timer;
    return true;
}
