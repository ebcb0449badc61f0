// The first edition's detail and gameplay settings screens, members of the screen family of
// fe_menu.h: the detail screen switches the renderer's detail flags and moves five sliders (mirror
// and viewing distance, pedestrian and traffic density, night brightness); the gameplay screen sets
// the police difficulty, the automatic hand brake, the frame limiter and the videos. The settings
// are the options record's globals; the screens change them in memory only. Nothing calls either
// screen in the game (the detail screen's only caller is the motel room's, which nothing reaches).
// Game thread only.
#pragma once
#include <cstdint>

// The screens (0 when backed out of). Over the motel room (gDoMotelRoom set) the detail screen is
// driven by the motel's menu input and drawn by the motel scene instead of opening a screen.
int32_t SelectDetail();
int32_t SelectGameplay();
// Write every label and value text from the settings (the detail screen also moves its knobs).
void SetOptionsDetail();
void SetOptionsGamePlay();

// The sliders' fractions (0 to 1) as SetOptionsDetail computed them last.
extern float mfarval, farval, pedval, trafval, brightness;

// The frame limiter shared with the motel's gameplay screen: off -> fixed 50 fps (frame skip 1) ->
// frame skip 2, 3, 4, 5 -> automatic -> off; and its value text (string 2 off, string 181
// automatic, else "%dfps" of 50 / max_frame_skip).
void CycleFrameLimiter();
const char* FrameLimiterText();

// Start state of the module (texts resting, no slider highlighted).
void ResetFrontendOptions();
