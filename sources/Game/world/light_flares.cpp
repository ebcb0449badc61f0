// The per-frame light lists (light flares, haze and the brake-light glows) with the scenery
// adders, and the frame's effects list that orders every transparent effect back to front.
#include "Game/world/light_flares.h"

#include <cstdlib>
#include <cstring>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/object.h"
#include "Game/world/effects.h"
#include "Game/world/level_map.h"
#include "Game/world/smashables.h"
#include "Game/world/weather.h"

const LIGHT_KIND light_colour[kLightKinds] = {
    {192, 192, 192, 0, 0, 0, 0},       {255, 0, 0, 100, 150, 0.9f, 5},  {0, 255, 0, 100, 150, 0.9f, 5},
    {230, 180, 10, 100, 150, 0.9f, 5}, {255, 255, 255, 60, 110, 0.5f, 15}, {200, 0, 0, 40, 90, 0.5f, 15},
    {200, 0, 0, 0, 0, 0, 0},           {128, 128, 80, 0, 0, 0, 0},      {0, 128, 0, 0, 0, 0, 0},
    {255, 0, 0, 80, 80, 0, 0},         {0, 0, 255, 80, 80, 0, 0},       {255, 0, 0, 128, 128, 0, 0},
    {0, 0, 255, 128, 128, 0, 0},       {200, 0, 0, 40, 90, 0.5f, 15},
};

_SMOKE light_flares_array[kLightFlares];
_SMOKE* light_flares = light_flares_array;
int num_light_flares = 0;
_SMOKE brake_lights_array[kBrakeLights];
_SMOKE* brake_lights = brake_lights_array;
int num_brake_lights = 0;

KNOWN_LAMP Known_Lamps[kKnownLamps];
intptr_t NewLamp[kKnownLamps];
int StreakCount1 = 0;
int LightIndex = -1;

_SMOKE* smoke_table = nullptr;

namespace {

inline constexpr float kNearest = 50.0f;

// The next free light-flare record, or null when the list is full.
_SMOKE* NextFlare() {
    if (num_light_flares >= kLightFlares) {
        // Said once: a full list stays full for every lamp after it, frame after frame.
        static LogOnce full;
        full("Light flares: the list of %d is full; further flares are left out", kLightFlares);
        return nullptr;
    }
    ++num_light_flares;
    return light_flares++;
}

// World point of the offset (x, y, z) turned by the object's angle and added to its position.
VECTOR ObjectPoint(const _OUT_CELL_OBJECT* object, float x, float y, float z) {
    VECTOR p{x, y, z, 0};
    if (matrix_mem != nullptr) {
        SetRotMatrix(&matrix_mem[(-object->angle) & 4095]);
        MatrixRotate(&p);
    }
    p.x += object->x;
    p.y += object->y;
    p.z += object->z;
    return p;
}

VECTOR ToCamera(const VECTOR& world) {
    VECTOR v{world.x - camera_position.x, world.y - camera_position.y, world.z - camera_position.z, 0};
    SetRotMatrix(&inv_camera_matrix);
    MatrixRotate(&v);
    return v;
}

// Forces the light flares on for one adder and puts the switch back afterwards.
struct ForceLightFlare {
    int32_t saved = gDoLightFlare;
    ForceLightFlare() { gDoLightFlare = 1; }
    ~ForceLightFlare() { gDoLightFlare = saved; }
};

}  // namespace

void AddLightFlare(VECTOR* view, VECTOR* world, int pitch, int yaw, int kind, int directional, int car, int lamp) {
    if (lightflare_texture == nullptr || !gDoLightFlare) return;
    _SMOKE* f = NextFlare();
    if (f == nullptr) return;
    f->position = *view;
    f->position.z -= 10.0f;
    f->view = *world;
    f->flags = 0x20002 | (kind & 0xE00000);
    f->life = static_cast<uint16_t>((kind & 0xFFFF) + (directional ? 0x80 : 0));
    f->slot = static_cast<uint16_t>(pitch);
    f->phase = static_cast<uint16_t>(yaw);
    f->size = car;
    f->end_size = lamp;
    f->prev = f->next = nullptr;
}

int FindLampStreak(intptr_t key) {
    for (int i = 0; i < kKnownLamps; ++i)
        if (Known_Lamps[i].key == key) {
            Known_Lamps[i].seen = 1;
            return LightIndex = i;
        }
    if (StreakCount1 < kKnownLamps) NewLamp[StreakCount1++] = key;
    return LightIndex = -1;
}

void AddTrafficLight(_OUT_CELL_OBJECT* object, float x, float y, float z, int state) {
    if (!EffectsInfo[3]) return;
    int kind;
    switch (state) {
    case 512: kind = 1; break;
    case 2048: kind = 2; break;
    case 1024: kind = 3; break;
    default: return;
    }
    ForceLightFlare force;
    VECTOR world = ObjectPoint(object, x, y, z);
    VECTOR view = ToCamera(world);
    if (view.z < kNearest) return;
    const intptr_t key = reinterpret_cast<intptr_t>(object) + static_cast<int>(x) + static_cast<int>(y);
    const int index = FindLampStreak(key);
    if (index >= 0) kind |= 0x200000;
    AddLightFlare(&view, &world, 0, object->angle, kind, 1, -1, index);
}

void AddHazeLight(_OUT_CELL_OBJECT* object, float x, float y, float z, int kind, int size, int level) {
    if (lightflare_texture == nullptr || !gDoLightFlare || !gNight) return;
    ForceLightFlare force;
    VECTOR world = ObjectPoint(object, x, y, z);
    if (gDoRain) EffectsStoreLightReflection(world, (kind >= 6 && kind <= 8) ? kind : 0, level < 255 ? level : 255);
    const VECTOR view = ToCamera(world);
    if (view.z < kNearest || haze_texture == nullptr) return;
    _SMOKE* h = NextFlare();
    if (h == nullptr) return;
    h->position = view;
    h->view = {0, 0, view.z, 0};
    h->flags = 0x40002;
    h->life = static_cast<uint16_t>(kind);
    h->half_life = static_cast<uint16_t>(level);
    h->slot = static_cast<uint16_t>(object->angle);
    h->phase = static_cast<uint16_t>(size);
    h->prev = h->next = nullptr;
}

void AddDamageStreetLight(_OUT_CELL_OBJECT* object, float x, float y, float z, int kind, int size) {
    if (!gNight) return;
    int level = 255;
    const int32_t id = LampId(object);
    for (const DAMAGED_LAMP& d : damaged_lamp) {
        // An empty entry holds no lamp (-1), and an object outside the map has no identity: neither
        // is found. A lamp knocked once is held with 0 hits and flickers at full level.
        if (id < 0 || d.id != id) continue;
        if (d.hits >= 3) return;  // knocked out
        level = 255 - 64 * d.hits;
        if (!GamePaused) level -= rand() % 128;
        break;
    }
    AddHazeLight(object, x, y, z, kind, size, level);
    const VECTOR point{object->x, object->y + y, object->z, 0};
    AddPendingLamp(&point, 2000, level, level, level);
}

void StartOfEffectsFrame() {
    num_light_flares = 0;
    light_flares = light_flares_array;
    num_brake_lights = 0;
    brake_lights = brake_lights_array;
    smoke_table = nullptr;
    std::memset(brake_lights_array, 0, sizeof(brake_lights_array));
    std::memset(light_flares_array, 0, sizeof(light_flares_array));
}

namespace {
// The depth an entry was listed by: camera space is in `view` for smoke-pool records and in
// `position` for the light lists.
float ListedDepth(const _SMOKE* entry) {
    return entry >= smoke && entry < smoke + kSmokeRecords ? entry->view.z : entry->position.z;
}
}  // namespace

void InsertSortedEffect(_SMOKE* entry, float key) {
    entry->prev = entry->next = nullptr;
    _SMOKE* before = nullptr;
    _SMOKE* at = smoke_table;
    while (at != nullptr && ListedDepth(at) > key) {
        before = at;
        at = at->next;
    }
    entry->prev = before;
    entry->next = at;
    if (at != nullptr) at->prev = entry;
    if (before != nullptr)
        before->next = entry;
    else
        smoke_table = entry;
}

void AddSmokeToSortedList() {
    for (_SMOKE& s : smoke) {
        if (!(s.flags & kEffectLive)) continue;
        s.view = ToCamera(s.position);
        s.prev = s.next = nullptr;
        if (s.view.z < kNearest) continue;
        InsertSortedEffect(&s, s.view.z);
    }
}

void CreateSortedEffectsList() {
    // Built afresh: a frame drawn twice without a tick between must not link its records into the
    // list a second time (that would close the chain into a loop).
    smoke_table = nullptr;
    AddSmokeToSortedList();
    AddBrakeLightsToSortedList();
    AddLightFlaresToSortedList();
}

void AddBrakeLightsToSortedList() {
    for (int i = 0; i < num_brake_lights; ++i) {
        _SMOKE& b = brake_lights_array[i];
        if (b.position.z < kNearest) continue;
        InsertSortedEffect(&b, b.position.z);
    }
}

void AddLightFlaresToSortedList() {
    for (int i = 0; i < num_light_flares; ++i) {
        _SMOKE& f = light_flares_array[i];
        if (f.position.z < kNearest) continue;
        InsertSortedEffect(&f, f.position.z);
    }
}

void PreLampStreak() {
    for (int i = 0; i < kKnownLamps && StreakCount1 > 0; ++i) {
        if (Known_Lamps[i].seen) continue;
        Known_Lamps[i].key = NewLamp[--StreakCount1];
        Known_Lamps[i].frame = static_cast<uint16_t>(EffectsDisplayedFrames() - 1);
    }
    std::memset(NewLamp, 0, sizeof(NewLamp));
    for (KNOWN_LAMP& k : Known_Lamps) k.seen = 0;
    StreakCount1 = 0;
}
