// Pedestrians: up to 32 people near the player's car who walk the pavement tiles of the road map
// (tiles with neither road nor junction), keep to the kerb side, turn at corners, sit on benches
// and chairs, dive aside from the player's car (a felony) and from honking cars, and vanish once
// far from the player. Their bodies run the motion-capture clips (motion_capture.h), whose root
// motion moves them. Each tick's behaviour is deterministic given Random(). Game thread only.
//
// Angles are 0 to 4095 per turn. The pedestrian heading of a vector (dx, dz) is
// (-1024 - Arc_Tan(dz, dx)) mod 4096; a body of heading h moves by (sin h cz + cos h cx,
// cos h cz - sin h cx) for a clip displacement (cx, cz), so a clip whose root z falls each frame
// carries the body toward where its heading points.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Core/runtime/math_types.h"

struct _CAR_DATA;

// One slot, 180 bytes; copied byte for byte into the checkpoint snapshot (little-endian).
struct PEDESTRIAN {
    int16_t type;               // 1 walker, 2 jogger, 3 sitter
    int16_t slot;               // own index 0..31
    int16_t next_clip;          // clip taken when the blend ends (0 none)
    int16_t reserved6;
    int32_t palette;            // colour variant 0..4
    uint32_t flags;             // kPed* bits
    uint32_t jump_state;
    int32_t target_heading;     // heading the current turn ends on
    int32_t turn_left;          // angle still to turn
    int32_t clip;               // 1 walk, 2 run, 3 dive, 4 sitting
    int32_t clip_variant;
    int32_t next_clip_variant;
    // The words at 40 and 60 are spare in the record's layout; they keep a sitter's chair (whole
    // world units) so that a smashed chair can be matched to the sitter on it, whose seat lies 60
    // units from the chair's point. They travel with the snapshot like the rest of the record.
    int32_t seat_x;
    int32_t frame_count;
    int32_t frame_step;         // frames advanced per tick
    int32_t frame;
    int32_t direction;          // 1 toward -x, 2 toward +x, 4 toward -z, 8 toward +z
    int32_t seat_z;             // a sitter's chair
    int32_t blend;              // 0..5 while blending into next_clip
    int32_t body_model;         // model index of the body's first part
    int32_t reserved72;
    int32_t interest;           // 0..10
    int32_t head_angle;         // head turn applied by the renderer
    int32_t reserved84;         // cleared when the slot is taken
    int32_t reserved88;
    SHORT_VECTOR rotation;      // x (2048: turned over for the y-down world), heading, z
    int16_t rotation_spare;
    VECTOR to_target;           // target minus position when the target was set
    VECTOR jump_velocity;
    VECTOR position;
    VECTOR target;
    VECTOR last_path_position;  // last position on a path tile
};
static_assert(sizeof(PEDESTRIAN) == 180);
static_assert(offsetof(PEDESTRIAN, palette) == 8);
static_assert(offsetof(PEDESTRIAN, clip) == 28);
static_assert(offsetof(PEDESTRIAN, frame_count) == 44);
static_assert(offsetof(PEDESTRIAN, blend) == 64);
static_assert(offsetof(PEDESTRIAN, interest) == 76);
static_assert(offsetof(PEDESTRIAN, rotation) == 92);
static_assert(offsetof(PEDESTRIAN, to_target) == 100);
static_assert(offsetof(PEDESTRIAN, position) == 132);
static_assert(offsetof(PEDESTRIAN, last_path_position) == 164);

inline constexpr uint32_t kPedOffPath = 0x8;
inline constexpr uint32_t kPedActive = 0x10;
inline constexpr uint32_t kPedBlending = 0x80;
inline constexpr uint32_t kPedStartClip = 0x400;
inline constexpr uint32_t kPedJumping = 0x800;
inline constexpr uint32_t kPedTurnDown = 0x1000;   // toward smaller headings (wins over kPedTurnUp)
inline constexpr uint32_t kPedTurnUp = 0x2000;

inline constexpr int kMaxPedestrians = 32;
inline constexpr size_t kPedStateBytes = 5916;     // the checkpoint block
inline constexpr int kMaxPathPingPoints = 240;     // spawn points the traffic offers at most
inline constexpr int16_t kPathTile = -32768;       // road-map entry of a tile without road or junction
// Squared distance from the player's car past which a pedestrian is released (40,500 units).
inline constexpr double kPedReleaseDistanceSq = 1.64025e9;

extern PEDESTRIAN pedestrians[kMaxPedestrians];
extern int32_t pedestrian_list[kMaxPedestrians];   // stack of free slots
extern int32_t pedestrian_count;                    // slots in use
extern int32_t max_pedestrians;                     // the most that may be in use (0: none)
extern int32_t max_sitters, sitter_count;
extern int32_t pedestrian_ping_radius, pedestrian_ping_extra;
extern int32_t pedestrian_frame_counter;
extern int16_t pedestrian_roads[5];                 // own tile, z - 1500, z + 1500, x + 1500, x - 1500
extern float gPlayerFrustrum[4][4];                 // {a, spare, b, d}: inside when a x + b z <= d
extern int32_t frus_len;
extern int32_t gNoPedestrians;                      // nonzero: no pedestrian acts (reset per game)
extern float DIVE_SCALE;                            // the last dive speed factor

// What the pedestrians need of the car simulation above the world. Any entry may be null: no
// felony is noted, the car box has no width and there are no spawn points.
struct PEDESTRIAN_HOOKS {
    void (*NoteFelony)(int offence, int amount);        // charges the player
    const int32_t (*pre_rotated_boxes)[8];              // 1024 car footprints, corners (x, z)
    int32_t* num_path_ping_points;                      // spawn points of this tick
    // Spawn point `index` (below the count): its world x and z.
    void (*PathPingPoint)(int index, int32_t* x, int32_t* z);
};
void SetPedestrianHooks(const PEDESTRIAN_HOOKS& hooks);

// Game start (after the clips are loaded): every slot free, slot i with body ped1base (odd i) or
// ped2base (even i); the ping radius and the sitters' limit from max_pedestrians.
void InitPedestrians();
// Each tick: the collision area, ping-in, and every active pedestrian's step.
void HandlePedestrians();
// A honking car: every pedestrian within 750 units (octagonal) that is free to dive dives aside.
void CheckHornReaction(_CAR_DATA* car);
// The checkpoint block (kPedStateBytes): the records, the free list, then pedestrian_count,
// pedestrian_ping_extra, the spawn point count, pedestrian_frame_counter, sitter_count,
// max_pedestrians and max_sitters. A block whose counts (above 32; spawn points above 240) or slot
// numbers (free list, the records' own) lie outside the pool, whose free list (from the count on)
// names a slot twice or an active one, whose active records are not as many as the count, or with
// an active record whose frame step is outside 0..2 or whose frame or frame count exceeds what a
// clip buffer holds, is refused (logged), changing nothing: false.
void PedStateSave(uint8_t* block);
bool PedStateLoad(const uint8_t* block);

// The steps of the tick, each on one pedestrian.
void PingInPedestrians();
int PingInSittingPedestrian(PEDESTRIAN* p, int local);
void PedestrianActionInit_WalkToTarget(PEDESTRIAN* p);
void PedestrianActionInit_Jog(PEDESTRIAN* p);
void PedestrianActionInit_Sitting(PEDESTRIAN* p);
// Chooses a direction from the path tiles around (pedestrian_roads), preferring `preferred`; fills
// the target's x and z with the neighbouring tile's centre for a single direction. 0: none.
int CalcPedestrianDirection(PEDESTRIAN* p, int preferred, int x, int z, VECTOR* target);
void CorrectPathPosition(PEDESTRIAN* p, VECTOR* position);
void CorrectTargetPosition(PEDESTRIAN* p, VECTOR* target);
void PedestrianAction_WalkToTarget(PEDESTRIAN* p);
void PedestrianAction_RunToTarget(PEDESTRIAN* p);
void PedestrianAction_Dive(PEDESTRIAN* p);
void PedestrianAction_Sitting(PEDESTRIAN* p);
void NewTarget(PEDESTRIAN* p);
void SetPedestrianTurn(PEDESTRIAN* p);
void StepPedestrianAnimation(PEDESTRIAN* p);
void CheckForPlayerCar(PEDESTRIAN* p);
int IsPedestrianInsideCollisionFrustrum(const PEDESTRIAN* p);
void MakePedestrianAvoidCar(PEDESTRIAN* p, const _CAR_DATA* car);
void BuildCollisionFrustrum();
// Releases an active slot (zeroes its state, gives the slot back).
void DestroyPedestrian(PEDESTRIAN* p);
// The pedestrian heading of (dx, dz).
int PedestrianHeading(int dx, int dz);

// Small operations of the module that the tick does inline (nothing in the game calls them).
// The next free slot taken (active, frame count and the word at 84 cleared); -1 when all 32 are used.
int CreatePedestrian();
// Releases every active slot.
void DestroyPedestrians();
// Active sitters.
int CountSittingPedestrians();
// The first active pedestrian whose whole-number position lies within a Manhattan distance of 99
// of (x, z); -1 if none.
int FindPedestrianAtPosition(int x, int z);
// 1 for types 1 to 3, else -1.
int GetCorrectMovement(const PEDESTRIAN* p);
// Active pedestrians whose whole-number position lies within the ping radius (squared, plus
// pedestrian_ping_extra) of the spawn point (x, z).
int CountLocalPedestrians(int x, int z);
// Makes a freshly taken slot a walker (one Random() value drawn and discarded, clip and type 1)
// and starts its walk; released when no path tile lies around it.
void PingInNormalPedestrian(PEDESTRIAN* p);
// Runs the starter of the pedestrian's type (walk, jog or sit); nothing for another type.
void GetNewPedestrianAction(PEDESTRIAN* p);
// The tick's action of a walker or a jogger: the handler of its current clip.
void HandlePedestrianWalker(PEDESTRIAN* p);
void HandlePedestrianJogger(PEDESTRIAN* p);
// A sitter's tick: the interest step only.
void HandlePedestrianSit(PEDESTRIAN* p);
// The interest step: how much the player's car interests the pedestrian (0..10, 10 only while it
// does a burnout, falling with distance) and the head turn toward it (0 beyond 840 either side).
void CalculatePedestrianInterest(PEDESTRIAN* p);
// A jumping pedestrian's action in place of its clip's: the body moves by its jump velocity (the tick
// skips the road test for it; its interest is still cleared, and it turns and animates as any other).
void HandlePedestrianJumper(PEDESTRIAN* p);
// Sends a pedestrian who stepped onto a road back to its last position on a path tile: that
// becomes the target, the direction follows the heading toward it, and the turn starts.
void ResetPedestrianTarget(PEDESTRIAN* p);
// The heading of a dive aside from `car`: a quarter turn from the car's travel, toward the side
// the pedestrian stands on.
int CalcPedestrianJumpDirection(const PEDESTRIAN* p, const _CAR_DATA* car);
// The grid direction (1 -x, 2 +x, 4 -z, 8 +z) nearest a pedestrian heading 0..4095.
int GetDirection(int heading);

// The clip switches. SetAnimation switches at once to `clip` (variant 0, frame 0, one frame a
// tick, head ahead); SetRepeatAnimation starts `clip` looping from frame 0 at `step` frames a tick;
// SetLerpAnimation starts a one-step blend into `clip`, which FinishLerpAnimation completes.
void SetAnimation(PEDESTRIAN* p, int clip);
void SetRepeatAnimation(PEDESTRIAN* p, int clip, int step);
void SetLerpAnimation(PEDESTRIAN* p, int clip);
void FinishLerpAnimation(PEDESTRIAN* p);
// Nonzero while blending; while the blend ends at the next animation step; when the next step of
// the current clip reaches its last frame.
int QueryLerpAnimation(const PEDESTRIAN* p);
int QueryLerpEndAnimation(const PEDESTRIAN* p);
int QueryEndAnimation(const PEDESTRIAN* p);

// The per-tick action of each clip (index clip - 1) and the starter of each type (index type - 1).
using PedestrianRoutine = void (*)(PEDESTRIAN*);
extern const PedestrianRoutine PedestrianActionHandlers[4];
extern const PedestrianRoutine PedestrianActionInitRoutines[3];

// The pedestrian shadow drawer: shadows under people are not drawn on this platform.
void DrawPedShadow(const VECTOR* position, int size);
