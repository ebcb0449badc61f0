// Weather and the day's light: the rain and snow list around the camera, snow gusts, lightning,
// the dawn and dusk ramps, the per-axis light, the night lamps and the wet-road light store.
// Rain, snow and lightning are visual and use the C library's rand; the ramps are simulation
// state (they are in the checkpoint) and use no randomness.
#include "Game/world/weather.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Core/shared/dawn_lamps.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/light_levels.h"
#include "Core/shared/mission_record.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/map_position.h"
#include "Game/world/map_stream.h"
#include "Game/world/texture_details.h"
#include "Game/world/world_car_hooks.h"
#include "platform/hook_records.h"

int32_t gDoRain = 0, gDoSnow = 0, gDoLightning = 0, gDoDawn = 0, gDoDusk = 0;
int32_t gNumLightReflections = 0;
// The dawn colour climbs from 50 towards 255 in DoDawn, and the dusk colour falls from 255 to a
// floor of 50 in DoDusk.
uint8_t gDawnRed = 50, gDawnGreen = 50, gDawnBlue = 50;
uint8_t gDuskRed = 255, gDuskGreen = 255, gDuskBlue = 255;
uint8_t gNightRed = 128, gNightGreen = 128, gNightBlue = 128;

namespace {
RAIN_LIST normal_rain_list;
WEATHER_HOOKS weather_hooks{};
constexpr const char* kWeatherHookSlots[] = {"sky_colour", "street_lamps"};
}  // namespace

RAIN_LIST* gNormalRainList = &normal_rain_list;
RAIN_LIST* gRainList = nullptr;

TEXTURE_DETAILS* gSnowTexture = nullptr;
TEXTURE_DETAILS* gSplashTexture = nullptr;
TEXTURE_DETAILS* gLightReflectTexture = nullptr;

int32_t snow_gust_xadd = 0, snow_gust_zadd = 0, snow_gust_target_xadd = 0, snow_gust_target_zadd = 0;
int32_t snow_gust_count = 0, snow_gust_count_max = 0;

float DawnParam = 0.0f, Ls_Xstep = 0.0f, Ls_Ystep = 0.0f, Ls_Zstep = 0.0f, Amb_step = 0.0f;
float axis_light_intensity_left = 0, axis_light_intensity_right = 0, axis_light_intensity_up = 0,
      axis_light_intensity_down = 0, axis_light_intensity_front = 0, axis_light_intensity_back = 0;

int32_t gLightningState = 0, gLightningTimer = 0;
int32_t gLightFrame = 0, gDoPlayerHeadlight = 1, PlayerLightsOn = 1;
STORED_REFLECTION gStoredReflections[kStoredReflections];

void SetWeatherHooks(const WEATHER_HOOKS& hooks) {
    weather_hooks = hooks;
    InstallHookRecord("WEATHER_HOOKS", weather_hooks, kWeatherHookSlots);
}

int32_t SndThunderTimer = -1;
// The delay gains 15 ticks of the timer's count, so DoLightning's 30 stores 45.
void TriggerThunder(int delay) { SndThunderTimer = delay + 15; }

void ChangeSkyRGB(int red, int green, int blue) {
    if (weather_hooks.sky_colour) weather_hooks.sky_colour(red, green, blue);
}
void SetStreetLampPolys(int lit) {
    if (weather_hooks.street_lamps) weather_hooks.street_lamps(lit);
}

namespace {

// Camera-space depths: an entry nearer than 50, or at or beyond its limit, is released by the
// handlers.
constexpr int kRainDepthLimit = 1536, kSnowDepthLimit = 4096, kNearDepth = 50;

void ClearList(RAIN_LIST* list) {
    for (int i = 0; i < kWeatherEntries; ++i) {
        // The stack holds the free entry numbers from index count upwards, and entries below count
        // are the live ones. AddEntries and Release keep that split, so stack[count] is the next
        // number to hand out.
        list->stack[i] = i;
        list->entries[i] = RAIN_ENTRY{};
        list->entries[i].number = int16_t(i);
    }
    list->count = 0;
}

// The near corner moves in by one texel; width and height become the far corner's coordinates.
void PrepareInset(TEXTURE_DETAILS* t) {
    // With x 10 and width 32, x becomes 11 and width 32 + 11 - 1 = 42, the old x plus the old
    // width. The level's own entry is edited, so a second call on it would move the corners again.
    t->x = uint8_t(t->x + 1);
    t->y = uint8_t(t->y + 1);
    t->width = uint8_t(t->width + t->x - 1);
    t->height = uint8_t(t->height + t->y - 1);
}

VECTOR CameraSpace(const int32_t* position) {
    VECTOR v{float(position[0]) - camera_position.x, float(position[1]) - camera_position.y,
             float(position[2]) - camera_position.z, 0.0f};
    // MatrixRotate takes no matrix and uses the one SetRotMatrix set last, so the two calls belong
    // together.
    SetRotMatrix(&inv_camera_matrix);
    MatrixRotate(&v);
    return v;
}

// A camera-space point carried into the world, truncated.
void ToWorld(VECTOR v, int32_t* out) {
    SetRotMatrix(&camera_matrix);
    MatrixRotate(&v);
    out[0] = int32_t(v.x + camera_position.x);
    out[1] = int32_t(v.y + camera_position.y);
    out[2] = int32_t(v.z + camera_position.z);
}

// Gives back entry `i` of the packed list: the last live entry takes its place.
void Release(RAIN_LIST* list, int i) {
    // Lowering the count first makes entries[count] the last live entry. Releasing entry 1 of 5
    // sets the count to 4, swaps entries 1 and 4, and puts the released number, now in slot 4,
    // back at stack[4]. The caller must look at index i again, because it now holds an entry not
    // yet handled.
    --list->count;
    if (i != list->count) std::swap(list->entries[i], list->entries[list->count]);
    list->stack[list->count] = list->entries[list->count].number;
}

void AddEntries(int x_mask, int x_bias, int y_mask, int y_sign_up, int z_mask, bool cover_test) {
    RAIN_LIST* list = gRainList;
    if (!list) return;
    // A position under cover uses up an attempt without adding an entry, so the loop ends even
    // when the whole box is covered.
    for (int attempt = 0; attempt < kWeatherEntries && list->count < kWeatherEntries; ++attempt) {
        // This is the first free slot. It becomes live through the increment of count at the end
        // of the loop, so a rejected position leaves the list as it was.
        RAIN_ENTRY& e = list->entries[list->count];
        const int r1 = std::rand(), r2 = std::rand(), r3 = std::rand();
        // Offsets in camera space. Rain passes x -512 to 511, y 512 - (0 to 1023) and z -1024 to
        // 3071; snow passes a zero y_sign_up, which gives y the same -1024 to 1023 range as its x.
        // Entries that start behind the camera or too deep go at the next handling.
        VECTOR v{float((r1 & x_mask) - x_bias), float(y_sign_up ? y_sign_up - (r2 & y_mask) : (r2 & y_mask) - x_bias),
                 float((r3 & z_mask) - 1024), 0.0f};
        int32_t at[3];
        ToWorld(v, at);
        if (cover_test && CheckForVavavOvido(at[0], at[1], at[2])) continue;
        e.position[0] = at[0];
        e.position[1] = at[1];
        e.position[2] = at[2];
        e.number = int16_t(list->stack[list->count]);
        // Stage 0 marks a reused slot whose camera values still belong to an earlier entry.
        e.stage = 0;
        ++list->count;
    }
}

void StepTowards(int32_t& value, int32_t target) {
    if (value < target) ++value;
    else if (value > target) --value;
}

void SetLight(const VECTOR& source, float ambient) {
    light_source = source;
    ambient_light_level = ambient;
    ChangeLightLevel();
}

void StartRamp(const VECTOR& target, float ambient) {
    // The factor 0.002 splits the change into 500 steps: ambient light going from 0.2 to 0.7 moves
    // by 0.001 a step. The current light is the starting point, so this must run before the first
    // LightStep.
    DawnParam = 0.0f;
    Ls_Xstep = 0.002f * (target.x - light_source.x);
    Ls_Ystep = 0.002f * (target.y - light_source.y);
    Ls_Zstep = 0.002f * (target.z - light_source.z);
    Amb_step = 0.002f * (ambient - ambient_light_level);
}

void LightStep() {
    // DawnParam grows by the same 0.002, which ends the ramp after about 500 steps. The axis
    // intensities are recomputed even after that.
    if (DawnParam < 1.0f) {
        light_source.x += Ls_Xstep;
        light_source.y += Ls_Ystep;
        light_source.z += Ls_Zstep;
        ambient_light_level += Amb_step;
        DawnParam += 0.002f;
    }
    ChangeLightLevel();
}

void Look(int night) {
    // The flare, the night flag and the street lamps change together, so the scene doesn't mix day
    // and night looks.
    gDoLightFlare = night;
    gNight = night;
    SetStreetLampPolys(night);
}

bool Covered() {
    const _CAR_DATA& car = car_data[0];
    // Cover over either the camera or car 0 counts. A car's height has the opposite sign to the
    // camera's, hence the minus.
    return CheckForVavavOvido(int(camera_position.x), int(camera_position.y), int(camera_position.z)) ||
           CheckForVavavOvido(car.world_pos[0], -car.world_pos[1], car.world_pos[2]);
}

void NightSky() {
    if (gNight) ChangeSkyRGB(gNightRed, gNightGreen, gNightBlue);
}

}  // namespace

void ResetWeatherChoice() {
    gNight = 0;
    gDoRain = 0;
    gDoSnow = 0;
}

void InitEffectGlobals() {
    num_pending_lamps = 0;
    gLightFrame = 0;
    // SetupRain and SetupSnow look these up again by name in the loaded level.
    gSnowTexture = gSplashTexture = gLightReflectTexture = nullptr;
    gDawnRed = gDawnGreen = gDawnBlue = 50;
    gDuskRed = gDuskGreen = gDuskBlue = 255;
    PlayerLightsOn = gDoPlayerHeadlight = 1;
}

void SetupRain(RAIN_LIST* list) {
    if (!list) return;
    ClearList(list);
    gSplashTexture = GetTextureDetails("SPLASH");
    if (gSplashTexture) PrepareInset(gSplashTexture);
    gLightReflectTexture = GetTextureDetails("RFLECT");
    if (gLightReflectTexture) {
        // Width and height become the far corner here too, but without the inset: x 10 and width
        // 32 give 42, and x stays 10.
        gLightReflectTexture->width = uint8_t(gLightReflectTexture->width + gLightReflectTexture->x);
        gLightReflectTexture->height = uint8_t(gLightReflectTexture->height + gLightReflectTexture->y);
    }
    gNumLightReflections = 0;
}

void SetupSnow(RAIN_LIST* list) {
    if (!list) return;
    ClearList(list);
    snow_gust_xadd = snow_gust_zadd = snow_gust_target_xadd = snow_gust_target_zadd = 0;
    snow_gust_count = 0;
    // The first gust starts after a random wait of 0 to 255 handled ticks.
    snow_gust_count_max = std::rand() & 255;
    gSnowTexture = GetTextureDetails("SNOW");
    if (gSnowTexture)
        PrepareInset(gSnowTexture);
    else
        gDoSnow = 0;
}

// Lamps start at full scale for dawn, which fades them, at zero for dusk, which raises them, and
// at 128 otherwise. Dawn wins when both are set.
void SetupLightning() { gLampDawnScale = gDoDawn ? 255 : gDoDusk ? 0 : 128; }

void AddRainDrops() {
    if (GamePaused) return;
    // Unlike snow, rain tests each drop's own position for cover, so it can fall beside a roof but
    // not start beneath one.
    AddEntries(1023, 512, 1023, 512, 4095, true);
}

void HandleRainDrops() {
    RAIN_LIST* list = gRainList;
    if (GamePaused || !list || list->count == 0) return;
    for (int i = 0; i < list->count;) {
        RAIN_ENTRY& e = list->entries[i];
        // World y grows downward, so adding moves the drop down, and it is given up once it passes
        // 50.
        e.position[1] += 50;
        if (e.position[1] > 50) {
            Release(list, i);
            // No step of i here: Release has moved another entry into this index, which still has
            // to be handled. The other release below does the same.
            continue;
        }
        const VECTOR v = CameraSpace(e.position);
        // Written as a negated range so that a depth that is not a number is released as well.
        if (!(v.z >= kNearDepth && v.z < kRainDepthLimit)) {
            Release(list, i);
            continue;
        }
        // Two passes are needed before the entry holds both a current and a previous point, so
        // stage 1 means that screen still carries old data.
        if (e.stage < 2) ++e.stage;
        // Despite its name, screen receives the previous pass's camera-space x and y. The copy
        // must come before camera is overwritten, or both ends of the drop's path would coincide.
        e.screen[0] = int32_t(e.camera[0]);
        e.screen[1] = int32_t(e.camera[1]);
        e.camera[0] = v.x;
        e.camera[1] = v.y;
        e.camera[2] = v.z;
        e.flicker = uint8_t(std::rand() & 31);
        ++i;
    }
}

void AddSnow() {
    if (GamePaused) return;
    // One test at the camera decides for the whole batch; single flakes are not tested, which is
    // why AddEntries gets false.
    if (CheckForVavavOvido(int(camera_position.x), int(camera_position.y), int(camera_position.z))) return;
    AddEntries(2047, 1024, 2047, 0, 8191, false);
}

void HandleSnow() {
    RAIN_LIST* list = gRainList;
    if (GamePaused || !list) return;
    // When the wait runs out, a new wait of 0 to 255 and a new wind of -8 to 7 on each axis are
    // drawn. With a maximum of 100 the counter climbs to 100 and the next call draws.
    if (snow_gust_count + 1 > snow_gust_count_max) {
        snow_gust_count = 0;
        snow_gust_count_max = std::rand() & 255;
        snow_gust_target_xadd = (std::rand() & 15) - 8;
        snow_gust_target_zadd = (std::rand() & 15) - 8;
    } else {
        ++snow_gust_count;
    }
    // The wind moves one unit every fourth frame, so going from 0 to 7 takes seven such steps and
    // a gust builds up gradually.
    if ((game_frame & 3) == 0) {
        StepTowards(snow_gust_xadd, snow_gust_target_xadd);
        StepTowards(snow_gust_zadd, snow_gust_target_zadd);
    }
    for (int i = 0; i < list->count;) {
        RAIN_ENTRY& e = list->entries[i];
        e.position[0] += snow_gust_xadd;
        e.position[1] += 10;
        e.position[2] += snow_gust_zadd;
        if (e.position[1] > 50) {
            Release(list, i);
            continue;
        }
        const VECTOR v = CameraSpace(e.position);
        if (!(v.z >= kNearDepth && v.z < kSnowDepthLimit)) {
            Release(list, i);
            continue;
        }
        if (e.stage < 2) ++e.stage;
        e.camera[0] = v.x;
        e.camera[1] = v.y;
        e.camera[2] = v.z;
        ++i;
    }
}

void ChangeLightLevel() {
    const float a = ambient_light_level;
    // An axis faces the light on one side only: with ambient 0.3 and x -0.5, left gets 0.8 and
    // right stays at 0.3. The sum is capped at 1, and a component of zero leaves both sides at
    // ambient.
    auto lit = [a](float c) { return std::min(a + std::abs(c), 1.0f); };
    const VECTOR& l = light_source;
    axis_light_intensity_left = l.x < 0 ? lit(l.x) : a;
    axis_light_intensity_right = l.x > 0 ? lit(l.x) : a;
    axis_light_intensity_up = l.y < 0 ? lit(l.y) : a;
    axis_light_intensity_down = l.y > 0 ? lit(l.y) : a;
    axis_light_intensity_back = l.z < 0 ? lit(l.z) : a;
    axis_light_intensity_front = l.z > 0 ? lit(l.z) : a;
}

void DoDusk() {
    // The dusk advances on every fourth frame, and p below counts stages of 30 such steps, or 120
    // frames.
    if (GamePaused || (game_frame & 3) != 0) return;
    const int p = gDawnTimer / 30;
    ++gDawnTimer;
    // The ramp is set up again on each of the 30 steps of stage 0. LightStep waits for stage 2, so
    // the ramp itself has not yet moved the light it starts from.
    if (p == 0) {
        Look(0);
        StartRamp(gLightSourceNight, gAmbientLightNight);
        return;
    }
    if (p >= 17) {
        gNight = 1;
        SetStreetLampPolys(1);
        // From 0 the scale rises by 2 a step and ends at 254.
        if (gLampDawnScale < 253) gLampDawnScale += 2;
        gDoLightFlare = 1;
        // Blue starts to fall at stage 17, green at 20 and red at 23, so the sky turns reddish
        // before it darkens. Red falls twice as fast from stage 26, and no channel goes below 50.
        auto lower = [](uint8_t& c, int by) { c = uint8_t(std::max(int(c) - by, 50)); };
        lower(gDuskBlue, 1);
        if (p >= 20) lower(gDuskGreen, 1);
        if (p >= 23) lower(gDuskRed, p >= 26 ? 2 : 1);
    }
    ChangeSkyRGB(gDuskRed, gDuskGreen, gDuskBlue);
    if (p >= 2) LightStep();
}

void DoDawn() {
    // Dawn runs at half the pace of dusk: one step every eighth frame, so a stage of 30 steps
    // lasts 240 frames.
    if (GamePaused || (game_frame & 7) != 0) return;
    const int p = gDawnTimer / 30;
    ++gDawnTimer;
    if (p == 0) {
        Look(1);
        StartRamp(gLightSourceDay, gAmbientLightDay);
        return;
    }
    if (p == 1) {
        ChangeSkyRGB(gDawnRed, gDawnGreen, gDawnBlue);
        return;
    }
    if (p >= 19) {
        // Starting from 255, steps of 2 end at 1, because the test stops the fade before the value
        // could drop below zero.
        if (gLampDawnScale > 2) gLampDawnScale -= 2;
        Look(0);
        return;
    }
    if (p >= 13 && gLampDawnScale > 2) gLampDawnScale -= 2;
    auto raise = [](uint8_t& c) {
        if (c < 255) ++c;
        ChangeSkyRGB(gDawnRed, gDawnGreen, gDawnBlue);
    };
    // Red leads, green follows at stage 4 and blue at 6. Each needs 205 steps from 50 to 255, so
    // they finish in stages 8, 10 and 12.
    raise(gDawnRed);
    if (p >= 4) raise(gDawnGreen);
    if (p >= 6) raise(gDawnBlue);
    if (p >= 8) LightStep();
}

void DoLightning() {
    if (GamePaused) return;
    // State 0 counts down to the next storm burst; state 1 is the burst, 30 calls in which flashes
    // may come. Thunder is triggered once, at the start of the burst.
    if (gLightningState == 0) {
        if (gLightningTimer > 0) {
            --gLightningTimer;
            return;
        }
        gLightningTimer = 30;
        gLightningState = 1;
        TriggerThunder(30);
        return;
    }
    if (gLightningTimer > 0) {
        --gLightningTimer;
        // In the open, each call of the burst has one chance in eight of a flash; the calls
        // without one put the night light and sky back.
        if (!Covered() && (std::rand() & 7) == 1) {
            // With the default night colour of 128 the sum is 224 to 255, a near-white sky. The
            // mask keeps the value within a byte.
            const int r = (gNightRed + 96 + (std::rand() & 31)) & 255;
            const int g = (gNightGreen + 96 + (std::rand() & 31)) & 255;
            const int b = (gNightBlue + 96 + (std::rand() & 31)) & 255;
            ChangeSkyRGB(r, g, b);
            // Half of the flashes light the world as by day; the others brighten the sky alone.
            if (std::rand() & 1) SetLight(gLightSourceDay, gAmbientLightDay);
        } else {
            SetLight(gLightSourceNight, gAmbientLightNight);
            NightSky();
        }
        return;
    }
    if (!Covered()) SetLight(gLightSourceNight, gAmbientLightNight);
    gLightningState = 0;
    // The next burst waits 0 to 511 calls.
    gLightningTimer = std::rand() & 511;
    NightSky();
}

namespace {
constexpr int kBeaconCars = kCarDataRecords;

int OctagonalDistance(int64_t dx, int64_t dz) {
    dx = dx < 0 ? -dx : dx;
    dz = dz < 0 ? -dz : dz;
    // The larger offset plus half the smaller approximates the distance without a root: offsets
    // 300 and 400 give 550, where the true distance is 500. It never falls short, so cars near the
    // limit may be left out early.
    return int(dx > dz ? dx + dz / 2 : dz + dx / 2);
}

VECTOR LampAt(const _CAR_DATA& car) {
    return VECTOR{float(car.world_pos[0]), float(-car.world_pos[1]), float(car.world_pos[2]), 0.0f};
}

// The flashing beacon of a police car: red in the first half of the phase, blue in the second;
// only for an upright car within the far clip of the camera.
void Beacon(const _CAR_DATA& car, int upright_above) {
    if (car.mat[4] <= upright_above) return;
    const int64_t dx = int64_t(car.world_pos[0]) - int64_t(camera_position.x);
    const int64_t dz = int64_t(car.world_pos[2]) - int64_t(camera_position.z);
    if (!(float(OctagonalDistance(dx, dz)) < frustrum_far_clip)) return;
    const VECTOR at = LampAt(car);
    const int level = 4 * gLightFrame;
    if (gLightFrame < 64)
        AddLamp(&at, 2000, level, 0, 0);
    else
        AddLamp(&at, 1500, 0, 0, level);
}

void Headlight() {
    // During mission recording the lamp follows the last car record at full brightness, whatever
    // the car's damage.
    const _CAR_DATA& car = car_data[gMissionRecording ? kCarDataRecords - 1 : 0];
    int brightness = 255;
    if (!gMissionRecording) {
        const int working = (car.zone_damage[0] < 1000) + (car.zone_damage[1] < 1000);
        if (working == 0) return;
        // One working headlight gives 127 and two give 255; with neither, no lamp is added.
        brightness = 128 * working - 1;
    }
    const int a = car.heading & 4095;
    // The integer sine table: products truncated toward zero.
    const int32_t s = int_sintab[a], c = int_sintab[(a + 1024) & 4095];
    // The lamp sits 3500 units from the car along its heading, so it lights the road ahead and not
    // the car itself. The table's values are scaled by 4096, which the division removes.
    VECTOR at{float(car.world_pos[0] + int32_t(int64_t(3500) * s / 4096)), float(-car.world_pos[1]),
              float(car.world_pos[2] + int32_t(int64_t(3500) * c / 4096)), 0.0f};
    AddLamp(&at, 3000, brightness, brightness, brightness);
}

// The driving-test yard: two rows of three lamps; the first flickers.
void YardLamps() {
    static constexpr int32_t kX[2] = {-15360, -6144};
    static constexpr int32_t kZ[3] = {-8192, -15360, -21504};
    bool first = true;
    for (int32_t x : kX)
        for (int32_t z : kZ) {
            const VECTOR at{float(x), -700.0f, float(z), 0.0f};
            int radius = 3000;
            if (first) {
                first = false;
                // The first lamp is lit on about one call in four, with a radius of 3000 to 3511
                // that changes each time.
                if ((std::rand() & 3) != 0) continue;
                radius = 3000 + (std::rand() & 511);
            }
            AddLamp(&at, radius, 255, 220, 15);
        }
}

void PendingLamps() {
    const int n = std::min(num_pending_lamps, int(kMaxLamps));
    for (int i = 0; i < n; ++i) {
        const PENDING_LAMP& l = plamps[i];
        const VECTOR at{l.x, l.y, l.z, 0.0f};
        AddLamp(&at, l.radius, int(l.red), int(l.green), int(l.blue));
    }
    // The queue is emptied after use so that a lamp is not added again on the next call unless it
    // is queued anew.
    num_pending_lamps = 0;
}

// The car records the car simulation names as carrying a lit beacon.
int BeaconCars(int pursuit, int* records) {
    if (!WorldCarHooks().beacon_cars) return 0;
    const int n = WorldCarHooks().beacon_cars(pursuit, records, kBeaconCars);
    // The count comes from a hook, so it is clamped to the size of the caller's array before
    // anyone loops over it.
    return std::clamp(n, 0, kBeaconCars);
}
}  // namespace


void DoNightSpecificStuff() {
    if (gDoLightning) DoLightning();
    // The phase takes eight values, 0 to 112 in steps of 16, so a beacon spends four calls on red
    // and four on blue.
    if (!GamePaused) gLightFrame = (gLightFrame + 16) & 127;
    PlayerLightsOn = 0;
    if (gDoPlayerHeadlight) Headlight();
    int records[kBeaconCars];
    const int players = BeaconCars(0, records);
    for (int i = 0; i < players; ++i)
        if (records[i] >= 0 && records[i] < kCarDataRecords) Beacon(car_data[records[i]], 100);
    // The headlight and the first group of beacons stay without real-time lights; the second
    // group, the yard and the pending lamps are left out.
    if (!gRealTimeLights) return;
    const int pursuers = BeaconCars(1, records);
    for (int i = 0; i < pursuers; ++i)
        if (records[i] >= 0 && records[i] < kCarDataRecords) Beacon(car_data[records[i]], 99);
    if (gDoInterview) YardLamps();
    PendingLamps();
}

void StoreLightReflection(const VECTOR* position, int kind, int brightness) {
    // When the store is full, further reflections are dropped.
    if (!position || gNumLightReflections < 0 || gNumLightReflections >= kStoredReflections) return;
    STORED_REFLECTION& r = gStoredReflections[gNumLightReflections++];
    r.position = *position;
    r.kind = uint8_t(kind);
    r.brightness = uint8_t(brightness);
}



namespace {
constexpr uint16_t kCoverModelFlag = 0x100;
constexpr int16_t kCoverBoxKind = 4;
// Coordinates beyond this are damaged data; they are never converted to integers.
constexpr float kLargestCoordinate = 1.0e9f;

// The finite test rejects infinities and values that are not numbers, and the limit keeps the
// later conversions to int64_t within range.
bool Usable(float v) { return std::isfinite(v) && std::fabs(v) < kLargestCoordinate; }

// The cell list (first entry) of the map cell under (x, z); false off the map or when its region
// is not resident.
bool CoverCellList(int x, int z, int32_t* list) {
    if (!cell_ptrs || !cells || !cell_objects || !matrix_mem || region_size <= 0 || cells_across <= 0 ||
        cells_down <= 0)
        return false;
    // World coordinates are centred on the map, so half its extent is added before the cell is
    // found.
    const int32_t cx = MapCellCoord(float(units_across_halved) + float(x));
    const int32_t cz = MapCellCoord(float(units_down_halved) + float(z));
    if (cx < 0 || cz < 0 || cx >= cells_across || cz >= cells_down) return false;
    const int32_t rx = cx / region_size, rz = cz / region_size;
    // The slot comes from the low bits of the region's x and z, so any 2 x 2 block of neighbouring
    // regions fills four different slots. Region (5, 2) goes to slot 1 and region (5, 3) to slot
    // 3.
    const int slot = (rx & 1) | ((rz & 1) << 1);
    // Regions two apart share a slot, so the slot's owner must be compared. With 10 regions
    // across, region (5, 2) is number 25; another number there means that its cells are not
    // loaded.
    if (regions_unpacked[slot] != rx + regions_across * rz) return false;
    *list = cell_ptrs[slot * region_size * region_size + cx % region_size + region_size * (cz % region_size)];
    return true;
}

// Turns (x, z) by rotation table entry `angle`, the way a world offset goes into an object's frame.
void Turn(int angle, float& x, float& z) {
    // The mask folds negative angles into the table: -100 becomes 3996, the opposite turn. Callers
    // pass a negated angle to undo an object's rotation.
    const MATRIX& m = matrix_mem[angle & 4095];
    // Both results are computed before x is overwritten, since the second still needs the old x.
    const float nx = m.m[0][0] * x + m.m[0][2] * z;
    const float nz = m.m[2][0] * x + m.m[2][2] * z;
    x = nx;
    z = nz;
}

bool UnderCoverOf(const _OUT_CELL_OBJECT& o, const MODEL* model, int x, int z) {
    if (!model || !(model->flags & kCoverModelFlag) || !model->collision || model->collision->count <= 0) return false;
    if (!Usable(o.x) || !Usable(o.z) || !Usable(model->radius)) return false;
    // The model's radius rules out distant objects before any box is looked at. The squares are
    // taken in 64 bits, as world offsets could overflow 32.
    const int64_t dx = int64_t(o.x) - x, dz = int64_t(o.z) - z, r = int64_t(model->radius);
    if (dx * dx + dz * dz >= r * r) return false;
    const MODEL_COLLISION_BOX* boxes = CollisionBoxes(model->collision);
    for (int32_t i = 0; i < model->collision->count; ++i) {
        const MODEL_COLLISION_BOX& b = boxes[i];
        if (b.kind != kCoverBoxKind) continue;
        // The order matters: the offset is turned into the object's frame, then moved to the box's
        // centre, then turned by the box's own yaw. After that the box is aligned with the axes.
        float px = float(x) - o.x, pz = float(z) - o.z;
        Turn(-o.angle, px, pz);
        px -= float(b.x);
        pz -= float(b.z);
        if (b.yaw != 0) Turn(-b.yaw, px, pz);
        const float hw = float(b.width) / 2, hd = float(b.depth) / 2;
        // The edges are outside: a box 200 wide covers offsets strictly between -100 and 100.
        if (px > -hw && px < hw && pz > -hd && pz < hd) return true;
    }
    return false;
}
}  // namespace

// Returns 1 when the point lies over a cover box in x and z; height plays no part. Off the map, or
// where the region is not loaded, the answer is 0, so rain, snow and lightning treat such places
// as open sky.
int CheckForVavavOvido(int x, int /*y*/, int z) {
    int32_t entry = -1;
    if (!CoverCellList(x, z, &entry)) return 0;
    const int32_t objects = num_straddlers + kRegionSlots * kSlotObjects;
    const int32_t entries = kRegionSlots * kSlotCellData;
    // A damaged list could run in a circle: no list is longer than all the entries there are.
    for (int steps = 0; entry >= 0 && entry < entries && steps < entries; ++steps) {
        const CELL_DATA& d = cells[entry];
        // The link is read before the checks below, so skipping a bad entry still moves the walk
        // on.
        entry = d.next;
        if (d.object < 0 || d.object >= objects) continue;
        const _OUT_CELL_OBJECT& o = cell_objects[d.object];
        if (o.model < 0 || o.model >= num_level_models || o.model >= kMaxLevelModels) continue;
        if (UnderCoverOf(o, model_pointers[o.model], x, z)) return 1;
    }
    return 0;
}
