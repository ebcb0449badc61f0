// The options record: every setting a player keeps between runs (volumes and mixer format,
// language, orientation, touch scheme, camera, subtitles and banners, the renderer's detail flags,
// cheats, and the first edition's display, key and sound settings, stored and restored unchanged).
// It lives in the option globals and is stored, behind the save header, in "config.dat" of the
// current profile (the user-data root before any profile is current). Start-up loads it first,
// making the defaults when it is missing; the profile manager loads each profile's; every game
// start resets the per-game variables and loads it again. Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "saves/save_header.h"

// The record as stored, after its header: 348 bytes, little-endian, field by field (the byte
// offset of each field beside it). Flags are 0 or 1.
struct CONFIG_DATA {
    int32_t display_device;          //   0 current_display_device
    int32_t display_mode;            //   4 current_display_mode (index of a display mode)
    int32_t display_depth;           //   8 current_display_depth
    int32_t input_device;            //  12 InputDevice, widened; read back as 0
    uint8_t user_keys[22];           //  16 UserKeys
    uint8_t joy_set[12];             //  38 JoySet
    uint8_t pad50[2];                //  50 zero
    int32_t joystick_device;         //  52 always 0, never read back
    int32_t draw_shadows;            //  56 gDrawShadows
    int32_t do_smoke;                //  60 gDoSmoke
    int32_t do_debris;               //  64 gDoDebris
    int32_t rear_view_mirror;        //  68 gDoRearViewMirror
    int32_t textured_tyre_tracks;    //  72 gDoTexturedTyreTracks
    int32_t tyre_tracks;             //  76 gDoTyreTracks
    int32_t shiny_cars;              //  80 gDoShinyCars
    int32_t lens_flare;              //  84 gDoLensFlare
    int32_t light_flare;             //  88 gDoLightFlare
    int32_t submerged_objects;       //  92 DrawSubmergedObjects
    int32_t draw_map;                //  96 gDrawMap
    int32_t allow_sounds;            // 100 gAllowSounds
    int32_t use_cd_audio;            // 104 gUseCDAudio
    int32_t use_doppler;             // 108 gUseDoppler
    float master_volume;             // 112 gMasterVolume, effects 0..1
    float music_volume;              // 116 gMusicVolume 0..1
    uint8_t cities_open;             // 120 gNumCitiesOpen
    uint8_t joy_is_analogue;         // 121 JoyIsAnalogue
    uint8_t joy_dead_zone;           // 122 JoyDeadZone
    uint8_t night_brightness;        // 123 gNightBrightness
    float far_clip;                  // 124 frustrum_far_clip, world units
    float mirror_far_clip;           // 128 mirror_far_clip
    float screen_scale;              // 132 screen_scale
    int32_t max_pedestrians;         // 136 max_pedestrians
    int32_t force_feedback;          // 140 gUseForceFeedback
    int32_t real_time_lights;        // 144 gRealTimeLights
    int32_t fog_allowed;             // 148 gFogAllowed
    int32_t detailed_shadows;        // 152 gDoDetailedShadows
    int32_t multi_coloured_cars;     // 156 gDoMultiColouredCars
    int32_t allow_fmv;               // 160 gAllowFMV
    int32_t autobrake;               // 164 gAutobrake
    int32_t difficulty;              // 168 gDifficulty (simulation: 0 easy, 1 normal)
    int32_t interpolation;           // 172 gDoInterpolation
    int32_t auto_interpolation;      // 176 gDoAutoInterpolation
    int32_t max_frame_skip;          // 180 max_frame_skip
    int32_t detail_level;            // 184 gDetailLevel, preset 0..3, 4 custom
    int32_t ultra_lamps;             // 188 gUltraLamps
    int32_t mixer_bits;              // 192 gAudioMixerBits, 8 or 16
    int32_t mixer_frequency;         // 196 gAudioMixerFreq, 11025 or 44100
    int32_t speaker_mode;            // 200 gAudioSpeakerMode
    int32_t cheats_allowed[13];      // 204 gCheatsAllowed
    int32_t traffic_density;         // 256 gTrafficDensity
    int32_t sound_hardware;          // 260 gSoundHardware
    int32_t sound_compatability;     // 264 gSoundCompatability
    int32_t use_eax;                 // 268 gUseEAX
    int32_t triple_buffer;           // 272 lTripleBuffer
    int32_t emulate_8bit;            // 276 lEmulate8Bit
    int32_t car_camera_view;         // 280 CARcameraview, widened
    int32_t language;                // 284 gLanguage, pack 0..5
    int32_t camera_number;           // 288 icameraNmb
    int32_t control_scheme;          // 292 touch scheme: 1 joystick, 3 tilt, 5 touch buttons
    int32_t cheat_flags[7];          // 296 gCheatFlags
    float sound_master_volume;       // 324 the sound manager's master volume
    int32_t subtitles;               // 328 gRememberSubtitls
    int32_t orientation;             // 332 GetGameOrientation
    int32_t sound_enable;            // 336 gSoundEnable
    int32_t user_cheats_enabled;     // 340 gUserCheatsEnabled
    int32_t banner_messages;         // 344 gBannerMessageEnabled
};
inline constexpr size_t kConfigDataBytes = 348;
inline constexpr size_t kOptionsFileBytes = kSaveHeaderBytes + kConfigDataBytes;   // 356
static_assert(sizeof(CONFIG_DATA) == kConfigDataBytes);
static_assert(offsetof(CONFIG_DATA, joystick_device) == 52);
static_assert(offsetof(CONFIG_DATA, master_volume) == 112);
static_assert(offsetof(CONFIG_DATA, cities_open) == 120);
static_assert(offsetof(CONFIG_DATA, far_clip) == 124);
static_assert(offsetof(CONFIG_DATA, cheats_allowed) == 204);
static_assert(offsetof(CONFIG_DATA, traffic_density) == 256);
static_assert(offsetof(CONFIG_DATA, cheat_flags) == 296);
static_assert(offsetof(CONFIG_DATA, banner_messages) == 344);

inline constexpr const char* kOptionsFile = "config.dat";   // per profile, through the profile prefix
inline constexpr int kLanguagePacks = 6;                    // gLanguage 0..5
inline constexpr int kDetailLevels = 5;                     // gDetailLevel 0..3 presets, 4 custom

// The record of the last write or load (UpdateSavedOptions fills it from the globals).
extern CONFIG_DATA config_data;

// The 356 bytes of the file: the header (magic, the record's check sum) and the record.
std::vector<uint8_t> SerialiseOptionsFile(const CONFIG_DATA& record);
// Reads a whole options file. False, with the reason in `why`, for a size other than 356 bytes, a
// foreign magic, a check sum that does not match, or a language or detail level outside its
// table; `out` is then untouched.
bool ParseOptionsFile(std::span<const uint8_t> bytes, CONFIG_DATA& out, std::string* why);

// Fills config_data from the option globals and writes "config.dat" of the current profile;
// nothing while gDoFrontend is 0 or gDisableConfig is set. Clears a deferred change.
void UpdateSavedOptions();
// Reads "config.dat" of the current profile into the option globals and applies them: 1 when a
// valid record was read, 0 when the defaults were set instead (a missing file is then created
// with them; a damaged one is refused, kept aside and logged, and the defaults stay in memory).
// A deferred change is written first, so that a load never drops a change.
int LoadSavedOptions();
// Every option global to its default (the file is not written). The first call of a run also
// sets gFirstStartLaguage and language 0.
void SetDefaultOptions();
// Applies detail preset 0..3 (any other number changes nothing); with `count_flag` 0 also the
// pedestrian and traffic counts of the preset.
void SetDetailLevel(int preset, int count_flag);
// Clears the per-game variables before a game (its options are loaded right after).
void ResetGameVariables();

// A screen whose control changes an option at every step (a volume slider) marks the change here
// instead of writing at each step; the change is written once, with the bytes UpdateSavedOptions
// writes, by FlushSavedOptions at the screen's close, by the next load of the options (every game
// start and end, and the end of the program) or before another profile becomes current.
void DeferSavedOptions();
// Writes a deferred change (UpdateSavedOptions) and clears it; nothing when none is deferred.
void FlushSavedOptions();
// 1 while a change is deferred.
int SavedOptionsPending();

// Back to the start of a run: the next SetDefaultOptions is the run's first, nothing deferred.
void ResetOptionsModule();

// The option globals this module owns (other option globals belong to the modules that read
// them). Start values are those of program start; SetDefaultOptions sets the defaults.
extern int32_t gDoAutoInterpolation;    // tick timer: 1 automatic frame skipping
extern int32_t gDoInterpolation;        // tick timer: 1 fixed ticks per frame
extern int32_t max_frame_skip;          // ticks per frame in fixed mode
extern int32_t current_display_device;  // first edition's display settings, stored only
extern int32_t current_display_mode;
extern int32_t current_display_depth;
extern int32_t wanted_display_width;    // the display mode's size (640 x 480 for mode 2)
extern int32_t wanted_display_height;
extern int32_t gSoundHardware;          // sound device index, below num_soundcards
extern int32_t gSoundCompatability;
extern int32_t gUseEAX;
extern int32_t gUseCDAudio;
extern int32_t gUseForceFeedback;
extern int32_t gAllowFMV;               // 1: play the videos
extern int32_t gDetailLevel;            // preset 0..3, 4 custom
extern int32_t gAudioMixerBits;         // 8 or 16
extern int32_t gAudioMixerFreq;         // 11025 or 44100
extern int32_t gAudioSpeakerMode;
extern int32_t lTripleBuffer;
extern int32_t lEmulate8Bit;
extern int32_t icameraNmb;              // in-game camera choice 1..3 (4 only from a stored record)
extern int32_t gRememberSubtitls;       // 1: subtitles on
extern int32_t gSoundEnable;            // the audio screens' sound switch
extern int32_t gUserCheatsEnabled;      // 1 once the story has been finished
extern int32_t gBannerMessageEnabled;   // 1: the platform's banner messages
extern uint8_t JoyIsAnalogue;           // first edition's joystick settings, stored only
extern uint8_t JoyDeadZone;
// Per-game switches of the older mission modes that nothing in this program reads; the per-game
// reset clears them.
extern int32_t gDoRave;
extern int32_t gDisableDenting;
extern int32_t gRamChaseMode;
