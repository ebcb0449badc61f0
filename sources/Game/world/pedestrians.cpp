/*
 * Runs the level's pedestrians from a fixed pool: they appear at path points, walk or jog from
 * tile to tile, sit on chairs, dive from the player's car and are released when far away.
 * HandlePedestrians is the tick: it rebuilds the strip ahead of the car, places newcomers, then
 * takes the active records one by one through road probe, action, turn, animation and car test.
 * Path choices read the shared pedestrian_roads, so ProbeRoads must have run for the same
 * pedestrian. Starting or retargeting a pedestrian can release it, so callers test kPedActive
 * afterwards.
 */
#include "Game/world/pedestrians.h"

#include <cstdlib>
#include <cstring>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/random.h"
#include "Core/shared/car_data.h"
#include "Game/world/chairs.h"
#include "Game/world/level_map.h"
#include "Game/world/motion_capture.h"
#include "Game/world/road_height.h"
#include "Game/world/roads.h"
#include "platform/hook_records.h"

PEDESTRIAN pedestrians[kMaxPedestrians];
// A stack of free slots: entries from pedestrian_count on are free, and those below it are
// leftovers without meaning. After slots 0, 1 and 2 are taken, releasing slot 0 writes 0 into
// entry 2 and drops the count to 2, so slot 0 is the next one handed out.
int32_t pedestrian_list[kMaxPedestrians];
int32_t pedestrian_count = 0;
int32_t max_pedestrians = 32;
int32_t max_sitters = 0, sitter_count = 0;
// Both are in squared units: CountLocalPedestrians compares their sum with a squared distance, so
// 4500000 reaches about 2121 units.
int32_t pedestrian_ping_radius = 0, pedestrian_ping_extra = 0;
int32_t pedestrian_frame_counter = 0;
// The entry of the tile under the pedestrian last probed, then its neighbours at z - 1500, z +
// 1500, x + 1500 and x - 1500. PathMask depends on this order.
int16_t pedestrian_roads[5];
float gPlayerFrustrum[4][4];
int32_t frus_len = 0;
int32_t gNoPedestrians = 0;
float DIVE_SCALE = 0.0f;

namespace {

constexpr int kTile = 1500;
// The records number clips from 1 and hold 0 for no clip, so the clip arrays are indexed with the
// number less one.
constexpr int kClipWalkNo = 1, kClipRunNo = 2, kClipDiveNo = 3, kClipSitNo = 4;

PEDESTRIAN_HOOKS hooks{};
constexpr const char* kPedestrianHookSlots[] = {"NoteFelony", "pre_rotated_boxes", "num_path_ping_points",
                                                "PathPingPoint"};

int Wrap(int a) { return a & (kAngleSteps - 1); }
float Sin(int a) { return fsintab[Wrap(a)]; }
// Reads a quarter turn further on without wrapping again, so the sine table must run a quarter
// turn past the full circle.
float Cos(int a) { return fsintab[Wrap(a) + kAngleSteps / 4]; }

const _CAR_DATA& Player() { return car_data[0]; }

int GroundY(float x, float z) {
    const VECTOR p{x, 0.0f, z, 0.0f};
    return -MapHeight(&p);
}

bool IsPath(int16_t entry) { return entry == kPathTile; }
// Kerb test of the corrections: any entry with the top bit (no road; off the map too).
bool KerbPath(int16_t entry) { return (uint16_t(entry) & 0x8000u) != 0; }

int Octagonal(int dx, int dz) {
    const int ax = std::abs(dx), az = std::abs(dz);
    return ax > az ? ax + az / 2 : az + ax / 2;
}

// Centre of the tile of a whole-number point (integer division, as the road map's units).
int TileCentreX(int x) { return (x + RoadMapUnitXMid + kTile / 2) / kTile * kTile - RoadMapUnitXMid; }
// Rows are counted down from RoadMapUnitZMid, so the distance below it is what gets rounded: a
// point 2300 below gives (2300 + 750) / 1500 = 2, and its centre lies 3000 below.
int TileCentreZ(int z) { return RoadMapUnitZMid - (RoadMapUnitZMid - z + kTile / 2) / kTile * kTile; }
// The same from a float point, divided in floating point and truncated.
int TileCentreXf(float x) { return int((x + float(RoadMapUnitXMid) + 750.0f) / 1500.0f) * kTile - RoadMapUnitXMid; }
int TileCentreZf(float z) { return RoadMapUnitZMid - int((float(RoadMapUnitZMid) - z + 750.0f) / 1500.0f) * kTile; }

void ProbeRoads(const PEDESTRIAN* p) {
    const int x = int(p->position.x), z = int(p->position.z);
    pedestrian_roads[0] = ROADS_GetRoadOrJunction(x, z);
    pedestrian_roads[1] = ROADS_GetRoadOrJunction(x, z - kTile);
    pedestrian_roads[2] = ROADS_GetRoadOrJunction(x, z + kTile);
    pedestrian_roads[3] = ROADS_GetRoadOrJunction(x + kTile, z);
    pedestrian_roads[4] = ROADS_GetRoadOrJunction(x - kTile, z);
}

// Bits 1, 2, 4 and 8 stand for the neighbours at x - 1500, x + 1500, z - 1500 and z + 1500. They
// are the same codes as a pedestrian's direction, so a single bit can be stored there directly.
int PathMask() {
    return (IsPath(pedestrian_roads[4]) ? 1 : 0) | (IsPath(pedestrian_roads[3]) ? 2 : 0) |
           (IsPath(pedestrian_roads[1]) ? 4 : 0) | (IsPath(pedestrian_roads[2]) ? 8 : 0);
}

int BitCount(int mask) { return __builtin_popcount(unsigned(mask)); }

// The r-th set bit of `mask` counted from the top (8, 4, 2, 1), r = Random() mod n + 1.
int PickDirection(int mask, int n) {
    // With mask 13 and r = 2, bit 8 lowers r to 1 and bit 4 lowers it to 0, so 4 is returned. n
    // must be the number of set bits and not zero; both callers see to that.
    int r = Random() % n + 1;
    for (int bit = 8; bit; bit >>= 1)
        if ((mask & bit) && --r == 0) return bit;
    return 0;
}

// Moves a tile centre to the neighbour in direction `d`; false for anything but a single direction.
bool StepTile(int d, int* x, int* z) {
    switch (d) {
        case 1: *x -= kTile; return true;
        case 2: *x += kTile; return true;
        case 4: *z -= kTile; return true;
        case 8: *z += kTile; return true;
        default: return false;
    }
}

void SetToTarget(PEDESTRIAN* p) {
    p->to_target.x = p->target.x - p->position.x;
    p->to_target.y = p->target.y - p->position.y;
    p->to_target.z = p->target.z - p->position.z;
}

int ToTargetHeading(const PEDESTRIAN* p) { return PedestrianHeading(int(p->to_target.x), int(p->to_target.z)); }

// Root displacement (x, z) of frame `frame` of clip number `clip` (1..4), rotated by heading h.
// The frame number is wrapped to the clip itself, so a record restored with a frame or frame count
// that does not fit the loaded clip never reads past its buffer.
void ClipStep(int clip, int frame, int h, float* dx, float* dz) {
    // A clip without frames would divide by zero below, so callers test ClipUsable first. Adding
    // the count once more brings negative numbers into range: frame -1 of 20 becomes 19.
    const int frames = mcd_frames[clip - 1];
    const uint8_t* record = MotionFrame(clip - 1, ((frame % frames) + frames) % frames);
    float root[4];
    std::memcpy(root, record, sizeof root);
    const float cx = root[0], cz = root[2];
    *dx = Sin(h) * cz + Cos(h) * cx;
    *dz = Cos(h) * cz - Sin(h) * cx;
}

int ClipFrames(int clip) { return clip >= 1 && clip <= kMotionClips ? mcd_frames[clip - 1] : 0; }

bool ClipUsable(int clip) { return clip >= 1 && clip <= kMotionClips && MC_Data[clip - 1] && mcd_frames[clip - 1] > 0; }

// The starters shared by the walk, the jog and the sitting pose.
void StartAction(PEDESTRIAN* p, int clip, int step) {
    // A preference of 0 matches no bit, so the direction is drawn at random from the neighbouring
    // path tiles. With no such tile the pedestrian is released.
    const int d = CalcPedestrianDirection(p, 0, int(p->position.x), int(p->position.z), &p->target);
    if (d == 0) {
        DestroyPedestrian(p);
        return;
    }
    // The direction must be stored before the corrections, which choose the side of the tile from
    // it, and both points must be corrected before SetToTarget takes their difference.
    p->direction = d;
    CorrectPathPosition(p, &p->position);
    CorrectTargetPosition(p, &p->target);
    p->rotation.x = 2048;
    p->rotation.z = 0;
    SetToTarget(p);
    p->next_clip = 0;
    p->next_clip_variant = 0;
    p->blend = 0;
    p->clip_variant = 0;
    p->flags &= ~(kPedBlending | kPedStartClip);
    p->rotation.y = int16_t(ToTargetHeading(p));
    SetRepeatAnimation(p, clip, step);
}

// Takes the next free slot: active, frame count and the word at 84 cleared. Null when all are used.
PEDESTRIAN* TakeSlot() {
    if (pedestrian_count >= kMaxPedestrians) return nullptr;
    const int32_t slot = pedestrian_list[pedestrian_count];
    if (slot < 0 || slot >= kMaxPedestrians) return nullptr;
    ++pedestrian_count;
    PEDESTRIAN* p = &pedestrians[slot];
    // The rest of the record keeps what its last user left, including the slot number and the body
    // model set up by InitPedestrians.
    p->flags = kPedActive;
    p->frame_count = 0;
    p->reserved84 = 0;
    return p;
}

// The target reached (look-ahead), or else the turn toward it.
void WalkStep(PEDESTRIAN* p) {
    if (p->flags & kPedBlending) return;
    if (!ClipUsable(p->clip) || p->frame_count <= 0) return;
    float px = p->position.x, pz = p->position.z;
    // The look-ahead covers 5 frames for a walk and 10 for a jog at step 2. It adds the clip's
    // full root steps, while StepPedestrianAnimation scales them by 0.4 or 0.7, so the point
    // tested is about 12 ticks ahead of a walker and 7 ahead of a jogger.
    const int frames = 5 * p->frame_step;
    for (int k = 0; k < frames; ++k) {
        float dx, dz;
        ClipStep(p->clip, (p->frame + k) % p->frame_count, p->rotation.y, &dx, &dz);
        px += dx;
        pz += dz;
    }
    // A negative dot product means the target lies behind the look-ahead point along to_target, so
    // it counts as reached even when the pedestrian passes beside it.
    if ((p->target.z - pz) * p->to_target.z + (p->target.x - px) * p->to_target.x < 0.0f) {
        const int direction = p->direction;
        const int16_t heading = p->rotation.y;
        NewTarget(p);
        if ((p->flags & kPedActive) && p->direction != direction) {
            // NewTarget has already swung the heading to the new target. Putting the old one back
            // lets AdvanceTurn make the corner gradually; going straight on keeps the new heading
            // at once.
            p->rotation.y = heading;
            SetPedestrianTurn(p);
        }
    } else if (!(p->flags & kPedOffPath)) {
        SetPedestrianTurn(p);
    }
}

void AdvanceTurn(PEDESTRIAN* p) {
    if (p->flags & kPedTurnDown) {
        const int step = p->type == 2 ? 256 : 128;
        p->rotation.y = int16_t(Wrap(p->rotation.y - step));
        p->turn_left -= step;
    } else if (p->flags & kPedTurnUp) {
        p->rotation.y = int16_t(Wrap(p->rotation.y + 128));
        p->turn_left -= 128;
    }
    // The last step may overshoot, so the heading is set exactly: with 300 left and steps of 128
    // the remainder goes 172, 44, -84, and the third step snaps to target_heading.
    if (p->turn_left <= 0) {
        p->flags &= ~(kPedTurnDown | kPedTurnUp);
        p->rotation.y = int16_t(p->target_heading);
        SetPedestrianTurn(p);
    }
}

// A dive seen by the player: aside, and the felony.
void DiveFromPlayer(PEDESTRIAN* p) {
    MakePedestrianAvoidCar(p, &Player());
    if (hooks.NoteFelony) hooks.NoteFelony(1, 4096);
}

// The action of the current clip; a clip outside the table has none.
void OneAction(PEDESTRIAN* p) {
    if (p->clip >= kClipWalkNo && p->clip <= kClipSitNo) PedestrianActionHandlers[p->clip - 1](p);
}

}  // namespace

// Indexed by clip number less one, so the order must follow the clip numbers: walk, run, dive,
// sitting.
const PedestrianRoutine PedestrianActionHandlers[4] = {PedestrianAction_WalkToTarget, PedestrianAction_RunToTarget,
                                                       PedestrianAction_Dive, PedestrianAction_Sitting};
// Indexed by pedestrian type less one: 1 walks, 2 jogs, 3 sits.
const PedestrianRoutine PedestrianActionInitRoutines[3] = {PedestrianActionInit_WalkToTarget, PedestrianActionInit_Jog,
                                                           PedestrianActionInit_Sitting};

void SetPedestrianHooks(const PEDESTRIAN_HOOKS& h) {
    hooks = h;
    InstallHookRecord("PEDESTRIAN_HOOKS", hooks, kPedestrianHookSlots);
}

int PedestrianHeading(int dx, int dz) { return Wrap(-1024 - Arc_Tan(dz, dx)); }

void DestroyPedestrian(PEDESTRIAN* p) {
    // An inactive record is left alone, so a second release cannot push its slot on the free list
    // twice. DestroyPedestrians relies on this when it runs over the whole pool.
    if (pedestrian_count <= 0 || !(p->flags & kPedActive)) return;
    p->flags = 0;
    p->blend = 0;
    p->clip = 0;
    p->next_clip = 0;
    p->next_clip_variant = 0;
    p->clip_variant = 0;
    p->rotation = {0, 0, 0};
    pedestrian_list[pedestrian_count - 1] = p->slot;
    --pedestrian_count;
}

int CreatePedestrian() {
    PEDESTRIAN* p = TakeSlot();
    return p ? p->slot : -1;
}

void DestroyPedestrians() {
    for (PEDESTRIAN& p : pedestrians) DestroyPedestrian(&p);
}

int CountSittingPedestrians() {
    int n = 0;
    for (const PEDESTRIAN& p : pedestrians) n += (p.flags & kPedActive) && p.type == 3;
    return n;
}

int FindPedestrianAtPosition(int x, int z) {
    for (const PEDESTRIAN& p : pedestrians)
        if ((p.flags & kPedActive) && std::abs(int(p.position.x) - x) + std::abs(int(p.position.z) - z) <= 99)
            return p.slot;
    return -1;
}

int GetCorrectMovement(const PEDESTRIAN* p) { return p->type >= 1 && p->type <= 3 ? 1 : -1; }

int CountLocalPedestrians(int x, int z) {
    // Whole-number squares can pass 32 bits for far-away pedestrians: taken in 64 bits.
    const int64_t radius = int64_t(pedestrian_ping_radius) + pedestrian_ping_extra;
    int local = 0;
    for (const PEDESTRIAN& o : pedestrians) {
        if (!(o.flags & kPedActive)) continue;
        const int64_t dx = int64_t(x) - int(o.position.x), dz = int64_t(z) - int(o.position.z);
        if (dx * dx + dz * dz < radius) ++local;
    }
    return local;
}

// The discarded draw still advances the random sequence; without it, later draws would give other
// values.
void PingInNormalPedestrian(PEDESTRIAN* p) {
    (void)Random();
    p->clip = kClipWalkNo;
    p->type = 1;
    PedestrianActionInit_WalkToTarget(p);
}

void GetNewPedestrianAction(PEDESTRIAN* p) {
    if (p->type < 1 || p->type > 3) {
        LogFailure("Pedestrian %d has no starter for type %d", p->slot, p->type);
        return;
    }
    PedestrianActionInitRoutines[p->type - 1](p);
}

// The action follows the clip and not the type, so a type 1 pedestrian whose clip is the dive gets
// the dive action until that clip ends.
void HandlePedestrianWalker(PEDESTRIAN* p) { OneAction(p); }

void HandlePedestrianJogger(PEDESTRIAN* p) { OneAction(p); }

void HandlePedestrianSit(PEDESTRIAN* p) { CalculatePedestrianInterest(p); }

void CalculatePedestrianInterest(PEDESTRIAN* p) {
    p->head_angle = 0;
    const _CAR_DATA& car = Player();
    const float dx = p->position.x - float(car.world_pos[0]);
    const float dz = p->position.z - float(car.world_pos[2]);
    // The squared distance is summed in float. Every sum of 9000 or more gives q above 5 (no
    // interest), so only smaller sums are converted: a far pedestrian's sum would overflow an int.
    const float sum = dx * dx + dz * dz;
    // While the car does a burnout, interest falls with the squared distance: a sum of 4600 gives
    // q = 3 and 10 / 3 = 3, and a sum below 1500 gives q = 0 and keeps the full 10.
    const int q = sum < 9000.0f ? int(sum) / 1500 : 6;
    int interest = car.burnout ? 10 : 0;
    if (q >= 1 && q <= 5) interest /= q;
    if (q > 5) interest = 0;
    p->interest = interest;
    // Brought into -2048..2047 so that the limit of 840 applies to both sides. The stored angle is
    // wrapped again, so -100 is kept as 3996, and anything beyond the limit looks straight ahead
    // with 0.
    const int d = Wrap(p->rotation.y + 2048 - Arc_Tan(int(dx), int(dz))) - 2048;
    p->head_angle = ((p->clip == kClipWalkNo || p->type == 3) && d >= -840 && d <= 840) ? Wrap(d) : 0;
}

void HandlePedestrianJumper(PEDESTRIAN* p) {
    p->position.x += p->jump_velocity.x;
    p->position.y += p->jump_velocity.y;
    p->position.z += p->jump_velocity.z;
}

int GetDirection(int heading) {
    // Each direction owns the quarter turn centred on 0, 1024, 2048 or 3072, which is why 4
    // appears at both ends: headings 100 and 3700 both give 4.
    const int a = Wrap(heading);
    return a < 512 ? 4 : a < 1536 ? 2 : a < 2560 ? 8 : a < 3584 ? 1 : 4;
}

void ResetPedestrianTarget(PEDESTRIAN* p) {
    p->target = p->last_path_position;
    p->direction = GetDirection(PedestrianHeading(int(p->target.x - p->position.x), int(p->target.z - p->position.z)));
    SetPedestrianTurn(p);
}

int CalcPedestrianJumpDirection(const PEDESTRIAN* p, const _CAR_DATA* car) {
    // t is the angle of the car's travel and u that of the line from the car to the pedestrian.
    // The result is a quarter turn to one side of t, chosen by the sign of u - t: with t = 1000, u
    // = 1100 gives 4072 and u = 900 gives 2024.
    const int t = Wrap(Arc_Tan(car->vel[0] >> 8, car->vel[2] >> 8));
    const int u = Arc_Tan(int(p->position.x) - car->world_pos[0], int(p->position.z) - car->world_pos[2]);
    return Wrap(Wrap(u + 2048 - t) > 2048 ? t - 1024 : t + 1024);
}

// Starts a clip at once with step 1. Unlike SetRepeatAnimation it also clears the variant and the
// head angle.
void SetAnimation(PEDESTRIAN* p, int clip) {
    p->clip = clip;
    p->clip_variant = 0;
    p->frame_count = ClipFrames(clip);
    p->frame = 0;
    p->frame_step = 1;
    p->head_angle = 0;
}

void SetRepeatAnimation(PEDESTRIAN* p, int clip, int step) {
    p->clip = clip;
    p->frame = 0;
    p->frame_count = ClipFrames(clip);
    p->frame_step = step;
}

// The old clip stays in force until FinishLerpAnimation swaps it. With blend 1, the first
// animation step lowers it to 0 and the second finds it at 0 and finishes, so the change takes two
// steps.
void SetLerpAnimation(PEDESTRIAN* p, int clip) {
    p->next_clip = int16_t(clip);
    p->next_clip_variant = 0;
    p->flags = (p->flags & ~kPedStartClip) | kPedBlending;
    p->blend = 1;
}

void FinishLerpAnimation(PEDESTRIAN* p) {
    p->clip = p->next_clip;
    p->clip_variant = p->next_clip_variant;
    p->next_clip = 0;
    p->next_clip_variant = 0;
    p->flags &= ~kPedBlending;
    p->frame_count = ClipFrames(p->clip);
    p->frame_step = 1;
    p->head_angle = 0;
    p->frame = 0;
}

int QueryLerpAnimation(const PEDESTRIAN* p) { return (p->flags & kPedBlending) ? 1 : 0; }

int QueryLerpEndAnimation(const PEDESTRIAN* p) { return (p->flags & kPedBlending) && p->blend <= 0 ? 1 : 0; }

// Looks one step ahead because StepPedestrianAnimation wraps the frame, which therefore does not
// stay at the count: a clip of 20 frames at step 1 ends on frame 19.
int QueryEndAnimation(const PEDESTRIAN* p) { return p->frame + p->frame_step >= p->frame_count ? 1 : 0; }

// max_pedestrians and the body models must be set before this call. A maximum of 32 gives a ping
// radius of 4500000 and 32 / 4 + 1 = 9 sitters.
void InitPedestrians() {
    pedestrian_count = sitter_count = pedestrian_frame_counter = pedestrian_ping_extra = 0;
    std::memset(pedestrian_list, 0, sizeof pedestrian_list);
    std::memset(pedestrians, 0, sizeof pedestrians);
    for (int i = 0; i < kMaxPedestrians; ++i) {
        pedestrian_list[i] = i;
        pedestrians[i].slot = int16_t(i);
        pedestrians[i].body_model = (i & 1) ? ped1base : ped2base;
    }
    pedestrian_ping_radius = max_pedestrians ? 144000000 / max_pedestrians : 4500000;
    max_sitters = max_pedestrians ? max_pedestrians / 4 + 1 : 0;
}

void BuildCollisionFrustrum() {
    const _CAR_DATA& car = Player();
    // The strip grows with speed but not below 1500: speed 200 gives 3000, and speed 50 would give
    // 750 and is raised.
    frus_len = car.speed * 15;
    if (frus_len < 1500) frus_len = 1500;
    const int t = Wrap(Arc_Tan(car.vel[0] >> 8, car.vel[2] >> 8));
    const int theta = Wrap(-t);
    const float s = Sin(theta), c = Cos(theta);
    const float X = float(car.world_pos[0]), Z = float(car.world_pos[2]);
    int w = 0;
    if (hooks.pre_rotated_boxes) {
        // The even entries are the four corners' coordinates across the direction of travel, so
        // their spread is the width the car sweeps at its present slide angle. Corners from -150
        // to 150 give w = 300 and a half width of 150. Without the table the width stays 0.
        const int32_t* box = hooks.pre_rotated_boxes[Wrap(car.heading + t) / 4];
        int lo = box[0], hi = box[0];
        for (int k = 2; k < 8; k += 2) {
            if (box[k] < lo) lo = box[k];
            if (box[k] > hi) hi = box[k];
        }
        w = std::abs(hi - lo);
    }
    const float h = float(w >> 1), L = float(frus_len);
    // Each row is a, b, d with the inside where a * x + b * z <= d. The first two bound the strip
    // to h on either side of the car's line of travel, the third to frus_len ahead of the car's
    // position and the fourth to nothing behind it, so the area is a rectangle on the ground and
    // height plays no part.
    const float planes[4][3] = {
        {-c, -s, -s * (Z - s * h) - c * (X - c * h)},
        {c, s, s * (Z + s * h) + c * (X + c * h)},
        {-s, c, c * (Z + c * L) - s * (X - s * L)},
        {s, -c, X * s - Z * c},
    };
    for (int k = 0; k < 4; ++k) {
        gPlayerFrustrum[k][0] = planes[k][0];
        gPlayerFrustrum[k][1] = 0.0f;
        gPlayerFrustrum[k][2] = planes[k][1];
        gPlayerFrustrum[k][3] = planes[k][2];
    }
}

int IsPedestrianInsideCollisionFrustrum(const PEDESTRIAN* p) {
    const float x = float(int(p->position.x)), z = float(int(p->position.z));
    // One failed plane is enough to be outside; a point exactly on an edge counts as inside.
    for (const auto& plane : gPlayerFrustrum)
        if (plane[0] * x + plane[2] * z > plane[3]) return 0;
    return 1;
}

int CalcPedestrianDirection(PEDESTRIAN*, int preferred, int x, int z, VECTOR* target) {
    // The mask comes from the last ProbeRoads and not from x and z, so those must belong to the
    // same pedestrian. A preferred path tile wins, a single one is taken as it is, and otherwise
    // one is drawn at random.
    const int mask = PathMask();
    int d;
    if (mask & preferred)
        d = mask & preferred;
    else if (BitCount(mask) <= 1)
        d = mask;
    else
        d = PickDirection(mask, BitCount(mask));
    int tx = TileCentreX(x), tz = TileCentreZ(z);
    // With no direction the target keeps its x and z, and only its height is refreshed.
    if (StepTile(d, &tx, &tz)) {
        target->x = float(tx);
        target->z = float(tz);
    }
    target->y = float(GroundY(target->x, target->z));
    return d;
}

// Shifts the point sideways to the walking line and leaves its place along the direction of
// travel. For direction 1 and a tile centre at z = 3000, the line is z = 3350 when the neighbour
// at z - 1500 has the top bit set and z = 2450 otherwise.
void CorrectPathPosition(PEDESTRIAN* p, VECTOR* v) {
    const int cx = TileCentreXf(v->x), cz = TileCentreZf(v->z);
    switch (p->direction) {
        case 1: v->z = float(KerbPath(ROADS_GetRoadOrJunction(cx, cz - kTile)) ? cz + 350 : cz - 550); break;
        case 2: v->z = float(KerbPath(ROADS_GetRoadOrJunction(cx, cz + kTile)) ? cz - 350 : cz + 550); break;
        case 4: v->x = float(KerbPath(ROADS_GetRoadOrJunction(cx + kTile, cz)) ? cx - 350 : cx + 550); break;
        case 8: v->x = float(KerbPath(ROADS_GetRoadOrJunction(cx - kTile, cz)) ? cx + 350 : cx - 550); break;
        default: break;
    }
}

// Sets both coordinates, placing the target past the tile centre in the direction of travel as
// well as to the side. For direction 2 and centre (3000, 0) it is (3350, -350) with a top-bit
// neighbour at z + 1500 and (3550, 550) without.
void CorrectTargetPosition(PEDESTRIAN* p, VECTOR* v) {
    const int cx = TileCentreXf(v->x), cz = TileCentreZf(v->z);
    int x, z;
    switch (p->direction) {
        case 1:
            if (KerbPath(ROADS_GetRoadOrJunction(cx, cz - kTile))) x = cx - 350, z = cz + 350;
            else x = cx - 550, z = cz - 550;
            break;
        case 2:
            if (KerbPath(ROADS_GetRoadOrJunction(cx, cz + kTile))) x = cx + 350, z = cz - 350;
            else x = cx + 550, z = cz + 550;
            break;
        case 4:
            if (KerbPath(ROADS_GetRoadOrJunction(cx - kTile, cz))) x = cx + 550, z = cz - 550;
            else x = cx - 350, z = cz - 350;
            break;
        case 8:
            if (KerbPath(ROADS_GetRoadOrJunction(cx + kTile, cz))) x = cx - 550, z = cz + 550;
            else x = cx + 350, z = cz + 350;
            break;
        default: return;
    }
    v->x = float(x);
    v->z = float(z);
}

void PedestrianActionInit_WalkToTarget(PEDESTRIAN* p) { StartAction(p, kClipWalkNo, 1); }

void PedestrianActionInit_Jog(PEDESTRIAN* p) { StartAction(p, kClipRunNo, 2); }

void PedestrianActionInit_Sitting(PEDESTRIAN* p) { StartAction(p, kClipSitNo, 1); }

void SetPedestrianTurn(PEDESTRIAN* p) {
    p->target_heading = ToTargetHeading(p);
    // The signed difference taken the short way round: from 4000 to 100, 2048 - 4000 + 100 wraps
    // to 2244, and less 2048 that is a turn of 196 upward rather than 3900 downward.
    const int e = Wrap(2048 - p->rotation.y + p->target_heading) - 2048;
    p->turn_left = std::abs(e);
    p->flags |= e < 0 ? kPedTurnDown : kPedTurnUp;
}

void NewTarget(PEDESTRIAN* p) {
    int mask = PathMask();
    int count = BitCount(mask);
    if (count == 0) {
        DestroyPedestrian(p);
        return;
    }
    const int d = p->direction;
    int result;
    if (d == 1 || d == 2 || d == 4 || d == 8) {
        // Going straight on is preferred, then a random side turn, and turning back is the last
        // resort. For direction 2, mask 7 loses the reverse bit 1 and still holds 2, so it goes
        // on; mask 5 leaves 4, a side turn; mask 1 leaves nothing, so it turns back.
        const int reverse = d == 1 ? 2 : d == 2 ? 1 : d == 4 ? 8 : 4;
        const bool had_reverse = (mask & reverse) != 0;
        if (had_reverse) {
            mask &= ~reverse;
            --count;
        }
        if (mask & d)
            result = d;
        else if (count > 0)
            result = PickDirection(mask, count);
        else if (had_reverse)
            result = reverse;
        else
            result = 0;
    } else {
        result = mask;
    }
    if (result == 0) {
        DestroyPedestrian(p);
        return;
    }
    p->direction = result;
    // The step starts from the tile the pedestrian stands on now, the same one the mask was probed
    // for, and not from the old target.
    int tx = TileCentreX(int(p->position.x)), tz = TileCentreZ(int(p->position.z));
    if (StepTile(result, &tx, &tz)) {
        p->target.x = float(tx);
        p->target.z = float(tz);
    }
    p->target.y = float(GroundY(p->target.x, p->target.z));
    CorrectTargetPosition(p, &p->target);
    p->rotation.x = 2048;
    p->rotation.z = 0;
    SetToTarget(p);
    // The heading jumps to the new target here; callers that want a gradual turn save the old
    // heading and restore it.
    p->rotation.y = int16_t(ToTargetHeading(p));
}

void PedestrianAction_WalkToTarget(PEDESTRIAN* p) {
    CalculatePedestrianInterest(p);
    WalkStep(p);
}

void PedestrianAction_RunToTarget(PEDESTRIAN* p) { WalkStep(p); }

void PedestrianAction_Dive(PEDESTRIAN* p) {
    // Cleared on each tick of the dive so that AdvanceTurn does not step the heading round while
    // the clip plays.
    p->flags &= ~(kPedTurnDown | kPedTurnUp);
    if (!QueryEndAnimation(p)) return;
    SetAnimation(p, p->type == 2 ? kClipRunNo : kClipWalkNo);
}

void PedestrianAction_Sitting(PEDESTRIAN*) {}

void StepPedestrianAnimation(PEDESTRIAN* p) {
    const bool blending = (p->flags & kPedBlending) != 0;
    if (blending) {
        if (p->blend < 0) p->blend = 0;
        if (p->blend > 5) p->blend = 5;
    }
    const int old_frame = p->frame;
    if (!GamePaused) p->frame += p->frame_step;
    if (p->frame_count > 0 && ClipUsable(p->clip)) {
        if (!blending) {
            float factor;
            if (p->clip == kClipRunNo) {
                factor = 0.7f;
            } else if (p->clip == kClipDiveNo) {
                const _CAR_DATA& car = Player();
                const int d = Octagonal(int(p->position.x) - car.world_pos[0], int(p->position.z) - car.world_pos[2]);
                // A nearer car makes a longer leap: an estimated distance of 600 gives 600 / 275 =
                // 2 and a scale of 2, below 275 the scale is 4, and from 825 on it is 1.
                DIVE_SCALE = float(4 - (d / 275 < 3 ? d / 275 : 3));
                factor = DIVE_SCALE;
            } else {
                factor = 0.4f;
            }
            // Adds the root step of each frame passed, so a jog going from frame 4 to 6 moves by
            // frames 5 and 6. While paused the range is empty and nothing moves, and a blending
            // pedestrian stays in place.
            for (int f = old_frame + 1; f <= p->frame; ++f) {
                float dx, dz;
                ClipStep(p->clip, f % p->frame_count, p->rotation.y, &dx, &dz);
                p->position.x += dx * factor;
                p->position.z += dz * factor;
            }
        }
        // Wrapped after the loop, which needs the unwrapped end to count the frames passed.
        if (p->frame >= p->frame_count) p->frame %= p->frame_count;
    }
    if (blending) {
        // Tested before the decrement; testing after it would end the blend one step early.
        const bool ends = QueryLerpEndAnimation(p) != 0;
        --p->blend;
        if (ends) FinishLerpAnimation(p);
    }
}

void MakePedestrianAvoidCar(PEDESTRIAN* p, const _CAR_DATA* car) {
    const int heading = CalcPedestrianJumpDirection(p, car);
    p->rotation.y = int16_t(heading);
    p->target_heading = heading;
    SetLerpAnimation(p, kClipDiveNo);
    // A jogger or sitter that dives carries on as a walker afterwards.
    p->type = 1;
}

void CheckForPlayerCar(PEDESTRIAN* p) {
    // A dive already blending in or playing must run out, otherwise it would be restarted on each
    // tick that the car is near.
    if (p->flags & (kPedBlending | kPedJumping)) return;
    if (p->clip == kClipDiveNo) return;
    // A sitter whose chair has been knocked away dives at once.
    if (p->type == 3 && CheckForSmashedChair(p->seat_x, p->seat_z)) {
        DiveFromPlayer(p);
        return;
    }
    const _CAR_DATA& car = Player();
    // A quick reject before the plane tests. The estimate is the larger offset plus half the
    // smaller, so 600 and 400 give 800 where the true distance is about 721.
    if (Octagonal(int(p->position.x) - car.world_pos[0], int(p->position.z) - car.world_pos[2]) > frus_len) return;
    if (IsPedestrianInsideCollisionFrustrum(p)) DiveFromPlayer(p);
}

// Any car may be passed. Distance alone decides here, with no strip test and no felony.
void CheckHornReaction(_CAR_DATA* car) {
    if (!car) return;
    for (PEDESTRIAN& p : pedestrians) {
        if (!(p.flags & kPedActive) || (p.flags & (kPedBlending | kPedJumping)) || p.clip == kClipDiveNo) continue;
        if (Octagonal(int(p.position.x) - car->world_pos[0], int(p.position.z) - car->world_pos[2]) <= 750)
            MakePedestrianAvoidCar(&p, car);
    }
}

int PingInSittingPedestrian(PEDESTRIAN* p, int local) {
    // With max_sitters at 9, 9 / 4 is 2, so a chair is filled only where fewer than 2 pedestrians
    // are near the point and fewer than 9 are seated.
    if (sitter_count >= max_sitters || local >= max_sitters / 4) return 0;
    if (cell_size <= 0) return 0;
    const int cell = int(p->position.x / float(cell_size) + float(cells_across / 2)) +
                     cells_across * int(p->position.z / float(cell_size) + float(cells_down / 2));
    _CHAIR* chair = GetRandomChair(cell);
    if (!chair) return 0;
    p->type = 3;
    p->clip = kClipSitNo;
    // Must come before the chair's values are copied, because the start overwrites position and
    // rotation with those for a path.
    PedestrianActionInit_Sitting(p);
    // The start releases a pedestrian with no path tile around: no sitter, and nothing counted.
    if (!(p->flags & kPedActive)) return 0;
    p->position.x = float(chair->x);
    p->position.z = float(chair->z);
    p->seat_x = chair->x;
    p->seat_z = chair->z;
    p->rotation = {chair->rotation_x, chair->heading, chair->rotation_z};
    p->rotation_spare = chair->spare;
    p->rotation.x = int16_t(Wrap(p->rotation.x - 2048));
    const int g = Wrap(chair->heading - 2048);
    // The seat lies 60 units from the chair, close enough for the search below to find this
    // pedestrian itself. Moving it 1000 away on both axes first means that a match is someone
    // else; it is moved back once the chair proves free.
    p->position.x += 60.0f * Sin(g) - 1000.0f;
    p->position.z += 60.0f * Cos(g) - 1000.0f;
    if (FindPedestrianAtPosition(chair->x, chair->z) >= 0) return 0;
    p->position.x += 1000.0f;
    p->position.z += 1000.0f;
    ++sitter_count;
    return 1;
}

void PingInPedestrians() {
    const int points = hooks.num_path_ping_points && hooks.PathPingPoint ? *hooks.num_path_ping_points : 0;
    for (int i = 0; i < points && pedestrian_count < max_pedestrians; ++i) {
        int32_t px = 0, pz = 0;
        hooks.PathPingPoint(i, &px, &pz);
        const int local = CountLocalPedestrians(px, pz);
        // Only an empty neighbourhood redraws the extra, to 0, 1500, 3000 or 4500, and that takes
        // effect from the next count.
        if (local == 0) pedestrian_ping_extra = (Random() & 3) * 1500;
        // Taken after the count above, so the newcomer does not count itself. The slot is given
        // back below if neither a sitter nor a walker comes of it.
        PEDESTRIAN* p = TakeSlot();
        if (!p) return;
        p->position = {float(px), float(GroundY(float(px), float(pz))), float(pz), 0.0f};
        ProbeRoads(p);
        const int seated = PingInSittingPedestrian(p, local);
        if (!(p->flags & kPedActive)) continue;   // released by the sitting start
        if (seated) {
            // The remainder can be negative, so its absolute value gives a palette of 0 to 4. The
            // next branch compares a count that includes this newcomer, so the last place under
            // the maximum can go to a sitter but not to a walker.
            p->palette = std::abs(Random() % 5);
        } else if (pedestrian_count < max_pedestrians && local == 0) {
            PingInNormalPedestrian(p);
            p->palette = std::abs(Random() % 5);
        } else {
            DestroyPedestrian(p);
        }
    }
}

void HandlePedestrians() {
    if (!pedestrian_data_ok || !max_pedestrians) return;
    if (game_frame > 4 && gDebugLogKeyPhysicsPedestrians)
        PhysicsEngineCheckPoint(__FILE__, __LINE__, pedestrians, sizeof pedestrians);
    ++pedestrian_frame_counter;
    BuildCollisionFrustrum();
    if (gNoPedestrians) return;
    // Counted afresh because a release does not lower sitter_count and a diving sitter changes
    // type.
    sitter_count = CountSittingPedestrians();
    PingInPedestrians();

    for (PEDESTRIAN& ped : pedestrians) {
        PEDESTRIAN* p = &ped;
        if (!(p->flags & kPedActive)) continue;
        ProbeRoads(p);
        if (!(p->flags & kPedJumping)) {
            if (IsPath(pedestrian_roads[0])) {
                p->last_path_position = p->position;
                if (p->flags & kPedOffPath) {
                    // Back on a path tile: the flag goes first, then a new target is chosen and
                    // the old heading restored so that the turn is gradual.
                    p->flags &= ~kPedOffPath;
                    const int16_t heading = p->rotation.y;
                    NewTarget(p);
                    if (p->flags & kPedActive) {
                        p->rotation.y = heading;
                        SetPedestrianTurn(p);
                    }
                }
            } else if (!(p->flags & kPedOffPath) && p->clip != kClipDiveNo) {
                // The flag makes the reset happen once per stray and not on every tick off the
                // path. A diver may leave the path without it until its clip is over.
                p->flags |= kPedOffPath;
                ResetPedestrianTarget(p);
            }
        }
        if (!(p->flags & kPedActive)) continue;
        // Cleared for each kind of pedestrian, since joggers and jumpers do not recompute it.
        p->interest = 0;
        if (p->flags & kPedJumping) {
            HandlePedestrianJumper(p);
        } else {
            if (p->type == 1)
                HandlePedestrianWalker(p);
            else if (p->type == 2)
                HandlePedestrianJogger(p);
            else if (p->type == 3)
                HandlePedestrianSit(p);
        }
        if (!(p->flags & kPedActive)) continue;
        AdvanceTurn(p);
        StepPedestrianAnimation(p);
        const _CAR_DATA& car = Player();
        // Distance is measured after the move, in double. A stationary car makes nobody dive.
        const double dx = double(p->position.x) - car.world_pos[0], dz = double(p->position.z) - car.world_pos[2];
        if (dx * dx + dz * dz > kPedReleaseDistanceSq)
            DestroyPedestrian(p);
        else if (car.speed != 0)
            CheckForPlayerCar(p);
    }
}

// The block holds the records at 0, the list at 5760 and seven counts at 5888, 5916 bytes in all.
// A change to the record or pool size breaks these offsets, and PedStateLoad must read the tail in
// the same order.
void PedStateSave(uint8_t* block) {
    std::memcpy(block, pedestrians, sizeof pedestrians);
    std::memcpy(block + 5760, pedestrian_list, sizeof pedestrian_list);
    const int32_t tail[7] = {pedestrian_count,
                             pedestrian_ping_extra,
                             hooks.num_path_ping_points ? *hooks.num_path_ping_points : 0,
                             pedestrian_frame_counter,
                             sitter_count,
                             max_pedestrians,
                             max_sitters};
    std::memcpy(block + 5888, tail, sizeof tail);
}

// Works on copies until each test has passed, so a refused block leaves the running state
// untouched.
bool PedStateLoad(const uint8_t* block) {
    // A block whose counts or slot numbers lie outside the pool would index past it: refused whole.
    int32_t list[kMaxPedestrians];
    int32_t tail[7];
    std::memcpy(list, block + 5760, sizeof list);
    std::memcpy(tail, block + 5888, sizeof tail);
    bool sound = tail[0] >= 0 && tail[0] <= kMaxPedestrians && tail[5] >= 0 && tail[5] <= kMaxPedestrians &&
                 tail[2] >= 0 && tail[2] <= kMaxPathPingPoints;
    for (int32_t slot : list) sound = sound && slot >= 0 && slot < kMaxPedestrians;
    // An active record's frame numbers drive the tick's frame loops: a step beyond the jog's two
    // or a frame past what a clip buffer can hold would stall the tick (or never end it).
    constexpr int32_t kMostFrames = int32_t(kMotionClipBytes / MotionFrameBytes(0));
    // The frame limit is 22936 / 16 = 1433, from the smallest record a clip could have, so it
    // holds for any bone count. Inactive records need only the right slot number.
    for (int i = 0; i < kMaxPedestrians && sound; ++i) {
        PEDESTRIAN r;
        std::memcpy(&r, block + i * sizeof(PEDESTRIAN), sizeof r);
        sound = r.slot == i;
        if (sound && (r.flags & kPedActive))
            sound = r.frame_step >= 0 && r.frame_step <= 2 && r.frame_count >= 0 && r.frame_count <= kMostFrames &&
                    r.frame >= 0 && r.frame <= kMostFrames;
    }
    // The free part of the list (from the count on) names each free slot once and no active one,
    // so that the slots in use are as many as the count: else two pedestrians would share a record
    // and a slot would be lost to the pool.
    bool listed[kMaxPedestrians] = {};
    int active = 0;
    for (int i = 0; i < kMaxPedestrians && sound; ++i) {
        uint32_t flags;
        std::memcpy(&flags, block + i * sizeof(PEDESTRIAN) + offsetof(PEDESTRIAN, flags), sizeof flags);
        active += (flags & kPedActive) ? 1 : 0;
        // Entries below the count are leftovers and may repeat, so only those from the count on
        // are tested.
        if (i < tail[0]) continue;
        const int32_t slot = list[i];
        std::memcpy(&flags, block + slot * sizeof(PEDESTRIAN) + offsetof(PEDESTRIAN, flags), sizeof flags);
        sound = !listed[slot] && !(flags & kPedActive);
        listed[slot] = true;
    }
    sound = sound && active == tail[0];
    if (!sound) {
        return LogFailure("Pedestrian snapshot refused: counts, slots or frames out of range");
    }
    std::memcpy(pedestrians, block, sizeof pedestrians);
    std::memcpy(pedestrian_list, list, sizeof list);
    pedestrian_count = tail[0];
    pedestrian_ping_extra = tail[1];
    // Written back through the hook, as the number of points belongs to the code that supplies
    // them. The ping radius is not in the block and keeps its present value.
    if (hooks.num_path_ping_points) *hooks.num_path_ping_points = tail[2];
    pedestrian_frame_counter = tail[3];
    sitter_count = tail[4];
    max_pedestrians = tail[5];
    max_sitters = tail[6];
    return true;
}

void DrawPedShadow(const VECTOR*, int) {}
