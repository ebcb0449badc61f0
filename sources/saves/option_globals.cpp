// The option globals that the options record owns, apart from its functions: the game loop, the
// start-up and the front end read them without needing the rest of the options module.
#include "saves/options.h"

int32_t gDoAutoInterpolation = 1;
int32_t gDoInterpolation = 1;
int32_t max_frame_skip = 1;
int32_t current_display_device = 0;
int32_t current_display_mode = 2;
int32_t current_display_depth = 16;
int32_t wanted_display_width = 640;
int32_t wanted_display_height = 480;
int32_t gSoundHardware = 0;
int32_t gSoundCompatability = 0;
int32_t gUseEAX = 1;
int32_t gUseCDAudio = 0;
int32_t gUseForceFeedback = 0;
int32_t gAllowFMV = 1;
int32_t gDetailLevel = 4;
int32_t gAudioMixerBits = 8;
int32_t gAudioMixerFreq = 11025;
int32_t gAudioSpeakerMode = 0;
int32_t lTripleBuffer = 0;
int32_t lEmulate8Bit = 0;
int32_t icameraNmb = 1;
int32_t gRememberSubtitls = 1;
int32_t gSoundEnable = 1;
int32_t gUserCheatsEnabled = 0;
int32_t gBannerMessageEnabled = 1;
uint8_t JoyIsAnalogue = 0;
uint8_t JoyDeadZone = 0;
int32_t gDoRave = 0;
int32_t gDisableDenting = 0;
int32_t gRamChaseMode = 0;

CONFIG_DATA config_data = {};
