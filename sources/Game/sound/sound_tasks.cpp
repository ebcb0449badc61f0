// The game sound tasks: the permanent sounds of a game on fixed channels, the engine model, the
// police siren, speech, the car alarm, thunder and the passenger comments.
#include "Game/sound/sound_tasks.h"

#include <cstdlib>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/random.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Core/shared/player_car_model.h"
#include "Game/sound/game_sound.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/weather.h"
#include "platform/hook_records.h"

int32_t SpeechQueue[kSpeechQueueEntries] = {-1, -1, -1, -1, -1};
// Index of the next line to play, 0 to 4. It reaches 4 once the fourth line has been started, and
// the -1 in entry 4 then ends the queue without a bounds test.
int32_t SpeechQueuePos = 0;
int32_t TimeSinceLastSpeech = 0;
int32_t SndCop1 = -1;
int32_t CarNumAlarm = -1;

namespace {

constexpr int kChaseCar = 65;
// Added to a sample's number within bank 15 to form its bank id (15 << 12), so the lines stay
// valid wherever that bank lands in the sample table.
constexpr int kBank15 = 0xF000;

// Gear table: down while coasting, down under drive, up, revs factor under drive, while coasting.
constexpr int32_t geard[4][5] = {
    {0, 0, 245, 96, 90}, {130, 200, 390, 60, 57}, {130, 350, 540, 40, 38}, {130, 490, 9999, 32, 30}};

// A line the passenger can say: its number within bank 15 and the game_frame at which it was last
// chosen, which the repeat limits measure from.
struct Comment {
    int32_t sample;
    int32_t last;
};
// As Comment, plus the amount handed to the opponent bar when the reaction fires. An amount above
// 49 also makes the passenger speak.
struct TaxiReaction {
    int32_t sample;
    int32_t last;
    int32_t increase;
};
// Starting values, indexed by the id given to PlayTaxiSound. Several ids share a line: 2 and 3
// both use sample 1.
constexpr TaxiReaction kTaxiSounds[9] = {{0, 0, 10}, {0, 0, 10}, {1, 0, 200}, {1, 0, 200}, {2, 0, 500},
                                         {3, 0, 50}, {3, 0, 10},  {4, 0, 10},  {5, 0, 500}};

// Kept in one object so that ResetSoundTasks can clear it by assignment. The installed hooks live
// here too and have to be carried across that reset.
struct TasksState {
    Comment ali_sounds[4] = {{4, 0}, {6, 0}, {7, 0}, {8, 0}};
    Comment pres_sounds[2] = {{1, 0}, {2, 0}};
    Comment tail_sounds[4] = {};
    int32_t ali_sound_on = 0;
    int32_t last_damage = 0;
    int32_t president_time = 0;
    int32_t tail_sound_on = 0;
    int32_t current_sound_delay = 0;
    int32_t covered_last = 0;
    // The taxi passenger.
    TaxiReaction taxi[9] = {};
    int32_t last_id = -1;
    int32_t Doing360 = 0, TurnCount360 = 0, Doing180 = 0, TurnCount180 = 0;
    int32_t LastCarDam = 0, ReverseTest = 0, ReverseCount = 0, BrakeTest = 0, BrakeCount = 0;
    int32_t ReachedSpeed = 0;
    GAME_SOUND_HOOKS links;
} s;

int LoseTailCount() { return gNumLoseTailSounds < 0 ? 0 : gNumLoseTailSounds > 4 ? 4 : gNumLoseTailSounds; }

// Moves the queue on by one line and expects the speech channel to be free. A -1 at the current
// position means the queue is finished: it is rewound to position 0 and the silence counter
// advances.
void SpeechQueueStep() {
    if (SpeechQueue[SpeechQueuePos] == -1) {
        ClearSpeechQueue();
        ++TimeSinceLastSpeech;
        return;
    }
    const int id = SpeechQueue[SpeechQueuePos++];
    SimplePlaySound(id, kSpeechChannel, -1);
    TimeSinceLastSpeech = 0;
}

// Finds the nearest pursuing car and puts the siren on channel 7 there. Without force the search
// runs on one tick in 64; in between, the channel follows the car through the tracked pointer
// while volume and frequency stay as last set.
void PoliceSiren(int force) {
    if (!force && (game_frame & 63) != 0) return;
    // The camera is turned into 1500-unit cells to match cell_x and cell_z. Distance is the sum of
    // the two cell differences, and on a tie the lower slot wins.
    const int cx = int(camera_position.x) / 1500;
    const int cz = int(camera_position.z) / 1500;
    int best = -1, best_distance = 10000;
    for (int slot = 0; slot < kTrafficSlots; ++slot) {
        const CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
        if (ai.state != kAiPursuit || ai.model == 2) continue;
        const int d = std::abs(ai.cell_x - cx) + std::abs(ai.cell_z - cz);
        if (d < best_distance) best_distance = d, best = slot;
    }
    // Traffic slot n drives car record n + 1, as record 0 is the player's. SndCop1 is set even
    // when the light level below leaves the siren silent.
    SndCop1 = best < 0 ? -1 : best + 1;
    const float brightness = best >= 0 && civilian_ai_data[best].cop_slot > 0
                                 ? CopLightLevel(civilian_ai_data[best].cop_slot - 1)
                                 : 0.0f;
    if (best >= 0 && brightness > 0.01f) {
        SetTrackingSound(7, car_data[SndCop1].world_pos);
        SetSoundVol(7, -100);
        // The light level sets the pitch: 0.5 gives 5512 Hz and 1.0 gives 11025 Hz.
        SetSoundFreq(7, int(11025.0f * brightness));
    } else {
        SetTrackingSound(7, nullptr);
        SetSoundVol(7, -10000);
    }
}

void TryTaxi(int id) { PlayTaxiSound(id); }

}  // namespace

void SetGameSoundHooks(const GAME_SOUND_HOOKS& hooks) {
    // Slot names in the order GAME_SOUND_HOOKS declares its members; a new hook needs its name at
    // the same place.
    static constexpr const char* kSlots[] = {"stop_pad_reads", "add_to_opponent_bar"};
    s.links = hooks;
    InstallHookRecord("GAME_SOUND_HOOKS", s.links, kSlots);
}

// The hooks are saved around the wipe so the wiring survives. InitTaxiSounds has to follow it,
// because a fresh TasksState holds zeroed taxi reactions rather than those of kTaxiSounds.
void ResetSoundTasks() {
    const GAME_SOUND_HOOKS links = s.links;
    s = TasksState{};
    s.links = links;
    InitTaxiSounds();
    ClearSpeechQueue();
    TimeSinceLastSpeech = 0;
    gBitchingMode = gEnableLoseTailSounds = gNumLoseTailSounds = 0;
    SndCop1 = SndThunderTimer = CarNumAlarm = -1;
}

// ---- Starting and ending a game's sounds

void StartGameSounds() {
    StopSounds();
    UnlockAllSoundChannels();
    ClearSpeechQueue();
    TimeSinceLastSpeech = 0;
    gPlayerSirenOn = 0;
    gPreviousHornState = 0;
    SndCop1 = -1;
    horn_volume = -10000;
    // While a mission is being recorded the engine belongs to the chase car's record. World y is
    // negated for the sound layer's camera-space position.
    const _CAR_DATA& engine_car = car_data[gMissionRecording ? kChaseCar : 0];
    const float px = float(engine_car.world_pos[0]), py = float(-engine_car.world_pos[1]),
                pz = float(engine_car.world_pos[2]);
    LockSoundChannel(0);
    Play3DSound(0, 0, px, py, pz);
    SetSoundVol(0, -10000);
    LockSoundChannel(1);
    Play3DSound(34, 1, px, py, pz);
    SetSoundVol(1, -10000);
    LockSoundChannel(17);
    Play3DSound(35, 17, px, py, pz);
    SetSoundVol(17, -10000);
    LockSoundChannel(4);
    Play3DSound(6, 4, 0.0f, 0.0f, 0.0f);
    SetSoundVol(4, -10000);
    SetSoundFreq(4, -1);
    if (!gDoInterview && !gDoTraining) {
        LockSoundChannel(7);
        SimplePlaySound(7, 7, -1);
        SetSoundVol(7, -10000);
    }
    if (gDoRain) {
        LockSoundChannel(11);
        SimplePlaySound(21, 11, -1);
    }
    Play3DSound(gPlayerCarModelType == 10 ? 7 : 10, 2, 0.0f, 0.0f, 0.0f);
    SetSoundVol(2, -10000);
    SetTrackingSound(2, car_data[0].world_pos);
    LockSoundChannel(2);
    // Channels 3 and 15 are reserved with nothing playing on them. The lock is what lets
    // ChannelInUse(kSpeechChannel) stand for "someone is speaking" in the speech functions.
    LockSoundChannel(3);
    LockSoundChannel(kSpeechChannel);
    for (Comment& c : s.ali_sounds) c.last = 0;
    for (Comment& c : s.pres_sounds) c.last = 0;
    s.ali_sound_on = s.last_damage = s.president_time = 0;
    InitTaxiSounds();
    const int tails = LoseTailCount();
    for (int i = 0; i < 4; ++i) s.tail_sounds[i] = {i < tails ? gLoseTailSounds[i] : 0, 0};
    s.covered_last = s.tail_sound_on = 0;
    // Sends the starts while channel 0 is still silent. Its default volume is requested only
    // afterwards and goes out with a later UpdateSound.
    UpdateSound(0);
    SetSoundVol(0, 0x7FFF);
}

void StopGameSounds() {
    StopSounds();
    UnlockAllSoundChannels();
}

void RestartGameSoundsAfterPause() {
    // Deliberate: the player's car record is put back as it was, whatever the passes wrote to it.
    const _CAR_DATA saved = car_data[0];
    // Both passes run ControlEngineRevs, which can write gear, revs and idle level into record 0,
    // hence the saved copy. The second pass is forced because StartGameSounds has just silenced
    // channel 7 and cleared SndCop1; otherwise the siren could wait up to 63 ticks for its next
    // search.
    SoundTasks(1);
    UnPauseSounds();
    StartGameSounds();
    SoundTasks(1);
    car_data[0] = saved;
}

void ReleaseGameSounds() {
    StopSounds();
    UnlockAllSoundChannels();
    ReleaseSounds();
    gEnableLoseTailSounds = 0;
    gNumLoseTailSounds = 0;
}

// ---- The tick

void SoundTasks(int force) {
    const int covered = CheckForVavavOvido(int(camera_position.x), int(camera_position.y), int(camera_position.z)) ? 1 : 0;
    // The environment is sent on a change of cover and not repeated. StartGameSounds clears
    // covered_last, so a game that begins under cover sends 6 on its first pass.
    if (covered && !s.covered_last) SetSoundEnvironment(6);
    if (!covered && s.covered_last) SetSoundEnvironment(1);
    s.covered_last = covered;

    if (gMissionRecording || gMissionReplaying) ControlEngineRevs(kChaseCar);
    if (gDoTraining && !gTrainingMode) {
        UpdateEngineSound(kChaseCar);
    } else {
        ControlEngineRevs(0);
        UpdateEngineSound(0);
    }

    if (!(gMissionRecording && !gMissionReplaying)) PoliceSiren(force);

    if (!ChannelInUse(kSpeechChannel)) SpeechQueueStep();

    if (CarNumAlarm != -1) {
        if (CarNumAlarm < 1 || CarNumAlarm > kTrafficSlots) {
            CarNumAlarm = -1;
        } else {
            const _CAR_DATA& car = car_data[CarNumAlarm];
            SetSoundPos(10, float(car.world_pos[0]), float(-car.world_pos[1]), float(car.world_pos[2]));
            // The alarm lasts while the car's knocked field is non-zero; the first pass that finds
            // it zero stops channel 10 and forgets the car.
            if (!civilian_ai_data[CarNumAlarm - 1].knocked) {
                StopSound(10);
                CarNumAlarm = -1;
            }
        }
    }

    if (SndThunderTimer != -1) {
        // The clap sounds on the pass that finds 0, and the decrement then leaves -1, the idle
        // value. A timer of 3 plays on the fourth pass. The frequency falls between 11904 and
        // 20095 Hz.
        if (SndThunderTimer == 0) SimplePlaySound(22, -1, (std::rand() & 0x1FFF) + 11904);
        --SndThunderTimer;
    }
}

// ---- Engine

void ControlEngineRevs(int car_index) {
    if (car_index < 0 || car_index >= kCarDataRecords) return;
    _CAR_DATA& car = car_data[car_index];
    car.changing_gear = 0;
    int revs = car.revs;
    const int torque = car.drive_torque;
    int target;
    if (car.burnout) {
        car.gear = 0;
        // A burnout starts with a jump to 8800. Later calls climb by 800 towards 20000.
        if (revs < 8000) {
            revs = 8800;
            target = 8800;
        } else {
            target = 20000;
        }
    } else {
        int speed, gear;
        if (car.forward_speed > 0) {
            speed = car.forward_speed >> 11;
            gear = car.gear > 3 ? 3 : car.gear;
        } else {
            // The 64-bit negation keeps the lowest int32 value from overflowing. Reversing gives a
            // positive speed and begins the gear search at 0.
            speed = int(-int64_t(car.forward_speed) / 2048);
            gear = 0;
        }
        const int down_column = torque > 0 ? 1 : 0;
        // Shifts until the speed fits the gear. Each gear's down limits lie below the up limit of
        // the gear beneath, so the loop cannot bounce between two gears. Under drive, speed 260 in
        // gear 0 exceeds 245 and moves to gear 1, whose limits 200 and 390 hold it; the target is
        // then 260 * 60 = 15600.
        for (;;) {
            if (gear > 0 && speed < geard[gear][down_column]) {
                --gear;
            } else if (gear < 3 && speed > geard[gear][2]) {
                ++gear;
            } else {
                break;
            }
        }
        car.gear = uint8_t(gear);
        const int factor = torque != 0 ? geard[gear][3] : geard[gear][4];
        target = uint16_t(int64_t(speed) * factor);
    }
    // Revs fall by 720 or rise by 800 per call, then settle on the target. Falling counts as a
    // gear change: going from 23520 to 14760 takes 12 such calls and a thirteenth to settle.
    if (revs > target + 720) {
        car.changing_gear = 1;
        revs -= 720;
    } else if (target > revs + 800) {
        revs += 800;
    } else {
        revs = target;
    }
    car.revs = uint16_t(revs);

    // idle_level runs from 0 to 4000 and is adjusted on a 0 to 10000 scale. Driving lowers it by
    // 2000 towards 0, rolling faster than 30 lowers it to no less than 2000, and otherwise it
    // gains 100, so a full rise from 0 takes 100 calls. A gear change sets it to 0.
    int v = int(int64_t(car.idle_level) * 10000 / 4000);
    if (torque != 0 && !car.changing_gear) {
        v = v - 2000 < 0 ? 0 : v - 2000;
    } else if (car.speed > 30) {
        v = v - 2000 < 2000 ? 2000 : v - 2000;
    } else {
        v = v + 100 > 10000 ? 10000 : v + 100;
    }
    car.idle_level = car.changing_gear ? 0 : int16_t(int64_t(v) * 4000 / 10000);
}

void UpdateEngineSound(int car_index) {
    if (car_index < 0 || car_index >= kCarDataRecords) return;
    const _CAR_DATA& car = car_data[car_index];
    const float x = float(car.world_pos[0]), y = float(-car.world_pos[1]), z = float(car.world_pos[2]);
    SetSoundPos(0, x, y, z);
    SetSoundPos(1, x, y, z);
    // Revs of 8800 with idle_level 0 give 2200 + 1000 = 3200, which becomes 8613 Hz.
    const int n = (int16_t(car.revs) >> 2) + 1000 - (car.idle_level >> 7);
    SetSoundFreq(0, int(double(n) * 11025.0 / 4096.0));
    // Requesting the default volume and reading it back is how the sample's own volume is
    // obtained. With idle_level 4000 and a default of -1000 the result is 4000 - 400 - 10000 =
    // -6400; idle_level 0 gives silence.
    SetSoundVol(1, 0x7FFF);
    const int d = GetSoundVol(1);
    const float e = float(car.idle_level);
    SetSoundVol(1, int(e - float(std::abs(d)) / 10000.0f * e) - 10000);
}

// ---- Speech

void PlaySpeech(int id) {
    if (ChannelInUse(kSpeechChannel)) return;
    SimplePlaySound(id, kSpeechChannel, -1);
    TimeSinceLastSpeech = 0;
}

// Uses the first empty entry from the current position on; entries already played are not reused
// until the queue is cleared. With entries 0 to 3 taken, the new line is dropped.
void AddToSpeechQueue(int id) {
    if (SpeechQueuePos > 3) return;
    for (int i = SpeechQueuePos; i <= 3; ++i) {
        if (SpeechQueue[i] == -1) {
            SpeechQueue[i] = id;
            return;
        }
    }
}

// Replaces whatever was queued and starts a at once, unless speech is playing. The first -1 ends
// the sequence, so unused places belong at the end; a -1 in a discards the other three.
void PlaySpeechSeq(int a, int b, int c, int d) {
    if (ChannelInUse(kSpeechChannel)) return;
    SpeechQueue[0] = a;
    SpeechQueue[1] = b;
    SpeechQueue[2] = c;
    SpeechQueue[3] = d;
    SpeechQueuePos = 0;
    SpeechQueueStep();
}

int IsSpeechPlaying() { return ChannelInUse(kSpeechChannel) || SpeechQueue[SpeechQueuePos] != -1 ? 1 : 0; }

void ClearSpeechQueue() {
    for (int32_t& e : SpeechQueue) e = -1;
    SpeechQueuePos = 0;
}

// ---- Alarm and thunder

void TriggerAlarm(int car) {
    if (car < 1 || car > kTrafficSlots) return;
    if (civilian_ai_data[car - 1].knocked) return;
    const _CAR_DATA& c = car_data[car];
    Play3DSound(11, 10, float(c.world_pos[0]), float(c.world_pos[1]), float(c.world_pos[2]));
    CarNumAlarm = car;
}


// ---- Passenger comments

void ControlBitchingSounds(int pad_bits) {
    if (GamePaused || (s.links.stop_pad_reads && *s.links.stop_pad_reads)) return;
    const _CAR_DATA& car = car_data[0];
    // One countdown shared by modes 1 and 2 and the lose-the-tail lines, so a new value set by one
    // of them also changes the wait of the others.
    int32_t& delay = s.current_sound_delay;
    if (gBitchingMode == 2) {
        // Damage is compared in steps of 8 points, so smaller changes within a step bring no
        // complaint.
        const int d = car.total_damage >> 3;
        if (d != s.last_damage) {
            s.president_time = 0;
            Comment& c = s.pres_sounds[(game_frame >> 2) & 1];
            if (game_frame - c.last > delay) {
                PlaySpeech(kBank15 + c.sample);
                c.last = game_frame;
            }
            const int r = Random();
            // Gives 350 to 531 ticks, drawn again at each damage change whether or not a line was
            // spoken.
            delay = 50 * (r & 3) + (r & 31) + 350;
        } else if (car.speed > 30 && ++s.president_time >= 1000) {
            PlaySpeech(kBank15);
            s.president_time = 0;
        }
        s.last_damage = d;
    } else if (gBitchingMode == 3) {
        HandleTaxiSounds(pad_bits);
    } else if (gBitchingMode == 1) {
        if (!s.ali_sound_on) {
            s.ali_sound_on = 1;
            const int r = Random();
            delay = 50 * (r & 7) + (r & 15) + 500;
        } else if (--delay <= 0) {
            Comment& c = s.ali_sounds[game_frame & 3];
            const int r = Random();
            if (game_frame - c.last > 2250) {
                // Bypasses PlaySpeech, so there is no test for a busy channel and
                // TimeSinceLastSpeech is not reset.
                SimplePlaySound(kBank15 + c.sample, kSpeechChannel, -1);
                c.last = game_frame;
                delay = 50 * (r & 15) + (r & 31) + 500;
            } else {
                // The chosen line was used within the last 2250 ticks; another pick follows after
                // at most 365.
                delay = 50 * (r & 7) + (r & 15);
            }
        }
    }
    const int tails = LoseTailCount();
    // tails must be above 0 here because it is the divisor that picks the line below. Losing any
    // of the conditions clears tail_sound_on, so the next chase begins with a fresh wait of 200 to
    // 357 ticks.
    if (gEnableLoseTailSounds && FelonyRating > 681 && player_position_known > 0 && tails > 0) {
        if (!s.tail_sound_on) {
            s.tail_sound_on = 1;
            const int r = Random();
            delay = 50 * (r & 3) + (r & 7) + 200;
        } else if (--delay <= 0) {
            Comment& c = s.tail_sounds[game_frame % tails];
            if (game_frame - c.last > delay) {
                PlaySpeech(kBank15 + c.sample);
                c.last = game_frame;
            }
            const int r = Random();
            delay = 50 * (r & 7) + (r & 31) + 750;
        }
    } else {
        s.tail_sound_on = 0;
    }
}

// ---- The taxi passenger

void InitTaxiSounds() {
    gCarCarCollision = 0;
    for (int i = 0; i < 9; ++i) s.taxi[i] = kTaxiSounds[i];
    s.last_id = -1;
    s.Doing360 = s.TurnCount360 = s.Doing180 = s.TurnCount180 = 0;
    s.LastCarDam = s.ReverseTest = s.ReverseCount = s.BrakeTest = s.BrakeCount = s.ReachedSpeed = 0;
}

// Accepts a reaction unless it is the same as the last accepted one or fired within the past 500
// ticks, so callers may repeat an id on every tick. Id 4 queues bank-15 sample 2 and adds 500 to
// the bar; id 0 adds 10 without speech.
void PlayTaxiSound(int id) {
    if (id < 0 || id >= 9) return;
    TaxiReaction& t = s.taxi[id];
    if (id == s.last_id || game_frame - t.last <= 500) return;
    if (t.increase > 49) AddToSpeechQueue(kBank15 + t.sample);
    s.last_id = id;
    t.last = game_frame;
    if (s.links.add_to_opponent_bar) s.links.add_to_opponent_bar(float(t.increase));
}

void HandleTaxiSounds(int pad_bits) {
    const _CAR_DATA& car = car_data[0];
    const int w = std::abs(car.forward_speed >> 12);
    const int a = std::abs(car.ang_vel[1] >> 12);
    const int d = car.total_damage >> 3;
    // The spin has to last: one call arms the count, 70 run it down, and the reaction is tried
    // from the 72nd on. Dropping to 300 or below starts over.
    if (a > 300) {
        if (!s.Doing360) {
            s.Doing360 = 1;
            s.TurnCount360 = 70;
        } else if (s.TurnCount360 > 0) {
            --s.TurnCount360;
        } else {
            TryTaxi(4);
        }
    } else {
        s.Doing360 = 0;
    }
    if (a > 250) {
        if (!s.Doing180) {
            // Pad bit 0x20 is needed only to arm this test; afterwards the turn rate alone keeps
            // it running.
            if (pad_bits & 0x20) {
                s.Doing180 = 1;
                s.TurnCount180 = 40;
            }
        } else if (s.TurnCount180 > 0) {
            --s.TurnCount180;
        } else {
            TryTaxi(2);
        }
    } else {
        s.Doing180 = 0;
    }
    bool damage_tick = false;
    if (gCarCarCollision) {
        gCarCarCollision = 0;
        s.LastCarDam = d;
        TryTaxi(5);
    } else if (d - s.LastCarDam > 30) {
        s.LastCarDam = d;
        TryTaxi(7);
        damage_tick = true;
    }
    // 696321 is 170 * 4096 + 1, so the test arms above 170 in the units of w. Below that, pad bit
    // 0x1 must stay held for 39 calls before the reaction is tried on the 40th; releasing it or a
    // damage tick disarms the test.
    if (car.forward_speed >= 696321) {
        s.BrakeTest = 1;
        s.BrakeCount = 39;
    } else if (!(pad_bits & 0x1) || damage_tick) {
        s.BrakeTest = 0;
    } else if (s.BrakeTest) {
        if (s.BrakeCount > 0)
            --s.BrakeCount;
        else
            TryTaxi(0);
    }
    if (damage_tick || car.speed < 270) {
        s.ReachedSpeed = 0;
    } else {
        // Exactly 270 neither counts nor resets. The sixth counted call tries reaction 8 and
        // starts the count again.
        if (car.speed > 270) ++s.ReachedSpeed;
        if (s.ReachedSpeed > 5) {
            TryTaxi(8);
            s.ReachedSpeed = 0;
        }
    }
    if (w > 50 && (pad_bits & 0x40)) TryTaxi(6);
    if (w > 50 && (pad_bits & 0x20)) TryTaxi(1);
    s.ReverseCount = 40;
}
