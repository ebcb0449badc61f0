// The options record's globals that other subsystems read. The options module (defaults, load and
// save of the current profile's record) owns and defines them.
#pragma once
#include <cstdint>


// Reads the options record of the current profile into the option globals and applies them; 0 when
// the record is missing or invalid, else 1.
int LoadSavedOptions();
// Every option global to its default.
void SetDefaultOptions();
// Writes the option globals to the current profile's options record (nothing while gDisableConfig).
void UpdateSavedOptions();
// Clears the per-game flags (mission recording, training, police, pedestrians, trails, chases).
void ResetGameVariables();

// The tick timer's options (all 1 by default).
extern int32_t gDoAutoInterpolation;
extern int32_t gDoInterpolation;
extern int32_t max_frame_skip;
extern int32_t gUserCheatsEnabled;      // 1 once the story has been finished
// Display and sound settings of the record.
extern int32_t current_display_device;
extern int32_t gSoundHardware;
extern int32_t gSoundCompatability;
extern int32_t gUseEAX;
extern int32_t gUseCDAudio;
