// The first edition's motel room: a second way of running the story, a 3-D motel room in place of
// the story hub, in which the camera turns between five views (0 save the game, 1 quit, 2 take a
// drive, 3 options, 4 the answering machine) and each opens a small 2-D menu drawn over the scene.
// Nothing in the program enters it: start-up always runs the front end, and the room's detail and
// gameplay screens have no caller. Game thread only.
#pragma once
#include <cstdint>

#include "frontend/motel_scene.h"

struct FMENU;
struct FTEXT;
struct TEXTURE_DETAILS;

// The scene operations the room and the motel variants of the settings screens use. The defaults
// are the motel scene's own (motel_scene.h and InitFlat / QuitFlat of menus/front_end.h); tests hand
// in recorders so that the room runs without a city.
struct MotelSceneCalls {
    void (*enter)();                                 // InitFlat: load the scene of GameLevel
    void (*leave)();                                 // QuitFlat
    void (*draw)(MOTEL_TEXT* texts, MotelIconHook icons);       // DrawMotel: one frame
    void (*fade_out)(MOTEL_TEXT* texts, MotelIconHook icons);   // FadeOutMotel
    void (*place_camera)(int view);                  // PlaceCameraAt
    void (*move_camera)(int view);                   // MoveCameraTo
    int (*camera_moving)();                          // gCameraMoving
    int (*answerphone)();                            // DoMotelAnswerphone
    void (*fade_in)(MOTEL_TEXT* texts, MotelIconHook icons);    // FadeInMotel
    void (*car_select)(int car_park);                // DoMotelCarSelect
};
MotelSceneCalls DefaultMotelSceneCalls();
// Installs `calls`; an empty slot is logged and keeps the scene's own call.
void SetMotelSceneCalls(const MotelSceneCalls& calls);
const MotelSceneCalls& MotelScene();

// The room's result: -1 at the start and after quitting, -2 to take a drive, or the index of the
// mission option accepted at the answering machine.
extern int32_t flat_retcode;
// The highlighted view, 0 to 4 (4 at the start).
extern int32_t gCameraOption;

// Runs the room of the story room `room` until it is left; returns flat_retcode. The left and right
// arrows turn the camera to the neighbouring view, Return opens the view's screen once the camera
// has stopped there, Escape asks whether to quit.
int32_t DoFlat(ROOM_CHUNK* room);

// One pass of a motel menu's input with `current` highlighted: Escape clicks, unselects the row and
// returns -1; the arrows move along the row's indices (on a slider row a held left or right key
// runs the neighbouring pseudo-row at once, after 40 passes and then every 3 passes); Return clicks
// and runs the row's choose function. A change of row clicks, unselects the old row and selects the
// new one (mode 2 both). Returns the row highlighted now.
int MotelMenuKeyControl(FMENU* menu, int current);
// Paints every text of `texts` white (up to the item whose x is -1), unselects every row of `menu`
// and selects row `start` (mode 2 each); returns `start`.
int ResetMotelMenu(FMENU* menu, int start, MOTEL_TEXT* texts);
// The motel click: sample 0 on channel 9 at 11025 Hz.
void PlayMotelClickSound();

// The room's screens; each returns 1 when the room is to be left, else 0.
int DoMotelExit();        // the quit question: quitting fades the room out
int DoMotelGameplay();    // hand brake, frame limiter and videos (the cop difficulty only shown)
int DoMotelSavegame();    // eight save slots; choosing one types its name, Return saves
int DoMotelDetails();     // the 2-D detail screen over the room, with its five sliders

// The detail screen's five slider rows at x 467, y 310 to 406 (every 24 units), the knob of row k at
// its fraction `fractions[k]` (0 to 1), row `flashing` (0 to 4; -1 none) in red.
void DrawMotelDetailIcons(const float fractions[5], int flashing);
// An icon drawn through the Glide polygon entry (which draws nothing on this platform).
void MyDrawIcon2(int x, int y, const TEXTURE_DETAILS* icon, int r, int g, int b);
// Starts a light fade of the scene to `intensity` (0 to 1); FadeMotel takes one step of it.
void SetMotelIntensity(float intensity);
void FadeMotel();

// The texts of a 2-D screen as motel text lines (at most `max` - 1 and the end); the count written.
int MotelTextsFromScreen(const FTEXT* texts, MOTEL_TEXT* out, int max);

// Start state of the room (result -1, view 4, nothing queued, the scene's own calls).
void ResetMotelRoom();
