// The effect pools: debris, smoke puffs, sparks and flames, their starters, their per-step
// movement and the level-start reset of the effects module.
#include <cstdlib>
#include <cstring>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/player_car_model.h"
#include "Core/shared/texture_details_types.h"
#include "Game/world/effects.h"
#include "Game/world/free_stack.h"
#include "Game/world/leaves.h"
#include "Game/world/road_height.h"
#include "Game/world/scenery_counters.h"
#include "Game/world/smashables.h"
#include "Game/world/texture_details.h"
#include "Game/world/weather.h"

// Runs short-lived effects out of two fixed pools. Puffs, sparks, flames and water spray share the
// smoke pool and are told apart by their flags; debris has its own. A starter takes a slot, fills
// the record and marks it live; HandleEffects then moves the live records on even game frames,
// until their shade or life runs out and the slot goes back. InitialiseDebris has to come first:
// it fetches the textures, which some starters test, and numbers the free slots.
_SMOKE smoke[kSmokeRecords];
int16_t smoke_alloc[kSmokeRecords];
int next_smoke = 0;
_DEBRIS debris[kDebrisRecords];
int16_t debris_alloc[kDebrisRecords];
int next_debris = 0;

int FlameOffset[kFlameCars][2];
int FlameLife[kFlameCars][2];
int FlameCount[kFlameCars][2];

// Wind angles. HandleSmoke advances them once per puff and GetSmokeDrift on request, so the wind
// turns faster the more puffs are alive.
int index1 = 0, index2 = 0, index3 = 0;
int32_t EffectsInfo[4];

TEXTURE_DETAILS *debris_texture, *spark_texture, *smoke_texture, *bird1_texture, *bird2_texture;
TEXTURE_DETAILS* litter_texture[4];
TEXTURE_DETAILS *cop_texture, *lightflare_texture, *haze_texture, *spotlight_texture, *leaf_texture;
TEXTURE_DETAILS *flare_texture, *sun_texture, *copflare_texture, *pool_texture, *pedshadow_texture;

// One colour per player car type, copied by Setup_Debris into pieces of model 0.
const uint8_t gPlayerCarDebrisColour[18][3] = {
    {111, 115, 145}, {184, 207, 218}, {226, 130, 121}, {60, 50, 44},   {118, 154, 197}, {186, 158, 144},
    {97, 109, 128},  {208, 148, 117}, {84, 98, 136},   {142, 164, 132}, {109, 97, 110}, {194, 208, 217},
    {115, 82, 58},   {120, 100, 5},   {208, 148, 117}, {208, 148, 117}, {208, 40, 10},  {108, 108, 108},
};

// Two small triangles, each in 256 turned poses, filled by BuildRotationTable.
VECTOR debris_rot1[256][3];
VECTOR debris_rot2[256][3];

// The lens-flare discs (colours and sizes as the lens flare spreads them along its line).
_FLARE_DATA flares[kLensFlareDiscs] = {
    {"CARLIGHT", nullptr, {0, 0, 207}, 0, 0, 0, 0},     {"CARLIGHT", nullptr, {179, 74, 8}, 0, 0, 0, 0},
    {"CARLIGHT", nullptr, {207, 0, 0}, 0, 0, 0, 0},     {"CARLIGHT", nullptr, {0, 207, 0}, 0, 0, 0, 0},
    {"CARLIGHT", nullptr, {0, 0, 207}, 0, 0, 0, 0},     {"CARLIGHT", nullptr, {207, 207, 0}, 0, 0, 0, 0},
    {"CARLIGHT", nullptr, {207, 0, 0}, 0, 0, 0, 0},     {"CARLIGHT", nullptr, {0, 0, 207}, 0, 0, 0, 0},
};
_FLARE_DATA sun = {"SUN2", nullptr, {255, 255, 255}, 1, 0, 0, 64};
_FLARE_DATA sunflare = {"CARLIGHT", nullptr, {255, 255, 255}, 1, 0, 0, 64};
const float flare_sizes[kLensFlareDiscs] = {32, 96, 96, 32, 128, 64, 64, 96};
float gFlareScale = 1.0f;

namespace {


// The mask wraps angles of either sign into one turn, provided kAngleSteps is a power of two.
float Sin(int angle) { return fsintab[angle & (kAngleSteps - 1)]; }
// Reads a quarter turn further on without wrapping again, so fsintab must run a quarter turn past
// the full one.
float Cos(int angle) { return fsintab[(angle & (kAngleSteps - 1)) + kAngleSteps / 4]; }

int RoadHeightInt(const IVECTOR& position) { return MapHeightInt(&position); }

void AdvanceWind() {
    // The unequal steps make the three angles drift apart, so the wind's direction and strength
    // keep changing; all three are back at their start after 4096 calls.
    index1 = (index1 + 3) % 4096;
    index2 = (index2 + 5) % 4096;
    index3 = (index3 + 7) % 4096;
}

// Ends a pool record whose shade ran out, or counts its life down and ends it at 0.
void AgeSmoke(_SMOKE& s) {
    // A record is released at most once per call, even when shade and life run out on the same
    // step. A handler that releases the record itself must return without calling this.
    if (s.shade <= 0) {
        s.shade = 0;
        s.life = 0;
        ReleaseSmoke(s.slot);
        return;
    }
    --s.life;
    if (s.life == 0) ReleaseSmoke(s.slot);
}

TEXTURE_DETAILS* FetchTexture(const char* name) {
    TEXTURE_DETAILS* t = GetTextureDetails(name);
    if (t == nullptr) return nullptr;
    const int x = t->x, y = t->y;
    // Rewrites the level's entry in place: the corner moves in by one, and width and height become
    // the right and bottom edges. An entry at (64, 0) of size 32 by 32 becomes x 65, y 1, width
    // 96, height 32. Passing the same entry through again would spoil it, as the edges would be
    // taken for sizes.
    t->x = static_cast<uint8_t>(x + 1);
    t->y = static_cast<uint8_t>(y + 1);
    t->width = static_cast<uint8_t>(x + t->width);
    t->height = static_cast<uint8_t>(y + t->height);
    return t;
}

void InitialisePools() {
    // Copies texture pointers, so GetEffectTextures must have run before.
    InitialiseFlare();
    InitialiseLitter();
    InitialiseLeaves();
    InitialiseSmoke();
    InitialiseBirds();
    InitialiseLightPool();
    InitialisePedShadow();
    InitialiseSmashableObjects();
    InitialiseSpotLights();
}

}  // namespace

void BuildRotationTable(VECTOR table[256][3], const VECTOR (&corners)[3]) {
    SHORT_VECTOR angles{0, 0, 0};
    static MATRIX m{};  // stays current after the build
    for (int i = 0; i < 256; ++i) {
        CalcMatrixXYZ(&m, &angles);
        SetRotMatrix(&m);
        for (int c = 0; c < 3; ++c) {
            table[i][c] = corners[c];
            MatrixRotate(&table[i][c]);
        }
        // Pose i is turned by 16 x i about x and 96 x i about y; pose 64 has 1024 and 2048. After
        // 256 steps both angles are back at 0, so pose 255 leads on to pose 0 without a jump.
        angles.x = static_cast<int16_t>((angles.x + 16) % 4096);
        angles.y = static_cast<int16_t>((angles.y + 96) % 4096);
    }
}

int EffectsRoadHeight(const VECTOR& position) { return MapHeight(&position); }

void EffectsStoreLightReflection(const VECTOR& point, int kind, int level) {
    StoreLightReflection(&point, kind, level);
}

int EffectsDisplayedFrames() { return DisplayedFrames; }

void HandleSmoke(_SMOKE* puff) {
    _SMOKE& s = *puff;
    AdvanceWind();
    if (s.flags & (kEffectSlowDark | kEffectSlowLight)) {
        // Slow puffs keep their velocity. Their extra vertical speed in accel.y shrinks by 1% a
        // step, and in the second half of their life they drift sideways at half speed.
        s.position.y += s.accel.y + s.velocity.y;
        if (s.life > s.half_life) {
            s.position.x += s.velocity.x;
            s.position.z += s.velocity.z;
        } else {
            s.position.x += s.velocity.x * 0.5f;
            s.position.z += s.velocity.z * 0.5f;
        }
        s.size += s.growth;
        // Here fade counts sixteenths of a shade: shade 64 with fade 32 becomes (1024 - 32) >> 4 =
        // 62. The shift rounds down, so even a fade of 1 takes off a whole shade each step.
        s.shade = (16 * s.shade - s.fade) >> 4;
        s.accel.y *= 0.99f;
    } else {
        if (s.flags & kEffectSinkingPuff)
            s.position.y += 2.0f;
        else
            s.position.y -= 0.8f;
        s.position.x += s.velocity.x;
        s.position.y += s.velocity.y;
        s.position.z += s.velocity.z;
        // Brakes the puff over the first half of its life. Setup_Smoke sets accel to drift divided
        // by half the life, so a drift of 10 with life 40 loses 0.5 a step and is used up after 20
        // steps.
        if (s.life > s.half_life) {
            s.velocity.x -= s.accel.x;
            s.velocity.y -= s.accel.y;
            s.velocity.z -= s.accel.z;
        }
        s.shade -= s.fade;
        s.size += s.growth;
    }
    AgeSmoke(s);
}

void HandleSpark(_SMOKE* spark) {
    _SMOKE& s = *spark;
    // Sparks use these fields differently: velocity holds the previous position, trail the one
    // before it, and accel is the real speed per step.
    s.trail = s.velocity;
    s.velocity = s.position;
    s.position.x += s.accel.x;
    s.position.y += s.accel.y;
    s.position.z += s.accel.z;
    s.accel.y += 6.0f;
    const int h = EffectsRoadHeight(s.position);
    // Effect heights grow downward while road heights grow upward, so the ground lies at y = -h
    // and a larger y is below it.
    if (s.position.y > static_cast<float>(-h)) {
        // size holds the spark's kind, as stored by Setup_Sparks. Kind 1 bursts on the ground into
        // five sparks of kind 0.
        if (s.size == 1) {
            IVECTOR at{static_cast<int32_t>(s.position.x), -h, static_cast<int32_t>(s.position.z), 0};
            IVECTOR up{0, -5, 0, 0};
            // The burst must start while this slot is still taken; if it were released first, a
            // new spark could land in this record and be wiped by the lines below.
            Setup_Sparks(&at, &up, 5, 0);
            s.shade = 0;
            s.life = 0;
            ReleaseSmoke(s.slot);
            return;
        }
        if (s.size == 0) {
            s.position.y = static_cast<float>(-h);
            // Kind 0 bounces with half its speed: falling at 20 it leaves the ground at 10.
            s.accel.y *= -0.5f;
        } else {
            // Other kinds end here: the fade below takes shade under 0 and AgeSmoke releases the
            // record in this same step.
            s.shade = 0;
        }
    }
    s.shade -= s.fade;
    AgeSmoke(s);
}

void HandleFlame(_SMOKE* flame) {
    flame->position.y -= 3.0f;
    // Grows until the last four steps, then shrinks. From size 50 with growth 2 and life 10 it
    // gains 12 over six steps and loses 8, ending at 54.
    if (flame->life >= 5)
        flame->size += flame->growth;
    else
        flame->size -= flame->growth;
    flame->shade -= flame->fade;
    AgeSmoke(*flame);
}

void HandleWater(_SMOKE* spray) {
    spray->position.y -= 1.0f;
    spray->size += spray->growth;
    spray->shade -= spray->fade;
    AgeSmoke(*spray);
}

void HandleDebris(_DEBRIS* piece) {
    const int16_t was = piece->life--;
    // The last step only releases the piece, so one started with life 100 is moved 99 times.
    if (was == 1) {
        ReleaseDebris(piece->slot);
        return;
    }
    MoveDebris(piece);
}

void MoveDebris(_DEBRIS* piece) {
    _DEBRIS& d = *piece;
    d.position[1] += d.velocity[1];
    d.position[0] += d.velocity[0];
    d.position[2] += d.velocity[2];
    d.velocity[1] += 6;
    // Spin stays within 0 to 255, the number of poses in the rotation tables.
    d.spin = static_cast<uint16_t>((d.spin + d.spin_speed) & 255);
    const IVECTOR at{d.position[0], d.position[1], d.position[2], 0};
    const int h = RoadHeightInt(at);
    if (d.position[1] > -h) {
        // The third touch of the ground leaves one step of life, so the next HandleDebris call
        // releases the piece. The slot is not released here, because the caller still holds the
        // record.
        if (++d.bounces > 2) d.life = 1;
        d.position[1] = -h;
        // Each bounce keeps 70% of the speed and turns it upward: 40 becomes -28.
        d.velocity[1] = -static_cast<int32_t>(static_cast<float>(d.velocity[1]) * 0.7f);
    }
}


int AllocateSmoke() { return TakeFreeSlot(smoke_alloc, &next_smoke, kSmokeRecords); }

void ReleaseSmoke(int slot) {
    // Clearing the flags is what makes HandleSmokeTable pass over the record; the other fields
    // keep their old values.
    smoke[slot].flags = 0;
    ReturnFreeSlot(smoke_alloc, &next_smoke, slot);
}

// With debris switched off this answers -1, the same as for a full pool, so starters need only one
// test.
int AllocateDebris() { return gDoDebris ? TakeFreeSlot(debris_alloc, &next_debris, kDebrisRecords) : -1; }

void ReleaseDebris(int slot) {
    debris[slot].flags = 0;
    ReturnFreeSlot(debris_alloc, &next_debris, slot);
}

void GetEffectTextures() {
    // A level without an entry shows none of the effects drawn with it; that is no error.
    debris_texture = FetchTexture("DEBRIS");
    spark_texture = FetchTexture("SPARK");
    smoke_texture = FetchTexture("SMOKE");
    bird1_texture = FetchTexture("SWBIRD1");
    bird2_texture = FetchTexture("SWBIRD2");
    static const char* const litter[4] = {"JLITTER1", "JLITTER2", "JLITTER3", "JLITTER4"};
    for (int i = 0; i < 4; ++i) litter_texture[i] = FetchTexture(litter[i]);
    cop_texture = FetchTexture("LIGHT");
    lightflare_texture = FetchTexture("CARLYT");
    haze_texture = FetchTexture("SMALLFLR");
    spotlight_texture = FetchTexture("SPOTL");
    leaf_texture = FetchTexture("YLEAF");
    flare_texture = FetchTexture("CARLIGHT");
    sun_texture = FetchTexture("SUN2");
    copflare_texture = FetchTexture("COPFLARE");
    // Shares the pointer; fetching CARLIGHT a second time would alter its entry twice.
    haze_texture = flare_texture;
    pedshadow_texture = flare_texture;
}

void InitialiseDebris() {
    CamerasChanged = 0;
    lastcameraview = 0;
    GetEffectTextures();
    // Taken without FetchTexture, so this entry's width and height are still sizes, not edges.
    pool_texture = GetTextureDetails("CARPOOL6");
    InitialisePools();
    for (int32_t& e : EffectsInfo) e = 1;
}

// Leaves the textures alone, since fetching them again would shift entries that are already
// adjusted.
void ResetAllDebris() { InitialisePools(); }

void InitialiseFlare() {
    for (_FLARE_DATA& f : flares) f.texture = flare_texture;
    sun.texture = sun_texture;
}

void InitialiseLitter() {
    // Resets the whole debris pool, not only litter: zeroed flags end every piece, and the loop
    // makes all slots free again.
    std::memset(debris, 0, sizeof(debris));
    std::memset(debris_alloc, 0, sizeof(debris_alloc));
    for (int i = 0; i < kDebrisRecords; ++i) {
        debris_alloc[i] = static_cast<int16_t>(i);
        debris[i].slot = static_cast<int16_t>(i);
    }
    for (_OUT_CELL_OBJECT*& o : ground_debris) o = nullptr;
    ground_debris_ptr = ground_debris;
    BuildRotationTable(debris_rot1, {{-10, 10, 0, 0}, {0, -10, 0, 0}, {10, 10, 0, 0}});
    BuildRotationTable(debris_rot2, {{-7, 7, 0, 0}, {0, -7, 0, 0}, {7, 7, 0, 0}});
    next_debris = 0;
}

void InitialiseSmoke() {
    for (int i = 0; i < kSmokeRecords; ++i) {
        smoke_alloc[i] = static_cast<int16_t>(i);
        smoke[i].slot = static_cast<uint16_t>(i);
        smoke[i].phase = 0;
        // Only flags, phase and slot are reset, so a starter must set each field that its handler
        // reads.
        smoke[i].flags = 0;
    }
    next_smoke = 0;
}

void BeginInitialiseEffects() {}
void PlacePoolForCar(int) {}
void AddTrafficLamp() {}

void InitialiseFlames() {
    std::memset(FlameOffset, 0, sizeof(FlameOffset));
    std::memset(FlameLife, 0, sizeof(FlameLife));
    std::memset(FlameCount, 0, sizeof(FlameCount));
}

void AddDebris(const IVECTOR* pos, const IVECTOR* vel, int life, int spin_speed, const uint8_t colour[3]) {
    if (GamePaused || debris_texture == nullptr || pos == nullptr || vel == nullptr || colour == nullptr) return;
    const int slot = AllocateDebris();
    if (slot < 0) return;
    _DEBRIS& d = debris[slot];
    d.position[0] = pos->x;
    // The height is taken as it is, already growing downward; Setup_Debris takes heights growing
    // upward and negates them.
    d.position[1] = pos->y;
    d.position[2] = pos->z;
    d.velocity[0] = vel->x;
    d.velocity[1] = vel->y;
    d.velocity[2] = vel->z;
    d.life = static_cast<int16_t>(life);
    d.spin_speed = spin_speed;
    d.spin = 0;
    d.kind = 0;
    d.bounces = 0;
    std::memcpy(d.colour, colour, 3);
    d.flags = kEffectLive;
}

void AddWaterSpray(const VECTOR* car, int height) {
    if (GamePaused || car == nullptr) return;
    constexpr int kSpray = 20;
    for (int n = 0; n < kSpray; ++n) {
        const int slot = AllocateSmoke();
        // When the pool fills up, the spray just has fewer drops.
        if (slot < 0) return;
        _SMOKE& s = smoke[slot];
        // Scattered over a square of 400 about the car, a little apart in height.
        s.position = {car->x + static_cast<float>(rand() % 400 - 200),
                      car->y - static_cast<float>(height) - static_cast<float>(rand() % 32),
                      car->z + static_cast<float>(rand() % 400 - 200), 0};
        s.velocity = {0, 0, 0, 0};
        s.flags = kEffectLive | kEffectWaterSpray;
        s.size = 40;
        s.growth = 4;
        // Shade 100 at 5 a step and life 20 run out on the same step, by which time the drop has
        // grown from 40 to 120.
        s.shade = 100;
        s.fade = 5;
        s.life = 20;
    }
}

void GetSmokeDrift(VECTOR* out, int advance) {
    if (advance) AdvanceWind();
    const float s3 = Sin(index3);
    // Adds two unit directions turning at different rates and scales the sum by 10 and a third
    // sine, so the drift swells and fades between 0 and 20 and now and then reverses.
    out->x = 10.0f * s3 * (Cos(index1) + Cos(index2));
    out->y = 0.0f;
    out->z = -10.0f * s3 * (Sin(index1) + Sin(index2));
}

void HandleSmokeTable() {
    // Walks the array, not the free stack, so handlers may release or start records on the way. A
    // spark started in a later slot is moved in the same pass.
    for (_SMOKE& s : smoke) {
        if (!(s.flags & kEffectLive)) continue;
        const int32_t flags = s.flags;
        if (flags & kEffectPuff)
            HandleSmoke(&s);
        else if (flags & kEffectSpark)
            HandleSpark(&s);
        else if (flags & kEffectWaterSpray)
            HandleWater(&s);
        else if (flags & kEffectFlame)
            HandleFlame(&s);
    }
}

void HandleEffects() {
    if (GamePaused) return;
    // Steps run on every other frame, so a life of 40 steps lasts 80 game frames.
    if (game_frame & 1) return;
    HandleSmokeTable();
    HandleLeaves();
    HandleBirds();
    // Skips the walk over the pool when no debris slot is taken.
    if (next_debris != 0) {
        for (_DEBRIS& d : debris)
            if (d.flags & kEffectLive) HandleDebris(&d);
    }
}

void Setup_Sparks(IVECTOR* pos, IVECTOR* vel, int count, int kind) {
    if (GamePaused || spark_texture == nullptr || count < 1) return;
    for (int n = 0; n < count; ++n) {
        const int slot = AllocateSmoke();
        if (slot < 0) return;
        _SMOKE& s = smoke[slot];
        s.position = {static_cast<float>(pos->x), static_cast<float>(pos->y), static_cast<float>(pos->z), 0};
        if (kind == 2) {
            s.position.x += static_cast<float>(rand() % 64);
            s.position.y += static_cast<float>(rand() % 32);
            s.position.z += static_cast<float>(rand() % 64);
        }
        s.flags = kEffectLive | kEffectSpark;
        s.phase = static_cast<uint16_t>((4 * n) % 256);
        // HandleSpark treats velocity and trail as earlier positions, so both begin at the
        // starting point.
        s.velocity = s.position;
        s.trail = s.position;
        s.size = kind;
        s.growth = rand() % 64;
        const int r1 = rand() % 32768, r2 = rand() % 32768, r3 = rand() % 32768;
        // vel is in 1/4096 units and the random part adds -20 to 19: vel 40960 with r1 16384 gives
        // (40960 - 81920 + 81920) >> 12 = 10.
        s.accel.x = static_cast<float>((vel->x - 81920 + 5 * r1) >> 12);
        s.accel.z = static_cast<float>((vel->z - 81920 + 5 * r3) >> 12);
        // Negated, because up is negative. The random part reaches 31 for kind 0 and 39 for the
        // others.
        s.accel.y = static_cast<float>(kind == 0 ? -((vel->y + 4 * r2) >> 12) : -((vel->y + 5 * r2) >> 12));
        // Kind 0 ends by life after 10 steps, with shade 10 left. The others end by shade, 120 / 5
        // = 24 steps for kind 1 and 60 / 5 = 12 for kind 2, well before their life of 40.
        if (kind == 0) {
            s.life = 10;
            s.shade = 30;
            s.fade = 2;
        } else {
            s.life = 40;
            s.fade = 5;
            s.shade = kind == 1 ? 120 : 60;
        }
    }
}

void Setup_Debris(IVECTOR* pos, IVECTOR* vel, int count, int kind, int model) {
    if (GamePaused || debris_texture == nullptr || count <= 0 || !gDoDebris) return;
    for (int n = 0; n < count && gDoDebris; ++n) {
        const int slot = AllocateDebris();
        if (slot < 0) return;
        _DEBRIS& d = debris[slot];
        d.position[0] = pos->x;
        d.position[1] = -pos->y;
        d.position[2] = pos->z;
        d.bounces = 0;
        const int r = rand();
        if (kind < 5) {
            d.spin_speed = r % 256;
            // The scatter widens with the number of pieces: for count 4 it is -64 to 63 along x
            // and about half that along z.
            d.velocity[0] = (vel->x + count * ((r % 128) - 64) * 1024) >> 12;
            const int r2 = rand();
            d.velocity[2] = (vel->z + 2 * count * ((r2 % 32768) - 16384)) >> 12;
            // Takes higher bits of r than spin and x do, so the height does not follow them.
            // vel->y has no part here; count 4 gives up to 63 upward.
            d.velocity[1] = -((2 * count * (r & 0x7F00)) >> 12);
            if (model == 0) {
                // A car type outside the colour table falls back to row 0.
                const int type = gPlayerCarModelType >= 0 && gPlayerCarModelType < 18 ? gPlayerCarModelType : 0;
                std::memcpy(d.colour, gPlayerCarDebrisColour[type], 3);
            } else {
                d.colour[0] = static_cast<uint8_t>(111 + (r % 16));
                d.colour[1] = 115;
                d.colour[2] = 145;
            }
        } else {
            // Kinds from 5 up fly exactly along vel, without scatter; pieces of one call differ
            // only in their starting spin.
            d.velocity[0] = vel->x >> 12;
            d.velocity[1] = -(vel->y >> 12);
            d.velocity[2] = vel->z >> 12;
            d.spin_speed = 2;
            d.colour[0] = d.colour[1] = d.colour[2] = 60;
        }
        d.kind = kind % 8;
        d.life = 100;
        d.flags = kEffectLive;
        d.spin = static_cast<uint16_t>((game_frame + n) % 32);
    }
}

// The car physics hands the spark and debris starters float vectors.
namespace {
// Cuts toward zero, so 3.9 becomes 3 and -3.9 becomes -3.
IVECTOR Truncated(const VECTOR& v) {
    return {static_cast<int32_t>(v.x), static_cast<int32_t>(v.y), static_cast<int32_t>(v.z), 0};
}
}  // namespace

void Setup_Sparks(VECTOR* pos, VECTOR* vel, int count, int kind) {
    // The integer version reads both pointers without testing them, so null has to be stopped
    // here.
    if (pos == nullptr || vel == nullptr) return;
    IVECTOR p = Truncated(*pos), v = Truncated(*vel);
    Setup_Sparks(&p, &v, count, kind);
}

void Setup_Debris(VECTOR* pos, VECTOR* vel, int count, int kind, int model) {
    if (pos == nullptr || vel == nullptr) return;
    IVECTOR p = Truncated(*pos), v = Truncated(*vel);
    Setup_Debris(&p, &v, count, kind, model);
}

void Setup_Smoke(VECTOR* pos, int size, int end_size, int type, int speed, VECTOR* drift, int light) {
    // Accepts even frames only, while Setup_SlowSmoke accepts odd ones, so the two never start
    // puffs on the same frame.
    if (GamePaused || !gDoSmoke || (game_frame & 1)) return;
    const int slot = AllocateSmoke();
    if (slot < 0) return;
    _SMOKE& s = smoke[slot];
    int mask = 63;
    if (type == 1) {
        s.flags = 0x2006;
        mask = 127;
        s.life = 40;
        s.half_life = 20;
        // Faster means fainter: speed 400000 gives 400000 >> 11 = 195. From 800000 on the shade is
        // 0 or less, and the puff ends at its first step.
        s.shade = speed <= 200000 ? 255 : (800000 - speed) >> 11;
        s.fade = 10;
        s.growth = 25;
    } else if (type == 2 && light != 0) {
        s.flags = 0x4006;
        // Bits 0, 2 and 4 only, so the offsets are 0, 1, 4, 5, 16, 17, 20 or 21, not an even
        // spread.
        mask = 0x15;
        s.life = 100;
        s.half_life = 50;
        s.shade = 40;
        s.fade = 1;
        s.growth = 2;
    } else if (type == 2) {
        s.flags = 0x0006;
        s.life = 100;
        s.half_life = 50;
        // Shade runs out long before life: 80 / 4 = 20 steps out of 100. Life still matters,
        // because the braking below is derived from it.
        s.shade = 80;
        s.fade = 4;
        s.growth = 17;
    } else {
        s.flags = 0x10006;
        s.life = 100;
        s.half_life = 50;
        s.shade = 150;
        s.fade = 10;
        s.growth = 25;
    }
    s.position = *pos;
    // The scatter only adds, so the puff lies on the positive side of pos.
    s.position.x += static_cast<float>(rand() & mask);
    s.position.z += static_cast<float>(rand() & mask);
    s.size = size;
    s.end_size = end_size;
    s.velocity = *drift;
    const float steps = static_cast<float>(s.life >> 1);
    s.accel = {drift->x / steps, drift->y / steps, drift->z / steps, 0};
}

void Setup_SlowSmoke(VECTOR* pos, VECTOR* drift, int size, int end_size, int step, int shade, int kind, float rise,
                     int jitter) {
    if (GamePaused || !gDoSmoke || !(game_frame & 1)) return;
    // A step of 0, or one larger than the whole size change, would leave the puff no life to
    // divide its fade over: such a puff is refused.
    const int life = step != 0 ? std::abs((end_size - size) / step) : 0;
    if (life == 0) {
        LogFailure("Setup_SlowSmoke: step %d from size %d to %d gives no life", step, size, end_size);
        return;
    }
    const int slot = AllocateSmoke();
    if (slot < 0) return;
    _SMOKE& s = smoke[slot];
    s.position = *pos;
    s.position.x += static_cast<float>(rand() % 16 - 7);
    s.position.z += static_cast<float>(rand() % 16 - 7);
    s.velocity = *drift;
    if (jitter) {
        s.velocity.x += static_cast<float>(rand() % 4 - 1);
        s.velocity.z += static_cast<float>(rand() % 4 - 1);
    }
    // Only the vertical part is set; accel.x and accel.z keep what the slot's last user left, and
    // the slow branch of HandleSmoke does not read them.
    s.accel.y = rise;
    s.size = size;
    s.end_size = end_size;
    s.growth = size > end_size ? -step : step;
    s.shade = shade;
    s.life = static_cast<uint16_t>(life);
    s.half_life = static_cast<uint16_t>(life / 2);
    s.flags = kind == 1 ? 0x80006 : 0x100006;
    // In sixteenths, as the slow branch of HandleSmoke expects: shade 40 over life 20 gives 32,
    // which is 2 a step and reaches 0 just as life ends. When it does not divide evenly, rounding
    // ends the puff somewhat earlier.
    s.fade = 16 * shade / life;
}

void Setup_Flame(VECTOR* pos, int life) {
    if (GamePaused || (game_frame & 1)) return;
    const int slot = AllocateSmoke();
    if (slot < 0) return;
    _SMOKE& s = smoke[slot];
    s.flags = kEffectLive | kEffectFlame;
    s.position = *pos;
    s.position.x += static_cast<float>(rand() % 4);
    s.position.z += static_cast<float>(rand() % 4);
    s.velocity = {0, 0, 0, 0};
    s.size = 50;
    s.shade = 80;
    s.fade = 2;
    s.growth = 2;
    // Shade 80 falling by 2 ends the flame after 40 steps at the latest, so a longer life does not
    // make it last longer.
    s.life = static_cast<uint16_t>(life);
}
