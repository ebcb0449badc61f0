// What the camera and the fly-bys take from the game layer: the keys that move the camera and the
// file name of the mission's fly-by (the game's mission number and the profile's difficulty), both
// installed by the game's wiring (CAMERA_HOOKS), and the end of a frame drawn while a
// fly-by runs (FBEndOfFrame).
#pragma once

struct CAMERA_KEYS;

// The camera keys of this tick (keys.h) and the key-map entries the camera reads.
void ReadGameCameraKeys(CAMERA_KEYS* keys);

// Writes "SCRIPTS\FLYBY\MISSION%d.FBZ" for GameMode into `name` (at least kFlyByNameBytes bytes),
// turned into the profile's difficulty variant: by the mission difficulty 0 to 3 the extension
// becomes ".fbz", "_easy.fbz", "_medium.fbz" or "_hard.fbz"; when that file does not open in the
// install directory, ".fbz".
void FlyByMissionFileName(char* name);

// Ends a drawn frame during a fly-by (the title screen while it shows, then the buffer swap).
void FBEndOfFrame();
