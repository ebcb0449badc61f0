// The event runner (events.h): starts the events whose trigger fires, steps each active event's
// objects through their programs every tick, hands the scenery collision and the drawing their
// objects, keeps the event keyframe, and animates the level's one burst of moveable objects.
#include "Game/missions/events.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_draw.h"
#include "Game/missions/set_pieces.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/level.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/moveable_objects.h"

EVENT_DATA* FirstEvent = nullptr;
// The runner's cursor, together with main_model and commands. Handlers read their parameters
// through commands and reach their event through main_event, so code that runs another event in
// the middle of a program must save and restore all three, as RunTrigger does.
EVENT_DATA* main_event = nullptr;
EVENT_OBJECT* main_model = nullptr;
uint8_t* commands = nullptr;
int32_t num_events = 0;
// State of the object burst: 0 waits for the player, 1 launches on the current pass, 2 means the
// objects are in flight. It is stored in the keyframe with the events.
int32_t temp_triggered = 0;

namespace {

constexpr float kPi = 3.14159265358979f;
// The object burst: the moveable objects of model 5 near this map point.
constexpr int kBurstModel = 5;
constexpr float kBurstX = 36606.0f, kBurstZ = 416984.0f;

struct RunnerState {
    LogOnce endless_loop;
} s;

// ---- Reading a command's parameters (little-endian, unaligned) ----
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
int16_t I16(const uint8_t* p) { return int16_t(U16(p)); }
float F32(const uint8_t* p) {
    // The bytes are widened to 32 bits before shifting and the bits moved with memcpy, since
    // commands are packed and a float pointer into them could be misaligned.
    const uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
void SetU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
// Parameter k of the command at `commands`, at byte offset `at` after the opcode.
int16_t IParam(int at) { return I16(commands + 2 + at); }
float FParam(int at) { return F32(commands + 2 + at); }

// Angles are 4096 units to a full turn. The mask also wraps negative angles, so -1024 reads entry
// 3072.
float Sin(int angle) { return fsintab[angle & 4095]; }
// Cosine is sine a quarter turn further on. The mask comes before the added 1024, so the table
// must hold entries up to 5119.
float Cos(int angle) { return fsintab[(angle & 4095) + 1024]; }

const _CAR_DATA& Player() { return car_data[PlayerCar >= 0 && PlayerCar < kCarDataRecords ? PlayerCar : 0]; }

// Row-major map cell under the player. The halved counts shift a map centred on the origin to
// indices from zero; without a cell size the answer is -1.
int32_t PlayerCell() {
    if (cell_size <= 0) return -1;
    const _CAR_DATA& car = Player();
    return car.world_pos[0] / cell_size + cells_across_halved +
           cells_across * (car.world_pos[2] / cell_size + cells_down_halved);
}

// Compares squared lengths, which saves the root, and ignores height.
bool InsideRadius(const EVENT_DATA& e) {
    const float dx = float(Player().world_pos[0]) - e.x, dz = float(Player().world_pos[2]) - e.z;
    return dx * dx + dz * dz <= e.radius_sq;
}

float Distance3(const EVENT_OBJECT& o) {
    const float dx = o.target_x - o.x, dy = o.target_y - o.y, dz = o.target_z - o.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Moves past the current command by its table length. An opcode outside the table, or one without
// a length there, counts as a bare two-byte opcode. Handlers must read their parameters first,
// because those are addressed from commands.
void Advance() {
    const uint16_t op = U16(commands);
    commands += op < kEventOpcodes && kEventCommandBytes[op] > 0 ? kEventCommandBytes[op] : 2;
}

// A stop box set on the object holds it while the player's car or an active traffic car stands
// in the box ahead of it.
bool CarBlockingEvent(const EVENT_OBJECT& o) {
    if (!o.stop_box) return false;
    const float fx = Cos(o.heading), fz = Sin(o.heading);
    auto inside = [&](const _CAR_DATA& car) {
        const float dx = float(car.world_pos[0]) - o.x, dz = float(car.world_pos[2]) - o.z;
        // The car's offset is turned into the object's own axes. With heading 0 (fx 1, fz 0), a
        // car at dx 100, dz 20 is 100 ahead and 20 to the side. box_width is measured to either
        // side of the centre line, so the box spans twice that value.
        const float along = dx * fx + dz * fz, across = -dx * fz + dz * fx;
        return along >= 0 && along <= o.box_length && std::fabs(across) <= o.box_width;
    };
    if (inside(Player())) return true;
    // Traffic slot n drives car record n + 1, hence the shifted index.
    for (int slot = 0; slot < kTrafficSlots; ++slot)
        if (civilian_ai_data[slot].state != kAiEmpty && inside(car_data[slot + 1])) return true;
    return false;
}

// A blocked object gets a zero step but keeps its speed, so it moves off at the same pace once the
// box is clear.
float StepSize(const EVENT_OBJECT& o) { return CarBlockingEvent(o) ? 0.0f : o.speed; }

// Resets pose, flags and program position only. Speed, target, stop box, palette and the counters
// inside the program carry over from an earlier run, so a program that depends on them has to set
// them itself.
void StartEvent(EVENT_DATA* e) {
    e->flags |= kEventActive;
    for (EVENT_OBJECT* o = e->objects; o; o = o->next) {
        o->x = o->y = o->z = 0;
        o->rot_x = o->heading = o->rot_z = 0;
        o->dir_x = o->dir_y = o->dir_z = 0;
        o->flags = 0;
        o->pc = o->code;
    }
}

// Declared early because the calls are circular: a trigger command starts events here, which run
// through DoEvent and RunObject back into the handlers.
int StartKeyed(int key);

// ---- The handlers: 1 goes on with the next command this tick, 0 ends the object's turn ----
using Handler = int (*)(EVENT_OBJECT& o);

// Yields without advancing, so the object meets the same command next tick and its program stays
// parked here. Movement and turning in DoEvent still go on.
int Stay(EVENT_OBJECT&) { return 0; }

int SetModel(EVENT_OBJECT& o) {
    // Clones run the same program bytes, so a model number written there would give the whole
    // group one model; these objects keep the number they already hold.
    if (!(main_event->flags & (kEventHasClones | kEventClone))) o.model = IParam(0);
    o.x = FParam(2);
    o.y = FParam(6);
    o.z = FParam(10);
    // Keeps only the destroyed bit, so movement, turning, target, message and collision flags all
    // start clear after this command.
    o.flags &= kObjectDestroyed;
    Advance();
    return 1;
}
int SetRotation(EVENT_OBJECT& o) {
    o.rot_x = IParam(0);
    o.heading = IParam(2);
    o.rot_z = IParam(4);
    Advance();
    return 1;
}
int ModelTarget(EVENT_OBJECT& o) {
    o.target_x = FParam(0);
    o.target_y = FParam(4);
    o.target_z = FParam(8);
    o.flags = uint16_t((o.flags & ~(kObjectPointTarget | kObjectPlayerTarget | kObjectArrived)) | kObjectPointTarget);
    Advance();
    return 1;
}
int TargetPlayer(EVENT_OBJECT& o) {
    o.flags = uint16_t((o.flags & ~(kObjectPointTarget | kObjectPlayerTarget | kObjectArrived)) | kObjectPlayerTarget);
    Advance();
    return 1;
}
void PutOnTarget(EVENT_OBJECT& o) {
    o.x = o.target_x;
    o.y = o.target_y;
    o.z = o.target_z;
    o.flags |= kObjectArrived;
}
// Stays on this command and reads the target again each tick until the object arrives. With speed
// 0 it is passed over without moving.
int ModelMoveTo(EVENT_OBJECT& o) {
    o.flags &= ~kObjectArrived;
    o.target_x = FParam(0);
    o.target_y = FParam(4);
    o.target_z = FParam(8);
    if (o.speed == 0) {
        Advance();
        return 1;
    }
    const float step = StepSize(o);
    const float d = Distance3(o);
    // With distance 50 and step 20 the object goes to 30, then 10, and on the third tick snaps
    // onto the target. The test is strict, so an object held by its stop box, with step 0, waits
    // here instead of arriving.
    if (d < step) {
        PutOnTarget(o);
        Advance();
        return 1;
    }
    if (d > 0 && step > 0) {
        o.x += (o.target_x - o.x) / d * step;
        o.y += (o.target_y - o.y) / d * step;
        o.z += (o.target_z - o.z) / d * step;
    }
    return 0;
}
int ModelMove(EVENT_OBJECT& o) {
    o.speed = FParam(0);
    o.dir_x = FParam(4);
    o.dir_y = FParam(8);
    o.dir_z = FParam(12);
    Advance();
    return 1;
}
int ModelStop(EVENT_OBJECT& o) {
    o.speed = 0;
    Advance();
    return 1;
}
int ModelVelocity(EVENT_OBJECT& o) {
    o.speed = FParam(0);
    Advance();
    return 1;
}
// Lowers the speed by the second parameter each tick until it reaches the first. From 10 with
// decrement 3 and goal 5 it goes to 7 and yields, then to 4, which is raised to 5, and the program
// goes on. The moving flag stays set, so DoEvent keeps carrying the object along its heading.
int ModelSlow(EVENT_OBJECT& o) {
    o.flags |= kObjectMoving;
    o.speed -= FParam(4);
    if (o.speed > FParam(0)) return 0;
    o.speed = FParam(0);
    Advance();
    return 1;
}
int ModelSpeed(EVENT_OBJECT& o) {
    o.flags |= kObjectMoving;
    o.speed += FParam(4);
    if (o.speed < FParam(0)) return 0;
    o.speed = FParam(0);
    Advance();
    return 1;
}
int ModelWait(EVENT_OBJECT&) {
    // The counter lives in the program (shared by the clones of a group).
    uint8_t* counter = commands + 4;
    // A counter of 2 yields on two ticks and lets the program go on at the third. The first wait
    // uses the count already in the program; the word before it is the reload value for the next
    // time round.
    const uint16_t left = U16(counter);
    if (left != 0) {
        SetU16(counter, uint16_t(left - 1));
        return 0;
    }
    SetU16(counter, U16(commands + 2));
    Advance();
    return 1;
}
// Yields at once, after which DoEvent skips the object until StartEvent clears the flag.
int ModelDestroy(EVENT_OBJECT& o) {
    o.flags |= kObjectDestroyed;
    Advance();
    return 0;
}
// Clearing the active flag makes RunObject return false, so DoEvent leaves at once: later objects
// are not stepped this tick and no program position is saved.
int TerminateEvent(EVENT_OBJECT&) {
    main_event->flags &= ~kEventActive;
    Advance();
    return 0;
}
int SendMessage(EVENT_OBJECT& o) {
    const int16_t kind = IParam(0), value = IParam(2);
    if (kind == 1)
        o.flags = value ? uint16_t(o.flags | kObjectMessage) : uint16_t(o.flags & ~kObjectMessage);
    else if (kind == 2)
        o.palette = value;
    Advance();
    return 1;
}
int Skip(EVENT_OBJECT&) {
    Advance();
    return 1;
}
int Loop(EVENT_OBJECT&) {
    // The distance counts back from the parameter, not from the opcode. A Loop at offset 20 with
    // distance 12 lands at 20 + 2 - 12 = 10. It is unsigned, so the jump cannot go forward.
    const int distance = U16(commands + 2);
    commands = commands + 2 - distance;
    return 1;
}
// Holds the reload value, the live counter and the jump distance, in that order; the distance
// counts back from its own position. A counter of 3 jumps back three times, so the body runs four
// times before the counter is refilled and the program goes on.
int LoopCount(EVENT_OBJECT&) {
    uint8_t* counter = commands + 4;
    const uint16_t left = U16(counter);
    if (left != 0) {
        SetU16(counter, uint16_t(left - 1));
        commands = commands + 6 - U16(commands + 6);
    } else {
        SetU16(counter, U16(commands + 2));
        Advance();
    }
    return 1;
}
// Starts the events of a key from inside a step, keeping the runner's place.
int RunTrigger(int key) {
    EVENT_DATA* event = main_event;
    EVENT_OBJECT* model = main_model;
    uint8_t* at = commands;
    StartKeyed(key);
    main_event = event;
    main_model = model;
    commands = at;
    return 1;
}
int Trigger(EVENT_OBJECT&) {
    const int key = U16(commands + 2);
    Advance();
    return RunTrigger(key);
}
int StopBox(EVENT_OBJECT& o) {
    o.stop_box = 1;
    o.box_width = IParam(0);
    o.box_length = IParam(2);
    Advance();
    return 1;
}
int TurnToTarget(EVENT_OBJECT& o) {
    // A toggle: a second use switches the turning off again.
    o.flags ^= kObjectTurnToTarget;
    Advance();
    return 1;
}
// Only watches for arrival; DoEvent does the moving, along the heading, while the moving flag is
// set. The distance includes height but that movement changes only x and z, so the target's height
// must lie within one step of the object's.
int WaitForTarget(EVENT_OBJECT& o) {
    o.flags = uint16_t((o.flags | kObjectMoving) & ~kObjectArrived);
    if (o.speed == 0) {
        o.flags &= ~kObjectMoving;
        Advance();
        return 1;
    }
    if (Distance3(o) >= o.speed) return 0;
    PutOnTarget(o);
    o.flags &= ~kObjectMoving;
    Advance();
    return 1;
}
int TrigNext(EVENT_OBJECT&) {
    const int key = U16(commands + 2);
    Advance();
    // Depends on list order: when a clone follows this event, the next key up is started and the
    // command's own key is ignored. Otherwise that key is used, with 0 meaning none.
    if (main_event->next && (main_event->next->flags & kEventClone)) return RunTrigger(uint16_t(main_event->key + 1));
    if (key != 0) return RunTrigger(key);
    return 1;
}
// Drives a quarter circle: the heading turns 1024 units while the object covers the arc. Radius
// 200 at speed 10 gives an arc of about 314 and a step of 32 units, done in 32 ticks. n from 0 to
// 3 turns upward from n quarters; a larger n turns downward, so 5 goes from 1024 to 0.
int ModelTurn(EVENT_OBJECT& o) {
    const float radius = FParam(0);
    const int n = IParam(4);
    const float arc = kPi * radius / 2.0f;
    const float fstep = arc > 0 ? 1024.0f * o.speed / arc : 65536.0f;
    // A useless radius gives 65536, which wraps away in the heading and exceeds any 16-bit
    // remainder, so the turn ends at once.
    const int step = std::isfinite(fstep) && fstep < 65536.0f ? int(fstep) : 65536;
    if (!(o.flags & kObjectTurning)) o.heading = int16_t((n & 3) * 1024);
    // Arrived is set to keep DoEvent's turn towards a target from working against this heading.
    o.flags |= kObjectMoving | kObjectArrived | kObjectTurning;
    int remaining;
    if (n <= 3) {
        o.heading = int16_t(o.heading + step);
        remaining = (((n & 3) * 1024 + 1024) - o.heading) & 0xFFFF;
    } else {
        o.heading = int16_t((o.heading - step) & 4095);
        remaining = (o.heading - ((n + 3) & 3) * 1024) & 0xFFFF;
    }
    if (remaining < step) {
        o.flags &= ~(kObjectTurning | kObjectMoving);
        Advance();
        return 1;
    }
    return 0;
}
int ModelSpeedCurve(EVENT_OBJECT& o) {
    const int f = IParam(0);
    const float tx = FParam(2), tz = FParam(6), base = FParam(10), peak = FParam(14);
    o.flags &= ~kObjectArrived;
    o.target_x = tx;
    o.target_z = tz;
    const float dx = tx - o.x, dz = tz - o.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    // The turning flag marks that the curve has begun, so the inverse of the full distance is
    // taken once, at the start, and stays fixed while the remaining distance shrinks.
    if (!(o.flags & kObjectTurning)) {
        o.inv_distance = d > 0 ? 1.0f / d : 0.0f;
        o.flags |= kObjectTurning;
    }
    // b runs from 0 at the start to 2048 at the target. Bit 1 of f eases in over the first
    // quarter, bit 2 eases out over the last; between them the speed is peak. With 350 of 400
    // left, b is 256 and the angle 512, so the speed is base plus about 0.71 of the difference.
    // When easing in, base must be above zero or the object never leaves its start.
    const float b = 2048.0f - 2048.0f * d * o.inv_distance;
    int angle = 1024;
    if (b < 512 && (f & 1))
        angle = int(2 * b);
    else if (b > 1536 && (f & 2))
        angle = int(2 * (b - 1536)) + 1024;
    o.speed = base + (peak - base) * fsintab[angle & 4095];
    // The zero test also guards the divisions by d below.
    if (d < o.speed || d == 0) {
        o.x = tx;
        o.z = tz;
        o.flags = uint16_t((o.flags | kObjectArrived) & ~kObjectTurning);
        Advance();
        return 1;
    }
    o.x += dx / d * o.speed;
    o.z += dz / d * o.speed;
    return 0;
}
int ModelRotate(EVENT_OBJECT& o) {
    const int axis = IParam(0), step = IParam(2), target = IParam(4);
    int16_t* angle = axis == 0 ? &o.rot_x : axis == 1 ? &o.heading : nullptr;
    if (!angle) return 0;   // another axis never completes
    // Size of the step whichever way a backward turn is written: -32 and 4064 both give 32. The
    // object snaps onto the target once it is nearer than that.
    const int size = (step & 4095) >= 2048 ? 4096 - (step & 4095) : step;
    if (std::abs(target - *angle) < std::abs(size)) {
        *angle = int16_t(target);
        Advance();
        return 1;
    }
    *angle = int16_t((*angle + step) & 4095);
    return 0;
}
int CollisionsOff(EVENT_OBJECT& o) {
    o.flags |= kObjectNoCollisions;
    Advance();
    return 1;
}

// Indexed by opcode, so the order must match kEventCommandBytes. Skip passes over a command
// without effect, while Stay parks the program on it.
constexpr Handler kExecuteEvent[kEventOpcodes] = {
    Stay,          Stay,         Stay,          Stay,         SetModel,       SetRotation,   ModelTarget,
    TargetPlayer,  ModelMoveTo,  ModelMove,     ModelStop,    ModelVelocity,  ModelSlow,     ModelSpeed,
    ModelWait,     ModelDestroy, TerminateEvent, SendMessage, Skip,           Stay,          Loop,
    LoopCount,     Trigger,      Skip,          StopBox,      Stay,           TurnToTarget,  WaitForTarget,
    TrigNext,      ModelTurn,    ModelSpeedCurve, ModelRotate, CollisionsOff,
};

// The object's program until a command yields; false when the event stopped meanwhile.
bool RunObject(EVENT_OBJECT& o) {
    commands = o.pc;
    // An object without a program still counts as run; commands is null here and DoEvent stores
    // that back.
    if (!commands) return true;
    const uint8_t* const end = o.code + o.code_len;
    for (int n = 0;; ++n) {
        if (n >= kMaxEventCommandsPerTick) {
            s.endless_loop("Event program of model %d ran %d commands in one tick without waiting; it goes on next tick",
                           int(o.model), kMaxEventCommandsPerTick);
            break;
        }
        if (commands < o.code || commands + 2 > end) {
            commands = o.code;   // a damaged jump: the program starts again
            break;
        }
        const uint16_t op = U16(commands);
        if (op >= kEventOpcodes) break;
        // The whole command must lie inside the program before its handler reads parameters. A
        // cut-off or unknown command leaves the position unchanged, so the object parks there.
        if (kEventCommandBytes[op] > 0 && commands + kEventCommandBytes[op] > end) break;
        if (kExecuteEvent[op](o) == 0) break;
    }
    return (main_event->flags & kEventActive) != 0;
}

// Turns at most 32 units a call, the shorter way round. From 4080 towards 40 the difference is 56,
// so the heading becomes 16; the next call is within 32 and lands on 40.
void Turn(EVENT_OBJECT& o, int wanted) {
    const int diff = ((wanted - o.heading) & 4095);
    const int signed_diff = diff >= 2048 ? diff - 4096 : diff;
    if (std::abs(signed_diff) < 32)
        o.heading = int16_t(wanted & 4095);
    else
        o.heading = int16_t((o.heading + (signed_diff > 0 ? 32 : -32)) & 4095);
}

// Starts every inactive event with this key and runs its first step at once. Returns the last
// event's DoEvent result, or the key itself when nothing started.
int StartKeyed(int key) {
    int result = key;
    for (EVENT_DATA* e = FirstEvent; e; e = e->next) {
        if (!(e->flags & kEventKeyTrigger) || (e->flags & kEventActive) || e->key != uint16_t(key)) continue;
        StartEvent(e);
        main_event = e;
        result = DoEvent();
    }
    return result;
}

void FreeEvent(EVENT_DATA* e) {
    for (EVENT_OBJECT* o = e->objects; o;) {
        EVENT_OBJECT* next = o->next;
        // Clones point at the program of the event they were copied from, so only the owner frees
        // it. Programs go back through free, objects and events through delete.
        if (!(e->flags & kEventClone)) std::free(o->code);
        delete o;
        o = next;
    }
    delete e;
}

void FreeEventList() {
    for (EVENT_DATA* e = FirstEvent; e;) {
        EVENT_DATA* next = e->next;
        FreeEvent(e);
        e = next;
    }
    FirstEvent = nullptr;
    main_event = nullptr;
    main_model = nullptr;
    commands = nullptr;
    num_events = 0;
}

}  // namespace

void InitEventGlobals() {
    FreeEventList();
    temp_triggered = 0;
    // A fresh LogOnce lets the warning appear again after a reset.
    s.endless_loop = LogOnce();
}

void DestroyEvents() {
    FreeEventList();
    if (num_event_models) {
        KillEventsModelMem();
        num_event_models = 0;
    }
}

int DoEvent() {
    EVENT_DATA* e = main_event;
    if (!e || GamePaused) return 1;
    // Cell and radius events stop when the player leaves and start from the beginning on return.
    // Keyed events ignore the player's place and run until something stops them.
    if (!(e->flags & kEventKeyTrigger)) {
        const bool holds = (e->flags & kEventCellTrigger) ? PlayerCell() == e->cell : InsideRadius(*e);
        if (!holds) {
            e->flags &= ~kEventActive;
            return 0;
        }
    }
    for (EVENT_OBJECT* o = e->objects; o; o = o->next) {
        if (o->flags & kObjectDestroyed) continue;
        main_model = o;
        if (!RunObject(*o)) return 0;
        if (o->flags & kObjectDestroyed) continue;
        // Turns only while the turning flag is set and the arrived flag is not.
        if ((o->flags & (kObjectTurnToTarget | kObjectArrived)) == kObjectTurnToTarget)
            Turn(*o, Arc_Tan(int(o->target_z - o->z), int(o->target_x - o->x)));
        if (o->speed != 0 && (o->flags & kObjectMoving)) {
            const float step = StepSize(*o);
            o->x += step * Cos(o->heading);
            o->z += step * Sin(o->heading);
        }
        // Saved last, and only for objects that ran through; the early exits above leave the old
        // position, which StartEvent replaces on a restart.
        o->pc = commands;
    }
    return 1;
}

// An event that fires is stepped in the same tick. One started by key from another event's program
// has already had its first step, and if it stands later in the list this walk steps it again in
// the same tick.
void EventHandler() {
    const int32_t cell = PlayerCell();
    for (EVENT_DATA* e = FirstEvent; e; e = e->next) {
        if (!(e->flags & kEventActive)) {
            if (e->flags & kEventKeyTrigger) continue;
            const bool fires = (e->flags & kEventCellTrigger) ? cell == e->cell : InsideRadius(*e);
            if (!fires) continue;
            StartEvent(e);
        }
        main_event = e;
        DoEvent();
    }
}

int TriggerEvent(int key) { return StartKeyed(key & 0xFFFF); }

void KillEvent(int key) {
    for (EVENT_DATA* e = FirstEvent; e; e = e->next)
        if ((e->flags & kEventKeyTrigger) && (e->flags & kEventActive) && e->key == uint16_t(key))
            e->flags &= ~kEventActive;
}

// Restarts the current event whatever its trigger. DoEvent still tests the place, so a cell or
// radius event stops again at once if the player is outside.
void ActivateEvent() {
    if (!main_event) return;
    StartEvent(main_event);
    DoEvent();
}

void DisableEvents() {
    for (EVENT_DATA* e = FirstEvent; e; e = e->next) e->flags &= ~kEventActive;
}

void TurnEventModelTo(EVENT_OBJECT* object, float x, float z) {
    if (object) Turn(*object, Arc_Tan(int(z - object->z), int(x - object->x)));
}

void ResetBoxes() {}

void DisplayEvents() {
    if (MissionDrawHooks().display_events) MissionDrawHooks().display_events();
}

// Fills views and models in parallel, the same index describing one object, and returns how many
// were written, at most room.
int EventCollisionObjects(_OUT_CELL_OBJECT* views, MODEL** models, int room) {
    int n = 0;
    for (const EVENT_DATA* e = FirstEvent; e && n < room; e = e->next) {
        if (!(e->flags & kEventActive)) continue;
        for (const EVENT_OBJECT* o = e->objects; o && n < room; o = o->next) {
            if (o->flags & (kObjectDestroyed | kObjectNoCollisions)) continue;
            if (o->model < 0 || o->model >= num_event_models || o->model >= kMaxEventModels || !event_model_list[o->model])
                continue;
            _OUT_CELL_OBJECT& v = views[n];
            v = {};
            v.model = kEventModelNumber + o->model;
            v.x = o->x;
            v.y = o->y;
            v.z = o->z;
            // The view's angle runs opposite to the heading: 1024 becomes 3072.
            v.angle = (-int(o->heading)) & 4095;
            models[n] = event_model_list[o->model];
            ++n;
        }
    }
    return n;
}

// ---- The keyframe ----
namespace {
constexpr uint32_t kKeyframeMagic = 0x4B565445;   // "ETVK"

// The order and widths here must match the reads in ReadEventKeyframe, which has no field tags to
// recover by.
void PutObject(ByteWriter& w, const EVENT_OBJECT& o) {
    for (float v : {o.x, o.y, o.z}) w.f32le(v);
    for (int16_t v : {o.rot_x, o.heading, o.rot_z}) w.s16le(v);
    for (float v : {o.target_x, o.target_y, o.target_z, o.dir_x, o.dir_y, o.dir_z}) w.f32le(v);
    w.u32le(o.stop_box);
    for (int16_t v : {o.box_width, o.box_length, o.palette}) w.s16le(v);
    w.f32le(o.speed);
    w.u16le(o.flags);
    w.s16le(o.model);
    w.s32le(o.code_len);
    // Stored as an offset, since the program's address may differ when the block is read back; -1
    // stands for no position.
    w.s32le(o.pc && o.code ? int32_t(o.pc - o.code) : -1);
    w.f32le(o.inv_distance);
}
}  // namespace

std::vector<uint8_t> StoreEventKeyframe() {
    ByteWriter w;
    w.u32le(kKeyframeMagic);
    w.s32le(num_events);
    w.s32le(temp_triggered);
    for (const EVENT_DATA* e = FirstEvent; e; e = e->next) {
        w.u16le(e->flags);
        w.s16le(e->model_count);
        w.u16le(e->key);
        w.s16le(e->group_key);
        w.s32le(e->cell);
        w.f32le(e->radius_sq);
        w.f32le(e->x);
        w.f32le(e->z);
        int32_t objects = 0;
        for (const EVENT_OBJECT* o = e->objects; o; o = o->next) ++objects;
        w.s32le(objects);
        for (const EVENT_OBJECT* o = e->objects; o; o = o->next) {
            PutObject(w, *o);
            const bool owns = !(e->flags & kEventClone);
            w.u8(owns ? 1 : 0);
            // The program itself is saved because ModelWait and LoopCount keep their live counters
            // in it. Clones share those bytes, so they are written once, with the owner.
            if (owns && o->code) w.bytes(o->code, size_t(o->code_len));
        }
    }
    return w.take();
}

bool ReadEventKeyframe(std::span<const uint8_t> block) {
    ByteReader r(block);
    if (r.u32le() != kKeyframeMagic || r.s32le() != num_events) return LogFailure("Event keyframe: not of this event list");
    const int32_t burst = r.s32le();
    // A first pass checks the whole block against the list; the second applies it.
    for (int pass = 0; pass < 2; ++pass) {
        ByteReader in(block);
        // Skips the magic, event count and burst state, three words of four bytes.
        in.skip(12);
        for (EVENT_DATA* e = FirstEvent; e; e = e->next) {
            EVENT_DATA head{};
            head.flags = in.u16le();
            head.model_count = in.s16le();
            head.key = in.u16le();
            head.group_key = in.s16le();
            head.cell = in.s32le();
            head.radius_sq = in.f32le();
            head.x = in.f32le();
            head.z = in.f32le();
            int32_t objects = 0;
            for (const EVENT_OBJECT* o = e->objects; o; o = o->next) ++objects;
            // The clone bit must agree because it decides who owns and frees a program.
            if (in.s32le() != objects || (head.flags & kEventClone) != (e->flags & kEventClone))
                return LogFailure("Event keyframe: the events do not match the list");
            if (pass == 1) {
                e->flags = head.flags;
                e->model_count = head.model_count;
                e->key = head.key;
                e->group_key = head.group_key;
                e->cell = head.cell;
                e->radius_sq = head.radius_sq;
                e->x = head.x;
                e->z = head.z;
            }
            for (EVENT_OBJECT* o = e->objects; o; o = o->next) {
                EVENT_OBJECT v{};
                v.x = in.f32le(), v.y = in.f32le(), v.z = in.f32le();
                v.rot_x = in.s16le(), v.heading = in.s16le(), v.rot_z = in.s16le();
                v.target_x = in.f32le(), v.target_y = in.f32le(), v.target_z = in.f32le();
                v.dir_x = in.f32le(), v.dir_y = in.f32le(), v.dir_z = in.f32le();
                v.stop_box = in.u32le();
                v.box_width = in.s16le(), v.box_length = in.s16le(), v.palette = in.s16le();
                v.speed = in.f32le();
                v.flags = in.u16le();
                v.model = in.s16le();
                const int32_t code_len = in.s32le();
                const int32_t pc = in.s32le();
                v.inv_distance = in.f32le();
                const uint8_t owns = in.u8();
                // A position up to code_len - 2 leaves room for an opcode: 20 bytes allow offsets
                // up to 18.
                if (code_len != o->code_len || pc < -1 || pc > code_len - 2 || owns != ((e->flags & kEventClone) ? 0 : 1))
                    return LogFailure("Event keyframe: an object does not match its program");
                // Clamped to what is left so that taking the span stays in bounds on a short
                // block; the skip below then reports the truncation.
                const std::span<const uint8_t> code = owns && o->code ? in.rest().first(std::min(in.remaining(), size_t(code_len)))
                                                                      : std::span<const uint8_t>();
                if (owns && o->code && !in.skip(size_t(code_len))) return LogFailure("Event keyframe: truncated");
                if (!in.ok()) return LogFailure("Event keyframe: truncated");
                if (pass == 0) continue;
                // Length, program and link come from the live list; the block supplies only
                // values, an offset and program bytes.
                v.code_len = o->code_len;
                v.code = o->code;
                v.pc = pc < 0 ? nullptr : o->code + pc;
                v.next = o->next;
                if (!code.empty()) std::memcpy(o->code, code.data(), code.size());
                *o = v;
            }
        }
        if (!in.ok()) return LogFailure("Event keyframe: truncated");
    }
    temp_triggered = burst;
    return true;
}

// ---- The object burst ----
void DrawMoveableObjects() {
    MOVEABLE_OBJECT* objects = moveable_object_mem ? MoveableObjects() : nullptr;
    if (!objects || num_moveable_objects <= 0) return;
    const _CAR_DATA& car = Player();
    if (temp_triggered == 0) {
        if (std::fabs(float(car.world_pos[0]) - kBurstX) <= 499.0f && std::fabs(float(car.world_pos[2]) - kBurstZ) <= 499.0f)
            temp_triggered = 1;
    }
    if (temp_triggered == 1) {
        for (int i = 0; i < num_moveable_objects; ++i) {
            MOVEABLE_OBJECT& m = objects[i];
            if (m.model != kBurstModel) continue;
            // Height above the rest level of -100, in layers of 200: y of -300 gives 1 and so the
            // middle launch speeds.
            const float a = std::fabs((m.position.y + 100.0f) / 200.0f);
            float sz = (m.position.z - kBurstZ) / 200.0f;
            // Turns the offset around so that objects nearer the centre fly faster sideways. An
            // offset of 100 gives 0.5, then 2.5, so z speed is 40; in the middle layer x speed is
            // 16 * 0.5 - 64 = -56.
            sz = sz < 0 ? -(3.0f - std::fabs(sz)) : (3.0f - std::fabs(sz));
            float up, base;
            if (a < 0.8f)
                up = -96.0f, base = 240.0f;
            else if (a <= 2.0f)
                up = -32.0f, base = 64.0f;
            else
                up = -16.0f, base = 32.0f;
            m.velocity.y = up;
            m.velocity.z = 16.0f * sz;
            m.velocity.x = 16.0f * (3.0f - std::fabs(sz)) - base;
            m.spin[0] = uint16_t(std::rand() & 63);
            m.spin[1] = uint16_t(std::rand() & 127);
            m.spin[2] = uint16_t(std::rand() & 31);
            m.rest = 0;
        }
        temp_triggered = 2;
        return;
    }
    if (temp_triggered != 2) return;
    bool moved = false;
    for (int i = 0; i < num_moveable_objects; ++i) {
        MOVEABLE_OBJECT& m = objects[i];
        if (m.model != kBurstModel || m.rest == 0x8000) continue;
        // y grows downward: above the rest height the object falls.
        if (m.position.y < -100.0f) {
            // Gravity, added once per call while the object is airborne.
            m.velocity.y += 5.0f;
        } else if (std::fabs(m.velocity.x) > 12 || std::fabs(m.velocity.y) > 12 || std::fabs(m.velocity.z) > 12) {
            // Bounce: the object is put back on the rest level, loses 40 percent of its level
            // speed and rebounds with half its fall speed, so 40 down becomes 20 up. Once no axis
            // exceeds 12 it settles instead.
            m.position.y = -100.0f;
            m.velocity.x *= 0.6f;
            m.velocity.z *= 0.6f;
            m.velocity.y *= -0.5f;
            m.spin[0] = uint16_t(std::rand() & 63);
            m.spin[1] = uint16_t(std::rand() & 255);
            m.spin[2] = uint16_t(std::rand() & 127);
        } else {
            m.position.y = -100.0f;
            m.velocity = {0, 0, 0, m.velocity.pad};
            m.spin[0] = m.spin[1] = m.spin[2] = 0;
            // The middle angle is kept, so the object lies flat but still faces the way it landed.
            m.angle[0] = m.angle[2] = 0;
            m.rest = 0x8000;
            continue;
        }
        m.position.x += m.velocity.x;
        m.position.y += m.velocity.y;
        m.position.z += m.velocity.z;
        for (int k = 0; k < 3; ++k) m.angle[k] = uint16_t((m.angle[k] + m.spin[k]) & 4095);
        moved = true;
    }
    // When all have settled the state returns to 0, and a player inside the square starts the
    // burst again on the next call.
    if (!moved) temp_triggered = 0;
}
