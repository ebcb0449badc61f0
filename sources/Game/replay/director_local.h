// What the director's files share inside Game/replay: the mode, key and camera-type numbers, the
// hooks of the layers above and the target-car rule. Not included from outside the folder.
#pragma once
#include <cstdint>

#include "Game/replay/director.h"

namespace director {

// Modes.
inline constexpr int32_t kOff = 0, kMenu = 1, kEditor = 2, kAuto = 3, kPlayback = 4, kStep = 5,
                         kFastForward = 6, kAttract = 7, kMoveCamera = 8, kMoveStart = 9, kAimCamera = 10,
                         kAutoNoMenu = 11, kMenuPaused = 12, kPlaybackNoMenu = 13, kCreditsDemo = 14,
                         kGameDemo = 15;

// Key bits of ReplayDebounce.
inline constexpr int kKeyLeft = 0x01, kKeyRight = 0x02, kKeyUp = 0x04, kKeyDown = 0x08, kKeySelect = 0x10,
                     kKeyMinus = 0x20, kKeyPlus = 0x40, kKeyShift = 0x80, kKeyEnd = 0x100;
// Key codes of the key map.
inline constexpr int kScanEscape = 1, kScanEnter = 28, kScanSpace = 57, kScanUp = 200, kScanLeft = 203,
                     kScanRight = 205, kScanDown = 208, kScanLeftShift = 42, kScanRightShift = 54,
                     kScanPadMinus = 74, kScanPadPlus = 78, kScanEnd = 207, kScanOverlay = 52;

// Camera types (the game camera's view modes).
inline constexpr int32_t kCamChase = 0, kCamFlying = 1, kCamInCar = 2, kCamBumper = 8, kCamStatic = 16,
                         kCamWatch = 17;

inline constexpr int kPlayerCar = 0;
inline constexpr int kLastCarRecord = 65;

// The hooks (a null slot does nothing).
bool KeyPressed(int code);
bool KeyHeld(int code);
void Pause(int pause);
void SoundsOff();
void SoundsOn();
void MoveListener(const DIRECTOR_CAMERA& camera);
int ExitFlag();
void WantExit(int flag);
void CloseFrontend();
void ShowLoadingBar();
const char* ProfileFolder();

// The car record a camera is bound to: -1 is stored back as 0; a value that is no car record is
// also taken (and stored back) as 0, the player's car.
int TargetCarOf(DIRECTOR_CAMERA* camera);

// Removes a file of the current profile (the user-data folder when there is no profile).
void RemoveProfileFile(const char* name);

// The default chase camera handed to MakeChaseCamera (type 2 asks for it).
void MakeDefaultChaseCamera(DIRECTOR_CAMERA* camera);

}  // namespace director
