// What the first edition's motel room (motel_room.h) uses of the motel scene: its text lines, its
// frame and light fades, the camera paths between the room's views and the answering machine. The
// scene itself (InitFlat and QuitFlat in menus/front_end.h) is built with the car-park car select.
// Game thread only.
#pragma once
#include <cstdint>

struct ROOM_CHUNK;

// One text line of the scene in the 640 x 480 layout. A list ends at the first item whose text is
// null; the lists that the room's menus reset end with an item whose x is -1 (and no text).
struct MOTEL_TEXT {
    int16_t x, y;
    uint8_t mode;        // text mode of the 2-D writers: 1 centres on x, 2 right-aligns at x
    const char* text;
    uint8_t r, g, b;
};

// Drawn by a frame of the scene after its texts (the room's arrows, the detail sliders); may be null.
using MotelIconHook = void (*)();

// One frame of the scene with a text list and an icon callback (steps the light fade and the
// camera path first).
void DrawMotel(MOTEL_TEXT* texts, MotelIconHook icons);
// Fade the scene's light to 1 or to 0, drawing a frame each step.
void FadeInMotel(MOTEL_TEXT* texts, MotelIconHook icons);
void FadeOutMotel(MOTEL_TEXT* texts, MotelIconHook icons);
// The light fade: the target intensity (0 to 1) and 1 while a fade runs; the intensity itself is
// gMotelFadeIntensity (D3DGlide/car_draw/overlay_primitives.h).
extern float gMotelFadeToIntensity;
extern int32_t gMotelFading;
// Set while the camera glides between the room's views; the path's end clears it.
extern int32_t motel_font_override;

// Camera paths between the motel's views: PlaceCameraAt marks the view the camera rests at (the
// next MoveCameraTo of the same view places it there at once); MoveCameraTo starts a glide.
void PlaceCameraAt(int view);
void MoveCameraTo(int view);
// 1 while a glide runs.
extern int32_t gCameraMoving;

// 1 while the car-park car select runs (the touch layer and the drawing read it); the car park and
// the viewpoint entry in view.
extern int32_t gDoingCarSelect;
// The car type of each car place of each car park (-1: no car there).
inline constexpr int kMotelCarParks = 3, kMotelCarPlaces = 3;
extern const int gMotelCarLookup[kMotelCarParks][kMotelCarPlaces];
int CarSelectCarPark();
int CarSelectEntry();
// Depth test off (for 2-D overlays) and on again.
void MotelDisableZ();
void MotelEnableZ();
// An icon of the 640 x 480 layout (MyDrawIcon_NEW); nothing for a missing texture.
struct TEXTURE_DETAILS;
void MyDrawIcon(int x, int y, const TEXTURE_DETAILS* texture, int r, uint8_t g, uint8_t b, uint8_t mirror, uint8_t blend);
// Advances the camera path once and streams the map in around the camera; 0.
int UpdateMotelRegion(int p);

// The story room whose messages the answering machine plays; set by the caller before each call.
extern ROOM_CHUNK* room_data;
// The answering machine's screen of the motel room (answerphone.h): -1 when left with Escape, 1 when
// a mission was accepted (the room's result is then that option's index).
int DoMotelAnswerphone();
