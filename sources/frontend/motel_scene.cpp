// The motel scene and the car-park car select (motel_scene.h, menus/front_end.h).
#include "frontend/motel_scene.h"

#include <cmath>
#include <cstdio>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/daylight.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/car_draw/text_print.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/glesDev/glesDev.h"
#include "Game/hud/touch_input.h"
#include "Game/hud/touch_routing.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/startup.h"
#include "Game/sound/game_sound.h"
#include "Game/vehicles/cars.h"
#include "Game/world/map_stream.h"
#include "Game/world/texture_details.h"
#include "Game/world/view_arcs.h"
#include "frontend/motel_camera.h"
#include "menus/front_end.h"
#include "saves/game_data.h"

namespace {
constexpr int FL_CHOOSECAR = 148;
constexpr int kMotelDistance = 384;

// A car park's viewpoints: {camera view, car place, entry to the left, entry to the right}.
struct CarParkView {
    uint8_t view, place, left, right;
};
constexpr CarParkView carpark1_campaths[] = {{10, 1, 1, 1}, {11, 0, 0, 0}};
constexpr CarParkView carpark2_campaths[] = {{12, 1, 1, 1}, {13, 0, 0, 0}};
constexpr CarParkView carpark3_campaths[] = {{14, 1, 1, 2}, {15, 2, 2, 0}, {16, 0, 0, 1}};

const CarParkView* carpark_data = carpark1_campaths;
int carpark_row = 0;   // the row of gMotelCarLookup of the chosen table
int cur_camera = 0;
int current_car_park = 0;
int interp_delay = 0;
const TEXTURE_DETAILS* LeftArrowTextureCarSelect = nullptr;
const TEXTURE_DETAILS* RightArrowTextureCarSelect = nullptr;
int arrow_pulse = 50, arrow_step = 20;
char choose_car_text[256];
// The press the event pump handed over since the last pass, taken at the next pass: a key (0 none,
// else its scan code) or a finger's display position (pending_tap). Kept from the event itself, so
// that a click shorter than a frame still counts. And whether the player left without a car.
int pending_key = 0;
bool pending_tap = false;
int tap_x = 0, tap_y = 0;
bool left_car_park = false;
constexpr int kKeyEscape = 1, kKeyReturn = 28, kKeyPadEnter = 0x9C, kKeyLeft = 0xCB, kKeyRight = 0xCD;
MOTEL_TEXT car_select_texts[2] = {{320, 430, 1, choose_car_text, 255, 255, 128}, {-1, 0, 0, nullptr, 0, 0, 0}};

// One 1/60 step of the light fade.
void FadeStep() {
    if (!gMotelFading) return;
    constexpr float kStep = 1.0f / 60.0f;
    if (std::fabs(gMotelFadeToIntensity - gMotelFadeIntensity) <= kStep) {
        gMotelFadeIntensity = gMotelFadeToIntensity;
        gMotelFading = 0;
    } else {
        gMotelFadeIntensity += gMotelFadeIntensity < gMotelFadeToIntensity ? kStep : -kStep;
    }
    ambient_light_level = gMotelFadeIntensity;
    light_source.x = light_source.y = light_source.z = gMotelFadeIntensity;
}

// The arrows of the car select, pulsing.
void CarSelectIcons() {
    arrow_pulse += arrow_step;
    if (arrow_pulse >= 256) {
        arrow_pulse = 255;
        arrow_step = -arrow_step;
    } else if (arrow_pulse < 0) {
        arrow_pulse = 0;
        arrow_step = -arrow_step;
    }
    MyDrawIcon(30, 420, LeftArrowTextureCarSelect, arrow_pulse, uint8_t(arrow_pulse), uint8_t(arrow_pulse), 0, 3);
    MyDrawIcon(580, 420, RightArrowTextureCarSelect, arrow_pulse, uint8_t(arrow_pulse), uint8_t(arrow_pulse), 0, 3);
}

void Fade(float to, MOTEL_TEXT* texts, MotelIconHook icons) {
    gMotelFadeToIntensity = to;
    gMotelFading = 1;
    for (int guard = 0; gMotelFading && guard < 200 && !g_bAppExit; ++guard) {
        HandleWinMessages();
        FadeStep();
        DrawMotel(texts, icons);
    }
}

// Whether a touch lies in an arrow's area around (cx, cy) of the layout.
bool InArrow(int x, int y, int cx, int cy) {
    // The area is four times the arrow's size to each side; without the texture a 16-texel arrow.
    const TEXTURE_DETAILS* t = LeftArrowTextureCarSelect;
    const float w = t ? float(t->width + 1) : 16.0f, h = t ? float(t->height + 1) : 16.0f;
    const float ax = float(cx) * motel_xscale, ay = float(cy) * motel_yscale;
    return std::fabs(float(x) - ax) <= 4 * w * motel_xscale && std::fabs(float(y) - ay) <= 4 * h * motel_yscale;
}

// The glide to the viewpoint entry to the left or to the right of the one in view.
void TurnTo(bool left) {
    const CarParkView& entry = carpark_data[cur_camera];
    cur_camera = left ? entry.left : entry.right;
    MoveCameraTo(carpark_data[cur_camera].view);
}

// The car in view taken (a place without a car leaves the choice open).
void TakeCarInView() { gStoredPlayerCarType = gMotelCarLookup[carpark_row][carpark_data[cur_camera].place]; }

// The press handed over since the last pass (the camera rests: a press while it glides is
// dropped when it comes).
void HandlePendingPress() {
    const int key = pending_key;
    pending_key = 0;
    if (pending_tap) {
        pending_tap = false;
        CarSelect_Update(tap_x, tap_y, 0);
    }
    if (key == kKeyLeft || key == kKeyRight) TurnTo(key == kKeyLeft);
    else if (key == kKeyReturn || key == kKeyPadEnter) TakeCarInView();
    else if (key == kKeyEscape) left_car_park = true;
}

void LoadCarParkPoints(int n) {
    char name[kFlyByNameBytes];
    std::snprintf(name, sizeof name, "SCRIPTS\\FLYBY\\CARSEL%d.FBZ", n);
    if (!LoadFlyByData(name)) DisplayErrorAndExit("Files missing, please reinstall");
}
}  // namespace

const int gMotelCarLookup[kMotelCarParks][kMotelCarPlaces] = {{8, 12, -1}, {3, 5, -1}, {8, 9, 12}};

float gMotelFadeToIntensity = 1.0f;
int32_t gMotelFading = 0;
int32_t gDoingCarSelect = 0;

int CarSelectCarPark() { return current_car_park; }
int CarSelectEntry() { return cur_camera; }

void MotelDisableZ() {
    glesDev_SetDepthTest(0);
    glesDev_SetDepthWrites(0);
}
void MotelEnableZ() {
    glesDev_SetDepthTest(1);
    glesDev_SetDepthWrites(1);
}

void MyDrawIcon(int x, int y, const TEXTURE_DETAILS* texture, int r, uint8_t g, uint8_t b, uint8_t mirror, uint8_t blend) {
    if (texture) MyDrawIcon_NEW(x, y, texture, r, g, b, mirror, blend);
}

int UpdateMotelRegion(int p) {
    FollowCameraPath(p);
    InitMap();
    return 0;
}

void DrawMotel(MOTEL_TEXT* texts, MotelIconHook icons) {
    FadeStep();
    FadeTextToFadeColour();
    FollowCameraPath();
    if (interp_delay != 0) {
        --interp_delay;
        return;
    }
    StartOfFrame();
    num_active_cars = 0;
    arc_view = view_arc;
    UpdateSound(1);
    FlushLamps();
    SetupFrustrum();
    // The scene's palette: the car park's, else the room's of the city.
    int palette = 7;
    if (gDoingCarSelect)
        palette = 1;
    else if (GameLevel == 1)
        palette = 4;
    else if (GameLevel == 2)
        palette = 6;
    else if (GameLevel == 3)
        palette = 5;
    SwapPalette(palette);
    DrawMap(0);
    DrawMap(1);
    SwapPalette(24);
    MotelDisableZ();
    for (int i = 0; texts && texts[i].text; ++i) {
        const MOTEL_TEXT& t = texts[i];
        // The writers take the 640 x 480 layout and scale it to the display themselves.
        const float x = float(t.x), y = float(t.y);
        if (gCameraMoving || motel_font_override) {
            WriteScaledStringWithMode(x, y, t.text, 0, t.mode + 0x10);
            WriteScaledStringWithMode(x + 2, y + 2, t.text, 0, t.mode + 0x10);
            WriteScaledStringWithMode(x, y, t.text, 0, t.mode + 4);
        } else if (i == 0) {
            WriteDropShadowedString(int(x), int(y), t.text, 0, t.mode, int(255 * gMotelFadeIntensity),
                                    int(255 * gMotelFadeIntensity), int(128 * gMotelFadeIntensity));
        } else {
            WriteDropShadowedString(int(x), int(y), t.text, 0, t.mode, int(t.r * gMotelFadeIntensity),
                                    int(t.g * gMotelFadeIntensity), int(t.b * gMotelFadeIntensity));
        }
    }
    if (icons) icons();
    MotelEnableZ();
    EndOfFrame();
    interp_delay = WaitForSync(0);
}

void FadeInMotel(MOTEL_TEXT* texts, MotelIconHook icons) { Fade(1.0f, texts, icons); }
void FadeOutMotel(MOTEL_TEXT* texts, MotelIconHook icons) { Fade(0.0f, texts, icons); }

void InitFlat() {
    gInPresentation = 1;
    gDoMotelRoom = 1;
    motel_xscale = float(display_width) / 640.0f;
    motel_yscale = float(display_height) / 480.0f;
    InitMotelCameras(GameLevel);
    ResetCamera();
    if (!FlatInit()) LogTextF("InitFlat: the car park's scene did not load");
    ReleaseSounds();
    LoadSounds("motel.zss", 0);
    SetSoundEnvironment(5);
    // The scene's fonts from the level's pictures, the text colour black; linear filtering, and
    // the depth test on with writes (compare function 3).
    InitFontDrawing();
    SetTextColour(0, 0, 0);
    DIST = float(kMotelDistance);
    grTexFilterMode(0, 1, 1);
    grDepthBufferMode(2);
    grDepthMask(1);
    MotelEnableZ();
    grDepthBufferFunction(3);
    gMotelFadeIntensity = 0.0f;
    interp_delay = 1;
}

void QuitFlat() {
    ReleaseSounds();
    FreeMotelCameras();
    GameExit();
    gDoMotelRoom = 0;
    gInPresentation = 0;
    for (int i = 0; i < 4; ++i) {
        StartOfFrame();
        EndOfFrame();
    }
}

void DoMotelCarSelect(int n) {
    current_car_park = n;
    LeftArrowTextureCarSelect = GetTextureDetails("LEFTARRO");
    RightArrowTextureCarSelect = GetTextureDetails("RIGHTARR");
    std::snprintf(choose_car_text, sizeof choose_car_text, "%s", GetStringByID(FL_CHOOSECAR));
    gDoingCarSelect = 1;
    const int32_t held_car = gStoredPlayerCarType;
    gStoredPlayerCarType = -1;
    LoadCarParkPoints(n);
    // Deliberate: only three car parks have cars; any other number walks the first car park's
    // viewpoints and takes its cars (never a place past the table).
    switch (n) {
        case 1:
            carpark_data = carpark2_campaths;
            carpark_row = 1;
            break;
        case 2:
            carpark_data = carpark3_campaths;
            carpark_row = 2;
            break;
        default:
            carpark_data = carpark1_campaths;
            carpark_row = 0;
            break;
    }
    cur_camera = 0;
    pending_key = 0;
    pending_tap = false;
    left_car_park = false;
    ResetCamera();
    PlaceCameraAt(carpark_data[0].view);
    MoveCameraTo(carpark_data[0].view);
    UpdateMotelRegion(0);
    FadeInMotel(car_select_texts, CarSelectIcons);
    while (!g_bAppExit) {
        HandleWinMessages();
        // The touch step runs only at rest (a finger lifted during a glide is seen lifted at the
        // next step: the pad folds the queued release in before the next press).
        if (!gCameraMoving) {
            UpdateKeys();
            HandlePendingPress();
            if (gStoredPlayerCarType != -1 || left_car_park) break;
        }
        DrawMotel(car_select_texts, CarSelectIcons);
    }
    char room[kFlyByNameBytes];
    std::snprintf(room, sizeof room, "SCRIPTS\\FLYBY\\FLAT%d.FBZ", GameLevel);
    if (!LoadFlyByData(room)) DisplayErrorAndExit("Files missing, please reinstall");
    FadeOutMotel(car_select_texts, CarSelectIcons);
    // Deliberate: left without a choice (Escape, or the program is quitting), the story keeps the
    // car it had rather than "no car", which a save or the next mission would take as a car type.
    if (gStoredPlayerCarType == -1) gStoredPlayerCarType = held_car;
    current_car_park = 0;
    gDoingCarSelect = 0;
    pending_key = 0;
    pending_tap = false;
}

bool CarSelectRuns() { return gDoingCarSelect != 0; }

void CarSelect_OnKey(int scan_code, bool down) {
    // Deliberate: the keyboard stands in for the arrows and the tap of a touch screen; like a
    // finger, a key that comes while the camera glides is dropped (a car is taken only at rest).
    if (!gDoingCarSelect || !down || gCameraMoving || pending_tap) return;
    if (scan_code == kKeyLeft || scan_code == kKeyRight || scan_code == kKeyReturn || scan_code == kKeyPadEnter ||
        scan_code == kKeyEscape)
        pending_key = scan_code;
}

void CarSelect_OnPress(int x, int y) {
    if (!gDoingCarSelect || gCameraMoving || pending_key) return;
    pending_tap = true;
    tap_x = x;
    tap_y = y;
}

int CarSelect_Update(int x, int y, int) {
    if (!gDoingCarSelect) return 0;
    // A press while the camera glides is ignored (a car is taken only at rest).
    if (gCameraMoving) return 0;
    if (InArrow(x, y, 30, 420)) {
        TurnTo(true);
        return 1;
    }
    if (InArrow(x, y, 580, 420)) {
        TurnTo(false);
        return 1;
    }
    TakeCarInView();
    return 0;
}
