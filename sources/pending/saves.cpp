/*
 * Provides start-up values for the display and sound options. Loading, defaulting and resetting
 * leave these variables alone, so the initialisers below are what the game runs with until other
 * code assigns them.
 */
#include "pending/pending.h"
#include "saves/options.h"


PENDING_WEAK int32_t gDoAutoInterpolation = 1;
PENDING_WEAK int32_t gDoInterpolation = 1;
PENDING_WEAK int32_t max_frame_skip = 1;
PENDING_WEAK int32_t current_display_device = 0;
PENDING_WEAK int32_t gSoundHardware = 0;
PENDING_WEAK int32_t gSoundCompatability = 0;
PENDING_WEAK int32_t gUseEAX = 0;
PENDING_WEAK int32_t gUseCDAudio = 0;
PENDING_WEAK int32_t gUserCheatsEnabled = 0;
// Returns 0 and leaves the options at their current values.
PENDING_WEAK int LoadSavedOptions() {
    PENDING_ONCE("LoadSavedOptions");
    return 0;
}
PENDING_WEAK void SetDefaultOptions() {
    PENDING_ONCE("SetDefaultOptions");
}
PENDING_WEAK void UpdateSavedOptions() {
    PENDING_ONCE("UpdateSavedOptions");
}
PENDING_WEAK void ResetGameVariables() {
    PENDING_ONCE("ResetGameVariables");
}
