// The compiled event list of a level's event script: its scripted scenery (a ferry, a train, a
// swinging bridge, a lifting barrier) as events, each owning the moving objects it drives. The
// event script compiler (event_compiler.cpp) builds the list at each game start after the mission
// script is loaded; the event runner (events.cpp) starts the events whose trigger fires and steps
// their objects' programs once per tick; the world's drawing and scenery collision and the
// mission's event-bound targets read the list. Game thread only.
//
// The game's initialisation calls InitEventGlobals (before the level loads) and CompileEventScript
// (mission.h); the tick calls EventHandler; the frame calls DisplayEvents; the tear-down calls
// DestroyEvents. The mission script starts and stops keyed events (TriggerEvent, KillEvent).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Event flags.
inline constexpr uint16_t kEventActive = 0x2;
inline constexpr uint16_t kEventCellTrigger = 0x4;
inline constexpr uint16_t kEventKeyTrigger = 0x8;
inline constexpr uint16_t kEventHasClones = 0x10;
inline constexpr uint16_t kEventClone = 0x20;

// Object flags.
inline constexpr uint16_t kObjectPointTarget = 0x1;
inline constexpr uint16_t kObjectPlayerTarget = 0x2;
inline constexpr uint16_t kObjectDestroyed = 0x4;
inline constexpr uint16_t kObjectTurnToTarget = 0x10;
inline constexpr uint16_t kObjectMessage = 0x20;
inline constexpr uint16_t kObjectMoving = 0x40;
inline constexpr uint16_t kObjectArrived = 0x80;
inline constexpr uint16_t kObjectTurning = 0x100;
inline constexpr uint16_t kObjectNoCollisions = 0x200;

// One moving model of an event.
struct EVENT_OBJECT {
    float x, y, z;                  // world units; y grows downwards
    int16_t rot_x, heading, rot_z;  // 0 to 4095; heading also steers the movement (0 along +x, 1024 along +z)
    float target_x, target_y, target_z;
    float dir_x, dir_y, dir_z;      // unit direction of the last move command
    uint32_t stop_box;              // 1 once a stop box is set
    int16_t box_width, box_length;
    int16_t palette;                // -1 none
    float speed;                    // world units per tick
    uint16_t flags;                 // kObject...
    int16_t model;                  // index into the level's event models
    int32_t code_len;               // program length in bytes, terminator included
    uint8_t* code;                  // the program (shared by the clones of a group); MODEL_WAIT counts in it
    uint8_t* pc;                    // next command to run
    EVENT_OBJECT* next;             // next object of the event; null ends the list
    float inv_distance;             // MODEL_SPEEDCURVE: 1 / the distance at its start
};

// One event.
struct EVENT_DATA {
    uint16_t flags;                 // kEvent...
    int16_t model_count;            // SET_MODEL lines of the event; 1 for a clone
    uint16_t key;                   // key of a key-triggered event
    int16_t group_key;              // key of the first event of a multi-event group
    int32_t cell;                   // trigger cell: x cell + cells_across * z cell
    float radius_sq;                // trigger radius squared
    float x, z;                     // trigger centre
    EVENT_OBJECT* objects;          // first object; null none
    EVENT_DATA* next;               // next event; null ends the list
};

// Event program opcodes (the u16 at the start of each command).
enum : uint16_t {
    kEvEnd = 0, kEvTriggerRadius = 1, kEvTriggerCell = 2, kEvTriggerValue = 3, kEvSetModel = 4,
    kEvSetRotation = 5, kEvModelTarget = 6, kEvTargetPlayer = 7, kEvModelMoveTo = 8, kEvModelMove = 9,
    kEvModelStop = 10, kEvModelVelocity = 11, kEvModelSlow = 12, kEvModelSpeed = 13, kEvModelWait = 14,
    kEvModelDestroy = 15, kEvTerminateEvent = 16, kEvSendMessage = 17, kEvAddModel = 18, kEvDo = 19,
    kEvLoop = 20, kEvLoopCount = 21, kEvTrigger = 22, kEvPlaySound = 23, kEvStopBox = 24,
    kEvMoveForward = 25, kEvTurnToTarget = 26, kEvWaitForTarget = 27, kEvTrigNext = 28, kEvModelTurn = 29,
    kEvModelSpeedCurve = 30, kEvModelRotate = 31, kEvCollisionsOff = 32,
};
inline constexpr int kEventOpcodes = 33;
// Bytes of each command in a program, opcode included (0: never stored).
inline constexpr int kEventCommandBytes[kEventOpcodes] = {2, 14, 6, 4, 16, 8, 14, 2, 14, 18, 2, 6, 10, 10, 6, 2, 2,
                                                         6, 16, 0, 4, 8, 4, 4, 6, 2, 2, 2, 4, 8, 20, 8, 2};

// The list in script order; null while no event script is compiled.
extern EVENT_DATA* FirstEvent;
// The runner's place: the event and object being run and the read position in its program
// (saved and restored around re-entrant starts).
extern EVENT_DATA* main_event;
extern EVENT_OBJECT* main_model;
extern uint8_t* commands;
extern int32_t num_events;          // events in the list
extern int32_t temp_triggered;      // the object burst: 0 idle, 1 launching, 2 flying
// The key counter of multi-event groups (TRIGGER_VALUE sets it, each clone takes the next key);
// kept from game to game.
extern uint16_t trigger;

// A command stepping more than this many commands in one tick without yielding (a DO loop with
// nothing that waits) ends the object's turn there (logged once per game).
inline constexpr int kMaxEventCommandsPerTick = 1000;

// Starts every inactive key-triggered event with this key and runs its first step at once: the
// last step's value, or the key when no event started.
int TriggerEvent(int key);
// Stops every active key-triggered event with this key.
void KillEvent(int key);
// One step of main_event: its objects' programs, turns and moves. 1, or 0 when the event stopped.
int DoEvent();
// Starts main_event as a trigger does (and steps it). Nothing in the game calls it.
void ActivateEvent();
// Stops every event. Nothing in the game calls it.
void DisableEvents();
// One turn step of an object toward a point: its heading moves by 32 the short way round, and
// takes the wanted heading when less than 32 away. Nothing in the game calls it.
void TurnEventModelTo(EVENT_OBJECT* object, float x, float z);

// The scenery collision's view of the event objects (scenery_collision.h): every object of
// an active event that is not destroyed, has collisions on and a model of the level, as an object
// view (model kEventModelNumber + its event model, y down, angle (-heading) mod 4096) and its
// model; at most `room`. The count.
struct _OUT_CELL_OBJECT;
struct MODEL;
int EventCollisionObjects(_OUT_CELL_OBJECT* views, MODEL** models, int room);

// The event list as a flat block (the event keyframe): per event its fields, per object its
// fields with pc as an offset into its program, and each program owned by the event (a clone's
// shared program once, with its group's first event) byte for byte, MODEL_WAIT counts included.
// Little-endian, field by field.
std::vector<uint8_t> StoreEventKeyframe();
// Applies a block made by StoreEventKeyframe onto the same compiled list (the links are the live
// list's own). False, with nothing changed, when the block is short, damaged or does not match the
// list's events, objects and program sizes (logged).
bool ReadEventKeyframe(std::span<const uint8_t> block);

